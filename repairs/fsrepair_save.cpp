/*
 * Edits the repair lines of one repairer in a grid. Finding a repairer sets the VAT mode and
 * refreshes the list; BuildQuery then empties stored_, and FillRow puts a row on the sheet
 * together with a copy of the line as read. CheckCell may refuse an edit or rewrite its text;
 * UpdateLine writes the result for a stored line, InsertLine writes the entry row. stored_ ties
 * these together: an update is matched against the copy kept there, so code that writes a line has
 * to bring its copy up to date.
 */
#include "fsrepair_save.h"

#include "dateutil.h"
#include "globals.h"
#include "lookup.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "numutil.h"
#include "seams.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "ucfindbox.h"
#include "znterm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

using namespace repairs;

namespace {

EntryRowForm::Design repairDesign()
{
    EntryRowForm::Design d;
    d.formName = QStringLiteral("FSRepair_save");
    d.caption = QStringLiteral("정비내역 등록");
    d.printTitle = QStringLiteral("차량 정비내역");
    d.keyCol = FSRepair_save::ColSeq;
    d.sumCols = {FSRepair_save::ColQnt, FSRepair_save::ColTotal};
    return d;
}

// A number as plain decimal text with the given decimals ("13580", never "1.358e+04").
QString plainNumber(double v, int decimals) { return QString::number(v, 'f', qMax(0, decimals)); }

}  // namespace

FSRepair_save::FSRepair_save(QWidget* parent) : EntryRowForm(repairDesign(), parent)
{
    chkTerm = new QCheckBox(QStringLiteral("기간:"), this);
    chkTerm->setObjectName(QStringLiteral("chkTerm"));
    chkTerm->setChecked(true);
    hmDate = new ZnTerm(this);
    hmDate->setObjectName(QStringLiteral("hmDate"));
    hmDate->ThisMonth();
    topBar->addWidget(chkTerm);
    topBar->addWidget(hmDate);

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* bar = new QHBoxLayout(pnlTop);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral(" 거래처"), pnlTop);
    label->setObjectName(QStringLiteral("pnlLabel_3"));
    ufCust = new ucFindBox(pnlTop);
    ufCust->setObjectName(QStringLiteral("ufCust"));
    ufCust->SetFindType(ucFindBox::ftCustomer);
    ufCust->SetAutoTab(false);
    ufCust->SetIMEMode(10);
    ufCust->SetFilterVal(QStringLiteral("0"));
    ufCust->setMinimumWidth(220);
    lblVATInfo = new QLabel(QStringLiteral("( 부가세: xx )"), pnlTop);
    lblVATInfo->setObjectName(QStringLiteral("lblVATInfo"));
    bar->addWidget(label);
    bar->addWidget(ufCust);
    bar->addWidget(lblVATInfo);
    bottomBar->addWidget(pnlTop);

    // The order follows enum Col, which starts at 1. The second column is headed ccode but holds
    // the vehicle's key, RepairLine::cacode; it and seq get width -1, which hides them.
    SetColumns({QStringLiteral("정비일자"), QStringLiteral("ccode"), QStringLiteral("차량번호"), QStringLiteral("정비내용"),
                QStringLiteral("수량"), QStringLiteral("금액"), QStringLiteral("비고"), QStringLiteral("seq")},
               {10, -1, 17.12, 29.75, 6.25, 10, 11.58, -1});
    FinishLoad();
    spList->sheet()->setColWidth(0, 3.25);
    SetSpreadNumberCell(spList, ColQnt, g_nQtyDecPlaces, true, -1, true);
    SetSpreadNumberCell(spList, ColTotal, g_nAmtDecPlaces, true, -1, true);
    LockSpreadCol(spList, ColCarKey, true, true);
    SetSpreadMaxLen(spList, ColDetails, 200);   // carrepair.details
    SetSpreadMaxLen(spList, ColBigo, 200);      // carrepair.bigo
    lastDate_ = DateToText(seam::clock().today());

    connect(ufCust, &ucFindBox::AfterFind, this, [this](bool& succ) { ufCust_AfterFind(succ); });
    // Key code 13 is Enter. The flag outlives the key event because RuleWithoutChange asks for it
    // later; an editMode signal with mode 1 clears it, so an Enter from an earlier cell does not
    // open the picker.
    connect(spList, &grid::SpreadGrid::keyPress, this, [this](int* key) {
        if (*key == 13) enterKey_ = true;
    });
    connect(spList, &grid::SpreadGrid::editMode, this, [this](int, int, int mode, bool) {
        if (mode == 1) enterKey_ = false;
    });
}

