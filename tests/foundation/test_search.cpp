/*
 * Checks how search words become SQL conditions with bound values, and how deletes are refused
 * while other rows still use a record. The tests share one database connection and one recorder of
 * shown messages, both set up before the first test. Before each test or data row the tables are
 * emptied and the message list is cleared, so each one states its own rows. Condition tests
 * compare the SQL text first and then run it on real rows; delete tests look at the result, the
 * message, the remaining rows and the transaction state. The last test moves the connection to a
 * newly created database, so the fixture tables can't be counted on after it.
 */
#include "fakeseams.h"
#include "mdbfunc.h"
#include "schema.h"
#include "search.h"

#include <QtTest>
#include <sqlcipher/sqlite3.h>

// QtTest runs the private slots in declaration order, treats initTestCase, cleanupTestCase and
// init as hooks, and feeds a test from the slot of the same name ending in _data. Renaming one of
// a pair breaks that link.
class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void condition_data();
    void condition();
    void wordsFindExactly_data();
    void wordsFindExactly();
    void matchModeItems();
    void onlyTheListsOwnColumns();
    void inUseSingle();
    void inUseLists_data();
    void inUseLists();
    void deleteRefusedWhileInUse();
    void deleteRunsInOneTransaction();
    void deleteFailureRollsBack();
    void checksOnTheRealSchema();

private:
    // Created in initTestCase and deleted in cleanupTestCase. It supplies the folder for the
    // database files and records the messages that the checks show.
    TestEnv* env = nullptr;
};

namespace {

// Decoding stops at the first NUL, so a word containing one has to be built with QChar(0) instead,
// as the "nul cuts" row does.
QString S(const char* s) { return QString::fromUtf8(s); }
QStringList L(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* s : l) out << S(s);
    return out;
}

// One key for every database here: the second connection in deleteRunsInOneTransaction opens the
// same file and needs the same password.
const QString kPassword = QStringLiteral("test-pw-0123456789");

// The tables the checks and searches read, as the schema declares them.
const char* const kFixture = R"(
CREATE TABLE tvoffice(code INTEGER NOT NULL DEFAULT 0, name TEXT NOT NULL DEFAULT '', PRIMARY KEY(code));
CREATE TABLE delcar(code INTEGER PRIMARY KEY, carcode TEXT NOT NULL DEFAULT '', tvocode INTEGER NOT NULL DEFAULT 0);
CREATE TABLE tvinsa_mast(code TEXT NOT NULL DEFAULT '', name TEXT NOT NULL DEFAULT '', telno1 TEXT NOT NULL DEFAULT '',
  hpno TEXT NOT NULL DEFAULT '', tvocode INTEGER NOT NULL DEFAULT 1 REFERENCES tvoffice(code) ON DELETE CASCADE ON UPDATE CASCADE,
  PRIMARY KEY(code));
CREATE TABLE tvsago_mast(mno INTEGER PRIMARY KEY AUTOINCREMENT,
  ucode TEXT NOT NULL DEFAULT '' REFERENCES tvinsa_mast(code) ON DELETE CASCADE ON UPDATE CASCADE,
  tvocode INTEGER NOT NULL DEFAULT 1 REFERENCES tvoffice(code) ON DELETE CASCADE ON UPDATE CASCADE);
CREATE TABLE tvattend(code INTEGER PRIMARY KEY AUTOINCREMENT, dealdate TEXT NOT NULL DEFAULT '', carno TEXT NOT NULL DEFAULT '',
  dvcode1 TEXT NOT NULL DEFAULT '' REFERENCES tvinsa_mast(code) ON DELETE CASCADE ON UPDATE CASCADE,
  dvcode2 TEXT NOT NULL DEFAULT '', tvocode INTEGER NOT NULL DEFAULT 0);
