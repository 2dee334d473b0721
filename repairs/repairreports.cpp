/*
 * Shows the three repair reports through one form class and the purchase report through another,
 * both on top of ReportForm. A constructor adds its find boxes and columns and then calls
 * FinishLoad; BuildQuery copies the filter widgets into a plain filter struct for repairlogic,
 * FillRow places a record in the grid, and AddTotals adds the sums. The repair form keeps its
 * report in r_ and the places of the leading columns in colOffice_, colCar_, colDate_ and
 * colCust_, so column order, merging, sorting and subtotal key have to be changed together.
 */
#include "repairreports.h"

#include "globals.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "textutil.h"
#include "ucfindbox.h"
#include "znterm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

using namespace repairs;

namespace {

ReportForm::Design repairDesign(RepairReport r)
{
    // Both tables are indexed by the enum's value, so their entries must stand in the order of
    // RepairReport; a new report needs an entry in each at the same position.
    static const char16_t* const forms[] = {u"FR32015", u"FR32020", u"FR32025"};
    static const char16_t* const captions[] = {u"차량별 정비내역", u"업체별 거래내역", u"일자별 정비내역"};
    ReportForm::Design d{QString::fromUtf16(forms[int(r)]), QString::fromUtf16(captions[int(r)])};
    d.period = true;
    d.periodTicked = true;
    d.employeeRange = false;
    d.sort = ReportForm::Sort::Off;
    d.workplaceLabel = QStringLiteral("등록지:");
    return d;
}

ucFindBox* findBox(QWidget* parent, const QString& name, int type, bool addNew, bool codeShow)
{
    auto* b = new ucFindBox(parent);
    b->setObjectName(name);
    b->SetFindType(type);
    b->SetbAddNew(addNew);
    b->SetCodeShow(codeShow);
    b->SetIMEMode(10);
    return b;
}

}  // namespace

// ---- the repair reports ---------------------------------------------------------

RepairReportForm::RepairReportForm(RepairReport r, QWidget* parent) : ReportForm(repairDesign(r), parent), r_(r)
{
    hmDate->ThisMonth();
    for (int i = 0; i < 2; ++i)
        ufCar[i] = findBox(this, QStringLiteral("ufCar_") + QString::number(i), ucFindBox::ftVehicle, true, false);
    ufCust = findBox(this, QStringLiteral("ufCust"), ucFindBox::ftCustomer, false, true);
    ufCust->setMinimumWidth(214);
    bottomFilters->addWidget(new QLabel(QStringLiteral("차량번호:"), this));
    bottomFilters->addWidget(ufCar[0]);
    bottomFilters->addWidget(new QLabel(QStringLiteral("~"), this));
    bottomFilters->addWidget(ufCar[1]);
    bottomFilters->addWidget(new QLabel(QStringLiteral("거래처:"), this));
    bottomFilters->addWidget(ufCust);

    const QString office = QStringLiteral("등록지"), car = QStringLiteral("차량번호"), date = QStringLiteral("정비일자"),
                  cust = QStringLiteral("거래처");
    // These five follow four leading columns in each report and so stay at columns 5 to 9,
    // whatever the order in front of them. That lets one set of constants serve the three reports,
    // while the leading columns need members. The extra ccode of FR32020 comes last, as column 10,
    // to keep it that way.
    const QStringList tail = {QStringLiteral("정비내용"), QStringLiteral("수량"), QStringLiteral("금액"),
                              QStringLiteral("비고"), QStringLiteral("code")};
    switch (r) {
    case RepairReport::FR32015:
        // No column member is assigned in this case: their initial values have to match this
        // order, workplace 1, vehicle 2, date 3 and repairer 4.
        SetColumns(QStringList{office, car, date, cust} + tail, {6.62, 7.5, 10, 10.33, 19.5, 4.75, 11, 4.75, -1});
        break;
    case RepairReport::FR32020:
        colCust_ = 1, colDate_ = 2, colOffice_ = 3, colCar_ = 4;
        // The hidden repairer code keys the groups and the merge: two repairers
        // of one short name stay two.
        SetColumns(QStringList{cust, date, office, car} + tail + QStringList{QStringLiteral("ccode")},
                   {11.33, 10, 6, 7.25, 19.5, 4.75, 11, 5, -1, -1});
        break;
    case RepairReport::FR32025:
        colDate_ = 1, colCust_ = 2, colOffice_ = 3, colCar_ = 4;
        SetColumns(QStringList{date, cust, office, car} + tail, {10, 11.33, 6, 7.25, 19.5, 4.75, 11, 5.12, -1});
        break;
    }
    FinishLoad();
}

