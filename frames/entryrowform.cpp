#include "entryrowform.h"

#include "excelexport.h"
#include "formhelpers.h"
#include "inputfirst.h"
#include "formsetup.h"
#include "framebuttons.h"
#include "znbase.h"
#include "fppreview.h"
#include "gridprintsource.h"
#include "headercode.h"
#include "listparts.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "numutil.h"
#include "popnotice.h"
#include "spreadservices.h"
#include "waitcursor.h"

#include <algorithm>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The grid as printing and the export see it: the stored lines only, so the
// entry row (with its presets) is never printed or exported.
class StoredLinesSource : public IPrintGrid {
public:
    StoredLinesSource(grid::SpreadGrid* sp, int rows) : src_(sp), rows_(rows) {}
    GridPrintSettings& printSettings() override { return src_.printSettings(); }
    int maxCols() const override { return src_.maxCols(); }
    int maxRows() const override { return rows_; }
    int dataRowCount() const override { return qMin(rows_, src_.dataRowCount()); }
    int headerRowCount() const override { return src_.headerRowCount(); }
    bool colHidden(int col) const override { return src_.colHidden(col); }
    bool rowHidden(int row) const override { return src_.rowHidden(row); }
    double colWidth(int col) const override { return src_.colWidth(col); }
    ShownColumn shownColumn(int col) const override { return src_.shownColumn(col); }
    double rowHeight(int row) const override { return src_.rowHeight(row); }
    double headerRowHeight(int h) const override { return src_.headerRowHeight(h); }
    PrintCell cell(int col, int row) const override { return src_.cell(col, row); }
    PrintCell headerCell(int col, int h) const override { return src_.headerCell(col, h); }
    QRect span(int col, int row) const override { return src_.span(col, row); }
    QRect headerSpan(int col, int h) const override { return src_.headerSpan(col, h); }
    bool pageBreakBefore(int row) const override { return src_.pageBreakBefore(row); }
    CellValue value(int col, int row) const override { return src_.value(col, row); }
    QRect selectedBlock() const override
    {
        QRect b = src_.selectedBlock();
        if (b.isValid() && b.bottom() > rows_) b.setBottom(rows_);
        return b.isValid() && b.top() <= rows_ ? b : QRect();
    }

private:
    SpreadGridPrintSource src_;
    int rows_;
};

// Sets the grid's operation mode for a scope and puts the old one back.
class ModeScope {
public:
    ModeScope(grid::SpreadGrid* sp, grid::OperationMode m) : sp_(sp), old_(sp->operationMode())
    {
        sp_->setOperationMode(m);
    }
    ~ModeScope() { sp_->setOperationMode(old_); }

private:
    grid::SpreadGrid* sp_;
    grid::OperationMode old_;
};

}  // namespace

// Where the keyboard starts: the first editable cell of the entry row when the
// window first shows (the first filter while nothing is listed), and again
// whenever Tab brings the focus into the grid from the fields before it.
class EntryRowForm::EntryRowFocus : public QObject {
public:
    explicit EntryRowFocus(EntryRowForm* form) : QObject(form), form_(form)
    {
        form->installEventFilter(this);
        form->spList->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == form_ && e->type() == QEvent::Show && !shown_) {
            shown_ = true;
            QWidget* first = form_->EntryRow() > 0 ? form_->spList : form_->FirstFilter();
            if (first == form_->spList) toEntryRow();
            if (first && first->isEnabled()) FocusOnOpening(first);
        } else if (o == form_->spList && e->type() == QEvent::FocusIn
                   && static_cast<QFocusEvent*>(e)->reason() == Qt::TabFocusReason) {
            toEntryRow();
        }
        return false;
    }

private:
    void toEntryRow()
    {
        const int row = form_->EntryRow();
        if (row <= 0) return;
        grid::SpreadGrid* sp = form_->spList;
        for (int c = 1; c <= sp->maxCols(); ++c) {
            const QModelIndex i = sp->sheet()->index(row - 1, c - 1);
            if (!sp->sheet()->colHidden(c) && (sp->sheet()->flags(i) & Qt::ItemIsEditable)) {
                if (sp->activeCol() != c || sp->activeRow() != row) sp->setActiveCell(c, row);
                return;
            }
        }
    }

    EntryRowForm* form_;
    bool shown_ = false;
};

