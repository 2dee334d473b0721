// A small in-memory grid for the print and export tests and the benchmark.
#pragma once

#include "printsource.h"

#include <QHash>
#include <QSet>
#include <QVector>

// Holds a whole grid in memory and serves it through the IPrintGrid interface, so print and export
// code can run without a real widget. Setters fill plain containers, and the overrides read them
// back when a consumer asks. Body cells live in flat arrays addressed by idx(), with column 0 as
// the row header and data from column 1 and row 1, while column header rows are stored separately
// and count from 0. Rarely used properties sit in hashes and sets, where a missing entry means the
// default. The setters and accessors don't check ranges, so callers must stay within the size
// given at construction.
class MemoryGrid : public IPrintGrid {
public:
    // Widths and heights get one extra entry because index 0 belongs to the headers. Data columns
    // start 60 wide and rows 15 high.
    MemoryGrid(int cols, int rows, int headerRows = 1)
        : cols_(cols), rows_(rows), hdrRows_(headerRows), widths_(cols + 1, 60.0), heights_(rows + 1, 15.0),
          text_(size_t(cols + 1) * size_t(rows + 1)), num_(size_t(cols + 1) * size_t(rows + 1), false),
          hdr_(headerRows, QVector<QString>(cols + 1))
    {
        widths_[0] = 30;
    }

    void setText(int c, int r, const QString& t) { text_[idx(c, r)] = t; }
    // Stores the value for export and a formatted text for printing. The flag set here also
    // right-aligns the cell and makes value() return a number. For example, 2.5 with one decimal
    // prints as "2.5", without a thousands separator.
    void setNumber(int c, int r, double v, int decimals = 0)
    {
        num_[idx(c, r)] = true;
        values_[idx(c, r)] = v;
        decimals_[idx(c, r)] = decimals;
        text_[idx(c, r)] = QString::number(v, 'f', decimals);
    }
    void setHeader(int h, int c, const QString& t) { hdr_[h][c] = t; }
    void setAlign(int c, int r, Qt::Alignment a) { align_[idx(c, r)] = a; }
    void setColWidth(int c, double w) { widths_[c] = w; }
    void setRowHeight(int r, double h) { heights_[r] = h; }
    void hideCol(int c) { hiddenCols_.insert(c); }
    void hideRow(int r) { hiddenRows_.insert(r); }
    void breakBefore(int r) { breaks_.insert(r); }
    // The rectangle is in cells, with x as column and y as row. QRect(1, 2, 2, 1) joins columns 1
    // and 2 of row 2.
    void addSpan(const QRect& r) { spans_.append(r); }
    // Columns x..right, header rows y..bottom (0-based).
    void addHeaderSpan(const QRect& r) { headerSpans_.append(r); }
    // The cell is drawn as one with the cell above it.
    void mergeWithAbove(int c, int r) { merged_.insert(idx(c, r)); }
    void setSelection(const QRect& r) { sel_ = r; }
    // A row header with a text of its own instead of the row's number.
    void setRowLabel(int r, const QString& t) { labels_[r] = t; }