CREATE TABLE sale(code INTEGER PRIMARY KEY AUTOINCREMENT, ccode TEXT NOT NULL DEFAULT '', delcarcode INTEGER NOT NULL DEFAULT 0);
CREATE TABLE buy(code INTEGER PRIMARY KEY AUTOINCREMENT, ccode TEXT NOT NULL DEFAULT '', delcarcode INTEGER NOT NULL DEFAULT 0);
CREATE TABLE words(v TEXT NOT NULL DEFAULT '');
)";

// Meant for COUNT(*) queries, which always give one row. A value that isn't a number would read as
// 0.
int count(const QString& sql, const SqlParams& p = {}) { return GetDBValue(sql, p).toInt(); }

// Setup goes through the throwing call, so a failed insert stops the test instead of leaving it to
// pass on missing rows.
void exec(const QString& sql, const SqlParams& p = {})
{
    Conn().execOrThrow(sql, p);
}

}  // namespace

void TestSearch::initTestCase()
{
    env = new TestEnv;
    const QString path = env->home() + QStringLiteral("/search.db");
    {
        // The inner block ends this connection's life before DBConnect opens the same file as the
        // shared connection.
        SqliteDb db;
        DbError e;
        QVERIFY(db.open(path, kPassword, false, true, &e));
        QVERIFY2(db.execScript(QString::fromUtf8(kFixture), &e), qPrintable(e.description));
    }
    QVERIFY(DBConnect(path, kPassword));
}

void TestSearch::cleanupTestCase()
{
    // Disconnect first: the open database lies in the folder that env provides.
    DBTerminate();
    delete env;
}

void TestSearch::init()
{
    // Tests compare the exact number of messages, so those of the previous row must not remain.
    env->messages.shown.clear();
    // Referencing tables come before the ones they reference: tvattend and tvsago_mast, then
    // tvinsa_mast, then tvoffice. Emptying a table doesn't restart its AUTOINCREMENT numbers, so a
    // test must not expect generated codes to begin at 1.
    for (const char* t : {"tvattend", "tvsago_mast", "tvinsa_mast", "delcar", "tvoffice", "sale", "buy", "words"})
        exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // These are the parents for each tvocode used in the tests. Most used records sit in workplace
    // 1, which leaves 2 and 3 free to be checked and deleted.
    exec(QStringLiteral("INSERT INTO tvoffice(code, name) VALUES (1, '솔담'), (2, '벼리'), (3, '다온')"));
}

void TestSearch::condition_data()
{
    // fields is a comma-separated column list, and item is an index into MatchModeItems(): 0
    // contains, 1 starts with, 2 ends with, 3 equals. values holds the bound values in placeholder
    // order.
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("cond");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("contains") << S("name") << QStringLiteral("김") << 0
                              << QStringLiteral("name LIKE ? ESCAPE '\\'") << QStringList{QStringLiteral("%김%")};
    // Each field gets its own placeholder, so the one word is bound twice. The parentheses keep
    // the OR together when a caller puts AND before it.
    QTest::newRow("two fields equal") << S("telno1,hpno") << S("010") << 3
                                      << QStringLiteral("(telno1 = ? OR hpno = ?)") << L({"010", "010"});
    // The apostrophe isn't doubled, because the word travels as a bound value and not as SQL text.
    QTest::newRow("apostrophe starts") << S("name") << S("it's") << 1 << QStringLiteral("name LIKE ? ESCAPE '\\'")
                                       << L({"it's%"});
    QTest::newRow("ends") << S("name") << S("ab") << 2 << QStringLiteral("name LIKE ? ESCAPE '\\'") << L({"%ab"});
    // The word ends at the NUL: "ab", NUL, "cd" is searched as %ab%.
    QTest::newRow("nul cuts") << S("name") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << 0
                              << QStringLiteral("name LIKE ? ESCAPE '\\'") << L({"%ab%"});
    // Each %, _ and backslash of the word gets a backslash before it, matching the ESCAPE clause.
    // The word 50%_a\b becomes %50\%\_a\\b%, where just the outer two percent signs are wildcards.
    QTest::newRow("wildcards escaped") << S("name") << S("50%_a\\b") << 0 << QStringLiteral("name LIKE ? ESCAPE '\\'")
                                       << L({"%50\\%\\_a\\\\b%"});
    // SQLite's LIKE has no bracket classes, so brackets need no escape.
    QTest::newRow("brackets literal") << S("name") << S("A[1]") << 0 << QStringLiteral("name LIKE ? ESCAPE '\\'")
                                      << L({"%A[1]%"});
    // The = operator knows no wildcards; an escaping backslash here would become part of the value
    // and miss the row.
    QTest::newRow("equals keeps wildcards as typed") << S("name") << S("5%") << 3 << QStringLiteral("name = ?")
                                                     << L({"5%"});
    // The list is split at the comma without trimming. The blank before b survives, which gives
    // the two spaces after OR.
    QTest::newRow("fields as they stand") << S("a, b") << S("x") << 3 << QStringLiteral("(a = ? OR  b = ?)")
                                          << L({"x", "x"});
}