void FSRepair_save::ufCust_AfterFind(bool succ)
{
    if (!succ) {
        // The name was edited or nothing was found: no repairer, no lines.
        ClearList();
        lblVATInfo->setText(QString());
        taxMode_ = -1;
        return;
    }
    // The mode is read before Refresh_Sheet, so that amounts typed into the new list are converted
    // for this repairer.
    try {
        taxMode_ = TaxModeOf(ufCust->code());
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("ufCust_AfterFind"), QStringLiteral("Form"), objectName());
        taxMode_ = -1;
    }
    const QString text = VatLabelText(taxMode_);
    if (!text.isEmpty()) lblVATInfo->setText(text);
    lblVATInfo->setStyleSheet(VatLabelRed(taxMode_) ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
    Refresh_Sheet();
}

bool FSRepair_save::CanList() const
{
    if (!ufCust->code().isEmpty()) return true;
    ShowInfoMsg(QStringLiteral("거래처를 먼저 입력하세요."));
    ufCust->setFocus();
    return false;
}

QString FSRepair_save::BuildQuery(SqlParams& params)
{
    // The copies of the previous list go before FillRow collects new ones; otherwise lines no
    // longer shown would still count as known in UpdateLine.
    stored_.clear();
    ListFilter f;
    f.custCode = ufCust->code();
    f.term = chkTerm->isChecked();
    f.dateFrom = hmDate->Text1();
    f.dateTo = hmDate->Text2();
    return RepairListQuery(f, params);
}

// Unlike BuildQuery this leaves stored_ alone: one line is read again, and FillRow replaces just
// that line's copy under its seq.
QString FSRepair_save::LineQuery(SqlParams& params, const QString& key)
{
    return RepairLineQuery(key.toLongLong(), params);
}

void FSRepair_save::FillRow(int row, const Recordset& rs)
{
    const RepairLine l = LineFromRecord(rs);
    grid::SpreadSheet* s = spList->sheet();
    s->setText(ColDate, row, l.dealdate);
    s->setText(ColCarKey, row, QString::number(l.cacode));
    s->setText(ColCarNo, row, l.carno);
    s->setText(ColDetails, row, l.details);
    s->setValue(ColQnt, row, l.qnt);
    s->setValue(ColTotal, row, l.total);
    s->setText(ColBigo, row, l.bigo);
    s->setText(ColSeq, row, QString::number(l.seq));
    // The copy keeps the values as read from the database, not as the cells format them, because
    // UpdateRepairLine compares the columns for equality.
    stored_.insert(l.seq, l);
}

void FSRepair_save::PresetEntryRow(int row)
{
    spList->setText(ColDate, row, lastDate_);
    spList->sheet()->setValue(ColQnt, row, 1);
}

// The numbers come from value(), not from the shown text, so cell formatting stays out of them.
// For a row without a key toLongLong gives 0, the seq of a line not yet stored.
RepairLine FSRepair_save::RowLine(int row) const
{
    RepairLine l;
    l.seq = RowKey(row).toLongLong();
    l.dealdate = spList->text(ColDate, row);
    l.cacode = spList->text(ColCarKey, row).toLongLong();
    l.carno = spList->text(ColCarNo, row);
    l.details = spList->text(ColDetails, row);
    l.qnt = spList->sheet()->value(ColQnt, row);
    l.total = spList->sheet()->value(ColTotal, row);
    l.bigo = spList->text(ColBigo, row);
    return l;
}

bool FSRepair_save::RuleWithoutChange(int col, int row) const
{
    // Enter on an empty vehicle cell opens the picker with every vehicle.
    return col == ColCarNo && enterKey_ && spList->text(col, row).isEmpty();
}

