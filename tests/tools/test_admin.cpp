#include "admintool.h"
#include "fakeseams.h"
#include "faultyfile.h"
#include "filecalls.h"
#include "filemode.h"
#include "installsettings.h"
#include "runasowner.h"
#include "mdbfunc.h"
#include "menutable.h"
#include "password.h"
#include "refusedcauses.h"
#include "schema.h"
#include "smalldisk.h"

#include <QDirIterator>
#include <QtTest>
#include <memory>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

class TestAdmin : public QObject {
    Q_OBJECT
private slots:
    void initMakesAnInstallation();
    void linkAtTheDatabasesOpen_data();
    void linkAtTheDatabasesOpen();
    void settingsMetAsLinkAtTheirOpen_data();
    void settingsMetAsLinkAtTheirOpen();
    void databaseLinkLeadingNowhere_data();
    void databaseLinkLeadingNowhere();
    void initAtDiskFaultOfSettings();
    void diskFaultAtAnOpenSaidAsTheDisks_data();
    void diskFaultAtAnOpenSaidAsTheDisks();
    void usersEndToEnd();
    void failures_data();
    void failures();
    void help_data();
    void help();
    void commandHelp_data();
    void commandHelp();
    void emptyPasswordFromPipeRefused_data();
    void emptyPasswordFromPipeRefused();
    void manPageMenuKeys();
    void restoreKeepsReplacedDatabase();
    void restoreRefused_data();
    void restoreRefused();
    void homeWithoutFolder_data();
    void homeWithoutFolder();
    void passwordAtTerminal_data();
    void passwordAtTerminal();
    void savingRefusedInUnwritableFolder_data();
    void savingRefusedInUnwritableFolder();
    void installSettingsWithoutKey_data();
    void installSettingsWithoutKey();
    void commandsOnAnotherAccountsFolder();
    void settingsOfAnotherAccountNotOpenedUp_data();
    void settingsOfAnotherAccountNotOpenedUp();
    void cleanupTestCase() { shared_.reset(); }

private:
    std::unique_ptr<TestEnv> shared_;  // one installation for every row of failures()
};

namespace {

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
    QTest::newRow("empty") << QByteArray() << QByteArray() << false;  // Enter at the first question: refused there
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
    if (first.isEmpty()) {
        tty.type("\n");
        status = tty.finish();
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 1);
        QVERIFY2(tty.transcript.contains(QStringLiteral("빈 암호는 쓸 수 없습니다").toUtf8()), tty.transcript.constData());
        QVERIFY(!tty.transcript.contains(QStringLiteral("새 암호 확인").toUtf8()));
    } else if (second.isEmpty()) {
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
    QVERIFY2(!tty.transcript.contains("t3rm"), tty.transcript.constData());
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
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")}
                                     << QStringLiteral("알 수 없는 명령입니다: frobnicate\n사용법: tovan_insa_admin");
    QTest::newRow("window of 근태조회(기사별)") << QStringList{QStringLiteral("grant"), QStringLiteral("admin"), QStringLiteral("fr51027")}
                                           << QStringLiteral("메뉴에 없는 메뉴 키입니다: fr51027\n근태조회(기사별) 화면(FR51027)의 메뉴 키는 FR51025입니다.");
    QTest::newRow("window of 근태조회(차량별)") << QStringList{QStringLiteral("revoke"), QStringLiteral("admin"), QStringLiteral("FR51032")}
                                           << QStringLiteral("메뉴에 없는 메뉴 키입니다: FR51032\n근태조회(차량별) 화면(FR51032)의 메뉴 키는 FR51030입니다.");
    QTest::newRow("empty menu key") << QStringList{QStringLiteral("grant"), QStringLiteral("admin"), QString()}
                                    << QStringLiteral("메뉴 키가 비어 있습니다. 메뉴 키를 적어 다시 실행하세요.");
    QTest::newRow("wrong db password") << QStringList{QStringLiteral("users")}
                                       << QStringLiteral("DB 연결 실패\n26 : 데이터베이스 파일을 이 설치의 암호로 열 수 없습니다.");
    QTest::newRow("unusable folder") << QStringList{QStringLiteral("init")} << QStringLiteral("프로그램 폴더를 쓸 수 없습니다");
    const QString noInstallation = QStringLiteral("이 폴더에는 설치가 없습니다 (install.ini가 없습니다): @/typo\n"
                                                  "폴더 이름을 확인하세요. 새 설치는 먼저 다음 명령으로 만듭니다: "
                                                  "tovan_insa_admin --home @/typo init\n");
    QTest::newRow("no installation: users") << QStringList{QStringLiteral("users")} << noInstallation;
    QTest::newRow("no installation: grant") << QStringList{QStringLiteral("grant"), QStringLiteral("admin"), QStringLiteral("FBCAR_ADMIN")}
                                            << noInstallation;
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
    } else if (QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("no installation"))) {
        target = env->home() + QStringLiteral("/typo");  // a mistyped --home
        message.replace(QLatin1Char('@'), env->home());
    } else if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("unusable folder")) {
        target = env->home() + QStringLiteral("/afile");
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const Run r = admin(target, args);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    if (target.endsWith(QLatin1String("/typo"))) QVERIFY(!QFileInfo::exists(target));  // nothing made there
    const Run users = admin(home, {QStringLiteral("users")});
    QCOMPARE(users.out, QStringLiteral("00\tADMIN\t관리자\t0\n"));
}

namespace {
const char* const kCommandNames[] = {"init", "users", "add-user", "set-password", "grant", "revoke", "restore"};
}

void TestAdmin::commandHelp_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("option");
    for (const char* c : kCommandNames) {
        QTest::addRow("%s --help", c) << QString::fromLatin1(c) << QStringLiteral("--help");
        QTest::addRow("%s -h", c) << QString::fromLatin1(c) << QStringLiteral("-h");
    }
}

// Each command is listed with what it does; COMMAND --help gives its use.
void TestAdmin::commandHelp()
{
    QFETCH(QString, command);
    QFETCH(QString, option);
    TestEnv env;
    const Run r = admin(env.home(), {command, option});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 2, qPrintable(r.out));
    const QString use = QStringLiteral("사용법: tovan_insa_admin [--home DIR] ") + command;
    QVERIFY2(lines[0] == use || lines[0].startsWith(use + QLatin1Char(' ')), qPrintable(lines[0]));
    const QString about = lines[1].chopped(1);  // without its full stop
    QVERIFY(!about.trimmed().isEmpty());
    // The same words stand beside the command in the list of all commands.
    const Run all = admin(env.home(), {QStringLiteral("--help")});
    const QString head = lines[0].mid(QStringLiteral("사용법: tovan_insa_admin [--home DIR] ").size());
    bool listed = false;
    for (const QString& line : all.out.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("  ") + head + QLatin1Char(' ')) && line.trimmed().endsWith(about)) listed = true;
    QVERIFY2(listed, qPrintable(all.out));
    // No installation is opened or made for a question.
    QCOMPARE(QDir(env.home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestAdmin::emptyPasswordFromPipeRefused_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty line") << QByteArray("\n");
    QTest::newRow("empty line from Windows") << QByteArray("\r\n");
}

// An empty password would let anyone log in under the id: refused in
// Korean, and the password stays as it was.
void TestAdmin::emptyPasswordFromPipeRefused()
{
    QFETCH(QByteArray, input);
    TestEnv env;
    const QString home = env.home();
    QCOMPARE(admin(home, {QStringLiteral("init")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("add-user"), QStringLiteral("01"), QStringLiteral("kim"), QStringLiteral("김철수")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("set-password"), QStringLiteral("KIM")}, "old pass\n").code, 0);
    const Run r = admin(home, {QStringLiteral("set-password"), QStringLiteral("KIM")}, input);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QStringLiteral("빈 암호는 쓸 수 없습니다. 새 암호를 입력하세요. 암호를 바꾸지 않았습니다.\n"));
    InstallSettings inst;
    QVERIFY(InstallSettings::load(home, &inst));
    QVERIFY(DBConnect(home + QStringLiteral("/DBS/dbMain.mdb"), inst.dbPassword));
    const QString stored = GetDBValue(QStringLiteral("SELECT loginpwd FROM local_user WHERE code = '01'")).toString();
    DBTerminate();
    QVERIFY(VerifyPassword(stored, QStringLiteral("old pass")));
}