void TestSearch::condition()
{
    QFETCH(QString, fields);
    QFETCH(QString, word);
    QFETCH(int, item);
    QFETCH(QString, cond);
    QFETCH(QStringList, values);
    SqlParams params;
    // MakeSearchCond returns the text and appends the values to params, so both halves must agree:
    // one value for each question mark, in the same order.
    QCOMPARE(MakeSearchCond(fields, word, MatchModeItems().at(item), params), cond);
    QStringList got;
    for (const QVariant& v : params) got << v.toString();
    QCOMPARE(got, values);
}

// What the condition finds in real rows: every character of the word matches itself.
void TestSearch::wordsFindExactly_data()
{
    // found lists the expected rows in the order of the query's ORDER BY v.
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("found");

    // The row A1 must stay out; it would match if [1] were read as a character class.
    QTest::newRow("brackets") << S("A[1]") << 0 << L({"xA[1]y"});
    // Unescaped, the pattern %50%% would also find 500.
    QTest::newRow("percent") << S("50%") << 0 << L({"50%"});
    // Unescaped, the underscore would stand for any one character and also find axb.
    QTest::newRow("underscore") << S("a_b") << 1 << L({"a_b"});
    // A backslash taken as an escape would look for cd and miss the row that really contains c\d.
    QTest::newRow("backslash") << S("c\\d") << 2 << L({"c\\d"});
    QTest::newRow("apostrophe") << S("it's") << 1 << L({"it's me"});
    // As a bound value this is a text that no row contains. Pasted into the statement, it could
    // close the quote and return all the rows.
    QTest::newRow("injection stays a word") << S("' OR 1=1 --") << 0 << QStringList{};
    QTest::newRow("hangul contains") << QStringLiteral("김") << 0 << QStringList{QStringLiteral("김철수")};
    QTest::newRow("equals") << S("50%") << 3 << L({"50%"});
}

void TestSearch::wordsFindExactly()
{
    QFETCH(QString, word);
    QFETCH(int, item);
    QFETCH(QStringList, found);
    // Words with a special character have a near twin that a wildcard reading would match as well:
    // xA[1]y and A1, 50% and 500, a_b and axb, c\d and cd.
    for (const QString& v : {QStringLiteral("xA[1]y"), QStringLiteral("A1"), QStringLiteral("50%"), QStringLiteral("500"),
                             QStringLiteral("a_b"), QStringLiteral("axb"), QStringLiteral("c\\d"), QStringLiteral("cd"),
                             QStringLiteral("it's me"), QStringLiteral("김철수"), QStringLiteral("이영희")})
        exec(QStringLiteral("INSERT INTO words(v) VALUES (?)"), {v});
    SqlParams params;
    const QString cond = MakeSearchCond(QStringLiteral("v"), word, MatchModeItems().at(item), params);
    Recordset rs;
    QVERIFY(OpenRecordset(rs, QStringLiteral("SELECT v FROM words WHERE 1 = 1 AND (") + cond
                                  + QStringLiteral(") ORDER BY v"), params) >= 0);
    QStringList got;
    for (; !rs.eof(); rs.MoveNext()) got << rs.text(QStringLiteral("v"));
    QCOMPARE(got, found);
    // All eleven inserted rows are still there, so no word acted as a statement of its own.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM words")), 11);
}

