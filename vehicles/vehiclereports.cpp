/*
 * Builds the vehicle reports from one class, with carlogic describing how they differ. The
 * constructor reads that description to choose the filters, columns and header spans. For a query,
 * Filter collects the controls' values, BuildQuery passes them to carlogic for the SQL, and
 * FillRow writes the cells carlogic makes from each record. FilterSummary uses the same Filter, so
 * the summary and the query read the same controls. OpenRow goes from a row to its vehicle through
 * the report's key column.
 */
#include "vehiclereports.h"

#include "cardialog.h"
#include "formregistry.h"
#include "globals.h"
#include "mdbfunc.h"
#include "recorddialog.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "ucfindbox.h"
#include "zndate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// A free function because its result goes to the ReportForm constructor, which runs before report_
// is set.
ReportForm::Design designOf(carlogic::CarReport r)
{
    const carlogic::CarReportInfo& info = carlogic::ReportInfo(r);
    ReportForm::Design d{info.form, info.caption};
    d.wide = info.wide;
    d.employeeRange = false;
    // The frame sorts data rows only, so FR31035's "[합 계]" stays last with its sums.
    d.sort = ReportForm::Sort::DataOnly;
    return d;
}

}  // namespace

VehicleReport::VehicleReport(carlogic::CarReport report, QWidget* parent)
    : ReportForm(designOf(report), parent), report_(report)
{
    const carlogic::CarReportInfo& info = carlogic::ReportInfo(report);
    // The frame's workplace label reads "등록지:" here.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QStringLiteral("근무지:")) l->setText(QStringLiteral("등록지:"));

    if (report == carlogic::CarReport::FR31035) {
        cmbDate = new QComboBox(this);
        cmbDate->setObjectName(QStringLiteral("cmbDate"));
        cmbDate->addItems(carlogic::ContractKinds());
        cmbDate->setCurrentIndex(0);
        topFilters->addWidget(cmbDate);
        // A new kind takes effect at the next query; the rows shown no longer
        // match it. The same kind taken again is no change.
        connect(cmbDate, &QComboBox::currentIndexChanged, this, [this] {
            if (isVisible()) ClearList();
        });
    }
    // FR31035 gets the date boxes even without a date column, and its kind combo then stands in
    // for the label. In a report with neither, both hd_ entries stay null, which Filter and
    // FirstFilter test for.
    if (!info.dateColumn.isEmpty() || cmbDate) {
        if (!cmbDate) topFilters->addWidget(new QLabel(info.dateLabel, this));
        for (int i = 0; i < 2; ++i) {
            hd_[i] = new ZnDate(this);
            hd_[i]->setObjectName(QStringLiteral("hdField_") + QString::number(i));
            hd_[i]->SetAllowEmpty(true);
            hd_[i]->SetText(QString());
        }
        topFilters->addWidget(hd_[0]);
        topFilters->addWidget(new QLabel(QStringLiteral("~"), this));
        topFilters->addWidget(hd_[1]);
    }
    bottomFilters->addWidget(new QLabel(QStringLiteral("차량번호:"), this));
    for (int i = 0; i < 2; ++i) {
        uf_[i] = new ucFindBox(this);
        uf_[i]->setObjectName(QStringLiteral("ufCar_") + QString::number(i));
        uf_[i]->SetFindType(ucFindBox::ftVehicle);
        uf_[i]->SetbAddNew(true);
        uf_[i]->SetCodeShow(false);
        uf_[i]->SetIMEMode(10);
        bottomFilters->addWidget(uf_[i]);
        if (i == 0) bottomFilters->addWidget(new QLabel(QStringLiteral("~"), this));
    }

    const QVector<carlogic::ReportColumn>& cols = carlogic::ReportColumns(report);
    spList->setMaxCols(int(cols.size()));
    grid::SpreadSheet* sh = spList->sheet();
    const bool twoRows = report == carlogic::CarReport::FR31035;
    if (twoRows) sh->setColHeaderRows(2);
    // Sheet columns count from 1 and the vector from 0, hence cols[c - 1]; row 1 of the header
    // exists only with twoRows.
    for (int c = 1; c <= cols.size(); ++c) {
        const carlogic::ReportColumn& col = cols[c - 1];
        sh->setHeaderText(0, c, col.header);
        if (twoRows) sh->setHeaderText(1, c, col.sub);
        if (col.width > 0) sh->setColWidth(c, col.width);
        if (col.hidden) sh->setColHidden(c, true);
    }
    if (twoRows) {
        // Columns 1 to 4 and the key span both header rows; each kind heads its three columns.
        for (int c : {1, 2, 3, 4, 14}) sh->addHeaderSpan(c, 0, 1, 2);
        // Each span is three columns wide and one row high: 5 covers 5 to 7, 8 covers 8 to 10 and
        // 11 covers 11 to 13.
        for (int c : {5, 8, 11}) sh->addHeaderSpan(c, 0, 3, 1);
    } else if (info.periodLayout) {
        sh->addHeaderSpan(5, 0, 2, 1);
    }
    FinishLoad();
}

