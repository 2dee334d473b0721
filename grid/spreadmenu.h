// The grid's right-click menu and the saved grid layout (row height, font
// size, column widths) of the per-form layout files.
#pragma once

#include "spreadgrid.h"

#include <QString>
#include <functional>

class QWidget;

enum eSpreadMenuCmd {
    smClose = 0,
    smRowHeight = 1,
    smFontSize = 2,
    smResetLayout = 3,
    smReportCols = 4,
    smShortcuts = 5,
    smToggleSubTotals = 6,
    smSubTotalsOnly = 7,
};

// Which rows the menu shows: one choice, so the two subtotal commands can
// never hide every row together.
enum class SubTotalView { AllRows = 0, WithoutSubTotals = 1, SubTotalsOnly = 2 };
SubTotalView GetSubTotalView(grid::SpreadGrid* sp);
void SetSubTotalView(grid::SpreadGrid* sp, SubTotalView v);

// The menu's entries for the flags, in order ("-" = separator).
QStringList SpreadMenuItems(bool bReportCols, bool bShortcuts, bool bSubTotals);
// Shows the menu at the mouse pointer and carries out the command chosen.
// Frm's objectName() + sSuffix names the layout file; sp's objectName() the grid.
void ShowSpreadMenu(QWidget* Frm, grid::SpreadGrid* sp, bool bReportCols, const QString& sSuffix, bool bShortcuts,
                    bool bSubTotals);
// Carries out one command (what the menu does after the choice).
void RunSpreadMenuCommand(int nCmd, QWidget* Frm, grid::SpreadGrid* sp, const QString& sSuffix);
void ShowSpreadShortcutKeys(grid::SpreadGrid* sp);

// A one-line input box run through the modal seam (object name "InputBox");
// empty on Cancel.
QString InputBox(QWidget* parent, const QString& sPrompt, const QString& sTitle, const QString& sDefault);
// The number at the start of a text, as the input boxes read answers ("12abc" = 12, "abc" = 0).
double LeadingNumber(const QString& s);

// Row height in points that shows a line of the font without clipping.
double RowHeightForFont(const QFont& font);
// Raises the grid's row height (all rows) to what its cell font needs; never lowers it.
void FitRowHeightToFont(grid::SpreadGrid* sp);

// Applies a grid's saved layout from a layout file (column widths, then font
// size and row height when greater than 0).
void ApplySpreadIni(grid::SpreadGrid* sp, const QString& sFile);
// Registers the grid's layout loader with the per-form layout files.
void RegisterGridServices();

// Printing and Excel export sit in a library above the grid; it installs its
// entry points here so grid-level code can reach them.
struct GridPrintHooks {
    std::function<void(grid::SpreadGrid* sp, QWidget* form)> preview;
    std::function<QString(grid::SpreadGrid* sp)> exportExcel;
};
void SetGridPrintHooks(const GridPrintHooks& hooks);
const GridPrintHooks& GridPrintHooksInUse();
