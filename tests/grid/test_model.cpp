/*
 * Checks the sheet model without a visible grid: which rows count as data, how numbers are read
 * and shown, and whether text, values, tags, styles and heights stay with their row when rows
 * move. The later tests look at the pool that holds what a cell has beyond its value, such as a
 * tag, a style of its own or a formula. Cells styled alike share an entry there, so changing one
 * must not touch the others, and unused entries must not pile up.
 */
#include "spreadsheet.h"

#include <QtTest>

using namespace grid;

class TestModel : public QObject {
    Q_OBJECT
private slots:
    void lastDataRowIgnoresFormulaResults();
    void keptFormulaResultCountsAsData();
    void numberText_data();
    void numberText();
    void parseNumber_data();
    void parseNumber();
    void rowsMoveWithTheirExtras_data();
    void rowsMoveWithTheirExtras();
    void sortKeepsRowsTogether();
    void refreshKeepsExtrasPoolFlat_data();
    void refreshKeepsExtrasPoolFlat();
    void styledAreaSharesOneEntry_data();
    void styledAreaSharesOneEntry();
    void sharedEntryChangesOneCell();
};

namespace {
// The set bits are raised along with the values they belong to, on top of those StyleType has
// already set.
CellStyle numberStyle(int decimals, bool sep)
{
    CellStyle st = StyleType(CellType::Number);
    st.set |= CellStyle::FDecimals | CellStyle::FSep;
    st.decimals = decimals;
    st.showSep = sep;
    return st;
}
}  // namespace

void TestModel::lastDataRowIgnoresFormulaResults()
{
    SpreadSheet s;
    s.setMaxCols(2);
    s.setMaxRows(10);
    // The formula covers all ten rows, but its results are not data, so the count stays at the
    // three rows typed in.
    QVERIFY(s.setFormula(2, -1, QStringLiteral("RC1*2")));
    for (int r = 1; r <= 3; ++r) s.setValue(1, r, r);
    QCOMPARE(s.value(2, 3), 6.0);
    QCOMPARE(s.dataRowCount(), 3);
    QCOMPARE(s.dataColCount(), 1);
    s.setText(1, 6, QStringLiteral("1,000"));
    QCOMPARE(s.dataRowCount(), 6);
    // Clearing row 6 has to bring the count back to 3, past rows 4 and 5, which were empty all
    // along.
    s.setText(1, 6, QString());
    QCOMPARE(s.dataRowCount(), 3);
}

void TestModel::keptFormulaResultCountsAsData()
{
    SpreadSheet s;
    s.setMaxCols(2);
    s.setMaxRows(4);
    s.setValue(1, 1, 5);
    QVERIFY(s.setFormula(2, 4, QStringLiteral("SUM(R1C1:R3C1)")));
    QCOMPARE(s.dataRowCount(), 1);
    // Once the formula is gone, its 5 is an ordinary value, so row 4 now counts and the total
    // rises from 1 to 4.
    s.removeFormulaKeepValue(2, 4);
    QCOMPARE(s.value(2, 4), 5.0);
    QCOMPARE(s.dataRowCount(), 4);
}

void TestModel::numberText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("sep");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("shown");
    QTest::newRow("thousands") << QStringLiteral("1,000") << 0 << true << QStringLiteral("1000") << QStringLiteral("1,000");
    // The plain text already has the style's two decimals, 1234.50; only the shown text adds the
    // thousands separator.
    QTest::newRow("decimals") << QStringLiteral("1234.5") << 2 << true << QStringLiteral("1234.50") << QStringLiteral("1,234.50");
    QTest::newRow("negative") << QStringLiteral("-1234567") << 0 << true << QStringLiteral("-1234567")
                              << QStringLiteral("-1,234,567");
    QTest::newRow("no separators") << QStringLiteral("25000") << 0 << false << QStringLiteral("25000") << QStringLiteral("25000");
    QTest::newRow("empty") << QString() << 0 << true << QString() << QString();
}

void TestModel::numberText()
{
    QFETCH(QString, typed);
    QFETCH(int, decimals);
    QFETCH(bool, sep);
    QFETCH(QString, plain);
    QFETCH(QString, shown);
    SpreadSheet s;
    s.setMaxCols(2);
    s.setMaxRows(2);
    s.applyStyle(1, -1, numberStyle(decimals, sep));
    s.setText(1, 1, typed);
    QCOMPARE(s.text(1, 1), plain);
    QCOMPARE(s.displayText(1, 1), shown);
    // Model indexes count from 0, so index 0, 0 is cell 1,1. A view must get the same text as
    // displayText gives.
    QCOMPARE(s.data(s.index(0, 0), Qt::DisplayRole).toString(), shown);
    // A formula result in the same column reads the same way.
    QVERIFY(s.setFormula(1, 2, QStringLiteral("R1C1*2")));
    // With an empty source there is no number to compare, so that case ends here.
    if (!typed.isEmpty()) {
        QVERIFY(!s.text(1, 2).contains(QLatin1Char(',')));
        QCOMPARE(s.value(1, 2), 2 * s.value(1, 1));
    }
}

