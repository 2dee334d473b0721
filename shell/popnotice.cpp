/*
 * Shows a short message in one frameless window that hides itself when its timer runs out.
 * ShowPopNotice limits the time and hands the text to seam::notice(), which is the PopNoticeWidget
 * once BindProductionNotice has run. A new message reuses the same window, so it replaces the one
 * on screen instead of queueing behind it.
 */
#include "popnotice.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>

void ShowPopNotice(const QString& sMsg, int nMilliSec, int, int)
{
    // The display time is a 16-bit value for the callers.
    const int ms = qBound(0, nMilliSec, 32767);
    // Negative coordinates ask the widget to centre the notice.
    seam::notice().show(sMsg, ms, -1, -1);
}

PopNoticeWidget::PopNoticeWidget()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus),
      label_(new QLabel(this)),
      timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("PopNotice"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(18, 10, 18, 10);
    lay->addWidget(label_);
    QFont f = label_->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    label_->setFont(f);
    setStyleSheet(QStringLiteral("background-color: #00FFFF; color: #000000; border: 1px solid #404040;"));
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &QWidget::hide);
}

void PopNoticeWidget::show(const QString& text, int milliseconds, int x, int y)
{
    label_->setText(text);
    // Sized to the new text first, because the centring below uses width() and height().
    adjustSize();
    QPoint pos(x, y);
    if (x < 0 || y < 0) {
        QWidget* anchor = QApplication::activeWindow();
        const QRect area = anchor ? anchor->frameGeometry()
                                  : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                      : QRect(0, 0, 800, 600));
        // On the 800x600 fallback a 200x40 notice lands at (299, 279), as QRect::center() gives
        // (399, 299).
        pos = area.center() - QPoint(width() / 2, height() / 2);
    }
    move(pos);
    QWidget::show();
    raise();
    // Starting a running timer restarts it, so an earlier notice's timeout cannot hide this one
    // too soon.
    timer_->start(qMax(milliseconds, 1));
}

void PopNoticeWidget::withdraw()
{
    timer_->stop();
    hide();
}

QString PopNoticeWidget::text() const { return label_->text(); }

void BindProductionNotice()
{
    static PopNoticeWidget* widget = nullptr;
    if (!widget) widget = new PopNoticeWidget;
    seam::bindings().notice = widget;
}
