// The progress window of file copies: a bar with a cancel button, kept
// responsive while the copy runs on the user-interface thread.
#pragma once

#include "filecopy.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

class CopyProgressWindow : public ICopyProgress {
public:
    explicit CopyProgressWindow(QWidget* owner = nullptr);
    ~CopyProgressWindow() override;
    void begin(qint64 totalBytes) override;
    bool progress(qint64 doneBytes, qint64 totalBytes, const QString& currentFile) override;
    void end() override;
    QProgressDialog* dialog() const;

private:
    QPointer<QProgressDialog> dialog_;
    QWidget* owner_ = nullptr;
    qint64 total_ = 0;
};

// Makes ShellCopyFiles show CopyProgressWindow when its caller gives no progress.
void InstallCopyProgressWindow();
