/*
 * Checks the grid services on small grids: subtotals, totals, sorting, merging, locking, deleting
 * and number ranges. The subtotal tests share one path: build() turns a short text into a filled
 * grid, InsertSubTotal changes it, and dump() turns the result back into text to compare. Most
 * other tests set up their own grid and read cells, formulas and colours directly. No grid is
 * shared between test functions, so they do not depend on each other's order, but the style set up
 * in initTestCase() comes before them all.
 */
#include "fakeseams.h"
#include "spreadservices.h"

#include <QtTest>

using namespace grid;

class TestSubtotals : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitGridStyle(); }
    // Qt pairs a slot with its table by name: insertSubTotal_data() fills the rows and
    // insertSubTotal() then runs once for each. A renamed test needs its _data slot renamed too.
    void insertSubTotal_data();
    void subTotalRowTakesHeightBelow_data();
    void subTotalRowTakesHeightBelow();
    void insertSubTotal();
    void spacerRows();
    void pageBreaks();
    void textAmountsCountAsNumbers();
    void emptyGrid();
    void isSubTotalRow();
    void totalRowAndSumFormula();
    void colSum();
    void totalSheet();
    void sortKeepsRowsTogether();
    void merges_data();
    void merges();
    void deleteRowHandsBackRow();
    void lockRowKeepsColour();
    void numberCellRange_data();
    void numberCellRange();
    void designClearsAndCaptions();
};

