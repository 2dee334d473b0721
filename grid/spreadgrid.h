// The grid control of every list, picker, register and report: a table view
// over a SpreadSheet with the behaviour the screens expect (operation modes,
// permanent edit mode, header-click sorting, merges, two header rows, the
// events of the forms).
#pragma once

#include "spreadsheet.h"

#include <QPointer>
#include <QTableView>
#include <functional>

namespace grid {

enum class OperationMode { Normal = 0, ReadOnly = 1, RowMode = 2, SingleSelect = 3 };
enum class EnterAction { None = 0, Down, Next };
// Where ShowCell puts the cell.
enum class ShowPos { Nearest = 0, TopLeft, Center = 4, Bottom = 6 };

class SpreadGrid : public QTableView {
    Q_OBJECT
public:
    explicit SpreadGrid(QWidget* parent = nullptr);
    ~SpreadGrid() override;

    SpreadSheet* sheet() const { return sheet_; }
    // Index within a control array of grids (-1 when not in one).
    int arrayIndex() const { return arrayIndex_; }
    void setArrayIndex(int i) { arrayIndex_ = i; }

    // ---- shape and cells (forwarders kept short for the forms) ----
    int maxRows() const { return sheet_->maxRows(); }
    int maxCols() const { return sheet_->maxCols(); }
    void setMaxRows(int n) { sheet_->setMaxRows(n); }
    void setMaxCols(int n) { sheet_->setMaxCols(n); }
    int dataRowCnt() const { return sheet_->dataRowCount(); }
    int dataColCnt() const { return sheet_->dataColCount(); }
    QString text(int col, int row) const { return sheet_->text(col, row); }
    // The text as shown: number cells formatted ("1,000").
    QString displayText(int col, int row) const { return sheet_->displayText(col, row); }
    void setText(int col, int row, const QString& t) { sheet_->setText(col, row, t); }
    // False when the cell lies outside the sheet (the text is then empty).
    bool getText(int col, int row, QString* out) const;

    // ---- active cell and view ----
    int activeCol() const { return activeCol_; }
    int activeRow() const { return activeRow_; }
    // Raises leaveCell; (0,0) clears the active cell. Called from an edit-left
    // handler on the cell being left, it keeps that cell: the Enter or Tab that
    // ended the edit does not move on.
    void setActiveCell(int col, int row);
    void showCell(int col, int row, ShowPos pos = ShowPos::Nearest);
    int topRow() const;
    void setTopRow(int row);
    int leftCol() const;
    void setLeftCol(int col);
    void setRedraw(bool on) { sheet_->setRedraw(on); }
    // Ends an open cell edit where it stands, no move after it: committed (the
    // edit-left events as on leaving the cell) or dropped.
    void endEdit(bool commit);
    // What a form runs before save, query, close or any key that leaves it:
    // an open cell editor is committed where it stands, as leaving the cell
    // would (the edit-left events run). False when the edit-left handler
    // refused what was typed (it kept the cell or called refuseEdit(), its
    // message shown): the form then does nothing else. True with no editor open.
    bool commitEdit();
    // Called by an edit-left handler that refused the typed text and put the
    // old text back: a commitEdit() under way reports the refusal.
    void refuseEdit();
    // The action behind a button that saves, queries or leaves: it runs only
    // once commitEdit() has taken the cell still being typed.
    std::function<void()> committing(std::function<void()> action);
    // The block selected (rows or cells); false when none.
    bool selectedBlock(int* col, int* row, int* col2, int* row2) const;

    // ---- behaviour ----
    OperationMode operationMode() const { return opMode_; }
    void setOperationMode(OperationMode m);
    bool editModePermanent() const { return editPermanent_; }
    void setEditModePermanent(bool b) { editPermanent_ = b; }
    bool editModeReplace() const { return editReplace_; }
    void setEditModeReplace(bool b) { editReplace_ = b; }
    void setEnterAction(EnterAction a) { enterAction_ = a; }
    // Tab past the last cell of the last row: wraps to the first row (the
    // default) or, off, goes to the first cell of that same row as Enter does.
    void setTabWrap(bool b) { tabWrap_ = b; }
    bool tabWrap() const { return tabWrap_; }
    bool blockSelection() const { return blockSel_; }
    void setBlockSelection(bool b);
    bool userColSort() const { return userSort_; }
    void setUserColSort(bool b) { userSort_ = b; }
    // Rows that a header-click sort leaves in place (total and subtotal rows).
    void setSortKeep(std::function<bool(int row)> keep) { sortKeep_ = std::move(keep); }
    void setNoBeep(bool b) { noBeep_ = b; }
    bool noBeep() const { return noBeep_; }
    void setTextTip(bool b) { textTip_ = b; }
    bool textTip() const { return textTip_; }
    // The grid's own clear (0), edit (1) and pop-up (2) keys.
    void setActionKeyEnabled(int action, bool on);
    bool actionKeyEnabled(int action) const;
    void setListCursor(bool on) { listCursor_ = on; }
    void setRowHeadersShow(bool b);
    // Leading columns that stay in view when the grid scrolls sideways.
    void setFrozenCols(int n);
    int frozenCols() const { return sheet_->frozenCols(); }
    bool rowHeadersShow() const { return sheet_->look().rowHeadersShow; }

