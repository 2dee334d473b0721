// The data logic of courses and dispatch rows: the version in force, the
// work-form rule, the course checks and save, the workplace change.
#include "afix.h"
#include "attenddata.h"
#include "schema.h"

using namespace attend;

namespace {
// Turns narrow literals into a QStringList, reading them as UTF-8, so the station tables below can
// hold Korean names inline. L({}) yields an empty list, which the tables use for "no times at
// all".
QStringList L(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items) out << QString::fromUtf8(i);
    return out;
}
}  // namespace

// Qt Test calls each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. A test that reads columns with QFETCH therefore depends on its partner declaring
// those columns with exactly the same names and types.
class TestData : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and again before every data row, so no row sees what an earlier one
    // stored. versionInForce depends on this: it enters the same course and date pairs for each
    // row, which a shared database would refuse as twins.
    void init()
    {
        env = new TestEnv;
        afix::open(*env);
    }
    // Runs after each test or data row, also when a check has failed and returned early. The
    // fixture is closed first because it was opened on the environment that is deleted next.
    void cleanup()
    {
        afix::close();
        delete env;
    }
    void versionInForce_data();
    void versionInForce();
    void oneCoursePerRevisionDate();
    void olderFileWithTwinsGetsTriggers();
    void workFormRule_data();
    void workFormRule();
    void invariants_data();
    void invariants();
    void workFormAmount_data();
    void workFormAmount();
    void plainNumber_data();
    void plainNumber();
    void reportStatementsBindFilters_data();
    void reportStatementsBindFilters();
    void joinStations_data();
    void joinStations();
    void courseChecks_data();
    void courseChecks();
    void courseSaveStoresJoinedLists();
    void courseSaveIsAllOrNothing();
    void workplaceChange();
    void monthText_data();
    void monthText();
    void monthlyBook();
    void monthlyBookMarks();
    void monthlyBookTwice_data();
    void monthlyBookTwice();
    void monthlyBookLastDay_data();
    void monthlyBookLastDay();

private:
    // Owned by the test object from init() to cleanup() and replaced for each run. Nothing may
    // keep the pointer beyond one test.
    TestEnv* env = nullptr;
};

// The version in force is the one with the latest start date on or before the asked date, looked
// up per course. With versions from 2026-01-01 and 2026-06-01, 31 May still gives January and 1
// June already gives June.
void TestData::versionInForce_data()
{
    QTest::addColumn<qint64>("cos");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("expect");  // the version's revision date, empty: none
    QTest::newRow("before any version") << qint64(1) << QStringLiteral("2025-12-31") << QString();
    QTest::newRow("on the first date") << qint64(1) << QStringLiteral("2026-01-01") << QStringLiteral("2026-01-01");
    QTest::newRow("between") << qint64(1) << QStringLiteral("2026-05-31") << QStringLiteral("2026-01-01");
    QTest::newRow("on the revision") << qint64(1) << QStringLiteral("2026-06-01") << QStringLiteral("2026-06-01");
    QTest::newRow("after the revision") << qint64(1) << QStringLiteral("2027-03-01") << QStringLiteral("2026-06-01");
    // Course 2 is entered for January only. A later revision that leaves it out does not end it,
    // so in July its January version still applies.
    QTest::newRow("missing in the newest revision") << qint64(2) << QStringLiteral("2026-07-01")
                                                    << QStringLiteral("2026-01-01");
    // Course 3 first appears in June, so asking for a day in May finds nothing, although the
    // course exists.
    QTest::newRow("only in a later revision") << qint64(3) << QStringLiteral("2026-05-01") << QString();
    QTest::newRow("unknown course") << qint64(9) << QStringLiteral("2026-07-01") << QString();
    QTest::newRow("course 0") << qint64(0) << QStringLiteral("2026-07-01") << QString();
}

void TestData::versionInForce()
{
    QFETCH(qint64, cos);
    QFETCH(QString, date);
    QFETCH(QString, expect);
    afix::course(QStringLiteral("2026-01-01"), 1);
    afix::course(QStringLiteral("2026-01-01"), 2);
    afix::course(QStringLiteral("2026-06-01"), 1);
    afix::course(QStringLiteral("2026-06-01"), 3);
    // A result of 0 means no version applies; a real key is above 0. The rows cannot know the
    // generated keys, so the found key is turned back into its start date for the comparison.
    const qint64 seq = CourseVersionInForce(cos, date);
    if (expect.isEmpty()) {
        QCOMPARE(seq, qint64(0));
    } else {
        QVERIFY(seq > 0);
        QCOMPARE(afix::value(QStringLiteral("SELECT startdate FROM tvcourse WHERE seq = ?"), {seq}), expect);
    }
}

