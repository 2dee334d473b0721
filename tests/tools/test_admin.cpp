#include "fakeseams.h"
#include "installsettings.h"
#include "mdbfunc.h"
#include "password.h"
#include "schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <memory>

class TestAdmin : public QObject {
    Q_OBJECT
private slots:
    void initMakesAnInstallation();
    void usersEndToEnd();
    void failures_data();
    void failures();
    void cleanupTestCase() { shared_.reset(); }

private:
    std::unique_ptr<TestEnv> shared_;  // one installation for every row of failures()
};

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

Run admin(const QString& home, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(QStringLiteral(TOVAN_ADMIN_EXE), QStringList{QStringLiteral("--home"), home} + args);
    if (!p.waitForStarted()) return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace

void TestAdmin::initMakesAnInstallation()
{
    TestEnv env;
    const QString home = env.home() + QStringLiteral("/new/home");
    const Run r = admin(home, {QStringLiteral("init")});
    QCOMPARE(r.code, 0);
    InstallSettings inst;
    QVERIFY(InstallSettings::load(home, &inst));
    QVERIFY(inst.dbPassword.size() >= 16);
    QCOMPARE(QFile::permissions(InstallSettings::filePath(home)) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    QFile f(db);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.read(16).startsWith("SQLite format 3"));
    f.close();
    // A second init leaves the database as it is.
    const QByteArray before = digest(db);
    QCOMPARE(admin(home, {QStringLiteral("init")}).code, 0);
    QCOMPARE(digest(db), before);

    QVERIFY(DBConnect(db, inst.dbPassword));
    QCOMPARE(ReadDBVersion(), kDBSchemaVersion);
    QCOMPARE(GetRecordCount(QStringLiteral("tvcode")), 60);
    QCOMPARE(GetRecordCount(QStringLiteral("tvoffice")), 3);
    QCOMPARE(GetRecordCount(QStringLiteral("tvcourse")), 2);
    QCOMPARE(GetRecordCount(QStringLiteral("local_user"), QStringLiteral("code = '00' AND loginid = 'ADMIN' AND loginpwd = ''")), 1);
    DBTerminate();
}

void TestAdmin::usersEndToEnd()
{
    TestEnv env;
    const QString home = env.home();
    QCOMPARE(admin(home, {QStringLiteral("init")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("add-user"), QStringLiteral("01"), QStringLiteral("kim"), QStringLiteral("김철수")}).code, 0);
    const Run pw = admin(home, {QStringLiteral("set-password"), QStringLiteral("KIM")}, "s3cret pass\n");
    QCOMPARE(pw.code, 0);
    QVERIFY(!pw.out.contains(QStringLiteral("s3cret")) && !pw.err.contains(QStringLiteral("s3cret")));
    QCOMPARE(admin(home, {QStringLiteral("grant"), QStringLiteral("kim"), QStringLiteral("fbInsa_admin")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("grant"), QStringLiteral("KIM"), QStringLiteral("FBINSA_ADMIN")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("grant"), QStringLiteral("kim"), QStringLiteral("FBCAR_ADMIN")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("revoke"), QStringLiteral("kim"), QStringLiteral("fbcar_admin")}).code, 0);
    const Run users = admin(home, {QStringLiteral("users")});
    QCOMPARE(users.code, 0);
    QCOMPARE(users.out, QStringLiteral("00\tADMIN\t관리자\t0\n01\tKIM\t김철수\t1\n"));

    InstallSettings inst;
    QVERIFY(InstallSettings::load(home, &inst));
    QVERIFY(DBConnect(home + QStringLiteral("/DBS/dbMain.mdb"), inst.dbPassword));
    const QString stored = GetDBValue(QStringLiteral("SELECT loginpwd FROM local_user WHERE code = '01'")).toString();
    QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(VerifyPassword(stored, QStringLiteral("s3cret pass")));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT group_concat(menuname) FROM (SELECT menuname FROM app_menu ORDER BY menuid)")).toString(),
             QStringLiteral("FBINSA_ADMIN,FBCAR_ADMIN"));
    DBTerminate();
}

void TestAdmin::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no command") << QStringList() << QStringLiteral("사용법");
    QTest::newRow("missing argument") << QStringList{QStringLiteral("add-user"), QStringLiteral("02")} << QStringLiteral("사용법");
    QTest::newRow("duplicate code") << QStringList{QStringLiteral("add-user"), QStringLiteral("00"), QStringLiteral("x"), QStringLiteral("y")}
                                    << QStringLiteral("이미 있는 사용자 코드");
    QTest::newRow("duplicate login") << QStringList{QStringLiteral("add-user"), QStringLiteral("02"), QStringLiteral("admin"), QStringLiteral("y")}
                                     << QStringLiteral("이미 있는 로그인 ID");
    QTest::newRow("long code") << QStringList{QStringLiteral("add-user"), QStringLiteral("123"), QStringLiteral("x"), QStringLiteral("y")}
                               << QStringLiteral("두 글자");
    QTest::newRow("unknown user") << QStringList{QStringLiteral("grant"), QStringLiteral("nobody"), QStringLiteral("FBCAR_ADMIN")}
                                  << QStringLiteral("없는 사용자");
    QTest::newRow("unknown user password") << QStringList{QStringLiteral("set-password"), QStringLiteral("nobody")}
                                           << QStringLiteral("없는 사용자");
    QTest::newRow("right not held") << QStringList{QStringLiteral("revoke"), QStringLiteral("admin"), QStringLiteral("FBCAR_ADMIN")}
                                    << QStringLiteral("부여되지 않은 권한");
    QTest::newRow("apostrophe") << QStringList{QStringLiteral("grant"), QStringLiteral("x' OR '1'='1"), QStringLiteral("K")}
                                << QStringLiteral("없는 사용자");
    QTest::newRow("wrong db password") << QStringList{QStringLiteral("users")} << QStringLiteral("DB 연결 실패");
    QTest::newRow("unusable folder") << QStringList{QStringLiteral("init")} << QStringLiteral("프로그램 폴더를 쓸 수 없습니다");
}

void TestAdmin::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    if (!shared_) {
        shared_ = std::make_unique<TestEnv>();
        QCOMPARE(admin(shared_->home() + QStringLiteral("/inst"), {QStringLiteral("init")}).code, 0);
    }
    TestEnv* env = shared_.get();
    const QString home = env->home() + QStringLiteral("/inst");
    QString target = home;
    if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("wrong db password")) {
        target = env->home() + QStringLiteral("/wrongpw");
        QCOMPARE(admin(target, {QStringLiteral("init")}).code, 0);
        InstallSettings inst;
        QVERIFY(InstallSettings::load(target, &inst));
        inst.dbPassword += QLatin1Char('x');
        QVERIFY(inst.save(target));
    } else if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("unusable folder")) {
        target = env->home() + QStringLiteral("/afile");
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const Run r = admin(target, args);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    const Run users = admin(home, {QStringLiteral("users")});
    QCOMPARE(users.out, QStringLiteral("00\tADMIN\t관리자\t0\n"));
}

QTEST_GUILESS_MAIN(TestAdmin)
#include "test_admin.moc"