void TestSearch::matchModeItems()
{
    // The order is part of the contract: the data rows above and onlyTheListsOwnColumns pick a
    // mode by its position.
    const QStringList items = MatchModeItems();
    QCOMPARE(items.size(), 4);
    QCOMPARE(MatchModeOf(items.at(0)), mmContains);
    QCOMPARE(MatchModeOf(items.at(1)), mmStartsWith);
    QCOMPARE(MatchModeOf(items.at(2)), mmEndsWith);
    QCOMPARE(MatchModeOf(items.at(3)), mmEquals);
    // A mode the combo cannot produce (a stale setting, no item chosen)
    // searches as "=", the narrowest of the four.
    for (const QString& mode : {QStringLiteral("??"), QString(), QStringLiteral("*S*")}) {
        // A fresh list for each mode, so first() is the value this pass bound. The percent sign in
        // w% stays unescaped, as for a normal "=" search.
        SqlParams p;
        QCOMPARE(MakeMatchExpr(mode, QStringLiteral("w%"), p), QStringLiteral(" = ?"));
        QCOMPARE(p.first().toString(), QStringLiteral("w%"));
    }
    // The fallback also holds through MakeSearchCond, with a null mode and two fields.
    SqlParams p;
    QCOMPARE(MakeSearchCond(QStringLiteral("a,b"), QStringLiteral("w"), QString(), p),
             QStringLiteral("(a = ? OR b = ?)"));
}

// A search column that is none of the list's keys (a stale setting, a
// crafted text) is never put into the statement: the first key is searched.
void TestSearch::onlyTheListsOwnColumns()
{
    // Each key pairs a caption with its column name; the request is compared with the column name.
    const SearchKeys keys = {{QStringLiteral("차번호"), QStringLiteral("carno")}, {QStringLiteral("차종"), QStringLiteral("cargroup")}};
    const QString eq = MatchModeItems().at(3);
    // A listed column is used as asked. The text "1=1 OR carno" contains a listed name but isn't
    // equal to one, so it falls back to carno, and so does a null request.
    for (const auto& [asked, used] : {std::pair{QStringLiteral("cargroup"), QStringLiteral("cargroup")},
                                      std::pair{QStringLiteral("1=1 OR carno"), QStringLiteral("carno")},
                                      std::pair{QString(), QStringLiteral("carno")}}) {
        SqlParams p;
        QCOMPARE(MakeKeySearchCond(keys, asked, QStringLiteral("w"), eq, p), used + QStringLiteral(" = ?"));
        QCOMPARE(p.size(), 1);
    }
}

