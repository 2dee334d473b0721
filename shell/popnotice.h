// The floating notice: short confirmations that need no answer ("자료가
// 저장되었습니다.") float over the screen for a moment and go away by themselves,
// without taking the focus and without blocking the caller.
#pragma once

#include "seams.h"

#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// nStyle and nColor are accepted for the callers' sake and not used.
void ShowPopNotice(const QString& sMsg, int nMilliSec = 500, int nStyle = 1, int nColor = 0xFFFF00);

// The in-process notice window bound to seam::notice() in production.
class PopNoticeWidget final : public QWidget, public seam::INotice {
    Q_OBJECT
public:
    PopNoticeWidget();
    void show(const QString& text, int milliseconds, int x, int y) override;
    void withdraw() override;
    QString text() const;

private:
    QLabel* label_;
    QTimer* timer_;
};

// Creates the notice window once and binds it as seam::notice() (the
// application calls this after creating its QApplication).
void BindProductionNotice();
