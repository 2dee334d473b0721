/*
 * Joins two framed date halves into a range, start at index 0 and end at index 1, with a button
 * between them that opens a dialog of ready-made ranges. Keys, focus checks, calendars and
 * spinners come from the base class; here the two dates are set together, stored and laid out. The
 * halves are set independently, and nothing here compares start with end.
 */
#include "znterm.h"

#include "datelogic.h"
#include "frmeasydate.h"
#include "seams.h"

#include <QPushButton>
#include <algorithm>

using namespace datelogic;

ZnTerm::ZnTerm(QWidget* parent) : ZnDateBase(parent)
{
    addHalf(true, true);
    advn_ = new QPushButton(QStringLiteral("▼"), this);
    advn_->setObjectName(QStringLiteral("cmdAdvn"));
    advn_->setFocusPolicy(Qt::ClickFocus);
    advn_->setStyleSheet(QStringLiteral("background-color: #c0ffc0;"));
    connect(advn_, &QPushButton::clicked, this, [this] { openPresets(); });
    // Added second, so it gets index 1, which the rest of the class takes as the end date.
    addHalf(true, true);
    const QString today = ToText(seam::clock().today());
    meDate(0)->setBoxText(today);
    meDate(1)->setBoxText(today);
    designSize_ = QSize(zn::TwipsToPxX(3960), zn::TwipsToPxY(390));
    resize(designSize_);
}

void ZnTerm::SetText1(const QString& New_Text)
{
    writeValue(0, New_Text);
    emit PropertyChanged(QStringLiteral("Text1"));
}

void ZnTerm::SetText2(const QString& New_Text)
{
    writeValue(1, New_Text);
    emit PropertyChanged(QStringLiteral("Text2"));
}

void ZnTerm::SetEasyDateShowPos(int v)
{
    easyDateShowPos_ = v;
    emit PropertyChanged(QStringLiteral("EasyDateShowPos"));
}

void ZnTerm::ToDay()
{
    meDate(0)->setBoxText(ToText(seam::clock().today()));
    // Copied from the first box and not asked of the clock again, so both dates agree even when
    // midnight passes in between.
    meDate(1)->setBoxText(meDate(0)->boxText());
}

// From the first of the month up to today, not to the month's end: on 2024-03-15 the range is
// 2024-03-01 to 2024-03-15. The clock is read once for both ends.
void ZnTerm::ThisMonth()
{
    const QDate t = seam::clock().today();
    meDate(0)->setBoxText(ToText(QDate(t.year(), t.month(), 1)));
    meDate(1)->setBoxText(ToText(t));
}

void ZnTerm::ThisYear()
{
    const QDate t = seam::clock().today();
    meDate(0)->setBoxText(ToText(QDate(t.year(), 1, 1)));
    meDate(1)->setBoxText(ToText(t));
}

QFont ZnTerm::Font() const { return meDate(0)->font(); }

void ZnTerm::SetFont(const QFont& f)
{
    meDate(0)->setFont(f);
    meDate(1)->setFont(f);
    updateGeometry();
    emit PropertyChanged(QStringLiteral("Font"));
}

void ZnTerm::openPresets()
{
    FrmEasyDate dlg(window());
    dlg.SetText1(meDate(0)->boxText());
    dlg.SetText2(meDate(1)->boxText());
    const QPoint p = mapToGlobal(QPoint(0, 0));
    // How much wider the dialog is than the control. At 300 against 264 px, esRight moves it 36 px
    // left so the right edges meet, and esCenter moves it 18.
    const int diff = dlg.width() - width();
    switch (easyDateShowPos_) {
    case esLeft: zn::MovePopup(&dlg, p); break;
    case esRight: zn::MovePopup(&dlg, QPoint(p.x() - diff, p.y())); break;
    case esCenter: zn::MovePopup(&dlg, QPoint(p.x() - diff / 2, p.y())); break;
    default: break;
    }
    seam::modal().exec(&dlg);
    // Without OK both boxes keep what they had; with it an empty end empties its box.
    if (dlg.OK()) {
        meDate(0)->setBoxText(dlg.Text1().isEmpty() ? Placeholder() : dlg.Text1());
        meDate(1)->setBoxText(dlg.Text2().isEmpty() ? Placeholder() : dlg.Text2());
    }
    meDate(0)->setFocus(Qt::OtherFocusReason);
}

void ZnTerm::ReadProperties(const ZnPropBag& bag)
{
    readCommon(bag);
    // The day of loading stands in for a missing date, so a bag without dates opens on the current
    // day.
    const QString today = ToText(seam::clock().today());
    meDate(0)->setBoxText(zn::BagText(bag, QStringLiteral("Text1"), today));
    meDate(1)->setBoxText(zn::BagText(bag, QStringLiteral("Text2"), today));
    easyDateShowPos_ = int(zn::BagInt(bag, QStringLiteral("EasyDateShowPos"), 0));
    meDate(1)->setFont(meDate(0)->font());
}

void ZnTerm::WriteProperties(ZnPropBag& bag) const
{
    writeCommon(bag);
    const QString today = ToText(seam::clock().today());
    zn::BagPut(bag, QStringLiteral("Text1"), meDate(0)->boxText(), today);
    zn::BagPut(bag, QStringLiteral("Text2"), meDate(1)->boxText(), today);
    zn::BagPut(bag, QStringLiteral("EasyDateShowPos"), easyDateShowPos_, 0);
}

// Two halves whole and the preset button between them, as resizeEvent lays them out.
int ZnTerm::widthNeed() const
{
    // Both halves get the same width, so the wider need counts twice.
    return 2 * std::max(halfWidthNeed(0, 30), halfWidthNeed(1, 30)) + zn::TwipsToPxX(240) + 2 * zn::TwipsToPxX(30);
}

void ZnTerm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int W = width();
    const int H = height();
    const int a = zn::TwipsToPxX(240);
    const int g = zn::TwipsToPxX(30);
    // In twips, the designed 3960 gives halves of 1830, the button from 1860 to 2100 and the
    // second half from 2130. An odd pixel left by the division stays free at the right edge.
    const int half = (W - a - 2 * g) / 2;
    layoutHalf(0, QRect(0, 0, half, H), 30);
    layoutHalf(1, QRect(a + half + 2 * g, 0, half, H), 30);
    advn_->setGeometry(half + g, 0, a, H);
}