void RepairReportForm::InitSheet()
{
    spList->sheet()->setColWidth(0, 3);
    SetSpreadNumberCell(spList, ColSeq, 0, false, -1, true);
    SetSpreadNumberCell(spList, ColQnt, g_nQtyDecPlaces, false, -1, true);
    SetSpreadNumberCell(spList, ColTotal, g_nAmtDecPlaces, false, -1, true);
    grid::SpreadSheet* s = spList->sheet();
    s->setColMerge(1, grid::MergeMode::Always);
    // The last leading column that merges: workplace and vehicle for FR32015, repairer to
    // workplace for FR32020, and all four for FR32025. Detail columns stay unmerged, so equal
    // quantities or amounts in neighbouring rows remain separate cells.
    const int lastMerged = r_ == RepairReport::FR32015 ? 2 : r_ == RepairReport::FR32020 ? 3 : 4;
    for (int c = 2; c <= lastMerged; ++c) s->setColMerge(c, grid::MergeMode::Restricted);
    if (r_ == RepairReport::FR32020) s->setColMergeKey(1, ColCustCode);
}

QString RepairReportForm::BuildQuery(SqlParams& params)
{
    RepairReportFilter f;
    // The first entry stands for all workplaces; for it, or with no selection, office stays 0 and
    // the query gets no such condition.
    if (cmbAreaPart->currentIndex() > 0) f.office = cmbAreaPart->currentData().toLongLong();
    f.custCode = ufCust->code();
    f.carFromText = ufCar[0]->Text();
    f.carFromCode = ufCar[0]->code();
    f.carToText = ufCar[1]->Text();
    f.carToCode = ufCar[1]->code();
    f.term = chkTerm->isChecked();
    f.dateFrom = hmDate->Text1();
    f.dateTo = hmDate->Text2();
    return RepairReportQuery(r_, f, params);
}

void RepairReportForm::FillRow(int row, const Recordset& rs)
{
    grid::SpreadSheet* s = spList->sheet();
    s->setText(colOffice_, row, OfficeName(rs.toInt(QStringLiteral("tvocode"))));
    // The vehicle column shows carcode, while the query bounds and sorts by carno. The subtotals
    // of FR32015 are keyed by this column and so by carcode.
    s->setText(colCar_, row, rs.text(QStringLiteral("carcode")));
    s->setText(colDate_, row, rs.text(QStringLiteral("dealdate")));
    s->setText(colCust_, row, rs.text(QStringLiteral("compalias")));
    s->setText(ColDetails, row, rs.text(QStringLiteral("details")));
    s->setValue(ColQnt, row, rs.toDouble(QStringLiteral("qnt")));
    s->setValue(ColTotal, row, rs.toDouble(QStringLiteral("total")));
    s->setText(ColBigo, row, rs.text(QStringLiteral("bigo")));
    s->setValue(ColSeq, row, double(rs.toInt(QStringLiteral("seq"))));
    // The other two reports have no column 10 to take the repairer's code.
    if (r_ == RepairReport::FR32020) s->setText(ColCustCode, row, rs.text(QStringLiteral("ccode")));
}

// Subtotals follow a change of the key column from row to row, so they depend on the sort order of
// RepairReportQuery. The key is column 2, the vehicle, for FR32015, the hidden repairer code for
// FR32020 and column 1, the date, for FR32025. Changing a report's columns or its ORDER BY means
// checking its key here.
void RepairReportForm::AddTotals()
{
    AddGrandTotal({ColQnt, ColTotal});
    switch (r_) {
    case RepairReport::FR32015:
        // Keyed by the vehicle code; workplace and vehicle repeated in the subtotal.
        InsertSubTotal(spList, 2, {ColQnt, ColTotal}, 1, 3, 0, 1, true, 0, false, 0, true, 1, true, false, 2,
                       kSubTotalLabel, 0, false, 0);
        break;
    case RepairReport::FR32020:
        // Keyed by the hidden repairer code; the short name repeated beside the label.
        InsertSubTotal(spList, ColCustCode, {ColQnt, ColTotal}, 1, 2, 1, 1, true, 0, false, 0, true, 0, true, false,
                       0, kSubTotalLabel, 0, false, 0);
        break;
    case RepairReport::FR32025:
        InsertSubTotal(spList, 1, {ColQnt, ColTotal}, 1, 2, 0, 1, true, 0, false, 0, true, 0, true, false, 0,
                       kSubTotalLabel, 0, false, 0);
        break;
    }
}

QString RepairReportForm::OwnSummary() const
{
    // The repairer's name is passed on when a code was found, which is also when the query filters
    // by it; a typed name without a match is not printed.
    return RepairOwnSummary(ufCar[0]->Text(), ufCar[1]->Text(), ufCust->code().isEmpty() ? QString() : ufCust->Text());
}