EntryRowForm::EntryRowForm(const Design& design, QWidget* parent) : QWidget(parent), design_(design)
{
    setObjectName(design.formName);
    setWindowTitle(design.caption);
    btnDel = new QPushButton(QStringLiteral("삭제 F4"), this);
    btnDel->setStyleSheet(QStringLiteral("color: red;"));
    const framebar::Buttons buttons = framebar::MakeButtons(this);
    btnExcel = buttons.excel;
    btnClose = buttons.close;
    btnQuery = buttons.query;
    btnPrint = buttons.print;
    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));

    auto* top = new QHBoxLayout;
    topBar = new QHBoxLayout;
    top->addLayout(topBar);
    auto* bottom = new QHBoxLayout;
    bottomBar = new QHBoxLayout;
    bottom->addLayout(bottomBar);
    QVBoxLayout* main = framebar::LayOut(this, top, bottom, buttons, spList, btnDel);
    if (!design.sumCols.isEmpty()) {
        spTotal = new grid::SpreadGrid(this);
        spTotal->setObjectName(QStringLiteral("spTotal"));
        spTotal->setFixedHeight(28);
        main->addWidget(spTotal);
    }

    framebar::SizeAndStyle(this, design.widthTwips, design.heightTwips, false, false);

    // Each action first takes the cell still being typed, as leaving it would.
    connect(btnDel, &QPushButton::clicked, this, spList->committing([this] { DeleteRow(-2); }));
    framebar::ConnectButtons(
        this, buttons, spList->committing([this] { Refresh_Sheet(); }), spList->committing([this] { btnPrint_Click(); }),
        spList->committing([this] { btnExcel_Click(); }));
    connect(spList, &grid::SpreadGrid::editMode, this, [this](int col, int row, int mode, bool changed) {
        if (mode != 0 || busy_ || closing_) return;
        if (!changed && !RuleWithoutChange(col, row) && !IsKept(col, row)) return;
        OnCellLeft(col, row, spList->editOldText());
    });
    listparts::AddGridMenu(this, spList);
    listparts::KeepColWidths(this, spList);
}

EntryRowForm::~EntryRowForm()
{
    // The screen's part is gone already: an edit still open is dropped, and
    // nothing the grid raises while its parts go reaches a handler.
    closing_ = true;
    // Its filter reads this form: it goes before the widgets' focus moves as they go.
    delete focus_;
    spList->blockSignals(true);
    spList->endEdit(false);
    if (spTotal) spTotal->blockSignals(true);
}

void EntryRowForm::FinishLoad()
{
    CommonSpreadDesign(spList, false, true, false, false, true);
    spList->setEditModePermanent(true);
    spList->setEditModeReplace(true);
    spList->setEnterAction(grid::EnterAction::Next);
    // The last row is the entry row: Tab past its end keeps the typing there
    // instead of wrapping onto the first stored line.
    spList->setTabWrap(false);
    if (design_.keyCol > 0) {
        spList->sheet()->setColHidden(design_.keyCol, true);
        LockSpreadCol(spList, design_.keyCol, false, true);
    }
    if (spTotal) {
        MakeSpreadTotalSheet(spTotal, spList, design_.totalLabelCol);
        for (int c : design_.sumCols) SetSpreadNumberCell(spTotal, c, 0, false, -1, true);
        // One row under the list's columns: no header or scroll bars of its own
        // (they left no room for the row), it scrolls sideways with the list.
        spTotal->horizontalHeader()->hide();
        spTotal->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        spTotal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // After each grid's own layout (connected later, so called later).
        for (grid::SpreadGrid* g : {spList, spTotal}) {
            connect(g->sheet(), &grid::SpreadSheet::sheetLayoutChanged, this, &EntryRowForm::SyncTotalStrip);
            connect(g->sheet(), &QAbstractItemModel::modelReset, this, &EntryRowForm::SyncTotalStrip);
        }
        // The strip's own widening to a sum wider than its column is undone:
        // it keeps the list's widths, and a sum too wide shows as a cell shows it.
        for (grid::SpreadGrid* g : {spList, spTotal})
            connect(g->horizontalHeader(), &QHeaderView::sectionResized, this, &EntryRowForm::SyncTotalStrip);
        connect(spList->horizontalScrollBar(), &QScrollBar::valueChanged, this, &EntryRowForm::SyncTotalStrip);
    }
    spList->applyLayout();
    // Tab runs through the bars' fields into the grid, then the buttons; the
    // grid is entered at its entry row, and the register opens there.
    listparts::ChainTabOrder(listparts::LaidOutWidgets(topBar) + listparts::LaidOutWidgets(bottomBar)
                            + QList<QWidget*>{spList, btnDel, btnExcel, btnClose, btnQuery, btnPrint});
    focus_ = new EntryRowFocus(this);
    // Centred at the top of the main window; the saved layout replaces the design.
    listparts::PlaceForm(this, -1, 0, design_.widthTwips, design_.heightTwips, [this] {
        LoadFormIni(this);
        mark_ = RecordFormGeometry(this);
    });
    LoadFormIni(this);
    SyncTotalStrip();
    mark_ = RecordFormGeometry(this);
}

