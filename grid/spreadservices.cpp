/*
 * Gives grids their common look and behaviour, and sets number formats, locks, total rows and
 * subtotal rows on them. The helpers pass styles, texts and formulas to the grid's SpreadSheet,
 * where -1 as row or column means the whole column or row; some also take -2 for the active cell
 * and resolve it here. CommonSpreadDesign writes sheet-wide settings that clear finer ones, so it
 * has to run before columns and rows get their own locks. InsertSubTotal tags its rows in column
 * 0, which is how IsSubTotalRow and a later InsertSubTotal recognise them.
 */
#include "spreadservices.h"

#include "msgbox.h"
#include "popnotice.h"
#include "spreadmenu.h"

#include <algorithm>
#include <exception>

using namespace grid;

// With 1 a group of a single row gets its subtotal too; with any other value, such as this initial
// 0, a group needs at least two rows.
int g_nSubTotalStyle = 0;

void InitGridStyle()
{
    // Both flags are read at the moment of each call, so grids designed or subtotalled before this
    // runs are not restyled afterwards.
    g_bColorStyle = true;
    g_nSubTotalStyle = 1;
    RegisterGridServices();   // grids of opened forms take their saved layout
}

QColor SpreadLockColor() { return QColor(225, 225, 225); }
QColor SpreadOddRowColor() { return QColor(255, 255, 255); }
QColor SpreadEvenRowColor() { return QColor(243, 249, 251); }

namespace {
// Runs one step; a failure is reported with the standard box and the next step goes on.
template <typename F>
void Step(const QString& proc, const QString& module, F&& f)
{
    // Each setting has its own try block, so one that throws does not cost the grid the settings
    // after it. Exceptions not derived from std::exception pass through to the caller.
    try {
        f();
    } catch (const std::exception& e) {
        ShowFaultBox(5, QString::fromLocal8Bit(e.what()), proc, QStringLiteral("Module"), module);
    }
}
}  // namespace

void CommonSpreadDesign(SpreadGrid* sp, bool bList, bool bClearRows, bool bColSort, bool bSingleSelect,
                        bool bOddEven)
{
    const QString proc = QStringLiteral("CommonSpreadDesign"), mod = QStringLiteral("MduSpread");
    SpreadSheet* s = sp->sheet();
    if (bList && bSingleSelect) Step(proc, mod, [&] { sp->setOperationMode(OperationMode::SingleSelect); });
    if (bList) Step(proc, mod, [&] { sp->setListCursor(true); });
    if (bList) Step(proc, mod, [&] { sp->setBlockSelection(false); });
    // Applied to the whole sheet, the lock also removes lock settings that columns, rows and cells
    // already had. A form that unlocks some columns of a list must do so after this call.
    if (bList) Step(proc, mod, [&] { s->applyStyle(-1, -1, StyleLock(true)); });
    if (!bList) Step(proc, mod, [&] {
        sp->setEditModePermanent(true);
        sp->setEditModeReplace(true);
    });
    Step(proc, mod, [&] { sp->setNoBeep(true); });
    if (bColSort) Step(proc, mod, [&] { sp->setUserColSort(true); });
    if (g_bColorStyle) Step(proc, mod, [&] {
        s->look().shadowColor = QColor(185, 220, 185);
        s->look().shadowText = QColor(3, 55, 6);
    });
    Step(proc, mod, [&] { s->look().gridLines = true; });
    Step(proc, mod, [&] { s->look().selBackColor = QColor(254, 254, 186); });
    Step(proc, mod, [&] { sp->setTextTip(true); });
    // Dropping the rows takes their texts, styles and tags along; the columns and their formats
    // stay for the next fill.
    if (bClearRows) Step(proc, mod, [&] { sp->setMaxRows(0); });
    if (bOddEven) Step(proc, mod, [&] {
        SheetLook& l = s->look();
        l.oddEven = true;
        l.oddBack = QColor(255, 255, 255);
        l.oddFore = QColor(0, 0, 0);
        l.evenBack = QColor(243, 249, 251);
        l.evenFore = QColor(0, 0, 0);
    });
    Step(proc, mod, [&] {
        for (int a = 0; a < 3; ++a) sp->setActionKeyEnabled(a, false);
    });
    // "No" only over a corner the form left empty: a form may name its row headers
    // ("일자", "구분") before the design runs.
    if (bClearRows && sp->rowHeadersShow() && s->headerText(0, 0).isEmpty())
        Step(proc, mod, [&] { s->setHeaderText(0, 0, QStringLiteral("No")); });
    sp->viewport()->update();
}

