// The counting logic over a small register with hand-computed counts: the
// year condition, the yearly tables, the analysis grids with out-of-range
// classes, and the bands of the overview.
#include "fixture.h"
#include "statdata.h"

using namespace stats;

namespace {

// A 0 for a type or the workplace sets no condition on it, so a year alone takes in all accidents
// of that year.
YearFilter year(const QString& y, int type1 = 0, int type2 = 0, qint64 office = 0) { return {y, type1, type2, office}; }

// "header:count" per column of row r ("" for a column without a count there).
QString row(const CountTable& t, int r)
{
    // The set flag tells a counted zero from a cell without a count: the first prints "0", the
    // second nothing after the colon. In grids split by sex, row 1 is male and row 2 female; grids
    // with one row use row 1.
    QStringList out;
    for (const CountColumn& c : t.cols)
        out << c.header + QLatin1Char(':') + (c.set[size_t(r)] ? QString::number(c.n[size_t(r)]) : QString());
    return out.join(QLatin1Char(','));
}

// Searches all notes for a fragment, for checks that should depend neither on the order of the
// notes nor on the rest of their wording.
bool noted(const QStringList& notes, const QString& fragment)
{
    for (const QString& n : notes)
        if (n.contains(fragment)) return true;
    return false;
}

}  // namespace

// QtTest calls init() and cleanup() around each test function and around each of its data rows.
// Every row therefore starts with a new database, and a test may rename a table or add people
// without changing the counts of the next one.
class TestData : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        env = new TestEnv;
        sfix::open(*env);
    }
    void cleanup()
    {
        // The database is shut down while the environment it was opened with still exists; only
        // then is that deleted.
        sfix::close();
        delete env;
    }
    void yearText_data();
    void yearText();
    void failedQueryThrows();
    void baseCondition();
    void months_data();
    void months();
    void injuriesByDate();
    void modelYearColumn_data();
    void modelYearColumn();
    void makers();
    void causes();
    void analysis_data();
    void analysis();
    void analysisNotes();
    void sexClass_data();
    void sexClass();
    void unreadableYear_data();
    void unreadableYear();
    void bands_data();
    void bands();
    void overview_data();
    void overview();
    void overviewNotes();

private:
    // Owned by hand: created in init(), deleted in cleanup() and valid just between the two.
    TestEnv* env = nullptr;
};

void TestData::yearText_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("causes");   // cause rows found with it
    // The five accidents of 2026 give three causes: 신호위반 twice after its blanks are merged, 과속
    // twice, and one empty cause that has its own row.
    QTest::newRow("2026") << QStringLiteral("2026") << true << 3;
    QTest::newRow("2025") << QStringLiteral("2025") << true << 1;
    QTest::newRow("percent") << QStringLiteral("%") << false << 0;
    QTest::newRow("underscores") << QStringLiteral("____") << false << 0;
    QTest::newRow("prefix with percent") << QStringLiteral("20%") << false << 0;
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("apostrophe") << QStringLiteral("'") << false << 0;
    QTest::newRow("three digits") << QStringLiteral("202") << false << 0;
}

// The year is the date's first four characters, bound: wildcards match nothing.
void TestData::yearText()
{
    QFETCH(QString, year);
    QFETCH(bool, valid);
    QFETCH(int, causes);
    QCOMPARE(IsFourDigitYear(year), valid);
    // The fetched variable hides the helper of the same name, so :: is needed to reach the
    // function.
    QCOMPARE(CountByCause(::year(year)).size(), causes);
}

// A query that cannot run throws for the screen to show; nothing is shown here.
void TestData::failedQueryThrows()
{
    // With the table renamed, the three queries name something that no longer exists and must
    // fail. The following tests get a new database, so the name is not put back.
    dbfix::exec(QStringLiteral("ALTER TABLE tvsago_mast RENAME TO tvsago_gone"));
    QVERIFY_THROWS_EXCEPTION(DbError, CountByCause(year(QStringLiteral("2026"))));
    QVERIFY_THROWS_EXCEPTION(DbError, CountByMonth(year(QStringLiteral("2026"))));
    QVERIFY_THROWS_EXCEPTION(DbError, CountClassColumns(year(QStringLiteral("2026")), QStringLiteral("m.jong")));
    QVERIFY(env->messages.shown.isEmpty());
}