// ---- FR33010 -------------------------------------------------------------------------

namespace {
ReportForm::Design purchaseDesign()
{
    ReportForm::Design d{QStringLiteral("FR33010"), QStringLiteral("창고별 매입현황")};
    d.period = true;
    // PurchaseQuery binds both dates unconditionally, so this report has no way to run without a
    // period.
    d.periodAlways = true;
    d.employeeRange = false;
    d.sort = ReportForm::Sort::Off;
    d.rowOpen = false;
    d.workplaceLabel = QStringLiteral("창고:");
    d.workplaceStores = true;
    return d;
}
}  // namespace

FR33010::FR33010(QWidget* parent) : ReportForm(purchaseDesign(), parent)
{
    // Entry 0 stands for all storehouses and is skipped. The combo box must already be filled at
    // this point; the names are copied once, keyed by the code in the item data, so FillRow can
    // name a storehouse without a query per row.
    for (int i = 1; i < cmbAreaPart->count(); ++i)
        storeNames_.insert(cmbAreaPart->itemData(i).toLongLong(), cmbAreaPart->itemText(i));
    hmDate->ThisMonth();
    ufProd = findBox(this, QStringLiteral("ufProd"), ucFindBox::ftProduct, false, true);
    ufProd->setMinimumWidth(214);
    bottomFilters->addWidget(new QLabel(QStringLiteral("상품:"), this));
    bottomFilters->addWidget(ufProd);
    // InitSheet, FillRow and AddTotals address these columns by plain numbers from 1 to 9, so
    // inserting or moving one means renumbering all three.
    SetColumns({QStringLiteral("일자"), QStringLiteral("창고명"), QStringLiteral("거래처"), QStringLiteral("관리코드"),
                QStringLiteral("상품명(규격)"), QStringLiteral("수량"), QStringLiteral("단가"), QStringLiteral("금액"),
                QStringLiteral("비고")},
               {0, 5.87, 11.33, 7.25, 13.33, 4.75, 0, 11, 5});
    FinishLoad();
}

void FR33010::InitSheet()
{
    spList->sheet()->setColWidth(0, 3);
    SetSpreadNumberCell(spList, 6, g_nQtyDecPlaces, false, -1, true);
    SetSpreadNumberCell(spList, 7, g_nPriceDecPlaces, false, -1, true);
    SetSpreadNumberCell(spList, 8, g_nAmtDecPlaces, false, -1, true);
    grid::SpreadSheet* s = spList->sheet();
    s->setColMerge(1, grid::MergeMode::Always);
    s->setColMerge(2, grid::MergeMode::Restricted);
    s->setColMerge(3, grid::MergeMode::Restricted);
}

QString FR33010::BuildQuery(SqlParams& params)
{
    PurchaseFilter f;
    f.dateFrom = hmDate->Text1();
    f.dateTo = hmDate->Text2();
    // With the first entry selected, store keeps its -1, which PurchaseQuery reads as every
    // storehouse.
    if (cmbAreaPart->currentIndex() > 0) f.store = cmbAreaPart->currentData().toLongLong();
    f.prodCode = ufProd->code();
    return PurchaseQuery(f, params);
}

void FR33010::FillRow(int row, const Recordset& rs)
{
    grid::SpreadSheet* s = spList->sheet();
    s->setText(1, row, DateFromThirdChar(rs.text(QStringLiteral("dealdate"))));
    // A storehouse code missing from the copied names gives an empty cell, as QHash and QMap
    // return a default value for an unknown key.
    s->setText(2, row, storeNames_.value(rs.toInt(QStringLiteral("scode"))));
    s->setText(3, row, rs.text(QStringLiteral("compalias")));
    s->setText(4, row, rs.text(QStringLiteral("code2")));
    s->setText(5, row, AppendParen(rs.text(QStringLiteral("pname")), rs.field(QStringLiteral("pnorm"))));
    s->setValue(6, row, rs.toDouble(QStringLiteral("qnt")));
    s->setValue(7, row, rs.toDouble(QStringLiteral("price")));
    s->setValue(8, row, rs.toDouble(QStringLiteral("total")));
    s->setText(9, row, rs.text(QStringLiteral("prnbigo")));
}

// Quantity and amount are summed; column 7 is left out because a sum of unit prices has no
// meaning.
void FR33010::AddTotals() { AddGrandTotal({6, 8}); }

QString FR33010::FilterSummary() const
{
    return PurchaseSummary(cmbAreaPart->currentText(), hmDate->Text1(), hmDate->Text2(),
                           ufProd->code().isEmpty() ? QString() : ufProd->Text());
}