void EntryRowForm::SyncTotalStrip()
{
    if (!spTotal || syncingTotal_ || closing_) return;
    syncingTotal_ = true;
    grid::SpreadSheet* s = spList->sheet();
    grid::SpreadSheet* t = spTotal->sheet();
    const int cols = qMin(s->maxCols(), t->maxCols());
    // The strip's own sheet too, so that its next layout keeps them.
    {
        const QSignalBlocker block(t);
        t->look().rowHeadersShow = s->look().rowHeadersShow;
        for (int c = 0; c <= cols; ++c) {
            t->setColWidth(c, s->colWidth(c));
            if (c > 0) t->setColHidden(c, s->colHidden(c));
        }
    }
    QHeaderView* rows = spTotal->verticalHeader();
    rows->setHidden(spList->verticalHeader()->isHidden());
    rows->setFixedWidth(spList->verticalHeader()->width());
    for (int c = 0; c < cols; ++c) {
        spTotal->setColumnHidden(c, spList->isColumnHidden(c));
        if (spTotal->columnWidth(c) != spList->columnWidth(c)) spTotal->setColumnWidth(c, spList->columnWidth(c));
    }
    // The strip has no scroll bar (its viewport is wider by the list's vertical
    // one): it takes the list's pixel offset as it is.
    spTotal->horizontalHeader()->setOffset(spList->horizontalHeader()->offset());
    spTotal->viewport()->update();
    syncingTotal_ = false;
}

void EntryRowForm::SetColumns(const QStringList& headers, const QList<double>& widths)
{
    spList->setMaxCols(int(headers.size()));
    for (int c = 1; c <= headers.size(); ++c) {
        spList->sheet()->setHeaderText(0, c, headers[c - 1]);
        const double w = widths.value(c - 1);
        if (w > 0) spList->sheet()->setColWidth(c, w);
        if (w < 0) spList->sheet()->setColHidden(c, true);
    }
}

int EntryRowForm::EntryRow() const { return listed_ ? spList->maxRows() : 0; }

bool EntryRowForm::IsEntryRow(int row) const { return listed_ && row > 0 && row == spList->maxRows(); }

QString EntryRowForm::RowKey(int row) const
{
    if (row <= 0 || row > spList->maxRows() || IsEntryRow(row)) return {};
    return spList->text(design_.keyCol, row);
}

void EntryRowForm::ClearList()
{
    kept_.clear();
    listed_ = false;
    spList->setMaxRows(0);
    UpdateTotals();
}

int EntryRowForm::Refresh_Sheet()
{
    if (!CanList()) {
        ClearList();
        return 0;
    }
    busy_ = true;
    listed_ = false;
    kept_.clear();
    int n = 0;
    WhileWaiting([&] {
        spList->setMaxRows(0);
        // The totals go with the rows, also while another PC's lock keeps the read asking.
        UpdateTotals();
        spList->setRedraw(false);
        SqlParams params;
        const QString sql = BuildQuery(params);
        ClearLastError();
        n = listparts::FillFromQuery(spList, sql, params, [this](int row, const Recordset& rs) { FillRow(row, rs); });
        if (n == 0 && isVisible() && !LastErrorRecorded()) listparts::ShowNoRowsNotice();
        AddEntryRow();
        spList->setRedraw(true);
    });
    spList->setActiveCell(1, spList->maxRows());
    if (spList->isVisible()) spList->setFocus();
    busy_ = false;
    return n;
}

