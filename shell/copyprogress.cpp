#include "copyprogress.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>
#include <limits>

namespace {
// The bar counts in kilobytes, so files beyond 2 GB fit its int range.
int units(qint64 bytes) { return int(qMin<qint64>(bytes / 1024, std::numeric_limits<int>::max())); }
}  // namespace

CopyProgressWindow::CopyProgressWindow(QWidget* owner) : owner_(owner) {}

CopyProgressWindow::~CopyProgressWindow() { end(); }

void CopyProgressWindow::begin(qint64 totalBytes)
{
    total_ = totalBytes;
    dialog_ = new QProgressDialog(owner_);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(500);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setRange(0, qMax(1, units(totalBytes)));
    dialog_->setValue(0);
}

bool CopyProgressWindow::progress(qint64 doneBytes, qint64, const QString& currentFile)
{
    if (!dialog_) return true;
    dialog_->setLabelText(QFileInfo(currentFile).fileName());
    // On a modal window setValue runs the pending events, so the window paints
    // and takes the cancel click.
    dialog_->setValue(qMin(units(doneBytes), dialog_->maximum()));
    return !dialog_->wasCanceled();
}

void CopyProgressWindow::end()
{
    if (!dialog_) return;
    dialog_->close();
    delete dialog_.data();
}

void InstallCopyProgressWindow()
{
    SetCopyProgressFactory([]() -> std::unique_ptr<ICopyProgress> {
        return std::make_unique<CopyProgressWindow>(QApplication::activeWindow());
    });
}

QProgressDialog* CopyProgressWindow::dialog() const { return dialog_; }
