// The accident register's queries and the delete, over a small register.
#include "fixture.h"
#include "sagologic.h"

// Checks the sagologic statements and the accident delete against five persons spread over three
// accidents. A new environment is filled before each test function or data row and thrown away
// afterwards, so a test may delete or add rows freely. The query tests pass a filter to a
// sagologic builder, which returns the SQL and fills the parameter list, then run both and compare
// one column joined by commas, so row order counts as well as content. The filter type is
// registered as a metatype because data rows carry it by value.
Q_DECLARE_METATYPE(sagologic::ReportFilter)

namespace {

// The given column of every row the statement returns, joined by commas.
QString rows(const QString& sql, const SqlParams& params, const QString& col)
{
    // A result of zero or less from OpenRecordset skips the loop, so the join gives an empty
    // string. The recordset is closed on both paths.
    Recordset rs;
    QStringList out;
    if (OpenRecordset(rs, sql, params) > 0)
        for (; !rs.eof(); rs.MoveNext()) out << rs.text(col);
    CloseAdoObject(rs);
    return out.join(QLatin1Char(','));
}

}  // namespace

// Qt Test finds the tests by slot name: a slot ending in _data supplies the rows for its namesake,
// while init and cleanup run around each row. Renaming one half of a pair breaks the link.
class TestLogic : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void expenseView();
    void deleteWithPersons();
    void deleteGoneOrFailed();
    void accidentReports_data();
    void accidentReports();
    void expenseReport_data();
    void expenseReport();
    void peopleReport_data();
    void peopleReport();
    void listQuery_data();
    void listQuery();

private:
    TestEnv* env = nullptr;
    // The keys of the three accidents, assigned again by init for each run.
    qint64 a1 = 0, a2 = 0, a3 = 0;
};

void TestLogic::init()
{
    env = new TestEnv;
    afix::open(*env);
    // a1: 0001, 가해, 신고, 대인, workplace 1; a2: 0002, 피해, 미신고, 대물, workplace 2; a3: last year.
    a1 = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-03-01"), QStringLiteral("1"), QStringLiteral("1"),
                        QStringLiteral("1"), 1, QStringLiteral("10:00"));
    a2 = afix::accident(QStringLiteral("0002"), QStringLiteral("2026-02-01"), QStringLiteral("2"), QStringLiteral("2"),
                        QStringLiteral("2"), 2, QStringLiteral("09:00"));
    // Shares its code and workplace with a1 and falls one day before 2026, so a period starting on
    // 2026-01-01 must drop it.
    a3 = afix::accident(QStringLiteral("0001"), QStringLiteral("2025-12-31"), QStringLiteral("1"), QStringLiteral("1"),
                        QStringLiteral("3"), 1);
    // a1: 갑 with both blocks, 을 with a block whose total is 0, 병 with a negative injury total.
    afix::person(a1, QStringLiteral("갑"), {QStringLiteral("2026-03-10"), 300000, 200000, 100000, QStringLiteral("수리")},
                 {QStringLiteral("2026-02-01"), 1200000, 1000000, 200000, QStringLiteral("치료"), QStringLiteral("병원")},
                 QStringLiteral("1"), QStringLiteral("2"));
    // The direct amount is 5000 while the total is 0, which shows that the total decides whether a
    // block is listed. The last two arguments are the person's report state and side, here 2 and
    // 1, the reverse of 갑 and 병.
    afix::person(a1, QStringLiteral("을"), {QStringLiteral("2026-03-10"), 0, 5000, 0}, {}, QStringLiteral("2"),
                 QStringLiteral("1"));
    // Negative and without a closing date: it must still be listed, sort first, and drop out of a
    // closing period.
    afix::person(a1, QStringLiteral("병"), {}, {QString(), -50000, 0, 0}, QStringLiteral("1"), QStringLiteral("2"));
    // a2: one person, property paid; a3: a payment of last year's accident closed this year.
    afix::person(a2, QStringLiteral("정"), {QStringLiteral("2026-04-01"), 70000, 70000, 0}, {}, QStringLiteral("2"),
                 QStringLiteral("1"));
    // The accident is dated 2025-12-31 but the payment closes on 2026-01-05, so the two dates fall
    // on different sides of the year boundary.
    afix::person(a3, QStringLiteral("무"), {QStringLiteral("2026-01-05"), 10000, 10000, 0});
}

void TestLogic::cleanup()
{
    // Undoes init in reverse: the fixture was opened on this environment, so it is closed before
    // the environment is deleted.
    afix::close();
    delete env;
}

