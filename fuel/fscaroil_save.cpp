/*
 * Lets a user enter, change and delete one day's fuel sale lines straight in a grid. The overrides
 * supply the query, fill the rows, check an edited cell and pass inserts, updates and deletions to
 * the fuel posting functions, whose resulting figures travel back in a WriteResult. The header
 * boxes give the date, product and tank both to the query and to new lines, so the grid is emptied
 * when they change. The flag enterKey_ links the grid's key signals to the vehicle picker and to
 * the cursor's path, and closing the window stores a changed product or default price as presets.
 */
#include "fscaroil_save.h"

#include "comboenter.h"
#include "dateutil.h"
#include "fuelposting.h"
#include "globals.h"
#include "lookup.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "ucfindbox.h"
#include "zndate.h"
#include "zntext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The join drops a sale line whose ccode has no customer row. BuildQuery and LineQuery append
// their conditions with AND, so this text has to end inside its WHERE clause.
const QString kSelect = QStringLiteral(
    "SELECT s.dealdate, s.ccode, c.compname, s.qnt, s.price, s.total, s.prnbigo, s.code"
    " FROM sale AS s, customer AS c WHERE s.ccode = c.code");

QString numberText(double v) { return fuel::PlainNumberText(v); }

EntryRowForm::Design fuelDesign()
{
    EntryRowForm::Design d;
    d.formName = QStringLiteral("FSCarOil_save");
    d.caption = QStringLiteral("유류출고정보 등록");
    d.printTitle = QStringLiteral("유류출고정보");
    d.keyCol = FSCarOil_save::cCode;
    d.sumCols = {FSCarOil_save::cQnt, FSCarOil_save::cTotal};
    d.widthTwips = 11175;
    d.heightTwips = 9195;
    return d;
}

}  // namespace

