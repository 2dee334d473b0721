// The sheet behind every grid of the program: cells addressed by column and
// row from 1 (row 0 = column header, column 0 = row header, -1 = all), cell
// types and formats, locks, spans, hidden rows and columns, page breaks, tags
// and R1C1 formulas recalculated from their dependencies.
//
// Storage is by column (one array per column) so that filling, sorting and
// summing a column stay linear and cache-friendly for 100,000-row reports.
#pragma once

#include "numutil.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace grid {

enum class CellType : quint8 { Text = 0, Number, Combo, Static, Button };
enum class HAlign : quint8 { General = 0, Left, Right, Center };
enum class VAlign : quint8 { Top = 0, Center, Bottom };
enum class MergeMode : quint8 { None = 0, Always, Restricted };

// Number limits of the number cells the screens make.
inline constexpr double kNumberLimit = kNumberCellLimit;

// A set of cell properties, each one present only when its bit is set.
// Applied to the sheet, a column, a row, a block or a cell.
struct CellStyle {
    enum Field : quint32 {
        FType = 1u << 0, FDecimals = 1u << 1, FSep = 1u << 2, FRange = 1u << 3, FNegRed = 1u << 4,
        FLock = 1u << 5, FBack = 1u << 6, FFore = 1u << 7, FFontName = 1u << 8, FFontSize = 1u << 9,
        FBold = 1u << 10, FItalic = 1u << 11, FUnderline = 1u << 12, FStrike = 1u << 13,
        FHAlign = 1u << 14, FVAlign = 1u << 15, FItems = 1u << 16, FButton = 1u << 17,
        FMaxLen = 1u << 18,
    };
    quint32 set = 0;
    CellType type = CellType::Text;
    int decimals = 2;
    bool showSep = false;
    double min = -kNumberLimit, max = kNumberLimit;
    bool negRed = false;
    bool locked = false;
    QColor back, fore;
    QString fontName;
    double fontSize = 9;
    bool bold = false, italic = false, underline = false, strike = false;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Center;
    QStringList items;          // drop-down list cells
    // Text cells: the most a cell takes as it is entered, in bytes of code
    // page 949 as the text boxes count them (0: no limit).
    int maxLen = 0;
    QString buttonText;         // button cells
    bool buttonEnabled = true;

    bool has(Field f) const { return set & f; }
    // Copies the fields present in other over this one.
    void merge(const CellStyle& other);
    // True when every field present in other is present here with the same value.
    bool covers(const CellStyle& other) const;
    bool operator==(const CellStyle& other) const { return set == other.set && covers(other); }
    void clear(quint32 fields);
};

// Convenience makers of one-field styles.
CellStyle StyleLock(bool b);
CellStyle StyleBack(const QColor& c);
CellStyle StyleFore(const QColor& c);
CellStyle StyleBold(bool b);
CellStyle StyleFontSize(double pt);
CellStyle StyleHAlign(HAlign a);
CellStyle StyleType(CellType t);

struct Span {
    int col = 0, row = 0, cols = 1, rows = 1;
    bool contains(int c, int r) const { return c >= col && c < col + cols && r >= row && r < row + rows; }
};

// Colours and switches of the whole sheet (the look every grid shares).
struct SheetLook {
    QColor shadowColor = QColor(192, 192, 192);  // header background
    QColor shadowText = QColor(0, 0, 0);
    QColor selBackColor = QColor(254, 254, 186);
    QColor grayAreaColor = QColor(255, 255, 255);
    bool oddEven = false;
    QColor oddBack = Qt::white, oddFore = Qt::black, evenBack = Qt::white, evenFore = Qt::black;
    bool gridLines = true;
    bool rowHeadersShow = true, colHeadersShow = true;
    QString fontName = QStringLiteral("굴림");
    double fontSize = 9;
    double defaultRowHeight = 12.75;   // points
    double defaultColWidth = 8.0;      // character units
    double rowHeaderWidth = 5.0;       // character units
};