void TestData::baseCondition()
{
    SqlParams p;
    // With both types and the workplace at 0 the text holds one placeholder and the list one
    // value.
    QCOMPARE(BaseCondition(year(QStringLiteral("2026")), p, QStringLiteral(" WHERE ")),
             QStringLiteral(" WHERE substr(m.dealdate, 1, 4) = ?"));
    QCOMPARE(p, SqlParams{QStringLiteral("2026")});
    // Emptied so that the next comparison sees just the values of the second call.
    p.clear();
    // The extra text lands right after the year condition and brings no value of its own. The four
    // values must stand in the order of the four question marks: year, type1, type2, workplace.
    // The types are bound as text, the workplace as a number.
    QCOMPARE(BaseCondition(year(QStringLiteral("2026"), 2, 1, 3), p, QStringLiteral(" AND "), QStringLiteral(" AND x")),
             QStringLiteral(" AND substr(m.dealdate, 1, 4) = ? AND x AND m.type1 = ? AND m.type2 = ? AND m.tvocode = ?"));
    QCOMPARE(p, (SqlParams{QStringLiteral("2026"), QStringLiteral("2"), QStringLiteral("1"), qint64(3)}));
}

void TestData::months_data()
{
    QTest::addColumn<int>("type1");
    QTest::addColumn<int>("type2");
    QTest::addColumn<qint64>("office");
    QTest::addColumn<QString>("march");   // columns 1..8 of row 3
    QTest::addColumn<QString>("july");
    QTest::addColumn<QString>("december");
    // Columns 1 to 3 follow type3, columns 5 to 7 injuries 1 to 3, and column 8 is the damage.
    // July's damage is "0" because its accident has people with no money entered; December has no
    // people at all, so the cell stays blank.
    QTest::newRow("all") << 0 << 0 << qint64(0) << QStringLiteral("1,1,,,1,1,1,1236.067") << QStringLiteral(",,1,,1,1,,0")
                         << QStringLiteral("1,,,,,,,");
    // type2 = 2 leaves the accident of March 15 and the one of December. March then holds the 1000
    // won of the unhurt person alone, which makes 1.
    QTest::newRow("victims") << 0 << 2 << qint64(0) << QStringLiteral("1,,,,,,1,1") << QStringLiteral(",,,,,,,")
                             << QStringLiteral("1,,,,,,,");
    QTest::newRow("not reported") << 2 << 0 << qint64(0) << QStringLiteral("1,,,,,,1,1") << QStringLiteral(",,,,,,,")
                                  << QStringLiteral(",,,,,,,");
    // Only the July accident belongs to workplace 2. The one with month 13 has type1 1, type2 1
    // and workplace 1, so this row, "victims" and "not reported" expect no note, and "all" expects
    // one.
    QTest::newRow("workplace 2") << 0 << 0 << qint64(2) << QStringLiteral(",,,,,,,") << QStringLiteral(",,1,,1,1,,0")
                                 << QStringLiteral(",,,,,,,");
}

// Months × kinds and injuries, the damage in thousands of won.
void TestData::months()
{
    QFETCH(int, type1);
    QFETCH(int, type2);
    QFETCH(qint64, office);
    const MonthTable t = CountByMonth(year(QStringLiteral("2026"), type1, type2, office));
    const auto line = [&t](int m) {
        QStringList out;
        // Ten digits are asked for because the default of six would turn 1236.067 into 1236.07.
        // Column 0 is left out of the text.
        for (int c = 1; c <= 8; ++c) out << (t.set[size_t(m)][size_t(c)] ? QString::number(t.v[size_t(m)][size_t(c)], 'g', 10) : QString());
        return out.join(QLatin1Char(','));
    };
    QTEST(line(3), "march");
    QTEST(line(7), "july");
    QTEST(line(12), "december");
    // The accident of month 13 has no row: left out and reported.
    QCOMPARE(t.notes.size(), type2 == 0 && type1 == 0 && office == 0 ? 1 : (type2 == 0 && office == 0 && type1 != 2 ? 1 : 0));
}