// The manual page lists every menu key with its menu and item, and the
// window where it differs from the key, as the menus have them.
void TestAdmin::manPageMenuKeys()
{
    QFile f(QStringLiteral(TOVAN_ADMIN_MAN));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const qsizetype start = lines.indexOf(QStringLiteral(".SH MENU KEYS"));
    QVERIFY(start > 0);
    QStringList listed;
    for (qsizetype i = start + 1; i + 1 < lines.size() && !lines[i].startsWith(QLatin1String(".SH")); ++i)
        if (lines[i] == QLatin1String(".TP") && lines[i + 1].startsWith(QLatin1String(".B ")))
            listed << lines[i + 1].mid(3) + QLatin1Char('|') + lines[i + 2];
    QStringList expected;
    for (const MenuItemDef& d : MainMenuItems() + ToolMenuItems()) {
        if (d.key.isEmpty() || d.hidden) continue;
        QString line = d.key + QLatin1Char('|') + d.menu + QStringLiteral(" \\(-> ") + d.caption;
        if (d.form != d.key) line += QStringLiteral(" (window ") + d.form + QLatin1Char(')');
        expected << line;
    }
    QCOMPARE(listed, expected);
    QVERIFY(listed.contains(QStringLiteral("FR51025|근태관리 \\(-> 근태조회(기사별) (window FR51027)")));
    QVERIFY(listed.contains(QStringLiteral("mnuBackup|보조관리 \\(-> 자료백업")));
}

