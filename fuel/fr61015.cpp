/*
 * Lists one month of fuel issues with a row per vehicle and a column per storehouse, followed by
 * total quantity, amount and rank. The constructor reads the storehouses once into tanks_, and the
 * headers, TotalQtyCol and Fill all rely on that list for their column numbers. Fill gathers the
 * filters into a MonthlyFilter, has QueryMonthlyTotals compute the rows, and writes them with
 * their subtotals into the grid. The unit price is saved through SettingsStore when edited and
 * read back at the next opening.
 */
#include "fr61015.h"

#include "fuelposting.h"
#include "listparts.h"
#include "msgbox.h"
#include "globals.h"
#include "appglobals.h"
#include "programfolder.h"
#include "seams.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "ucfindbox.h"
#include "zntext.h"

#include <QColor>
#include <QComboBox>
#include <QHash>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The last unit price is stored under this section and key. Changing either text would leave the
// saved price behind.
const QString kPriceSection = QStringLiteral("Config_Form");
const QString kPriceKey = QStringLiteral("차량별주유집계_단가");

ReportForm::Design fr61015Design()
{
    ReportForm::Design d{QStringLiteral("FR61015"), QStringLiteral("차량별 주유집계")};
    d.employeeRange = false;
    d.workplace = false;
    d.rowOpen = false;
    // Column 1 is the hidden page number, so the total labels belong in column 2, where the
    // vehicle number stands.
    d.totalLabelCol = 2;
    d.widthTwips = 10000;
    d.activateFirstRow = true;
    d.vehicleRange = true;
    d.rangeBoxTwips = 690;
    return d;
}

QString numberText(double v) { return fuel::PlainNumberText(v); }

}  // namespace

FR61015::FR61015(QWidget* parent) : ReportForm(fr61015Design(), parent)
{
    cmbMonth = new QComboBox(this);
    cmbMonth->setObjectName(QStringLiteral("cmbMonth"));
    cmbMonth->setEditable(true);
    const QDate today = seam::clock().now().date();
    QDate first(today.year(), today.month(), 1);
    // The newest month comes first: opened in March, the list runs from March back to April of the
    // year before. The combo is editable, so an older month can be typed.
    for (int i = 0; i < 12; ++i) cmbMonth->addItem(first.addMonths(-i).toString(QStringLiteral("yyyy-MM")));
    cmbMonth->setCurrentIndex(0);
    // The index matters in Fill: list 0 is passed on as the maker, list 1 as the vehicle group.
    for (int i = 0; i < 2; ++i) {
        cmbField[i] = new QComboBox(this);
        FillInsaBaseCode2(cmbField[i], i == 0 ? 11 : 13);
        cmbField[i]->setCurrentIndex(0);
    }
    ufProd = new ucFindBox(this);
    ufProd->SetFindType(ucFindBox::ftProduct);
    ufProd->SetIMEMode(10);
    htPrice = new ZnText(this);
    htPrice->SetAcceptType(ZnText::atNumber);
    htPrice->SetShowSeparate(true);
    htPrice->SetDecPlace(4);
    // Restored before the Change handler is connected, so loading the saved price does not write
    // it back.
    htPrice->SetText(SettingsStore::GetSetting(g_sAppName, kPriceSection, kPriceKey));

    topFilters->addWidget(new QLabel(QStringLiteral("조회기간:"), this));
    topFilters->addWidget(cmbMonth);
    topFilters->addWidget(new QLabel(QStringLiteral("차종:"), this));
    topFilters->addWidget(cmbField[1]);
    topFilters->addWidget(new QLabel(QStringLiteral("제작사:"), this));
    topFilters->addWidget(cmbField[0]);
    bottomFilters->addWidget(new QLabel(QStringLiteral("상품:"), this));
    bottomFilters->addWidget(ufProd);
    bottomFilters->addWidget(new QLabel(QStringLiteral("단가:"), this));
    bottomFilters->addWidget(htPrice);

    // When the read fails the fault is shown and the window still opens. tanks_ is then empty, so
    // the grid has no storehouse columns and the sums start at column 3.
    try {
        tanks_ = fuel::ReadStorehouses();
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("Form_Load"), QStringLiteral("Form"), objectName());
    }
    QStringList headers{QStringLiteral("page"), QStringLiteral("차량번호")};
    // A negative width hides the page column; 0 takes the default width. Headers and widths must
    // stay equal in number and order. With four storehouses they occupy columns 3 to 6, quantity
    // is 7, amount 8 and rank 9.
    QList<double> widths{-1, 0};
    for (const fuel::Storehouse& s : tanks_) {
        headers << s.name;
        widths << 0;
    }
    headers << QStringLiteral("합계수량") << QStringLiteral("합계금액") << QStringLiteral("순위");
    widths << 0 << 0 << 0;
    SetColumns(headers, widths);
    for (int i = 0; i < tanks_.size(); ++i) {
        spList->sheet()->setColTag(kFirstTankCol + i, QString::number(tanks_[i].code));
        SetSpreadNumberCell(spList, kFirstTankCol + i, g_nQtyDecPlaces, true, -1, true);
    }
    SetSpreadNumberCell(spList, TotalQtyCol(), g_nQtyDecPlaces, true, -1, true);
    SetSpreadNumberCell(spList, TotalQtyCol() + 1, g_nAmtDecPlaces, true, -1, true);
    SetSpreadNumberCell(spList, TotalQtyCol() + 2, 0, true, -1, true);

    // A changed filter empties the grid: what it shows belongs to the old one.
    connect(cmbMonth, &QComboBox::activated, this, [this] { Refresh_Sheet(); });
    // The visibility check keeps changes made while the form is being set up from touching the
    // grid. Picking a month also changes the text, so the grid is emptied and then filled by the
    // activated handler.
    connect(cmbMonth, &QComboBox::editTextChanged, this, [this] {
        if (isVisible()) ClearList();
    });
    if (QLineEdit* e = cmbMonth->lineEdit())
        connect(e, &QLineEdit::returnPressed, this, [this] { Refresh_Sheet(); });
    for (int i = 0; i < 2; ++i)
        connect(cmbField[i], &QComboBox::currentIndexChanged, this, [this] {
            if (isVisible()) ClearList();
        });
    connect(ufProd, &ucFindBox::KeyPress, this, [this](int&) {
        if (ufProd->code().isEmpty()) ClearList();
    });
    // The amounts in the grid were computed with the old price, so they are cleared at once. The
    // price is stored with four decimals, as many as the box accepts: 1234.5 is saved as
    // 1234.5000.
    connect(htPrice, &ZnText::Change, this, [this] {
        if (!isVisible()) return;
        ClearList();
        const double price = fuel::CellNumber(htPrice->Text());
        SettingsStore::SaveSetting(g_sAppName, kPriceSection, kPriceKey, QString::number(price, 'f', 4));
    });
    FinishLoad();
    // This report's own round: the month and the two lists, the product and
    // its price, the buttons and the grid, then the vehicle range.
    listparts::ChainTabOrder(QList<QWidget*>{cmbMonth, cmbField[0], cmbField[1], ufProd, htPrice, btnExcel, btnClose,
                                             btnQuery, btnPrint, spList, txtFind[0], txtFind[1]});
}