void TestData::injuriesByDate()
{
    const QVector<DateRow> rows = CountInjuriesByDate(year(QStringLiteral("2026")));
    QStringList out;
    for (const DateRow& d : rows)
        out << d.date + QLatin1Char(':') + QString::number(d.n[2]) + QLatin1Char('/') + QString::number(d.n[3])
                   + QLatin1Char('/') + QString::number(d.n[4]);
    // An unhurt person makes no row; three dates with casualties.
    QCOMPARE(out.join(QLatin1Char(',')), QStringLiteral("2026-03-01:1/1/0,2026-03-15:0/0/1,2026-07-04:1/1/0"));
    // March 15 has one person with injury 3 and none with injury 1. The joined text above shows 0
    // for both a zero and an unset cell, so the flags are checked here.
    QVERIFY(!rows[1].set[2] && rows[1].set[4]);
    QVERIFY(CountInjuriesByDate(year(QStringLiteral("2024"))).isEmpty());
}

// The column is 2 plus the age in years, held at 8: 2021 gives 2 + 5 = 7, 2020 gives 8 and 1999
// stays at 8. Empty or unreadable years share column 8, and years still to come give 0, meaning no
// column.
void TestData::modelYearColumn_data()
{
    QTest::addColumn<QString>("yyyy");
    QTest::addColumn<int>("col");
    QTest::newRow("this year") << QStringLiteral("2026") << 2;
    QTest::newRow("five back") << QStringLiteral("2021") << 7;
    QTest::newRow("six back") << QStringLiteral("2020") << 8;
    QTest::newRow("older") << QStringLiteral("1999") << 8;
    QTest::newRow("empty") << QString() << 8;
    QTest::newRow("unreadable") << QStringLiteral("abcd") << 8;
    QTest::newRow("next year") << QStringLiteral("2027") << 0;
    QTest::newRow("far future") << QStringLiteral("9999") << 0;
}

void TestData::modelYearColumn()
{
    QFETCH(QString, yyyy);
    QTEST(ModelYearColumn(yyyy, 2026), "col");
}

// Maker × model year: blanks around a maker merge, an empty maker is "공란",
// a model year after this year is left out and reported.
void TestData::makers()
{
    // This year is passed in as 2026 here, so the columns do not depend on the clock.
    const MakerTable t = CountByMakerYear(year(QStringLiteral("2026")), 2026);
    QStringList out;
    for (const MakerRow& r : t.rows) {
        QStringList cells;
        // Cells run from this year in column 2 to the oldest in column 8. 현대 has model years 2026,
        // 2021 and 2020, which fill columns 2, 7 and 8.
        for (int c = 2; c <= 8; ++c) cells << (r.set[size_t(c)] ? QString::number(r.n[size_t(c)]) : QString());
        out << r.maker + QLatin1Char('=') + cells.join(QLatin1Char('|'));
    }
    QCOMPARE(out.join(QLatin1Char(',')), QStringLiteral("공란=||||||1,현대=1|||||1|1"));
    // 대우 occurs once, with model year 2027. It therefore gets no maker row and shows up in this
    // note alone.
    QCOMPARE(t.notes.size(), 1);
    QVERIFY(t.notes[0].startsWith(QStringLiteral("연식이 올해 이후인 사고차량이 1건 존재합니다.")));
}

// Causes in a fixed order, trailing blanks merged, the empty one "공란".
void TestData::causes()
{
    QStringList out;
    for (const CauseRow& r : CountByCause(year(QStringLiteral("2026")))) out << r.cause + QLatin1Char('=') + QString::number(r.n);
    QCOMPARE(out.join(QLatin1Char(',')), QStringLiteral("공란=1,과속=2,신호위반=2"));
    out.clear();
    // Workplace 1 loses the July accident, the one with an empty cause, so the "공란" row disappears
    // rather than showing 0.
    for (const CauseRow& r : CountByCause(year(QStringLiteral("2026"), 0, 0, 1))) out << r.cause + QLatin1Char('=') + QString::number(r.n);
    QCOMPARE(out.join(QLatin1Char(',')), QStringLiteral("과속=2,신호위반=2"));
}