void TestModel::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("separators") << QStringLiteral("1,000,000") << true << 1e6;
    QTest::newRow("spaces") << QStringLiteral("  12 ") << true << 12.0;
    QTest::newRow("plus") << QStringLiteral("+5") << true << 5.0;
    QTest::newRow("half") << QStringLiteral("-.5") << true << -0.5;
    QTest::newRow("exponent") << QStringLiteral("1e3") << true << 1000.0;
    QTest::newRow("leading zeros") << QStringLiteral("0012") << true << 12.0;
    // The whole text has to be a number. Reading just the front part would turn this date into
    // 2026, and 12kg into 12.
    QTest::newRow("date") << QStringLiteral("2026-01-01") << false << 0.0;
    QTest::newRow("name") << QStringLiteral("홍길동") << false << 0.0;
    QTest::newRow("code") << QStringLiteral("G00001") << false << 0.0;
    QTest::newRow("unit") << QStringLiteral("12kg") << false << 0.0;
    QTest::newRow("korean unit") << QStringLiteral("12원") << false << 0.0;
    QTest::newRow("double sign") << QStringLiteral("+-5") << false << 0.0;
    QTest::newRow("infinity") << QStringLiteral("inf") << false << 0.0;
    // Too large for a double. It is refused, as is inf, so an infinite value cannot slip into a
    // sum.
    QTest::newRow("overflow") << QStringLiteral("1e999") << false << 0.0;
    QTest::newRow("comma only") << QStringLiteral(",") << false << 0.0;
    QTest::newRow("blank") << QStringLiteral("   ") << false << 0.0;
    QTest::newRow("tenth") << QStringLiteral("0.1") << true << 0.1;
    QTest::newRow("amount with decimals") << QStringLiteral("1,234,567.89") << true << 1234567.89;
    QTest::newRow("negative zero") << QStringLiteral("-0") << true << -0.0;
    // This is 2 to the power 53 plus 1, which a double cannot hold. The literal rounds to
    // 9007199254740992, and the parsed text is expected to agree with it.
    QTest::newRow("sixteen digits") << QStringLiteral("9007199254740993") << true << 9007199254740993.0;
    QTest::newRow("phone") << QStringLiteral("010-1234-5678") << false << 0.0;
    QTest::newRow("dotted date") << QStringLiteral("2026.01.05") << false << 0.0;
    QTest::newRow("exponent sign") << QStringLiteral("1.5e-3") << true << 0.0015;
}

void TestModel::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double v = 0;
    QCOMPARE(SpreadSheet::parseNumber(text, &v), ok);
    // The output value is compared only on success; what a failed call leaves in it is not
    // checked.
    if (ok) QCOMPARE(v, value);
}

void TestModel::rowsMoveWithTheirExtras_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("expected");   // column 1 after the change, one letter a row, "." = empty
    QTest::newRow("insert in the middle") << QStringLiteral("insert") << QStringLiteral("a..bcd");
    QTest::newRow("delete in the middle") << QStringLiteral("delete") << QStringLiteral("ad");
    QTest::newRow("append") << QStringLiteral("append") << QStringLiteral("abcd.");
    // The positions refer to the rows as they were before the call: before 1, before 3, and after
    // the last row. Inserting one by one with shifting numbers would give .a.bcd for the first two
    // blocks.
    QTest::newRow("blocks") << QStringLiteral("blocks") << QStringLiteral(".ab.cd.");
}