void TestLogic::expenseView()
{
    SqlParams p;
    const QString sql = sagologic::ExpenseViewQuery(a1, p);
    // The empty date first, then by date; 을's zero-total block is left out.
    QCOMPARE(rows(sql, p, QStringLiteral("enddate")), QStringLiteral(",2026-02-01,2026-03-10"));
    // One row per block, not per person: 갑 gives 1200000 for injury and 300000 for property, with
    // the -50000 of 병 ahead of them.
    QCOMPARE(rows(sql, p, QStringLiteral("totmoney")), QStringLiteral("-50000,1200000,300000"));
    QCOMPARE(rows(sql, p, QStringLiteral("direct")), QStringLiteral("0,1000000,200000"));
    QCOMPARE(rows(sql, p, QStringLiteral("detail")), QStringLiteral(",치료,수리"));
    QCOMPARE(rows(sql, p, QStringLiteral("bigo")), QStringLiteral(",병원,"));
    SqlParams none;
    // An accident without persons must give no rows. It gets its own parameter list, since p
    // already holds the values for a1.
    const qint64 empty = afix::accident(QStringLiteral("0002"), QStringLiteral("2026-05-05"));
    QCOMPARE(rows(sagologic::ExpenseViewQuery(empty, none), none, QStringLiteral("seq")), QString());
}

void TestLogic::deleteWithPersons()
{
    // Counting three persons first gives the zero after the delete its meaning.
    QCOMPARE(afix::count(QStringLiteral("tvsago_people"), QStringLiteral("mno = ?"), {a1}), 3);
    QCOMPARE(sagologic::DeleteAccident(a1), sagologic::DeleteOutcome::Deleted);
    QCOMPARE(afix::count(QStringLiteral("tvsago_mast"), QStringLiteral("mno = ?"), {a1}), 0);
    QCOMPARE(afix::count(QStringLiteral("tvsago_people"), QStringLiteral("mno = ?"), {a1}), 0);
    // Other accidents keep their persons.
    QCOMPARE(afix::count(QStringLiteral("tvsago_people")), 2);
}

