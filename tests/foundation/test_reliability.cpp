/*
 * Puts the database layer through a process killed during saves, two processes writing at once,
 * wrong passwords and a key that is already taken. The first two tests start a separate child
 * program, whose first argument selects what it does, and judge the file afterwards through this
 * process's own connection. Each test works on its own new file and closes the global connection
 * at the end.
 */
#include "fakeseams.h"
#include "mdbfunc.h"
#include "schema.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>
#include <csignal>
#include <sys/types.h>

class TestReliability : public QObject {
    Q_OBJECT
private slots:
    void killedInTheMiddleOfSaves();
    void twoWritersAtOnce();
    void wrongPassword();
    void keyCollisionRetriedOnce();
};

namespace {
const QString kPw = QStringLiteral("reliability-pw-0123");

// Stops the whole run when no database can be made. QVERIFY is no help here, as its plain return
// does not fit a function that returns a value.
QString newDatabase(const TestEnv& env)
{
    const QString path = env.home() + QStringLiteral("/DBS/dbMain.mdb");
    QString err;
    if (!CreateNewDatabase(path, kPw, &err)) qFatal("%s", qPrintable(err));
    return path;
}

// Returns only once the child has printed its ready line, so that a kill cannot hit a child that
// is still starting.
bool startChild(QProcess& p, const QStringList& args)
{
    // Keeps error output apart, since it would otherwise mix with the line compared below.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(TOVAN_RELIABILITY_CHILD), args);
    if (!p.waitForStarted(5000)) return false;
    // Output can arrive in pieces, so this waits for a whole line. A child that ends without
    // printing one makes the wait fail.
    while (!p.canReadLine())
        if (!p.waitForReadyRead(10000)) return false;
    return p.readLine().trimmed() == "ready";
}
}  // namespace

void TestReliability::killedInTheMiddleOfSaves()
{
    TestEnv env;
    const QString path = newDatabase(env);
    QVERIFY(DBConnect(path, kPw));
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvinsa_mast (code, name) VALUES ('0001', '김기사')")), 1);
    // The child's saves are measured against this counter, which must always agree with the rows
    // they stored.
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO options (optname, optvalue) VALUES ('saves', '0')")), 1);
    qint64 lastSaves = 0;
    // The rounds share one file, so from the second on the child starts with a database that a
    // killed process left behind.
    for (int round = 0; round < 8; ++round) {
        QProcess child;
        QVERIFY(startChild(child, {QStringLiteral("save"), path, kPw}));
        // Waits 40 to 159 ms, at random, so the kills fall at different points of a save.
        QThread::msleep(40 + QRandomGenerator::global()->bounded(120));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(5000));
        // A process ended by SIGKILL counts as crashed. A child that had finished by itself would
        // fail here, since such a round would prove nothing.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // Whatever the child was doing, every save is whole or absent.
        QCOMPARE(GetDBValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The counter, the tvsago_mast rows and the five tvsago_people rows of a save must agree:
        // 3 saves mean 3 and 15.
        const qint64 saves = GetDBValue(QStringLiteral("SELECT optvalue FROM options WHERE optname = 'saves'")).toLongLong();
        QCOMPARE(GetRecordCount(QStringLiteral("tvsago_mast")), saves);
        QCOMPARE(GetRecordCount(QStringLiteral("tvsago_people")), 5 * saves);
        // The totals would also fit if one save had four people and another six, so this counts
        // the rows that do not have exactly five.
        QCOMPARE(GetDBValue(QStringLiteral("SELECT COUNT(*) FROM tvsago_mast AS m WHERE (SELECT COUNT(*) FROM tvsago_people AS p WHERE p.mno = m.mno) <> 5")).toLongLong(),
                 0);
        // A save seen after one kill must not be lost by the next.
        QVERIFY(saves >= lastSaves);
        lastSaves = saves;
    }
    // With no save at all, every comparison above would hold as 0 against 0.
    QVERIFY2(lastSaves > 0, "the child never saved before it was killed");
    DBTerminate();
}

