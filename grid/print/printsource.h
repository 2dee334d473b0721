// What the paginator and the Excel export read of a grid: a small read-only view,
// plus the print settings the grid holds (margins, orientation, header, footer, options).
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <algorithm>
#include <vector>

// Print settings a grid holds; margins in twips (1/1440 inch).
struct GridPrintSettings {
    int marginTop = 720;
    int marginBottom = 720;
    int marginLeft = 432;
    int marginRight = 432;
    int orientation = 1;  // 1 portrait, 2 landscape
    QString header;
    QString footer;
    bool colHeaders = true;
    bool rowHeaders = true;
    bool gridLines = true;
    bool border = true;
    bool color = true;
    bool shadows = true;
    bool useDataMax = false;
    int scalingMethod = 0;  // 0 none, 1 fit to page
    int rangeKind = 0;      // 0 all, 1 cell block, 2 current page, 3 page range
    int pageFrom = 1;
    int pageTo = 1;
    QRect block;            // columns x..right, rows y..bottom (cell block to print)
};

struct PrintCell {
    QString text;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QFont font;       // point size; the family as the grid names it
    QColor fore;      // invalid: black
    QColor back;      // invalid: no fill
};

struct CellValue {
    enum Kind { Empty, Text, Number };
    Kind kind = Empty;
    QString text;     // Text
    double number = 0;
    int decimals = 0;
    bool thousands = false;
};

class IPrintSource {
public:
    virtual ~IPrintSource() = default;

    virtual int maxCols() const = 0;
    virtual int maxRows() const = 0;
    // Last row that holds data (0: none).
    virtual int dataRowCount() const = 0;
    // Column-header rows (1 or 2).
    virtual int headerRowCount() const = 0;

    virtual bool colHidden(int col) const = 0;
    virtual bool rowHidden(int row) const = 0;
    // Widths and heights in points; column 0 is the row-header column.
    virtual double colWidth(int col) const = 0;
    // A column as the screen shows it, measured once: its width in character
    // units (0: not shown) and the body rows whose texts the screen fits it to
    // (its widest numbers and short texts). By default its printed width at
    // 6 points a character, fitted to every row.
    struct ShownColumn {
        double chars = 0;
        std::vector<int> widestRows;
    };
    virtual ShownColumn shownColumn(int col) const
    {
        ShownColumn s;
        s.chars = colHidden(col) ? 0.0 : colWidth(col) / 6.0;
        s.widestRows.resize(size_t(std::max(0, maxRows())));
        for (size_t i = 0; i < s.widestRows.size(); ++i) s.widestRows[i] = int(i) + 1;
        return s;
    }
    virtual double rowHeight(int row) const = 0;
    virtual double headerRowHeight(int h) const = 0;

    // Body cell (row >= 1; column 0 the row header).
    virtual PrintCell cell(int col, int row) const = 0;
    // Column-header cell of header row h (0-based); column 0 the corner.
    virtual PrintCell headerCell(int col, int h) const = 0;
    // The merged block holding a body cell, as columns x..right and rows y..bottom;
    // an empty rectangle when the cell is not merged.
    virtual QRect span(int col, int row) const { Q_UNUSED(col) Q_UNUSED(row) return {}; }
    virtual QRect headerSpan(int col, int h) const { Q_UNUSED(col) Q_UNUSED(h) return {}; }
    virtual bool pageBreakBefore(int row) const { Q_UNUSED(row) return false; }
    // True when the body cell is drawn as one with the cell above it (a column's merge setting).
    virtual bool mergedWithAbove(int col, int row) const { Q_UNUSED(col) Q_UNUSED(row) return false; }

    // Typed value of a body cell for the export.
    virtual CellValue value(int col, int row) const = 0;
    // True when the row header shows a text of its own (a date, "합계") rather
    // than the row's running number.
    virtual bool rowHeaderOwnText(int row) const { Q_UNUSED(row) return false; }
    // The selected block (columns x..right, rows y..bottom); empty when none.
    virtual QRect selectedBlock() const { return {}; }
};

// A grid that can be printed: its cells and the print settings it holds.
class IPrintGrid : public IPrintSource {
public:
    virtual GridPrintSettings& printSettings() = 0;
};
