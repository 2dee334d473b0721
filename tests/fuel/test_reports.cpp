/*
 * Runs the report queries against a small database built through `dbfix` and compares the returned
 * structures with totals worked out by hand. The usual path is a fixture filled by `line` and
 * `vehicle`, then one query call with a filter in braces, then checks on rows, labels and sums.
 * The expected numbers are added up from the fixture's rows, so a changed or added fixture line
 * shifts totals in several tests at once. The tests share no database, since each builds its own
 * `TestEnv`; only the serial number behind the sale codes runs on from one test to the next.
 */
#include "dbfixture.h"
#include "fakeseams.h"
#include "fuelreports.h"
#include "mdbfunc.h"

#include <QtTest>

using namespace fuel;

namespace {

// Adds one sale row. The date goes in as the text given, unchecked, which lets `dailyStoredDates`
// store malformed dates. A negative `qnt` stands for a return.
void line(const QString& vehicle, const QString& date, qint64 tank, double qnt,
          const QString& product = QStringLiteral("000001"))
{
    // The counter is static so that codes stay distinct however many lines a test adds on top of
    // the fixture: the first is L00000001, the next L00000002. It is not reset between tests, so
    // no check may rely on a particular code.
    static int serial = 0;
    dbfix::exec(QStringLiteral("INSERT INTO sale (code, ccode, dealdate, scode, qnt, pcode) VALUES (?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("L%1").arg(++serial, 8, 10, QLatin1Char('0')), vehicle, date, tank, qnt, product});
}

void vehicle(const QString& code, const QString& maker, const QString& group)
{
    dbfix::exec(QStringLiteral("INSERT INTO delcar (carcode, carmaker, cargroup) VALUES (?, ?, ?)"), {code, maker, group});
}

// Tanks 1-3, vehicles 0001-0003 in the register (0001 twice), 0004 not;
// lines of May 2024 and a few outside it.
void openFixture(TestEnv& env)
{
    dbfix::openNew(env);
    // Inserted as 2, 1, 3 on purpose of the check in `monthlyTotals`, which expects tank 1 first
    // and tank 2 second: the order must come from the code, not from insertion. Tank 3 gets no
    // lines, which gives a column that stays unfilled.
    dbfix::exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (2, '제2탱크'), (1, '주유소'), (3, '빈탱크')"));
    vehicle(QStringLiteral("0001"), QStringLiteral("현대"), QStringLiteral("대형"));
    // The second identical row would double 0001's 150 litres to 300 if the sales were simply
    // joined to the register.
    vehicle(QStringLiteral("0001"), QStringLiteral("현대"), QStringLiteral("대형"));
    vehicle(QStringLiteral("0002"), QStringLiteral("대우"), QStringLiteral("중형"));
    vehicle(QStringLiteral("0003"), QStringLiteral("현대"), QStringLiteral("중형"));
    line(QStringLiteral("0001"), QStringLiteral("2024-05-03"), 1, 100);
    line(QStringLiteral("0001"), QStringLiteral("2024-05-10"), 2, 50);
    line(QStringLiteral("0002"), QStringLiteral("2024-05-04"), 1, 300);
    line(QStringLiteral("0003"), QStringLiteral("2024-05-05"), 1, 300);
    line(QStringLiteral("0004"), QStringLiteral("2024-05-05"), 1, 70);
    // The reports differ on this line: the monthly totals leave its 999 litres out, giving 0002
    // 310, while the daily report and the course report count them.
    line(QStringLiteral("0002"), QStringLiteral("2024-05-06"), 9, 999);  // tank without a storehouse row
    // The day before May starts. If it slipped into a May report, 0001 would show 190 litres
    // instead of 150.
    line(QStringLiteral("0001"), QStringLiteral("2024-04-30"), 1, 40);
    // The one line of another product. It counts in the monthly and daily reports when the product
    // filter is empty, but not in the course reports.
    line(QStringLiteral("0002"), QStringLiteral("2024-05-07"), 1, 10, QStringLiteral("000002"));
    // Same vehicle, day and tank as the 300 litre line above, so a summed cell shows 280 while the
    // course report keeps two separate lines.
    line(QStringLiteral("0003"), QStringLiteral("2024-05-05"), 1, -20);  // a return
}

// Labels in row order, subtotal and total rows included, so one comparison checks the selection,
// the sorting and the closing row together.
QStringList labels(const MonthlyReport& r)
{
    QStringList out;
    for (const MonthlyRow& row : r.rows) out << row.label;
    return out;
}

}  // namespace

// QtTest runs the private slots in the order declared. A slot ending in `_data` is not a test
// itself: it fills the table for the slot of the same name, which then runs once per row and reads
// its values with QFETCH. The column names and types in both must agree, or the fetch fails at run
// time.
class TestFuelReports : public QObject {
    Q_OBJECT
private slots:
    void monthlyTotals();
    void monthlyFilters_data();
    void monthlyFilters();
    void monthlyPages_data();
    void monthlyPages();
    void monthlyRanks();
    void monthlyBadMonth_data();
    void monthlyBadMonth();
    void dailyByVehicle();
    void dailyFilters_data();
    void dailyFilters();
    void dailyPeriods_data();
    void dailyPeriods();
    void dailyStoredDates_data();
    void dailyStoredDates();
    void courseUse();
    void courseFilters_data();
    void courseFilters();
    void courseSummary_data();
    void courseSummary();
    void courseNotANumber();
    void failedQueryThrows();
};

// ---- FR61015 ---------------------------------------------------------------------------

void TestFuelReports::monthlyTotals()
{
    TestEnv env;
    openFixture(env);
    // The filter is filled by position: month, first vehicle, last vehicle, product, maker, group,
    // price. An empty value leaves that condition out. The price of 1234.5 has a fraction, so
    // rounding it to whole units would show in the amounts.
    const MonthlyReport r = QueryMonthlyTotals({QStringLiteral("2024-05"), {}, {}, {}, {}, {}, 1234.5});
    QVERIFY(r.ok);
    QCOMPARE(r.storehouses.size(), 3);
    QCOMPARE(r.storehouses[0].name, QStringLiteral("주유소"));
    QCOMPARE(r.storehouses[1].code, qint64(2));
    // 0004 has no vehicle row; the tank-9 line has no column; 0001's two
    // register rows count its lines once.
    QCOMPARE(labels(r), (QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003"),
                                     QStringLiteral("[합 계]")}));
    const MonthlyRow& v1 = r.rows[0];
    QCOMPARE(v1.qty, (QVector<double>{100, 50, 0}));
    // `filled` tells a tank without lines from one whose quantity is zero; `qty` holds 0 for tank
    // 3 either way.
    QCOMPARE(v1.filled, (QVector<bool>{true, true, false}));
    QCOMPARE(v1.totalQty, 150.0);
    // 150 litres times 1234.5.
    QCOMPARE(v1.amount, 185175.0);
    QCOMPARE(v1.page, 1);
    QCOMPARE(r.rows[1].totalQty, 310.0);  // every product of the month
    QCOMPARE(r.rows[2].totalQty, 280.0);  // with its return
    // Ranks go by total quantity, largest first: 310, 280, 150. The rows themselves stay in
    // vehicle order, which is why the first row has rank 3.
    QCOMPARE(r.rows[1].rank, 1);
    QCOMPARE(r.rows[2].rank, 2);
    QCOMPARE(v1.rank, 3);
    const MonthlyRow& total = r.rows[3];
    QCOMPARE(total.kind, RowKind::Total);
    // Tank 1 adds up 100 + 310 + 280. The 70 litres of unregistered 0004 are missing here as well,
    // so the total agrees with the rows shown.
    QCOMPARE(total.qty, (QVector<double>{690, 50, 0}));
    QCOMPARE(total.totalQty, 740.0);
    QCOMPARE(total.amount, 185175.0 + 382695.0 + 345660.0);
    // Rank 0 marks a row that takes no part in the ranking.
    QCOMPARE(total.rank, 0);
    QCOMPARE(r.pageCount, 1);
}

// Expected totals follow from the May quantities per registered vehicle: 0001 has 150, 0002 has
// 310 and 0003 has 280. The code range thus gives 310 + 280 = 590, and the maker filter 150 + 280
// = 430. With only a lower bound of 0003 the result is 280, because 0004 passes the bound but is
// not in the register.
void TestFuelReports::monthlyFilters_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("vehicles");
    QTest::addColumn<double>("total");
    QTest::newRow("code range") << QStringLiteral("0002") << QStringLiteral("0003") << QString() << QString() << QString()
                                << QStringList{QStringLiteral("0002"), QStringLiteral("0003")} << 590.0;
    QTest::newRow("lower bound only") << QStringLiteral("0003") << QString() << QString() << QString() << QString()
                                      << QStringList{QStringLiteral("0003")} << 280.0;
    QTest::newRow("product") << QString() << QString() << QStringLiteral("000002") << QString() << QString()
                             << QStringList{QStringLiteral("0002")} << 10.0;
    QTest::newRow("maker") << QString() << QString() << QString() << QStringLiteral("현대") << QString()
                           << QStringList{QStringLiteral("0001"), QStringLiteral("0003")} << 430.0;
    QTest::newRow("maker and size") << QString() << QString() << QString() << QStringLiteral("현대")
                                    << QStringLiteral("중형") << QStringList{QStringLiteral("0003")} << 280.0;
    // The value has to be compared as plain text. If it became part of the SQL, the OR would let
    // vehicles through; as text it matches no maker and the report is empty.
    QTest::newRow("quote in a filter") << QString() << QString() << QString() << QStringLiteral("현대' OR '1'='1")
                                       << QString() << QStringList() << 0.0;
}