void EntryRowForm::AddEntryRow()
{
    spList->setMaxRows(spList->maxRows() + 1);
    listed_ = true;
    PresetEntryRow(spList->maxRows());
    UpdateTotals();
}

double EntryRowForm::ColumnTotal(int col) const
{
    double sum = 0;
    const int last = listed_ ? spList->maxRows() - 1 : spList->maxRows();
    for (int r = 1; r <= last; ++r) sum += spList->sheet()->value(col, r);
    return sum;
}

void EntryRowForm::UpdateTotals()
{
    if (!spTotal) return;
    spTotal->setMaxRows(1);
    spTotal->setText(design_.totalLabelCol, 1, QStringLiteral("[합 계]"));
    // As values: a sum past what a typed cell takes is shown all the same.
    for (int c : design_.sumCols) spTotal->sheet()->setValue(c, 1, ColumnTotal(c));
}

bool EntryRowForm::FigureFits(double value, const QString& figure) const
{
    if (FitsNumberCell(value)) return true;
    ShowInfoMsg(NumberCellRangeText(figure));
    return false;
}

void EntryRowForm::ApplyCells(int row, const QMap<int, QString>& cells)
{
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) spList->setText(it.key(), row, it.value());
}

template <typename F> EntryRowForm::WriteResult EntryRowForm::InTransaction(F&& write)
{
    if (!g_oConn) return WriteResult::failed();
    try {
        Transaction tx(*g_oConn);
        if (!tx.ok()) {
            SetLastError(tx.error());
            ShowFaultBox(tx.error(), QStringLiteral("InTransaction"), QStringLiteral("Form"), objectName());
            return WriteResult::failed();
        }
        WriteResult r = write();
        if (r.status != WriteStatus::Ok) return r;  // rolled back by the guard
        if (!tx.commit()) {
            SetLastError(tx.error());
            ShowFaultBox(tx.error(), QStringLiteral("InTransaction"), QStringLiteral("Form"), objectName());
            return WriteResult::failed();
        }
        return r;
    } catch (const DbError& e) {
        SetLastError(e);
        ShowFaultBox(e, QStringLiteral("InTransaction"), QStringLiteral("Form"), objectName());
        return WriteResult::failed();
    }
}

bool EntryRowForm::IsKept(int col, int row) const
{
    return std::any_of(kept_.cbegin(), kept_.cend(), [&](const KeptEdit& k) { return k.col == col && k.row == row; });
}

std::optional<EntryRowForm::KeptEdit> EntryRowForm::TakeKept(int col, int row)
{
    for (qsizetype i = 0; i < kept_.size(); ++i)
        if (kept_[i].col == col && kept_[i].row == row) return kept_.takeAt(i);
    return std::nullopt;
}

void EntryRowForm::CommitCell(int col, int row, const QString& text)
{
    const QString old = spList->text(col, row);
    spList->sheet()->enterText(col, row, text);   // as typed: a number cell keeps to its range
    if (text != old || RuleWithoutChange(col, row) || IsKept(col, row)) OnCellLeft(col, row, old);
}