class Formula;

// The sheet model. Items of the Qt model are the body cells (row i = sheet row
// i + 1, column j = sheet column j + 1); headers come through headerData.
class SpreadSheet : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SpreadSheet(QObject* parent = nullptr);
    ~SpreadSheet() override;

    // ---- shape ----
    int maxRows() const { return nRows_; }
    int maxCols() const { return nCols_; }
    void setMaxRows(int n);   // 0 empties the sheet body
    void setMaxCols(int n);
    // Last row / column holding any text or number (0 when none).
    int dataRowCount() const;
    int dataColCount() const;
    void insertRows(int row, int count = 1);
    void deleteRows(int row, int count = 1);
    // Inserts blocks of rows in one pass: each (row, count) in the numbering
    // before the call, rows ascending. Formulas, spans and breaks follow.
    void insertRowBlocks(const QVector<QPair<int, int>>& blocks);
    void appendRows(int count) { insertRows(nRows_ + 1, count); }
    void clearRange(int col, int row, int col2, int row2);   // values only, keeps formats and formulas

    // ---- column header rows ----
    int colHeaderRows() const { return int(header_.size()); }
    void setColHeaderRows(int n);   // 1 or 2
    QString headerText(int hrow, int col) const;
    void setHeaderText(int hrow, int col, const QString& text);
    void addHeaderSpan(int col, int hrow, int cols, int rows);
    const std::vector<Span>& headerSpans() const { return headerSpans_; }

    // ---- cell values ----
    // The text of the cell; number cells give the plain number with their
    // decimals and no separators ("1000"), the form code reads amounts from.
    QString text(int col, int row) const;
    // The text as shown and printed: number cells with their separators ("1,000").
    QString displayText(int col, int row) const;
    // Sets a cell from text; number cells parse it (separators allowed) and
    // hold any finite figure: their range limits only what is typed (enterText).
    // col or row -1 fill a whole column / row / the sheet.
    void setText(int col, int row, const QString& text);
    // A text entered by the user into one body cell (the editor's commit):
    // as setText, but a number cell refuses a figure past its range
    // (SetSpreadNumberCell's ±kNumberLimit) unless it held one already.
    // False when refused.
    bool enterText(int col, int row, const QString& text);
    // The number of a number cell or formula result; other cells give their
    // text read as a number ("1,000" is 1000), 0 when it is none.
    double value(int col, int row) const;
    bool isNumberCell(int col, int row) const;
    // The cell holds a figure (a number cell's, a value set, a formula's
    // result), not a text.
    bool holdsNumber(int col, int row) const;
    // A drop-down cell holding a text its items do not (a value stored before
    // its list changed); an empty cell never is.
    bool holdsOutsideItems(int col, int row) const;
    bool isEmpty(int col, int row) const;
    void setValue(int col, int row, double v);
    // Text read as a number the way number cells read typed text.
    static bool parseNumber(const QString& text, double* out);
    QString formatNumber(double v, const CellStyle& st) const;
    static QString formatNumber(double v, int decimals, bool separators);
    // For each column c1..c2: rows of its number cells showing the longest
    // texts, one for each cell font in use there (what the view measures).
    std::vector<std::vector<int>> widestNumberRows(int c1, int c2) const;
    // For each column c1..c2: the few rows of its text cells that look the
    // widest (wide letters counting twice), among texts of one word up to
    // kFitWordChars characters or of any kind up to kFitPhraseChars. Longer
    // texts (notes, addresses) are not looked at: the column keeps its width.
    static constexpr int kFitWordChars = 20;
    static constexpr int kFitPhraseChars = 10;
    std::vector<std::vector<int>> widestTextRows(int c1, int c2) const;
    // Changes with every change of a value, a style or the columns (not with
    // rows only moving): views keep their measures while it stays the same.
    quint64 contentGeneration() const { return contentGen_; }

    // ---- properties ----
    // Applies the present fields to the sheet (-1,-1), a column (c,-1), a row
    // (-1,r) or one cell. Setting a wider area clears the same fields set on
    // the narrower areas within it.
    void applyStyle(int col, int row, const CellStyle& st);
    void applyStyleBlock(int col, int row, int col2, int row2, const CellStyle& st);
    // The effective properties of a cell.
    CellStyle style(int col, int row) const;
    // Entries of the cell-extras pool, in use or free for reuse (tests and
    // benchmarks watch that refilling a sheet does not grow it).
    size_t extPoolSize() const;
    size_t extPoolInUse() const { return extLive_; }
    bool isLocked(int col, int row) const;
    CellType cellType(int col, int row) const;
    QFont cellFont(int col, int row) const;
    QColor backColor(int col, int row) const;   // with the odd/even colours
    QColor foreColor(int col, int row) const;   // red negatives included
    Qt::Alignment alignment(int col, int row) const;
    SheetLook& look() { return look_; }
    const SheetLook& look() const { return look_; }

    // ---- tags ----
    QString sheetTag() const { return sheetTag_; }
    void setSheetTag(const QString& t) { sheetTag_ = t; }
    QString colTag(int col) const;
    void setColTag(int col, const QString& t);
    int findColByTag(const QString& t) const;   // -1 when none
    QString cellTag(int col, int row) const;    // (0, row) = the row-header tag
    void setCellTag(int col, int row, const QString& t);
    QString cellNote(int col, int row) const;   // a tip supplied by the form
    void setCellNote(int col, int row, const QString& t);

    // ---- rows and columns ----
    double colWidth(int col) const;             // character units; col 0 = row headers
    void setColWidth(int col, double w);        // col -1 = every column
    bool colHidden(int col) const;
    void setColHidden(int col, bool h);
    double rowHeight(int row) const;            // points; row 0 = header row
    void setRowHeight(int row, double h);       // row -1 = every row
    bool rowHeightSet(int row) const;
    bool rowHidden(int row) const;
    void setRowHidden(int row, bool h);
    bool rowPageBreak(int row) const;           // a page starts at this row
    void setRowPageBreak(int row, bool b);
    int frozenCols() const { return frozenCols_; }
    void setFrozenCols(int n)
    {
        frozenCols_ = n;
        emit sheetLayoutChanged();
    }
    MergeMode colMerge(int col) const;
    void setColMerge(int col, MergeMode m);
    // Column whose text decides a merge instead of this one (a hidden key column), 0 = itself.
    void setColMergeKey(int col, int keyCol);
    // True when the cell is drawn as one with the cell above it.
    bool mergedWithAbove(int col, int row) const;

    // ---- spans in the body ----
    void addCellSpan(int col, int row, int cols, int rows);
    void removeCellSpan(int col, int row);
    // The span covering the cell, or nullptr.
    const Span* spanAt(int col, int row) const;
    const std::vector<Span>& spans() const { return spans_; }

    // ---- formulas (R1C1) ----
    // On a cell, a whole column (row -1; also rows added later) or a whole row
    // (col -1). An empty text removes it. False when the text does not parse.
    bool setFormula(int col, int row, const QString& formula);
    QString formula(int col, int row) const;    // the formula in effect for the cell
    // Removes the formula of the cell(s) and keeps the value shown.
    void removeFormulaKeepValue(int col, int row);
    bool autoCalc() const { return autoCalc_; }
    void setAutoCalc(bool b);
    void recalcAll();

    // ---- sorting ----
    struct SortKey {
        int col = 1;
        bool ascending = true;
    };
    // Sorts rows row1..row2 (stable); rows for which keep() is true stay where
    // they are. Row tags, styles, heights and formulas travel with the rows.
    void sortRows(int row1, int row2, const QVector<SortKey>& keys,
                  const std::function<bool(int row)>& keep = {});

    // ---- search ----
    enum SearchFlag { SearchWhole = 0, SearchPartial = 2 };
    // First column after colStart up to colEnd in the row whose text matches; -1 when none.
    int searchRow(int row, int colStart, int colEnd, const QString& text, int flags) const;
    int searchCol(int col, int rowStart, int rowEnd, const QString& text, int flags) const;

    // ---- redraw ----
    void setRedraw(bool on);
    bool redraw() const { return redraw_ == 0; }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