void TestData::analysis_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<QString>("counts");
    // The class grids make their columns from the values found, with empty ones gathered under
    // "미결" in front.
    QTest::newRow("vehicle type") << 0 << QStringLiteral("미결:2,대형:2,중형:1");
    QTest::newRow("kind") << 1 << QStringLiteral("미결:1,차대사람:1,차대차:2,차량단독:1");
    // The fixed grids have no header text here, so position alone tells the month: 3 is March with
    // two accidents, 7 July and 12 December.
    QTest::newRow("month") << 2 << QStringLiteral(":,:,:2,:,:,:,:1,:,:,:,:,:1");
    // The week starts on Sunday: March 1 and March 15 of 2026 are Sundays, December 1 is a Tuesday
    // and July 4 a Saturday.
    QTest::newRow("weekday") << 3 << QStringLiteral(":2,:,:1,:,:,:,:1");
    // Column 1 "미결": no time and hour 24; 07:45 under 7, 08:00 under 8, 23:10 under 23.
    QTest::newRow("hour") << 4
                          << QStringLiteral(":2,:,:,:,:,:,:,:,:1,:1,:,:,:,:,:,:,:,:,:,:,:,:,:,:,:1");
    QTest::newRow("place") << 5 << QStringLiteral("미결:2,교차로:2,직선:1");
    // There are two columns, for road types 1 and 2. The July accident has 3 and the one with
    // month 13 has none, so two of the five are missing.
    QTest::newRow("road type") << 6 << QStringLiteral(":2,:1");
    QTest::newRow("weather") << 7 << QStringLiteral("미결:1,맑음:2,비:1,흐림:1");
}

// The eight one-row grids, with the out-of-range classes of the fixture.
void TestData::analysis()
{
    QFETCH(int, grid);
    // An empty expression marks a grid with fixed columns: 2 month, 3 weekday, 4 hour and 6 road
    // type. The position must match the grid number in the data rows.
    static const char* const exprs[8] = {"m.cargroup", "m.jong", "", "", "", "m.roaddesc", "", "m.weather"};
    const YearFilter f = year(QStringLiteral("2026"));
    const CountTable t = *exprs[grid] ? CountClassColumns(f, QString::fromLatin1(exprs[grid]))
                                      : CountFixedColumns(f, AnalysisFixedGrid(grid));
    QTEST(row(t, 1), "counts");
    qint64 total = 0;
    // Adding up the cells catches an accident counted twice or lost without a note, which
    // comparing headers could miss once the expected text is changed.
    for (const CountColumn& c : t.cols) total += c.n[1];
    // Every grid holds each accident once, less those left out and reported.
    QCOMPARE(total + (grid == 2 || grid == 3 ? 1 : grid == 6 ? 2 : 0), qint64(5));
}

void TestData::analysisNotes()
{
    const YearFilter f = year(QStringLiteral("2026"));
    QVERIFY(CountFixedColumns(f, AnalysisFixedGrid(4)).notes.isEmpty());   // hours have "미결"
    const QStringList months = CountFixedColumns(f, AnalysisFixedGrid(2)).notes;
    // Month 13 gives one note for the whole grid, with the number of accidents inside the text.
    QCOMPARE(months.size(), 1);
    QVERIFY(months[0].startsWith(QStringLiteral("사고일자가 올바르지 않은 사고가 1건 존재합니다.")));
    const QStringList roads = CountFixedColumns(f, AnalysisFixedGrid(6)).notes;
    QCOMPARE(roads.size(), 1);
    QVERIFY(roads[0].startsWith(QStringLiteral("도로조건이 올바르지 않은 사고가 2건 존재합니다.")));
    // No accidents: class grids have no columns, fixed ones empty cells.
    const YearFilter none = year(QStringLiteral("2020"));
    const CountTable empty = CountClassColumns(none, QStringLiteral("m.jong"));
    QVERIFY(empty.cols.isEmpty() && !empty.anyRows);
    const CountTable fixedEmpty = CountFixedColumns(none, AnalysisFixedGrid(2));
    // The twelve months stay even when no accident matches, whereas the class grid above has
    // nothing to build columns from.
    QCOMPARE(fixedEmpty.cols.size(), 12);
    QCOMPARE(row(fixedEmpty, 1), QStringLiteral(":,:,:,:,:,:,:,:,:,:,:,:"));
}