void TestFuelReports::monthlyFilters()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, product);
    QFETCH(QString, maker);
    QFETCH(QString, group);
    QFETCH(QStringList, vehicles);
    QFETCH(double, total);
    TestEnv env;
    openFixture(env);
    const MonthlyReport r = QueryMonthlyTotals({QStringLiteral("2024-05"), from, to, product, maker, group, 0});
    QVERIFY(r.ok);
    QCOMPARE(r.vehicleCount, int(vehicles.size()));
    // An empty result is still `ok`, but has no rows at all, not even a grand total. Returning
    // here also keeps `last()` below from being called on an empty list.
    if (vehicles.isEmpty()) {
        QVERIFY(r.rows.isEmpty());
        return;
    }
    QCOMPARE(labels(r), vehicles + QStringList{QStringLiteral("[합 계]")});
    QCOMPARE(r.rows.last().totalQty, total);
}

// The first page takes 42 vehicles and later pages 43, so the cases sit on the edges: 42 still
// fits one page, 43 starts a second, and 86 = 42 + 43 + 1 starts a third.
void TestFuelReports::monthlyPages_data()
{
    QTest::addColumn<int>("vehicles");
    QTest::addColumn<QList<int>>("pageSizes");
    QTest::newRow("one vehicle") << 1 << QList<int>{1};
    QTest::newRow("42 vehicles: one page, no subtotal") << 42 << QList<int>{42};
    QTest::newRow("43 vehicles") << 43 << QList<int>{42, 1};
    QTest::newRow("86 vehicles") << 86 << QList<int>{42, 43, 1};
}