namespace {
// Columns: 1 key, 2 name, 3 label, 4 amount. "A:1000" = key A, amount 1000.
void build(SpreadGrid& g, const QString& rows, bool total)
{
    // Column 3 is left empty so that labels of subtotal and total rows stand out in the dump. The
    // design call comes before the rows are counted and filled because it can empty the grid,
    // which also lets build() be used twice on one grid.
    g.setMaxCols(4);
    CommonSpreadDesign(&g, true, true, false, true, true);
    SetSpreadNumberCell(&g, 4, 0, false, -1, true);
    // Skipping empty parts makes an empty text give no rows at all; otherwise it would give one
    // row with an empty key.
    const QStringList list = rows.split(QLatin1Char(','), Qt::SkipEmptyParts);
    g.setMaxRows(int(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        const QStringList p = list[i].split(QLatin1Char(':'));
        g.setText(1, i + 1, p[0]);
        // The name carries the row's original number, so a dump shows which source row a copied
        // name came from.
        g.setText(2, i + 1, QStringLiteral("n%1").arg(i + 1));
        g.setText(4, i + 1, p.value(1));
    }
    // Added after the data so that the sum formula covers all the data rows and the total is last.
    // InsertSubTotal has to be given the same flag.
    if (total) {
        AddSpreadTotalRow(&g, 3, true, QStringLiteral("[합 계]"));
        SetSpreadSumFormula(&g, 4);
    }
}

QString dump(SpreadGrid& g)
{
    QStringList out;
    for (int r = 1; r <= g.maxRows(); ++r) {
        const SpreadSheet* s = g.sheet();   // the grid as shown
        // Display text is used, so number formatting is part of the comparison: 1000 appears as
        // 1,000. The marks S for a subtotal row and P for a page break are added only where they
        // apply.
        QString line = s->displayText(1, r) + QLatin1Char('|') + s->displayText(2, r) + QLatin1Char('|') +
                       s->displayText(3, r) + QLatin1Char('|') + s->displayText(4, r);
        if (IsSubTotalRow(&g, r)) line += QStringLiteral("|S");
        if (g.sheet()->rowPageBreak(r)) line += QStringLiteral("|P");
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}
}  // namespace

void TestSubtotals::insertSubTotal_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<bool>("total");
    QTest::addColumn<bool>("keyText");
    QTest::addColumn<int>("firstCopy");
    QTest::addColumn<int>("lastCopy");
    QTest::addColumn<int>("cumulative");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two groups and the total")
        << "A:1000,A:2000,B:10,B:20,B:30" << true << false << 0 << 0 << 0
        << "A|n1||1,000\nA|n2||2,000\n||[소 계]|3,000|S\nB|n3||10\nB|n4||20\nB|n5||30\n||[소 계]|60|S\n||[합 계]|3,060";
    QTest::newRow("one data row and the total")
        << "A:5" << true << false << 0 << 0 << 0 << "A|n1||5\n||[합 계]|5";
    QTest::newRow("two rows, two keys")
        << "A:5,B:7" << true << false << 0 << 0 << 0
        << "A|n1||5\n||[소 계]|5|S\nB|n2||7\n||[소 계]|7|S\n||[합 계]|12";
    // With a single key the subtotal would only repeat the total, so none is inserted. The next
    // case shows the same without a total row, while asking for running totals brings the subtotal
    // back even for one group.
    QTest::newRow("one group only")
        << "A:1,A:2,A:3" << true << false << 0 << 0 << 0 << "A|n1||1\nA|n2||2\nA|n3||3\n||[합 계]|6";
    QTest::newRow("one group without total row")
        << "A:1,A:2" << false << false << 0 << 0 << 0 << "A|n1||1\nA|n2||2";
    // The carried-forward row forms no group of its own and gets no subtotal, yet its amount stays
    // in the total: 500 + 1 + 2 + 3 = 506.
    QTest::newRow("carried forward")
        << "[전기이월]:500,A:1,A:2,B:3" << true << false << 0 << 0 << 0
        << "[전기이월]|n1||500\nA|n2||1\nA|n3||2\n||[소 계]|3|S\nB|n4||3\n||[소 계]|3|S\n||[합 계]|506";
    // Each subtotal is followed by the sum of the groups so far: 3, then 3 + 10 = 13. The last
    // group gets both rows although no further key follows to end it.
    QTest::newRow("running totals, last group")
        << "A:1,A:2,B:10" << false << false << 0 << 0 << 1
        << "A|n1||1\nA|n2||2\n||[소 계]|3|S\n||[누 계]|3|S\nB|n3||10\n||[소 계]|10|S\n||[누 계]|13|S";
    // The opening 500 is left out of the running figure: it goes 1, then 1 + 2 = 3, not 501 and
    // 503.
    QTest::newRow("running totals skip carried forward")
        << "[전기이월]:500,A:1,B:2" << false << false << 0 << 0 << 1
        << "[전기이월]|n1||500\nA|n2||1\n||[소 계]|1|S\n||[누 계]|1|S\nB|n3||2\n||[소 계]|2|S\n||[누 계]|3|S";
    QTest::newRow("running totals, one group")
        << "A:1,A:2" << false << false << 0 << 0 << 1
        << "A|n1||1\nA|n2||2\n||[소 계]|3|S\n||[누 계]|3|S";
    // The first subtotal, 999,999,999,999 + 1, is past what may be typed into such a cell.
    // Computed amounts must still be shown, and the total must still add up to 6,000,000,000,000.
    QTest::newRow("figures past the typed range")
        << "A:999999999999,A:1,B:5000000000000" << true << false << 0 << 0 << 0
        << "A|n1||999,999,999,999\nA|n2||1\n||[소 계]|1,000,000,000,000|S\nB|n3||5,000,000,000,000\n"
           "||[소 계]|5,000,000,000,000|S\n||[합 계]|6,000,000,000,000";
    // The subtotal row repeats the key, and columns 1 to 2 are copied from its group, so n1
    // appears again beside A. The total row gets neither.
    QTest::newRow("key text and copied range")
        << "A:1,B:2" << true << true << 1 << 2 << 0
        << "A|n1||1\nA|n1|[소 계]|1|S\nB|n2||2\nB|n2|[소 계]|2|S\n||[합 계]|3";
}

void TestSubtotals::insertSubTotal()
{
    QFETCH(QString, rows);
    QFETCH(bool, total);
    QFETCH(bool, keyText);
    QFETCH(int, firstCopy);
    QFETCH(int, lastCopy);
    QFETCH(int, cumulative);
    QFETCH(QString, expected);
    TestEnv env;
    SpreadGrid g;
    build(g, rows, total);
    // The arguments are positional and easy to mix up. The ones varied in these tests are the
    // total flag (8th), key text (12th), copied range (13th and 16th), bold (14th), spacer rows
    // (18th), page breaks (19th) and running totals (20th).
    InsertSubTotal(&g, 1, {4}, 0, 3, 0, 1, total, 0, false, 0, keyText, firstCopy, true, false, lastCopy,
                   QStringLiteral("[소 계]"), 0, false, cumulative);
    QCOMPARE(dump(g), expected);
    QVERIFY(env.messages.shown.isEmpty());
}

void TestSubtotals::spacerRows()
{
    TestEnv env;
    SpreadGrid g;
    build(g, QStringLiteral("A:1,B:2"), true);
    // Row 2 is still B's data row here. A's subtotal is inserted in front of it, and so takes its
    // height of 20.
    g.sheet()->setRowHeight(2, 20);
    InsertSubTotal(&g, 1, {4}, 0, 3, 0, 1, true, 0, false, 0, false, 0, true, false, 0, QStringLiteral("[소 계]"), 1,
                   false, 0);
    // A, sub, spacer, B, sub, spacer, total
    QCOMPARE(g.maxRows(), 7);
    QVERIFY(IsSubTotalRow(&g, 2));
    QVERIFY(!IsSubTotalRow(&g, 3));
    // Asked from column 2, inside the span, to show that the spacer is one cell across all four
    // columns.
    const Span* sp = g.sheet()->spanAt(2, 3);
    QVERIFY(sp);
    QCOMPARE(sp->cols, 4);
    QCOMPARE(g.sheet()->rowHeight(2), 20.0);   // bold: the height of the row it precedes
    QCOMPARE(g.sheet()->rowHeight(3), 30.0);
    QVERIFY(g.sheet()->spanAt(1, 6));
    QCOMPARE(g.text(3, 7), QStringLiteral("[합 계]"));
    // The sum formula has followed the inserted rows: 1 + 2 = 3, with neither subtotal counted.
    QCOMPARE(g.text(4, 7), QStringLiteral("3"));
}

void TestSubtotals::pageBreaks()
{
    TestEnv env;
    SpreadGrid g;
    build(g, QStringLiteral("A:1,A:1,B:1,C:1"), true);
    InsertSubTotal(&g, 1, {4}, 0, 3, 0, 1, true, 0, false, 0, false, 0, false, false, 0, QStringLiteral("[소 계]"), 0,
                   true, 0);
    // The break sits on the first row of the next group, so a subtotal stays on the page with its
    // group. Nothing breaks before the total row, which keeps it with the last subtotal.
    QCOMPARE(dump(g), QStringLiteral("A|n1||1\nA|n2||1\n||[소 계]|2|S\nB|n3||1|P\n||[소 계]|1|S\n"
                                     "C|n4||1|P\n||[소 계]|1|S\n||[합 계]|4"));
}

void TestSubtotals::subTotalRowTakesHeightBelow_data()
{
    // The height must not depend on the bold setting, so the same grid is run both ways.
    QTest::addColumn<bool>("bold");
    QTest::newRow("bold") << true;
    QTest::newRow("plain") << false;
}

void TestSubtotals::subTotalRowTakesHeightBelow()
{
    QFETCH(bool, bold);
    TestEnv env;
    SpreadGrid g;
    build(g, QStringLiteral("A:1,B:2"), false);
    g.sheet()->setRowHeight(2, 20);   // the row the subtotal goes before is taller than the rest
    InsertSubTotal(&g, 1, {4}, 0, 3, 0, 1, false, 0, false, 0, false, 0, bold, false, 0, QStringLiteral("[소 계]"), 1,
                   false, 0);
    // Row 2 is A's subtotal, row 3 its spacer.
    QVERIFY(IsSubTotalRow(&g, 2));
    QCOMPARE(g.sheet()->rowHeight(2), 20.0);
    QCOMPARE(g.sheet()->rowHeight(3), 30.0);
}

void TestSubtotals::textAmountsCountAsNumbers()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(4);
    g.setMaxRows(3);
    // A text column holding formatted amounts: the sum reads the number, not "1" of "1,000".
    g.setText(1, 1, QStringLiteral("A"));
    g.setText(4, 1, QStringLiteral("1,000"));
    g.setText(1, 2, QStringLiteral("A"));
    g.setText(4, 2, QStringLiteral("2,500"));
    g.setText(1, 3, QStringLiteral("B"));
    g.setText(4, 3, QStringLiteral("1,000,000"));
    InsertSubTotal(&g, 1, {4}, 0, 3, 0, 1, false, 0, false, 0, false, 0, false, false, 0, QStringLiteral("[소 계]"), 0,
                   false, 0);
    // A's subtotal is inserted as row 3, which moves B to row 4 and puts B's subtotal in row 5.
    // Reading only up to the comma would give 1 + 2 = 3 instead of 3500.
    QCOMPARE(g.sheet()->value(4, 3), 3500.0);
    QCOMPARE(g.sheet()->value(4, 5), 1000000.0);
}