// Covers one check at a time. The apostrophe value, pasted between quotes, would read code = '0'
// OR '1'='1' and match the employee; bound, it equals no code. A missing table must throw, because
// a plain false would tell the caller that the record is free to delete.
void TestSearch::inUseSingle()
{
    exec(QStringLiteral("INSERT INTO tvinsa_mast(code, name, tvocode) VALUES ('0001', '김철수', 2)"));
    // The delcar table is empty, so the record is free and nothing is shown.
    QVERIFY(!CheckDataInUse(QStringLiteral("delcar"), QStringLiteral("tvocode"), 2, false, QStringLiteral("차량")));
    QVERIFY(env->messages.shown.isEmpty());
    QVERIFY(CheckDataInUse(QStringLiteral("tvinsa_mast"), QStringLiteral("tvocode"), 2, false, QStringLiteral("인사")));
    QCOMPARE(env->messages.shown.size(), 1);
    QCOMPARE(env->messages.last(), QStringLiteral("해당 데이터가 「인사」에서 사용중이기 때문에 삭제할 수 없습니다."));
    QCOMPARE(env->messages.shown.last().title, QStringLiteral("로벤장부II"));
    QCOMPARE(env->messages.shown.last().style, int(seam::kOkOnly | seam::kInformation));

    // Cleared so that the next call, which passes false to suppress the message, can be seen to
    // show nothing while still returning true.
    env->messages.shown.clear();
    QVERIFY(CheckDataInUse(QStringLiteral("tvinsa_mast"), QStringLiteral("tvocode"), 2, false, QStringLiteral("인사"),
                           false));
    QVERIFY(env->messages.shown.isEmpty());
    // The extra condition narrows the count.
    QVERIFY(!CheckDataInUse(QStringLiteral("tvinsa_mast"), QStringLiteral("tvocode"), 2, false, QStringLiteral("인사"),
                            false, QStringLiteral("name <> ?"), {QStringLiteral("김철수")}));
    // A text value with an apostrophe is only a value.
    QVERIFY(!CheckDataInUse(QStringLiteral("tvinsa_mast"), QStringLiteral("code"), QStringLiteral("0' OR '1'='1"), true,
                            QStringLiteral("인사"), false));
    // A database fault reaches the caller.
    QVERIFY_THROWS_EXCEPTION(DbError, CheckDataInUse(QStringLiteral("nosuch"), QStringLiteral("x"), 1, false,
                                                     QStringLiteral("x"), false));
}

void TestSearch::inUseLists_data()
{
    // kind selects the list of checks. The record under test is fixed for each kind: workplace 2,
    // employee 0002 or vehicle 7.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("rows");  // statements that make the record used
    QTest::addColumn<QString>("place"); // "" = not in use

    // Both employees belong to workplace 1, so they don't make workplace 2 used themselves; they
    // are the parents that ucode and dvcode1 refer to. The closing semicolon lets another
    // statement be appended.
    const QString emp = QStringLiteral("INSERT INTO tvinsa_mast(code, tvocode) VALUES ('0001', 1), ('0002', 1);");
    QTest::newRow("workplace free") << S("workplace") << QString() << QString();
    QTest::newRow("workplace vehicle") << S("workplace") << QStringLiteral("INSERT INTO delcar(code, tvocode) VALUES (7, 2)")
                                       << QStringLiteral("차량");
    QTest::newRow("workplace employee") << S("workplace") << QStringLiteral("INSERT INTO tvinsa_mast(code, tvocode) VALUES ('0009', 2)")
                                        << QStringLiteral("인사");
    // The accident's employee works in workplace 1, so the accident's own tvocode is the one link
    // to workplace 2.
    QTest::newRow("workplace accident")
        << S("workplace") << emp + QStringLiteral("INSERT INTO tvsago_mast(ucode, tvocode) VALUES ('0001', 2)")
        << QStringLiteral("사건정보");
    QTest::newRow("workplace dispatch")
        << S("workplace") << emp + QStringLiteral("INSERT INTO tvattend(dvcode1, tvocode) VALUES ('0001', 2)")
        << QStringLiteral("배차/출근정보");
    // Both a vehicle and an employee use the workplace. The vehicle check comes first in the list,
    // so its place is the one named.
    QTest::newRow("vehicle before employee")
        << S("workplace")
        << QStringLiteral("INSERT INTO delcar(code, tvocode) VALUES (7, 2); INSERT INTO tvinsa_mast(code, tvocode) VALUES ('0009', 2)")
        << QStringLiteral("차량");
    QTest::newRow("employee free") << S("employee") << emp << QString();
    QTest::newRow("employee accident")
        << S("employee") << emp + QStringLiteral("INSERT INTO tvsago_mast(ucode) VALUES ('0002')") << QStringLiteral("사건정보");
    QTest::newRow("employee first driver")
        << S("employee") << emp + QStringLiteral("INSERT INTO tvattend(dvcode1) VALUES ('0002')")
        << QStringLiteral("배차/출근정보");
    // dvcode2 has no foreign key, so the database itself would not notice this use; the check has
    // to look at both driver columns.
    QTest::newRow("employee second driver")
        << S("employee") << emp + QStringLiteral("INSERT INTO tvattend(dvcode1, dvcode2) VALUES ('0001', '0002')")
        << QStringLiteral("배차/출근정보");
    // The sale names vehicle 8, not 7. No delcar row exists here either, and a missing car code
    // must not be matched with the sale's empty ccode.
    QTest::newRow("vehicle free") << S("vehicle") << QStringLiteral("INSERT INTO sale(delcarcode) VALUES (8)") << QString();
    QTest::newRow("vehicle sale") << S("vehicle") << QStringLiteral("INSERT INTO sale(delcarcode) VALUES (7)")
                                  << QStringLiteral("매출전표");
    QTest::newRow("vehicle purchase") << S("vehicle") << QStringLiteral("INSERT INTO buy(delcarcode) VALUES (7)")
                                      << QStringLiteral("매입전표");
    // A vehicle can also be used through its car code, so 7 gets the code 1234. Vehicle 8 has an
    // empty code, as a trap for the last row.
    const QString car = QStringLiteral("INSERT INTO delcar(code, carcode) VALUES (7, '1234'), (8, '');");
    // delcarcode stays 0 here, so the sale is found only by way of vehicle 7's carcode, 1234,
    // equal to its ccode.
    QTest::newRow("vehicle fuel line") << S("vehicle") << car + QStringLiteral("INSERT INTO sale(ccode) VALUES ('1234')")
                                       << QStringLiteral("매출전표");
    QTest::newRow("vehicle customer purchase")
        << S("vehicle") << car + QStringLiteral("INSERT INTO buy(ccode) VALUES ('1234')") << QStringLiteral("매입전표");
    // 5678 isn't the code of vehicle 7, and the empty ccode equals the code of vehicle 8 alone, so
    // 7 stays free.
    QTest::newRow("another customer's line")
        << S("vehicle") << car + QStringLiteral("INSERT INTO sale(ccode) VALUES ('5678'), ('')") << QString();
}