// The boxes get their starting values before any signal is connected, so filling them runs none of
// the handlers; Refresh_Sheet at the end then loads the lines for those values.
FSCarOil_save::FSCarOil_save(QWidget* parent) : EntryRowForm(fuelDesign(), parent)
{
    header_ = new QWidget(this);
    auto* h = new QHBoxLayout(header_);
    h->setContentsMargins(0, 0, 0, 0);
    cmbSHouse = new QComboBox(header_);
    cmbSHouse->setObjectName(QStringLiteral("cmbSHouse"));
    hdDate = new ZnDate(header_);
    hdDate->setObjectName(QStringLiteral("hdDate"));
    ufProd = new ucFindBox(header_);
    ufProd->setObjectName(QStringLiteral("ufProd"));
    ufProd->SetFindType(ucFindBox::ftProduct);
    ufProd->SetIMEMode(1);
    htPrice = new ZnText(header_);
    htPrice->setObjectName(QStringLiteral("htPrice"));
    htPrice->SetAcceptType(ZnText::atNumber);
    htPrice->SetShowSeparate(true);
    h->addWidget(new QLabel(QStringLiteral("지역코드"), header_));
    h->addWidget(cmbSHouse);
    h->addWidget(new QLabel(QStringLiteral("출고일자"), header_));
    h->addWidget(hdDate);
    topBar->addWidget(header_);
    bottomBar->addWidget(new QLabel(QStringLiteral("품목코드"), this));
    bottomBar->addWidget(ufProd);
    bottomBar->addWidget(new QLabel(QStringLiteral("기본단가"), this));
    bottomBar->addWidget(htPrice);
    auto* note = new QLabel(
        QStringLiteral("본 화면은 로벤장부의 매출자료와 연동되며 차량정보는 로벤장부의 거래처에서 가져옵니다."), this);
    if (auto* main = qobject_cast<QVBoxLayout*>(layout())) main->insertWidget(2, note);

    hdDate->ToDay();
    FillStorehouseCombo(cmbSHouse, false);
    if (cmbSHouse->count() > 0) cmbSHouse->setCurrentIndex(0);
    const fuel::OilOutPresets presets = fuel::ReadOilOutPresets();
    ufProd->FindName(presets.product);
    // Read back from the box, not copied from the preset, so closeEvent compares with what the box
    // really held after the lookup and does not store a difference the user never made.
    loadedProduct_ = ufProd->code();
    htPrice->SetText(numberText(presets.price));
    // Kept as normalised text, so "1,500" and "1500" count as the same price in later comparisons.
    loadedPrice_ = priceAtFocus_ = numberText(fuel::CellNumber(htPrice->Text()));

    SetColumns({QStringLiteral("차량번호"), QStringLiteral("수량"), QStringLiteral("단가"), QStringLiteral("금액"),
                QStringLiteral("비고"), QStringLiteral("ccode"), QStringLiteral("code")},
               {16.5, 10, 10, 12, 36.25, -1, -1});
    SetSpreadNumberCell(spList, cQnt, g_nQtyDecPlaces, true, -1, true);
    SetSpreadNumberCell(spList, cPrice, g_nPriceDecPlaces, true, -1, true);
    SetSpreadNumberCell(spList, cTotal, g_nAmtDecPlaces, true, -1, true);
    FinishLoad();
    LockSpreadCol(spList, cCust, true, true);

    // A header change empties the grid: its lines were those of the old header.
    connect(hdDate, &ZnDate::Change, this, [this] {
        // The visibility test keeps a change made while the window is hidden from emptying the
        // list.
        if (isVisible()) ClearList();
    });
    // Only a tank other than the one shown is a change: a list opened and
    // closed on the same tank (Escape, Enter or a click on it) keeps the lines.
    connect(cmbSHouse, &QComboBox::currentIndexChanged, this, [this] {
        if (isVisible()) ClearList();
    });
    // Clears at the key press itself, so the lines of the earlier product do not stay under a code
    // that is being retyped.
    connect(ufProd, &ucFindBox::KeyPress, this, [this](int&) { ClearList(); });
    connect(hdDate, &ZnDate::KeyPress, this, [this](int& k) {
        // Without a valid date the key is left as it is and nothing is loaded.
        if (k != 13 || !IsDateText(hdDate->Text())) return;
        // The Enter is used up here: the focus is in the grid's entry row before
        // the next key comes, and no queued move to the next box takes it away.
        k = 0;
        Refresh_Sheet();
        spList->setFocus();
    });
    connect(htPrice, &ZnText::Validate, this, [this](bool&) { htPrice_LostFocus(); });
    // Enter raises enterKey_ and edit mode 1 lowers it again. RuleWithoutChange and OnLeaveCell
    // read it to tell an Enter from a mouse click or another key.
    connect(spList, &grid::SpreadGrid::keyPress, this, [this](int* k) {
        if (*k == 13) enterKey_ = true;
    });
    connect(spList, &grid::SpreadGrid::editMode, this, [this](int, int, int mode, bool) {
        if (mode == 1) enterKey_ = false;
    });
    connect(spList, &grid::SpreadGrid::leaveCell, this, &FSCarOil_save::OnLeaveCell);
    comboenter::Runs(cmbSHouse, [this] { Refresh_Sheet(); });
    Refresh_Sheet();
}

// An empty combo has no current data, which converts to 0.
qint64 FSCarOil_save::Tank() const { return cmbSHouse->currentData().toLongLong(); }

QString FSCarOil_save::BuildQuery(SqlParams& params)
{
    // The order must follow the question marks below: date, product, tank.
    params << hdDate->Text() << ufProd->code() << Tank();
    return kSelect + QStringLiteral(" AND s.dealdate = ? AND s.pcode = ? AND s.scode = ? ORDER BY s.code");
}

// Uses the same select list as BuildQuery, so FillRow can read a single reloaded line as well as
// the whole list.
QString FSCarOil_save::LineQuery(SqlParams& params, const QString& key)
{
    params << key;
    return kSelect + QStringLiteral(" AND s.code = ?");
}

