// What the list screens, pickers and reports do alike with their grid: the
// right-click menu, kept column widths, the empty-result notice, print and
// Excel, and showing the row a record dialog has just saved.
#pragma once

#include <QSize>
#include <QString>
#include <functional>

class QWidget;
namespace grid { class SpreadGrid; }

namespace listform {

// The first placement of a child window as designed, in twips (pixels =
// twips x the screen's logical dpi / 1440): its size, and its left and top
// inside the main window's area (nLeft < 0: centred across it). It acts on
// the window's frame inside the main window, once the window is first shown
// there; afterPlaced then runs (the form's saved layout, which replaces the
// design, and its geometry mark).
void PlaceForm(QWidget* form, int nLeft, int nTop, int nWidth, int nHeight,
               std::function<void()> afterPlaced = {});
// Pixels of a size in twips at the screen's logical resolution.
QSize TwipsToPixels(int nWidth, int nHeight);

// The notice of a query that found nothing.
void ShowNoRowsNotice();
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

// The row a record dialog's save is shown in: a row appended for fmNew, the
// active row otherwise; below 1 when there is none.
int SavedRow(grid::SpreadGrid* sp, int eUpdateMode);
// Makes the saved row the active one, in the active column (1 when none).
void ShowSavedRow(grid::SpreadGrid* sp, int row);

}  // namespace listform