void TestSubtotals::emptyGrid()
{
    TestEnv env;
    SpreadGrid g;
    build(g, {}, false);
    // Running totals are asked for as well, so an empty grid must not gain even a running row. In
    // the second half the total is the only row, and it must not be taken for a group.
    InsertSubTotal(&g, 1, {4}, 0, 3, 0, 1, false, 0, false, 0, false, 0, false, false, 0, QStringLiteral("[소 계]"), 0,
                   false, 1);
    QCOMPARE(g.maxRows(), 0);
    build(g, {}, true);
    InsertSubTotal(&g, 1, {4}, 0, 3, 0, 1, true, 0, false, 0, false, 0, false, false, 0, QStringLiteral("[소 계]"), 0,
                   false, 0);
    QCOMPARE(g.maxRows(), 1);
}

void TestSubtotals::isSubTotalRow()
{
    TestEnv env;
    SpreadGrid g;
    build(g, QStringLiteral("A:1,B:2"), true);
    InsertSubTotal(&g, 1, {4}, 0, 3, 0, 1, true, 0, false, 0, false, 0, true, false, 0, QStringLiteral("[소 계]"), 0,
                   false, 0);
    QVERIFY(!IsSubTotalRow(&g, 1));
    QVERIFY(IsSubTotalRow(&g, 2));
    QVERIFY(!IsSubTotalRow(&g, g.maxRows()));   // the total row
    // Subtotal rows are locked, grey and bold; the row header stays plain.
    QVERIFY(g.sheet()->isLocked(2, 2));
    QCOMPARE(g.sheet()->backColor(2, 2), QColor(225, 225, 225));
    QVERIFY(g.sheet()->cellFont(4, 2).bold());
    QVERIFY(!g.sheet()->cellFont(0, 2).bold());
}