int VehicleReport::KeyColumn() const { return carlogic::ReportInfo(report_).keyColumn; }

void VehicleReport::InitSheet()
{
    SetSpreadNumberCell(spList, KeyColumn(), 0, false, -1, true);
    // These are the second and third columns of the three groups that start at 5, 8 and 11. They
    // must move together with the header spans and with the totals in AddTotals.
    if (report_ == carlogic::CarReport::FR31035)
        for (int c : {6, 7, 9, 10, 12, 13}) SetSpreadNumberCell(spList, c, 0, false, -1, true);
    spList->sheet()->setColWidth(0, 3);
}

QWidget* VehicleReport::FirstFilter() const
{
    if (hd_[0]) return hd_[0];
    return cmbAreaPart;
}

carlogic::CarReportFilter VehicleReport::Filter() const
{
    carlogic::CarReportFilter f;
    // Index 0, or -1 with nothing selected, gives office 0; only later entries pass their own key.
    f.office = cmbAreaPart->currentIndex() > 0 ? cmbAreaPart->currentData().toLongLong() : 0;
    f.officeText = cmbAreaPart->currentText().mid(2);
    f.carFromText = uf_[0]->Text();
    f.carFromCode = uf_[0]->code();
    f.carToText = uf_[1]->Text();
    f.carToCode = uf_[1]->code();
    // The constructor creates both date boxes or neither, so testing the first also covers the
    // second.
    if (hd_[0]) {
        f.dateFrom = hd_[0]->Text();
        f.dateTo = hd_[1]->Text();
    }
    // currentIndex is -1 when nothing is selected; qMax turns that into kind 0, the constructor's
    // initial choice.
    if (cmbDate) f.contractKind = qMax(0, cmbDate->currentIndex());
    return f;
}

QString VehicleReport::FilterSummary() const { return carlogic::CarReportSummary(report_, Filter()); }

QString VehicleReport::BuildQuery(SqlParams& params) { return carlogic::CarReportQuery(report_, Filter(), params); }

void VehicleReport::FillRow(int row, const Recordset& rs)
{
    // The cells must come in the order of ReportColumns, because the first goes to column 1 and so
    // on, under the headers set in the constructor.
    const QStringList cells = carlogic::CarReportCells(report_, rs, OfficeName(rs.toInt(QStringLiteral("tvocode"))));
    for (int c = 1; c <= cells.size(); ++c) spList->setText(c, row, cells[c - 1]);
}

void VehicleReport::AddTotals()
{
    // Sums the middle column of each three-column group; the other reports get no total row.
    if (report_ == carlogic::CarReport::FR31035) AddGrandTotal({6, 9, 12});
}

void VehicleReport::OpenRow(int row)
{
    // Header and total rows stand for no vehicle, so they open nothing.
    if (row <= 0 || IsTotalRow(row)) return;
    QString key = GetSpreadText(spList, KeyColumn(), row);
    // Grouping commas have to go before the text can serve as a key: "1,234" is passed on as
    // "1234". An empty or 0 key means the row has no vehicle to open.
    key.remove(QLatin1Char(','));
    if (key.isEmpty() || key == QStringLiteral("0")) return;
    // Without a caller the dialog checks the vehicle register's menu right.
    vehicles::OpenCarDialog(fmEdit, nullptr, key, cmbAreaPart);
}

void RegisterVehicleReports()
{
    // Relies on the CarReport values running from 0 to 6; a further report needs a higher bound.
    // The lambda copies r because the registered factory can run after this loop has ended.
    for (int i = 0; i < 7; ++i) {
        const auto r = carlogic::CarReport(i);
        RegisterForm(carlogic::ReportInfo(r).form, [r] { return new VehicleReport(r); }, FormKind::MdiChild);
    }
}