void TestData::sexClass_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<QString>("male");
    QTest::addColumn<QString>("female");
    // Columns run from the oldest to the youngest. The driver with sex 3 would be 2026 - 1980 + 1
    // = 47 but adds no column, since a column needs a counted man or woman.
    QTest::newRow("age") << 0 << QStringLiteral("미결:1,57세:1,37세:,21세:") << QStringLiteral("미결:,57세:,37세:1,21세:1");
    // Schooling codes 1 to 8 pick the names in order, so 4 is 고졸, 6 대졸 and 8 기타. Code 9 goes under
    // "미결" here, while the employee overview leaves it out.
    QTest::newRow("school") << 1 << QStringLiteral("미결:1,무학:,초졸:,중졸:,고졸:1,전문대:,대졸:,대학원:,기타:")
                            << QStringLiteral("미결:,무학:,초졸:,중졸:,고졸:,전문대:,대졸:1,대학원:,기타:1");
    // The same counting as for age, from krdate: 2010 gives 17, 2020 gives 7, 2024 gives 3 and
    // 2026 gives 1.
    QTest::newRow("career") << 2 << QStringLiteral("17년:1,7년:1,3년:,1년:") << QStringLiteral("17년:,7년:,3년:1,1년:1");
    // Age 0 is a real class here. The unhurt person of 20 and the one of 50 with sex 3 add no
    // columns.
    QTest::newRow("victims") << 3 << QStringLiteral("0세:1,30세:2,45세:") << QStringLiteral("0세:,30세:,45세:1");
}

// The four sex × class grids: a driver without a birthday is "미결", a
// schooling beyond the codes is "미결", sex 3 is left out and reported.
void TestData::sexClass()
{
    QFETCH(int, grid);
    const YearFilter f = year(QStringLiteral("2026"));
    const QStringList schools = {QStringLiteral("무학"), QStringLiteral("초졸"), QStringLiteral("중졸"), QStringLiteral("고졸"),
                                 QStringLiteral("전문대"), QStringLiteral("대졸"), QStringLiteral("대학원"), QStringLiteral("기타")};
    CountTable t;
    switch (grid) {
    case 0: t = CountDriverYearColumns(f, QStringLiteral("i.birthday"), QStringLiteral("세"), 2026); break;
    case 1: t = CountDriverSchool(f, schools); break;
    case 2: t = CountDriverYearColumns(f, QStringLiteral("i.krdate"), QStringLiteral("년"), 2026); break;
    // Victims have their own age and sex in the people table, so no birthday and no reference year
    // are passed.
    default: t = CountVictimAges(f); break;
    }
    QTEST(row(t, 1), "male");
    QTEST(row(t, 2), "female");
    // One note in each grid: the first three count the accident of driver 0005, the last the
    // victim with sex 3.
    QCOMPARE(t.notes.size(), 1);
    QVERIFY(t.notes[0].startsWith(grid == 3 ? QStringLiteral("성별이 올바르지 않은 피해자가 1명 존재합니다.")
                                            : QStringLiteral("성별이 올바르지 않은 운전자의 사고가 1건 존재합니다.")));
    // Ages stay counted to this year for an earlier year too.
    if (grid == 0) QCOMPARE(row(CountDriverYearColumns(year(QStringLiteral("2025")), QStringLiteral("i.birthday"),
                                                      QStringLiteral("세"), 2026), 1),
                            QStringLiteral("57세:1"));
}