void TestFuelReports::monthlyPages()
{
    QFETCH(int, vehicles);
    QFETCH(QList<int>, pageSizes);
    TestEnv env;
    dbfix::openNew(env);
    dbfix::exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (1, '주유소')"));
    for (int i = 1; i <= vehicles; ++i) {
        // Codes from 1001 up all have four digits, so sorting them as text gives the same order as
        // sorting them as numbers. The loop below relies on that.
        const QString code = QString::number(1000 + i);
        vehicle(code, {}, {});
        // Vehicle i draws i litres, so quantities differ from row to row and a vehicle put on the
        // wrong page changes that page's subtotal.
        line(code, QStringLiteral("2024-05-01"), 1, i);
    }
    const MonthlyReport r = QueryMonthlyTotals({QStringLiteral("2024-05"), {}, {}, {}, {}, {}, 2});
    QVERIFY(r.ok);
    QCOMPARE(r.pageCount, int(pageSizes.size()));
    const bool subtotals = pageSizes.size() > 1;
    // `row` walks over all result rows, subtotals included, while `first` counts vehicles only.
    // They drift apart by one with each page: for 43 vehicles, vehicle 1043 is at index 43 because
    // the first subtotal takes index 42.
    int row = 0, first = 1;
    for (int p = 0; p < pageSizes.size(); ++p) {
        double pageQty = 0;
        for (int i = 0; i < pageSizes[p]; ++i, ++row) {
            const MonthlyRow& v = r.rows[row];
            QCOMPARE(v.kind, RowKind::Data);
            QCOMPARE(v.page, p + 1);
            QCOMPARE(v.label, QString::number(1000 + first + i));
            // The break belongs to the first vehicle of a later page, not to the subtotal that
            // closes the page before, and the first page has none.
            QCOMPARE(v.pageBreakBefore, p > 0 && i == 0);
            pageQty += v.totalQty;
        }
        first += pageSizes[p];
        if (subtotals) {
            const MonthlyRow& s = r.rows[row++];
            QCOMPARE(s.kind, RowKind::SubTotal);
            QCOMPARE(s.label, QStringLiteral("[소 계]"));
            QCOMPARE(s.totalQty, pageQty);
            QCOMPARE(s.amount, 2 * pageQty);
        }
    }
    // After the last page only the grand total may follow. With 86 vehicles `row` ends at 89, made
    // of 86 vehicles and 3 subtotals, and the report has 90 rows.
    QCOMPARE(r.rows.size(), row + 1);
    QCOMPARE(r.rows.last().kind, RowKind::Total);
    // The grand total does not count the subtotal rows.
    QCOMPARE(r.rows.last().totalQty, vehicles * (vehicles + 1) / 2.0);
}

