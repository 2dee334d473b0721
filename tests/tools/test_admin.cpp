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

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

class TestAdmin : public QObject {
    Q_OBJECT
private slots:
    void initMakesAnInstallation();
    void usersEndToEnd();
    void failures_data();
    void failures();
    void help_data();
    void help();
    void passwordAtTerminal_data();
    void passwordAtTerminal();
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

// The tool run on a pseudo-terminal of its own, as a person at a terminal
// runs it: the terminal is its standard input, output and error, and its
// controlling terminal (Ctrl+C reaches it). The test keeps the terminal's
// other end open, so that its settings can be read after the tool ended.
class OnTerminal {
public:
    ~OnTerminal()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }

    bool start(const QStringList& args)
    {
        if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return false;
        tcgetattr(slave_, &before_);
        std::vector<QByteArray> words{QByteArrayLiteral(TOVAN_ADMIN_EXE)};
        for (const QString& a : args) words.push_back(a.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            dup2(slave_, 0);
            dup2(slave_, 1);
            dup2(slave_, 2);
            close(master_);
            if (slave_ > 2) close(slave_);
            execv(argv[0], argv.data());
            _exit(127);
        }
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        return true;
    }

    // Reads what the tool shows until text has appeared (after what was seen before).
    bool expect(const QByteArray& text, int ms = 20000)
    {
        QDeadlineTimer deadline(ms);
        while (transcript.indexOf(text, seen_) < 0) {
            if (deadline.hasExpired()) return false;
            pump(50);
        }
        seen_ = transcript.indexOf(text, seen_) + text.size();
        return true;
    }

    void type(const QByteArray& keys) { QCOMPARE(write(master_, keys.constData(), size_t(keys.size())), ssize_t(keys.size())); }

    // Waits for the tool to end: its wait status, or -1.
    int finish(int ms = 30000)
    {
        QDeadlineTimer deadline(ms);
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (deadline.hasExpired()) return -1;
            pump(50);
        }
        pid_ = -1;
        pump(0);
        return status;
    }

    // The terminal's local modes now and before the tool started.
    tcflag_t modes() const
    {
        termios t{};
        tcgetattr(slave_, &t);
        return t.c_lflag;
    }
    tcflag_t modesBefore() const { return before_.c_lflag; }

    QByteArray transcript;

private:
    void pump(int ms)
    {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return;
        char buf[4096];
        ssize_t n;
        while ((n = read(master_, buf, sizeof buf)) > 0) transcript.append(buf, int(n));
    }

    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    termios before_{};
    qsizetype seen_ = 0;
};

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
    QCOMPARE(pw.out + pw.err, QString());  // from a pipe: no prompt, nothing shown
    QCOMPARE(admin(home, {QStringLiteral("grant"), QStringLiteral("kim"), QStringLiteral("fbInsa_admin")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("grant"), QStringLiteral("KIM"), QStringLiteral("FBINSA_ADMIN")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("grant"), QStringLiteral("kim"), QStringLiteral("FBCAR_ADMIN")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("revoke"), QStringLiteral("kim"), QStringLiteral("fbcar_admin")}).code, 0);
    // A key no menu has is refused, and nothing is registered for it.
    for (const QString& cmd : {QStringLiteral("grant"), QStringLiteral("revoke")}) {
        const Run typo = admin(home, {cmd, QStringLiteral("kim"), QStringLiteral("FR2205X")});
        QCOMPARE(typo.code, 1);
        QVERIFY2(typo.err.contains(QStringLiteral("메뉴에 없는 메뉴 키입니다: FR2205X")), qPrintable(typo.err));
    }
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

void TestAdmin::passwordAtTerminal_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");  // empty: Ctrl+C at the first prompt
    QTest::addColumn<bool>("stored");
    QTest::newRow("same twice") << QByteArray("t3rm pass") << QByteArray("t3rm pass") << true;
    QTest::newRow("mismatch") << QByteArray("t3rm pass") << QByteArray("t3rm paws") << false;
    QTest::newRow("ctrl+c") << QByteArray("t3rm") << QByteArray() << false;
}

void TestAdmin::passwordAtTerminal()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, stored);
    TestEnv env;
    const QString home = env.home();
    QCOMPARE(admin(home, {QStringLiteral("init")}).code, 0);
    OnTerminal tty;
    QVERIFY(tty.start({QStringLiteral("--home"), home, QStringLiteral("set-password"), QStringLiteral("admin")}));
    QVERIFY2(tty.expect(QStringLiteral("새 암호: ").toUtf8()), tty.transcript.constData());
    QVERIFY(!(tty.modes() & ECHO));
    int status = 0;
    if (second.isEmpty()) {
        tty.type(first + '\x03');  // Ctrl+C while typing
        status = tty.finish();
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGINT);
    } else {
        tty.type(first + '\n');
        QVERIFY2(tty.expect(QStringLiteral("새 암호 확인: ").toUtf8()), tty.transcript.constData());
        QVERIFY(!(tty.modes() & ECHO));
        tty.type(second + '\n');
        status = tty.finish();
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), stored ? 0 : 1);
        if (!stored) QVERIFY(tty.transcript.contains(QStringLiteral("두 번 입력한 암호가 서로 다릅니다").toUtf8()));
    }
    // Nothing typed was shown, and the terminal echoes again.
    QVERIFY2(!tty.transcript.contains(first) && !tty.transcript.contains("t3rm"), tty.transcript.constData());
    QCOMPARE(tty.modes(), tty.modesBefore());
    QVERIFY(tty.modes() & ECHO);

    InstallSettings inst;
    QVERIFY(InstallSettings::load(home, &inst));
    QVERIFY(DBConnect(home + QStringLiteral("/DBS/dbMain.mdb"), inst.dbPassword));
    const QString pw = GetDBValue(QStringLiteral("SELECT loginpwd FROM local_user WHERE code = '00'")).toString();
    DBTerminate();
    if (stored)
        QVERIFY(VerifyPassword(pw, QString::fromUtf8(first)));
    else
        QCOMPARE(pw, QString());
}

void TestAdmin::help_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--help") << QStringLiteral("--help");
    QTest::newRow("-h") << QStringLiteral("-h");
}

// Asking for the usage is answered on standard output, not as a failure.
void TestAdmin::help()
{
    QFETCH(QString, option);
    TestEnv env;
    const Run r = admin(env.home(), {option});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("사용법: tovan_insa_admin")), qPrintable(r.out));
    QCOMPARE(r.err, QString());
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