void EntryRowForm::OnCellLeft(int col, int row, const QString& oldText)
{
    if (row <= 0 || row > spList->maxRows() || !listed_ || closing_) return;
    busy_ = true;
    const QPoint current = CurrentCell();
    // A kept cell is saved again against what is stored.
    const std::optional<KeptEdit> kept = TakeKept(col, row);
    const QString stored = kept ? kept->oldText : oldText;
    CellEdit e{col, row, stored, spList->text(col, row), {}};
    // The companions' texts before the edit, to restore them with the cell.
    const auto restore = [&](const QMap<int, QString>& before) {
        spList->setText(col, row, stored);
        ApplyCells(row, before);
    };
    if (!CheckCell(e)) {
        restore(kept ? kept->before : QMap<int, QString>());
        spList->refuseEdit();
        busy_ = false;
        return;
    }
    QMap<int, QString> before = kept ? kept->before : QMap<int, QString>();
    for (auto it = e.companions.cbegin(); it != e.companions.cend(); ++it)
        if (!before.contains(it.key())) before.insert(it.key(), spList->text(it.key(), row));
    spList->setText(col, row, e.text);
    ApplyCells(row, e.companions);
    // The box of a save given up while another PC saved says the typing
    // stays: the cell keeps it, to be saved when it is left again.
    const auto keepTyping = [&] {
        kept_.append(KeptEdit{col, row, stored, before});
        spList->setActiveCell(col, row);
        spList->refuseEdit();
        spList->setFocus();
    };
    ClearLastError();
    // The write and what it reads are the save's: a wait given up keeps the typing.
    const auto saved = [this](auto&& write) {
        const DbSaving saving;
        return InTransaction(write);
    };

    if (IsEntryRow(row)) {
        if (!EntryRowReady(row)) {
            busy_ = false;  // what was typed stays in the entry row
            return;
        }
        const WriteResult r = saved([&] { return InsertLine(row); });
        if (r.status == WriteStatus::Ok) {
            // Stored with the line.
            kept_.removeIf([row](const KeptEdit& k) { return k.row == row; });
            spList->setText(design_.keyCol, row, r.key);
            ApplyCells(row, r.derived);
            AddEntryRow();
            RestoreCurrentCell(current);
            ShowSpreadLastRow(spList);
        } else if (r.status == WriteStatus::Failed && LastErrorKeepsInput()) {
            keepTyping();
        } else {
            // A database that cannot take the line is said once, by its box.
            if (r.status != WriteStatus::Refused && !LastErrorIsDatabaseState())
                ShowWarnMsg(QStringLiteral("자료 저장중 오류가 발생했습니다."));
            restore(before);
            spList->refuseEdit();
            spList->setFocus();
        }
        busy_ = false;
        return;
    }

    const QString key = RowKey(row);
    if (key.isEmpty()) {
        ShowWarnMsg(QStringLiteral("해당라인의 번호(SEQ)를 알수 없습니다."));
        restore(before);
        spList->refuseEdit();
        busy_ = false;
        return;
    }
    const WriteResult r = saved([&] { return UpdateLine(key, e); });
    switch (r.status) {
    case WriteStatus::Ok:
        ApplyCells(row, r.derived);
        UpdateTotals();
        break;
    case WriteStatus::Gone:
        // Never shown as stored: the line is read again as it now stands.
        if (!r.told) ShowInfoMsg(QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
        restore(before);
        spList->refuseEdit();
        ReloadLine(row);
        RestoreCurrentCell(current);
        break;
    case WriteStatus::Failed:
        if (LastErrorKeepsInput()) {
            keepTyping();
            break;
        }
        [[fallthrough]];
    case WriteStatus::Refused:
        restore(before);
        spList->refuseEdit();
        break;
    }
    busy_ = false;
}

QPoint EntryRowForm::CurrentCell() const
{
    const QModelIndex i = spList->currentIndex();
    return i.isValid() ? QPoint(i.column() + 1, i.row() + 1) : QPoint();
}

void EntryRowForm::RestoreCurrentCell(QPoint cell)
{
    if (spList->currentIndex().isValid() || cell.y() <= 0 || spList->maxRows() <= 0) return;
    spList->setActiveCell(cell.x(), qMin(cell.y(), spList->maxRows()));
}

void EntryRowForm::ReloadLine(int row)
{
    const QString key = RowKey(row);
    SqlParams params;
    const QString sql = LineQuery(params, key);
    Recordset rs;
    const int n = OpenRecordset(rs, sql, params);
    if (n > 0) {
        FillRow(row, rs);
    } else if (n == 0) {
        spList->sheet()->deleteRows(row, 1);
        spList->viewport()->update();
    }
    CloseAdoObject(rs);
    UpdateTotals();
}

bool EntryRowForm::AskAboutRow(int row, const QString& question, const QString& title, bool yesDefault)
{
    if (row > 0 && row <= spList->maxRows()) spList->setActiveCell(spList->activeCol() > 0 ? spList->activeCol() : 1, row);
    ModeScope mode(spList, grid::OperationMode::RowMode);
    return AskYesNo(question, title, yesDefault) == 6;
}

bool EntryRowForm::DeleteRow(int row)
{
    if (row == -2) row = spList->activeRow();
    const QString key = RowKey(row);
    if (key.isEmpty()) {
        ShowInfoMsg(QStringLiteral("삭제할 행을 먼저 선택하세요."));
        spList->setFocus();
        return false;
    }
    if (!AskAboutRow(row, QStringLiteral("선택된 내역을 삭제하시겠습니까?"), QStringLiteral("삭제"))) {
        spList->setFocus();
        return false;
    }
    const QPoint current = CurrentCell();
    ClearLastError();
    const WriteResult r = InTransaction([&] { return DeleteLine(key, row); });
    spList->setFocus();
    if (r.status == WriteStatus::Gone) {
        if (!r.told) ShowWarnMsg(QStringLiteral("삭제도중 오류가 발생했습니다."));
        ReloadLine(row);
        RestoreCurrentCell(current);
        return false;
    }
    if (r.status != WriteStatus::Ok) {
        // A database that cannot take the delete is said once, by its box.
        if (r.status == WriteStatus::Failed && !LastErrorIsDatabaseState())
            ShowWarnMsg(QStringLiteral("삭제도중 오류가 발생했습니다."));
        return false;
    }
    spList->sheet()->deleteRows(row, 1);
    kept_.removeIf([row](const KeptEdit& k) { return k.row == row; });
    for (KeptEdit& k : kept_)
        if (k.row > row) --k.row;
    spList->viewport()->update();
    RestoreCurrentCell(current);
    ShowPopNotice(QStringLiteral("자료를 삭제하였습니다."), 500, 1, 0xFFFF00);
    UpdateTotals();
    return true;
}

void EntryRowForm::btnPrint_Click()
{
    if (!g_oPreview) CreateGlobalPreview();
    StoredLinesSource src(spList, listed_ ? spList->maxRows() - 1 : spList->maxRows());
    const QString title = design_.printTitle.isEmpty() ? design_.caption : design_.printTitle;
    g_oPreview->SpreadPreview(&src, design_.formName, title, EscapeHeaderText(PrintSummary()), QString(), 1,
                              0.3, 0.3, 0.5, 0.5, true, 1, QString());
    if (PrintState().m_oPrintGrid == &src) PrintState().m_oPrintGrid = nullptr;
}

QString EntryRowForm::btnExcel_Click()
{
    const StoredLinesSource src(spList, listed_ ? spList->maxRows() - 1 : spList->maxRows());
    return ExportToExcelFile(src, QStringLiteral("Sheet1"), true, false, false, true, true);
}

void EntryRowForm::keyPressEvent(QKeyEvent* e)
{
    const int key = zn::FormKey(e);
    // A key that acts or leaves takes the cell still being typed first; a
    // refused cell (its message shown) keeps the form where it is.
    if (key == Qt::Key_F3 || key == Qt::Key_F4 || key == Qt::Key_F5 || key == Qt::Key_F7 || key == Qt::Key_F8)
        if (!spList->commitEdit()) return;
    switch (key) {
    case Qt::Key_F3:
        if (QWidget* w = FirstFilter()) w->setFocus();
        return;
    case Qt::Key_F4: DeleteRow(-2); return;
    case Qt::Key_F5: Refresh_Sheet(); return;
    case Qt::Key_F7: btnPrint_Click(); return;
    case Qt::Key_F8: btnExcel_Click(); return;
    default: break;
    }
    QWidget::keyPressEvent(e);
}

void EntryRowForm::closeEvent(QCloseEvent* e)
{
    // An edit still open is handled as leaving the cell, while the window is
    // whole; a refused cell keeps the window open.
    if (!spList->commitEdit()) {
        e->ignore();
        return;
    }
    if (FormGeometryChanged(this, mark_)) SaveFormIni(this);
    QWidget::closeEvent(e);
}