// Equal quantities share a rank and the next rank is skipped: 500 is first, both 300s are second,
// and 100 is fourth, not third.
void TestFuelReports::monthlyRanks()
{
    TestEnv env;
    dbfix::openNew(env);
    dbfix::exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (1, '주유소')"));
    const double totals[] = {300, 500, 100, 300};
    for (int i = 0; i < 4; ++i) {
        const QString code = QStringLiteral("000%1").arg(i + 1);
        vehicle(code, {}, {});
        line(code, QStringLiteral("2024-05-01"), 1, totals[i]);
    }
    const MonthlyReport r = QueryMonthlyTotals({QStringLiteral("2024-05"), {}, {}, {}, {}, {}, 0});
    QList<int> ranks;
    for (const MonthlyRow& row : r.rows)
        if (row.kind == RowKind::Data) ranks << row.rank;
    QCOMPARE(ranks, (QList<int>{2, 1, 4, 2}));
}

// Each input breaks a different condition: length, digits, the range of the month, and presence.
// 2024-13 has the right shape, so a check of the pattern alone would accept it.
void TestFuelReports::monthlyBadMonth_data()
{
    QTest::addColumn<QString>("month");
    QTest::newRow("six characters") << QStringLiteral("2024-5");
    QTest::newRow("seven letters") << QStringLiteral("abcdefg");
    QTest::newRow("no month 13") << QStringLiteral("2024-13");
    QTest::newRow("empty") << QString();
}