void TestSubtotals::totalRowAndSumFormula()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(6);
    g.setMaxRows(9);
    SetSpreadNumberCell(&g, 6, 0, false, -1, true);
    // The amounts are 100 to 900, which add up to 4,500. The total goes into row 10 and takes its
    // height from row 9, set just below.
    for (int r = 1; r <= 9; ++r) g.setText(6, r, QString::number(r * 100));
    g.sheet()->setRowHeight(9, 18);
    AddSpreadTotalRow(&g, 1, true, QStringLiteral("[합 계]"));
    SetSpreadSumFormula(&g, 6);
    QCOMPARE(g.sheet()->formula(6, 10), QStringLiteral("SUM(R1C6:R9C6)"));
    QCOMPARE(g.sheet()->displayText(6, 10), QStringLiteral("4,500"));
    QCOMPARE(g.text(1, 10), QStringLiteral("[합 계]"));
    QCOMPARE(g.sheet()->rowHeight(10), 18.0);
    QCOMPARE(g.sheet()->backColor(3, 10), kTotalRowColor);
    QVERIFY(g.sheet()->isLocked(3, 10));
    // Going from 100 to -100 lowers the sum by 200, which shows that the formula recalculates
    // after an edit. The negative amount also turns red.
    g.setText(6, 1, QStringLiteral("-100"));
    QCOMPARE(g.sheet()->displayText(6, 10), QStringLiteral("4,300"));
    QCOMPARE(g.sheet()->foreColor(6, 1), QColor(Qt::red));
}