void TestSearch::inUseLists()
{
    QFETCH(QString, kind);
    QFETCH(QString, rows);
    QFETCH(QString, place);
    DbError e;
    // A script, because a row may hold several statements. A failed one stops the test, since
    // otherwise a "free" result would prove nothing.
    if (!rows.isEmpty()) QVERIFY2(Conn().execScript(rows, &e), qPrintable(e.description));
    QList<InUseCheck> checks;
    if (kind == QLatin1String("workplace")) checks = WorkplaceInUseChecks(2);
    else if (kind == QLatin1String("employee")) checks = EmployeeInUseChecks(QStringLiteral("0002"));
    else checks = VehicleInUseChecks(7);
    // True means in use, which is expected exactly when the row names a place.
    QCOMPARE(CheckDataInUse(checks), !place.isEmpty());
    if (place.isEmpty()) {
        QVERIFY(env->messages.shown.isEmpty());
    } else {
        // The first check that finds a row stops: one message.
        QCOMPARE(env->messages.shown.size(), 1);
        QVERIFY(env->messages.last().contains(QStringLiteral("「") + place + QStringLiteral("」")));
    }
}

void TestSearch::deleteRefusedWhileInUse()
{
    exec(QStringLiteral("INSERT INTO tvinsa_mast(code, tvocode) VALUES ('0001', 1), ('0002', 1)"));
    // 0001 is the first driver and 0002 the second, so this one row blocks the delete of either
    // employee.
    exec(QStringLiteral("INSERT INTO tvattend(dvcode1, dvcode2) VALUES ('0001', '0002')"));
    const QList<SqlStatement> del = {{QStringLiteral("DELETE FROM tvinsa_mast WHERE code = ?"), {QStringLiteral("0002")}}};
    QVERIFY(!DeleteIfNotInUse(EmployeeInUseChecks(QStringLiteral("0002")), del));
    QCOMPARE(env->messages.last(), QStringLiteral("해당 데이터가 「배차/출근정보」에서 사용중이기 때문에 삭제할 수 없습니다."));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tvinsa_mast")), 2);
    // A refusal must also end the transaction it opened, or the shared connection would go on
    // holding it.
    QVERIFY(!Conn().inTransaction());

    // The first driver's delete would cascade to the dispatch row: refused too.
    QVERIFY(!DeleteIfNotInUse(EmployeeInUseChecks(QStringLiteral("0001")),
                              {{QStringLiteral("DELETE FROM tvinsa_mast WHERE code = ?"), {QStringLiteral("0001")}}},
                              false));
    // The dispatch row would have gone with employee 0001 through the cascade on dvcode1, so its
    // presence shows that the delete didn't run.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tvattend")), 1);

    // A workplace named only by an accident is kept, and so is the accident.
    exec(QStringLiteral("INSERT INTO tvinsa_mast(code, tvocode) VALUES ('0003', 1)"));
    // Employee 0003 belongs to workplace 1; the accident alone points to workplace 3.
    exec(QStringLiteral("INSERT INTO tvsago_mast(ucode, tvocode) VALUES ('0003', 3)"));
    QVERIFY(!DeleteIfNotInUse(WorkplaceInUseChecks(3),
                              {{QStringLiteral("DELETE FROM tvoffice WHERE code = ?"), {3}}}));
    // Both counts matter: deleting the workplace would cascade to the accident through its
    // tvocode.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tvsago_mast")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tvoffice")), 3);
}

