// What the list screens, pickers and reports do alike with their grid: the
// right-click menu, kept column widths, the empty-result notice, print and
// Excel, and showing the row a record dialog has just saved.
#pragma once

#include "sqlitedb.h"

#include <QSize>
#include <QString>
#include <functional>

class QKeyEvent;
class QLabel;
class QLayout;
class QPushButton;
class QWidget;
class ZnCombo;
class ZnText;
namespace grid { class SpreadGrid; }

// The mode a record dialog opens in; its save hands it back to the list.
enum eFormMode : int { fmNone = 0, fmNew = 1, fmEdit = 2 };

namespace listparts {

// The first placement of a child window as designed, in twips (pixels =
// twips x the screen's logical dpi / 1440): its size, and its left and top
// inside the main window's area (nLeft < 0: centred across it). It acts on
// the window's frame inside the main window, once the window is first shown
// there; afterPlaced then runs (the form's saved layout, which replaces the
// design, and its geometry mark). Where the form's shown grids need more
// width for all their columns, it opens that much wider, at most as wide as
// the main window's area. A window already maximised or minimised is put
// back to normal for this, so that restoring it later gives this placement
// (or the saved one), and takes its state again from its layout; one the
// area maximised (its active window was) is maximised again. A form of fixed
// size keeps its size and is only placed.
void PlaceForm(QWidget* form, int nLeft, int nTop, int nWidth, int nHeight,
               std::function<void()> afterPlaced = {});
// After a listing: the values shown may have widened the columns past the
// window's width. The window (not maximised) grows to show every column of
// its shown grids whole, where the main window's area (for a window of its
// own, its screen) has room for that, and stays inside it. givenWidth is the width the form last gave its
// window (0: none known); a window the user has sized otherwise since keeps
// its size. Returns the width given now, to pass the next time.
int FitWidthToColumns(QWidget* form, int givenWidth);
// The widgets a layout holds, nested layouts included, in the layout's order.
QList<QWidget*> LaidOutWidgets(QLayout* layout);
// Tab goes through the widgets in the order given, a container's stops in the
// order they already have; a control that hands its focus to a field of its
// own moves with its fields as one piece. Widgets Tab never stops at are
// passed over.
void ChainTabOrder(const QList<QWidget*>& widgets);

// Pixels of a size in twips at the screen's logical resolution.
QSize TwipsToPixels(int nWidth, int nHeight);

// The notice of a query that found nothing.
void ShowNoRowsNotice();
// Fills the grid from the statement in one forward pass, one row converted at
// a time (fillRow(row, the row as a one-row record set)); the grid grows in
// doubling steps and is cut to the rows read. A failed query lists nothing.
// Gives the number of rows.
int FillFromQuery(grid::SpreadGrid* sp, const QString& sql, const SqlParams& params,
                  const std::function<void(int row, const Recordset& rs)>& fillRow);
// A list's one row reader: made once for an open reader of the list's
// statement (field indexes resolved there), it writes the reader's current
// row into a grid row. The fill and the re-read of a saved row share it.
using RowWriter = std::function<void(int row)>;
using MakeRowWriter = std::function<RowWriter(RowReader& rd)>;
// FillFromQuery with the list's row writer.
int FillRows(grid::SpreadGrid* sp, const QString& sql, const SqlParams& params, const MakeRowWriter& make);
// A writer that hands each row to fillRow as a one-row record set.
MakeRowWriter RecordsetWriter(std::function<void(int row, const Recordset& rs)> fillRow);
// A list that is empty when its window first shows says so and runs add
// (the add dialog) once the window is up.
void AddWhenEmpty(QWidget* form, grid::SpreadGrid* sp, std::function<void()> add);

// A right click on the grid opens the grid menu of the form.
void AddGridMenu(QWidget* form, grid::SpreadGrid* sp);
// A width the user drags is kept under the form's and the grid's names.
void KeepColWidths(QWidget* form, grid::SpreadGrid* sp);

// "인쇄 F7": the preview of the list with the lists' margins and the page footer.
void PrintList(grid::SpreadGrid* sp, const QString& sRegKey, const QString& sTitle, const QString& sHeadLeft = {});
// "엑셀 F8": the list with its headers into an Excel file, opened after.
QString ExportList(grid::SpreadGrid* sp);

// After a record dialog's save: the saved record's row, read by the list's
// own statement narrowed to its key (sql, params), replaces the active row,
// or is appended for fmNew, and is made active in the active column (1 when
// none). The row written; 0 when the statement found no row or failed (its
// box shown), or no row is active.
int ShowSavedRow(grid::SpreadGrid* sp, int eUpdateMode, const QString& sql, const SqlParams& params,
                 const MakeRowWriter& make);

// ---- the parts the register lists (_admin forms) share -----------------------

// The search fields of a list's filter bar: key (Shift+F3), match mode
// (Ctrl+F3) and word (F3, Enter runs the query).
struct SearchFields {
    ZnCombo* key = nullptr;
    ZnCombo* op = nullptr;
    ZnText* word = nullptr;
};
// Created in this order (the tab order) under parent.
SearchFields MakeSearchFields(QWidget* parent);
// After the keys are added: the first key chosen, its list size and the match modes.
void FinishSearchFields(const SearchFields& f);
// F3 with its modifiers puts the focus on the field it names.
void FocusSearchField(const SearchFields& f, Qt::KeyboardModifiers m);

// What a list's buttons and keys run.
struct ListActions {
    std::function<void()> query, refresh, add, edit, del, print, excel;
    // F2 and F4 in any shift state but Ctrl alone (see HandleListKey).
    bool addDeleteAnyShift = false;
};
// "인쇄 F7", "엑셀 F8", "닫기 &C" of the top row (in that order) under parent.
void MakeOutputButtons(QWidget* parent, QPushButton*& print, QPushButton*& excel, QPushButton*& close);
// "조회 F5", "추가 F2", "수정 &E", "삭제 F4" (red) of the filter bar under parent.
void MakeActionButtons(QWidget* parent, QPushButton*& query, QPushButton*& add, QPushButton*& edit,
                       QPushButton*& del);
// Clicks on the seven buttons run their action; close closes the form.
void ConnectButtons(QWidget* form, const ListActions& a, QPushButton* query, QPushButton* add, QPushButton* edit,
                    QPushButton* del, QPushButton* print, QPushButton* excel, QPushButton* close);
// Enter in the search word runs the query.
void ConnectSearchEnter(QWidget* form, ZnText* word, std::function<void()> query);
// A double click on a row or Enter in the grid runs edit; the Enter ends
// there, so the row edited stays the active one.
void ConnectGridEdit(QWidget* form, grid::SpreadGrid* sp, std::function<void()> edit);
// F2 add, F4 delete, F5 refresh, F7 print, F8 Excel, each alone or with
// Shift (Ctrl+F4 closes the window); with addDeleteAnyShift F2 and F4 also
// with Ctrl or Alt, but for Ctrl alone. True when the key was one of them.
bool HandleListKey(QKeyEvent* e, const ListActions& a);

// The record count of table (rows matching where) into label; a database
// fault is shown with the form's name, the label emptied and false returned.
bool ShowTableCount(QLabel* label, QWidget* form, const QString& sTable, const QString& sWhere = {});
// False, after telling the user to pick a row first, when nothing is selected.
bool EditSelected(bool selected);
// True when a row is selected and the user confirms its delete.
bool DeleteConfirmed(bool selected);
// Takes the active row out of the list once its record is deleted.
void RemoveActiveRow(grid::SpreadGrid* sp);

}  // namespace listparts