// A malformed month is reported to the user and through `ok`, not by an exception, unlike a query
// that fails in the database. The fixture holds May lines, so the empty rows come from the
// rejected month and not from a lack of data.
void TestFuelReports::monthlyBadMonth()
{
    QFETCH(QString, month);
    TestEnv env;
    openFixture(env);
    const MonthlyReport r = QueryMonthlyTotals({month, {}, {}, {}, {}, {}, 0});
    QVERIFY(!r.ok);
    QVERIFY(r.rows.isEmpty());
    QCOMPARE(env.messages.last(),
             QStringLiteral("기간 입력형식이 잘못되었습니다.\r\n[년도4자리 - 월2자리]로 입력하세요.(예: 2007-05)"));
}

// ---- FR61020 ---------------------------------------------------------------------------

void TestFuelReports::dailyByVehicle()
{
    TestEnv env;
    openFixture(env);
    // A different tank on the same day: this report has no tank columns, so it joins the 100
    // litres of 05-03 in one cell, making 105.
    line(QStringLiteral("0001"), QStringLiteral("2024-05-03"), 2, 5);  // a second line that day
    // Here the order is start, end, first vehicle, last vehicle, product, storehouse. Unlike in
    // the course filter, the storehouse comes last.
    const DailyReport r = QueryDailyByVehicle({QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"), {}, {}, {}, {}});
    QVERIFY(r.ok);
    QCOMPARE(r.days.size(), 31);
    QCOMPARE(r.dayLabels.first(), QStringLiteral("05.01"));
    QCOMPARE(r.dayLabels.last(), QStringLiteral("05.31"));
    // Every vehicle with lines, registered or not; one column each.
    QCOMPARE(r.vehicles, (QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003"),
                                      QStringLiteral("0004")}));
    // Cells are addressed by day first, then vehicle, both from zero: index 2 is 3 May and index 0
    // is vehicle 0001.
    QCOMPARE(r.qty[2][0], 105.0);
    QVERIFY(r.filled[2][0]);
    QVERIFY(!r.filled[2][1]);
    QCOMPARE(r.qty[4][2], 280.0);
    QCOMPARE(r.qty[5][1], 999.0);
    QCOMPARE(r.dayTotals[4], 350.0);  // 0003's 280 and 0004's 70
    // 0001 has 105 + 50, without the April line, and 0002 has 300 + 999 + 10. The day totals and
    // vehicle totals add up the same cells in two directions, and both lead to 1814.
    QCOMPARE(r.vehicleTotals, (QVector<double>{155, 1309, 280, 70}));
    QCOMPARE(r.total, 1814.0);
}

void TestFuelReports::dailyFilters_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("tank");  // 0: every tank
    QTest::addColumn<QStringList>("vehicles");
    QTest::addColumn<double>("total");
    QTest::newRow("tank 2") << QString() << QString() << QString() << 2 << QStringList{QStringLiteral("0001")} << 50.0;
    // 1309 for 0002 and 280 for 0003. The 1309 includes the tank 9 line, as no storehouse row is
    // required here.
    QTest::newRow("range") << QStringLiteral("0002") << QStringLiteral("0003") << QString() << 0
                           << QStringList{QStringLiteral("0002"), QStringLiteral("0003")} << 1589.0;
    QTest::newRow("product") << QString() << QString() << QStringLiteral("000002") << 0
                             << QStringList{QStringLiteral("0002")} << 10.0;
    QTest::newRow("nothing") << QStringLiteral("9000") << QString() << QString() << 0 << QStringList() << 0.0;
}

void TestFuelReports::dailyFilters()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, product);
    QFETCH(int, tank);
    QFETCH(QStringList, vehicles);
    QFETCH(double, total);
    TestEnv env;
    openFixture(env);
    DailyFilter f{QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"), from, to, product, {}};
    // For 0 the member keeps its `{}` value, which means no tank condition. Assigning 0 would
    // instead ask for a tank with code 0.
    if (tank) f.storehouse = tank;
    const DailyReport r = QueryDailyByVehicle(f);
    QVERIFY(r.ok);
    QCOMPARE(r.days.size(), 31);
    QCOMPARE(r.vehicles, vehicles);
    QCOMPARE(r.total, total);
    QCOMPARE(r.qty.size(), 31);
    // The grid keeps its shape when nothing is found: 31 day rows, each with zero columns in the
    // case without vehicles.
    QCOMPARE(r.qty[0].size(), vehicles.size());
}