void TestSubtotals::colSum()
{
    SpreadGrid g;
    g.setMaxCols(3);
    g.setMaxRows(3);
    for (int r = 1; r <= 3; ++r) {
        g.setText(1, r, QString::number(r));
        // Column 3 is filled first to show that the call clears the target column: row 1 gets the
        // sum 1 + 2 + 3 = 6 and the rows below end up empty.
        g.setText(3, r, QStringLiteral("x"));
    }
    SetSpreadColSum(&g, 1, 3);
    QCOMPARE(g.sheet()->formula(3, 1), QStringLiteral("SUM(R1C1:R3C1)"));
    QCOMPARE(g.sheet()->value(3, 1), 6.0);
    QVERIFY(g.text(3, 2).isEmpty());
}

void TestSubtotals::totalSheet()
{
    SpreadGrid list, total;
    list.setMaxCols(3);
    list.sheet()->setColWidth(2, 15);
    list.sheet()->setColHidden(3, true);
    total.setMaxRows(1);
    // The strip takes its column count, widths and hidden columns from the list, so both line up.
    // Its row count stays as set before the call.
    MakeSpreadTotalSheet(&total, &list, 1);
    QCOMPARE(total.maxCols(), 3);
    QCOMPARE(total.sheet()->colWidth(2), 15.0);
    QVERIFY(total.sheet()->colHidden(3));
    QCOMPARE(total.text(1, 1), QStringLiteral("[합 계]"));
    QCOMPARE(total.sheet()->backColor(2, 1), kTotalRowColor);
    QCOMPARE(total.maxRows(), 1);
    QCOMPARE(total.text(0, 1), QStringLiteral(" "));
}

void TestSubtotals::sortKeepsRowsTogether()
{
    TestEnv env;
    SpreadGrid g;
    build(g, QStringLiteral("C:3,A:1,B:2"), true);
    SpreadSheet* s = g.sheet();
    // The tag, colour and height are put on row 1, key C, which the ascending sort moves to row 3.
    // All three must arrive there with it.
    s->setCellTag(0, 1, QStringLiteral("tagC"));
    s->applyStyle(-1, 1, StyleBack(Qt::yellow));
    s->setRowHeight(1, 30);
    g.setUserColSort(true);
    // Rows for which this returns true keep their place. Both tests are made at sort time, so the
    // last row is recognised whatever the row count then is.
    g.setSortKeep([&](int r) { return r == g.maxRows() || IsSubTotalRow(&g, r); });
    QSignalSpy before(&g, &SpreadGrid::beforeUserSort), after(&g, &SpreadGrid::afterUserSort);
    g.userSort(1, true);
    QCOMPARE(before.count(), 1);
    QCOMPARE(after.count(), 1);
    QCOMPARE(g.text(1, 1), QStringLiteral("A"));
    QCOMPARE(g.text(1, 3), QStringLiteral("C"));
    QCOMPARE(s->cellTag(0, 3), QStringLiteral("tagC"));
    QCOMPARE(s->backColor(2, 3), QColor(Qt::yellow));
    QCOMPARE(s->rowHeight(3), 30.0);
    QCOMPARE(g.text(3, 4), QStringLiteral("[합 계]"));   // the total row stays last
    QCOMPARE(g.text(4, 4), QStringLiteral("6"));
    // Sorted downwards by amount, the total of 6 would come first if it took part. Finding C, with
    // 3, on top shows that it was kept out.
    g.userSort(4, false);
    QCOMPARE(g.text(1, 1), QStringLiteral("C"));
    // A sort the handler cancels changes nothing.
    connect(&g, &SpreadGrid::beforeUserSort, this, [](int, bool* cancel) { *cancel = true; });
    g.userSort(1, true);
    QCOMPARE(g.text(1, 1), QStringLiteral("C"));
}

