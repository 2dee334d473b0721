/*
 * Runs five accident report screens on one report frame: the filter combos are gathered into a
 * ReportFilter, a query is built from it, and each record is written into one sheet row.
 * SagoReport holds the shared combos with their title and summary words; AccidentListReport shows
 * one set of fields in three column orders, while FR41033 and FR41035 have fixed columns. Column
 * numbers count from 1, and the headings, FillRow, InitSheet and the key column used by OpenRow
 * must agree on them. Opening a row takes the key from that column and shows the matching edit
 * dialog.
 */
#include "sagoreports.h"

#include "comboenter.h"
#include "fbsago_save.h"
#include "fbsago_subpeople.h"
#include "formhelpers.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "ucfindbox.h"
#include "znbase.h"
#include "znterm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The form id is plain ASCII but the caption is Korean, hence fromUtf8 for the second text only.
// The period filter is switched on and ticked from the start.
ReportForm::Design sagoDesign(const char* form, const char* caption, bool wide)
{
    ReportForm::Design d{QString::fromLatin1(form), QString::fromUtf8(caption)};
    d.wide = wide;
    d.period = true;
    d.periodTicked = true;
    return d;
}

// The first item means "no choice", so an item's index doubles as its filter value. Filling
// happens before the caller connects the change signal, so building the combo does not trigger a
// clearing of the list.
QComboBox* typeCombo(QWidget* parent, int i, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("cmbType_") + QString::number(i));
    c->addItems(items);
    c->setCurrentIndex(0);
    return c;
}

// "신고건" from "1 신고": the item's word with 건, "전체" for the first item.
QString caseWord(const QComboBox* c)
{
    // mid(2) drops the digit and the blank, so items after the first must keep the form of one
    // digit, one blank, then the word.
    return c->currentIndex() > 0 ? c->currentText().mid(2) + QStringLiteral("건") : QStringLiteral("전체");
}

}  // namespace

// Places the combos in the order 가/피해, 신고구분, 사고구분. Their slots in cmbType are 1, 0 and 2, and slot
// 2 stays null unless withKind is set, so other code must test it before use.
SagoReport::SagoReport(const Design& d, bool withKind, const QString& reportAll, QWidget* parent) : ReportForm(d, parent)
{
    cmbType[1] = typeCombo(this, 1, {QStringLiteral("[가/피해 구분]"), QStringLiteral("1 가해"), QStringLiteral("2 피해")});
    QFont bold(QStringLiteral("굴림"), 9);
    bold.setBold(true);
    cmbType[1]->setFont(bold);
    zn::SetBackColor(cmbType[1], QColor(0xFF, 0xFF, 0x80));
    cmbType[0] = typeCombo(this, 0, {reportAll, QStringLiteral("1 신고"), QStringLiteral("2 미신고")});
    if (withKind)
        cmbType[2] = typeCombo(this, 2, {QStringLiteral("[구분]"), QStringLiteral("1 대인"), QStringLiteral("2 대물"),
                                         QStringLiteral("3 병합")});
    bottomFilters->addWidget(cmbType[1]);
    // The text "[전체]" does not say which filter it belongs to, so a label goes before it; "[신고구분]"
    // names itself and needs none.
    if (reportAll == QLatin1String("[전체]")) bottomFilters->addWidget(new QLabel(QStringLiteral("신고구분:"), this));
    bottomFilters->addWidget(cmbType[0]);
    if (cmbType[2]) bottomFilters->addWidget(cmbType[2]);
    for (QComboBox* c : cmbType) {
        if (!c) continue;
        // A new choice empties the list; it counts from the next query.
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            // Changes made while the form is not visible leave the list alone.
            if (isVisible()) ClearList();
        });
        comboenter::MovesOn(c);
    }
}

// Gathers the present state of the controls for the query builders. For the combos 0 means no
// restriction: "2 피해" sits at index 2 and gives side 2, and a report without 사고구분 gives kind 0.
sagologic::ReportFilter SagoReport::Filter() const
{
    sagologic::ReportFilter f;
    // The first entry stands for all workplaces and gives 0; the others carry their workplace code
    // as item data.
    f.office = cmbAreaPart->currentIndex() > 0 ? cmbAreaPart->currentData().toLongLong() : 0;
    f.codeFrom = ufDriv[0]->code();
    f.codeTo = ufDriv[1]->code();
    f.period = chkTerm->isChecked();
    f.date1 = hmDate->Text1();
    f.date2 = hmDate->Text2();
    f.side = cmbType[1]->currentIndex();
    f.report = cmbType[0]->currentIndex();
    f.kind = cmbType[2] ? cmbType[2]->currentIndex() : 0;
    return f;
}

