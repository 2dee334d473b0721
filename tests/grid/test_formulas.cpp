/*
 * Checks the sheet's formulas by entering them, changing the cells they read and looking at the
 * resulting values, formula text and signals. Passing -1 as the row gives a formula to a whole
 * column, and -1 as the column gives it to a whole row; a formula set on a single cell takes
 * precedence. Most expected figures follow from the fill helper, where row 2, column 3 holds 23.
 * Results are read straight after each change, so recalculation has to be finished when the setter
 * returns.
 */
#include "formula.h"
#include "spreadsheet.h"

#include <QtTest>

using namespace grid;

class TestFormulas : public QObject {
    Q_OBJECT
private slots:
    void forms_data();
    void forms();
    void rejects_data();
    void rejects();
    void roundHalfAway_data();
    void roundHalfAway();
    void sumIgnoresTextAndReadsNumbers();
    void columnFormulaCoversAppendedRows();
    void rangeGrowsWhenRowsInsertedAboveTotal();
    void editRecomputesDependentsOnly();
    void removeFormulaKeepsValue();
    void clearRangeKeepsFormulas();
    void rowFormula();
    void cellFormulaOverridesColumnFormula();
    void circularReferenceDoesNotHang();
    void resultChangeIsSignalled();
};

namespace {
// 5 columns x 4 rows: column c row r holds r * 10 + c.
void fill(SpreadSheet& s)
{
    // The sixth column stays empty, so a formula can be put there without overwriting data.
    s.setMaxCols(6);
    s.setMaxRows(4);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 5; ++c) s.setValue(c, r, r * 10 + c);
}
}  // namespace

void TestFormulas::forms_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("expected");
    // R or C with a number names a fixed row or column; without one it means the formula's own.
    // The notation puts the row first, while setFormula and the columns of this table put the
    // column first.
    QTest::newRow("absolute") << "R2C3" << 6 << 1 << 23.0;
    QTest::newRow("same row") << "RC4+RC5" << 6 << 3 << 69.0;
    QTest::newRow("same column") << "R1C+R4C" << 2 << 5 << 54.0;
    // From column 2 this adds 12 + 22 + 32 + 42.
    QTest::newRow("same column range") << "SUM(R1C:R4C)" << 2 << 5 << 108.0;
    QTest::newRow("column range") << "SUM(R1C5:R4C5)" << 6 << 1 << 120.0;
    QTest::newRow("row range") << "SUM(RC1:RC5)" << 6 << 2 << 115.0;
    QTest::newRow("multiply and round") << "ROUND(RC1*1234.5,0)" << 6 << 1 << 13580.0;  // 11*1234.5 = 13579.5
    // The exact result is -13579.5. Halves go away from zero, so it becomes -13580 and mirrors the
    // positive case.
    QTest::newRow("round negative half") << "ROUND(0-RC1*1234.5,0)" << 6 << 1 << -13580.0;
    QTest::newRow("literal") << "2.5*4" << 6 << 1 << 10.0;
    // Column 40 is beyond the six columns of the sheet and counts as 0, which leaves the 11 from
    // column 1.
    QTest::newRow("past last column is empty") << "RC1+RC40" << 6 << 1 << 11.0;
    QTest::newRow("sum of several") << "SUM(R1C1:R2C2,R4C5)" << 6 << 4 << (11 + 12 + 21 + 22 + 45.0);
    QTest::newRow("lower case") << "sum(r1c1:r4c1)" << 6 << 1 << 104.0;
}

void TestFormulas::forms()
{
    QFETCH(QString, formula);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(double, expected);
    SpreadSheet s;
    fill(s);
    // The same-column cases sit on row 5, and fill makes just four rows.
    if (row > s.maxRows()) s.setMaxRows(row);   // a row below the data
    QVERIFY(s.setFormula(col, row, formula));
    QCOMPARE(s.value(col, row), expected);
}

void TestFormulas::rejects_data()
{
    QTest::addColumn<QString>("formula");
    QTest::newRow("unknown function") << "AVG(R1C1:R2C1)";
    QTest::newRow("open paren") << "SUM(R1C1:R2C1";
    QTest::newRow("row zero") << "R0C1";
    QTest::newRow("trailing text") << "RC1 x";
    QTest::newRow("round one argument") << "ROUND(RC1)";
}

void TestFormulas::rejects()
{
    QFETCH(QString, formula);
    SpreadSheet s;
    fill(s);
    QVERIFY(!s.setFormula(6, 1, formula));
    // A refused formula must leave nothing behind in the cell.
    QVERIFY(s.formula(6, 1).isEmpty());
}