void TestSubtotals::merges_data()
{
    QTest::addColumn<int>("mode");     // 1 always, 2 restricted
    QTest::addColumn<bool>("keyed");   // merge column 2 on hidden column 3
    QTest::addColumn<QString>("expected");   // merged flags of column 2, rows 2..4
    QTest::newRow("always") << 1 << false << "1 1 1";
    // Restricted merging also needs the column to the left to be merged. Column 1 changes from X
    // to Y at row 3, so the equal names there stay apart.
    QTest::newRow("restricted") << 2 << false << "1 0 1";
    // The key column decides in place of the name: 1 and 2 differ at row 2, so that row stays
    // apart, while rows 3 and 4 share key 2 with the row above.
    QTest::newRow("keyed on hidden column") << 1 << true << "0 1 1";
}

void TestSubtotals::merges()
{
    QFETCH(int, mode);
    QFETCH(bool, keyed);
    QFETCH(QString, expected);
    SpreadSheet s;
    s.setMaxCols(3);
    s.setMaxRows(4);
    const char* c1[] = {"X", "X", "Y", "Y"};
    const char* c3[] = {"1", "2", "2", "2"};   // two people of the same name
    for (int r = 1; r <= 4; ++r) {
        s.setText(1, r, QString::fromLatin1(c1[r - 1]));
        s.setText(2, r, QStringLiteral("김철수"));
        s.setText(3, r, QString::fromLatin1(c3[r - 1]));
    }
    s.setColMerge(1, MergeMode::Always);
    // The number from the table is cast directly, so the table relies on the numeric values of
    // MergeMode.
    s.setColMerge(2, MergeMode(mode));
    if (keyed) s.setColMergeKey(2, 3);
    QStringList got;
    for (int r = 2; r <= 4; ++r) got << (s.mergedWithAbove(2, r) ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
}

void TestSubtotals::deleteRowHandsBackRow()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(2);
    g.setMaxRows(6);
    for (int r = 1; r <= 4; ++r) g.setText(1, r, QString::number(r));
    g.setActiveCell(1, 2);
    // -2 stands for the active row, here 2. The variable is passed by reference and comes back
    // holding the real row number.
    int row = -2;
    DeleteSpreadRow(&g, row, true, true);
    QCOMPARE(row, 2);
    // Six rows become three: the filled row goes, and so do the two empty rows at the end.
    QCOMPARE(g.maxRows(), 3);
    QCOMPARE(g.text(1, 2), QStringLiteral("3"));
    QCOMPARE(env.notice.shown, QStringList{QStringLiteral("자료를 삭제하였습니다.")});
}

void TestSubtotals::lockRowKeepsColour()
{
    SpreadGrid g;
    g.setMaxCols(2);
    g.setMaxRows(2);
    LockSpreadRow(&g, 1, true, true);
    QCOMPARE(g.sheet()->backColor(1, 1), QColor(225, 225, 225));
    // Unlocking a row leaves it grey, but unlocking a column further down turns it white again.
    // Code that unlocks rows cannot count on the colour being reset.
    LockSpreadRow(&g, 1, true, false);
    QVERIFY(!g.sheet()->isLocked(1, 1));
    QCOMPARE(g.sheet()->backColor(1, 1), QColor(225, 225, 225));
    LockSpreadCol(&g, 2, true, true);
    QCOMPARE(g.sheet()->backColor(2, 2), QColor(225, 225, 225));
    LockSpreadCol(&g, 2, true, false);
    QCOMPARE(g.sheet()->backColor(2, 2), QColor(255, 255, 255));
}