// The pair of start date and course number is unique in the current schema. The same course may
// return under another date.
void TestData::oneCoursePerRevisionDate()
{
    QCOMPARE(ReadDBVersion(), kDBSchemaVersion);
    afix::course(QStringLiteral("2026-01-01"), 1);
    // This insert is expected to fail, so it goes through the call whose result can be inspected.
    const ExecResult r = ExecuteSQLEx(QStringLiteral("INSERT INTO tvcourse (startdate, cos) VALUES ('2026-01-01', 1)"), {},
                                      true);
    QVERIFY(!r.ok);
    afix::course(QStringLiteral("2026-02-01"), 1);  // another date is fine
}

// A unique index cannot be built over rows that already break it, so a file holding twins needs
// another guard. The test recreates that state by dropping the index, entering the twins and then
// running the upgrade step.
void TestData::olderFileWithTwinsGetsTriggers()
{
    // A file from before the step that already holds twins keeps them.
    afix::exec(QStringLiteral("DROP INDEX tvcourse_date_cos"));
    afix::course(QStringLiteral("2026-01-01"), 1);
    const qint64 second = afix::course(QStringLiteral("2026-01-01"), 1);
    // Setting the stored version back to 3 makes the file look as if the step were still to come.
    // Running the step for 3 must then leave it at 4.
    afix::exec(QStringLiteral("UPDATE dbversion SET ver = 3 WHERE dbid = 'cust'"));
    QVERIFY(DBpatch_MDB(3));
    QCOMPARE(ReadDBVersion(), 4);
    // Both twins survive the step. From here on a third one is refused, while course 2 on the same
    // date is accepted, so the guard looks at the pair and not at the date alone.
    QCOMPARE(afix::count(QStringLiteral("tvcourse")), qint64(2));
    QVERIFY(!ExecuteSQLEx(QStringLiteral("INSERT INTO tvcourse (startdate, cos) VALUES ('2026-01-01', 1)"), {}, true).ok);
    QVERIFY(ExecuteSQLEx(QStringLiteral("INSERT INTO tvcourse (startdate, cos) VALUES ('2026-01-01', 2)"), {}, true).ok);
    // The twin entered first is the one in force.
    QVERIFY(CourseVersionInForce(1, QStringLiteral("2026-03-01")) < second);
}

// Changing the form to 0 drops driver 2, to 0.5 drops the absence reason, and to 1 drops both. The
// user is asked only when there is something to lose; a form outside these three gives no
// question.
void TestData::workFormRule_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("driver2");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("items");  // empty: no question
    QTest::addColumn<bool>("clear2");
    QTest::addColumn<bool>("clearReason");
    QTest::newRow("to 0 without driver 2") << "0" << "" << "" << "" << false << false;
    QTest::newRow("to 0 with driver 2") << "0" << "0002" << "" << "기사2" << true << false;
    QTest::newRow("to 0.5 with a reason") << "0.5" << "" << "병가" << "결근사유" << false << true;
    QTest::newRow("to 0.5 with driver 2") << "0.5" << "0002" << "" << "" << false << false;
    // For a full day one filled field is enough for the question to name both items and for both
    // clear flags to be set, even though the other field is already empty.
    QTest::newRow("to 1 with driver 2") << "1" << "0002" << "" << "기사2, 결근사유" << true << true;
    QTest::newRow("to 1 with a reason") << "1" << "" << "병가" << "기사2, 결근사유" << true << true;
    QTest::newRow("to 1 with nothing") << "1" << "" << "" << "" << false << false;
    QTest::newRow("other text") << "2" << "0002" << "병가" << "" << false << false;
}