void TestFormulas::roundHalfAway_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("d");
    QTest::addColumn<double>("expected");
    QTest::newRow("half up") << 2.5 << 0 << 3.0;
    QTest::newRow("half negative") << -2.5 << 0 << -3.0;
    QTest::newRow("below half") << 2.4999 << 0 << 2.0;
    // The nearest double to 2.675 is slightly smaller, so rounding its exact binary value would
    // give 2.67. The function has to round the decimal number as written.
    QTest::newRow("two digits") << 2.675 << 2 << 2.68;
}

void TestFormulas::roundHalfAway()
{
    QFETCH(double, v);
    QFETCH(int, d);
    QFETCH(double, expected);
    QCOMPARE(RoundHalfAway(v, d), expected);
}

void TestFormulas::sumIgnoresTextAndReadsNumbers()
{
    SpreadSheet s;
    s.setMaxCols(2);
    s.setMaxRows(4);
    CellStyle num = StyleType(CellType::Number);
    // The bits in set go together with the two fields assigned below them.
    num.set |= CellStyle::FSep | CellStyle::FDecimals;
    num.showSep = true;
    num.decimals = 0;
    s.applyStyle(1, -1, num);
    s.setText(1, 1, QStringLiteral("1,000"));
    s.setText(1, 2, QStringLiteral("2500"));
    QCOMPARE(s.displayText(1, 1), QStringLiteral("1,000"));
    QCOMPARE(s.displayText(1, 2), QStringLiteral("2,500"));
    // Row 3 gets a text type of its own within the number column, and the sum then counts memo as
    // nothing: 1000 + 2500 = 3500.
    s.applyStyle(1, 3, StyleType(CellType::Text));
    s.setText(1, 3, QStringLiteral("memo"));
    QVERIFY(s.setFormula(1, 4, QStringLiteral("SUM(R1C1:R3C1)")));
    QCOMPARE(s.value(1, 4), 3500.0);
    QCOMPARE(s.displayText(1, 4), QStringLiteral("3,500"));
}

void TestFormulas::columnFormulaCoversAppendedRows()
{
    SpreadSheet s;
    fill(s);
    QVERIFY(s.setFormula(6, -1, QStringLiteral("RC4+RC5")));
    QCOMPARE(s.value(6, 2), 24.0 + 25.0);
    s.appendRows(2);
    s.setValue(4, 6, 100);
    s.setValue(5, 6, 1);
    QCOMPARE(s.value(6, 6), 101.0);
    // The new first row takes on the column formula too: 7 plus an empty cell gives 7. The old row
    // 2 is now row 3 and still shows 49.
    s.insertRows(1, 1);
    s.setValue(4, 1, 7);
    QCOMPARE(s.value(6, 1), 7.0);
    QCOMPARE(s.value(6, 3), 24.0 + 25.0);
}

void TestFormulas::rangeGrowsWhenRowsInsertedAboveTotal()
{
    SpreadSheet s;
    fill(s);
    s.appendRows(1);   // row 5: total
    QVERIFY(s.setFormula(5, 5, QStringLiteral("SUM(R1C5:R4C5)")));
    QCOMPARE(s.value(5, 5), 15.0 + 25 + 35 + 45);
    // Row 5 is one past the end of the range R1 to R4, yet the range grows to R6 while the total
    // itself moves to row 7. The 1000 entered in a new row then lifts 120 to 1120.
    s.insertRows(5, 2);   // rows added just above the total join its range
    QCOMPARE(s.formula(5, 7), QStringLiteral("SUM(R1C5:R6C5)"));
    s.setValue(5, 5, 1000);
    QCOMPARE(s.value(5, 7), 1120.0);
    // Deleting the first row takes its 15 away, so 1120 becomes 1105, and both the total and the
    // end of its range move up by one.
    s.deleteRows(1, 1);
    QCOMPARE(s.formula(5, 6), QStringLiteral("SUM(R1C5:R5C5)"));
    QCOMPARE(s.value(5, 6), 1105.0);
}

void TestFormulas::editRecomputesDependentsOnly()
{
    SpreadSheet s;
    fill(s);
    s.appendRows(1);
    QVERIFY(s.setFormula(6, -1, QStringLiteral("RC4*2")));
    QVERIFY(s.setFormula(6, 5, QStringLiteral("SUM(R1C6:R4C6)")));
    QVERIFY(s.setFormula(1, 5, QStringLiteral("R5C6+1")));
    QCOMPARE(s.value(6, 5), 2.0 * (14 + 24 + 34 + 44));
    // The change has to travel three steps in order: 6,2 doubles to 2000, the sum in 6,5 becomes
    // 2184, and 1,5 adds 1 to that. Recalculating in another order would leave an old figure in
    // one of them.
    s.setValue(4, 2, 1000);
    QCOMPARE(s.value(6, 2), 2000.0);
    QCOMPARE(s.value(6, 5), 2.0 * (14 + 1000 + 34 + 44));
    QCOMPARE(s.value(1, 5), 2.0 * (14 + 1000 + 34 + 44) + 1);
}