void FSCarOil_save::FillRow(int row, const Recordset& rs)
{
    spList->setText(cCust, row, rs.text(QStringLiteral("ccode")));
    spList->setText(cVehicle, row, rs.text(QStringLiteral("compname")));
    // As values, not texts: a figure stored beyond the cell's range (written
    // before amounts were checked) is still shown and counted in the totals.
    grid::SpreadSheet* s = spList->sheet();
    s->setValue(cQnt, row, rs.toDouble(QStringLiteral("qnt")));
    s->setValue(cPrice, row, rs.toDouble(QStringLiteral("price")));
    s->setValue(cTotal, row, rs.toDouble(QStringLiteral("total")));
    spList->setText(cRemark, row, rs.text(QStringLiteral("prnbigo")));
    spList->setText(cCode, row, rs.text(QStringLiteral("code")));
}

void FSCarOil_save::PresetEntryRow(int row)
{
    // Text that does not start with a number gives a price of 0.
    spList->setText(cPrice, row, numberText(fuel::CellNumber(htPrice->Text())));
}

bool FSCarOil_save::RuleWithoutChange(int col, int row) const
{
    // Enter on an empty vehicle cell opens the picker with every vehicle.
    return col == cVehicle && enterKey_ && spList->text(col, row).trimmed().isEmpty();
}

// May replace the edited text as well as accept or reject it. A vehicle entry is resolved through
// SelectCust, and figures are brought to plain text: "1,250.50" becomes "1250.5".
bool FSCarOil_save::CheckCell(CellEdit& e)
{
    if (e.col == cVehicle) {
        QString code;
        const QString name = SelectCust(e.text.trimmed(), code, QStringLiteral("1"), header_, 2, false);
        spList->setFocus();
        // No code means no vehicle was settled on: the edit is rejected and the cursor goes back
        // to the same cell for another try.
        if (code.isEmpty()) {
            spList->setActiveCell(e.col, e.row);
            return false;
        }
        e.text = name;
        // The cell shows the name, but the code is what identifies the vehicle; UpdateLine takes
        // it from this companion entry and posts it in place of the name.
        e.companions.insert(cCust, code);
    }
    // Checked for a new line only, because InsertLine takes product and date from the header
    // boxes, while a stored line is found by its own key.
    if (IsEntryRow(e.row)) {
        if (ufProd->code().isEmpty()) {
            ShowInfoMsg(QStringLiteral("먼저 품목코드를 입력하세요."));
            ufProd->setFocus();
            return false;
        }
        if (!IsDateText(hdDate->Text())) {
            ShowInfoMsg(QStringLiteral("출고일자 형식이 잘못되었습니다."));
            hdDate->setFocus();
            return false;
        }
    }
    if (e.col == cQnt || e.col == cPrice || e.col == cTotal) e.text = numberText(fuel::CellNumber(e.text));
    return true;
}

// The vehicle code alone decides; quantity, price and total may still be 0.
bool FSCarOil_save::EntryRowReady(int row) const { return !spList->text(cCust, row).isEmpty(); }

EntryRowForm::WriteResult FSCarOil_save::InsertLine(int row)
{
    const fuel::LineHeader header{hdDate->Text(), ufProd->code(), Tank(), g_sUserCode};
    fuel::NewLine v;
    v.vehicle = spList->text(cCust, row);
    v.qnt = fuel::CellNumber(spList->text(cQnt, row));
    v.price = fuel::CellNumber(spList->text(cPrice, row));
    // The total is posted as it stands in the cell and is not worked out here from quantity and
    // price.
    v.total = fuel::CellNumber(spList->text(cTotal, row));
    v.remark = spList->text(cRemark, row);
    const fuel::PostResult r = fuel::InsertLine(header, v);
    // The posting has shown its own message on anything but success.
    if (!r.ok()) return WriteResult::refused();
    return WriteResult::ok(r.line.code, {{cQnt, numberText(r.line.qnt)},
                                         {cPrice, numberText(r.line.price)},
                                         {cTotal, numberText(r.line.total)}});
}