signals:
    // A formula's result changed (total strips copy it).
    void formulaResultChanged(int col, int row);
    // Row heights, hidden rows/columns, widths or spans changed (views resync).
    void sheetLayoutChanged();

private:
    friend class Formula;
    friend class FormulaEngine;
    struct Column;
    struct RowInfo;
    struct CellExt;
    struct Deps;
    struct ExtShare;
    struct ExtShares;

    Column& column(int col);
    const Column* columnIf(int col) const;
    CellExt* ext(int col, int row);
    const CellExt* extIf(int col, int row) const;
    // The cell's own extras to change (a shared entry is copied first).
    CellExt& extOwn(int col, int row);
    quint32 extNew();
    void extRelease(quint32 e);
    void extForget(quint32 e);   // drops the shared results that name the entry
    // The entry a cell holding e gets when st is applied; shares the result
    // between the cells that held the same entry.
    quint32 extStyled(quint32 e, const CellStyle& st, ExtShare& share);
    ExtShare& extShareFor(const CellStyle& st);
    // Clears fields of the cells in the area; entries left empty are dropped.
    void extClearFields(int c1, int c2, int r1, int r2, quint32 fields);
    void releaseRows(const std::vector<int>& oldToNew);
    std::shared_ptr<const CellStyle> rowStyled(const std::shared_ptr<const CellStyle>& from, const CellStyle& st);
    void setCellRaw(int col, int row, const QString& text);
    void setTextArea(int col, int row, const QString& text);   // headers, whole columns, rows, the sheet
    QString cellText(int col, int row, bool display) const;
    const CellStyle& styleWith(int col, int row, quint32 field) const;
    void convertCells(int col, int row, int col2, int row2);
    void touch(int col, int row, int col2, int row2);
    void remapRows(const std::vector<int>& oldToNew, int newCount);   // -1 = row removed
    void structureChanged(bool layout = true);   // layout: rows or columns changed their look
    void valueChanged(int col, int row);
    // formula evaluation
    std::shared_ptr<Formula> formulaFor(int col, int row) const;
    double evalCell(int col, int row);
    double rangeSum(int c1, int r1, int c2, int r2);
    void evalFormulaCell(int col, int row, bool notify);
    void markDirty(int col, int row);
    void rebuildDeps();
    void recalcFrom(int col, int row);

    int nRows_ = 0, nCols_ = 0;
    std::vector<Column> cols_;            // 0..nCols_ (0 = row headers)
    std::vector<RowInfo> rows_;           // index r-1 for rows 1..nRows_
    std::vector<CellExt> extPool_;        // cell extras: style, tag, note, formula
    std::vector<quint32> extRefs_;        // cells holding each entry (0 = free)
    std::vector<quint32> extFree_;        // free entries (index + 1), reused first
    size_t extLive_ = 0;
    std::unique_ptr<ExtShares> shares_;   // recent style results shared between cells and rows
    std::vector<std::vector<QString>> header_;   // [hrow][col]
    std::vector<Span> headerSpans_;
    std::vector<Span> spans_;             // sorted by row
    CellStyle sheetStyle_, headerRowStyle_;
    SheetLook look_;
    QString sheetTag_;
    double headerHeight_ = -1;
    int frozenCols_ = 0;
    bool autoCalc_ = true;
    int redraw_ = 0;
    quint64 contentGen_ = 0;
    std::unique_ptr<Deps> deps_;
};

}  // namespace grid