// The backup takes the database's place under the installation's own key:
// install.ini stays as it was, the database keeps its file mode, and the
// database it replaced is kept with its key in Backup/, from where the same
// command brings it back.
void TestAdmin::restoreKeepsReplacedDatabase()
{
    TestEnv env;
    const QString home = env.home() + QStringLiteral("/inst 1");  // printed quoted
    QCOMPARE(admin(home, {QStringLiteral("init")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("add-user"), QStringLiteral("08"), QStringLiteral("park"), QStringLiteral("박현재")}).code, 0);
    const Backup b = makeBackup(env.home() + QStringLiteral("/usb"), env.home() + QStringLiteral("/old"));
    QVERIFY(!b.file.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    QVERIFY(SetFileMode(db, 0640));
    const QString ini = InstallSettings::filePath(home);
    const QByteArray iniBefore = digest(ini);
    const QByteArray dbBefore = digest(db);
    const QByteArray copy = digest(b.file);
    InstallSettings inst;
    QVERIFY(InstallSettings::load(home, &inst));
    QVERIFY(inst.dbPassword != b.key);

    const Run r = admin(home, {QStringLiteral("restore"), b.file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.err, QString());
    const QString backupDir = home + QStringLiteral("/Backup");
    const QStringList kept = QDir(backupDir).entryList({QStringLiteral("dbMain_*.mdb")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^dbMain_\\d{8}_\\d{6}\\.mdb$")).match(kept[0]).hasMatch());
    const QString keptFile = backupDir + QLatin1Char('/') + kept[0];
    QCOMPARE(r.out, QStringLiteral("데이터베이스를 백업에서 되살렸습니다: ") + db + QStringLiteral("\n백업: ") + b.file
                        + QStringLiteral("\n바뀌기 전의 데이터베이스는 암호 파일과 함께 남겼습니다: ") + keptFile
                        + QStringLiteral("\n그 데이터로 되돌리려면: tovan_insa_admin --home '") + home
                        + QStringLiteral("' restore '") + keptFile + QStringLiteral("'\n"));
    QCOMPARE(digest(ini), iniBefore);
    QCOMPARE(usersOf(db, inst.dbPassword), QStringLiteral("00,07"));
    QCOMPARE(digest(b.file), copy);  // the backup itself only read
    QCOMPARE(FileMode(db), 0640);
    QCOMPARE(QDir(home + QStringLiteral("/DBS")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("dbMain.mdb")});
    QCOMPARE(admin(home, {QStringLiteral("users")}).out, QStringLiteral("00\tADMIN\t관리자\t0\n07\tLEE\t이백업\t0\n"));

    // The replaced file itself, its key beside it, private as the program's backups.
    QCOMPARE(digest(keptFile), dbBefore);
    QString keptKey;
    QVERIFY(InstallSettings::loadKeyFile(keptFile + QStringLiteral(".key"), &keptKey));
    QCOMPARE(keptKey, inst.dbPassword);
    QCOMPARE(FileMode(backupDir), 0700);
    QCOMPARE(FileMode(keptFile), 0600);
    QCOMPARE(FileMode(keptFile + QStringLiteral(".key")), 0600);

    // And back: the old data whole (written into the same file, so not byte
    // for byte: the file keeps its own salt and takes a new restore mark).
    const Run back = admin(home, {QStringLiteral("restore"), keptFile});
    QVERIFY2(back.code == 0, qPrintable(back.err));
    QCOMPARE(usersOf(db, inst.dbPassword), QStringLiteral("00,08"));
    QCOMPARE(digest(ini), iniBefore);
    QCOMPARE(admin(home, {QStringLiteral("users")}).out, QStringLiteral("00\tADMIN\t관리자\t0\n08\tPARK\t박현재\t0\n"));
    QCOMPARE(QDir(backupDir).entryList({QStringLiteral("dbMain_*.mdb")}, QDir::Files).size(), 2);
}

void TestAdmin::restoreRefused_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    const QString again = QStringLiteral("\n그 폴더를 옮기거나 지운 뒤 다시 실행하세요.");
    QTest::newRow("no backup") << QStringLiteral("no backup")
                               << QStringLiteral("백업 파일이 없습니다: @\n파일의 이름과 폴더를 확인한 뒤 다시 실행하세요.");
    const QString keyText = QStringLiteral("백업의 암호 파일을 읽을 수 없습니다: @.key\n암호 파일은 백업 파일과 같은 폴더에 백업 파일 이름.key로 "
                                           "있어야 하고, DBPassword= 줄에 암호가 있어야 합니다.");
    QTest::newRow("no key file") << QStringLiteral("no key file") << keyText;
    QTest::newRow("key file without a key") << QStringLiteral("empty key") << keyText;
    QTest::newRow("key file without its [Install] line")
        << QStringLiteral("no section")
        << QStringLiteral("백업의 암호 파일에 [Install] 줄이 없습니다: @.key\n암호 파일의 DBPassword= 줄 위에 [Install] 줄을 넣은 뒤 다시 실행하세요.");
    QTest::newRow("key of another backup") << QStringLiteral("other key")
                                           << QStringLiteral("백업 파일이 그 암호 파일의 암호로 열리지 않습니다: @\n"
                                                             "암호 파일이 다른 백업의 것이거나 백업 파일이 손상되었습니다.");
    const QString damaged = QStringLiteral("백업 파일이 손상되었습니다: @\n다른 백업 파일을 골라 다시 실행하세요.");
    QTest::newRow("damaged backup") << QStringLiteral("damaged") << damaged;
    QTest::newRow("cut-off backup") << QStringLiteral("truncated") << damaged;
    QTest::newRow("not this program's")
        << QStringLiteral("foreign")
        << QStringLiteral("이 프로그램의 데이터베이스 백업이 아닙니다: @\n"
                          "이 프로그램이 만든 백업 파일(dbMain_YYYYMMDD_HHMMSS.mdb)을 골라 다시 실행하세요.");
    QTest::newRow("made by a newer program")
        << QStringLiteral("newer")
        << QStringLiteral("새 버전의 프로그램이 만든 백업입니다: @\n백업의 데이터베이스 구조 버전은 %1, 이 프로그램은 %2입니다.\n"
                          "프로그램을 새 버전으로 바꾼 뒤 다시 실행하세요.")
               .arg(kDBSchemaVersion + 1)
               .arg(kDBSchemaVersion);
    QTest::newRow("no installation") << QStringLiteral("no installation")
                                     << QStringLiteral("이 폴더에는 설치가 없습니다 (install.ini가 없습니다): %\n"
                                                       "폴더 이름을 확인하세요. 새 설치는 먼저 다음 명령으로 만듭니다: "
                                                       "tovan_insa_admin --home % init");
    QTest::newRow("folder at the temporary name")
        << QStringLiteral("temporary is a folder") << QStringLiteral("파일이 들어갈 자리에 폴더가 있습니다: %/DBS/.dbMain.mdb.restore") + again;
    QTest::newRow("folder at the database's name")
        << QStringLiteral("database is a folder") << QStringLiteral("파일이 들어갈 자리에 폴더가 있습니다: %/DBS/dbMain.mdb") + again;
    QTest::newRow("database folder read-only")
        << QStringLiteral("read-only")
        << QStringLiteral("백업을 옮겨 쓸 수 없습니다: %/DBS/.dbMain.mdb.restore\n폴더에 쓸 권한이 없습니다.\n%/DBS\n"
                          "폴더의 쓰기 권한을 확인한 뒤 다시 실행하세요.");
    QTest::newRow("disk full") << QStringLiteral("full")
                               << QStringLiteral("디스크 공간이 부족해 되살릴 수 없습니다: %/DBS\n백업을 옮겨 쓰고, 바꾸는 동안의 저널을 "
                                                 "두는 데 # MB가 필요한데 # MB만 남아 있습니다.\n"
                                                 "디스크의 빈 공간을 확보한 뒤 다시 실행하세요.");
}

// A backup that cannot be brought back whole leaves the installation as it
// was: its database, its key and nothing beside them; the message says why
// in Korean, what to do, and that nothing changed.
void TestAdmin::restoreRefused()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    TestEnv env;
    QString home = env.home() + QStringLiteral("/inst");
    QCOMPARE(admin(home, {QStringLiteral("init")}).code, 0);
    Backup b = makeBackup(env.home() + QStringLiteral("/usb"), env.home() + QStringLiteral("/old"));
    QVERIFY(!b.file.isEmpty());
    const QString keyFile = b.file + QStringLiteral(".key");
    const QString dbs = home + QStringLiteral("/DBS");
    std::unique_ptr<SmallDisk> disk;
    if (fault == QLatin1String("no backup")) {
        QVERIFY(QFile::remove(b.file));
    } else if (fault == QLatin1String("no key file")) {
        QVERIFY(QFile::remove(keyFile));
    } else if (fault == QLatin1String("empty key")) {
        QFile k(keyFile);
        QVERIFY(k.open(QIODevice::WriteOnly | QIODevice::Truncate));
        k.write("[Install]\r\nDBPassword=\r\n");
    } else if (fault == QLatin1String("no section")) {
        QFile k(keyFile);
        QVERIFY(k.open(QIODevice::WriteOnly | QIODevice::Truncate));
        k.write("DBPassword=" + b.key.toUtf8() + "\r\n");
    } else if (fault == QLatin1String("other key")) {
        QVERIFY(InstallSettings::saveKeyFile(keyFile, QStringLiteral("key-of-another-backup")));
    } else if (fault == QLatin1String("damaged")) {
        QFile f(b.file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(f.size() - 2000));
        f.write(QByteArray(100, '\x5a'));
    } else if (fault == QLatin1String("truncated")) {
        QFile f(b.file);
        QVERIFY(f.resize(f.size() / 2));
    } else if (fault == QLatin1String("foreign")) {
        QVERIFY(QFile::remove(b.file));
        SqliteDb other;
        DbError e;
        QVERIFY(other.open(b.file, b.key, false, true, &e));
        QVERIFY(other.execScript(QStringLiteral("CREATE TABLE notes(t TEXT)"), &e));
    } else if (fault == QLatin1String("newer")) {
        SqliteDb newer;
        DbError e;
        QVERIFY(newer.open(b.file, b.key, false, false, &e));
        QVERIFY(newer.exec(QStringLiteral("UPDATE dbversion SET ver = ? WHERE dbid = 'cust'"), {QString::number(kDBSchemaVersion + 1)},
                           nullptr, &e));
    } else if (fault == QLatin1String("no installation")) {
        home = env.home() + QStringLiteral("/typo");  // never made with init
    } else if (fault == QLatin1String("temporary is a folder")) {
        QVERIFY(QDir().mkpath(dbs + QStringLiteral("/.dbMain.mdb.restore/inside")));
    } else if (fault == QLatin1String("database is a folder")) {
        QVERIFY(QFile::remove(dbs + QStringLiteral("/dbMain.mdb")));
        QVERIFY(QDir().mkpath(dbs + QStringLiteral("/dbMain.mdb/inside")));
    } else if (fault == QLatin1String("read-only")) {
        disk = std::make_unique<SmallDisk>(dbs, QStringLiteral("64k"), true);
        if (!disk->mounted()) QVERIFY(SetFileMode(dbs, 0500));
    } else if (fault == QLatin1String("full")) {
        QVERIFY(QFileInfo(b.file).size() > 64 * 1024);
        disk = std::make_unique<SmallDisk>(dbs, QStringLiteral("64k"));
        if (!disk->mounted()) QSKIP("mounting a small tmpfs needs root");
    }
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QByteArray dbBefore = digest(db);
    const QByteArray iniBefore = digest(InstallSettings::filePath(home));
    const QStringList filesBefore = QDir(home + QStringLiteral("/DBS")).entryList(QDir::Files | QDir::Hidden);

    const Run r = admin(home, {QStringLiteral("restore"), b.file});
    if (fault == QLatin1String("read-only") && !disk->mounted()) SetFileMode(dbs, 0700);
    // The disk mounted read-only is said as a read-only disk, a folder without its write bits as a missing right.
    if (fault == QLatin1String("read-only") && disk->mounted())
        message.replace(refusedCause(EACCES), refusedCause(EROFS));
    QCOMPARE(r.code, 1);
    // The room asked for and found, in MB, stand as #.
    QString said = r.err;
    if (fault == QLatin1String("full")) said.replace(QRegularExpression(QStringLiteral("[\\d.]+ MB")), QStringLiteral("# MB"));
    QCOMPARE(said, message.replace(QLatin1Char('@'), b.file).replace(QLatin1Char('%'), home)
                        + QStringLiteral("\n데이터베이스를 바꾸지 않았습니다.\n"));
    QCOMPARE(latinWords(r.err, {b.file, home}).join(QLatin1Char(' ')), QString());
    QCOMPARE(digest(db), dbBefore);
    QCOMPARE(digest(InstallSettings::filePath(home)), iniBefore);
    QCOMPARE(QDir(home + QStringLiteral("/DBS")).entryList(QDir::Files | QDir::Hidden), filesBefore);
    QCOMPARE(QDir(home + QStringLiteral("/Backup")).entryList(QDir::Files | QDir::Hidden), QStringList());
    if (fault == QLatin1String("no installation")) QVERIFY(!QFileInfo::exists(home));  // nothing made there
}

// --home with no folder after it is told as such, not as an unknown command.
void TestAdmin::homeWithoutFolder_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("--home last") << QStringList{QStringLiteral("--home")};
    QTest::newRow("command, then --home") << QStringList{QStringLiteral("users"), QStringLiteral("--home")};
    QTest::newRow("--home=") << QStringList{QStringLiteral("--home="), QStringLiteral("users")};
}

void TestAdmin::homeWithoutFolder()
{
    QFETCH(QStringList, args);
    QProcess p;
    p.start(QStringLiteral(TOVAN_ADMIN_EXE), args);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             QStringLiteral("--home 뒤에 프로그램 폴더가 없습니다.\n"
                            "사용법: tovan_insa_admin --home DIR COMMAND (예: tovan_insa_admin --home /srv/tovan_insa init)\n"));
}