void TestData::unreadableYear_data()
{
    QTest::addColumn<QString>("dateCol");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("male");
    // The new driver joins 0004, who has no birthday, so "미결" rises from 1 to 2.
    QTest::newRow("age") << QStringLiteral("i.birthday") << QStringLiteral("세") << QStringLiteral("미결:2,57세:1,37세:,21세:");
    QTest::newRow("career") << QStringLiteral("i.krdate") << QStringLiteral("년")
                            << QStringLiteral("미결:1,17년:1,7년:1,3년:,1년:");
}

// A year written in letters sorts after every number, yet the driver counts
// under "미결" and that column still comes first.
void TestData::unreadableYear()
{
    QFETCH(QString, dateCol);
    QFETCH(QString, unit);
    // Both dates are unreadable, so one employee serves the age row and the career row. The person
    // exists before the accident that names the code.
    sfix::employee(QStringLiteral("0008"), 1, QStringLiteral("1"), QStringLiteral("abcd-01-01"), QStringLiteral("4"),
                   QStringLiteral("미상"));
    sfix::accident({QStringLiteral("2026-02-02"), QStringLiteral("09:00"), QStringLiteral("0008"), 1, QStringLiteral("1"),
                    QStringLiteral("1"), QStringLiteral("1"), {}, {}, {}, QStringLiteral("1"), {}, {}, {}, {}});
    const CountTable t = CountDriverYearColumns(year(QStringLiteral("2026")), dateCol, unit, 2026);
    QTEST(row(t, 1), "male");
}

void TestData::bands_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("headers");
    // A start of 0 is raised to the lowest age, 21. An end of 0 leaves the range open: bands are
    // built up to 50 and a last one takes everyone from 51.
    QTest::newRow("age defaults") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("10") << QStringLiteral("세")
                                  << QStringLiteral("21~30세,31~40세,41~50세,51세 이상");
    // The bands start at 0 and go on while their start is not above 19. The one starting at 18
    // still fits and runs to 20, so the open band begins at 21.
    QTest::newRow("service defaults") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("3") << QStringLiteral("년")
                                      << QStringLiteral("0~2년,3~5년,6~8년,9~11년,12~14년,15~17년,18~20년,21년 이상");
    // A band of one year is headed by a single number instead of a range.
    QTest::newRow("step 1") << QStringLiteral("0") << QStringLiteral("24") << QStringLiteral("1") << QStringLiteral("세")
                            << QStringLiteral("21세,22세,23세,24세");
    QTest::newRow("explicit end") << QStringLiteral("21") << QStringLiteral("50") << QStringLiteral("10") << QStringLiteral("세")
                                  << QStringLiteral("21~30세,31~40세,41~50세");
    // 20.5 becomes 20 and 5.5 becomes 6, giving 20~25 and 26~31. The last band keeps its full
    // width although the end is 30, and a start of 20 is not raised to 21.
    QTest::newRow("half rounds to even") << QStringLiteral("20.5") << QStringLiteral("30") << QStringLiteral("5.5")
                                         << QStringLiteral("세") << QStringLiteral("20~25세,26~31세");
    // .4 rounds to 0, which could not move from one band to the next, so a step of 1 is used.
    QTest::newRow("small step is 1") << QStringLiteral("0") << QStringLiteral("22") << QStringLiteral(".4") << QStringLiteral("세")
                                     << QStringLiteral("21세,22세");
    QTest::newRow("empty step is 1") << QStringLiteral("0") << QStringLiteral("22") << QString() << QStringLiteral("세")
                                     << QStringLiteral("21세,22세");
    QTest::newRow("start above end") << QStringLiteral("40") << QStringLiteral("30") << QStringLiteral("5")
                                     << QStringLiteral("세") << QString();
    // With an open end, a start beyond 50 leaves no closed bands, just the open one beginning at
    // that start.
    QTest::newRow("start above open end") << QStringLiteral("60") << QStringLiteral("0") << QStringLiteral("5")
                                          << QStringLiteral("세") << QStringLiteral("60세 이상");
}

void TestData::bands()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, step);
    QFETCH(QString, unit);
    // The two numbers are the lowest start and the last year for closed bands when the end is
    // open: 21 and 50 for ages, 0 and 19 for service.
    const Bands b = MakeBands({start, end, step}, unit == QStringLiteral("세") ? 21 : 0, unit == QStringLiteral("세") ? 50 : 19, unit);
    QTEST(b.headers.join(QLatin1Char(',')), "headers");
}