QString GetSpreadText(SpreadGrid* sp, int nCol, int nRow)
{
    // -2 is replaced before the read, so the grid is asked for a real position. A failed read
    // gives an empty string, the same as an empty cell.
    if (nCol == -2) nCol = sp->activeCol();
    if (nRow == -2) nRow = sp->activeRow();
    QString t;
    if (!sp->getText(nCol, nRow, &t)) return {};
    return t;
}

void SetSpreadNumberCell(SpreadGrid* sp, int nCol, int nDecPlaces, bool bVCenter, int nRow, bool bNegRed)
{
    // The bits in set decide what is applied; a member filled in without its bit would be ignored.
    // With nRow -1 the format goes to the whole column.
    CellStyle st;
    st.set = CellStyle::FType | CellStyle::FDecimals | CellStyle::FSep | CellStyle::FRange;
    st.type = CellType::Number;
    st.decimals = nDecPlaces;
    st.showSep = true;
    st.min = -kNumberLimit;
    st.max = kNumberLimit;
    if (bVCenter) {
        st.set |= CellStyle::FVAlign;
        st.vAlign = VAlign::Center;
    }
    if (bNegRed) {
        st.set |= CellStyle::FNegRed;
        st.negRed = true;
    }
    sp->sheet()->applyStyle(nCol, nRow, st);
}

void SetSpreadMaxLen(SpreadGrid* sp, int nCol, int nMaxLen)
{
    CellStyle st;
    st.set = CellStyle::FMaxLen;
    // A negative length is stored as 0.
    st.maxLen = std::max(0, nMaxLen);
    sp->sheet()->applyStyle(nCol, -1, st);
}

void SetSpreadNumberCol(SpreadGrid* sp, int nCol, bool bVCenter)
{
    // Unlike SetSpreadNumberCell this sets neither separator nor range, so those keep coming from
    // the cell, row, column or sheet that has them.
    CellStyle st;
    st.set = CellStyle::FType | CellStyle::FDecimals;
    st.type = CellType::Number;
    st.decimals = 0;
    if (bVCenter) {
        st.set |= CellStyle::FVAlign;
        st.vAlign = VAlign::Center;
    }
    sp->sheet()->applyStyle(nCol, -1, st);
}

