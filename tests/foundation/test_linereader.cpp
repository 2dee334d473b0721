/*
 * Checks that one list of SQL expressions paired with struct members serves both to build a select
 * list and to read those columns back. A row is stored in a new SQLite file and queried with
 * another column on either side of the reader's own, and the line is then read at an offset.
 */
#include "fakeseams.h"
#include "linereader.h"

#include <QtTest>

namespace {
struct Line {
    QString code;
    qint64 count = 0;
    double amount = 0;
};

// The order of the pairs sets both the order of the select list and the positions read, counted
// from the offset.
const LineReader<Line> kLine = {
    {QStringLiteral("s.code"), &Line::code},
    {QStringLiteral("s.count"), &Line::count},
    {QStringLiteral("s.amount"), &Line::amount},
};
}  // namespace

class TestLineReader : public QObject {
    Q_OBJECT
private slots:
    void readsThePositionsItSelects_data();
    void readsThePositionsItSelects();
};

void TestLineReader::readsThePositionsItSelects_data()
{
    QTest::addColumn<SqlParams>("stored");
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<double>("amount");
    QTest::newRow("values") << SqlParams{QStringLiteral("A1"), 3, 2.5} << QStringLiteral("A1") << qint64(3) << 2.5;
    QTest::newRow("NULL reads as empty and 0") << SqlParams{QVariant(), QVariant(), QVariant()} << QString() << qint64(0)
                                               << 0.0;
}

// A column before the line's own (the list's other table) and one after it
// leave the line as it is stored.
void TestLineReader::readsThePositionsItSelects()
{
    QFETCH(SqlParams, stored);
    QFETCH(QString, code);
    QFETCH(qint64, count);
    QFETCH(double, amount);
    TestEnv env;
    SqliteDb db;
    DbError e;
    QVERIFY(db.open(env.home() + QStringLiteral("/t.db"), QString(), false, true, &e));
    // The table declares these columns in the reverse of the reader's order, so reading by table
    // position would mix up the fields.
    QVERIFY(db.execScript(QStringLiteral("CREATE TABLE line(amount REAL, count INTEGER, code TEXT, name TEXT)"), &e));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO line(code, count, amount, name) VALUES (?, ?, ?, 'x')"), stored, nullptr,
                    &e));
    QCOMPARE(kLine.SelectList(), QStringLiteral("s.code, s.count, s.amount"));
    Recordset rs;
    QVERIFY(db.query(QStringLiteral("SELECT s.name, ") + kLine.SelectList() + QStringLiteral(", s.name FROM line AS s"),
                     {}, &rs, &e));
    // Position 0 is s.name, so code, count and amount are read from 1, 2 and 3.
    const Line l = kLine.Read(rs, 1);
    QCOMPARE(l.code, code);
    QCOMPARE(l.count, count);
    QCOMPARE(l.amount, amount);
    // 1 + 3 gives position 4, the s.name after the line's own columns.
    QCOMPARE(rs.text(1 + kLine.size()), QStringLiteral("x"));
}

QTEST_MAIN(TestLineReader)
#include "test_linereader.moc"