void TestData::workFormRule()
{
    QFETCH(QString, form);
    QFETCH(QString, driver2);
    QFETCH(QString, reason);
    QFETCH(QString, items);
    QFETCH(bool, clear2);
    QFETCH(bool, clearReason);
    const WorkFormChange c = WorkFormRule(form, driver2, reason);
    // The clear flags matter only together with a question, so for rows without one the check ends
    // here.
    if (items.isEmpty()) {
        QVERIFY(c.question.isEmpty());
        return;
    }
    // The question is checked in pieces: the opening with the new form, the items to be erased,
    // and the closing request. The text after the opening bracket is left open.
    QVERIFY(c.question.startsWith(QStringLiteral("근무형태가 ") + form + QStringLiteral("(")));
    QVERIFY(c.question.contains(QStringLiteral("입력된 ") + items + QStringLiteral("를 지웁니다.")));
    QVERIFY(c.question.endsWith(QStringLiteral("그래도, 근무형태를 변경하시겠습니까?")));
    QCOMPARE(c.clearDriver2, clear2);
    QCOMPARE(c.clearReason, clearReason);
}

// The rules a dispatch row must keep: a second driver goes only with a half day and must differ
// from driver 1, and a reason goes only with an absence.
void TestData::invariants_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("d1");
    QTest::addColumn<QString>("d2");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("ok");
    QTest::newRow("full day alone") << "1" << "0001" << "" << "" << true;
    QTest::newRow("half day shared") << "0.5" << "0001" << "0002" << "" << true;
    QTest::newRow("half day same person") << "0.5" << "0001" << "0001" << "" << false;
    QTest::newRow("full day with driver 2") << "1" << "0001" << "0002" << "" << false;
    QTest::newRow("absence with reason") << "0" << "0001" << "" << "병가" << true;
    QTest::newRow("full day with reason") << "1" << "0001" << "" << "병가" << false;
    QTest::newRow("half day with reason") << "0.5" << "0001" << "" << "병가" << false;
}

void TestData::invariants()
{
    QFETCH(QString, form);
    QFETCH(QString, d1);
    QFETCH(QString, d2);
    QFETCH(QString, reason);
    QFETCH(bool, ok);
    // The function returns a description of the problem, empty when the row is acceptable. Only
    // whether there is one is compared, not its wording.
    QCOMPARE(RowInvariantProblem(form, d1, d2, reason).isEmpty(), ok);
}

void TestData::workFormAmount_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QString>("driver2");
    QTest::addColumn<double>("amount");
    QTest::newRow("full") << 1.0 << "" << 1.0;
    QTest::newRow("half alone") << 0.5 << "" << 0.5;
    // Two drivers sharing a half-day row work half a day each, so the row amounts to 0.5 + 0.5 =
    // 1.0. The same row with one driver stays at 0.5.
    QTest::newRow("half shared") << 0.5 << "0002" << 1.0;
    QTest::newRow("absence") << 0.0 << "" << 0.0;
}

void TestData::workFormAmount()
{
    QFETCH(double, days);
    QFETCH(QString, driver2);
    QFETCH(double, amount);
    QCOMPARE(WorkFormAmount(days, driver2), amount);
    QCOMPARE(PlainNumber(2.5), QStringLiteral("2.5"));
    QCOMPARE(PlainNumber(3), QStringLiteral("3"));
    QCOMPARE(PlainNumber(0), QStringLiteral("0"));
}

// Numbers are shown without trailing zeros, without an exponent and without the residue of binary
// fractions.
void TestData::plainNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 1234567.0 << "1234567";
    QTest::newRow("negative fraction") << -1.5 << "-1.5";
    QTest::newRow("two places") << 0.25 << "0.25";
    // In double arithmetic 0.1 + 0.2 is slightly more than 0.3; the excess lies far beyond the
    // places kept and must vanish. The next row goes further: 1e-11 as a whole rounds away to a
    // plain 0.
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("below ten places") << 1e-11 << "0";
    QTest::newRow("large") << 1e15 << "1000000000000000";
    QTest::newRow("large fraction") << 123456789.125 << "123456789.125";
}

void TestData::plainNumber()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(PlainNumber(value), text);
}

void TestData::reportStatementsBindFilters_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("by vehicle") << 0;
    QTest::newRow("by driver") << 1;
    QTest::newRow("work days") << 2;
    QTest::newRow("by course") << 3;
    QTest::newRow("monthly book") << 4;
}