void DeleteSpreadRow(SpreadGrid* sp, int& nRow, bool bNotice, bool bShrink)
{
    // nRow is a reference: the caller's -2 is overwritten with the row that was deleted.
    if (nRow == -2) nRow = sp->activeRow();
    sp->sheet()->deleteRows(nRow, 1);
    if (bShrink) sp->setMaxRows(sp->dataRowCnt());
    // The row now in its place (or the new last row) becomes current and shows selected:
    // a further delete must never act on a row the user cannot see highlighted.
    if (sp->maxRows() > 0) {
        const int col = sp->activeCol() >= 1 && sp->activeCol() <= sp->maxCols() ? sp->activeCol() : 1;
        // Deleting row 5 of 5 leaves four rows and min(5, 4) selects row 4; deleting row 2 of 5
        // selects row 2, the former row 3.
        sp->setActiveCell(col, std::min(nRow, sp->maxRows()));
        if (sp->selectionBehavior() == QAbstractItemView::SelectRows && sp->currentIndex().isValid())
            sp->selectionModel()->select(sp->currentIndex(),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    sp->viewport()->update();
    if (bNotice) ShowPopNotice(QStringLiteral("자료를 삭제하였습니다."), 500, 1, 0xFFFF00);
}

void LockSpreadCol(SpreadGrid* sp, int nCol, bool bColor, bool bLock)
{
    CellStyle st = StyleLock(bLock);
    // Unlocking with bColor paints the column white. A column colour ranks above the odd/even
    // stripes, so the stripes do not come back in it.
    if (bColor) st.merge(StyleBack(bLock ? QColor(225, 225, 225) : QColor(255, 255, 255)));
    sp->sheet()->applyStyle(nCol, -1, st);
}

void LockSpreadRow(SpreadGrid* sp, int nRow, bool bColor, bool bLock)
{
    CellStyle st = StyleLock(bLock);
    // Here unlocking sets no colour: a row greyed by an earlier lock stays grey until another
    // colour is applied.
    if (bColor && bLock) st.merge(StyleBack(QColor(225, 225, 225)));
    sp->sheet()->applyStyle(-1, nRow, st);
}

void ShowSpreadLastRow(SpreadGrid* sp) { sp->showCell(sp->leftCol(), sp->maxRows(), ShowPos::Bottom); }

// ---------------------------------------------------------------- totals

void MakeSpreadTotalSheet(SpreadGrid* spTotal, SpreadGrid* sp, int nLabelCol)
{
    SpreadSheet* t = spTotal->sheet();
    SpreadSheet* s = sp->sheet();
    // The column count has to match before the loop, because hiding or sizing a column past the
    // last one has no effect.
    spTotal->setMaxCols(s->maxCols());
    for (int c = 1; c <= s->maxCols(); ++c) {
        if (s->colHidden(c)) {
            t->setColHidden(c, true);
        } else {
            t->setColHidden(c, false);
            t->setColWidth(c, s->colWidth(c));
        }
    }
    // bClearRows is false so that the total grid keeps the rows it was given. The list design also
    // switches to single selection, which the next two calls undo or repeat for a grid that is
    // only looked at.
    CommonSpreadDesign(spTotal, true, false, true, true, true);
    spTotal->setOperationMode(OperationMode::Normal);
    spTotal->setBlockSelection(false);
    t->setText(nLabelCol, 1, QStringLiteral("[합 계]"));
    spTotal->setActiveCell(0, 0);
    if (t->maxRows() > 0) t->applyStyle(-1, t->maxRows(), StyleBack(kTotalRowColor));
    t->look().grayAreaColor = kTotalRowColor;
    if (sp->rowHeadersShow()) {
        spTotal->setRowHeadersShow(true);
        t->setColWidth(0, s->colWidth(0));
        if (t->maxRows() >= 1) {
            t->applyStyle(0, 1, StyleType(CellType::Static));
            // The blank is a text of its own, so the row header shows it; an empty header cell
            // would show the row number 1.
            t->setText(0, 1, QStringLiteral(" "));
        }
    }
}

void AddSpreadTotalRow(SpreadGrid* sp, int nLabelCol, bool bBold, const QString& vLabel)
{
    SpreadSheet* s = sp->sheet();
    s->appendRows(1);
    const int r = s->maxRows();
    s->setText(nLabelCol, r, vLabel);
    CellStyle st = StyleBack(kTotalRowColor);
    st.merge(StyleLock(true));
    // The block starts at column 1 and so leaves the row header's own look alone.
    s->applyStyleBlock(1, r, s->maxCols(), r, st);
    if (bBold) {
        s->applyStyle(-1, r, StyleBold(true));
        // A row style reaches column 0 as well, so the header cell gets a setting of its own that
        // outranks it and stays regular.
        if (sp->rowHeadersShow()) s->applyStyle(0, r, StyleBold(false));
    }
    // The height is copied from the row above as a fixed value; a total in row 1 has no such row
    // and keeps the default.
    if (r > 1) s->setRowHeight(r, s->rowHeight(r - 1));
}

void SetSpreadSumFormula(SpreadGrid* sp, int nCol)
{
    SpreadSheet* s = sp->sheet();
    const int r = s->maxRows();
    // Formula and text both go first. With automatic calculation off the cell is then empty until
    // the next calculation and does not show an old figure.
    s->setFormula(nCol, r, {});
    s->setText(nCol, r, {});
    // The total sits in the last row and sums the rows above it: with 10 rows and column 3 the
    // formula is SUM(R1C3:R9C3).
    s->setFormula(nCol, r,
                  QStringLiteral("SUM(R1C%1:R%2C%1)").arg(nCol).arg(r - 1));
}

void SetSpreadColSum(SpreadGrid* sp, int nSrcCol, int nCol)
{
    SpreadSheet* s = sp->sheet();
    s->setFormula(nCol, -1, {});
    // The line before drops just the column's formula; formulas held by single cells go here, and
    // the next line empties the values they leave.
    s->removeFormulaKeepValue(nCol, -1);
    s->setText(nCol, -1, {});
    // The sum stands in row 1 and covers every row of the source column: source 4, target 6 and 20
    // rows put SUM(R1C4:R20C4) into row 1 of column 6.
    s->setFormula(nCol, 1, QStringLiteral("SUM(R1C%1:R%2C%1)").arg(nSrcCol).arg(s->maxRows()));
}

bool IsSubTotalRow(SpreadGrid* sp, int nRow) { return sp->sheet()->cellTag(0, nRow) == kSubTotalTag; }

// ---------------------------------------------------------------- subtotals

namespace {
// One group that gets a subtotal, noted during the walk. Everything needed later is copied in
// here, since row numbers shift once the rows are inserted.
struct Closing {
    int at = 0;                 // row (numbering before the insertions) the rows go in front of
    QString key;
    QVector<double> sums, running;
    bool pageBreak = false;
    double height = 0;          // of the row the subtotal precedes
};
}  // namespace

// The pass walks the rows once and notes every group it closes; the rows are
// then inserted in one go, so 100,000 rows stay a linear job.
void InsertSubTotal(SpreadGrid* sp, int nKeyCol, const QVector<int>& aSumCols, int nSumUBound, int nLabelCol,
                    int nCopyCol, int nStartRow, bool bHasTotalRow, int nEndRow, bool bTwoColKey, int nCopyCol2,
                    bool bKeyText, int nFirstCopyCol, bool bBold, bool /*bReserved*/, int nLastCopyCol,
                    const QString& vLabel, int nSpacer, bool bPageBreak, int nCumulative)
{
    SpreadSheet* s = sp->sheet();
    const QString proc = QStringLiteral("InsertSubTotal"), mod = QStringLiteral("modMain");
    // nSumUBound is the last index, not a count: 2 means three columns. It is capped at the length
    // of aSumCols, and -1 sums nothing.
    const int nSums = std::max(0, std::min(nSumUBound + 1, int(aSumCols.size())));
    nSpacer = nSpacer == 1 ? 1 : 0;
    nCumulative = nCumulative == 1 ? 1 : 0;

    int k = 0;
    if (bHasTotalRow && nCumulative == 0) {
        // The total row's formulas are frozen to their values, because a SUM over the detail rows
        // would take in the subtotal rows inserted among them. The kept results count as data from
        // here on, which is why k allows for one more row.
        Step(proc, mod, [&] { s->removeFormulaKeepValue(-1, s->maxRows()); });
        k = 1;
    }
    if (s->dataRowCount() < k + 2) return;

    // A group closes with a subtotal when it has more than m rows.
    const int m = g_nSubTotalStyle == 1 ? 0 : 1;
    auto keyOf = [&](int r) {
        return bTwoColKey ? s->text(nKeyCol - 1, r) + s->text(nKeyCol, r) : s->text(nKeyCol, r);
    };
    const bool calc = s->autoCalc();
    // Signals and recalculation are held back for the whole job; the caller's calculation setting
    // is put back at the end.
    s->setRedraw(false);
    s->setAutoCalc(false);

    int row = std::max(1, nStartRow);
    QString prevKey = keyOf(row);
    // A blank row at the end gives the last group a row to be inserted in front of. With a total
    // row and no running totals, the total row serves for that.
    const bool marker = !bHasTotalRow || nCumulative > 0;
    if (marker) s->appendRows(1);
    const int lastRow = s->maxRows();
    if (nEndRow == 0) nEndRow = lastRow;
    if (nFirstCopyCol != 0 && nLastCopyCol == 0) nLastCopyCol = nFirstCopyCol;

    QVector<double> sums(nSums, 0.0), running(nSums, 0.0);
    std::vector<Closing> plan;
    int inGroup = 0, groups = 0;
    for (;;) {
        QString cur;
        if (row < nEndRow) cur = keyOf(row);
        else if (inGroup > m && (groups > 0 || nCumulative > 0)) cur = prevKey + QLatin1Char(' ');
        else break;
        if (cur != prevKey) {
            // Groups passed over here, among them those labelled as carried over, add nothing to
            // the running totals either.
            if (!(inGroup <= m || prevKey.contains(QStringLiteral("[전기이월]")))) {
                for (int i = 0; i < nSums; ++i) running[i] += sums[i];
                Closing c;
                c.at = row;
                c.key = prevKey;
                c.sums = sums;
                c.running = running;
                c.pageBreak = bPageBreak && row < lastRow;
                c.height = s->rowHeight(row);
                plan.push_back(std::move(c));
            }
            sums.fill(0.0);
            ++groups;
            prevKey = cur;
            inGroup = 0;
        }
        if (row >= nEndRow) break;
        // Subtotal rows of an earlier call are left out of the sums, so a second level of
        // subtotals does not count amounts twice.
        if (s->cellTag(0, row) != kSubTotalTag)
            for (int i = 0; i < nSums; ++i)
                if (aSumCols[i] > 0) sums[i] += s->value(aSumCols[i], row);
        ++inGroup;
        ++row;
    }

    const int per = 1 + nCumulative + nSpacer;
    QVector<QPair<int, int>> blocks;
    blocks.reserve(int(plan.size()));
    for (const Closing& c : plan) blocks.append({c.at, per});
    Step(proc, mod, [&] { s->insertRowBlocks(blocks); });

    for (size_t i = 0; i < plan.size(); ++i) {
        const Closing& c = plan[i];
        // Each earlier block pushed this one down by per rows: groups closing at 4 and 7 with per
        // 1 have their subtotals in rows 4 and 8.
        const int r = c.at + int(i) * per;   // the subtotal row now
        const int last = r - 1;              // the group's last row
        Step(proc, mod, [&] {
            for (int j = 0; j <= nCumulative; ++j) {
                s->setCellTag(0, r + j, kSubTotalTag);
                LockSpreadRow(sp, r + j, true, true);
                if (bBold) {
                    s->applyStyle(-1, r + j, StyleBold(true));
                    s->applyStyle(0, r + j, StyleBold(false));
                }
                // The row below's height always: a taller layout must not leave short subtotal rows.
                s->setRowHeight(r + j, c.height);
            }
            // The break belongs to the first row after the inserted ones, so the subtotal stays on
            // the page of its group.
            if (c.pageBreak) s->setRowPageBreak(r + per, true);
            const double h = c.height;
            if (bKeyText) {
                for (int j = 0; j <= nCumulative; ++j) {
                    s->setText(nKeyCol, r + j, c.key);
                    if (nFirstCopyCol != 0)
                        for (int col = nFirstCopyCol; col <= nLastCopyCol; ++col)
                            s->setText(col, r + j, s->text(col, last));
                }
            }
            // Written after the key and the copied texts, so the label wins where it shares a
            // column with them.
            s->setText(nLabelCol, r, vLabel);
            if (nCumulative == 1) s->setText(nLabelCol, r + 1, QStringLiteral("[누 계]"));
            if (nSpacer == 1) {
                const int sr = r + 1 + nCumulative;
                s->setRowHeight(sr, h * 1.5);
                s->addCellSpan(1, sr, s->maxCols(), 1);
            }
            for (int n = 0; n < nSums; ++n) {
                if (aSumCols[n] <= 0) continue;
                s->setValue(aSumCols[n], r, c.sums[n]);
                if (nCumulative == 1) s->setValue(aSumCols[n], r + 1, c.running[n]);
            }
            if (nCopyCol > 0) s->setText(nCopyCol, r, s->text(nCopyCol, last));
            if (nCopyCol2 > 0) s->setText(nCopyCol2, r, s->text(nCopyCol2, last));
        });
    }
    // The blank row is still the last one, as every block went in front of it.
    if (marker) s->setMaxRows(s->maxRows() - 1);
    // Calculation comes back before drawing, so its results are part of the one full refresh that
    // setRedraw sends.
    s->setAutoCalc(calc);
    s->setRedraw(true);
}