    // ---- sizes in the sheet's units ----
    // Width in character units that the column's longest text needs.
    double maxTextColWidth(int col) const;
    // Pixels the column needs on screen at least: its header texts, the
    // widest number and the widest short text it shows (SpreadSheet::
    // widestTextRows), each in its own font. A shown column is never
    // narrower, whatever width the sheet gives it.
    int shownWidthNeed(int col) const;
    // The same for the column's widest rows already found (widestShownRows).
    int shownWidthNeed(int col, const std::vector<int>& widestRows) const;
    // Width of a column as shown, in character units: the sheet's width widened
    // to shownWidthNeed, its widest rows (widestShownRows) given; the row
    // headers' width for column 0; 0 when hidden.
    double shownColWidth(int col, const std::vector<int>& widestRows) const;
    int headerWidthNeed(int col) const;
    int numberWidthNeed(int col, const std::vector<int>& widestNumberRows) const;
    std::vector<std::vector<int>> widestShownRows(int c1, int c2) const;
    void applyLayout();   // pushes widths, heights, hidden flags and spans to the view

    // Sorts by a column as a header click does (with the before/after events).
    void userSort(int col, bool ascending);
    // Column of the last user sort (0 = none) and its direction; the header marks it.
    int sortColumn() const { return sortCol_; }
    bool sortAscending() const { return sortAsc_; }

signals:
    void dblClick(int col, int row);
    // keyAscii may be changed or set to 0 to swallow the key.
    void keyPress(int* keyAscii);
    void mouseUp(int button, int x, int y);
    void gotFocus();
    void change(int col, int row);
    // mode 1 = entered, 0 = left; on leaving, changeMade tells whether the text changed
    // and editOldText() holds the text before the edit.
    void editMode(int col, int row, int mode, bool changeMade);
    void leaveCell(int col, int row, int newCol, int newRow, bool* cancel);
    void colWidthChange(int col1, int col2);
    void beforeUserSort(int col, bool* cancel);
    void afterUserSort(int col);

public:
    QString editOldText() const { return editOld_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    using QTableView::edit;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool viewportEvent(QEvent* e) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class SpreadDelegate;
    void onSectionResized(int logical, int oldSize, int newSize);
    void onHeaderClicked(int section);
    // Widens columns whose new numbers no longer fit.
    void onValuesChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    friend class WidthCheck;
    void widenTo(int col, int px);
    double pxToChars(int px) const;
    int charsToPx(double w) const;
    int pointsToPx(double h) const;
    void moveAfterEnter();
    void moveAfterTab(bool forward);
    // A grid inside a dialog is one stop of the dialog's tab chain: Tab leaves
    // it past its last cell, Shift+Tab before its first, Ctrl+Tab at once.
    // Elsewhere (the registers) Tab goes from cell to cell.
    bool tabLeaves(bool forward, bool ctrl);
    bool inDialog() const;
    // Reopens the editor on the cell once the events settle, in permanent edit mode.
    void queuePermanentEdit(const QModelIndex& idx);
    void updateFrozen();
    void updateFrozenGeometry();
    // Repaints a row (0-based) across the grid and its frozen columns.
    void updateRow(int row);
    // The frozen view's viewport when the cell lies in a frozen column shown over the grid.
    QWidget* frozenViewportFor(const QModelIndex& idx) const;
    // The end of a syllable the input method sent for the editor a click closed.
    bool takeLateCompose(QEvent* e);

    SpreadSheet* sheet_ = nullptr;
    class HeaderView* hheader_ = nullptr;
    QTableView* frozen_ = nullptr;
    class WidthCheck* widthCheck_ = nullptr;
    std::vector<int> numberNeed_;   // pixels each column's numbers need, as of numberNeedGen_
    quint64 numberNeedGen_ = 0;
    QString numberNeedFont_;
    QWidget* corner_ = nullptr;
    int activeCol_ = 0, activeRow_ = 0;
    int arrayIndex_ = -1;
    OperationMode opMode_ = OperationMode::Normal;
    EnterAction enterAction_ = EnterAction::Down;
    bool editPermanent_ = false, editReplace_ = false;
    bool tabWrap_ = true;
    bool blockSel_ = true, userSort_ = false, noBeep_ = false, textTip_ = false, listCursor_ = false;
    bool actionKeys_[3] = {true, true, true};
    bool syncing_ = false, inLeave_ = false, editing_ = false, inCurrentChange_ = false;
    bool leavingEdit_ = false, keepAfterEdit_ = false, editRefused_ = false;
    bool tabCtrl_ = false;   // the Tab closing the editor was held with Ctrl
    bool editUntouched_ = false;   // the open editor came by itself and was not clicked into
    QString editOld_;
    QPointer<QWidget> editor_;   // the open cell editor
    bool focusKeepsComposing_ = false;   // the editor opening takes the focus without ending a syllable
    int editCol_ = 0, editRow_ = 0;
    const QWidget* closedEditor_ = nullptr;   // the editor last closed (compared, never used)
    int closedCol_ = 0, closedRow_ = 0;        // and that cell
    int sortCol_ = 0;
    bool sortAsc_ = true;
    std::function<bool(int)> sortKeep_;
};

}  // namespace grid