void TestLogic::deleteGoneOrFailed()
{
    // No accident has this key, and that must be told apart from a delete the database refuses.
    QCOMPARE(sagologic::DeleteAccident(999), sagologic::DeleteOutcome::Gone);
    // The accident's own delete refused: its persons stay as they were.
    afix::exec(QStringLiteral("CREATE TRIGGER no_del BEFORE DELETE ON tvsago_mast BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    // The trigger aborts the delete of the accident row. All three persons must remain, so
    // removing persons and accident has to succeed or fail as one.
    QString error;
    QCOMPARE(sagologic::DeleteAccident(a1, &error), sagologic::DeleteOutcome::Failed);
    QVERIFY(!error.isEmpty());
    QCOMPARE(afix::count(QStringLiteral("tvsago_people"), QStringLiteral("mno = ?"), {a1}), 3);
}

void TestLogic::accidentReports_data()
{
    // The order travels as a plain int and is cast to AccidentOrder in the test: 0 is by date, 1
    // by employee, 2 by workplace.
    QTest::addColumn<int>("order");
    QTest::addColumn<sagologic::ReportFilter>("filter");
    QTest::addColumn<QString>("names");  // the drivers' names in the report's order, as accident dates
    sagologic::ReportFilter all;
    QTest::newRow("date order") << 0 << all << QStringLiteral("2025-12-31,2026-02-01,2026-03-01");
    // Code 0001 has the accidents of 2025-12-31 and 2026-03-01, which come by date before the
    // earlier 2026-02-01 of code 0002. The workplace order gives the same list, as both 0001
    // accidents are at workplace 1.
    QTest::newRow("employee order") << 1 << all << QStringLiteral("2025-12-31,2026-03-01,2026-02-01");
    QTest::newRow("workplace order") << 2 << all << QStringLiteral("2025-12-31,2026-03-01,2026-02-01");
    sagologic::ReportFilter year;
    year.period = true;
    year.date1 = QStringLiteral("2026-01-01");
    year.date2 = QStringLiteral("2026-12-14");
    QTest::newRow("period") << 0 << year << QStringLiteral("2026-02-01,2026-03-01");
    sagologic::ReportFilter from;
    from.codeFrom = QStringLiteral("0002");
    QTest::newRow("lower bound alone") << 0 << from << QStringLiteral("2026-02-01");
    sagologic::ReportFilter to;
    to.codeTo = QStringLiteral("0001");
    QTest::newRow("upper bound alone") << 0 << to << QStringLiteral("2025-12-31,2026-03-01");
    // A range from 0002 to 0001 matches nothing; the bounds are not swapped into order.
    sagologic::ReportFilter crossed;
    crossed.codeFrom = QStringLiteral("0002");
    crossed.codeTo = QStringLiteral("0001");
    QTest::newRow("crossed bounds") << 0 << crossed << QString();
    sagologic::ReportFilter side;
    side.side = 2;
    side.report = 2;
    QTest::newRow("피해, 미신고") << 0 << side << QStringLiteral("2026-02-01");
    sagologic::ReportFilter office;
    office.office = 1;
    QTest::newRow("workplace") << 0 << office << QStringLiteral("2025-12-31,2026-03-01");
}

void TestLogic::accidentReports()
{
    QFETCH(int, order);
    QFETCH(sagologic::ReportFilter, filter);
    QFETCH(QString, names);
    SqlParams p;
    const QString sql = sagologic::AccidentReportQuery(filter, sagologic::AccidentOrder(order), p);
    QCOMPARE(rows(sql, p, QStringLiteral("dealdate")), names);
}

void TestLogic::expenseReport_data()
{
    QTest::addColumn<sagologic::ReportFilter>("filter");
    QTest::addColumn<QString>("totals");
    sagologic::ReportFilter all;
    // Sorted by closing date, not by amount: no date, 2026-01-05, 2026-02-01, 2026-03-10,
    // 2026-04-01. The zero block of 을 is missing here too.
    QTest::newRow("every block") << all << QStringLiteral("-50000,10000,1200000,300000,70000");
    sagologic::ReportFilter year;
    year.period = true;
    year.date1 = QStringLiteral("2026-01-01");
    year.date2 = QStringLiteral("2026-12-14");
    // The closing date counts, not the accident date; an open block never.
    QTest::newRow("closing period") << year << QStringLiteral("10000,1200000,300000,70000");
    sagologic::ReportFilter kind;
    kind.kind = 2;
    QTest::newRow("대물 accidents") << kind << QStringLiteral("70000");
    // Side and report state are the accident's here, leaving a1 and a3. The 70000 of 정 stays out
    // although that person's own side is 1, because a2 has side 2.
    sagologic::ReportFilter side;
    side.side = 1;
    side.report = 1;
    QTest::newRow("가해, 신고 accidents") << side << QStringLiteral("-50000,10000,1200000,300000");
}

void TestLogic::expenseReport()
{
    QFETCH(sagologic::ReportFilter, filter);
    QFETCH(QString, totals);
    SqlParams p;
    // The builder fills p while the arguments are evaluated. The helper takes p by reference and
    // reads it afterwards, so it sees the filled list.
    QCOMPARE(rows(sagologic::ExpenseReportQuery(filter, p), p, QStringLiteral("totmoney")), totals);
}

void TestLogic::peopleReport_data()
{
    QTest::addColumn<sagologic::ReportFilter>("filter");
    QTest::addColumn<QString>("names");
    sagologic::ReportFilter all;
    // Accident dates run upwards, so 무 of 2025 leads and 정 of February follows; the three persons
    // of a1 keep the order in which init entered them.
    QTest::newRow("all, by date then entry") << all << QStringLiteral("무,정,갑,을,병");
    sagologic::ReportFilter offenders;
    offenders.side = 1;
    // The person's side, whatever the accident's.
    QTest::newRow("가해자") << offenders << QStringLiteral("정,을");
    sagologic::ReportFilter unreported;
    unreported.report = 2;
    QTest::newRow("미신고 persons") << unreported << QStringLiteral("정,을");
    // Unlike side and report state, the kind is taken from the accident, so all three persons of
    // a1 match.
    sagologic::ReportFilter kind;
    kind.kind = 1;
    QTest::newRow("대인 accidents") << kind << QStringLiteral("갑,을,병");
}

void TestLogic::peopleReport()
{
    QFETCH(sagologic::ReportFilter, filter);
    QFETCH(QString, names);
    SqlParams p;
    QCOMPARE(rows(sagologic::PeopleReportQuery(filter, p), p, QStringLiteral("pname")), names);
}

void TestLogic::listQuery_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<qint64>("office");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("dates");
    // Side 0, office 0 and an empty word leave the list unrestricted. It runs newest first, the
    // opposite of the report's date order.
    QTest::newRow("all") << 0 << qint64(0) << QString() << QString() << QStringLiteral("2026-03-01,2026-02-01,2025-12-31");
    QTest::newRow("피해") << 2 << qint64(0) << QString() << QString() << QStringLiteral("2026-02-01");
    QTest::newRow("workplace 1") << 0 << qint64(1) << QString() << QString() << QStringLiteral("2026-03-01,2025-12-31");
    QTest::newRow("month") << 0 << qint64(0) << QStringLiteral("m.dealdate") << QStringLiteral("2026-02")
                           << QStringLiteral("2026-02-01");
    QTest::newRow("driver") << 0 << qint64(0) << QStringLiteral("u.name") << QStringLiteral("이")
                            << QStringLiteral("2026-02-01");
    // The quote has to be handled as search text. No driver's name contains it, so the list is
    // empty.
    QTest::newRow("apostrophe") << 0 << qint64(0) << QStringLiteral("u.name") << QStringLiteral("'")
                                << QString();
    // A column not offered by the list falls back to the first search field.
    QTest::newRow("foreign column") << 0 << qint64(0) << QStringLiteral("1=1) OR (1") << QStringLiteral("x")
                                    << QString();
}

void TestLogic::listQuery()
{
    QFETCH(int, side);
    QFETCH(qint64, office);
    QFETCH(QString, column);
    QFETCH(QString, word);
    QFETCH(QString, dates);
    sagologic::ListFilter f;
    f.side = side;
    f.office = office;
    f.findColumn = column;
    f.word = word;
    // Selects the contains mode, which the month row relies on: 2026-02 is just a part of the
    // stored 2026-02-01.
    f.modeItem = QStringLiteral("*s*: 검색어를 포함");
    SqlParams p;
    QCOMPARE(rows(sagologic::AccidentListQuery(f, p), p, QStringLiteral("dealdate")), dates);
}


// Supplies the main function that runs the slots. The moc output is included below because the
// Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestLogic)
#include "test_logic.moc"