namespace {
constexpr uid_t kNobody = 65534;

// An account's name, or its number where it has none (as the tool says it).
QString accountName(uid_t uid)
{
    const passwd* pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

// The tool run as nobody (a test run as root, whom no mode stops).
Run adminAsNobody(const QString& home, const QStringList& args, const QByteArray& input)
{
    return admin(home, args, input, [] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
    });
}
}  // namespace

void TestAdmin::savingRefusedInUnwritableFolder_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("grant") << QStringList{QStringLiteral("grant"), QStringLiteral("admin"), QStringLiteral("FBINSA_ADMIN")} << QByteArray();
    QTest::newRow("add-user") << QStringList{QStringLiteral("add-user"), QStringLiteral("01"), QStringLiteral("kim"), QStringLiteral("김철수")}
                              << QByteArray();
    QTest::newRow("set-password") << QStringList{QStringLiteral("set-password"), QStringLiteral("admin")} << QByteArrayLiteral("s3cret\n");
    QTest::newRow("revoke") << QStringList{QStringLiteral("revoke"), QStringLiteral("admin"), QStringLiteral("FBCAR_ADMIN")} << QByteArray();
}

// DBS/ cannot be written by the account the tool runs as, though the
// database file can: the engine could make no journal for the save. A command
// that saves says so as the program does at start, naming the folder, its
// owner and what to do, before anything is asked or changed; users still lists.
void TestAdmin::savingRefusedInUnwritableFolder()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    TestEnv env;
    const QString home = env.home() + QStringLiteral("/inst");
    const QString dbs = home + QStringLiteral("/DBS");
    QCOMPARE(admin(home, {QStringLiteral("init")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("grant"), QStringLiteral("admin"), QStringLiteral("FBCAR_ADMIN")}).code, 0);
    const bool root = ::geteuid() == 0;
    QString owner = accountName(::geteuid());
    if (root) {
        // The installation nobody's, as a user owns his program folder.
        for (const QString& path : {env.home(), home, InstallSettings::filePath(home), dbs, dbs + QStringLiteral("/dbMain.mdb")})
            QVERIFY(::chown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0);
        owner = accountName(kNobody);
    }
    const QByteArray before = digest(dbs + QStringLiteral("/dbMain.mdb"));
    QVERIFY(SetFileMode(dbs, 0555));
    auto run = [&](const QStringList& a, const QByteArray& in) { return root ? adminAsNobody(home, a, in) : admin(home, a, in); };
    const Run r = run(args, input);
    const Run users = run({QStringLiteral("users")}, {});
    QVERIFY(SetFileMode(dbs, 0700));
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QStringLiteral("데이터베이스 폴더에 쓸 수 없어 자료를 저장할 수 없습니다.\n") + dbs
                        + QStringLiteral("\n이 계정(") + (root ? accountName(kNobody) : accountName(::geteuid()))
                        + QStringLiteral(")에는 폴더에 쓸 권한이 없습니다 (폴더의 주인: ") + owner
                        + QStringLiteral(").\n\n저장할 때마다 이 폴더에 되돌리기 파일(dbMain.mdb-journal)을 만들어야 하므로 명령을 실행하지 않았습니다. "
                                         "바뀐 것은 없습니다.\n폴더에 쓰기 권한을 주거나 폴더의 주인 계정으로 실행한 뒤 다시 실행하세요.\n"));
    QCOMPARE(users.code, 0);
    QCOMPARE(users.out, QStringLiteral("00\tADMIN\t관리자\t1\n"));
    QCOMPARE(digest(dbs + QStringLiteral("/dbMain.mdb")), before);
    QCOMPARE(QDir(dbs).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("dbMain.mdb")});
    // Writable again: the same command goes through.
    QCOMPARE(run(args, input).code, 0);
}

namespace {
// Every file below a folder with its bytes' digest, to see that nothing changed.
QStringList filesOf(const QString& dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // A pipe is listed, never read (the read would wait for a writer).
        files << f + QLatin1Char(' ') + (QFileInfo(f).isFile() ? QString::fromLatin1(digest(f).toHex()) : QStringLiteral("-"));
    }
    files.sort();
    return files;
}
}  // namespace

void TestAdmin::installSettingsWithoutKey_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("install.ini lost") << QStringLiteral("lost");
    QTest::newRow("install.ini without its key") << QStringLiteral("no key");
    QTest::newRow("install.ini a named pipe") << QStringLiteral("pipe");
    QTest::newRow("install.ini a folder") << QStringLiteral("folder");
    QTest::newRow("install.ini a link to a device") << QStringLiteral("device");
}