void TestData::overview_data()
{
    QTest::addColumn<int>("grid");   // 0 model, 1 year, 2 age, 3 school, 4 service
    QTest::addColumn<qint64>("office");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("male");
    QTest::addColumn<QString>("female");
    const QStringList none;
    // Names of equal counts come in the database's order: compared sorted.
    QTest::newRow("models") << 0 << qint64(0) << none << QStringLiteral(":1,에어로:1,유니버스:2") << QString();
    // One vehicle, because the other 에어로 belongs to workplace 1 and ended on the test day.
    QTest::newRow("models workplace 2") << 0 << qint64(2) << none << QStringLiteral("에어로:1") << QString();
    // Four vehicles are in service: two from 2020, one from 2018 and one without a year, which
    // counts under an empty header.
    QTest::newRow("make years") << 1 << qint64(0) << none << QStringLiteral("2020:2,2018:1,:1") << QString();
    QTest::newRow("ages at defaults") << 2 << qint64(0) << QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("10")}
                                      << QStringLiteral("21~30세:1,31~40세:,41~50세:,51세 이상:1")
                                      << QStringLiteral("21~30세:1,31~40세:1,41~50세:,51세 이상:");
    // The people of the defaults row in narrower bands: 27 and 57 for the men, 21 and 37 for the
    // women.
    QTest::newRow("ages step 5") << 2 << qint64(0) << QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("5")}
                                 << QStringLiteral("21~25세:,26~30세:1,31~35세:,36~40세:,41~45세:,46~50세:,51세 이상:1")
                                 << QStringLiteral("21~25세:1,26~30세:,31~35세:,36~40세:1,41~45세:,46~50세:,51세 이상:");
    // An explicit end fetches nobody beyond it (57 years old).
    QTest::newRow("ages 21 to 50") << 2 << qint64(0) << QStringList{QStringLiteral("21"), QStringLiteral("50"), QStringLiteral("10")}
                                   << QStringLiteral("21~30세:1,31~40세:,41~50세:")
                                   << QStringLiteral("21~30세:1,31~40세:1,41~50세:");
    QTest::newRow("ages workplace 2") << 2 << qint64(2) << QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("10")}
                                      << QStringLiteral("21~30세:1,31~40세:,41~50세:,51세 이상:")
                                      << QStringLiteral("21~30세:1,31~40세:,41~50세:,51세 이상:");
    // Employees 0003 and 0004 have no usable schooling, so of the men only 0001 is counted.
    QTest::newRow("schooling") << 3 << qint64(0) << none
                               << QStringLiteral("무학:,초졸:,중졸:,고졸:1,전문대:,대졸:,대학원:,기타:")
                               << QStringLiteral("무학:,초졸:,중졸:,고졸:,전문대:,대졸:1,대학원:,기타:1");
    // The men have 7 and 17 years, the women 1 and 3. Counting the first year is what moves 2024
    // into 3~5: 2026 - 2024 + 1 = 3.
    QTest::newRow("service at defaults") << 4 << qint64(0) << QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("3")}
                                         << QStringLiteral("0~2년:,3~5년:,6~8년:1,9~11년:,12~14년:,15~17년:1,18~20년:,21년 이상:")
                                         << QStringLiteral("0~2년:1,3~5년:1,6~8년:,9~11년:,12~14년:,15~17년:,18~20년:,21년 이상:");
    // Service beyond an explicit end counts in the last band.
    QTest::newRow("service 0 to 9") << 4 << qint64(0) << QStringList{QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("5")}
                                    << QStringLiteral("0~4년:,5~9년:2") << QStringLiteral("0~4년:2,5~9년:");
}