// Every report statement must pass its filter values as bound parameters. The values are chosen to
// be recognisable: the texts end in a quote and x, and the workplace is 77, so one pasted into the
// SQL would show up there.
void TestData::reportStatementsBindFilters()
{
    QFETCH(int, which);
    ReportFilter f;
    f.from = QStringLiteral("2026-12-01'x");
    f.to = QStringLiteral("2026-12-31'x");
    f.office = 77;
    f.carFrom = QStringLiteral("c1'x");
    f.carTo = QStringLiteral("c2'x");
    f.driverFrom = QStringLiteral("d1'x");
    f.driverTo = QStringLiteral("d2'x");
    f.course = 88;
    SqlParams params;
    QString sql;
    switch (which) {
    case 0: sql = VehicleDaysQuery(f, params); break;
    case 1: sql = DriverDaysQuery(f, params); break;
    case 2: sql = DriverWorkDaysQuery(f, params); break;
    case 3: sql = CourseSheetQuery(f, params); break;
    // The monthly book takes a month and a workplace instead of the whole filter. The workplace is
    // thus the value common to all five statements, which is why 77 is the parameter looked for
    // below.
    default: sql = MonthlyBookQuery(QStringLiteral("2026-12'x"), f.office, params); break;
    }
    QVERIFY(!sql.contains(QStringLiteral("'x")));
    QVERIFY(!sql.contains(QStringLiteral("77")));
    // Placeholders are filled by position, so one too many or too few would shift or lose a value.
    // The counts must agree for each statement.
    QCOMPARE(qsizetype(sql.count(QLatin1Char('?'))), params.size());
    QVERIFY(params.contains(QVariant(qint64(77))));
    // The statement runs on the program's own database.
    Recordset rs;
    // Opening the statement shows that its tables and columns exist. No rows are entered here, so
    // a result of zero rows is fine and only a negative result is a failure.
    QVERIFY(OpenRecordset(rs, sql, params) >= 0);
}

// Each name is followed by a semicolon, the last one included, and the times list gets as many
// entries as there are names, with missing times left empty.
void TestData::joinStations_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QString>("joinedNames");  // "gap:<col>" for a gap
    QTest::addColumn<QString>("joinedTimes");
    QTest::newRow("plain") << L({"가", "나"}) << L({"0600", "0700"}) << "가;나;" << "0600;0700;";
    // Three names and no times give three empty entries, ";;;", so that the nth time still belongs
    // to the nth name.
    QTest::newRow("empty times") << L({"가", "나", "다"}) << L({}) << "가;나;다;" << ";;;";
    // Blank names at the end are dropped together with their places in the times list; a blank
    // followed by another name is a gap and refused.
    QTest::newRow("trailing blanks") << L({"가", "", ""}) << L({"1"}) << "가;" << "1;";
    // The empty second name is reported as 5, which is a column number and not its position in the
    // list.
    QTest::newRow("gap") << L({"가", "", "다"}) << L({"1", "2", "3"}) << "gap:5" << "";
    QTest::newRow("nothing") << L({}) << L({}) << "" << "";
}

void TestData::joinStations()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, times);
    QFETCH(QString, joinedNames);
    QFETCH(QString, joinedTimes);
    QString n, t;
    int gap = 0;
    const bool ok = JoinStations(names, times, &n, &t, &gap);
    // The expected column is carried in the names text: for "gap:5", mid(4) leaves "5". After a
    // refusal the joined texts are not looked at.
    if (joinedNames.startsWith(QLatin1String("gap:"))) {
        QVERIFY(!ok);
        QCOMPARE(gap, joinedNames.mid(4).toInt());
        return;
    }
    QVERIFY(ok);
    QCOMPARE(n, joinedNames);
    QCOMPARE(t, joinedTimes);
}

