/*
 * Runs the database layer against real SQLite files: opening with a password, reading by recordset
 * and by forward reader, numbering codes, logging statements, and wording the boxes shown when the
 * database is busy, full, unwritable, moved, replaced or damaged. A typical test makes a TestEnv,
 * whose home folder holds the files and whose message list records the boxes and hands out queued
 * answers. It then creates t.db with makeDb, opens the global connection with DBConnect, acts, and
 * ends with DBTerminate, because that connection outlives the test's locals. A second SqliteDb on
 * the same path plays another PC, and Restore plays a restore by the admin tool. Answers and
 * onShow hooks must be in place before the call that shows the box.
 */
#include "fakeseams.h"
#include "installsettings.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "programfolder.h"
#include "unwritablefolder.h"
#include "appglobals.h"
#include "dbplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data fills the
// table for the slot of the same name, which then runs once for each row and reads its columns
// with QFETCH by name and type, so a renamed column must be changed in both.
class TestDb : public QObject {
    Q_OBJECT
private slots:
    void encryptedFileAndWrongPassword();
    void openRecordsetErrors();
    void fieldLookup();
    void readerMatchesRecordset_data();
    void readerMatchesRecordset();
    void readerErrors();
    void pageCacheAfterKey();
    void nextCodes_data();
    void nextCodes();
    void sqlStr();
    void sqlLogKeepsNoValues();
    void terminateAfterFailedOpen();
    void emptyFileIsNoDatabase();
    void busyDatabase_data();
    void busyDatabase();
    void diskFull();
    void boxesWithoutTitleOfTheirOwn();
    void overlongValueSaysItsCause();
    void unwritableDatabaseSaysItsCause();
    void busyReadAsksAboutReading();
    void busyStatementKind_data();
    void busyStatementKind();
    void movedFileNamedAtSave();
    void restoredFileRefused_data();
    void restoredFileRefused();
    void restoreWhileSaveWaits();
    void transactionBegunDuringRestore_data();
    void transactionBegunDuringRestore();
    void damagedFileSaidInKorean();
    void linkAtNameFailsAsTheEnginesOpen_data();
    void linkAtNameFailsAsTheEnginesOpen();
    void settingsLinkLeadingNowhereSaidAsTheLink_data();
    void settingsLinkLeadingNowhereSaidAsTheLink();
};

namespace {
// Creates the database at a fixed name in the folder and gives back the path. The handle is local,
// so the caller opens the file for itself. QVERIFY cannot be used in a function that returns a
// value; qFatal ends the whole run instead, since no test means anything without its file.
QString makeDb(const QString& dir, const QString& password)
{
    const QString path = dir + QStringLiteral("/t.db");
    SqliteDb db;
    DbError e;
    if (!db.open(path, password, false, true, &e)) qFatal("cannot create");
    db.execScript(QStringLiteral("CREATE TABLE tvcode(code TEXT PRIMARY KEY, name TEXT);"), &e);
    return path;
}
}  // namespace

void TestDb::encryptedFileAndWrongPassword()
{
    TestEnv env;
    const QString path = makeDb(env.home(), QStringLiteral("secret-password-1"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A plain SQLite file begins with these 15 characters and a zero byte. Their absence shows
    // that the header is encrypted along with the rest.
    QVERIFY(!f.read(16).startsWith("SQLite format 3"));
    f.close();

    // The wrong password has to fail here, at the connection and with a box, rather than at the
    // first query.
    QVERIFY(!DBConnect(path, QStringLiteral("wrong"), false, false));
    QVERIFY(env.messages.last().startsWith(QStringLiteral("DB 연결 실패\r\n")));
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("오류"));
    // Clears away the failed attempt, so that the next connection starts from none.
    DBTerminate();
    QVERIFY(DBConnect(path, QStringLiteral("secret-password-1"), false, false));
    QCOMPARE(GetRecordCount(QStringLiteral("tvcode")), 0);
    DBTerminate();
    QVERIFY(g_oConn == nullptr);
}

// The return value keeps failure and emptiness apart: -1 when there is no connection or the
// statement is wrong, 0 when the query ran and found no rows. The box for a wrong statement ends
// with the statement itself, after a carriage return.
void TestDb::openRecordsetErrors()
{
    TestEnv env;
    Recordset rs;
    // Nothing is connected yet, so this fails before any SQL is looked at, and its box has a title
    // of its own.
    QCOMPARE(OpenRecordset(rs, QStringLiteral("SELECT 1")), -1);
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("MDB 오류"));
    QVERIFY(DBConnect(makeDb(env.home(), QStringLiteral("pw-0123456789abcdef")), QStringLiteral("pw-0123456789abcdef")));
    QCOMPARE(OpenRecordset(rs, QStringLiteral("SELECT * FROM tvcode")), 0);
    QCOMPARE(OpenRecordset(rs, QStringLiteral("SELECT * FROM tvcodee")), -1);
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("ERROR"));
    QVERIFY(env.messages.last().endsWith(QStringLiteral("\rSELECT * FROM tvcodee")));
    // An apostrophe in a bound value cannot change the statement.
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvcode(code, name) VALUES (?, ?)"),
                        {QStringLiteral("0101"), QStringLiteral("O'Brien'); DROP TABLE tvcode; --")}),
             1);
    // The value comes back character for character, and since the table can still be read, the
    // DROP inside it was stored as text and not run.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT name FROM tvcode WHERE code = ?"), {QStringLiteral("0101")}).toString(),
             QStringLiteral("O'Brien'); DROP TABLE tvcode; --"));
    // Code 9 is not stored. An update that matches no row is a success with 0 rows affected, so a
    // caller has to look at ok, not at the count, to learn of a failure.
    const ExecResult none = ExecuteSQLEx(QStringLiteral("UPDATE tvcode SET name = 'x' WHERE code = ?"), {QStringLiteral("9")});
    QVERIFY(none.ok);
    QCOMPARE(none.affected, 0);
    const ExecResult bad = ExecuteSQLEx(QStringLiteral("UPDATE nosuch SET a = 1"), {}, true);
    QVERIFY(!bad.ok);
    DBTerminate();
}

// Column names are looked up without regard to case. The query has name at 1 and NAME at 4, and
// either spelling finds 1, so the value 'b' can be reached only by its index.
void TestDb::fieldLookup()
{
    TestEnv env;
    QVERIFY(DBConnect(makeDb(env.home(), QStringLiteral("pw-0123456789abcdef")), QStringLiteral("pw-0123456789abcdef")));
    Recordset rs;
    QCOMPARE(OpenRecordset(rs, QStringLiteral("SELECT 1 AS Code, 'a' AS name, 2.5 AS amt, NULL AS memo, 'b' AS NAME")), 1);
    QCOMPARE(rs.fieldIndex(QStringLiteral("code")), 0);
    QCOMPARE(rs.fieldIndex(QStringLiteral("CODE")), 0);
    QCOMPARE(rs.fieldIndex(QStringLiteral("NAME")), 1);   // the first of names equal but for case
    QCOMPARE(rs.fieldIndex(QStringLiteral("nosuch")), -1);
    QCOMPARE(rs.text(QStringLiteral("Name")), QStringLiteral("a"));
    QCOMPARE(rs.text(2), QStringLiteral("2.5"));
    QCOMPARE(rs.toInt(0), 1);
    QCOMPARE(rs.toDouble(2), 2.5);
    // NULL reads as an empty text. QString compares null and empty as equal, so this check does
    // not tell the two apart.
    QCOMPARE(rs.text(3), QString());
    QCOMPARE(rs.text(4), QStringLiteral("b"));
    // The flag makes a missing exception fail the test too. Reading by an unknown name throws,
    // whereas fieldIndex above only gives -1 for it.
    bool thrown = false;
    try {
        rs.text(QStringLiteral("nosuch"));
    } catch (const DbError& e) {
        thrown = e.number == 3265;
    }
    QVERIFY(thrown);
    DBTerminate();
}