// The database is there but install.ini, which holds its key, is lost, has
// lost its key or is no file (a pipe, a folder; a link to a device is said
// as a link). init makes nothing and fails; init, users, grant and restore say what
// is missing and how the key comes back (the key file beside a backup made
// from this database holds the same DBPassword), never a restore or init
// that cannot mend it. Done as said, the commands work again.
void TestAdmin::installSettingsWithoutKey()
{
    QFETCH(QString, kind);
    const bool lost = kind != QLatin1String("no key");
    const bool notAFile = lost && kind != QLatin1String("lost");
    TestEnv env;
    const QString home = env.home() + QStringLiteral("/inst");
    QCOMPARE(admin(home, {QStringLiteral("init")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("add-user"), QStringLiteral("07"), QStringLiteral("lee"), QStringLiteral("이경수")}).code, 0);
    InstallSettings inst;
    QVERIFY(InstallSettings::load(home, &inst));
    // A backup of this database as the program writes one: the copy and its key file.
    const QString copy = home + QStringLiteral("/Backup/dbMain_20261214_093000.mdb");
    QVERIFY(QDir().mkpath(home + QStringLiteral("/Backup")));
    QVERIFY(QFile::copy(home + QStringLiteral("/DBS/dbMain.mdb"), copy));
    QVERIFY(InstallSettings::saveKeyFile(InstallSettings::keyFileOf(copy), inst.dbPassword));
    const QString ini = InstallSettings::filePath(home);
    if (lost) {
        QVERIFY(QFile::remove(ini));
    } else {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Install]\r\nHomePage=www.tovan.example\r\n");
    }
    QString notAFileWhat, clear;
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
        notAFileWhat = QStringLiteral("이름 있는 파이프");
        clear = QStringLiteral("먼저 그것을 지우세요: rm ") + ini;
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(ini));
        notAFileWhat = QStringLiteral("폴더");
        clear = QStringLiteral("먼저 그 폴더를 다른 이름으로 옮기세요 (안의 파일은 그대로 둡니다): mv ") + ini + QLatin1Char(' ') + ini + QStringLiteral(".folder");
    } else if (kind == QLatin1String("device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), ini));
        notAFileWhat = QStringLiteral("장치 파일(/dev/null)로 이어지는 링크");
        clear = QStringLiteral("먼저 그 링크를 지우세요 (링크가 이어지는 곳은 그대로 두세요): rm ") + ini;
    }
    const QStringList before = filesOf(env.home());

    const Run init = admin(home, {QStringLiteral("init")});
    const Run users = admin(home, {QStringLiteral("users")});
    const Run grant = admin(home, {QStringLiteral("grant"), QStringLiteral("lee"), QStringLiteral("FBCAR_ADMIN")});
    const Run restore = admin(home, {QStringLiteral("restore"), copy});
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    QString said = (notAFile ? QStringLiteral("설치 설정 파일(install.ini)이 보통 파일이 아니라 ") + notAFileWhat + QStringLiteral("입니다.\n")
                    : lost   ? QStringLiteral("설치 설정 파일(install.ini)이 없습니다.\n")
                             : QStringLiteral("설치 설정 파일(install.ini)에 데이터베이스 암호(DBPassword) 줄이 없습니다.\n"))
                   + ini + QStringLiteral("\n데이터베이스 파일은 그대로 있습니다: ") + db + QStringLiteral("\n\n");
    if (lost)
        said += (notAFile ? QStringLiteral("데이터베이스의 암호(DBPassword)가 install.ini에 있어, 설정 파일 없이는 데이터베이스를 열 수 없습니다. ")
                          : QStringLiteral("데이터베이스의 암호(DBPassword)가 install.ini에 있어, 그 파일 없이는 데이터베이스를 열 수 없습니다. "))
                + QStringLiteral("init으로 새로 만든 암호로는 이 데이터베이스가 열리지 않습니다.\n") + (notAFile ? clear + QLatin1Char('\n') : QString())
                + QStringLiteral("이 데이터베이스에서 만든 백업(dbMain_YYYYMMDD_HHMMSS.mdb, 보통 ")
                + home + QStringLiteral("/Backup에 있습니다) 옆의 암호 파일(<백업 파일>.key)에 같은 DBPassword= 줄이 있으니, "
                                        "그 암호 파일을 install.ini로 복사한 뒤 다시 실행하세요.\ncp ")
                + home + QStringLiteral("/Backup/<백업 파일>.key ") + ini
                + QStringLiteral("\n그런 백업이 없으면 install.ini를 (디스크의 백업 등에서) 되찾아 제자리에 둔 뒤 다시 실행하세요.\n");
    // A link at its name is said as the link, with no copy into it.
    if (kind == QLatin1String("device"))
        said = RunAsOwner::LinkAtOpenText(ini, QStringLiteral("설치 설정 파일(install.ini)"), false) + QLatin1Char('\n');
    for (const Run* r : {&init, &users, &grant, &restore}) {
        QCOMPARE(r->code, 1);
        QCOMPARE(r->out, QString());
        QVERIFY2(r->err.startsWith(said), qPrintable(r->err));
        QVERIFY2(!r->err.contains(QStringLiteral("restore")) && !r->err.contains(QStringLiteral("tovan_insa_admin"))
                     && !r->err.contains(QStringLiteral("다른 설치")),
                 qPrintable(r->err));
    }
    if (lost) QCOMPARE(users.err, said);
    QVERIFY2(lost || users.err.contains(QStringLiteral("그 줄을 install.ini의 [Install] 줄 아래에 옮겨 적은 뒤 다시 실행하세요.\n")),
             qPrintable(users.err));
    QCOMPARE(grant.err, users.err);
    QCOMPARE(init.err, users.err + QStringLiteral("새 설치를 만들지 않았습니다. 바뀐 것은 없습니다.\n"));
    QCOMPARE(restore.err, users.err + QStringLiteral("데이터베이스를 바꾸지 않았습니다.\n"));
    QCOMPARE(filesOf(env.home()), before);

    // Done as said: the key file's line in install.ini.
    if (kind == QLatin1String("folder")) QVERIFY(QDir().rename(ini, ini + QStringLiteral(".folder")));
    else if (notAFile) QVERIFY(QFile::remove(ini));
    if (lost) {
        QVERIFY(QFile::copy(InstallSettings::keyFileOf(copy), ini));
    } else {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::Append));
        f.write("DBPassword=" + inst.dbPassword.toUtf8() + "\r\n");
    }
    const Run again = admin(home, {QStringLiteral("users")});
    QCOMPARE(again.err, QString());
    QCOMPARE(again.out, QStringLiteral("00\tADMIN\t관리자\t0\n07\tLEE\t이경수\t0\n"));
}

// A server's folder whose DBS/ was lost, reached at its mount point by a
// client's account (here: root's folder, the tool run as nobody). users and
// grant name the account the folder belongs to and the commands as that
// account; init run by this account says why it cannot write the folder,
// with the account and the folder's owner, and the command as the owner,
// never to open the folder up, and makes nothing. Run as the owner, as
// said, init makes the database.
void TestAdmin::commandsOnAnotherAccountsFolder()
{
    if (::geteuid() != 0) QSKIP("a folder of another account needs root");
    TestEnv env;
    QVERIFY(SetFileMode(env.home(), 0755));
    const QString home = env.home() + QStringLiteral("/server");
    QCOMPARE(admin(home, {QStringLiteral("init")}).code, 0);
    QVERIFY(SetFileMode(home, 0755));
    QVERIFY(SetFileMode(InstallSettings::filePath(home), 0644));  // readable through the share
    QVERIFY(QDir(home + QStringLiteral("/DBS")).removeRecursively());
    const QString owner = accountName(0);
    const QString me = accountName(kNobody);
    const QStringList commands[] = {{QStringLiteral("users")}, {QStringLiteral("grant"), QStringLiteral("admin"), QStringLiteral("FBCAR_ADMIN")}};
    for (const QStringList& command : commands) {
        const Run r = adminAsNobody(home, command, {});
        QCOMPARE(r.code, 1);
        for (const QString& said :
             {QStringLiteral("이 설치의 프로그램 폴더는 ") + owner + QStringLiteral(" 계정의 것입니다: ") + home
                  + QStringLiteral("\n아래 명령은 이 계정(") + me + QStringLiteral(")이 아니라 ") + owner + QStringLiteral(" 계정으로 실행하세요.\n"),
              QStringLiteral("\nsudo -u ") + owner + QStringLiteral(" tovan_insa_admin --home ") + home + QStringLiteral(" restore <백업 파일>\n"),
              QStringLiteral("\nsudo -u ") + owner + QStringLiteral(" tovan_insa_admin --home ") + home + QStringLiteral(" init\n")})
            QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("\ntovan_insa_admin")), qPrintable(r.err));  // never a command without the account
    }
    const Run init = adminAsNobody(home, {QStringLiteral("init")}, {});
    QCOMPARE(init.code, 1);
    QCOMPARE(init.err, QStringLiteral("프로그램 폴더를 쓸 수 없습니다: ") + home + QStringLiteral("\n이 계정(") + me
                           + QStringLiteral(")에는 폴더에 쓸 권한이 없습니다 (폴더의 주인: ") + owner + QStringLiteral(").\n이 설치는 ") + owner
                           + QStringLiteral(" 계정의 것이니, 폴더를 다른 계정이 쓸 수 있게 바꾸지 말고 ") + owner
                           + QStringLiteral(" 계정으로 실행하세요:\nsudo -u ") + owner + QStringLiteral(" tovan_insa_admin --home ") + home
                           + QStringLiteral(" init\n"));
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("/DBS")));
    QCOMPARE(admin(home, {QStringLiteral("init")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("users")}).out, QStringLiteral("00\tADMIN\t관리자\t0\n"));
}