// Each kind makes one change to an otherwise acceptable pair of entries, so the expected message
// can only come from that change.
void TestData::courseChecks_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");  // empty: passes
    QTest::newRow("new pair") << 0 << "";
    QTest::newRow("no course number") << 1 << "3행에 코스번호가 입력되지 않았습니다.";
    QTest::newRow("delete a used version") << 2 << "1 코스는 이미 출근등록에 사용되어 삭제할 수 없습니다.";
    // The message names the number just typed, 7, and not the stored 1.
    QTest::newRow("renumber a used version") << 3 << "7 코스는 이미 출근등록에 사용되어 코스번호를 수정할 수 없습니다.";
    // Being used in dispatch rows protects a version from deletion and renumbering only; its
    // station list may still be edited.
    QTest::newRow("stations of a used version") << 4 << "";
    QTest::newRow("same number twice") << 5 << "3행의 1 코스는 1행에 이미 입력되어 있습니다.";
    QTest::newRow("gap in the stations") << 6 << "3행의 2번째 정류장 이름이 비어 있습니다.";
    QTest::newRow("list too long") << 7 << "3행의 정류장 이름이나 시간이 너무 깁니다.";
    QTest::newRow("delete an unused new pair") << 8 << "";
}

void TestData::courseChecks()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    // The dispatch row refers to this version by its key, which is what makes the version count as
    // used in the kinds below.
    const qint64 used = afix::course(QStringLiteral("2026-01-01"), 1);
    afix::attend(QStringLiteral("2026-01-02"), used, 1, QStringLiteral("0101"), 1, QStringLiteral("0001"));
    // The first field is the row that messages refer to, and the key is 0 for an entry not stored
    // yet. Here the first pair stands for a stored, untouched version and the second for a new
    // one.
    CoursePair stored{1, false, false, used, QStringLiteral("1"), {QStringLiteral("가"), QStringLiteral("나")}, {}};
    CoursePair other{3, false, true, 0, QStringLiteral("2"), {QStringLiteral("가")}, {QStringLiteral("1")}};
    switch (kind) {
    case 1: other.cosText.clear(); break;
    case 2: stored.marked = stored.hidden = true; break;
    case 3: stored.marked = true; stored.cosText = QStringLiteral("7"); break;
    case 4: stored.marked = true; stored.names << QStringLiteral("다"); break;
    case 5: other.cosText = QStringLiteral("1"); break;
    case 6: other.names = QStringList{QStringLiteral("가"), QString(), QStringLiteral("다")}; break;
    // Thirty names of eight characters, each with its semicolon, join to 30 × 9 = 270 characters,
    // more than the check accepts.
    case 7: other.names = QStringList(30, QStringLiteral("정류장이름입니다")); break;
    // A new entry that was deleted again has nothing to store, so its missing course number is no
    // problem.
    case 8: other.hidden = true; other.cosText.clear(); break;
    default: break;
    }
    const CourseProblem p = CheckCourses({stored, other});
    if (message.isEmpty()) {
        QCOMPARE(p.row, 0);
    } else {
        // Only the start of the message is compared, so further explanation may follow it. A
        // reported problem also needs a row above 0, since row 0 means that all is well.
        QVERIFY2(p.message.startsWith(message), qPrintable(p.message));
        QVERIFY(p.row > 0);
    }
}

// One save covers every case: a stored version deleted, a stored one changed, a new one added, and
// a new one deleted before it was ever stored.
void TestData::courseSaveStoresJoinedLists()
{
    const qint64 gone = afix::course(QStringLiteral("2026-01-01"), 5);
    const qint64 kept = afix::course(QStringLiteral("2026-01-01"), 6);
    QList<CoursePair> pairs{
        {1, true, true, gone, QStringLiteral("5"), {}, {}},
        {3, false, true, kept, QStringLiteral("6"), {QStringLiteral("갑"), QStringLiteral("을")}, {QStringLiteral("7:00")}},
        {5, false, true, 0, QStringLiteral("8"), {QStringLiteral("병")}, {}},
        {7, true, true, 0, QString(), {}, {}},  // added and deleted before any save
    };
    QCOMPARE(CheckCourses(pairs).row, 0);
    QString error;
    QCOMPARE(SaveCourses(pairs, QStringLiteral("2026-01-01"), &error), 0);
    QCOMPARE(afix::count(QStringLiteral("tvcourse"), QStringLiteral("seq = ?"), {gone}), qint64(0));
    // Two names with one time are stored as "7:00;;", the second time being empty.
    QCOMPARE(afix::value(QStringLiteral("SELECT stnames || '|' || sttimes FROM tvcourse WHERE seq = ?"), {kept}),
             QStringLiteral("갑;을;|7:00;;"));
    // The new course takes its start date from the argument of the save, as the pair itself
    // carries none.
    QCOMPARE(afix::value(QStringLiteral("SELECT startdate || '|' || stnames || '|' || sttimes FROM tvcourse WHERE cos = 8")),
             QStringLiteral("2026-01-01|병;|;"));
    // Two versions at the start, less course 5, plus course 8, leave two. The entry that was added
    // and deleted again leaves no trace.
    QCOMPARE(afix::count(QStringLiteral("tvcourse")), qint64(2));
}