// Puts the chosen side before the frame's title: "1 가해" gives "가해" and a blank, and no choice
// gives "가/피해".
QString SagoReport::PrintTitle() const
{
    const QString side = cmbType[1]->currentIndex() > 0 ? cmbType[1]->currentText().mid(2) : QStringLiteral("가/피해");
    return side + QLatin1Char(' ') + ReportForm::PrintTitle();
}

QString SagoReport::OwnSummary() const
{
    QString s = QStringLiteral(", 신고구분: ") + caseWord(cmbType[0]);
    if (cmbType[2]) s += QStringLiteral(", 사고구분: ") + caseWord(cmbType[2]);
    return s;
}

void OpenSaGoRecord(ReportForm* f, int row, int keyCol)
{
    // The callback gets the key as the sheet shows it. Grouping commas are removed because
    // toLongLong rejects them: "1,234" would read as 0. It returns true only after the dialog was
    // shown; a blank or non-positive number returns false before a dialog is made.
    f->OpenRecordThenRefresh(row, keyCol, [f](const QString& key) {
        const QString mno = QString(key).remove(QLatin1Char(','));
        if (mno.toLongLong() <= 0) return false;
        FBSaGo_save dlg(f);
        // Without the accident register's right the dialog does not open.
        if (!dlg.SetFormMode(fmEdit, nullptr, mno)) return false;
        dlg.ShowModal();
        return true;
    });
}

// ---- FR41015 / FR41020 / FR41025 --------------------------------------------------

namespace {
// Column of each kind per member: 사고일자, 시간, 사고번호, 근무지, 사고구분, 사원번호, 사원명.
struct Layout {
    // The members hold column numbers counted from 1, not list indexes.
    int date, time, mno, office, kind, code, name;
};
// Each order spreads the same seven fields over columns 1 to 7, with the grouping field in front:
// by workplace the office is column 1 and the accident number column 4. Columns from 8 on do not
// move.
Layout layoutOf(sagologic::AccidentOrder o)
{
    switch (o) {
    case sagologic::AccidentOrder::ByDate: return {1, 2, 3, 4, 5, 6, 7};
    case sagologic::AccidentOrder::ByEmployee: return {3, 4, 5, 6, 7, 1, 2};
    case sagologic::AccidentOrder::ByWorkplace: return {2, 3, 4, 1, 5, 6, 7};
    }
    // Reached only by a value outside the three orders, which then gets the layout by date.
    return {1, 2, 3, 4, 5, 6, 7};
}
}  // namespace

// Headings and widths are placed through the same layoutOf that FillRow uses, so a changed layout
// moves titles and data together. The version by date has a 13th column for the remark and narrows
// columns 10 and 11.
AccidentListReport::AccidentListReport(const Design& d, sagologic::AccidentOrder order, QWidget* parent)
    : SagoReport(d, false, QStringLiteral("[전체]"), parent), order_(order)
{
    const Layout l = layoutOf(order);
    const bool byDate = order == sagologic::AccidentOrder::ByDate;
    const bool byEmp = order == sagologic::AccidentOrder::ByEmployee;
    QStringList heads(byDate ? 13 : 12);
    QList<double> widths(heads.size());
    // Turns a column number counted from 1 into a list index; both lists are sized beforehand, so
    // col must not exceed their length.
    const auto put = [&](int col, const QString& h, double w) {
        heads[col - 1] = h;
        widths[col - 1] = w;
    };
    put(l.date, QStringLiteral("사고일자"), 10);
    put(l.time, QStringLiteral("시간"), 5);
    put(l.mno, QStringLiteral("사고번호"), 4.5);
    put(l.office, QStringLiteral("근무지"), 6.12);
    put(l.kind, QStringLiteral("사고구분"), 4);
    // By employee this column gets width 0 but FillRow still fills it, so the columns after it
    // keep their numbers.
    put(l.code, QStringLiteral("사원번호"), byEmp ? 0 : 7.5);
    put(l.name, QStringLiteral("사원명"), byEmp ? 6.25 : 7);
    put(8, QStringLiteral("차량명"), 9.83);
    put(9, QStringLiteral("차량번호"), 11);
    put(10, QStringLiteral("사고장소"), byDate ? 13.33 : 18.12);
    put(11, QStringLiteral("피해정도"), byDate ? 12.08 : 15.5);
    put(12, QStringLiteral("사고원인"), 8.83);
    if (byDate) put(13, QStringLiteral("비고"), 7.75);
    SetColumns(heads, widths);
    // Called here rather than in SagoReport: a virtual method reached during construction resolves
    // to the class whose constructor is running, so only here can this class's overrides apply.
    FinishLoad();
}