void TestAdmin::settingsOfAnotherAccountNotOpenedUp_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<bool>("openFolder");  // the program folder one every account writes (1777)
    QTest::newRow("users") << QStringList{QStringLiteral("users")} << false;
    QTest::newRow("grant") << QStringList{QStringLiteral("grant"), QStringLiteral("admin"), QStringLiteral("FBCAR_ADMIN")} << false;
    QTest::newRow("init") << QStringList{QStringLiteral("init")} << false;
    QTest::newRow("init, the folder one every account writes") << QStringList{QStringLiteral("init")} << true;
}

// Another account (nobody) runs a command on an installation whose
// install.ini, holding the database's key, is its owner's alone (0600; here
// root's): the text names the owner and the same command as the owner, and
// never advises opening the file (or the folder) up to this account. Run as
// said, by the owner, the command goes through.
void TestAdmin::settingsOfAnotherAccountNotOpenedUp()
{
    QFETCH(QStringList, command);
    QFETCH(bool, openFolder);
    if (::geteuid() != 0) QSKIP("a file of another account needs root");
    TestEnv env;
    QVERIFY(SetFileMode(env.home(), 0755));
    const QString home = env.home() + QStringLiteral("/inst");
    QCOMPARE(admin(home, {QStringLiteral("init")}).code, 0);
    const QString ini = InstallSettings::filePath(home);
    QVERIFY(SetFileMode(home, openFolder ? 01777 : 0755));
    QVERIFY(SetFileMode(ini, 0600));
    const QStringList before = filesOf(home);
    const Run r = adminAsNobody(home, command, {});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    const QString owner = accountName(0), me = accountName(kNobody);
    const QString sudo = QStringLiteral("sudo -u ") + owner + QStringLiteral(" tovan_insa_admin --home ") + home + QLatin1Char(' ')
                         + command.join(QLatin1Char(' ')) + QLatin1Char('\n');
    if (command.first() == QLatin1String("init") && !openFolder)
        QCOMPARE(r.err, QStringLiteral("프로그램 폴더를 쓸 수 없습니다: ") + home + QStringLiteral("\n이 계정(") + me
                            + QStringLiteral(")에는 폴더에 쓸 권한이 없습니다 (폴더의 주인: ") + owner + QStringLiteral(").\n이 설치는 ") + owner
                            + QStringLiteral(" 계정의 것이니, 폴더를 다른 계정이 쓸 수 있게 바꾸지 말고 ") + owner
                            + QStringLiteral(" 계정으로 실행하세요:\n") + sudo);
    else
        QCOMPARE(r.err, QStringLiteral("설치 설정 파일(install.ini)을 읽을 수 없습니다.\n") + ini + QStringLiteral("\n이 계정(") + me
                            + QStringLiteral(")에는 파일을 읽을 권한이 없습니다 (파일의 주인: ") + owner
                            + QStringLiteral(").\n\n데이터베이스의 암호가 이 파일에 있어, 이 파일을 읽어야 데이터베이스를 열 수 있습니다.\n이 파일은 ")
                            + owner + QStringLiteral(" 계정의 것이니, 다른 계정이 읽을 수 있게 바꾸지 마세요. ") + owner
                            + QStringLiteral(" 계정으로 실행하세요:\n") + sudo
                            + (command.first() == QLatin1String("init") ? QStringLiteral("새 설치를 만들지 않았습니다. 바뀐 것은 없습니다.\n")
                                                                        : QString()));
    for (const QString& advice : {QStringLiteral("읽을 수 있게 한 뒤"), QStringLiteral("쓰기 권한을 주거나"), QStringLiteral("chmod")})
        QVERIFY2(!r.err.contains(advice), qPrintable(r.err));
    QCOMPARE(filesOf(home), before);
    // As said: the owner's run of the same command.
    const Run asOwner = admin(home, command);
    QVERIFY2(asOwner.code == 0, qPrintable(asOwner.err));
}

void TestAdmin::linkAtTheDatabasesOpen_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("place");   // the installation's file that is a link
    QTest::addColumn<bool>("owners");     // root's run on another account's (nobody's) installation
    const QStringList users{QStringLiteral("users")};
    const QStringList addUser{QStringLiteral("add-user"), QStringLiteral("09"), QStringLiteral("kim"), QStringLiteral("김")};
    const QStringList grant{QStringLiteral("grant"), QStringLiteral("LEE"), QStringLiteral("FR22005")};
    const QStringList init{QStringLiteral("init")};
    const QString db = QStringLiteral("DBS/dbMain.mdb");
    QTest::newRow("users") << users << db << false;
    QTest::newRow("add-user") << addUser << db << false;
    QTest::newRow("grant") << grant << db << false;
    const std::pair<const char*, QStringList> commands[] = {{"users", users}, {"add-user", addUser}, {"grant", grant}, {"init", init}};
    for (const auto& [name, command] : commands) {
        for (const QString& place : {QStringLiteral("install.ini"), QStringLiteral("DBS"), db, QStringLiteral("DBS/dbMain.mdb-journal")}) {
            if (place == db && command != init) continue;  // the rows above
            QTest::addRow("%s, %s", name, qPrintable(place)) << command << place << false;
        }
    }
    QTest::newRow("init, DBS, root on nobody's") << init << QStringLiteral("DBS") << true;
    QTest::newRow("users, install.ini, root on nobody's") << users << QStringLiteral("install.ini") << true;
}

namespace {
// What a file holds or a folder lists, to see that nothing there changed.
QStringList stateOf(const QString& path)
{
    return QFileInfo(path).isDir() ? filesOf(path) : QStringList{QString::fromLatin1(digest(path).toHex())};
}

// The tree's owner (links themselves too): another account's installation.
bool handTree(const QString& path, uid_t uid)
{
    bool ok = ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) ok = ::lchown(QFile::encodeName(it.next()).constData(), uid, uid) == 0 && ok;
    return ok;
}
}  // namespace

// One of the installation's files a link, even to a file or folder of this
// account (no other account's for the check at the start to refuse, as one
// swapped in after it): install.ini, DBS/, the database, its journal. No file
// is opened through the link: the command says the link first, never what
// its target holds nor a copy, chmod or sudo of it, and the target is left as
// it was; init makes nothing there (DBS/ a link to an empty folder, the
// journal a link beside a database not made yet) and takes no database or
// install.ini through a link for its own. Root on another account's
// installation works as that account and meets the same.
void TestAdmin::linkAtTheDatabasesOpen()
{
    QFETCH(QStringList, command);
    QFETCH(QString, place);
    QFETCH(bool, owners);
    if (owners && ::geteuid() != 0) QSKIP("another account's installation needs root");
    TestEnv env;
    const QString home = env.home() + QStringLiteral("/inst");
    QCOMPARE(admin(home, {QStringLiteral("init")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("add-user"), QStringLiteral("07"), QStringLiteral("lee"), QStringLiteral("이경수")}).code, 0);
    const bool init = command.first() == QLatin1String("init");
    const QString at = home + QLatin1Char('/') + place;
    const QString elsewhere = env.home() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    const QString target = elsewhere + QLatin1Char('/') + QFileInfo(place).fileName();
    if (place == QLatin1String("DBS/dbMain.mdb-journal")) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a journal of this account's elsewhere");
        // init on an installation whose database is not made yet.
        if (init) QVERIFY(QFile::remove(home + QStringLiteral("/DBS/dbMain.mdb")));
    } else if (init && place == QLatin1String("DBS")) {
        QVERIFY(QDir(at).removeRecursively());
        QVERIFY(QDir().mkdir(target));
    } else {
        QVERIFY(QDir().rename(at, target));
    }
    QVERIFY(QFile::link(target, at));
    if (owners) {
        QVERIFY(SetFileMode(env.home(), 0755));
        QVERIFY(handTree(home, kNobody));
        QVERIFY(handTree(elsewhere, kNobody));
    }
    const QStringList before = stateOf(target);
    const Run r = admin(home, command);
    const QString what = place == QLatin1String("install.ini") ? QStringLiteral("설치 설정 파일(install.ini)")
                         : place == QLatin1String("DBS")       ? QStringLiteral("데이터베이스 폴더(DBS)")
                         : place.endsWith(QLatin1String("-journal"))
                             ? QStringLiteral("데이터베이스의 되돌리기 파일(dbMain.mdb-journal)")
                             : QStringLiteral("데이터베이스 파일(dbMain.mdb)");
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.startsWith(what + QStringLiteral(" 자리에 링크가 있습니다: ") + at + QLatin1Char('\n')), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    QCOMPARE(stateOf(target), before);
    if (init && place == QLatin1String("DBS")) QCOMPARE(before, QStringList());
    for (const char* advice : {"chmod", "cp ", "sudo"}) QVERIFY2(!r.err.contains(QLatin1String(advice)), qPrintable(r.err));
    QVERIFY2(!r.err.contains(QStringLiteral("/proc/self/fd")), qPrintable(r.err));
}