// The save returns the row of the pair that failed, here 3, and must also undo the pairs it had
// already written.
void TestData::courseSaveIsAllOrNothing()
{
    const qint64 a = afix::course(QStringLiteral("2026-01-01"), 1);
    // The first pair would be stored, the second fails (the version went meanwhile).
    QList<CoursePair> pairs{
        {1, false, true, 0, QStringLiteral("2"), {QStringLiteral("새")}, {}},
        {3, false, true, a + 100, QStringLiteral("1"), {QStringLiteral("갑")}, {}},
    };
    QString error;
    QCOMPARE(SaveCourses(pairs, QStringLiteral("2026-01-01"), &error), 3);
    QVERIFY(!error.isEmpty());
    QCOMPARE(afix::count(QStringLiteral("tvcourse")), qint64(1));
    QCOMPARE(afix::count(QStringLiteral("tvcourse"), QStringLiteral("cos = 2")), qint64(0));
}

// The change applies to rows where the person is driver 1, with both end dates included. Of the
// four rows only 1 and 5 March qualify: on 6 March 0001 is driver 2, and 1 April is outside the
// period.
void TestData::workplaceChange()
{
    afix::attend(QStringLiteral("2026-03-01"), 0, 0, QString(), 1, QStringLiteral("0001"));
    afix::attend(QStringLiteral("2026-03-05"), 0, 0, QString(), 0.5, QStringLiteral("0001"), QStringLiteral("0002"));
    afix::attend(QStringLiteral("2026-03-06"), 0, 0, QString(), 0.5, QStringLiteral("0002"), QStringLiteral("0001"));
    afix::attend(QStringLiteral("2026-04-01"), 0, 0, QString(), 1, QStringLiteral("0001"));
    QCOMPARE(ChangeDriverWorkplace(QStringLiteral("0001"), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"), 3),
             qint64(2));
    QCOMPARE(afix::count(QStringLiteral("tvattend"), QStringLiteral("tvocode = 3")), qint64(2));
    // Driver 2 only keeps its workplace; a reversed period changes nothing.
    QCOMPARE(afix::value(QStringLiteral("SELECT tvocode FROM tvattend WHERE dealdate = '2026-03-06'")), QStringLiteral("1"));
    QCOMPARE(ChangeDriverWorkplace(QStringLiteral("0001"), QStringLiteral("2026-04-30"), QStringLiteral("2026-04-01"), 3),
             qint64(0));
}

// Accepted is exactly a four-digit year, a hyphen and a two-digit month from 01 to 12. The quote
// row has the right length, so checking the length alone would not do.
void TestData::monthText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("good") << "2026-05" << true;
    QTest::newRow("one-digit month") << "2026-5" << false;
    QTest::newRow("month 13") << "2026-13" << false;
    QTest::newRow("month 00") << "2026-00" << false;
    QTest::newRow("quote") << "2026-0'" << false;
    QTest::newRow("like wildcard") << "2026-%" << false;
    QTest::newRow("full date") << "2026-05-01" << false;
}

void TestData::monthText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QCOMPARE(IsMonthText(text), ok);
}

namespace {
// Days are counted from 1 as in the calendar but stored from 0, and driver is a position in the
// book, not a code. Neither is range-checked, so a test must be sure that the driver is listed.
QString dayText(const MonthlyBook& b, int driver, int day) { return b.drivers[driver].days[day - 1].text; }
BookMark dayMark(const MonthlyBook& b, int driver, int day) { return b.drivers[driver].days[day - 1].mark; }
}  // namespace