// The accident number is in column 3 by date, 5 by employee and 4 by workplace; InitSheet and
// OpenRow both ask here instead of fixing a number.
int AccidentListReport::NumberCol() const { return layoutOf(order_).mno; }

void AccidentListReport::InitSheet()
{
    spList->sheet()->setRowHeight(0, 23.1);
    SetSpreadNumberCell(spList, NumberCol(), 0, false, -1, true);
}

QString AccidentListReport::BuildQuery(SqlParams& params)
{
    return sagologic::AccidentReportQuery(Filter(), order_, params);
}

// Must write the same columns the constructor titled. The workplace and 사고구분 come as codes and are
// turned into words here, while the other fields are shown as read.
void AccidentListReport::FillRow(int row, const Recordset& rs)
{
    const Layout l = layoutOf(order_);
    spList->setText(l.date, row, rs.text(QStringLiteral("dealdate")));
    spList->setText(l.time, row, rs.text(QStringLiteral("dealtime")));
    spList->setText(l.mno, row, rs.text(QStringLiteral("mno")));
    spList->setText(l.office, row, OfficeName(rs.toInt(QStringLiteral("tvocode"))));
    spList->setText(l.kind, row, sagologic::DamageKindText(rs.text(QStringLiteral("type3"))));
    spList->setText(l.code, row, rs.text(QStringLiteral("ucode")));
    spList->setText(l.name, row, rs.text(QStringLiteral("name")));
    spList->setText(8, row, rs.text(QStringLiteral("carname")));
    spList->setText(9, row, rs.text(QStringLiteral("carno")));
    spList->setText(10, row, rs.text(QStringLiteral("place")));
    spList->setText(11, row, rs.text(QStringLiteral("damage")));
    spList->setText(12, row, rs.text(QStringLiteral("law")));
    // Only the order by date has a column 13, the same condition as in the constructor.
    if (order_ == sagologic::AccidentOrder::ByDate) spList->setText(13, row, rs.text(QStringLiteral("bigo")));
}

void AccidentListReport::OpenRow(int row) { OpenSaGoRecord(this, row, NumberCol()); }

FR41015::FR41015(QWidget* parent)
    : AccidentListReport(sagoDesign("FR41015", "사고정보현황(일자별)", true), sagologic::AccidentOrder::ByDate, parent)
{
}

FR41020::FR41020(QWidget* parent)
    : AccidentListReport(sagoDesign("FR41020", "사고정보현황(사원별)", true), sagologic::AccidentOrder::ByEmployee, parent)
{
}

FR41025::FR41025(QWidget* parent)
    : AccidentListReport(sagoDesign("FR41025", "사고정보현황(근무지별)", true), sagologic::AccidentOrder::ByWorkplace, parent)
{
}

// ---- FR41033 ----------------------------------------------------------------------

FR41033::FR41033(QWidget* parent)
    : SagoReport(
          [] {
              // The base class needs the finished design in the initializer list, so a lambda
              // adjusts it first: here the period filters on the closing date, and its label says
              // so.
              Design d = sagoDesign("FR41033", "지출내역현황", true);
              d.periodLabel = QStringLiteral("종결기간:");
              return d;
          }(),
          true, QStringLiteral("[신고구분]"), parent)
{
    // Column 11, the accident number, has width -1 and serves as the key that OpenRow hands to
    // OpenSaGoRecord.
    SetColumns({QStringLiteral("근무지"), QStringLiteral("종결일자"), QStringLiteral("사고구분"), QStringLiteral("총지급액"),
                QStringLiteral("직접손해"), QStringLiteral("간접손해"), QStringLiteral("지출내용"), QStringLiteral("비고"),
                QStringLiteral("사고일자"), QStringLiteral("사원명"), QStringLiteral("사고번호")},
               {5.75, 10, 4, 10, 10, 10, 33, 11.83, 9.75, 6.37, -1});
    FinishLoad();
}

