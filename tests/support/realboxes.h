// The message seam's box as the program shows it: a window of its own,
// modal, its loop run until it is answered (by the user, or, given
// closeAfterMs, a while later by the test's hand, so a box left up ends the
// test). What each box said is kept.
#pragma once

#include "seams.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class RealBoxes final : public seam::IMessages {
public:
    explicit RealBoxes(int closeAfterMs = 0) : closeAfterMs_(closeAfterMs) {}
    int show(const QString& text, const QString& title, int) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setText(text);
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        texts << text;
        if (closeAfterMs_ > 0) QTimer::singleShot(closeAfterMs_, &box, &QDialog::reject);
        box.exec();
        return seam::kResOk;
    }
    QStringList texts;

private:
    int closeAfterMs_;
};