void TestAdmin::settingsMetAsLinkAtTheirOpen_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("target");  // what install.ini's link leads to
    QTest::addColumn<bool>("owners");     // root's run on another account's (nobody's) installation
    const std::pair<const char*, QStringList> commands[] = {
        {"users", {QStringLiteral("users")}},
        {"add-user", {QStringLiteral("add-user"), QStringLiteral("09"), QStringLiteral("kim"), QStringLiteral("김")}},
        {"grant", {QStringLiteral("grant"), QStringLiteral("LEE"), QStringLiteral("FR22005")}},
        {"init", {QStringLiteral("init")}},
    };
    for (const auto& [name, command] : commands) {
        QTest::addRow("%s, to settings without the key", name) << command << QStringLiteral("keyless") << false;
        QTest::addRow("%s, to another account's settings without the key", name) << command << QStringLiteral("other's") << false;
        QTest::addRow("%s, to the owner's unreadable settings, root on nobody's", name) << command << QStringLiteral("unreadable") << true;
        QTest::addRow("%s, to settings without the key, root on nobody's", name) << command << QStringLiteral("keyless") << true;
    }
}

// install.ini a link, its database there: whatever the link leads to (a
// file without the key line, another account's, one the account may not
// read), the command says the link, as its open without following it met
// it: never what the file behind holds or lacks, nor a chmod, copy or sudo.
void TestAdmin::settingsMetAsLinkAtTheirOpen()
{
    QFETCH(QStringList, command);
    QFETCH(QString, target);
    QFETCH(bool, owners);
    if (::geteuid() != 0) QSKIP("files of another account need root");
    constexpr uid_t other = 4242;
    TestEnv env;
    QVERIFY(SetFileMode(env.home(), 0755));
    const QString home = env.home() + QStringLiteral("/inst");
    QCOMPARE(admin(home, {QStringLiteral("init")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("add-user"), QStringLiteral("07"), QStringLiteral("lee"), QStringLiteral("이경수")}).code, 0);
    const QString ini = InstallSettings::filePath(home);
    const QString elsewhere = env.home() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(SetFileMode(elsewhere, 0755));
    const QString to = elsewhere + QStringLiteral("/install.ini");
    {
        QFile f(to);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The unreadable one holds the key: only its read could fail.
        QByteArray settings = "[Install]\r\nHomePage=www.tovan.example\r\n";
        if (target == QLatin1String("unreadable")) {
            InstallSettings inst;
            QVERIFY(InstallSettings::load(home, &inst));
            settings += "DBPassword=" + inst.dbPassword.toUtf8() + "\r\n";
        }
        f.write(settings);
    }
    QVERIFY(QFile::remove(ini));
    QVERIFY(QFile::link(to, ini));
    if (owners) {
        QVERIFY(handTree(home, kNobody));
        QVERIFY(handTree(elsewhere, kNobody));
    } else if (target == QLatin1String("other's")) {
        QCOMPARE(::lchown(QFile::encodeName(to).constData(), other, other), 0);
    }
    if (target == QLatin1String("unreadable")) QVERIFY(SetFileMode(to, 0));
    const QStringList before = filesOf(env.home());
    const QByteArray held = digest(to);
    const Run r = admin(home, command);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QStringLiteral("설치 설정 파일(install.ini) 자리에 링크가 있습니다: ") + ini
                        + QStringLiteral("\n링크를 따라가지 않았고, 링크가 이어지는 파일은 열지도 바꾸지도 않았습니다. "
                                         "그 파일을 복사하거나 옮기거나, 다른 계정이 읽을 수 있게 바꾸지 마세요.\n"
                                         "그 링크를 만든 계정이 링크를 지우고(링크가 이어지는 곳은 그대로 두고) 그 자리에 이 설치의 것을 둔 뒤 다시 실행하세요.\n")
                        + (command.first() == QLatin1String("init") ? QStringLiteral("새 설치를 만들지 않았습니다. 바뀐 것은 없습니다.\n")
                                                                    : QString()));
    for (const char* advice : {"chmod", "cp ", "sudo", "복사한 뒤"}) QVERIFY2(!r.err.contains(QLatin1String(advice)), qPrintable(r.err));
    QCOMPARE(filesOf(env.home()), before);
    QCOMPARE(digest(to), held);
}

void TestAdmin::databaseLinkLeadingNowhere_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::newRow("users") << QStringList{QStringLiteral("users")};
    QTest::newRow("add-user") << QStringList{QStringLiteral("add-user"), QStringLiteral("09"), QStringLiteral("kim"), QStringLiteral("김")};
    QTest::newRow("grant") << QStringList{QStringLiteral("grant"), QStringLiteral("LEE"), QStringLiteral("FR22005")};
}

// The database a link that leads nowhere (its target moved away, or a link
// swapped in by the file's account): the engine's open, which follows no
// link, meets the link, and the command says so; never that the database is
// missing, nor a restore or init for a database that is sound elsewhere.
void TestAdmin::databaseLinkLeadingNowhere()
{
    QFETCH(QStringList, command);
    TestEnv env;
    const QString home = env.home() + QStringLiteral("/inst");
    QCOMPARE(admin(home, {QStringLiteral("init")}).code, 0);
    QCOMPARE(admin(home, {QStringLiteral("add-user"), QStringLiteral("07"), QStringLiteral("lee"), QStringLiteral("이경수")}).code, 0);
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QString moved = env.home() + QStringLiteral("/kept.mdb");
    QVERIFY(QDir().rename(db, moved));
    QVERIFY(QFile::link(env.home() + QStringLiteral("/gone.mdb"), db));
    const QByteArray held = digest(moved);
    const Run r = admin(home, command);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith(QStringLiteral("데이터베이스 파일(dbMain.mdb) 자리에 링크가 있습니다: ") + db + QLatin1Char('\n')), qPrintable(r.err));
    for (const QString& wrong : {QStringLiteral("데이터베이스 파일이 없습니다"), QStringLiteral("restore"), QStringLiteral("init"),
                                 QStringLiteral("DB 연결 실패"), QStringLiteral("chmod"), QStringLiteral("cp ")})
        QVERIFY2(!r.err.contains(wrong), qPrintable(r.err));
    QVERIFY(QFileInfo(db).isSymLink());
    QVERIFY(!QFileInfo::exists(env.home() + QStringLiteral("/gone.mdb")));
    QCOMPARE(digest(moved), held);
}