void FR41033::InitSheet()
{
    spList->setRowHeadersShow(false);
    spList->sheet()->setRowHeight(0, 24.5);
    // Columns 4 to 6 are the amounts, the same three that AddTotals sums up; moving one means
    // changing both places.
    for (int c = 4; c <= 6; ++c) SetSpreadNumberCell(spList, c, 0, true, -1, true);
    SetSpreadNumberCell(spList, 11, 0, false, -1, true);
}

QString FR41033::BuildQuery(SqlParams& params) { return sagologic::ExpenseReportQuery(Filter(), params); }

void FR41033::FillRow(int row, const Recordset& rs)
{
    spList->setText(1, row, OfficeName(rs.toInt(QStringLiteral("tvocode"))));
    spList->setText(2, row, rs.text(QStringLiteral("paydate")));
    spList->setText(3, row, sagologic::DamageKindText(rs.text(QStringLiteral("type3"))));
    spList->setText(4, row, rs.text(QStringLiteral("totmoney")));
    spList->setText(5, row, rs.text(QStringLiteral("direct")));
    spList->setText(6, row, rs.text(QStringLiteral("indirect")));
    spList->setText(7, row, rs.text(QStringLiteral("detail")));
    spList->setText(8, row, rs.text(QStringLiteral("bigo")));
    spList->setText(9, row, rs.text(QStringLiteral("dealdate")));
    spList->setText(10, row, rs.text(QStringLiteral("name")));
    spList->setText(11, row, rs.text(QStringLiteral("mno")));
}

void FR41033::OpenRow(int row) { OpenSaGoRecord(this, row, 11); }

// ---- FR41035 ----------------------------------------------------------------------

FR41035::FR41035(QWidget* parent)
    : SagoReport(sagoDesign("FR41035", "가(피)해자 정보현황", false), true, QStringLiteral("[신고구분]"), parent)
{
    // Column 8 holds the person's seq, not an accident number, with width -1; OpenRow needs it to
    // find the person.
    SetColumns({QStringLiteral("근무지"), QStringLiteral("사고일자"), QStringLiteral("사원명"), QStringLiteral("구분"),
                QStringLiteral("가(피)해자"), QStringLiteral("성별"), QStringLiteral("전화번호"), QStringLiteral("피해자코드")},
               {6.62, 11.33, 10.5, 10.08, 11.83, 7.5, 19.75, -1});
    FinishLoad();
}

void FR41035::InitSheet()
{
    spList->setRowHeadersShow(false);
    spList->sheet()->setRowHeight(0, 24.5);
    SetSpreadNumberCell(spList, 8, 0, false, -1, true);
}

QString FR41035::BuildQuery(SqlParams& params) { return sagologic::PeopleReportQuery(Filter(), params); }

void FR41035::FillRow(int row, const Recordset& rs)
{
    spList->setText(1, row, OfficeName(rs.toInt(QStringLiteral("tvocode"))));
    spList->setText(2, row, rs.text(QStringLiteral("dealdate")));
    spList->setText(3, row, rs.text(QStringLiteral("name")));
    spList->setText(4, row, sagologic::PersonSideText(rs.text(QStringLiteral("type2"))));
    spList->setText(5, row, rs.text(QStringLiteral("pname")));
    spList->setText(6, row, sagologic::SexText(rs.text(QStringLiteral("sex"))));
    spList->setText(7, row, rs.text(QStringLiteral("telno1")));
    spList->setText(8, row, rs.text(QStringLiteral("seq")));
}

// Does not go through OpenSaGoRecord, since the key is a person and another dialog edits it. The
// steps are the same: strip commas, refuse a number below 1, and return true only when the dialog
// was shown.
void FR41035::OpenRow(int row)
{
    // The clicked row's person (the header opens nothing).
    OpenRecordThenRefresh(row, 8, [this](const QString& key) {
        const QString seq = QString(key).remove(QLatin1Char(','));
        if (seq.toLongLong() <= 0) return false;
        FBSaGo_subPeople dlg(this);
        if (!dlg.SetFormMode(fmEdit, nullptr, seq)) return false;
        dlg.ShowModal();
        return true;
    });
}