// Labels are built from the period and not from the lines found: the fixture has nothing around
// the year end, yet all four days appear. They carry no year, so order alone tells December from
// January.
void TestFuelReports::dailyPeriods_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("across a year end") << QStringLiteral("2023-12-30") << QStringLiteral("2024-01-02")
                                       << QStringList{QStringLiteral("12.30"), QStringLiteral("12.31"),
                                                      QStringLiteral("01.01"), QStringLiteral("01.02")};
    QTest::newRow("one day") << QStringLiteral("2024-05-03") << QStringLiteral("2024-05-03")
                             << QStringList{QStringLiteral("05.03")};
    // A reversed period is not an error. It has no days, and the result is empty but still `ok`.
    QTest::newRow("end before start") << QStringLiteral("2024-05-31") << QStringLiteral("2024-05-01") << QStringList();
}

void TestFuelReports::dailyPeriods()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, labels);
    TestEnv env;
    openFixture(env);
    const DailyReport r = QueryDailyByVehicle({from, to, {}, {}, {}, {}});
    QVERIFY(r.ok);
    QCOMPARE(r.dayLabels, labels);
    QCOMPARE(r.dayTotals.size(), labels.size());
    if (labels.isEmpty()) QVERIFY(r.vehicles.isEmpty());
}

// The malformed values all sort as text between 2024-05-01 and 2024-05-31, so a range condition on
// the text lets them in. They must then find no day row instead of being credited to a nearby day.
void TestFuelReports::dailyStoredDates_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("day");  // -1: no day row takes the line
    QTest::newRow("a day") << QStringLiteral("2024-05-07") << 6;
    QTest::newRow("last day") << QStringLiteral("2024-05-31") << 30;
    QTest::newRow("letters") << QStringLiteral("2024-05-1x") << -1;
    QTest::newRow("short") << QStringLiteral("2024-05-2") << -1;
    QTest::newRow("blank at the end") << QStringLiteral("2024-05-2 ") << -1;
}

void TestFuelReports::dailyStoredDates()
{
    QFETCH(QString, stored);
    QFETCH(int, day);
    TestEnv env;
    openFixture(env);
    // Vehicle 0009 has no other line, so its column shows this date alone.
    line(QStringLiteral("0009"), stored, 1, 7);
    const DailyReport r = QueryDailyByVehicle({QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"),
                                               QStringLiteral("0009"), QStringLiteral("0009"), {}, {}});
    QVERIFY(r.ok);
    // The vehicle gets a column even when its only line matches no day.
    QCOMPARE(r.vehicles, QStringList{QStringLiteral("0009")});
    // With `day` at -1 the comparison is false for every row, so the loop then demands that no
    // cell at all is filled.
    for (int d = 0; d < r.days.size(); ++d) QCOMPARE(r.filled[d][0], d == day);
    // The total adds only what landed on a day row, so the 7 litres of a malformed date do not
    // appear in it.
    QCOMPARE(r.total, day < 0 ? 0.0 : 7.0);
}

// ---- FR61030 / FR61035 -----------------------------------------------------------------