void TestModel::rowsMoveWithTheirExtras()
{
    QFETCH(QString, op);
    QFETCH(QString, expected);
    SpreadSheet s;
    s.setMaxCols(2);
    s.setMaxRows(4);
    const QStringList start{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    for (int r = 1; r <= 4; ++r) {
        s.setText(1, r, start[r - 1]);
        s.setValue(2, r, r);
    }
    s.setCellTag(1, 4, QStringLiteral("tag-d"));
    // Column -1 means the whole row, so this checks that a row's own style travels along with its
    // cells' tags.
    s.applyStyle(-1, 4, StyleBold(true));
    if (op == QLatin1String("insert")) s.insertRows(2, 2);
    else if (op == QLatin1String("delete")) s.deleteRows(2, 2);
    else if (op == QLatin1String("append")) s.appendRows(1);
    else s.insertRowBlocks({{1, 1}, {3, 1}, {5, 1}});
    QCOMPARE(s.maxRows(), int(expected.size()));
    for (int r = 1; r <= s.maxRows(); ++r) {
        const QString want = expected[r - 1] == QLatin1Char('.') ? QString() : QString(expected[r - 1]);
        QCOMPARE(s.text(1, r), want);
        if (want.isEmpty()) {
            // New rows must be bare. With append, the new row lies right below the bold row d and
            // must not pick up its style.
            QVERIFY(s.isEmpty(2, r));
            QVERIFY(s.cellTag(1, r).isEmpty());
            QVERIFY(!s.style(1, r).bold);
        } else {
            // Column 2 holds the original row number, so b must still stand beside 2 wherever its
            // row has gone.
            QCOMPARE(s.value(2, r), double(start.indexOf(want) + 1));
            QCOMPARE(s.cellTag(1, r), want == QLatin1String("d") ? QStringLiteral("tag-d") : QString());
            QCOMPARE(s.style(1, r).bold, want == QLatin1String("d"));
        }
    }
}

void TestModel::sortKeepsRowsTogether()
{
    SpreadSheet s;
    s.setMaxCols(3);
    s.setMaxRows(5);
    s.applyStyle(2, -1, numberStyle(0, true));
    const double amounts[5] = {300, 100, 500, 200, 400};
    for (int r = 1; r <= 5; ++r) {
        s.setText(1, r, QStringLiteral("사원%1").arg(r));
        s.setValue(2, r, amounts[r - 1]);
        s.setCellTag(3, r, QString::number(r));
    }
    s.setRowHeight(3, 20);
    // Sorts by column 2, smallest first. The amounts 100, 200, 300, 400, 500 come from old rows 2,
    // 4, 1, 5, 3, which is the order listed below.
    s.sortRows(1, 5, {{2, true}});
    const int order[5] = {2, 4, 1, 5, 3};
    for (int r = 1; r <= 5; ++r) {
        QCOMPARE(s.text(1, r), QStringLiteral("사원%1").arg(order[r - 1]));
        QCOMPARE(s.value(2, r), amounts[order[r - 1] - 1]);
        QCOMPARE(s.cellTag(3, r), QString::number(order[r - 1]));
    }
    QCOMPARE(s.rowHeight(5), 20.0);   // old row 3 is last now
}

void TestModel::refreshKeepsExtrasPoolFlat_data()
{
    QTest::addColumn<QString>("refresh");
    QTest::newRow("emptied") << QStringLiteral("empty");
    QTest::newRow("rows deleted") << QStringLiteral("delete");
    QTest::newRow("half kept, refilled") << QStringLiteral("half");
}

// A register refreshed again and again: cells with extras of their own (a
// tag each, a colour on some) must not leave their old entries behind.
void TestModel::refreshKeepsExtrasPoolFlat()
{
    QFETCH(QString, refresh);
    constexpr int kRows = 300, kCols = 6;
    SpreadSheet s;
    s.setMaxCols(kCols);
    size_t first = 0;
    for (int round = 1; round <= 20; ++round) {
        if (refresh == QLatin1String("empty")) s.setMaxRows(0);
        else if (refresh == QLatin1String("delete")) s.deleteRows(1, s.maxRows());
        else s.setMaxRows(s.maxRows() / 2);
        s.setMaxRows(kRows);
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c) {
                // The round, column and row make each tag unique, so no two cells can share an
                // entry.
                s.setCellTag(c, r, QStringLiteral("%1/%2/%3").arg(round).arg(c).arg(r));
                // The round is part of the colour, so a kept cell really changes its style every
                // time.
                if (r % 3 == 0) s.applyStyle(c, r, StyleBack(QColor(255, 0, round)));
            }
        // The first round sets the limit. Later rounds store the same amount, so any growth means
        // old entries were not reused.
        if (round == 1) first = s.extPoolSize();
        QVERIFY2(s.extPoolSize() <= first, qPrintable(QStringLiteral("round %1: %2 entries, first %3")
                                                          .arg(round).arg(s.extPoolSize()).arg(first)));
    }
    // 300 rows by 6 columns make 1800 entries. A cell with both a tag and a colour still uses one.
    QCOMPARE(s.extPoolInUse(), size_t(kRows * kCols));
    s.setMaxRows(0);
    // With no rows left the pool must give its storage back, not just mark the entries as free.
    QCOMPARE(s.extPoolSize(), size_t(0));
}