void TestFormulas::removeFormulaKeepsValue()
{
    SpreadSheet s;
    fill(s);
    QVERIFY(s.setFormula(6, 1, QStringLiteral("SUM(R1C1:R4C1)")));
    s.removeFormulaKeepValue(6, 1);
    QVERIFY(s.formula(6, 1).isEmpty());
    QCOMPARE(s.value(6, 1), 104.0);
    s.setValue(1, 1, 0);
    QCOMPARE(s.value(6, 1), 104.0);
    // Under a column formula the cell keeps its value as well.
    QVERIFY(s.setFormula(5, -1, QStringLiteral("RC1*2")));
    QCOMPARE(s.value(5, 2), 42.0);
    // Only this cell leaves the column formula: it stays at 42 after its source changes, while row
    // 3 goes on following column 1, from 62 to 2.
    s.removeFormulaKeepValue(5, 2);
    s.setValue(1, 2, 100);
    QCOMPARE(s.value(5, 2), 42.0);
    QCOMPARE(s.value(5, 3), 62.0);
    s.setValue(1, 3, 1);
    QCOMPARE(s.value(5, 3), 2.0);
}

void TestFormulas::clearRangeKeepsFormulas()
{
    SpreadSheet s;
    fill(s);
    QVERIFY(s.setFormula(6, -1, QStringLiteral("RC1")));
    // The cleared cells are the ones the formulas read. An empty source counts as 0, and the
    // formulas in column 6 stay alive for the next entry.
    s.clearRange(1, 1, 1, 4);
    QVERIFY(s.isEmpty(1, 1));
    QCOMPARE(s.formula(6, 2), QStringLiteral("RC1"));
    QCOMPARE(s.value(6, 2), 0.0);
    s.setValue(1, 2, 5);
    QCOMPARE(s.value(6, 2), 5.0);
}

void TestFormulas::rowFormula()
{
    SpreadSheet s;
    fill(s);
    s.appendRows(1);
    // With C left open, each column of row 5 adds up its own cells: 13 + 23 + 33 + 43 in column 3.
    QVERIFY(s.setFormula(-1, 5, QStringLiteral("SUM(R1C:R4C)")));
    QCOMPARE(s.value(3, 5), 13.0 + 23 + 33 + 43);
    s.setValue(3, 1, 0);
    QCOMPARE(s.value(3, 5), 23.0 + 33 + 43);
}

void TestFormulas::cellFormulaOverridesColumnFormula()
{
    SpreadSheet s;
    fill(s);
    QVERIFY(s.setFormula(6, -1, QStringLiteral("RC1")));
    QVERIFY(s.setFormula(6, 4, QStringLiteral("SUM(R1C6:R3C6)")));
    QCOMPARE(s.value(6, 4), 11.0 + 21 + 31);
    // The 100 reaches the total by way of the column formula in 6,1, so a formula has to notice
    // changes in other formulas' results.
    s.setValue(1, 1, 100);
    QCOMPARE(s.value(6, 4), 100.0 + 21 + 31);
}

void TestFormulas::circularReferenceDoesNotHang()
{
    SpreadSheet s;
    fill(s);
    QVERIFY(s.setFormula(6, 1, QStringLiteral("R2C6+1")));
    QVERIFY(s.setFormula(6, 2, QStringLiteral("R1C6+1")));
    s.setValue(1, 1, 3);   // no endless loop
    // No particular number is promised for a circle. The calls must return and the value must be
    // an ordinary one, as NaN would fail this comparison.
    QVERIFY(s.value(6, 1) >= 0);
}

void TestFormulas::resultChangeIsSignalled()
{
    SpreadSheet s;
    fill(s);
    QVERIFY(s.setFormula(6, 1, QStringLiteral("SUM(R1C1:R4C1)")));
    // The spy starts after the formula is set, so the first calculation is not counted. The signal
    // carries the column first, then the row.
    QSignalSpy spy(&s, &SpreadSheet::formulaResultChanged);
    s.setValue(1, 3, 0);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), 6);
    QCOMPARE(spy.first().at(1).toInt(), 1);
    s.setValue(5, 3, 0);   // not read by the formula
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(TestFormulas)
#include "test_formulas.moc"