void TestDb::readerMatchesRecordset_data()
{
    // Each value is an SQL literal, quotes included, that is pasted into the statement. The
    // literal therefore sets the type: 42 is an integer, '17.9' a text that looks like a number,
    // X'414243' a blob of three bytes.
    QTest::addColumn<QString>("value");
    QTest::newRow("integer") << QStringLiteral("42");
    QTest::newRow("real") << QStringLiteral("2.5");
    QTest::newRow("big real") << QStringLiteral("123456789.125");
    QTest::newRow("null") << QStringLiteral("NULL");
    QTest::newRow("text") << QStringLiteral("'가나다'");
    QTest::newRow("numeric text") << QStringLiteral("'17.9'");
    QTest::newRow("word") << QStringLiteral("'x1'");
    QTest::newRow("empty") << QStringLiteral("''");
    QTest::newRow("blob") << QStringLiteral("X'414243'");
}

// Every value reads the same forward as from the buffered result, read in
// any order and more than once.
void TestDb::readerMatchesRecordset()
{
    QFETCH(QString, value);
    TestEnv env;
    QVERIFY(DBConnect(makeDb(env.home(), QString()), QString()));
    // Two rows with the same value and the codes 1 and 2, so that a reader keeping something from
    // the first row is caught on the second. For 42 the text is SELECT 42 AS v, 1 AS Code UNION
    // ALL SELECT 42, 2.
    const QString sql = QStringLiteral("SELECT ") + value + QStringLiteral(" AS v, 1 AS Code UNION ALL SELECT ") + value
                        + QStringLiteral(", 2");
    Recordset rs;
    QCOMPARE(OpenRecordset(rs, sql), 2);
    RowReader rd;
    QVERIFY(OpenReader(rd, sql));
    QCOMPARE(rd.fieldIndex(QStringLiteral("code")), 1);
    // The two are moved differently: the recordset already stands on its first row after opening
    // and moves on at the end of each round, while the reader stands before its first row and
    // needs next() before anything is read.
    for (int row = 0; row < 2; ++row, rs.MoveNext()) {
        QVERIFY(rd.next());
        QCOMPARE(rd.toInt(0), rs.toInt(0));
        QCOMPARE(rd.text(0), rs.text(0));
        QCOMPARE(rd.toDouble(0), rs.toDouble(0));
        // Asked after three conversions on purpose. SQLite may convert a column in place, and the
        // type it reports after that is undefined, so a reader that looked at the type only now
        // could answer wrongly.
        QCOMPARE(rd.isNull(0), rs.field(0).isNull());
        QCOMPARE(rd.field(0), rs.field(0));
        // The text once more, after the number and the raw value were read, to show that the
        // earlier reads did not spoil it.
        QCOMPARE(rd.text(0), rs.text(0));
        QCOMPARE(rd.row().text(QStringLiteral("V")), rs.text(QStringLiteral("v")));
        QCOMPARE(rd.row().toInt(QStringLiteral("code")), row + 1);
    }
    // next() gives false both at the end of the rows and after a fault; failed() is what tells
    // them apart.
    QVERIFY(!rd.next());
    QVERIFY(!rd.failed());
    QCOMPARE(rd.rowsRead(), 2);
    DBTerminate();
}

// Follows the reader through its faults in order: no connection, a table that does not exist, a
// parameter left out, and a fault in the middle of the rows.
void TestDb::readerErrors()
{
    TestEnv env;
    RowReader rd;
    QVERIFY(!OpenReader(rd, QStringLiteral("SELECT 1")));
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("MDB 오류"));
    QVERIFY(DBConnect(makeDb(env.home(), QString()), QString()));
    QVERIFY(!OpenReader(rd, QStringLiteral("SELECT * FROM tvcodee")));
    QVERIFY(env.messages.last().endsWith(QStringLiteral("\rSELECT * FROM tvcodee")));
    // One placeholder and no value. SQLite by itself would take the unbound placeholder as NULL
    // and give a row, so the refusal has to come from the program's own check.
    QVERIFY(!OpenReader(rd, QStringLiteral("SELECT ?"), {}));
    // A step that fails shows the box once and ends the rows.
    const int boxes = int(env.messages.shown.size());
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvcode (code) VALUES ('1'), ('2')")), 2);
    // Row '1' gives 1. Row '2' computes 2 - 9223372036854775807 - 3 = -9223372036854775808, whose
    // absolute value does not fit in 64 bits, so SQLite stops with an error there. Since code is
    // the primary key, its index gives the order and the first row can be handed out before the
    // second is computed.
    const QString sql = QStringLiteral("SELECT CASE WHEN code = '1' THEN 1"
                                       " ELSE abs(CAST(code AS INTEGER) - 9223372036854775807 - 3) END FROM tvcode ORDER BY code");
    QVERIFY(OpenReader(rd, sql));
    QVERIFY(rd.next());
    QCOMPARE(rd.toInt(0), 1);
    QVERIFY(!rd.next());
    QVERIFY(rd.failed());
    // Asking again after the fault stays false and, as the count below shows, brings no second
    // box.
    QVERIFY(!rd.next());
    QCOMPARE(int(env.messages.shown.size()), boxes + 1);
    QVERIFY(env.messages.last().endsWith(sql));
    // After the rows have ended there is no current row, and a read throws 3021 rather than giving
    // an old value.
    bool thrown = false;
    try {
        rd.text(0);
    } catch (const DbError& e) {
        thrown = e.number == 3021;
    }
    QVERIFY(thrown);
    DBTerminate();
}

void TestDb::pageCacheAfterKey()
{
    TestEnv env;
    QVERIFY(DBConnect(makeDb(env.home(), QStringLiteral("pw-0123456789abcdef")), QStringLiteral("pw-0123456789abcdef")));
    // SQLite reports a cache size set in KiB as a negative number and one set in pages as a
    // positive number, hence the minus sign. The value is read on the finished connection, so a
    // size lost while the key was applied would show here.
    QCOMPARE(GetDBValue(QStringLiteral("PRAGMA cache_size")).toLongLong(), -qint64(SqliteDb::kCacheKiB));
    DBTerminate();
}