void TestReliability::twoWritersAtOnce()
{
    TestEnv env;
    const QString path = newDatabase(env);
    const int n = 150;
    QProcess a, b;
    // Both children are started before either is waited for, so that their writes overlap.
    a.start(QStringLiteral(TOVAN_RELIABILITY_CHILD), {QStringLiteral("write"), path, kPw, QString::number(n), QStringLiteral("a")});
    b.start(QStringLiteral(TOVAN_RELIABILITY_CHILD), {QStringLiteral("write"), path, kPw, QString::number(n), QStringLiteral("b")});
    QVERIFY(a.waitForFinished(60000));
    QVERIFY(b.waitForFinished(60000));
    const QString errs = QString::fromUtf8(a.readAllStandardError() + b.readAllStandardError());
    QVERIFY2(errs.isEmpty(), qPrintable(errs));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    // Connects only after both have ended, so this process takes no part in the contest for the
    // file.
    QVERIFY(DBConnect(path, kPw));
    QCOMPARE(GetRecordCount(QStringLiteral("options"), QStringLiteral("optname GLOB 'a*' OR optname GLOB 'b*'")), 2 * n);
    // Each writer saw every row committed before its own: no write was lost
    // or interleaved inside another's transaction.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT COUNT(DISTINCT optvalue) FROM options WHERE optname GLOB '[ab]*'")).toLongLong(),
             qint64(2 * n));
    QCOMPARE(GetDBValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    DBTerminate();
}

void TestReliability::wrongPassword()
{
    TestEnv env;
    const QString path = newDatabase(env);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A plain SQLite file begins with this text, so its absence shows that the file is encrypted
    // from its first bytes.
    QVERIFY(!f.read(16).startsWith("SQLite format 3"));
    f.close();
    QVERIFY(!DBConnect(path, kPw + QLatin1Char('x')));
    QVERIFY(env.messages.last().startsWith(QStringLiteral("DB 연결 실패")));
    // Having no password must fail like a wrong one, not open the file as a plain database.
    QVERIFY(!DBConnect(path, QString()));
    QVERIFY(env.messages.last().startsWith(QStringLiteral("DB 연결 실패")));
    DBTerminate();
}

void TestReliability::keyCollisionRetriedOnce()
{
    TestEnv env;
    const QString path = env.home() + QStringLiteral("/plain.db");
    {
        SqliteDb db;
        DbError e;
        QVERIFY(db.open(path, QString(), false, true, &e));
        db.execOrThrow(QStringLiteral("CREATE TABLE emp (code TEXT PRIMARY KEY, name TEXT)"));
        db.execOrThrow(QStringLiteral("CREATE TABLE emp_detail (ucode TEXT, line TEXT)"));
        db.execOrThrow(QStringLiteral("INSERT INTO emp VALUES ('0001', 'taken by another PC')"));
    }
    QVERIFY(DBConnect(path, QString()));
    int attempts = 0;
    // Builds the save that RunWithKeyRetry calls. The counter is shared by reference across the
    // attempts, but alwaysStale is copied, because the parameter is gone when the inner function
    // runs.
    auto save = [&](bool alwaysStale) {
        return [&, alwaysStale] {
            // The first attempt uses a code read before another PC took it.
            const QString code = (attempts++ == 0 || alwaysStale)
                                     ? QStringLiteral("0001")
                                     : GetNextCode(QStringLiteral("emp"), QStringLiteral("code"), 4);
            // The detail goes in first and has no unique key, so it succeeds before the colliding
            // insert fails and leaves something to roll back.
            Conn().execOrThrow(QStringLiteral("INSERT INTO emp_detail VALUES (?, 'line')"), {code});
            Conn().execOrThrow(QStringLiteral("INSERT INTO emp VALUES (?, 'new')"), {code});
        };
    };
    // The first attempt collides on 0001. The second asks for the next code, gets 0002 and
    // succeeds.
    RunWithKeyRetry(save(false));
    QCOMPARE(attempts, 2);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT group_concat(code) FROM emp WHERE name = 'new'")).toString(), QStringLiteral("0002"));
    // A detail left over from the first attempt would show here as 0001 beside 0002.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT group_concat(ucode) FROM emp_detail")).toString(), QStringLiteral("0002"));
    // A second collision is the caller's fault, with nothing saved.
    attempts = 0;
    QVERIFY_THROWS_EXCEPTION(DbError, RunWithKeyRetry(save(true)));
    QCOMPARE(attempts, 2);
    // The one row is from the successful save above, so both failed attempts took their details
    // back.
    QCOMPARE(GetRecordCount(QStringLiteral("emp_detail")), 1);
    QVERIFY(!Conn().inTransaction());
    DBTerminate();
}

QTEST_GUILESS_MAIN(TestReliability)
#include "test_reliability.moc"