// The frame's default would pick the period or the workplace combo, and this design has neither.
QWidget* FR61015::FirstFilter() const { return cmbMonth; }

// Replaces the frame's fill from one statement, which is why BuildQuery and FillRow are empty in
// this class. A failed or empty result returns 0 before any row is added, so the grid stays as
// empty as it was on entry.
int FR61015::Fill()
{
    fuel::MonthlyFilter f;
    f.month = cmbMonth->currentText().trimmed();
    f.codeFrom = txtFind[0]->text().trimmed();
    f.codeTo = txtFind[1]->text().trimmed();
    f.product = ufProd->code();
    // The first entry, or no selection at all, is passed on as an empty name.
    f.maker = cmbField[0]->currentIndex() > 0 ? cmbField[0]->currentText() : QString();
    f.carGroup = cmbField[1]->currentIndex() > 0 ? cmbField[1]->currentText() : QString();
    f.unitPrice = fuel::CellNumber(htPrice->Text());
    const fuel::MonthlyReport rep = fuel::QueryMonthlyTotals(f);
    if (!rep.ok || rep.rows.isEmpty()) return 0;

    // Columns follow the tanks read at opening; a tank added since has none.
    QHash<qint64, int> colOf;
    for (int i = 0; i < tanks_.size(); ++i) colOf.insert(tanks_[i].code, kFirstTankCol + i);
    spList->setMaxRows(int(rep.rows.size()));
    int row = 0;
    for (const fuel::MonthlyRow& r : rep.rows) {
        ++row;
        if (r.kind == fuel::RowKind::Data) spList->setText(1, row, QString::number(r.page));
        spList->setText(2, row, r.label);
        for (int i = 0; i < rep.storehouses.size() && i < r.qty.size(); ++i) {
            // An unknown code yields 0, which is no storehouse column, so its quantity is skipped.
            // With codes 10 and 20 read at opening, they map to columns 3 and 4, and a later code
            // 30 gets 0. Cells not marked as filled stay blank instead of showing a zero.
            const int col = colOf.value(rep.storehouses[i].code);
            if (col > 0 && r.filled.value(i)) spList->setText(col, row, numberText(r.qty[i]));
        }
        spList->setText(TotalQtyCol(), row, numberText(r.totalQty));
        spList->setText(TotalQtyCol() + 1, row, numberText(r.amount));
        // Page number and rank belong to a single vehicle, so subtotal and total rows leave both
        // blank.
        if (r.kind == fuel::RowKind::Data) spList->setText(TotalQtyCol() + 2, row, QString::number(r.rank));
        if (r.pageBreakBefore) spList->sheet()->setRowPageBreak(row, true);
        if (r.kind != fuel::RowKind::Data) spList->sheet()->applyStyle(-1, row, grid::StyleBold(true));
        if (r.kind == fuel::RowKind::SubTotal)
            spList->sheet()->applyStyle(-1, row, grid::StyleBack(QColor(225, 225, 225)));
    }
    // The count is of vehicles, not grid rows, because the rows also include subtotals and totals.
    return rep.vehicleCount;
}

QString FR61015::FilterSummary() const
{
    QString s = QStringLiteral("( ") + cmbMonth->currentText().trimmed() + QStringLiteral(", 차량: ")
                + RangeText(txtFind[0]->text().trimmed(), txtFind[1]->text().trimmed());
    s += QStringLiteral(", 품목: ") + (ufProd->code().isEmpty() ? QStringLiteral("전체") : ufProd->Text());
    return s + QStringLiteral(" )");
}
