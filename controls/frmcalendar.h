// The small modal window in which one date is picked on a month calendar.
// A single pick closes it; Esc or the close box leaves the answer as it was.
#pragma once

#include <QDialog>

class QCalendarWidget;

class FrmCalendar : public QDialog {
    Q_OBJECT
public:
    explicit FrmCalendar(QWidget* parent = nullptr);
    // Taken only when it is a valid date "YYYY-MM-DD"; otherwise ignored.
    void SetText(const QString& sText);
    // "" until a valid date was written or a date was picked.
    QString Text() const { return text_; }
    QCalendarWidget* MonthView1() const { return cal_; }

private:
    void pick(const QDate& d);
    QCalendarWidget* cal_;
    QString text_;
};