// Sends one edited cell as one stored field. Changing a figure can move the others, so all three
// are returned: with a stored price of 1500, a quantity of 10 brings back a total of 15000.
EntryRowForm::WriteResult FSCarOil_save::UpdateLine(const QString& key, const CellEdit& e)
{
    using fuel::LineField;
    LineField field;
    QString value = e.text;
    switch (e.col) {
    case cVehicle: field = LineField::Vehicle, value = e.companions.value(cCust); break;
    case cQnt: field = LineField::Quantity; break;
    case cPrice: field = LineField::Price; break;
    case cTotal: field = LineField::Total; break;
    case cRemark: field = LineField::Remark; break;
    default: return WriteResult::refused();
    }
    const fuel::PostResult r = fuel::UpdateLineField(key, field, value, g_nQtyDecPlaces);
    switch (r.status) {
    case fuel::PostStatus::Done:
        return WriteResult::ok({}, {{cQnt, numberText(r.line.qnt)},
                                    {cPrice, numberText(r.line.price)},
                                    {cTotal, numberText(r.line.total)}});
    case fuel::PostStatus::NoRow: return WriteResult::gone(true);
    // A database fault is kept apart from Refused, where a rule stopped the change.
    case fuel::PostStatus::Failed: return WriteResult::failed();
    default: return WriteResult::refused();
    }
}

EntryRowForm::WriteResult FSCarOil_save::DeleteLine(const QString& key, int)
{
    const fuel::PostResult r = fuel::DeleteLine(key);
    if (r.ok()) return WriteResult::ok();
    if (r.status == fuel::PostStatus::NoRow) return WriteResult::gone(true);
    // Covers a database fault too; the posting has already told the user about it.
    return WriteResult::refused();
}

// Steers the cursor after Enter in the quantity or total cell; moves to another row and other
// columns go ahead as they are. Enter on a quantity of 20 skips price and total and goes to the
// vehicle cell of the next row. Enter on a quantity of 0 goes to the total, from which
// UpdateLineField can derive the quantity. On the last row the move is cancelled and the cursor
// stays.
void FSCarOil_save::OnLeaveCell(int col, int row, int newCol, int newRow, bool* cancel)
{
    Q_UNUSED(newCol);
    if (!enterKey_ || row != newRow) return;
    if (col != cQnt && col != cTotal) return;
    *cancel = true;
    if (col == cQnt && fuel::CellNumber(spList->text(cQnt, row)) == 0) {
        spList->setActiveCell(cTotal, row);
        return;
    }
    if (row < spList->maxRows()) spList->setActiveCell(cVehicle, row + 1);
}

void FSCarOil_save::htPrice_LostFocus()
{
    const QString price = numberText(fuel::CellNumber(htPrice->Text()));
    // Leaving the box without a real change must not overwrite a price typed by hand into the
    // entry row.
    if (price == priceAtFocus_) return;
    priceAtFocus_ = price;
    if (EntryRow() > 0) spList->setText(cPrice, EntryRow(), price);
}

QWidget* FSCarOil_save::FirstFilter() const { return cmbSHouse; }

QString FSCarOil_save::PrintSummary() const
{
    return QStringLiteral("( 지역: ") + cmbSHouse->currentText() + QStringLiteral(", 일자: ") + hdDate->Text()
           + QStringLiteral(", ") + ufProd->Text() + QStringLiteral(" )");
}

void FSCarOil_save::closeEvent(QCloseEvent* e)
{
    EntryRowForm::closeEvent(e);
    // The presets are shared by every PC: written only when this window changed them.
    if (ufProd->code() != loadedProduct_) fuel::SaveOilOutProduct(ufProd->code());
    const QString price = numberText(fuel::CellNumber(htPrice->Text()));
    if (price != loadedPrice_) fuel::SaveOilOutPrice(fuel::CellNumber(price));
    // Moved on to the current values, so another close of the same window writes nothing unless
    // they change again.
    loadedProduct_ = ufProd->code();
    loadedPrice_ = price;
}