bool FSRepair_save::CheckCell(CellEdit& e)
{
    if (IsEntryRow(e.row) && ufCust->code().isEmpty()) {
        ShowInfoMsg(QStringLiteral("먼저 거래처를 입력하세요."));
        ufCust->setFocus();
        return false;
    }
    switch (e.col) {
    case ColDate:
        // An empty date passes and leaves lastDate_ as it was; on the entry row EntryRowReady then
        // reports the row as not ready. MyFormatDate rewrites d in place, and that text also
        // becomes the date of the next entry row.
        if (!e.text.isEmpty()) {
            QString d = e.text;
            const bool ok = MyFormatDate(d);
            spList->setFocus();
            if (!ok) return false;
            e.text = d;
            lastDate_ = d;
        }
        return true;
    case ColCarNo: {
        enterKey_ = false;
        QString code;
        const QString carno = SelectCar(e.text, code, pnlTop, 2, false);
        spList->setFocus();
        // The key decides, not the number: without one there is no vehicle to store, so the edit
        // is refused and the cell made active again. Otherwise the key travels in companions,
        // where UpdateLine picks it up as cacode.
        if (code.isEmpty()) {
            spList->setActiveCell(e.col, e.row);
            return false;
        }
        e.text = carno;
        e.companions.insert(ColCarKey, code);
        return true;
    }
    case ColQnt:
        e.text = plainNumber(RoundOff(spList->sheet()->value(e.col, e.row), g_nQtyDecPlaces), g_nQtyDecPlaces);
        return true;
    // VAT is added at this one place and must be added once per typed amount: in mode 2, 10000
    // becomes 11000, and a second pass would make it 12100. InsertLine therefore takes the amount
    // from the cell as it stands.
    case ColTotal: {
        // The stored amount includes VAT in mode 2: a typed amount that fits
        // may still give one the cell cannot hold.
        const double amount = StoredAmount(spList->sheet()->value(e.col, e.row), taxMode_, g_nAmtDecPlaces);
        if (!FigureFits(amount)) return false;
        e.text = plainNumber(amount, g_nAmtDecPlaces);
        return true;
    }
    default: return true;
    }
}

bool FSRepair_save::EntryRowReady(int row) const
{
    return !spList->text(ColDate, row).isEmpty() && !spList->text(ColCarKey, row).isEmpty();
}

// The line goes into stored_ under its new seq at once, so it can be edited further without being
// listed again. A seq of 0 means the insert failed, and no copy is kept.
EntryRowForm::WriteResult FSRepair_save::InsertLine(int row)
{
    RepairLine l = RowLine(row);
    l.seq = InsertRepairLine(l, ufCust->code());
    if (l.seq == 0) return WriteResult::failed();
    stored_.insert(l.seq, l);
    return WriteResult::ok(QString::number(l.seq));
}

EntryRowForm::WriteResult FSRepair_save::UpdateLine(const QString& key, const CellEdit& e)
{
    // A key without a copy is answered as gone before any statement runs, since there is nothing
    // to compare the row with.
    const auto it = stored_.constFind(key.toLongLong());
    if (it == stored_.cend()) return WriteResult::gone();
    RepairLine changed = *it;
    LineField field;
    switch (e.col) {
    case ColDate: field = LineField::DealDate, changed.dealdate = e.text; break;
    case ColCarNo:
        field = LineField::Vehicle;
        changed.cacode = e.companions.value(ColCarKey).toLongLong();
        changed.carno = e.text;
        break;
    case ColDetails: field = LineField::Details, changed.details = e.text; break;
    case ColQnt: field = LineField::Qnt, changed.qnt = e.text.toDouble(); break;
    case ColTotal: field = LineField::Total, changed.total = e.text.toDouble(); break;
    case ColBigo: field = LineField::Bigo, changed.bigo = e.text; break;
    default: return WriteResult::refused();
    }
    // After a write the new values become the next condition. Changing the quantity from 1 to 2
    // and then to 3 runs with qnt = 1 first and qnt = 2 next; if the old copy stayed, the second
    // edit would match no row.
    switch (UpdateRepairLine(*it, field, changed)) {
    case WriteOutcome::Written: stored_.insert(changed.seq, changed); return WriteResult::ok();
    case WriteOutcome::NoRow: return WriteResult::gone();
    case WriteOutcome::Failed: break;
    }
    return WriteResult::failed();
}

EntryRowForm::WriteResult FSRepair_save::DeleteLine(const QString& key, int)
{
    switch (DeleteRepairLine(key.toLongLong())) {
    case WriteOutcome::Written: stored_.remove(key.toLongLong()); return WriteResult::ok();
    case WriteOutcome::NoRow: return WriteResult::gone();
    case WriteOutcome::Failed: break;
    }
    return WriteResult::failed();
}

QWidget* FSRepair_save::FirstFilter() const { return ufCust; }

QString FSRepair_save::PrintSummary() const
{
    QString s = QStringLiteral("( 거래처: ") + ufCust->Text();
    // The period is printed under the same tick that makes BuildQuery apply it.
    if (chkTerm->isChecked()) s += QStringLiteral(", 기간: ") + hmDate->Text1() + QStringLiteral(" ~ ") + hmDate->Text2();
    return s + QStringLiteral(" )");
}