void TestData::overview()
{
    QFETCH(int, grid);
    QFETCH(qint64, office);
    QFETCH(QStringList, boxes);
    const QString today = QStringLiteral("2026-12-14");
    const QStringList schools = {QStringLiteral("무학"), QStringLiteral("초졸"), QStringLiteral("중졸"), QStringLiteral("고졸"),
                                 QStringLiteral("전문대"), QStringLiteral("대졸"), QStringLiteral("대학원"), QStringLiteral("기타")};
    CountTable t;
    switch (grid) {
    // The vehicle counts take the full date, because a vehicle ending tomorrow still counts; the
    // employee bands need just the year.
    case 0: t = CountVehiclesByModel(office, today); break;
    case 1: t = CountVehiclesByYear(office, today); break;
    // The boxes are start, end and step. Rows without bands carry an empty list, so it is indexed
    // only in the two cases that have all three.
    case 2: t = CountAgeBands(office, 2026, {boxes[0], boxes[1], boxes[2]}); break;
    case 3: t = CountEmployeeSchool(office, schools); break;
    default: t = CountServiceBands(office, 2026, {boxes[0], boxes[1], boxes[2]}); break;
    }
    QStringList cells = row(t, 1).split(QLatin1Char(','));
    // Only the models are sorted. For the other grids the order of the columns is part of what is
    // tested.
    if (grid == 0) cells.sort();
    QTEST(cells.join(QLatin1Char(',')), "male");
    // Grids 0 and 1 count vehicles and have no row by sex, so the second row is read from grid 2
    // on.
    if (grid >= 2) QTEST(row(t, 2), "female");
}

// Missing birthday and service date, a sex 3 and a schooling beyond the
// codes: left out, each reported.
void TestData::overviewNotes()
{
    const CountTable age = CountAgeBands(0, 2026, {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("10")});
    // One note is for 0004, who has no birthday, the other for 0005 with sex 3. Employee 0006 has
    // left and adds none.
    QCOMPARE(age.notes.size(), 2);
    QCOMPARE(age.notes[0], QStringLiteral("생년월일이 입력되어 있지 않아 나이를 알수 없는 직원이 1명 존재합니다.(성별:1)\n"
                                          "정확한 데이터집계를 위해 모든 직원의 생년월일을 입력해 주세요.(이 데이터는 집계에서 제외됩니다.)"));
    QVERIFY(noted(age.notes, QStringLiteral("성별이 입력되어 있지 않거나 올바르지 않은 직원이 1명")));
    const CountTable service = CountServiceBands(0, 2026, {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("3")});
    // This is employee 0003, the man without a krdate.
    QVERIFY(noted(service.notes, QStringLiteral("경력기준일이 입력되어 않은 직원이 1명 존재합니다.(성별:1)")));
    const CountTable school = CountEmployeeSchool(0, {QStringLiteral("무학"), QStringLiteral("초졸"), QStringLiteral("중졸"),
                                                     QStringLiteral("고졸"), QStringLiteral("전문대"), QStringLiteral("대졸"),
                                                     QStringLiteral("대학원"), QStringLiteral("기타")});
    // The two men are 0003 with no schooling and 0004 with code 9; a missing and an unknown code
    // share one note.
    QVERIFY(noted(school.notes, QStringLiteral("학력이 입력되어 있지 않거나 올바르지 않은 직원이 2명 존재합니다.(성별:1)")));
    // A start above an explicit end: no band, nothing counted, reported.
    const CountTable bad = CountAgeBands(0, 2026, {QStringLiteral("40"), QStringLiteral("30"), QStringLiteral("5")});
    QVERIFY(bad.cols.isEmpty() && !bad.anyRows);
    QVERIFY(noted(bad.notes, QStringLiteral("나이범위의 시작이 끝보다 커서")));
    // No employees in a workplace: band columns stay, no rows came.
    const CountTable empty = CountAgeBands(3, 2026, {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("10")});
    // The four default bands are 21~30, 31~40, 41~50 and 51 upwards. They come from the range and
    // not from the people found, so they are there without employees; anyRows tells the two cases
    // apart.
    QCOMPARE(empty.cols.size(), 4);
    QVERIFY(!empty.anyRows && empty.notes.isEmpty());
}

// TestData is declared in this .cpp file, so the moc output has to be included after it for the
// slots to be found.
QTEST_MAIN(TestData)
#include "test_data.moc"