void TestSearch::deleteRunsInOneTransaction()
{
    exec(QStringLiteral("INSERT INTO tvinsa_mast(code, tvocode) VALUES ('0001', 1)"));
    // Another PC is adding a dispatch row for workplace 3 and has not committed
    // yet: the check must wait for it (and here give up), never count without it.
    {
        // A second connection to the same file stands in for the other PC.
        SqliteDb other;
        DbError e;
        QVERIFY(other.open(Conn().path(), kPassword, false, false, &e));
        // BEGIN IMMEDIATE takes SQLite's write lock at once, and the insert stays uncommitted, so
        // the shared connection can't start writing.
        QVERIFY(other.execScript(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO tvattend(dvcode1, tvocode) VALUES ('0001', 3)"), &e));
        // A short wait of 200 ms keeps the test quick: the other side can't commit during the
        // call, so the wait is bound to run out.
        sqlite3_busy_timeout(Conn().handle(), 200);
        QVERIFY_THROWS_EXCEPTION(DbError, DeleteIfNotInUse(WorkplaceInUseChecks(3),
                                                           {{QStringLiteral("DELETE FROM tvoffice WHERE code = ?"), {3}}}));
        // The connection is shared with the later tests, so the normal wait is put back.
        sqlite3_busy_timeout(Conn().handle(), SqliteDb::kBusyTimeoutMs);
        QVERIFY(other.execScript(QStringLiteral("COMMIT"), &e));
    }
    // Once committed, the other connection's row is seen by the check, and the delete is refused
    // by a normal false instead of an exception.
    QVERIFY(!DeleteIfNotInUse(WorkplaceInUseChecks(3), {{QStringLiteral("DELETE FROM tvoffice WHERE code = ?"), {3}}}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tvoffice WHERE code = 3")), 1);
    // With the dispatch row gone nothing uses workplace 3, and the same call now deletes it.
    exec(QStringLiteral("DELETE FROM tvattend"));
    QVERIFY(DeleteIfNotInUse(WorkplaceInUseChecks(3), {{QStringLiteral("DELETE FROM tvoffice WHERE code = ?"), {3}}}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tvoffice WHERE code = 3")), 0);
    QVERIFY(!Conn().inTransaction());

    // Inside a caller's transaction it nests, and the caller's rollback undoes it.
    {
        // outer is not committed, so leaving the block rolls it back.
        Transaction outer(Conn());
        QVERIFY(outer.ok());
        QVERIFY(DeleteIfNotInUse(WorkplaceInUseChecks(2), {{QStringLiteral("DELETE FROM tvoffice WHERE code = ?"), {2}}}));
        // The nested delete must not commit or close the caller's transaction.
        QVERIFY(Conn().inTransaction());
    }
    // Workplace 2 is back, although DeleteIfNotInUse returned true inside the block.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tvoffice WHERE code = 2")), 1);
}

void TestSearch::deleteFailureRollsBack()
{
    exec(QStringLiteral("INSERT INTO tvinsa_mast(code, tvocode) VALUES ('0001', 1)"));
    // The first statement succeeds and the second names a missing table, so the failure comes when
    // a row has already been deleted.
    const QList<SqlStatement> del = {
        {QStringLiteral("DELETE FROM tvinsa_mast WHERE code = ?"), {QStringLiteral("0001")}},
        {QStringLiteral("DELETE FROM nosuch WHERE code = ?"), {QStringLiteral("0001")}},
    };
    QVERIFY_THROWS_EXCEPTION(DbError, DeleteIfNotInUse(EmployeeInUseChecks(QStringLiteral("0001")), del));
    // The employee is still there: the first delete was undone along with the failed one.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tvinsa_mast")), 1);
    QVERIFY(!Conn().inTransaction());
}

// The checked tables and columns exist in a new database made by the program,
// and the refused deletes there leave every row.
void TestSearch::checksOnTheRealSchema()
{
    // Leaves the fixture database, since the shared connection serves one file at a time.
    DBTerminate();
    const QString path = env->home() + QStringLiteral("/DBS/dbMain.mdb");
    QString why;
    QVERIFY2(CreateNewDatabase(path, kPassword, &why), qPrintable(why));
    QVERIFY(DBConnect(path, kPassword));
    env->messages.shown.clear();
    // Each list runs with messages off. A table or column missing from the real schema would throw
    // here, so a plain false also shows that the names exist.
    QVERIFY(!CheckDataInUse(WorkplaceInUseChecks(2), false));
    QVERIFY(!CheckDataInUse(EmployeeInUseChecks(QStringLiteral("0001")), false));
    QVERIFY(!CheckDataInUse(VehicleInUseChecks(1), false));

    exec(QStringLiteral("INSERT INTO tvinsa_mast(code, name, tvocode) VALUES ('0001', '김철수', 1), ('0002', '이영희', 1)"));
    // One row blocks both deletes below: employee 0002 as the second driver, and workplace 2
    // through tvocode.
    exec(QStringLiteral("INSERT INTO tvattend(dealdate, dvcode1, dvcode2, tvocode) VALUES ('2024-03-04', '0001', '0002', 2)"));
    QVERIFY(!DeleteIfNotInUse(EmployeeInUseChecks(QStringLiteral("0002")),
                              {{QStringLiteral("DELETE FROM tvinsa_mast WHERE code = ?"), {QStringLiteral("0002")}}}));
    QVERIFY(!DeleteIfNotInUse(WorkplaceInUseChecks(2), {{QStringLiteral("DELETE FROM tvoffice WHERE code = ?"), {2}}}));
    // One message for each of the two refusals.
    QCOMPARE(env->messages.shown.size(), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tvattend")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tvoffice WHERE code = 2")), 1);
    // A free record can still be deleted here. The new database starts with three workplaces, so
    // two remain.
    QVERIFY(DeleteIfNotInUse(WorkplaceInUseChecks(3), {{QStringLiteral("DELETE FROM tvoffice WHERE code = ?"), {3}}}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tvoffice")), 2);
}

// Runs without a GUI application, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSearch)
#include "test_search.moc"