// init where the disk fails install.ini's read (an installer's settings
// there, no database yet): said as the disk's, naming install.ini, and
// nothing is made; no new key is written over the settings it could not read.
void TestAdmin::initAtDiskFaultOfSettings()
{
    TestEnv env;
    const QString home = env.home() + QStringLiteral("/inst");
    QVERIFY(QDir().mkpath(home));
    const QString ini = InstallSettings::filePath(home);
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Install]\r\nHomePage=www.tovan.example\r\n");
    }
    const QByteArray before = digest(ini);
    Run r;
    {
        const FaultyFileOver fault(ini);
        if (!fault.mounted()) QSKIP("a file failing as a faulty disk's needs root and mount");
        r = admin(home, {QStringLiteral("init")});
    }
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QStringLiteral("설치 설정 파일(install.ini)을 읽을 수 없습니다.\n") + ini
                        + QStringLiteral("\n파일을 읽는 중 디스크나 네트워크 오류가 났습니다.\n\n"
                                         "데이터베이스의 암호가 이 파일에 있어, 이 파일을 읽어야 데이터베이스를 열 수 있습니다.\n"
                                         "디스크(또는 네트워크 드라이브)의 연결과 상태를 확인한 뒤 다시 실행하세요.\n"
                                         "새 설치를 만들지 않았습니다. 바뀐 것은 없습니다.\n"));
    QCOMPARE(digest(ini), before);
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("/DBS/dbMain.mdb")));
}

void TestAdmin::diskFaultAtAnOpenSaidAsTheDisks_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("at");     // in the program folder ("": the folder itself)
    QTest::addColumn<QString>("named");  // the file the text names ("": at)
    const QString folder, dbs = QStringLiteral("DBS"), db = QStringLiteral("DBS/dbMain.mdb"),
                          journal = QStringLiteral("DBS/dbMain.mdb-journal");
    const QStringList grant{QStringLiteral("grant"), QStringLiteral("LEE"), QStringLiteral("FR22005")};
    for (const QString& at : {folder, dbs, db, journal}) QTest::addRow("grant, %s", qPrintable(at.isEmpty() ? QStringLiteral("the program folder") : at)) << grant << at << QString();
    QTest::newRow("users, the database") << QStringList{QStringLiteral("users")} << db << QString();
    const std::pair<const char*, QStringList> saving[] = {
        {"add-user", {QStringLiteral("add-user"), QStringLiteral("09"), QStringLiteral("kim"), QStringLiteral("김")}},
        {"set-password", {QStringLiteral("set-password"), QStringLiteral("LEE")}},
        {"revoke", {QStringLiteral("revoke"), QStringLiteral("LEE"), QStringLiteral("FR51025")}},
    };
    for (const auto& [name, command] : saving)
        for (const QString& at : {db, journal}) QTest::addRow("%s, %s", name, qPrintable(at)) << command << at << QString();
    const QStringList init{QStringLiteral("init")};
    QTest::newRow("init, the program folder") << init << folder << QString();
    QTest::newRow("init, DBS") << init << dbs << QString();
    QTest::newRow("init, install.ini's new file") << init << QStringLiteral(".install.ini.*") << QStringLiteral("install.ini");
    QTest::newRow("init, the new database") << init << db << QString();
    QTest::newRow("init, the new database's journal") << init << journal << QString();
}

namespace {
// Whether a line of text names path, or a file in it when it is a folder.
bool namesFile(const QString& text, const QString& path)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.lastIndexOf(QStringLiteral(": "));
        const QString named = colon >= 0 ? line.mid(colon + 2) : line;
        if (named == path || named.startsWith(path + QLatin1Char('/'))) return true;
    }
    return false;
}
}  // namespace

// The disk failing one open (EIO) the command makes at a folder or file of
// the installation, each in turn: said as the disk's fault naming the file by
// its own path (never /proc/self/fd/N), never as a right or a name to check
// nor in the engine's English; nothing is changed (init leaves no database).
// An open whose failure the work does not hang on (the engine's open of a
// folder to sync it) may pass: the command's work is then done whole.
void TestAdmin::diskFaultAtAnOpenSaidAsTheDisks()
{
    QFETCH(QStringList, command);
    QFETCH(QString, at);
    QFETCH(QString, named);
    TestEnv env;
    const bool init = command.first() == QLatin1String("init");
    // The installation each run starts from: init's an installer's settings
    // alone; the others' a database with LEE granted a right.
    const QString made = env.home() + QStringLiteral("/made");
    if (init) {
        QVERIFY(QDir().mkpath(made));
        QFile f(InstallSettings::filePath(made));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Install]\r\nHomePage=www.tovan.example\r\n");
    } else {
        QCOMPARE(admin(made, {QStringLiteral("init")}).code, 0);
        QCOMPARE(admin(made, {QStringLiteral("add-user"), QStringLiteral("07"), QStringLiteral("lee"), QStringLiteral("이경수")}).code, 0);
        QCOMPARE(admin(made, {QStringLiteral("grant"), QStringLiteral("LEE"), QStringLiteral("FR51025")}).code, 0);
    }
    int runs = 0;
    auto fresh = [&]() -> QString {
        const QString home = env.home() + QStringLiteral("/inst%1").arg(++runs);
        return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), made, home}) == 0 ? home : QString();
    };
    const QByteArray input = QByteArrayLiteral("새암호-1234\n");
    auto path = [&at](const QString& home) { return at.isEmpty() ? home : home + QLatin1Char('/') + at; };
    // The opens there in a run left alone, and what the installation then holds.
    const QString plain = fresh();
    QVERIFY(!plain.isEmpty());
    const QString log = env.home() + QStringLiteral("/opens.log");
    QVERIFY(freshCallLog(log));
    const Run undisturbed = adminWithCalls({path(plain), QStringLiteral("open"), 0, {}, {}, log}, plain, command, input);
    QVERIFY2(undisturbed.code == 0, qPrintable(undisturbed.err));
    const int opens = countedCalls(log);
    QVERIFY(opens > 0);
    const QString whole = admin(plain, {QStringLiteral("users")}).out;
    bool said = false;
    for (int n = 1; n <= opens; ++n) {
        const QString home = fresh();
        QVERIFY(!home.isEmpty());
        const QStringList before = filesOf(home);
        const QString open = QStringLiteral("open %1 of %2: ").arg(n).arg(opens);
        const Run r = adminWithCalls({path(home), QStringLiteral("open"), n, QStringLiteral("eio"), {}, {}}, home, command, input);
        if (r.code == 0) {
            QCOMPARE(r.out, QString(undisturbed.out).replace(plain, home));
            QCOMPARE(admin(home, {QStringLiteral("users")}).out, whole);
            continue;
        }
        QVERIFY2(r.code == 1, qPrintable(open + r.err));
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(QStringLiteral("디스크 오류")) || r.err.contains(QStringLiteral("디스크나 네트워크 오류")), qPrintable(open + r.err));
        const QString file = named.isEmpty() ? path(home) : home + QLatin1Char('/') + named;
        QVERIFY2(namesFile(r.err, file), qPrintable(open + r.err));
        for (const QString& wrong : {QStringLiteral("/proc/self/fd"), QStringLiteral("권한"), QStringLiteral("폴더 이름을 확인")})
            QVERIFY2(!r.err.contains(wrong), qPrintable(open + r.err));
        QVERIFY2(latinWords(r.err, {file, home}).isEmpty(), qPrintable(open + r.err));
        if (init) {
            for (const char* left : {"/DBS/dbMain.mdb", "/DBS/dbMain.mdb-journal"})
                QVERIFY2(!QFileInfo::exists(home + QLatin1String(left)), qPrintable(open + QLatin1String(left)));
        } else {
            QCOMPARE(filesOf(home), before);
        }
        said = true;
    }
    QVERIFY(said);
}

QTEST_GUILESS_MAIN(TestAdmin)
#include "test_admin.moc"