namespace {
// Adds course attendance to the common fixture. Attendance meets a fuel line through vehicle and
// day: 0001 on 3 May, 0002 on 4 May and 0003 on 5 May find a course, the other lines do not.
void attendance(TestEnv& env)
{
    openFixture(env);
    dbfix::exec(QStringLiteral("INSERT INTO tvinsa_mast (code, name) VALUES ('0001', '김기사')"));
    // 0001 ran courses 7 and 3 on 3 May; the row with the lower code (course 3) counts.
    const char* const rows[][4] = {
        {"10", "2024-05-03", "7", "0001"}, {"5", "2024-05-03", "3", "0001"},
        {"11", "2024-05-04", "5", "0002"}, {"12", "2024-05-05", "3", "0003"},
    };
    for (const auto& a : rows)
        dbfix::exec(QStringLiteral("INSERT INTO tvattend (code, dealdate, cosno, carno, dvcode1) VALUES (?, ?, ?, ?, '0001')"),
                    {QString::fromLatin1(a[0]).toInt(), QString::fromLatin1(a[1]), QString::fromLatin1(a[2]).toInt(),
                     QString::fromLatin1(a[3])});
}
// Joins course and key into one string per line, for example "3 2024-05-030001", where the key is
// the date followed directly by the vehicle code.
QStringList courses(const CourseReport& r)
{
    QStringList out;
    for (const CourseLine& l : r.lines) out << l.courseText + QLatin1Char(' ') + l.findKey;
    return out;
}
}  // namespace

