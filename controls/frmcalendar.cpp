/*
 * Shows a month calendar and keeps the picked date as text. SetText moves the calendar to a given
 * date, and a click or Enter on a day goes through pick, which stores the text and closes the
 * dialog with accept.
 */
#include "frmcalendar.h"

#include "datelogic.h"
#include "seams.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

FrmCalendar::FrmCalendar(QWidget* parent) : QDialog(parent), cal_(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("FrmCalendar"));
    setWindowTitle(QStringLiteral("날짜 선택"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    cal_->setObjectName(QStringLiteral("MonthView1"));
    cal_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cal_->setFirstDayOfWeek(Qt::Sunday);
    // Only the highlight starts at today; text_ stays empty, so closing without a pick yields ""
    // unless SetText took a date.
    cal_->setSelectedDate(seam::clock().today());
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(cal_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(cal_, &QCalendarWidget::clicked, this, &FrmCalendar::pick);
    connect(cal_, &QCalendarWidget::activated, this, &FrmCalendar::pick);
}

void FrmCalendar::SetText(const QString& sText)
{
    if (!datelogic::IsBoxDate(sText)) return;
    text_ = sText;
    cal_->setSelectedDate(QDate::fromString(sText, QStringLiteral("yyyy-MM-dd")));
}

void FrmCalendar::pick(const QDate& d)
{
    text_ = datelogic::ToText(d);
    accept();
}