// The kind picks the function under test: GetNextCode, GetNextPrefixCode or GetNextLikeCode. An
// empty expected value means that the numbers have run out, and the test then looks for the box as
// well.
void TestDb::nextCodes_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("len");
    QTest::addColumn<QString>("expected");
    // The highest code in group 03 is 0302, which gives 0303. Without the group filter 0401 would
    // be the highest and the result 0402.
    QTest::newRow("group 03 next") << QStringList{QStringLiteral("0301"), QStringLiteral("0302"), QStringLiteral("0401")}
                                   << QStringLiteral("code") << QString() << 4 << QStringLiteral("0303");
    // 12345 has five characters and ab12 is not a number, so neither counts and numbering starts
    // at 0001.
    QTest::newRow("no code of that length") << QStringList{QStringLiteral("12345"), QStringLiteral("ab12")}
                                            << QStringLiteral("code") << QString() << 4 << QStringLiteral("0001");
    // 9999 + 1 = 10000 no longer fits in four characters.
    QTest::newRow("code overflow") << QStringList{QStringLiteral("9999")} << QStringLiteral("code") << QString() << 4
                                   << QString();
    QTest::newRow("prefix next") << QStringList{QStringLiteral("1205")} << QStringLiteral("prefix")
                                 << QStringLiteral("12") << 4 << QStringLiteral("1206");
    // 1299 + 1 = 1300 would still have four digits but would leave the prefix 12, so this counts
    // as run out too.
    QTest::newRow("prefix overflow") << QStringList{QStringLiteral("1205"), QStringLiteral("1299")}
                                     << QStringLiteral("prefix") << QStringLiteral("12") << 4 << QString();
    // A prefix of four characters leaves no room for a number, and the prefix itself is the code.
    QTest::newRow("prefix as long as code") << QStringList{} << QStringLiteral("prefix") << QStringLiteral("1234") << 4
                                            << QStringLiteral("1234");
    // Only 1205 counts: 12ab has letters after the prefix, while 13 and 11999 lack the prefix and
    // have another length.
    QTest::newRow("prefix skips other texts")
        << QStringList{QStringLiteral("1205"), QStringLiteral("12ab"), QStringLiteral("13"), QStringLiteral("11999")}
        << QStringLiteral("prefix") << QStringLiteral("12") << 4 << QStringLiteral("1206");
    // The highest number for 20261214 is 0003, which gives 0004. The 0009 belongs to the prefix of
    // the next day, and 2026121 is shorter than the prefix.
    QTest::newRow("like beside a later prefix")
        << QStringList{QStringLiteral("202612140003"), QStringLiteral("202612150009"), QStringLiteral("2026121")}
        << QStringLiteral("like") << QStringLiteral("20261214") << 12 << QStringLiteral("202612140004");
    // With nothing stored the first number is 1, filled up with zeros to the 12 - 8 = 4 places
    // that the prefix leaves.
    QTest::newRow("like first") << QStringList{} << QStringLiteral("like") << QStringLiteral("20261214") << 12
                                << QStringLiteral("202612140001");
}

void TestDb::nextCodes()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, kind);
    QFETCH(QString, prefix);
    QFETCH(int, len);
    QFETCH(QString, expected);
    TestEnv env;
    QVERIFY(DBConnect(makeDb(env.home(), QStringLiteral("pw-0123456789abcdef")), QStringLiteral("pw-0123456789abcdef")));
    for (const QString& c : stored)
        QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvcode(code) VALUES (?)"), {c}), 1);
    QString got;
    // Of the rows of this kind only the group row stores three codes, so that size decides whether
    // the filter on 03 is passed. A new row of this kind with three stored codes would get the
    // filter as well.
    if (kind == QLatin1String("code"))
        got = GetNextCode(QStringLiteral("tvcode"), QStringLiteral("code"), len,
                          stored.size() == 3 ? QStringLiteral("substr(code, 1, 2) = ?") : QString(),
                          stored.size() == 3 ? SqlParams{QStringLiteral("03")} : SqlParams{});
    else if (kind == QLatin1String("prefix"))
        got = GetNextPrefixCode(QStringLiteral("tvcode"), QStringLiteral("code"), len, prefix);
    else
        got = GetNextLikeCode(QStringLiteral("tvcode"), QStringLiteral("code"), len, prefix);
    QCOMPARE(got, expected);
    // The empty result alone does not tell the user why; the box must say that the highest number
    // was passed.
    if (expected.isEmpty())
        QVERIFY(env.messages.saw(QStringLiteral("해당 순번이 최대값을 넘어 자동으로 값을 구할 수가 없습니다.")));
    DBTerminate();
}