void TestFuelReports::courseUse()
{
    TestEnv env;
    attendance(env);
    // In this filter the storehouse is third, ahead of the vehicle range, and the course text is
    // last.
    const CourseReport r = QueryCourseUse({QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"), {}, {}, {}, {}});
    QVERIFY(r.ok);
    // Lines without a course first; product 000002 never counts.
    QCOMPARE(courses(r), (QStringList{QStringLiteral("? 2024-05-050004"), QStringLiteral("? 2024-05-060002"),
                                      QStringLiteral("? 2024-05-100001"), QStringLiteral("3 2024-05-030001"),
                                      QStringLiteral("3 2024-05-050003"), QStringLiteral("3 2024-05-050003"),
                                      QStringLiteral("5 2024-05-040002")}));
    QCOMPARE(r.lines[3].qnt, 100.0);  // not split with course 7
    QCOMPARE(r.lines[3].vehicle, QStringLiteral("0001"));
    QCOMPARE(r.lines[3].dealDate, QStringLiteral("2024-05-03"));
    QVERIFY(!r.lines[0].hasCourse);
    // The seven listed lines add up to 1799. The 10 litres of product 000002 would make it 1809.
    QCOMPARE(r.total, 70.0 + 999 + 50 + 100 + 300 - 20 + 300);
}

// Course 3 takes 0001's line and both lines of 0003. Course 7 finds nothing although 0001 ran it,
// since the filter applies to the one course that counts for the day. From 0003 upwards there are
// 0003's two lines and the one of 0004.
void TestFuelReports::courseFilters_data()
{
    QTest::addColumn<QString>("course");
    QTest::addColumn<int>("tank");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("lines");
    QTest::newRow("course 3") << QStringLiteral("3") << 0 << QString() << 3;
    QTest::newRow("course without lines") << QStringLiteral("7") << 0 << QString() << 0;
    QTest::newRow("tank 2") << QString() << 2 << QString() << 1;
    QTest::newRow("from vehicle 0003") << QString() << 0 << QStringLiteral("0003") << 3;
}

void TestFuelReports::courseFilters()
{
    QFETCH(QString, course);
    QFETCH(int, tank);
    QFETCH(QString, from);
    QFETCH(int, lines);
    TestEnv env;
    attendance(env);
    CourseFilter f{QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"), {}, from, {}, course};
    if (tank) f.storehouse = tank;
    const CourseReport r = QueryCourseUse(f);
    QVERIFY(r.ok);
    QCOMPARE(r.lines.size(), lines);
    if (!course.isEmpty())
        for (const CourseLine& l : r.lines) QCOMPARE(l.courseText, course);
}

// The group without a course adds 70 + 999 + 50 = 1119, and course 3 adds 100 + 300 - 20 = 380.
// Together with 300 for course 5 they give the 1799 of `courseUse`.
void TestFuelReports::courseSummary_data()
{
    QTest::addColumn<QString>("course");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<double>>("qnt");
    QTest::newRow("every course") << QString() << QStringList{QStringLiteral("?"), QStringLiteral("3"), QStringLiteral("5")}
                                  << QList<double>{1119, 380, 300};
    // A single course still has its row above the grand total.
    QTest::newRow("one course") << QStringLiteral("5") << QStringList{QStringLiteral("5")} << QList<double>{300};
    QTest::newRow("nothing") << QStringLiteral("9") << QStringList() << QList<double>();
}

// Two routes to the same sums are held against each other: `SummarizeByCourse` works on lines
// already read, `QueryCourseSums` goes to the database itself. A rule changed in one of them, such
// as which course counts, must be changed in the other.
void TestFuelReports::courseSummary()
{
    QFETCH(QString, course);
    QFETCH(QStringList, rows);
    QFETCH(QList<double>, qnt);
    TestEnv env;
    attendance(env);
    const CourseReport r =
        QueryCourseUse({QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"), {}, {}, {}, course});
    QVERIFY(r.ok);
    const QList<CourseSum> sums = SummarizeByCourse(r.lines);
    QStringList got;
    QList<double> gotQnt;
    double total = 0;
    for (const CourseSum& s : sums) {
        got << s.courseText;
        gotQnt << s.qnt;
        total += s.qnt;
    }
    QCOMPARE(got, rows);
    QCOMPARE(gotQnt, qnt);
    QCOMPARE(r.total, total);
    // Summed while read: the same rows, sums, count and total.
    const CourseSums one = QueryCourseSums({QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"), {}, {}, {}, course});
    QVERIFY(one.ok);
    // The count is of fuel lines, not of groups: 7 when no course is given, though there are only
    // 3 sums.
    QCOMPARE(one.lineCount, int(r.lines.size()));
    QCOMPARE(one.total, r.total);
    QCOMPARE(int(one.sums.size()), int(sums.size()));
    for (int i = 0; i < sums.size(); ++i) {
        QCOMPARE(one.sums[i].courseText, sums[i].courseText);
        QCOMPARE(one.sums[i].qnt, sums[i].qnt);
    }
}

// A query that cannot run throws for the screen to show; nothing is shown here.
void TestFuelReports::failedQueryThrows()
{
    TestEnv env;
    openFixture(env);
    // Taking the table away makes the statement itself fail, which is different from a query that
    // finds no rows. `storehouse` is still in place at this point, so the four queries below fail
    // over `sale`.
    dbfix::exec(QStringLiteral("ALTER TABLE sale RENAME TO sale_gone"));
    QVERIFY_THROWS_EXCEPTION(DbError, QueryMonthlyTotals({QStringLiteral("2024-05"), {}, {}, {}, {}, {}, 0}));
    QVERIFY_THROWS_EXCEPTION(DbError, QueryDailyByVehicle({QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"), {}, {}, {}, {}}));
    const CourseFilter course{QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"), {}, {}, {}, {}};
    QVERIFY_THROWS_EXCEPTION(DbError, QueryCourseUse(course));
    QVERIFY_THROWS_EXCEPTION(DbError, QueryCourseSums(course));
    // `ReadStorehouses` needs its own table removed before it can fail.
    dbfix::exec(QStringLiteral("ALTER TABLE storehouse RENAME TO storehouse_gone"));
    QVERIFY_THROWS_EXCEPTION(DbError, ReadStorehouses());
    QVERIFY(env.messages.shown.isEmpty());
}

// The text begins with a digit on purpose: reading only the leading 3 would quietly report course
// 3, so the whole text has to be a number.
void TestFuelReports::courseNotANumber()
{
    TestEnv env;
    attendance(env);
    const CourseReport r =
        QueryCourseUse({QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"), {}, {}, {}, QStringLiteral("3번")});
    QVERIFY(!r.ok);
    QVERIFY(r.lines.isEmpty());
    QCOMPARE(env.messages.last(), QStringLiteral("코스번호는 숫자로 입력하세요."));
}

// Supplies `main()`. The include after it is needed because the Q_OBJECT class is defined in a
// .cpp file, so its generated meta-object code has to be compiled here.
QTEST_MAIN(TestFuelReports)
#include "test_reports.moc"