// Builds one December with full, half, shared and absent days, a day entered twice, and a row of
// the month before that must stay out.
void TestData::monthlyBook()
{
    using afix::attend;
    attend(QStringLiteral("2026-12-01"), 1, 7, QStringLiteral("0101"), 1, QStringLiteral("0001"));
    attend(QStringLiteral("2026-12-02"), 1, 7, QStringLiteral("0101"), 0.5, QStringLiteral("0001"), QStringLiteral("0002"));
    attend(QStringLiteral("2026-12-02"), 1, 7, QStringLiteral("0101"), 1, QStringLiteral("0003"), {}, {}, 2);
    attend(QStringLiteral("2026-12-03"), 1, 7, QStringLiteral("0102"), 0, QStringLiteral("0002"), {}, QStringLiteral("병가"));
    attend(QStringLiteral("2026-12-11"), 1, 7, QString(), 1, QStringLiteral("0001"));
    // Code 9999 does not become a driver of the book, and its slot is not counted. The December
    // rows fill nine slots; without this one the expected eight remain.
    attend(QStringLiteral("2026-12-11"), 1, 7, QStringLiteral("0103"), 0.5, QStringLiteral("0002"), QStringLiteral("9999"));
    attend(QStringLiteral("2026-12-11"), 1, 7, QStringLiteral("0103"), 1, QStringLiteral("0002"));  // twice that day
    attend(QStringLiteral("2026-11-30"), 1, 7, QStringLiteral("0101"), 1, QStringLiteral("0001"));

    const MonthlyBook b = ReadMonthlyBook(QStringLiteral("2026-12"), std::nullopt);
    QCOMPARE(b.days, 31);
    QCOMPARE(b.rows, 8);  // each slot of a row counts: driver 2 of the half day too
    QCOMPARE(b.drivers.size(), 3);
    QCOMPARE(b.drivers[1].code, QStringLiteral("0002"));
    QCOMPARE(b.drivers[1].name, QStringLiteral("이나"));
    QCOMPARE(dayText(b, 0, 1), QStringLiteral("출근"));
    QCOMPARE(dayText(b, 0, 2), QStringLiteral("출결"));
    QCOMPARE(dayText(b, 1, 2), QStringLiteral("출결"));
    QCOMPARE(dayText(b, 1, 3), QStringLiteral("병가"));
    QCOMPARE(dayMark(b, 1, 3), BookMark::Absent);
    // Days up to the last entered day without a row are absences; later days stay empty.
    QCOMPARE(dayText(b, 0, 4), QStringLiteral("결근"));
    QCOMPARE(dayMark(b, 0, 4), BookMark::Absent);
    QCOMPARE(dayText(b, 0, 12), QString());
    // Twice on the 11th: the later text, marked, one message, both in the sum.
    QCOMPARE(dayText(b, 1, 11), QStringLiteral("출근"));
    QCOMPARE(dayMark(b, 1, 11), BookMark::Twice);
    QCOMPARE(b.twice.size(), 1);
    QCOMPARE(TwiceMessage(b.twice[0]), QStringLiteral("동일일자로 2번 입력된 중복자료가 발견되었습니다!\n사원:이나  일자:11"));
    // Driver 0002 has 0.5 on the 2nd as second driver, then 0.5 and 1 on the 11th: 2.0 in all.
    // Driver 0001 has 1 + 0.5 + 1 = 2.5.
    QCOMPARE(b.drivers[1].worked, 2.0);
    QCOMPARE(b.drivers[0].worked, 2.5);
    QVERIFY(b.drivers[0].anyWorked);

    // With a workplace: its drivers only, absences up to any workplace's last day.
    const MonthlyBook w = ReadMonthlyBook(QStringLiteral("2026-12"), 2);
    QCOMPARE(w.drivers.size(), 1);
    QCOMPARE(dayText(w, 0, 11), QStringLiteral("결근"));
    QCOMPARE(dayText(w, 0, 12), QString());
}