void TestModel::styledAreaSharesOneEntry_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("entries");
    QTest::newRow("block") << QStringLiteral("block") << 1;
    // The 12000 cells are styled one at a time, yet equal styles must end up in one entry, as they
    // do for a block.
    QTest::newRow("cell by cell") << QStringLiteral("cells") << 1;
    QTest::newRow("two looks by turns") << QStringLiteral("turns") << 2;
    // The cell that had a colour first keeps an entry of its own, even though it ends up looking
    // like the rest of the block.
    QTest::newRow("block over a coloured cell") << QStringLiteral("over") << 2;
    // Styles given to a whole row or column are kept outside the cells, so no pool entry is used.
    QTest::newRow("row by row") << QStringLiteral("rows") << 0;
    QTest::newRow("column") << QStringLiteral("column") << 0;
}

void TestModel::styledAreaSharesOneEntry()
{
    QFETCH(QString, how);
    QFETCH(int, entries);
    constexpr int kRows = 400, kCols = 31;
    SpreadSheet s;
    s.setMaxCols(kCols);
    s.setMaxRows(kRows);
    CellStyle look = StyleBack(QColor(255, 220, 220));
    look.merge(StyleBold(true));
    const CellStyle other = StyleBack(QColor(220, 220, 255));
    if (how == QLatin1String("block")) {
        s.applyStyleBlock(2, 1, kCols, kRows, look);
    } else if (how == QLatin1String("cells") || how == QLatin1String("turns")) {
        for (int r = 1; r <= kRows; ++r)
            for (int c = 2; c <= kCols; ++c)
                s.applyStyle(c, r, how == QLatin1String("turns") && c % 7 == 0 ? other : look);
    } else if (how == QLatin1String("over")) {
        s.applyStyle(5, 5, other);
        s.applyStyleBlock(1, 1, kCols, kRows, look);
    } else if (how == QLatin1String("rows")) {
        for (int r = 1; r <= kRows; ++r) s.applyStyle(-1, r, look);
    } else {
        s.applyStyle(3, -1, look);
    }
    QCOMPARE(s.extPoolInUse(), size_t(entries));
    // Column 8 is no multiple of 7, so it has the main look in the alternating case too. The
    // column case styles column 3 alone.
    const int c = how == QLatin1String("column") ? 3 : 8;
    // Checks the last row here and the first row below, so an area that stops short at either end
    // is noticed.
    QCOMPARE(s.backColor(c, kRows), QColor(255, 220, 220));
    QVERIFY(s.style(c, 1).bold);
    if (how == QLatin1String("over")) {
        QCOMPARE(s.backColor(5, 5), QColor(255, 220, 220));   // the block's colour wins
        QVERIFY(s.style(5, 5).bold);
    }
}

// Cells sharing a style entry: changing one cell changes that cell only.
void TestModel::sharedEntryChangesOneCell()
{
    SpreadSheet s;
    s.setMaxCols(4);
    s.setMaxRows(6);
    s.applyStyleBlock(1, 1, 4, 6, StyleBack(Qt::yellow));
    // Up to here the 24 cells share the yellow entry. The red cell, the tag and the formula must
    // each split off their own cell without changing its neighbours.
    s.applyStyle(2, 3, StyleBack(Qt::red));
    s.setCellTag(3, 4, QStringLiteral("t"));
    QVERIFY(s.setFormula(4, 5, QStringLiteral("RC1+1")));
    s.setValue(1, 5, 2);
    s.applyStyle(1, -1, StyleBack(Qt::green));   // the column's colour clears the cells' own in column 1
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 4; ++c) {
            // Column 1 is green throughout, 2,3 is red, and the rest must still be yellow,
            // including the cells with the tag and the formula.
            const QColor want = c == 1 ? QColor(Qt::green) : c == 2 && r == 3 ? QColor(Qt::red) : QColor(Qt::yellow);
            QCOMPARE(s.backColor(c, r), want);
            QCOMPARE(s.cellTag(c, r), c == 3 && r == 4 ? QStringLiteral("t") : QString());
            QCOMPARE(s.formula(c, r), c == 4 && r == 5 ? QStringLiteral("RC1+1") : QString());
        }
    QCOMPARE(s.value(4, 5), 3.0);
    s.applyStyle(-1, -1, StyleBack(Qt::white));   // the sheet's colour clears them all
    QCOMPARE(s.backColor(2, 3), QColor(Qt::white));
    QCOMPARE(s.cellTag(3, 4), QStringLiteral("t"));
    // The yellow and red entries are released once no cell uses them, while the two cells with
    // other content keep theirs.
    QCOMPARE(s.extPoolInUse(), size_t(2));   // the tag and the formula
}

QTEST_MAIN(TestModel)
#include "test_model.moc"