    int maxCols() const override { return cols_; }
    int maxRows() const override { return rows_; }
    // Searches upwards for the last row with text in a data column, so blank rows above it still
    // count: text only in row 7 of 10 gives 7. Row labels in column 0 don't count, and a grid
    // without text gives 0.
    int dataRowCount() const override
    {
        for (int r = rows_; r >= 1; --r)
            for (int c = 1; c <= cols_; ++c)
                if (!text_[idx(c, r)].isEmpty()) return r;
        return 0;
    }
    int headerRowCount() const override { return hdrRows_; }
    bool colHidden(int c) const override { return hiddenCols_.contains(c); }
    bool rowHidden(int r) const override { return hiddenRows_.contains(r); }
    double colWidth(int c) const override { return widths_[c]; }
    double rowHeight(int r) const override { return heights_[r]; }
    double headerRowHeight(int) const override { return 15.0; }
    PrintCell cell(int c, int r) const override
    {
        PrintCell p;
        // Column 0 shows the label set for the row, or else the row number.
        p.text = c == 0 ? labels_.value(r, QString::number(r)) : text_[idx(c, r)];
        p.font = QFont(QStringLiteral("굴림"));
        p.font.setPointSizeF(9);
        if (num_[idx(c, r)]) p.align = Qt::AlignRight | Qt::AlignVCenter;
        // An alignment set explicitly wins over the right alignment of numbers, so this lookup has
        // to come after it.
        p.align = align_.value(idx(c, r), p.align);
        return p;
    }
    PrintCell headerCell(int c, int h) const override
    {
        PrintCell p;
        p.text = hdr_[h][c];
        p.font = QFont(QStringLiteral("굴림"));
        p.font.setPointSizeF(9);
        p.font.setBold(true);
        p.align = Qt::AlignCenter;
        return p;
    }
    // Returns the first stored span that covers the cell, so overlapping spans resolve by
    // insertion order. A null rectangle means the cell stands alone.
    QRect span(int c, int r) const override
    {
        for (const QRect& s : spans_)
            if (s.contains(c, r)) return s;
        return {};
    }
    QRect headerSpan(int c, int h) const override
    {
        for (const QRect& s : headerSpans_)
            if (s.contains(c, h)) return s;
        return {};
    }
    bool pageBreakBefore(int r) const override { return breaks_.contains(r); }
    bool mergedWithAbove(int c, int r) const override { return merged_.contains(idx(c, r)); }
    CellValue value(int c, int r) const override
    {
        CellValue v;
        const QString& t = text_[idx(c, r)];
        // The number flag is tested before the text, since a number cell also has text. A cell
        // with neither keeps the kind a fresh CellValue has.
        if (num_[idx(c, r)]) {
            v.kind = CellValue::Number;
            v.number = values_.value(idx(c, r));
            v.decimals = decimals_.value(idx(c, r));
            v.thousands = true;
        } else if (!t.isEmpty()) {
            v.kind = CellValue::Text;
            v.text = t;
        }
        return v;
    }
    bool rowHeaderOwnText(int r) const override { return labels_.contains(r); }
    QRect selectedBlock() const override { return sel_; }
    // Hands out a reference, so settings changed by a caller stay in the grid for later calls.
    GridPrintSettings& printSettings() override { return settings_; }

private:
    // Row-major position with cols_ + 1 cells to a row. With 4 columns, column 2 of row 3 is 3 * 5
    // + 2 = 17. A column beyond cols_ would land in the next row.
    size_t idx(int c, int r) const { return size_t(r) * size_t(cols_ + 1) + size_t(c); }
    int cols_, rows_, hdrRows_;
    QVector<double> widths_, heights_;
    std::vector<QString> text_;
    std::vector<bool> num_;
    QHash<size_t, double> values_;
    QHash<size_t, int> decimals_;
    QHash<size_t, Qt::Alignment> align_;
    QVector<QVector<QString>> hdr_;
    QSet<int> hiddenCols_, hiddenRows_, breaks_;
    QVector<QRect> spans_, headerSpans_;
    QSet<size_t> merged_;
    QHash<int, QString> labels_;
    QRect sel_;
    GridPrintSettings settings_;
};

// A four-column grid of that many rows: a name and an amount on each.
inline MemoryGrid RowsGrid(int rows)
{
    // Columns 3 and 4 get a header but no data. Row 3, for example, holds 사원3 and 3000, and since
    // each row has text, dataRowCount() equals rows.
    MemoryGrid g(4, rows);
    for (int c = 1; c <= 4; ++c) g.setHeader(0, c, QStringLiteral("열") + QString::number(c));
    for (int r = 1; r <= rows; ++r) {
        g.setText(1, r, QStringLiteral("사원") + QString::number(r));
        g.setNumber(2, r, r * 1000);
    }
    return g;
}