void TestSubtotals::numberCellRange_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("total");
    // The range limits what is typed into a number cell...
    QTest::newRow("typed, the limit") << true << "999999999999" << "999,999,999,999.00" << "1,000,000,000,000.00";
    // A refused entry leaves the cell empty, so the total shows only the 1 from row 2.
    QTest::newRow("typed, past it") << true << "1000000000000" << "" << "1.00";
    QTest::newRow("typed, negative past it") << true << "-999999999999.5" << "" << "1.00";
    // ...not what the program fills in: that is shown whatever its size, and summed.
    QTest::newRow("filled, past it") << false << "1000000000000" << "1,000,000,000,000.00"
                                     << "1,000,000,000,001.00";
    QTest::newRow("filled, negative past it") << false << "-999,999,999,999.5" << "-999,999,999,999.50"
                                              << "-999,999,999,998.50";
    // A double holds about 16 significant digits, so the nearest value it can store is shown.
    // Neighbouring values at this size are 2048 apart, which is why adding the 1 from row 2 leaves
    // the total unchanged.
    QTest::newRow("filled, twenty digits") << false << "12345678901234567890"
                                           << "12,345,678,901,234,567,168.00" << "12,345,678,901,234,567,168.00";
}

void TestSubtotals::numberCellRange()
{
    QFETCH(bool, typed);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, total);
    SpreadGrid g;
    g.setMaxCols(2);
    g.setMaxRows(2);
    SetSpreadNumberCell(&g, 2, 2, true, -1, true);
    g.setText(2, 2, QStringLiteral("1"));
    AddSpreadTotalRow(&g, 1, true, QStringLiteral("[합 계]"));
    SetSpreadSumFormula(&g, 2);
    if (typed)   // as the cell's editor commits it
        g.sheet()->setData(g.sheet()->index(0, 1), text, Qt::EditRole);
    else
        g.setText(2, 1, text);
    QCOMPARE(g.sheet()->displayText(2, 1), shown);
    QCOMPARE(g.sheet()->displayText(2, 3), total);
}

void TestSubtotals::designClearsAndCaptions()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(2);
    g.setMaxRows(5);
    g.setText(1, 0, QStringLiteral("이름"));
    CommonSpreadDesign(&g, false, false, false, true, true);
    QCOMPARE(g.maxRows(), 5);
    QCOMPARE(g.text(1, 0), QStringLiteral("이름"));
    QCOMPARE(g.operationMode(), OperationMode::Normal);   // bSingleSelect alone does nothing
    QVERIFY(g.editModePermanent());
    QVERIFY(!g.sheet()->isLocked(1, 1));
    // With the row headers hidden the design leaves the corner empty. Once they are shown again,
    // the next design call puts the caption in.
    g.setRowHeadersShow(false);
    CommonSpreadDesign(&g, true, true, true, true, true);
    QCOMPARE(g.maxRows(), 0);
    QVERIFY(g.text(0, 0).isEmpty());
    QCOMPARE(g.operationMode(), OperationMode::SingleSelect);
    g.setRowHeadersShow(true);
    CommonSpreadDesign(&g, true, true, true, true, true);
    QCOMPARE(g.text(0, 0), QStringLiteral("No"));
    QCOMPARE(g.sheet()->look().shadowColor, QColor(185, 220, 185));
    // A cell outside the grid gives an empty string; at this point the grid has two columns and no
    // rows.
    QCOMPARE(GetSpreadText(&g, 9, 9), QString());
    g.setMaxRows(2);
    g.setText(2, 2, QStringLiteral("active"));
    g.setActiveCell(2, 2);
    QCOMPARE(GetSpreadText(&g, -2, -2), QStringLiteral("active"));
    // A corner text the form gave before the design stays.
    SpreadGrid named;
    named.setMaxCols(1);
    named.sheet()->setHeaderText(0, 0, QStringLiteral("일자"));
    CommonSpreadDesign(&named, true, true, false, true, true);
    QCOMPARE(named.text(0, 0), QStringLiteral("일자"));
}

QTEST_MAIN(TestSubtotals)
#include "test_subtotals.moc"
