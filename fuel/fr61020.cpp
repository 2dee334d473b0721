/*
 * Shows fuel quantities for a period as a cross table, with days down the side and vehicles across
 * the top. Fill passes the period, storehouse, vehicle range and product to QueryDailyByVehicle,
 * then resizes the grid to the result. The first column holds each day's total, and a last row
 * holds the totals per vehicle. The constructor therefore sets up just the day-total column, since
 * the vehicles are known only after a query.
 */
#include "fr61020.h"

#include "fuelposting.h"
#include "fuelreports.h"
#include "globals.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "ucfindbox.h"
#include "znterm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

ReportForm::Design fr61020Design()
{
    ReportForm::Design d{QStringLiteral("FR61020"), QStringLiteral("차량별 주유명세서")};
    d.employeeRange = false;
    d.workplace = false;
    d.period = true;
    d.periodAlways = true;
    d.periodLabel = QStringLiteral("조회기간:");
    d.storehouse = true;
    d.vehicleRange = true;
    d.rangeBoxTwips = 690;
    d.rowOpen = false;
    d.widthTwips = 15300;
    d.activateFirstRow = true;
    // The "합계" row stands in the row header where the frame cannot keep it in place.
    d.sort = ReportForm::Sort::Off;
    return d;
}

constexpr double kColWidth = 6;

}  // namespace

FR61020::FR61020(QWidget* parent) : ReportForm(fr61020Design(), parent)
{
    ufProd = new ucFindBox(this);
    ufProd->SetFindType(ucFindBox::ftProduct);
    bottomFilters->addWidget(new QLabel(QStringLiteral("품목코드:"), this));
    bottomFilters->addWidget(ufProd);

    SetColumns({QStringLiteral("일계")}, {kColWidth});
    spList->sheet()->setHeaderText(0, 0, QStringLiteral("일자"));

    connect(ufProd, &ucFindBox::KeyPress, this, [this](int&) {
        if (ufProd->code().isEmpty()) ClearList();
    });
    // listAtLoad is off in this design, so no query runs here before the period is set on the next
    // line.
    FinishLoad();
    hmDate->ThisMonth();
}

int FR61020::Fill()
{
    fuel::DailyFilter f;
    f.from = hmDate->Text1();
    f.to = hmDate->Text2();
    f.codeFrom = txtFind[0]->text().trimmed();
    f.codeTo = txtFind[1]->text().trimmed();
    f.product = ufProd->code();
    // The first storehouse entry sets no code and leaves the filter at its default.
    if (cmbSHouse->currentIndex() > 0) f.storehouse = cmbSHouse->currentData().toLongLong();
    const fuel::DailyReport rep = fuel::QueryDailyByVehicle(f);
    if (!rep.ok) return 0;

    const int days = int(rep.days.size());
    const int vehicles = int(rep.vehicles.size());
    const bool any = vehicles > 0;
    // Column 1 is the day total and vehicle v, counted from 0, goes to column v + 2. With 31 days
    // and 3 vehicles the grid gets 4 columns and 32 rows: vehicles in columns 2 to 4, totals in
    // row 32.
    spList->setMaxCols(1 + vehicles);
    spList->setMaxRows(days + (any ? 1 : 0));
    SetSpreadNumberCell(spList, -1, g_nQtyDecPlaces, false, -1, true);
    for (int c = 1; c <= 1 + vehicles; ++c) spList->sheet()->setColWidth(c, kColWidth);
    spList->sheet()->setHeaderText(0, 1, QStringLiteral("일계"));
    for (int v = 0; v < vehicles; ++v) spList->sheet()->setHeaderText(0, v + 2, rep.vehicles[v]);
    for (int d = 0; d < days; ++d) {
        spList->setText(0, d + 1, rep.dayLabels.value(d));
        spList->setText(1, d + 1, fuel::PlainNumberText(rep.dayTotals.value(d)));
        // A day without an entry for the vehicle stays blank, not zero. filled and qty are indexed
        // directly, so both must hold a value for every day and vehicle.
        for (int v = 0; v < vehicles; ++v)
            if (rep.filled[d][v]) spList->setText(v + 2, d + 1, fuel::PlainNumberText(rep.qty[d][v]));
    }
    // Without vehicles the day rows remain, but there is no total row and the count is 0.
    if (!any) return 0;
    const int total = days + 1;
    spList->setText(0, total, QStringLiteral("합계"));
    spList->setText(1, total, fuel::PlainNumberText(rep.total));
    for (int v = 0; v < vehicles; ++v) spList->setText(v + 2, total, fuel::PlainNumberText(rep.vehicleTotals.value(v)));
    spList->sheet()->applyStyle(-1, total, grid::StyleBold(true));
    spList->sheet()->applyStyle(-1, total, grid::StyleLock(true));
    return vehicles;
}

// The period is written without a condition because periodAlways leaves no way to switch it off.
QString FR61020::FilterSummary() const
{
    QString s = QStringLiteral("( 기간: ") + hmDate->Text1() + QStringLiteral(" ~ ") + hmDate->Text2()
                + QStringLiteral(", 지역: ") + cmbSHouse->currentText() + QStringLiteral(", 차량: ")
                + RangeText(txtFind[0]->text().trimmed(), txtFind[1]->text().trimmed());
    s += QStringLiteral(", 품목: ") + (ufProd->code().isEmpty() ? QStringLiteral("전체") : ufProd->Text());
    return s + QStringLiteral(" )");
}