void TestData::monthlyBookMarks()
{
    using afix::attend;
    attend(QStringLiteral("2026-12-05"), 1, 7, QString(), 0, QStringLiteral("0001"));
    attend(QStringLiteral("2026-12-05"), 1, 7, QString(), 1, QStringLiteral("0002"));
    attend(QStringLiteral("2026-12-05"), 1, 7, QString(), 0.5, QStringLiteral("0003"), {}, {}, 2);
    // Seven days in one row is no valid form. The entry is shown with a question mark and left out
    // of the sum, so the driver stays at the 1.0 of the 5th.
    attend(QStringLiteral("2026-12-06"), 1, 7, QString(), 7, QStringLiteral("0002"));
    const MonthlyBook b = ReadMonthlyBook(QStringLiteral("2026-12"), std::nullopt);
    QCOMPARE(dayMark(b, 0, 5), BookMark::Absent);
    QCOMPARE(dayText(b, 0, 5), QStringLiteral("결근"));
    QCOMPARE(dayMark(b, 1, 5), BookMark::Full);
    QCOMPARE(dayMark(b, 2, 5), BookMark::Half);
    // A day count that is neither a full nor a half day.
    QCOMPARE(dayText(b, 1, 6), QStringLiteral("근무?"));
    QCOMPARE(dayMark(b, 1, 6), BookMark::Unknown);
    QCOMPARE(b.drivers[1].worked, 1.0);
    // Only an absence: no sum shown.
    QVERIFY(!b.drivers[0].anyWorked);
    // The last entered day is the 6th, so the empty 1st counts as an absence while the 7th stays
    // unmarked.
    QCOMPARE(dayMark(b, 0, 1), BookMark::Absent);
    QCOMPARE(dayMark(b, 0, 7), BookMark::None);
    // Drivers come from the rows of the month asked for, so a month without rows gives a book
    // without drivers.
    QVERIFY(ReadMonthlyBook(QStringLiteral("2026-11"), std::nullopt).drivers.isEmpty());
}

// When a day is entered twice, the later entry decides the text but both count in the sum. A full
// day followed by an absence therefore reads as absent and still adds 1.0.
void TestData::monthlyBookTwice_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<QString>("firstReason");
    QTest::addColumn<double>("second");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("worked");
    QTest::newRow("absence, then a full day") << 0.0 << "병가" << 1.0 << "출근" << 1.0;
    QTest::newRow("full day, then an absence") << 1.0 << "" << 0.0 << "결근" << 1.0;
}

void TestData::monthlyBookTwice()
{
    QFETCH(double, first);
    QFETCH(QString, firstReason);
    QFETCH(double, second);
    QFETCH(QString, text);
    QFETCH(double, worked);
    // The order of these two calls is what the test is about; swapping them would swap the
    // expected text.
    afix::attend(QStringLiteral("2026-12-07"), 1, 7, QString(), first, QStringLiteral("0001"), {}, firstReason);
    afix::attend(QStringLiteral("2026-12-07"), 1, 7, QString(), second, QStringLiteral("0001"));
    const MonthlyBook b = ReadMonthlyBook(QStringLiteral("2026-12"), std::nullopt);
    QCOMPARE(dayText(b, 0, 7), text);
    QCOMPARE(dayMark(b, 0, 7), BookMark::Twice);
    QCOMPARE(b.twice.size(), 1);
    QCOMPARE(b.twice[0].day, 7);
    QCOMPARE(b.drivers[0].worked, worked);
}

// The last day of a month is where a wrong month length would lose a row, so the lengths 31, 28
// and 29 are each tried with an entry on that very day.
void TestData::monthlyBookLastDay_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("days");
    QTest::newRow("31 December") << "2026-12" << 31;
    QTest::newRow("28 February") << "2027-02" << 28;
    QTest::newRow("29 February of a leap year") << "2028-02" << 29;
}

void TestData::monthlyBookLastDay()
{
    QFETCH(QString, month);
    QFETCH(int, days);
    // arg() fills in the day before the month is put in front. All days used have two digits, so
    // no leading zero is needed.
    afix::attend(month + QStringLiteral("-%1").arg(days), 1, 7, QString(), 1, QStringLiteral("0001"));
    const MonthlyBook b = ReadMonthlyBook(month, std::nullopt);
    QCOMPARE(b.days, days);
    QCOMPARE(dayText(b, 0, days), QStringLiteral("출근"));
    QCOMPARE(dayMark(b, 0, days), BookMark::Full);
    QCOMPARE(b.drivers[0].worked, 1.0);
    // The only entry is on the last day, so every day before it counts as an absence, the one just
    // before included.
    QCOMPARE(dayText(b, 0, days - 1), QStringLiteral("결근"));
}

QTEST_MAIN(TestData)
#include "test_data.moc"
