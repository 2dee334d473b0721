// The grid control as the printing services and the Excel export read it, and the
// entry points with the grid as the forms pass it.
#pragma once

#include "printsource.h"

#include <QString>

namespace grid {
class SpreadGrid;
class SpreadSheet;
}  // namespace grid

class SpreadGridPrintSource : public IPrintGrid {
public:
    explicit SpreadGridPrintSource(grid::SpreadGrid* sp);

    // The print settings stay with the grid from one preview to the next.
    GridPrintSettings& printSettings() override;
    int maxCols() const override;
    int maxRows() const override;
    int dataRowCount() const override;
    int headerRowCount() const override;
    bool colHidden(int col) const override;
    bool rowHidden(int row) const override;
    double colWidth(int col) const override;
    ShownColumn shownColumn(int col) const override;
    double rowHeight(int row) const override;
    double headerRowHeight(int h) const override;
    PrintCell cell(int col, int row) const override;
    PrintCell headerCell(int col, int h) const override;
    QRect span(int col, int row) const override;
    QRect headerSpan(int col, int h) const override;
    bool pageBreakBefore(int row) const override;
    bool mergedWithAbove(int col, int row) const override;
    CellValue value(int col, int row) const override;
    bool rowHeaderOwnText(int row) const override;
    QRect selectedBlock() const override;

private:
    grid::SpreadGrid* sp_;
    grid::SpreadSheet* sh_;
    double charWidth_ = 6;  // one character unit, in points
};

// Print preview of a grid (F7), as cFpPreview::SpreadPreview with the grid itself.
void SpreadPreview(grid::SpreadGrid* obj, const QString& sRegKey, const QString& sTitle, const QString& sHeadLeft,
                   const QString& sHeadCenter, int printOT, double fLeft, double fRight, double fTop, double fBottom,
                   bool bPrintFoot, qint16 iPrintScalingMethod, const QString& sPrintFootText);
// Excel export of a grid (F8).
QString ExportToExcelFile(grid::SpreadGrid* obj, const QString& sSheetName, bool bUnlock, bool bNoAsk, bool bBook,
                          bool bOpen, bool bWithHeaders);