void TestDb::sqlStr()
{
    QCOMPARE(SQLStr(QStringLiteral("a'b")), QStringLiteral("a''b"));
    // The text is cut at the first zero character: of ab, zero, cd only ab is left.
    QCOMPARE(SQLStr(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")), QStringLiteral("ab"));
}

void TestDb::sqlLogKeepsNoValues()
{
    TestEnv env;
    const QString folder = env.home();
    // Logs of today, yesterday and three earlier days, and a file that is no log.
    const QStringList days = {QStringLiteral("261214"), QStringLiteral("261213"), QStringLiteral("261212"),
                              QStringLiteral("261201"), QStringLiteral("251214")};
    // The six digits are year, month and day. The expected log below puts the test's clock at
    // 09:30:00 on 14 December 2026, so 261214 is today and 251214 is the same day a year earlier.
    for (const QString& d : days) {
        QFile f(folder + QStringLiteral("/SQLLog_") + d + QStringLiteral(".dat"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QFile other(folder + QStringLiteral("/SQLLog.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    // Today's file is taken away again, so that the program has to create it and the rights
    // checked below are the ones the program gave it.
    QVERIFY(QFile::remove(folder + QStringLiteral("/SQLLog_261214.dat")));

    const QString path = makeDb(folder, QStringLiteral("pw-log"));
    QVERIFY(DBConnect(path, QStringLiteral("pw-log"), false, /*bSqlLog=*/true));
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvcode(code, name) VALUES (?, ?)"),
                        {QStringLiteral("0101"), QStringLiteral("주민번호 800101-1234567")}),
             1);
    // The table does not exist, so the statement fails and affects 0 rows, yet it must still
    // appear in the log.
    QCOMPARE(ExecuteSQL(QStringLiteral("UPDATE nosuch SET a = ?"), {QStringLiteral("비밀값")}, true), 0);
    DBTerminate();

    QFile log(folder + QStringLiteral("/SQLLog_261214.dat"));
    QVERIFY(log.exists());
    // Masks out the rights of the group and of others; nothing may be left, so only the owner can
    // read or write the log.
    QCOMPARE(log.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                  | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Compared whole, so any further line would fail the test too. A line is the time, a tab and
    // the statement with its question marks still in place, closed by a semicolon and CR LF; the
    // bound values appear nowhere.
    QCOMPARE(text, QStringLiteral("261214093000\tINSERT INTO tvcode(code, name) VALUES (?, ?);\r\n"
                                  "261214093000\tUPDATE nosuch SET a = ?;\r\n"));
    QVERIFY(!text.contains(QStringLiteral("1234567")));

    QStringList left = QDir(folder).entryList({QStringLiteral("SQLLog*")}, QDir::Files, QDir::Name);
    // Today's and yesterday's logs stay, and 261212, 261201 and 251214 are gone. SQLLog.txt is
    // kept because it has no day in its name. It sorts first because a full stop comes before an
    // underscore.
    QCOMPARE(left, (QStringList{QStringLiteral("SQLLog.txt"), QStringLiteral("SQLLog_261213.dat"),
                                QStringLiteral("SQLLog_261214.dat")}));
}

void TestDb::terminateAfterFailedOpen()
{
    TestEnv env;
    // The DBS folder does not exist either, so there is nothing at the path to open.
    QVERIFY(!DBConnect(env.home() + QStringLiteral("/DBS/none.mdb"), QStringLiteral("pw"), false, true));
    QVERIFY(env.messages.last().startsWith(QStringLiteral("DB 연결 실패\r\n")));
    // Counted after the box about the connection, so that a further box from DBTerminate would
    // show as a difference.
    const qsizetype boxes = env.messages.shown.size();
    DBTerminate();
    QVERIFY(g_oConn == nullptr);
    QCOMPARE(env.messages.shown.size(), boxes);
}

// SQLite takes a file of zero bytes for a new, empty database. The program has to refuse it, or a
// lost database would look like one without any records.
void TestDb::emptyFileIsNoDatabase()
{
    TestEnv env;
    QDir().mkpath(env.home() + QStringLiteral("/DBS"));
    // An installation whose key is the one tried: only the file is at fault.
    InstallSettings inst;
    inst.dbPassword = QStringLiteral("pw");
    QVERIFY(inst.save(env.home()));
    const QString path = env.home() + QStringLiteral("/DBS/dbMain.mdb");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(!DBConnect(path, QStringLiteral("pw"), false, false));
    QCOMPARE(env.messages.shown.size(), 1);
    // 26 is SQLite's number for a file that is not a database.
    QCOMPARE(env.messages.last(), QStringLiteral("DB 연결 실패\r\n26 : ") + ForeignDatabaseText(path));
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("오류"));
    QCOMPARE(QFileInfo(path).size(), 0);  // left as it was, not turned into a new database
    DBTerminate();
}

void TestDb::busyDatabase_data()
{
    QTest::addColumn<QList<int>>("answers");  // to the wait question, in turn
    QTest::addColumn<int>("releaseAt");       // the other PC commits at this question (0 never)
    QTest::addColumn<bool>("saved");
    // The first Retry still meets the lock. The other PC commits while the second question is
    // showing, so the second Retry gets through.
    QTest::newRow("waits, the other PC finishes") << QList<int>{seam::kResRetry, seam::kResRetry} << 2 << true;
    QTest::newRow("user gives up") << QList<int>{seam::kResRetry, seam::kResCancel} << 0 << false;
    // No answer is queued, so the box gives what the Enter key would. The style checked in the
    // test makes the second button, Cancel, the default.
    QTest::newRow("Enter gives up (Cancel is the default)") << QList<int>{} << 0 << false;
}

void TestDb::busyDatabase()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, releaseAt);
    QFETCH(bool, saved);
    TestEnv env;
    const QString pw = QStringLiteral("pw-0123456789abcdef");
    const QString path = makeDb(env.home(), pw);
    QVERIFY(DBConnect(path, pw));
    // Another PC holds the database while saving.
    SqliteDb other;
    DbError e;
    QVERIFY(other.open(path, pw, false, false, &e));
    // The transaction stays open, so the lock is held and X1 is not visible to others until the
    // COMMIT, which comes from the hook or from the end of the test.
    QVERIFY(other.execScript(QStringLiteral("BEGIN EXCLUSIVE; INSERT INTO tvcode VALUES ('X1', 'other')"), &e));
    int asked = 0;
    // Called for each box as it is shown. Other texts are skipped because the closing fault box
    // passes through here too and must not be counted as a question. The commit happens while the
    // question is open, before the retry that follows it.
    env.messages.onShow = [&](const fake::ShownMessage& m) {
        if (m.text != DbBusyQuestion()) return;
        ++asked;
        DbError ignored;
        if (asked == releaseAt) other.execScript(QStringLiteral("COMMIT"), &ignored);
    };
    for (int a : answers) env.messages.answer(a);
    // A save of two statements, as a record dialog runs it.
    bool ok = false;
    try {
        // Both inserts belong to one save: the count further down must be 2 or 0, never 1. The
        // fault leaves as an exception, and the caller shows the box.
        RunWithKeyRetry([] {
            Conn().execOrThrow(QStringLiteral("INSERT INTO tvcode VALUES ('A1', 'first')"));
            Conn().execOrThrow(QStringLiteral("INSERT INTO tvcode VALUES ('A2', 'second')"));
        });
        ok = true;
    } catch (const DbError& fault) {
        ShowFaultBox(fault, QStringLiteral("btnSave_Click"), QStringLiteral("Form"), QStringLiteral("FBCode_save"));
    }
    QCOMPARE(ok, saved);
    // One question for each queued answer, and at least one: the row without answers is still
    // asked once.
    QCOMPARE(asked, qMax(1, int(answers.size())));
    const fake::ShownMessage question = env.messages.shown.first();
    QCOMPARE(question.title, AppTitle());
    QCOMPARE(question.style, seam::kRetryCancel | seam::kExclamation | seam::kDefaultButton2);
    // A short wait before each question, not one long freeze; no real time passed.
    QVERIFY(env.clock.slept >= qint64(asked) * SqliteDb::kBusyAskMs);
    // The slack is one step for the whole wait, not one for each question.
    QVERIFY(env.clock.slept <= qint64(asked) * SqliteDb::kBusyAskMs + SqliteDb::kBusyStepMs);
    if (!saved) {
        // The expected text is built from a fault made by hand: 5 is SQLite's number for a busy
        // database, and engine marks the number as SQLite's own.
        DbError busy(5, {});
        busy.engine = true;
        QCOMPARE(env.messages.last(), DbFaultText(busy));
        QVERIFY(env.messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어")));
        QCOMPARE(env.messages.shown.last().title, AppTitle());
        QVERIFY(!env.messages.saw(QStringLiteral("Error 5")));
        // After giving up the other PC still holds the lock, and the counts below could not be
        // read without this commit.
        QVERIFY(other.execScript(QStringLiteral("COMMIT"), &e));
    }
    // Whether saved or given up, no transaction may be left open, or it would go on holding a lock
    // against the other PCs.
    QVERIFY(!Conn().inTransaction());
    QCOMPARE(GetRecordCount(QStringLiteral("tvcode"), QStringLiteral("code IN ('A1', 'A2')")), saved ? 2 : 0);
    QCOMPARE(GetRecordCount(QStringLiteral("tvcode"), QStringLiteral("code = 'X1'")), 1);
    other.close();
    DBTerminate();
}

void TestDb::diskFull()
{
    TestEnv env;
    const QString pw = QStringLiteral("pw-0123456789abcdef");
    const QString path = makeDb(env.home(), pw);
    QVERIFY(DBConnect(path, pw));
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvcode VALUES ('01', 'kept')")), 1);
    // The disk fills up: the file may not grow by another page.
    const qint64 pages = GetDBValue(QStringLiteral("PRAGMA page_count")).toLongLong();
    DbError e;
    QVERIFY(Conn().execScript(QStringLiteral("PRAGMA max_page_count = ") + QString::number(pages), &e));
    {
        Transaction tx(Conn());
        QVERIFY(tx.ok());
        // At 4096 bytes a page this text needs about 49 pages, far more than the free room in the
        // pages the file already has.
        QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvcode VALUES ('02', ?)"), {QString(200000, QLatin1Char('x'))}),
                 0);
    }  // not committed: rolled back
    QCOMPARE(env.messages.shown.size(), 1);
    QVERIFY(env.messages.last().startsWith(QStringLiteral("디스크 공간이 부족하여 자료를 저장하지 못했습니다.")));
    QVERIFY(env.messages.last().endsWith(QStringLiteral("\r\n") + QDir::toNativeSeparators(path)));
    QCOMPARE(env.messages.shown.last().title, AppTitle());
    QVERIFY(!env.messages.saw(QStringLiteral("disk is full")));
    // SQLite keeps the basic code in the low byte of its longer codes, so the mask finds 13, the
    // code for a full disk, whichever form was reported.
    QCOMPARE(LastError().number & 0xff, 13);
    // The same fault reaching a form's trap reads the same.
    DbError full(LastError().number, LastError().description);
    // The constructor takes only number and description. The mark as an engine fault and the file
    // name are copied by hand, since the box is expected to end with the path, as the first one
    // did.
    full.engine = true;
    full.file = LastError().file;
    ShowFaultBox(full, QStringLiteral("btnSave_Click"), QStringLiteral("Form"), QStringLiteral("FBCode_save"));
    QCOMPARE(env.messages.last(), env.messages.shown.first().text);
    // And so does the error box of a procedure's own trap.
    ShowErrMsg(QStringLiteral("자료를 수정하는 중 오류가 발생했습니다."));
    QCOMPARE(env.messages.last(), QStringLiteral("자료를 수정하는 중 오류가 발생했습니다.\r\n오류번호 : ")
                                      + QString::number(LastError().number) + QStringLiteral("\r\n오류내용 : ")
                                      + env.messages.shown.first().text);
    // Closing the connection also ends the page limit, which SQLite does not store in the file.
    DBTerminate();
    // The file is whole: it opens, passes the check and holds what it held.
    QVERIFY(DBConnect(path, pw));
    QCOMPARE(GetDBValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // Only the row '01' that was stored before the limit; nothing of the long row is left.
    QCOMPARE(GetRecordCount(QStringLiteral("tvcode")), 1);
    DBTerminate();
}

void TestDb::boxesWithoutTitleOfTheirOwn()
{
    // Boxes that name no title carry the application's title, as the fault
    // box does; the message-box procedures keep the settings name.
    TestEnv env;
    const QString pw = QStringLiteral("pw-0123456789abcdef");
    QVERIFY(DBConnect(makeDb(env.home(), pw), pw));
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO nosuch VALUES (1)")), 0);
    QCOMPARE(env.messages.shown.last().title, AppTitle());
    QVERIFY(env.messages.last().startsWith(QStringLiteral("Error 1: ")));
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvcode VALUES ('99', 'x')")), 1);
    // With 99 stored the next number would be 100, which has three digits, so the result is empty
    // and a box appears, whose title is checked next.
    QCOMPARE(GetNextCode(QStringLiteral("tvcode"), QStringLiteral("code"), 2), QString());
    QCOMPARE(env.messages.shown.last().title, AppTitle());
    ShowFaultBox(DbError(3021, QStringLiteral("No current record.")), QStringLiteral("P"), QStringLiteral("Form"),
                 QStringLiteral("F"));
    QCOMPARE(env.messages.shown.last().title, AppTitle());
    QCOMPARE(env.messages.last(), QStringLiteral("Error 3021 (No current record.) in procedure P of Form F"));
    // This goes through a message-box procedure, so the title is the settings name and not the
    // application's title.
    ShowInfoMsg(QStringLiteral("x"));
    QCOMPARE(env.messages.shown.last().title, g_sAppName);
    DBTerminate();
}

void TestDb::overlongValueSaysItsCause()
{
    // A value over its column's length that reaches the database is refused
    // with the cause in Korean, never the engine's constraint text.
    TestEnv env;
    const QString pw = QStringLiteral("pw-0123456789abcdef");
    const QString path = makeDb(env.home(), pw);
    {
        // The extra table is made on a handle of its own that is gone before the program connects.
        SqliteDb db;
        DbError e;
        QVERIFY(db.open(path, pw, false, false, &e));
        QVERIFY(db.execScript(QStringLiteral("CREATE TABLE memo(seq INTEGER PRIMARY KEY,"
                                             " bigo TEXT CHECK(length(bigo) <= 5))"), &e));
    }
    QVERIFY(DBConnect(path, pw));
    // Six characters against the five that the column's CHECK allows.
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO memo (bigo) VALUES (?)"), {QStringLiteral("123456")}), 0);
    QCOMPARE(env.messages.shown.size(), 1);
    QVERIFY(env.messages.last().startsWith(QStringLiteral("입력한 내용이 저장할 수 있는 길이를 넘어")));
    QVERIFY(!env.messages.saw(QStringLiteral("CHECK")));
    QVERIFY(!env.messages.saw(QStringLiteral("constraint")));
    QCOMPARE(GetRecordCount(QStringLiteral("memo")), 0);
    // Other refusals keep their own text.
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvcode VALUES ('01', 'a')")), 1);
    // A repeated primary key breaks a constraint as well, with the same basic SQLite code as the
    // CHECK. The wording about length must therefore depend on more than that code, or this fault
    // would be blamed on the length.
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvcode VALUES ('01', 'b')")), 0);
    QVERIFY(env.messages.last().startsWith(QStringLiteral("Error ")));
    DBTerminate();
}

// A folder the program may not write: the engine cannot make its journal
// there, and every box says so in Korean, naming the file.
void TestDb::unwritableDatabaseSaysItsCause()
{
    TestEnv env;
    const QString pw = QStringLiteral("pw-0123456789abcdef");
    const QString path = makeDb(env.home(), pw);
    QVERIFY(DBConnect(path, pw));
    const QString said = QStringLiteral("데이터베이스 파일에 쓸 수 없어 자료를 저장하지 못했습니다.\r\n"
                                        "파일과 폴더의 쓰기 권한을 확인하세요.\r\n")
                         + QDir::toNativeSeparators(path);
    {
        // The guard covers only the two writes. The block ends before the table is read again.
        UnwritableFolder folder(env.home());
        QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvcode VALUES ('01', 'a')")), 0);
        try {
            RunWithKeyRetry([] { Conn().execOrThrow(QStringLiteral("INSERT INTO tvcode VALUES ('02', 'b')")); });
            // Reached only if the insert went through; QFAIL records the failure and leaves the
            // test.
            QFAIL("stored");
        } catch (const DbError& fault) {
            ShowFaultBox(fault, QStringLiteral("btnSave_Click"), QStringLiteral("Form"), QStringLiteral("FBCode_save"));
        }
    }
    // One box for each write: ExecuteSQL shows its own, while the throwing path shows nothing
    // until ShowFaultBox is called.
    QCOMPARE(env.messages.shown.size(), 2);
    QCOMPARE(env.messages.shown.first().text, said);
    QCOMPARE(env.messages.shown.first().title, AppTitle());
    QCOMPARE(env.messages.last(), said);
    ShowErrMsg(QStringLiteral("프로그램 수행도중 오류가 발생했습니다."));
    QVERIFY(env.messages.last().endsWith(QStringLiteral("오류내용 : ") + said));
    // Reading still works on the same connection, and neither 01 nor 02 was stored.
    QCOMPARE(GetRecordCount(QStringLiteral("tvcode")), 0);
    DBTerminate();
}

// Another PC holds the database while a list reads: the wait question says
// that nothing is being saved; giving up says so once.
void TestDb::busyReadAsksAboutReading()
{
    TestEnv env;
    const QString pw = QStringLiteral("pw-0123456789abcdef");
    const QString path = makeDb(env.home(), pw);
    QVERIFY(DBConnect(path, pw));
    SqliteDb other;
    DbError e;
    QVERIFY(other.open(path, pw, false, false, &e));
    // The lock has to be exclusive: with a rollback journal, a transaction that has only reserved
    // the right to write still lets others read, and the list would simply open.
    QVERIFY(other.execScript(QStringLiteral("BEGIN EXCLUSIVE; INSERT INTO tvcode VALUES ('X1', 'other')"), &e));
    env.messages.answer(seam::kResCancel);
    Recordset rs;
    QCOMPARE(OpenRecordset(rs, QStringLiteral("SELECT code FROM tvcode")), -1);
    // The question and, after Cancel, one closing box.
    QCOMPARE(env.messages.shown.size(), 2);
    QCOMPARE(env.messages.shown.first().text, DbBusyQuestion(true));
    QVERIFY(!DbBusyQuestion(true).contains(QStringLiteral("저장하지 않으며")));
    QVERIFY(DbBusyQuestion(true).contains(QStringLiteral("읽지 않습니다")));
    QVERIFY(env.messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 읽지 못했습니다.")));
    QVERIFY(!env.messages.last().contains(QStringLiteral("입력한 내용")));
    QVERIFY(other.execScript(QStringLiteral("COMMIT"), &e));
    other.close();
    DBTerminate();
}

// Another PC saving: what the statement itself does (read or write), not the
// procedure that runs it, decides whether the wait and its box speak of
// reading or of saving; a read that a save makes is the save's. A box that
// speaks of saving says the typing stays, and a screen keeps it then.
void TestDb::busyStatementKind_data()
{
    // The rows cross the way a statement is run with what it does, so that a wording chosen by the
    // procedure instead of the statement would fail at least one of them.
    QTest::addColumn<int>("how");  // 0 OpenRecordset, 1 ExecuteSQLEx, 2 OpenReader
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("inSave");
    QTest::addColumn<bool>("saving");
    const QString select = QStringLiteral("SELECT code FROM tvcode");
    QTest::newRow("a list reads") << 0 << select << false << false;
    QTest::newRow("rows read one by one") << 2 << select << false << false;
    QTest::newRow("a command that reads") << 1 << QStringLiteral("SELECT count(*) FROM tvcode") << false << false;
    QTest::newRow("a statement that writes") << 1 << QStringLiteral("UPDATE tvcode SET name = 'x'") << false << true;
    // OpenRecordset runs it, but a DELETE writes, so the box must speak of saving.
    QTest::newRow("a write run as a query") << 0 << QStringLiteral("DELETE FROM tvcode") << false << true;
    // The same kind of SELECT as in the first row, but run while a DbSaving object lives, so it
    // counts as part of the save.
    QTest::newRow("a save's duplicate check") << 0 << QStringLiteral("SELECT code FROM tvcode WHERE code = 'A1'") << true
                                              << true;
}

void TestDb::busyStatementKind()
{
    QFETCH(int, how);
    QFETCH(QString, sql);
    QFETCH(bool, inSave);
    QFETCH(bool, saving);
    TestEnv env;
    const QString pw = QStringLiteral("pw-0123456789abcdef");
    const QString path = makeDb(env.home(), pw);
    QVERIFY(DBConnect(path, pw));
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvcode VALUES ('01', 'a')")), 1);
    SqliteDb other;
    DbError e;
    QVERIFY(other.open(path, pw, false, false, &e));
    QVERIFY(other.execScript(QStringLiteral("BEGIN EXCLUSIVE"), &e));
    env.messages.answer(seam::kResCancel);
    // Held in an optional so that the object exists only in the row that plays a save, and can be
    // ended by hand before the checks.
    std::optional<DbSaving> save;
    if (inSave) save.emplace();
    // Removes the trace of earlier statements, so that the questions about the last error below
    // speak of this one.
    ClearLastError();
    bool ran = false;
    if (how == 0) {
        Recordset rs;
        ran = OpenRecordset(rs, sql) >= 0;
    } else if (how == 1) {
        ran = ExecuteSQLEx(sql).ok;
    } else {
        RowReader rd;
        ran = OpenReader(rd, sql);
        // The rows are walked to the end because the lock may be met at a step and not yet at the
        // opening; next() then gives false and failed() tells why.
        while (ran && rd.next()) {
        }
        ran = ran && !rd.failed();
    }
    save.reset();
    QVERIFY(!ran);
    QCOMPARE(env.messages.shown.size(), 2);
    // The argument true asks for the wording about reading, hence the negation.
    QCOMPARE(env.messages.shown.first().text, DbBusyQuestion(!saving));
    const QString box = env.messages.last();
    QVERIFY(box.startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어")));
    QCOMPARE(box.contains(QStringLiteral("자료를 읽지 못했습니다")), !saving);
    QCOMPARE(box.contains(QStringLiteral("입력한 내용은 그대로 있으니")), saving);
    if (inSave) QVERIFY(box.contains(QStringLiteral("자료를 저장하지 못했습니다")));
    QCOMPARE(LastErrorKeepsInput(), saving);
    QVERIFY(LastErrorIsDatabaseState());
    // The lock has to go before the next line, which reads the same table.
    QVERIFY(other.execScript(QStringLiteral("COMMIT"), &e));
    other.close();
    // The refused statement changed nothing: the UPDATE would have left 'x' here, and the DELETE
    // no row at all.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT name FROM tvcode WHERE code = '01'")).toString(), QStringLiteral("a"));
    DBTerminate();
}

// The database file taken away while the program runs: a save says the file
// is not found and names it, never that rights are missing.
void TestDb::movedFileNamedAtSave()
{
    TestEnv env;
    const QString pw = QStringLiteral("pw-0123456789abcdef");
    const QString path = makeDb(env.home(), pw);
    QVERIFY(DBConnect(path, pw));
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvcode VALUES ('01', 'a')")), 1);
    QDir().mkpath(env.home() + QStringLiteral("/moved"));
    // The open connection follows the file to its new place, because a rename does not change the
    // file itself. Without a look at the path, the save could go into the moved file unnoticed.
    QVERIFY(QFile::rename(path, env.home() + QStringLiteral("/moved/t.db")));
    const QString said = QStringLiteral("데이터베이스 파일을 찾을 수 없어 자료를 저장하지 못했습니다.");
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvcode VALUES ('02', 'b')")), 0);
    try {
        RunWithKeyRetry([] { Conn().execOrThrow(QStringLiteral("INSERT INTO tvcode VALUES ('03', 'c')")); });
        QFAIL("stored");
    } catch (const DbError& fault) {
        ShowFaultBox(fault, QStringLiteral("btnSave_Click"), QStringLiteral("Form"), QStringLiteral("FBCode_save"));
    }
    QCOMPARE(env.messages.shown.size(), 2);
    // as_const keeps the loop from detaching, that is copying, the shared list.
    for (const fake::ShownMessage& m : std::as_const(env.messages.shown)) {
        QVERIFY2(m.text.startsWith(said), qPrintable(m.text));
        QVERIFY(m.text.endsWith(QStringLiteral("\r\n") + QDir::toNativeSeparators(path)));
        // The word for rights must not appear: a user sent to check permissions would look in the
        // wrong place.
        QVERIFY(!m.text.contains(QStringLiteral("권한")));
    }
    DBTerminate();
    // The file where it went holds what it held.
    QVERIFY(DBConnect(env.home() + QStringLiteral("/moved/t.db"), pw));
    // Only 01: neither 02 nor 03 was written into the moved file.
    QCOMPARE(GetRecordCount(QStringLiteral("tvcode")), 1);
    DBTerminate();
}

namespace {
// A restore as the admin tool makes one: under the database's exclusive
// lock, the old file kept by a hard link in Backup/, another database
// (holding the code '99') renamed over the path in one step.
class Restore {
public:
    // Builds the new database first and takes the lock last. When the constructor returns, the
    // path still leads to the old file and the lock is held, until finish() is called. The chain
    // stops at the first step that fails, and ok() then gives false.
    Restore(const QString& path, const QString& pw) : path_(path), pw_(pw)
    {
        const QString dir = QFileInfo(path).absolutePath();
        next_ = dir + QStringLiteral("/.dbMain.mdb.restore");
        SqliteDb made;
        DbError e;
        ok_ = made.open(next_, pw, false, true, &e)
              && made.execScript(QStringLiteral("CREATE TABLE tvcode(code TEXT PRIMARY KEY, name TEXT);"
                                                "INSERT INTO tvcode VALUES ('99', 'restored');"),
                                 &e);
        made.close();
        QDir(dir).mkpath(QStringLiteral("Backup"));
        kept_ = dir + QStringLiteral("/Backup/before.mdb");
        // The lock is taken on the old file, and the handle stays with that file after the path
        // has been given to the new one.
        ok_ = ok_ && lock_.open(path, pw, false, false, &e) && lock_.execScript(QStringLiteral("BEGIN EXCLUSIVE"), &e);
    }
    bool ok() const { return ok_; }
    // The rename, then the lock released.
    bool finish()
    {
        DbError e;
        // The link comes first, so the old file has a second name before its own is taken over.
        // The rename replaces the path in one step, so at no moment is there no file at it. If the
        // link fails, the rename is not tried.
        const bool done = ::link(QFile::encodeName(path_).constData(), QFile::encodeName(kept_).constData()) == 0
                          && ::rename(QFile::encodeName(next_).constData(), QFile::encodeName(path_).constData()) == 0;
        // Released only after the rename, so whoever was waiting gets the lock on a file that is
        // no longer at the path. Nothing was written under the lock, so the rollback loses
        // nothing.
        lock_.execScript(QStringLiteral("ROLLBACK"), &e);
        lock_.close();
        return done;
    }
    // The codes of the old file (kept) or of the one now at the path.
    QStringList codes(bool old) const
    {
        // Opens a new handle by name, so it sees what is at that name now and not what an older
        // connection still holds.
        SqliteDb db;
        DbError e;
        Recordset rs;
        QStringList out;
        // A failure gives a word that no test expects as a code. An empty list would be mistaken
        // for a table without rows, which restoreWhileSaveWaits does expect.
        if (!db.open(old ? kept_ : path_, pw_, true, false, &e)
            || !db.query(QStringLiteral("SELECT code FROM tvcode ORDER BY code"), {}, &rs, &e))
            return {QStringLiteral("unreadable")};
        for (; !rs.eof(); rs.MoveNext()) out << rs.text(0);
        return out;
    }

private:
    QString path_, pw_, next_, kept_;
    SqliteDb lock_;
    bool ok_ = false;
};
}  // namespace

void TestDb::restoredFileRefused_data()
{
    QTest::addColumn<int>("how");  // 0 a list, 1 rows one by one, 2 a statement, 3 a save, 4 a lookup
    QTest::newRow("a list read again (F5)") << 0;
    QTest::newRow("rows read one by one") << 1;
    QTest::newRow("a statement that writes") << 2;
    QTest::newRow("a save of several statements") << 3;
    QTest::newRow("a value looked up") << 4;
}

// A restore replaces the database while the program is open: the program
// reads nothing of the old file and writes nothing into it, and one box says
// the file was replaced and the program must be started again.
void TestDb::restoredFileRefused()
{
    QFETCH(int, how);
    TestEnv env;
    const QString pw = QStringLiteral("pw-0123456789abcdef");
    const QString path = makeDb(env.home(), pw);
    QVERIFY(DBConnect(path, pw));
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvcode VALUES ('01', 'a')")), 1);
    Restore restore(path, pw);
    QVERIFY(restore.ok());
    // From here on the program's connection still has the old file open under its other name. That
    // file is whole and readable, so without a check the program would go on giving 01 as if
    // nothing had happened.
    QVERIFY(restore.finish());

    ClearLastError();
    QStringList seen;
    bool ran = false;
    if (how == 0) {
        Recordset rs;
        ran = OpenRecordset(rs, QStringLiteral("SELECT code FROM tvcode")) >= 0;
        for (; ran && !rs.eof(); rs.MoveNext()) seen << rs.text(0);
    } else if (how == 1) {
        RowReader rd;
        ran = OpenReader(rd, QStringLiteral("SELECT code FROM tvcode"));
        while (ran && rd.next()) seen << rd.text(0);
        ran = ran && !rd.failed();
    } else if (how == 2) {
        ran = ExecuteSQLEx(QStringLiteral("INSERT INTO tvcode VALUES ('02', 'b')")).ok;
    } else {
        // These two throw instead of showing a box, unlike the three ways above. The catch does
        // what a form's trap would do and also records the fault, since the check on the last
        // error below depends on it.
        try {
            if (how == 3)
                RunWithKeyRetry([] { Conn().execOrThrow(QStringLiteral("INSERT INTO tvcode VALUES ('03', 'c')")); });
            else
                seen << GetDBValue(QStringLiteral("SELECT min(code) FROM tvcode")).toString();
            ran = true;
        } catch (const DbError& fault) {
            SetLastError(fault);
            ShowFaultBox(fault, QStringLiteral("btnSave_Click"), QStringLiteral("Form"), QStringLiteral("FBCode_save"));
        }
    }
    QVERIFY(!ran);
    // Not even 01 may have been read before the refusal.
    QCOMPARE(seen, QStringList());
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.last(), ReplacedDatabaseText(path));
    QVERIFY(env.messages.last().contains(QStringLiteral("다시 시작하세요")));
    QVERIFY(LastErrorIsDatabaseState());
    // A 02 or 03 here would mean a write into the file that was replaced; the line after it shows
    // that the new file was left alone as well.
    QCOMPARE(restore.codes(true), QStringList{QStringLiteral("01")});
    QCOMPARE(restore.codes(false), QStringList{QStringLiteral("99")});
    DBTerminate();
}

// The restore takes the lock while a save waits for it, and renames before
// letting go: the save, given the lock on the old file, stores nothing there.
void TestDb::restoreWhileSaveWaits()
{
    TestEnv env;
    const QString pw = QStringLiteral("pw-0123456789abcdef");
    const QString path = makeDb(env.home(), pw);
    QVERIFY(DBConnect(path, pw));
    // The constructor already holds the lock, so the save below is sure to meet a busy database
    // and ask its question.
    Restore restore(path, pw);
    QVERIFY(restore.ok());
    bool renamed = false;
    // Finishes the restore while the question is open. The queued Retry then finds the lock free,
    // but on the old file.
    env.messages.onShow = [&](const fake::ShownMessage& m) {
        if (m.text == DbBusyQuestion(false)) renamed = restore.finish();
    };
    env.messages.answer(seam::kResRetry);
    bool stored = false;
    try {
        RunWithKeyRetry([] { Conn().execOrThrow(QStringLiteral("INSERT INTO tvcode VALUES ('03', 'c')")); });
        stored = true;
    } catch (const DbError& fault) {
        ShowFaultBox(fault, QStringLiteral("btnSave_Click"), QStringLiteral("Form"), QStringLiteral("FBCode_save"));
    }
    // The hook refers to the test's local variables, so it is taken off as soon as the save is
    // over.
    env.messages.onShow = nullptr;
    QVERIFY(renamed);
    QVERIFY(!stored);
    // The wait question, then the box about the replaced file.
    QCOMPARE(env.messages.shown.size(), 2);
    QCOMPARE(env.messages.last(), ReplacedDatabaseText(path));
    // The old file was created without rows, so any code in it would have come from this save.
    QCOMPARE(restore.codes(true), QStringList());
    QCOMPARE(restore.codes(false), QStringList{QStringLiteral("99")});
    QVERIFY(!Conn().inTransaction());
    DBTerminate();
}

void TestDb::transactionBegunDuringRestore_data()
{
    QTest::addColumn<bool>("exclusive");
    QTest::newRow("BEGIN IMMEDIATE") << false;
    QTest::newRow("BEGIN EXCLUSIVE") << true;
}

// A transaction begun while a restore holds the write lock, renames and lets
// go: the lock it then gets is the old file's, so it does not start at all
// and says the database was replaced; the connection is left outside any
// transaction and the old file untouched.
void TestDb::transactionBegunDuringRestore()
{
    QFETCH(bool, exclusive);
    TestEnv env;
    const QString pw = QStringLiteral("pw-0123456789abcdef");
    const QString path = makeDb(env.home(), pw);
    QVERIFY(DBConnect(path, pw));
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvcode VALUES ('01', 'a')")), 1);
    Restore restore(path, pw);
    QVERIFY(restore.ok());
    bool renamed = false;
    env.messages.onShow = [&](const fake::ShownMessage& m) {
        if (m.text == DbBusyQuestion(false)) renamed = restore.finish();
    };
    env.messages.answer(seam::kResRetry);
    {
        // The constructor begins the transaction, so the question, the restore and the retry all
        // happen inside this line.
        Transaction tx(Conn(), exclusive);
        env.messages.onShow = nullptr;
        QVERIFY(renamed);
        QVERIFY(!tx.ok());
        QVERIFY(tx.error().replaced);
        QCOMPARE(DbFaultText(tx.error()), ReplacedDatabaseText(path));
        // The lock on the old file was gained for a moment and must have been given back, or the
        // connection would sit in a transaction that nobody ends.
        QVERIFY(!Conn().inTransaction());
        // Committing a transaction that never began must report failure, so that a caller who
        // skipped ok() does not believe its data was stored.
        QVERIFY(!tx.commit());
    }
    // Transaction itself shows no fault box; it keeps the fault in error() for the caller to show.
    QCOMPARE(env.messages.shown.size(), 1);  // the wait's question only
    QCOMPARE(restore.codes(true), QStringList{QStringLiteral("01")});
    QCOMPARE(restore.codes(false), QStringList{QStringLiteral("99")});
    DBTerminate();
}

// A database the engine finds damaged is said in Korean with its file and
// the restore command, at the connection as at a later statement.
void TestDb::damagedFileSaidInKorean()
{
    TestEnv env;
    const QString pw = QStringLiteral("pw-0123456789abcdef");
    const QString path = makeDb(env.home(), pw);
    {
        SqliteDb db;
        DbError e;
        QVERIFY(db.open(path, pw, false, false, &e));
        QVERIFY(db.execScript(QStringLiteral("CREATE TABLE big(pad TEXT);"), &e));
        // 200 rows of 400 characters make about 80,000 bytes, or some 20 pages of 4096, so the
        // pages near the end of the file belong to this table.
        for (int i = 0; i < 200; ++i)
            QVERIFY(db.exec(QStringLiteral("INSERT INTO big VALUES (?)"), {QString(400, QLatin1Char('z'))}, nullptr, &e));
    }
    // A page of the table's rows overwritten.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Goes 100 bytes into the third page from the end; the 64 bytes written next stay inside that
    // page.
    QVERIFY(f.seek(f.size() - 4096 * 3 + 100));
    f.write(QByteArray(64, '\x5a'));
    f.close();
    QVERIFY(DBConnect(path, pw));
    Recordset rs;
    // The connection above succeeded, because the spoiled page is met only when the rows are read.
    // max(pad) needs the content of each row, so the query cannot pass the page by.
    QCOMPARE(OpenRecordset(rs, QStringLiteral("SELECT count(*), max(pad) FROM big")), -1);
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.last(), DamagedDatabaseText(path));
    QVERIFY(env.messages.last().contains(QStringLiteral(" restore <백업 파일>")));
    QVERIFY(!env.messages.last().contains(QStringLiteral("malformed")));
    QVERIFY(LastErrorIsDatabaseState());
    DBTerminate();
}

void TestDb::linkAtNameFailsAsTheEnginesOpen_data()
{
    // The targets are relative, so they are looked up in the folder of the link, which is the
    // test's home: gone.db is never made, empty.db has zero bytes and t.db is a real database.
    QTest::addColumn<QString>("target");  // where the link at the database's name leads
    QTest::addColumn<bool>("create");     // an open that makes the database where none is
    QTest::newRow("leading nowhere") << QStringLiteral("gone.db") << false;
    QTest::newRow("to an empty file") << QStringLiteral("empty.db") << false;
    QTest::newRow("to a database") << QStringLiteral("t.db") << false;
    // The engine names the file by the link it was given (its own look at
    // the name never reads where a link leads): nothing is made there.
    QTest::newRow("leading nowhere, a creating open") << QStringLiteral("gone.db") << true;
    QTest::newRow("to an empty file, a creating open") << QStringLiteral("empty.db") << true;
}

// With links refused at the engine's open, a link at the database's name
// (one the file's account swaps in and back) fails the open as the engine's
// own open of it does: ELOOP, for the caller to say a link was met, never a
// file not found or an empty, damaged one; an open that would make the
// database makes nothing where the link leads. Run in a child: the refusal
// is the whole process's.
void TestDb::linkAtNameFailsAsTheEnginesOpen()
{
    QFETCH(QString, target);
    QFETCH(bool, create);
    TestEnv env;
    makeDb(env.home(), QStringLiteral("pw"));
    QFile empty(env.home() + QStringLiteral("/empty.db"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString link = env.home() + QStringLiteral("/link.db");
    QVERIFY(QFile::link(target, link));
    // The child works on a copy of the process, so refusing links there does not reach the tests
    // that follow.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        SqliteDb::refuseLinksAtOpen();
        SqliteDb db;
        DbError e;
        const bool opened = db.open(link, QStringLiteral("pw"), false, create, &e);
        // Each failed check sets a bit of its own, and the sum becomes the exit status: 6 = 2 + 4
        // means that both the number and the errno were wrong. The sum is at most 31 and fits in
        // the eight bits of a status. The child uses no QVERIFY, which would only leave this
        // function and let the copied test run go on.
        int fault = 0;
        if (opened) fault |= 1;
        if ((e.number & 0xff) != 14) fault |= 2;  // SQLITE_CANTOPEN, as the engine's open fails
        if (e.fileErrno != ELOOP) fault |= 4;
        // The errno asked for by name has to agree with the one the failed open reported.
        if (SqliteDb::openErrno(link.toUtf8()) != ELOOP) fault |= 8;
        if (e.description.contains(QStringLiteral("찾을 수 없습니다"))) fault |= 16;
        ::_exit(fault);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by itself and not by a signal.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // Nothing was written through the link: the empty file is still empty, gone.db was not made,
    // and the link was not replaced by a file.
    QCOMPARE(QFileInfo(env.home() + QStringLiteral("/empty.db")).size(), 0);
    QVERIFY(!QFileInfo::exists(env.home() + QStringLiteral("/gone.db")));
    QVERIFY(QFileInfo(link).isSymLink());
}

void TestDb::settingsLinkLeadingNowhereSaidAsTheLink_data()
{
    QTest::addColumn<bool>("oneLook");  // install.ini as one open met it (the admin tool's), else looked at by its name
    QTest::newRow("looked at by its name") << false;
    QTest::newRow("met by one open") << true;
}

// install.ini a link that leads nowhere beside its database: said as the
// link it is, never as a lost install.ini with a `cp` of a key into its
// name (which would write through the link to where it leads).
void TestDb::settingsLinkLeadingNowhereSaidAsTheLink()
{
    QFETCH(bool, oneLook);
    TestEnv env;
    const QString home = env.home() + QStringLiteral("/inst");
    QVERIFY(QDir().mkpath(home + QStringLiteral("/DBS")));
    // The folder is set before the texts are asked for, so that the program looks at this
    // installation and not at another one.
    ProgramFolder::setPath(home);
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    QVERIFY(QFile::copy(makeDb(env.home(), QStringLiteral("pw")), db));
    const QString ini = InstallSettings::filePath(home);
    const QString gone = env.home() + QStringLiteral("/gone/install.ini");
    // Not only the file but its folder too is missing, so the last check can tell whether anything
    // was made where the link leads.
    QVERIFY(QFile::link(gone, ini));
    QString said;
    if (oneLook) {
        // O_PATH gives a handle that only stands for the folder, and O_DIRECTORY makes the open
        // fail on anything else. install.ini is then looked at through this handle and not by its
        // full path.
        const int folder = ::open(QFile::encodeName(home).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folder >= 0);
        said = InstallSettingsFaultText(db, LookAtInstallSettings(folder), true, DatabaseWriter::AdminCommand, {});
        ::close(folder);
    } else {
        said = InstallSettingsFaultText(db, DatabaseWriter::AdminCommand);
    }
    // Line ends are made equal, so that one expected beginning serves both ways of asking.
    said.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QVERIFY2(said.startsWith(QStringLiteral("설치 설정 파일(install.ini) 자리에 링크가 있습니다: ") + ini + QLatin1Char('\n')), qPrintable(said));
    // Words from the advice for other faults: copying a key into place, a missing file, changed
    // rights. fromUtf8 is needed because the list contains Korean.
    for (const char* wrong : {"cp ", "복사한 뒤", "없습니다.", "chmod"}) QVERIFY2(!said.contains(QString::fromUtf8(wrong)), qPrintable(said));
    QVERIFY(QFileInfo(ini).isSymLink());
    QVERIFY(!QFileInfo::exists(env.home() + QStringLiteral("/gone")));
}

// Makes the application object and runs the slots. The include after it brings in the generated
// code for the class, which is needed here because a class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_MAIN(TestDb)
#include "test_db.moc"
