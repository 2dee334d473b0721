#include "shellfixture.h"

#include "dbplace.h"
#include "faultyfile.h"

#include "login.h"
#include "msgbox.h"
#include "programfolder.h"
#include "toolcommands.h"
#include "unwritablefolder.h"

#include <QDirIterator>
#include <optional>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sqlcipher/sqlite3.h>
#include <QLineEdit>
#include <QLockFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

namespace {
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// One of the programs, run as a user runs it from a terminal.
Run runProgram(const QString& exe, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(exe, args);
    if (!p.waitForStarted()) return {};
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

constexpr uid_t kNobody = 65534;

// The admin tool run by the account the test works as: a test run as root
// that works as nobody meanwhile (UnwritableFolder) runs it as nobody wholly.
Run runAdminAsOwner(const QString& home, const QStringList& args,
                    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (::getuid() == 0 && ::geteuid() != 0)
        p.setChildProcessModifier([] {
            if (::seteuid(0) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(126);
        });
    p.start(QStringLiteral(TOVAN_ADMIN_EXE), QStringList{QStringLiteral("--home"), home} + args);
    if (!p.waitForStarted()) return {};
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// An account's name, or its number where it has none (as the program says it).
QString accountName(uid_t uid)
{
    const passwd* pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

// Everything below the folders handed to nobody, when the test runs as root:
// the installation and the settings then belong to the account the program
// runs as while an UnwritableFolder lives.
void handToNobody(const QStringList& dirs)
{
    if (::geteuid() != 0) return;
    for (const QString& dir : dirs) {
        QVERIFY(::chown(QFile::encodeName(dir).constData(), kNobody, kNobody) == 0);
        QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) QVERIFY(::lchown(QFile::encodeName(it.next()).constData(), kNobody, kNobody) == 0);
    }
}

// The program started by the account that owns a folder handed to nobody
// (root may not start there), while this lives.
class AsFolderOwner {
public:
    explicit AsFolderOwner(bool handed) : on_(handed && ::geteuid() == 0)
    {
        if (on_ && ::seteuid(kNobody) != 0) qFatal("cannot work as nobody");
    }
    ~AsFolderOwner()
    {
        if (on_ && ::seteuid(0) != 0) qFatal("cannot become root again");
    }
    AsFolderOwner(const AsFolderOwner&) = delete;
    AsFolderOwner& operator=(const AsFolderOwner&) = delete;

private:
    bool on_;
};

// The login window start-up left shown, if any.
FrmLogin* shownLogin()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<FrmLogin*>(w); l && l->isVisible()) return l;
    return nullptr;
}

// The login ids of a database, opened with a key.
QString usersOf(const QString& file, const QString& key)
{
    SqliteDb db;
    DbError e;
    Recordset rs;
    if (!db.open(file, key, true, false, &e)
        || !db.query(QStringLiteral("SELECT group_concat(loginid) FROM (SELECT loginid FROM local_user ORDER BY code)"), {}, &rs, &e))
        return QStringLiteral("unreadable");
    return rs.field(0).toString();
}

// The files a save cut off by a kill leaves: the database with some of the
// save's pages written, and the journal holding the old ones.
bool leaveCutSave(const QString& file, const QString& key)
{
    const QString crashed = QFileInfo(file).absolutePath() + QStringLiteral("/../crashed");
    QDir().mkpath(crashed);
    SqliteDb program;
    DbError e;
    if (!program.open(file, key, false, false, &e)) return false;
    if (!program.execScript(QStringLiteral("PRAGMA cache_size = 10; BEGIN IMMEDIATE;"
                                           " UPDATE local_user SET name = '반쯤' WHERE code = '00';"
                                           " CREATE TABLE filler(t BLOB);"
                                           " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                                           " INSERT INTO filler SELECT randomblob(600) FROM n;"),
                            &e))
        return false;
    const QString journal = file + QStringLiteral("-journal");
    if (QFileInfo(journal).size() == 0 || !QFile::copy(file, crashed + QStringLiteral("/db"))
        || !QFile::copy(journal, crashed + QStringLiteral("/journal")))
        return false;
    program.execScript(QStringLiteral("ROLLBACK"), &e);
    program.close();
    return QFile::remove(file) && QFile::copy(crashed + QStringLiteral("/db"), file)
           && QFile::copy(crashed + QStringLiteral("/journal"), journal) && QDir(crashed).removeRecursively();
}

// A folder seen through a read-only mount of itself, while this lives (a disk
// mounted read-only, which stops root too). Mounting needs root.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const QString& dir) : dir_(dir)
    {
        if (::geteuid() != 0) return;
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), dir, dir}) != 0) return;
        bound_ = true;
        mounted_ = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), dir}) == 0;
    }
    ~ReadOnlyMount()
    {
        if (bound_) QProcess::execute(QStringLiteral("umount"), {dir_});
    }
    bool mounted() const { return mounted_; }

private:
    QString dir_;
    bool bound_ = false;
    bool mounted_ = false;
};
}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgramState(); }

    void firstStartOnEmptyFolder();
    void serverFolderWithoutDatabase();
    void adminCommandNamesTheFolder_data();
    void adminCommandNamesTheFolder();
    void foreignDatabaseSaidInKorean_data();
    void foreignDatabaseSaidInKorean();
    void busyDatabaseSaidInKorean();
    void damagedOrMissingDatabaseNamesRestore_data();
    void damagedOrMissingDatabaseNamesRestore();
    void usageAsked_data();
    void usageAsked();
    void wrongArgsRefused_data();
    void wrongArgsRefused();
    void serverRewritesDBPathEveryStart();
    void secondInstanceRefused();
    void clientUnreachableAndRemapFails();
    void clientReachableFolderLeavesNetworkAlone();
    void clientEmptySavedFolderFallsBack();
    void clientTakesServerDBPassword();
    void clientKeepsOwnPasswordUntilServerOpens_data();
    void clientKeepsOwnPasswordUntilServerOpens();
    void clientKeepsItsOwnDatabaseKey();
    void clientSetUpEarlierKeepsWorking();
    void clientServerFolderWithoutDatabaseFolder_data();
    void clientServerFolderWithoutDatabaseFolder();
    void clientCannotReadServerSettings_data();
    void clientCannotReadServerSettings();
    void installSettingsWithoutKeySaidAtStart_data();
    void installSettingsWithoutKeySaidAtStart();
    void installSettingsLinkedToAnothersFile_data();
    void installSettingsLinkedToAnothersFile();
    void installationLinkedToAnothersFiles_data();
    void installationLinkedToAnothersFiles();
    void settingsOfAnotherAccountAtStart();
    void cutSaveInUnwritableFolder_data();
    void cutSaveInUnwritableFolder();
    void unwritableDatabaseFolderRefusedAtStart();
    void rootOnAnothersFolderRefused_data();
    void rootOnAnothersFolderRefused();
    void hooksRunAtStartAndExit();
    void unloadFormsExceptIgnoresCase();
};

void StartupTest::firstStartOnEmptyFolder()
{
    TestEnv env;
    // Nothing installed: the program refuses and makes nothing.
    QVERIFY(!StartApp());
    // The box says how the installation is made, for this program folder.
    QCOMPARE(env.messages.last(), QStringLiteral("데이터베이스 파일을 찾을수 없습니다.\r\n") + env.home()
                                      + QStringLiteral("/DBS\r\n\r\n설치를 아직 만들지 않았다면 터미널에서 다음 명령으로 만드세요.\r\n"
                                                       "tovan_insa_admin --home ")
                                      + env.home() + QStringLiteral(" init"));
    QVERIFY(!QFileInfo::exists(env.home() + QStringLiteral("/DBS/dbMain.mdb")));
    QCOMPARE(g_oConn, nullptr);

    // After the installation is made the login window opens for ADMIN with the hint.
    QVERIFY(makeInstallation(env.home()));
    env.messages.shown.clear();
    QVERIFY(StartApp());
    QVERIFY(env.messages.shown.isEmpty());
    QVERIFY(g_oConn && g_oConn->isOpen());
    QCOMPARE(g_sDBFile, env.home() + QStringLiteral("/DBS/dbMain.mdb"));
    auto* login = qobject_cast<FrmLogin*>(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                                             : nullptr);
    if (!login)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<FrmLogin*>(w); l && l->isVisible()) login = l;
    QVERIFY(login);
    QCOMPARE(login->windowTitle(), QStringLiteral("인사/차량관리 로그인"));
    QCOMPARE(login->txtUser()->text(), QStringLiteral("ADMIN"));
    QCOMPARE(login->txtPass()->text(), QStringLiteral("엔터를 치세요"));
    QCOMPARE(login->txtPass()->echoMode(), QLineEdit::Normal);
}

void StartupTest::serverFolderWithoutDatabase()
{
    TestEnv env;
    QDir(env.home()).mkpath(QStringLiteral("DBS"));
    QVERIFY(!InitApp());
    QVERIFY(env.messages.saw(QStringLiteral("DB 연결 실패")));
    QVERIFY(!g_oConn || !g_oConn->isOpen());
}

void StartupTest::adminCommandNamesTheFolder_data()
{
    QTest::addColumn<QString>("folder");  // "@": the one the tool finds by itself
    QTest::addColumn<QString>("command");
    QTest::newRow("the tool's own") << QStringLiteral("@") << QStringLiteral("tovan_insa_admin init");
    QTest::newRow("another") << QStringLiteral("/srv/tovan_insa") << QStringLiteral("tovan_insa_admin --home /srv/tovan_insa init");
    QTest::newRow("quoted") << QStringLiteral("/srv/차량 인사") << QStringLiteral("tovan_insa_admin --home '/srv/차량 인사' init");
    QTest::newRow("apostrophe") << QStringLiteral("/srv/it's") << QStringLiteral("tovan_insa_admin --home '/srv/it'\\''s' init");
}

// The command line a message tells the user to type works on this program folder.
void StartupTest::adminCommandNamesTheFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, command);
    TestEnv env;
    ProgramFolder::setPath(folder == QLatin1String("@") ? ProgramFolder::resolve({}) : folder);
    QCOMPARE(ProgramFolder::adminCommand(QStringLiteral("init")), command);
}

void StartupTest::foreignDatabaseSaidInKorean_data()
{
    QTest::addColumn<bool>("otherInstallation");  // else a damaged file
    QTest::addColumn<bool>("client");              // the server's file, through its folder
    QTest::newRow("another installation's file") << true << false;
    QTest::newRow("damaged file") << false << false;
    QTest::newRow("client: the server's file") << true << true;
}

// A database file the installation's key does not open ends start-up with a
// Korean box: whose file it may be and how a backup is brought back, on the
// installation the file belongs to.
void StartupTest::foreignDatabaseSaidInKorean()
{
    QFETCH(bool, otherInstallation);
    QFETCH(bool, client);
    TestEnv env;
    QTemporaryDir serverRoot;
    const QString home = client ? serverRoot.path() + QStringLiteral("/server") : env.home();
    QVERIFY(makeInstallation(home));
    if (client) {
        InstallSettings mine;
        mine.dbPassword = QStringLiteral("client-own-password-1");
        QVERIFY(mine.save(env.home()));
        SettingsStore::SaveSetting(g_sAppName, QStringLiteral("환경설정"), QStringLiteral("CSType"), QStringLiteral("1"));
        SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("DB경로"), home + QStringLiteral("/DBS"));
    }
    const QString file = home + QStringLiteral("/DBS/dbMain.mdb");
    QVERIFY(QFile::remove(file));
    if (otherInstallation) {
        QString why;
        QVERIFY2(CreateNewDatabase(file, QStringLiteral("another-installation-key"), &why), qPrintable(why));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    QVERIFY(!StartApp());
    QCOMPARE(env.messages.shown.size(), 1);
    // The server's is mended on the server, by its account, never from here through its folder.
    const QString restore =
        client ? QStringLiteral("이 데이터베이스는 서버의 것입니다. 아래 명령은 이 PC가 아니라 서버에서, 서버의 프로그램 폴더의 주인 계정으로 실행하세요.\r\n"
                                "(이 PC에서 실행하면 이 PC의 계정으로 서버에 파일이 만들어져, 서버의 프로그램이 자료를 저장하지 못합니다.)\r\n"
                                "백업 파일에서 자료를 되살리려면 모든 PC에서 프로그램을 닫고 서버에서 다음 명령을 실행하세요.\r\n"
                                "(백업 파일 옆의 암호 파일 <백업 파일>.key가 함께 있어야 합니다.)\r\n"
                                "tovan_insa_admin restore <백업 파일>\r\n\r\n"
                                "서버의 프로그램 폴더가 그 계정의 기본 폴더(~/.local/share/tovan_insa)가 아니면 명령에 --home <서버의 프로그램 폴더>를 붙이세요.")
               : QStringLiteral("백업 파일에서 자료를 되살리려면 모든 PC에서 프로그램을 닫고 다음 명령을 실행하세요.\r\n"
                                "(백업 파일 옆의 암호 파일 <백업 파일>.key가 함께 있어야 합니다.)\r\n"
                                "tovan_insa_admin --home ")
                     + home + QStringLiteral(" restore <백업 파일>");
    QCOMPARE(env.messages.last(), QStringLiteral("DB 연결 실패\r\n26 : 데이터베이스 파일을 이 설치의 암호로 열 수 없습니다.\r\n"
                                                 "다른 설치에서 만든 파일이거나 손상된 파일입니다.\r\n")
                                      + file + QStringLiteral("\r\n\r\n") + restore);
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("오류"));
    QVERIFY(!g_oConn || !g_oConn->isOpen());
}

// Another PC holds the database at start: giving up the wait ends start-up
// with the connection box, its number kept and its cause in Korean.
void StartupTest::busyDatabaseSaidInKorean()
{
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    SqliteDb other;
    DbError e;
    QVERIFY(other.open(env.home() + QStringLiteral("/DBS/dbMain.mdb"), kTestDBPassword, false, false, &e));
    QVERIFY(other.execScript(QStringLiteral("BEGIN EXCLUSIVE"), &e));
    env.messages.answer(seam::kResCancel);
    QVERIFY(!StartApp());
    QCOMPARE(env.messages.shown.size(), 2);
    QCOMPARE(env.messages.shown.first().text, DbBusyQuestion(true));
    QCOMPARE(env.messages.last(), QStringLiteral("DB 연결 실패\r\n5 : 다른 PC에서 자료를 저장하고 있어 자료를 읽지 못했습니다.\r\n"
                                                 "잠시 후 다시 시도하세요."));
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("오류"));
    QVERIFY(!env.messages.saw(QStringLiteral("database is locked")));
    QVERIFY(!g_oConn || !g_oConn->isOpen());
    other.close();
}

void StartupTest::damagedOrMissingDatabaseNamesRestore_data()
{
    QTest::addColumn<bool>("damaged");     // else the file is gone, install.ini still there (a lost disk)
    QTest::addColumn<bool>("folderGone");  // DBS/ gone with it
    QTest::newRow("damaged file") << true << false;
    QTest::newRow("file missing, install.ini there") << false << false;
    QTest::newRow("DBS/ missing, install.ini there") << false << true;
}

// A damaged or missing database stops the start with a Korean box that says
// so and names the restore command (and init for a missing one); the admin
// tool's commands that connect say the same.
void StartupTest::damagedOrMissingDatabaseNamesRestore()
{
    QFETCH(bool, damaged);
    QFETCH(bool, folderGone);
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    const QString file = env.home() + QStringLiteral("/DBS/dbMain.mdb");
    if (folderGone) {
        QVERIFY(QDir(env.home() + QStringLiteral("/DBS")).removeRecursively());
    } else if (damaged) {
        // Every page but the first (which the key opens) overwritten in part.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        for (qint64 at = 4096 + 100; at < f.size(); at += 4096) {
            QVERIFY(f.seek(at));
            f.write(QByteArray(64, 'Z'));
        }
    } else {
        QVERIFY(QFile::remove(file));
    }
    const QString cause = damaged ? DamagedDatabaseText(file) : MissingDatabaseText(file);
    QVERIFY(!StartApp());
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.last(),
             QStringLiteral("DB 연결 실패\r\n") + (damaged ? QStringLiteral("11") : QStringLiteral("14")) + QStringLiteral(" : ") + cause);
    const QString restore = QStringLiteral("tovan_insa_admin --home ") + env.home() + QStringLiteral(" restore <백업 파일>");
    QVERIFY(cause.contains(restore));
    QCOMPARE(cause.contains(QStringLiteral("tovan_insa_admin --home ") + env.home() + QStringLiteral(" init")), !damaged);
    QVERIFY(!g_oConn || !g_oConn->isOpen());
    QVERIFY(QFileInfo::exists(file) == damaged);  // nothing made in its place

    for (const QStringList& command : {QStringList{QStringLiteral("users")},
                                       QStringList{QStringLiteral("grant"), QStringLiteral("admin"), QStringLiteral("FBCAR_ADMIN")}}) {
        const Run run = runProgram(QStringLiteral(TOVAN_ADMIN_EXE), QStringList{QStringLiteral("--home"), env.home()} + command);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QString(cause).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))), qPrintable(run.err));
    }
    QCOMPARE(QFileInfo::exists(env.home() + QStringLiteral("/DBS")), !folderGone);  // nor a folder
}

void StartupTest::usageAsked_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")};
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")};
    QTest::newRow("with a folder") << QStringList{QStringLiteral("--home"), QStringLiteral("@"), QStringLiteral("--help")};
}

// tovan_insa --help prints its use and ends without a window: no window
// system is asked for (none can be found here) and nothing is written.
void StartupTest::usageAsked()
{
    QFETCH(QStringList, args);
    TestEnv env;
    args.replaceInStrings(QStringLiteral("@"), env.home());
    QProcessEnvironment penv = QProcessEnvironment::systemEnvironment();
    penv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-window-system"));
    penv.insert(QStringLiteral("TOVAN_INSA_HOME"), env.home());
    penv.insert(QStringLiteral("XDG_CONFIG_HOME"), env.home() + QStringLiteral("/config"));
    const Run run = runProgram(QStringLiteral(TOVAN_INSA_EXE), args, penv);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, ProgramUsageText());
    QVERIFY(run.out.startsWith(QStringLiteral("사용법: tovan_insa [--home DIR]\n")));
    QVERIFY(run.out.contains(QStringLiteral("--home DIR")));
    QCOMPARE(QDir(env.home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void StartupTest::wrongArgsRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("said");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << QStringLiteral("알 수 없는 옵션입니다: --bogus");
    QTest::newRow("stray word") << QStringList{QStringLiteral("home")} << QStringLiteral("알 수 없는 옵션입니다: home");
    QTest::newRow("--home alone") << QStringList{QStringLiteral("--home")}
                                  << QStringLiteral("--home 뒤에 프로그램 폴더가 없습니다.");
    QTest::newRow("--home= empty") << QStringList{QStringLiteral("--home=")}
                                   << QStringLiteral("--home= 뒤에 프로그램 폴더가 없습니다.");
}

// A mistyped command line is said on standard error before any window
// system is asked for, and the program starts on no folder.
void StartupTest::wrongArgsRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, said);
    TestEnv env;
    QProcessEnvironment penv = QProcessEnvironment::systemEnvironment();
    penv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-window-system"));
    penv.insert(QStringLiteral("TOVAN_INSA_HOME"), env.home());
    penv.insert(QStringLiteral("XDG_CONFIG_HOME"), env.home() + QStringLiteral("/config"));
    const Run run = runProgram(QStringLiteral(TOVAN_INSA_EXE), args, penv);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.startsWith(said), qPrintable(run.err));
    QVERIFY(run.err.contains(ProgramUsageText()));
    QCOMPARE(run.out, QString());
    QCOMPARE(QDir(env.home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // The window system's own options still pass.
    QCOMPARE(ProgramArgsError({QStringLiteral("tovan_insa"), QStringLiteral("-platform"), QStringLiteral("offscreen"),
                               QStringLiteral("--home"), env.home(), QStringLiteral("-reverse")}),
             QString());
}

void StartupTest::serverRewritesDBPathEveryStart()
{
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("DB경로"),
                               QStringLiteral("/somewhere/else"));
    QVERIFY(InitApp());
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("DB경로")),
             env.home() + QStringLiteral("/DBS"));
    QCOMPARE(g_sDBPath, env.home() + QStringLiteral("/DBS"));
}

void StartupTest::secondInstanceRefused()
{
    TestEnv env;
    QTemporaryDir lockDir;
    std::unique_ptr<QLockFile> first(AcquireSingleInstance(lockDir.path()));
    QVERIFY(first);
    std::unique_ptr<QLockFile> second(AcquireSingleInstance(lockDir.path()));
    QVERIFY(!second);
    first.reset();
    std::unique_ptr<QLockFile> again(AcquireSingleInstance(lockDir.path()));
    QVERIFY(again);

    // The program's own entry refuses while the default lock is held.
    std::unique_ptr<QLockFile> held(AcquireSingleInstance());
    if (!held) QSKIP("the program is running on this machine");
    QCOMPARE(RunMain({}), 1);
    QCOMPARE(env.messages.last(), QStringLiteral("이미 프로그램이 실행 중입니다."));
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(g_oConn, nullptr);
}

void StartupTest::clientUnreachableAndRemapFails()
{
    TestEnv env;
    QTemporaryDir drives;
    SetDrivesRoot(drives.path());
    const QString lostFolder = drives.path() + QStringLiteral("/H:/DBS");
    const QString app = g_sAppName;
    SettingsStore::SaveSetting(app, QStringLiteral("환경설정"), QStringLiteral("CSType"), QStringLiteral("1"));
    SettingsStore::SaveSetting(app, QStringLiteral("Config"), QStringLiteral("DB경로"), lostFolder);
    SettingsStore::SaveSetting(app, QStringLiteral("환경설정"), QStringLiteral("네트웍경로"),
                               QStringLiteral("\\\\SERVER\\tovan"));
    SettingsStore::SaveSetting(app, QStringLiteral("환경설정"), QStringLiteral("네트웍드라이브"), QStringLiteral("H:"));
    SettingsStore::SaveSetting(app, QStringLiteral("환경설정"), QStringLiteral("네트웍마운트경로"),
                               QStringLiteral("/mnt/tovan_insa"));
    env.network.failMaps = 5;

    QVERIFY(!InitApp());
    QCOMPARE(g_nCSType, 1);
    QVERIFY(env.network.calls.contains(QStringLiteral("map ") + drives.path() + QStringLiteral("/H: \\\\SERVER\\tovan")));
    QVERIFY(env.messages.shown.size() >= 2);
    QCOMPARE(env.messages.last(), ServerNotFoundText());
    QVERIFY(env.messages.last().startsWith(QStringLiteral("서버 컴퓨터를 찾을 수 없습니다.\r\n다음 사항을 확인바랍니다.\r\n\r\n")));
    QVERIFY(env.messages.last().contains(QStringLiteral("\r\n   완전히 부팅후 다른 컴퓨터를 켜야 합니다.\r\n")));
    // What to check here: the share's mount and the settings key naming it.
    const QString box = env.messages.last();
    QVERIFY(!box.contains(QStringLiteral("윈도우탐색기")));
    QVERIFY(!box.contains(QStringLiteral(".exe")));
    QVERIFY(box.contains(QStringLiteral("마운트되어 있는지 확인하세요.")));
    QVERIFY(box.contains(SettingsStore::filePath(app)));
    QVERIFY(box.contains(QStringLiteral("[환경설정] 네트웍마운트경로입니다. (지금 값: /mnt/tovan_insa)")));
    QVERIFY(box.contains(QStringLiteral("[") + env.home() + QStringLiteral("/DBS]")));
    QVERIFY(box.endsWith(QStringLiteral("설정 파일의 [환경설정] CSType을 0으로 바꾸시면 됩니다.\r\n")));
    QCOMPARE(g_oConn, nullptr);
    SetDrivesRoot(QString());
}

void StartupTest::clientReachableFolderLeavesNetworkAlone()
{
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    const QString app = g_sAppName;
    SettingsStore::SaveSetting(app, QStringLiteral("환경설정"), QStringLiteral("CSType"), QStringLiteral("1"));
    SettingsStore::SaveSetting(app, QStringLiteral("Config"), QStringLiteral("DB경로"), env.home() + QStringLiteral("/DBS"));
    SettingsStore::SaveSetting(app, QStringLiteral("환경설정"), QStringLiteral("네트웍경로"),
                               QStringLiteral("\\\\SERVER\\tovan"));
    SettingsStore::SaveSetting(app, QStringLiteral("환경설정"), QStringLiteral("네트웍드라이브"), QStringLiteral("H:"));
    QVERIFY(InitApp());
    QVERIFY(env.network.calls.filter(QStringLiteral("map")).isEmpty());
    QVERIFY(env.network.calls.filter(QStringLiteral("unmap")).isEmpty());
    QCOMPARE(SettingsStore::GetSetting(app, QStringLiteral("환경설정"), QStringLiteral("네트웍드라이브")),
             QStringLiteral("H:"));
}

void StartupTest::clientEmptySavedFolderFallsBack()
{
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    const QString app = g_sAppName;
    SettingsStore::SaveSetting(app, QStringLiteral("환경설정"), QStringLiteral("CSType"), QStringLiteral("2"));
    SettingsStore::SaveSetting(app, QStringLiteral("Config"), QStringLiteral("DB경로"), QString());
    QVERIFY(InitApp());
    QCOMPARE(SettingsStore::GetSetting(app, QStringLiteral("Config"), QStringLiteral("DB경로")),
             env.home() + QStringLiteral("/DBS"));
}

void StartupTest::clientTakesServerDBPassword()
{
    TestEnv env;
    QTemporaryDir serverRoot;
    const QString serverFolder = serverRoot.path() + QStringLiteral("/tovan");
    QVERIFY(makeInstallation(serverFolder));
    // The client's own settings know another password (or none).
    InstallSettings mine;
    mine.dbPassword = QStringLiteral("client-own-password-1");
    mine.homePage = QStringLiteral("www.client.example");
    QVERIFY(mine.save(env.home()));
    const QString app = g_sAppName;
    SettingsStore::SaveSetting(app, QStringLiteral("환경설정"), QStringLiteral("CSType"), QStringLiteral("1"));
    SettingsStore::SaveSetting(app, QStringLiteral("Config"), QStringLiteral("DB경로"),
                               serverFolder + QStringLiteral("/DBS"));
    QVERIFY2(InitApp(), qPrintable(env.messages.shown.isEmpty() ? QString() : env.messages.last()));
    QVERIFY(g_oConn && g_oConn->isOpen());
    InstallSettings after;
    QVERIFY(InstallSettings::load(env.home(), &after));
    // Kept under its own name: the client's own key stays the key of its own database.
    QCOMPARE(after.serverDBPassword, kTestDBPassword);
    QCOMPARE(after.dbPassword, QStringLiteral("client-own-password-1"));
    QCOMPARE(after.homePage, QStringLiteral("www.client.example"));
    QCOMPARE(QFile::permissions(InstallSettings::filePath(env.home()))
                 & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
}

void StartupTest::clientKeepsOwnPasswordUntilServerOpens_data()
{
    QTest::addColumn<QByteArray>("file");  // the server's dbMain.mdb; empty: none
    QTest::newRow("no database file") << QByteArray();
    QTest::newRow("not a database") << QByteArray(4096, 'x');
}

// The server's password opens nothing of ours: until it has opened the
// server's database, our install.ini keeps the password of our own DBS.
void StartupTest::clientKeepsOwnPasswordUntilServerOpens()
{
    QFETCH(QByteArray, file);
    TestEnv env;
    QTemporaryDir serverRoot;
    const QString serverFolder = serverRoot.path() + QStringLiteral("/tovan");
    QVERIFY(QDir(serverFolder).mkpath(QStringLiteral("DBS")));
    InstallSettings server;
    server.dbPassword = kTestDBPassword;
    QVERIFY(server.save(serverFolder));
    if (!file.isEmpty()) {
        QFile f(serverFolder + QStringLiteral("/DBS/dbMain.mdb"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    InstallSettings mine;
    mine.dbPassword = QStringLiteral("client-own-password-1");
    QVERIFY(mine.save(env.home()));
    const QString app = g_sAppName;
    SettingsStore::SaveSetting(app, QStringLiteral("환경설정"), QStringLiteral("CSType"), QStringLiteral("1"));
    SettingsStore::SaveSetting(app, QStringLiteral("Config"), QStringLiteral("DB경로"),
                               serverFolder + QStringLiteral("/DBS"));
    QVERIFY(!InitApp());
    InstallSettings after;
    QVERIFY(InstallSettings::load(env.home(), &after));
    QCOMPARE(after.dbPassword, QStringLiteral("client-own-password-1"));
}

// A PC with records of its own made a client of a server: it opens the
// server's database with the server's key, kept under a name of its own
// beside (never over) its own key, and keeps working with the kept key when
// the server's install.ini cannot be read; set back to its own database it
// starts to its login window on its own records.
void StartupTest::clientKeepsItsOwnDatabaseKey()
{
    TestEnv env;
    const QString own = env.home() + QStringLiteral("/DBS/dbMain.mdb");
    const QString admin = QStringLiteral(TOVAN_ADMIN_EXE);
    QCOMPARE(runProgram(admin, {QStringLiteral("--home"), env.home(), QStringLiteral("init")}).code, 0);
    QCOMPARE(runProgram(admin, {QStringLiteral("--home"), env.home(), QStringLiteral("add-user"), QStringLiteral("07"),
                                QStringLiteral("own"), QStringLiteral("본인")})
                 .code,
             0);
    InstallSettings before;
    QVERIFY(InstallSettings::load(env.home(), &before));
    QVERIFY(!before.dbPassword.isEmpty());
    QCOMPARE(usersOf(own, before.dbPassword), QStringLiteral("ADMIN,OWN"));

    QTemporaryDir serverRoot;
    const QString server = serverRoot.path() + QStringLiteral("/tovan");
    QVERIFY(makeInstallation(server));
    const QString app = g_sAppName;
    SettingsStore::SaveSetting(app, QStringLiteral("환경설정"), QStringLiteral("CSType"), QStringLiteral("1"));
    SettingsStore::SaveSetting(app, QStringLiteral("Config"), QStringLiteral("DB경로"), server + QStringLiteral("/DBS"));

    for (const bool serverIniReadable : {true, false}) {
        if (!serverIniReadable)  // gone from the share, or closed to this PC's account
            QVERIFY(QFile::rename(InstallSettings::filePath(server), server + QStringLiteral("/install.ini.away")));
        QVERIFY2(StartApp(), qPrintable(env.messages.shown.isEmpty() ? QString() : env.messages.last()));
        QVERIFY(shownLogin());
        QCOMPARE(g_oConn->path(), server + QStringLiteral("/DBS/dbMain.mdb"));
        QCOMPARE(ConnectedDatabaseKey(), kTestDBPassword);  // what a copy of it is written with
        resetProgramState();
        InstallSettings mine;
        QVERIFY(InstallSettings::load(env.home(), &mine));
        QCOMPARE(mine.dbPassword, before.dbPassword);
        QCOMPARE(mine.serverDBPassword, kTestDBPassword);
        QCOMPARE(usersOf(own, mine.dbPassword), QStringLiteral("ADMIN,OWN"));
    }
    QCOMPARE(FileMode(InstallSettings::filePath(env.home())), 0600);

    // The server lost: the PC set back to its own database.
    SettingsStore::SaveSetting(app, QStringLiteral("환경설정"), QStringLiteral("CSType"), QStringLiteral("0"));
    env.messages.shown.clear();
    QVERIFY2(StartApp(), qPrintable(env.messages.shown.isEmpty() ? QString() : env.messages.last()));
    QVERIFY(env.messages.shown.isEmpty());
    QVERIFY(shownLogin());
    QCOMPARE(g_sDBFile, own);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT name FROM local_user WHERE loginid = 'OWN'")).toString(), QStringLiteral("본인"));
    QCOMPARE(ConnectedDatabaseKey(), before.dbPassword);
}

// A client set up by an earlier version kept the server's key in DBPassword
// (its own key lost): with the server's install.ini out of its reach it still
// opens the server's database with that key, and nothing is rewritten.
void StartupTest::clientSetUpEarlierKeepsWorking()
{
    TestEnv env;
    QTemporaryDir serverRoot;
    const QString server = serverRoot.path() + QStringLiteral("/tovan");
    QVERIFY(makeInstallation(server));
    QVERIFY(QFile::remove(InstallSettings::filePath(server)));
    InstallSettings earlier;
    earlier.dbPassword = kTestDBPassword;
    QVERIFY(earlier.save(env.home()));
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("환경설정"), QStringLiteral("CSType"), QStringLiteral("1"));
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("DB경로"), server + QStringLiteral("/DBS"));
    QVERIFY2(InitApp(), qPrintable(env.messages.shown.isEmpty() ? QString() : env.messages.last()));
    InstallSettings after;
    QVERIFY(InstallSettings::load(env.home(), &after));
    QCOMPARE(after.dbPassword, kTestDBPassword);
    QCOMPARE(after.serverDBPassword, QString());
}

void StartupTest::clientServerFolderWithoutDatabaseFolder_data()
{
    QTest::addColumn<bool>("installation");  // the server's install.ini still there (its DBS/ lost)
    QTest::addColumn<bool>("throughDrive");  // reached through this PC's drive link, else at its mount point
    QTest::newRow("server's DBS/ lost, through its drive") << true << true;
    QTest::newRow("server's DBS/ lost, at its mount point") << true << false;
    QTest::newRow("no server folder there") << false << false;
}

// A client whose server folder has no DBS/: a server's installation whose
// database disk was lost is said as the server's database missing, its
// restore and init to be run on the server by the server's account (run here
// through the link, init made a database on the server that this PC's
// account owned); the admin tool's commands run from here on that folder say
// the same. A folder with no installation at all is a server not reached.
void StartupTest::clientServerFolderWithoutDatabaseFolder()
{
    QFETCH(bool, installation);
    QFETCH(bool, throughDrive);
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    QTemporaryDir serverRoot;
    const QString server = serverRoot.path() + QStringLiteral("/tovan");
    QVERIFY(QDir().mkpath(server));
    if (installation) {
        InstallSettings s;
        s.dbPassword = QStringLiteral("server-key-0123456789");
        QVERIFY(s.save(server));
    }
    // The settings where the admin tool finds them too, with the drives beside them.
    const QString config = env.home() + QStringLiteral("/config");
    SettingsStore::setRoot(config + QStringLiteral("/tovan_insa"));
    const QString drive = SettingsStore::drivesFolder() + QStringLiteral("/H:");
    QVERIFY(QDir().mkpath(SettingsStore::drivesFolder()));
    QVERIFY(QFile::link(server, drive));
    const QString folder = throughDrive ? drive : server;
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("환경설정"), QStringLiteral("CSType"), QStringLiteral("1"));
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("DB경로"), folder + QStringLiteral("/DBS"));
    QVERIFY(!StartApp());
    QCOMPARE(env.messages.shown.size(), 1);
    const QString file = folder + QStringLiteral("/DBS/dbMain.mdb");
    const QString box = env.messages.last();
    if (installation) {
        QVERIFY2(box.startsWith(QStringLiteral("DB 연결 실패\r\n14 : 서버의 데이터베이스 파일이 없습니다.\r\n") + file + QStringLiteral("\r\n\r\n")),
                 qPrintable(box));
        for (const QString& said :
             {QStringLiteral("아래 명령은 이 PC가 아니라 서버에서, 서버의 프로그램 폴더의 주인 계정으로 실행하세요."),
              QStringLiteral("모든 PC에서 프로그램을 닫고 서버에서 다음 명령을 실행하세요.\r\n"
                             "(백업 파일 옆의 암호 파일 <백업 파일>.key가 함께 있어야 합니다.)\r\n"
                             "tovan_insa_admin restore <백업 파일>\r\n"),
              QStringLiteral("백업 없이 새 데이터베이스로 시작하려면 서버에서 다음 명령을 실행하세요.\r\ntovan_insa_admin init\r\n"),
              QStringLiteral("명령에 --home <서버의 프로그램 폴더>를 붙이세요.")})
            QVERIFY2(box.contains(said), qPrintable(box));
        // Never a command that works on the server's folder from here.
        QVERIFY2(!box.contains(QStringLiteral("--home ") + folder) && !box.contains(QStringLiteral("--home ") + server), qPrintable(box));

        // The admin tool run here on the folder says the same and makes nothing.
        QProcessEnvironment penv = QProcessEnvironment::systemEnvironment();
        penv.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        const QString line = box.mid(box.indexOf(QStringLiteral("서버의 데이터베이스"))).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (throughDrive)
            for (const QStringList& command :
                 {QStringList{QStringLiteral("users")},
                  QStringList{QStringLiteral("grant"), QStringLiteral("admin"), QStringLiteral("FBCAR_ADMIN")}}) {
                const Run run = runProgram(QStringLiteral(TOVAN_ADMIN_EXE), QStringList{QStringLiteral("--home"), drive} + command, penv);
                QCOMPARE(run.code, 1);
                QVERIFY2(run.err.contains(line), qPrintable(run.err));
            }
    } else {
        QCOMPARE(box, ServerNotFoundText());
    }
    QVERIFY(!g_oConn || !g_oConn->isOpen());
    QVERIFY(!QFileInfo::exists(server + QStringLiteral("/DBS")));
    InstallSettings mine;
    QVERIFY(InstallSettings::load(env.home(), &mine));
    QCOMPARE(mine.dbPassword, kTestDBPassword);
    QCOMPARE(mine.serverDBPassword, QString());
}

void StartupTest::clientCannotReadServerSettings_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("closed to this account") << QStringLiteral("closed");      // EACCES at its open
    QTest::newRow("disk fault as it is read") << QStringLiteral("disk fault");  // EIO at its read
    QTest::newRow("no key in it") << QStringLiteral("no key");
}

// A new client (no key of the server's kept yet) whose server's install.ini
// is there but gives no key: the box says the server's settings file cannot
// be read, its path and the cause met, never that the server's database is
// another installation's or damaged, nor a restore; nothing is kept. A file
// that fails to read is said as unreadable, never as one without its key.
// The admin tool run here on the server's folder says the same: through this
// PC's drive as the server's, at the folder's mount point as the folder's
// own settings (the cause, this account and the file's owner).
void StartupTest::clientCannotReadServerSettings()
{
    QFETCH(QString, fault);
    const bool closed = fault == QLatin1String("closed");
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    InstallSettings own;
    QVERIFY(InstallSettings::load(env.home(), &own));
    own.dbPassword = QStringLiteral("client-own-password-1");
    QVERIFY(own.save(env.home()));
    QTemporaryDir serverRoot;
    const QString server = serverRoot.path() + QStringLiteral("/tovan");
    QVERIFY(makeInstallation(server));
    const QString ini = InstallSettings::filePath(server);
    if (fault == QLatin1String("no key")) {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Install]\r\nHomePage=www.tovan.example\r\n");
    }
    // A file that opens and then fails to read with EIO (a process's memory
    // at address 0): bound over the name where mounting is allowed, else a
    // link to the reader's own, which the admin tool refuses as a link.
    std::optional<FaultyFileOver> bound;
    bool linkedFault = false;
    if (fault == QLatin1String("disk fault")) {
        bound.emplace(ini);
        if (!bound->mounted()) {
            QVERIFY(QFile::remove(ini));
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), ini));
            linkedFault = true;
        }
    }
    // The settings where the admin tool finds them too, with the drives beside them.
    const QString config = env.home() + QStringLiteral("/config");
    SettingsStore::setRoot(config + QStringLiteral("/tovan_insa"));
    const QString drive = SettingsStore::drivesFolder() + QStringLiteral("/H:");
    QVERIFY(QDir().mkpath(SettingsStore::drivesFolder()));
    QVERIFY(QFile::link(server, drive));
    QProcessEnvironment penv = QProcessEnvironment::systemEnvironment();
    penv.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("환경설정"), QStringLiteral("CSType"), QStringLiteral("1"));
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("DB경로"), server + QStringLiteral("/DBS"));
    const QByteArray mineBefore = [&] {
        QFile f(InstallSettings::filePath(env.home()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QString me = accountName(::geteuid());
    QString owner = me;
    bool asNobody = false;
    if (closed) {
        // Root reads any file: the program then runs as nobody, the server's file staying root's.
        if (::geteuid() == 0) {
            handToNobody({env.home(), env.settingsRoot(), serverRoot.path()});
            QVERIFY(::chown(QFile::encodeName(ini).constData(), 0, 0) == 0);
            me = accountName(kNobody);
            owner = accountName(0);
            asNobody = true;
        }
        QVERIFY(SetFileMode(ini, 0600));
        if (!asNobody) QVERIFY(SetFileMode(ini, 0));
    }
    if (asNobody) QCOMPARE(::seteuid(kNobody), 0);
    const bool started = StartApp();
    QList<Run> throughDrive, atMountPoint;
    for (const QStringList& command :
         {QStringList{QStringLiteral("users")}, QStringList{QStringLiteral("grant"), QStringLiteral("admin"), QStringLiteral("FBCAR_ADMIN")}}) {
        throughDrive << runAdminAsOwner(drive, command, penv);
        atMountPoint << runAdminAsOwner(server, command, penv);
    }
    if (asNobody) QCOMPARE(::seteuid(0), 0);
    QVERIFY(!started);
    if (closed && !asNobody) SetFileMode(ini, 0600);
    QCOMPARE(env.messages.shown.size(), 1);
    const QString cause = closed ? QStringLiteral("이 계정(") + me + QStringLiteral(")에는 파일을 읽을 권한이 없습니다 (파일의 주인: ") + owner
                                       + QStringLiteral(").")
                          : fault == QLatin1String("disk fault") ? QStringLiteral("파일을 읽는 중 디스크나 네트워크 오류가 났습니다.")
                                                                 : QStringLiteral("파일에 데이터베이스 암호(DBPassword) 줄이 없습니다.");
    const QString remedy = closed ? QStringLiteral("이 파일을 다른 계정이 읽을 수 있게 바꾸지 마세요. 서버에서, 이 PC가 공유 폴더에 연결하는 계정을 "
                                                   "서버의 프로그램 폴더의 주인 계정으로 맞춘 뒤")
                           : fault == QLatin1String("disk fault") ? QStringLiteral("서버와 네트워크 연결을 확인한 뒤")
                                                                  : QStringLiteral("서버에서 서버의 install.ini를 되돌린 뒤");
    auto serverText = [&](const QString& file, const QString& again) {
        return QStringLiteral("서버의 설정 파일을 읽을 수 없어 서버의 데이터베이스를 열 수 없습니다.\r\n") + file + QStringLiteral("\r\n") + cause
               + QStringLiteral("\r\n\r\n서버의 데이터베이스 암호가 이 파일에 있어, 이 파일을 읽어야 서버의 데이터베이스를 열 수 있습니다.\r\n")
               + remedy + again;
    };
    QCOMPARE(env.messages.last(), QStringLiteral("DB 연결 실패\r\n26 : ") + serverText(ini, QStringLiteral(" 프로그램을 다시 시작하세요.")));
    QVERIFY(!g_oConn || !g_oConn->isOpen());
    QVERIFY(!shownLogin());
    QFile mineAfter(InstallSettings::filePath(env.home()));
    QVERIFY(mineAfter.open(QIODevice::ReadOnly));
    QCOMPARE(mineAfter.readAll(), mineBefore);

    const QString driveText = serverText(drive + QStringLiteral("/install.ini"), QStringLiteral(" 다시 실행하세요.\n"))
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // At the mount point, a file of another account's: that account named
    // with the same command as it, never the file opened up to this one.
    auto ownHead = [&](const QString& command) {
        return fault == QLatin1String("no key")
                   ? QStringLiteral("설치 설정 파일(install.ini)에 데이터베이스 암호(DBPassword) 줄이 없습니다.\n") + ini
                         + QStringLiteral("\n데이터베이스 파일은 그대로 있습니다: ") + server + QStringLiteral("/DBS/dbMain.mdb\n")
                   : QStringLiteral("설치 설정 파일(install.ini)을 읽을 수 없습니다.\n") + ini + QStringLiteral("\n") + cause
                         + QStringLiteral("\n\n데이터베이스의 암호가 이 파일에 있어, 이 파일을 읽어야 데이터베이스를 열 수 있습니다.\n")
                         + (!closed ? QStringLiteral("디스크(또는 네트워크 드라이브)의 연결과 상태를 확인한 뒤 다시 실행하세요.\n")
                            : asNobody
                                ? QStringLiteral("이 파일은 ") + owner + QStringLiteral(" 계정의 것이니, 다른 계정이 읽을 수 있게 바꾸지 마세요. ")
                                      + owner + QStringLiteral(" 계정으로 실행하세요:\nsudo -u ") + owner
                                      + QStringLiteral(" tovan_insa_admin --home ") + server + QLatin1Char(' ') + command + QLatin1Char('\n')
                                : QStringLiteral("이 계정이 파일의 주인이니, 읽기 권한을 준 뒤(chmod 600 ") + ini
                                      + QStringLiteral(") 다시 실행하세요.\n"));
    };
    for (const Run& run : std::as_const(throughDrive)) {
        QCOMPARE(run.code, 1);
        QCOMPARE(run.err, driveText);
    }
    const QString commands[] = {QStringLiteral("users"), QStringLiteral("grant admin FBCAR_ADMIN")};
    for (int i = 0; i < atMountPoint.size(); ++i) {
        const Run& run = atMountPoint[i];
        QCOMPARE(run.code, 1);
        if (linkedFault) {
            QVERIFY2(run.err.startsWith(QStringLiteral("설치 설정 파일(install.ini) 자리에 링크가 있습니다: ") + ini + QLatin1Char('\n')),
                     qPrintable(run.err));
            continue;
        }
        QVERIFY2(run.err.startsWith(ownHead(commands[i])), qPrintable(run.err));
        if (fault != QLatin1String("no key")) QCOMPARE(run.err, ownHead(commands[i]));
    }
}

void StartupTest::installSettingsWithoutKeySaidAtStart_data()
{
    QTest::addColumn<bool>("lost");  // else there without its DBPassword line
    QTest::newRow("install.ini lost") << true;
    QTest::newRow("install.ini without its key") << false;
}

// The program folder's install.ini lost, or left without its key, while its
// database is there: the box says so and how the key comes back (the key
// file beside a backup made from this database), never that the database is
// another installation's, nor a command that cannot mend it; done as said,
// the program starts.
void StartupTest::installSettingsWithoutKeySaidAtStart()
{
    QFETCH(bool, lost);
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    // A backup of this database as the program writes one: the copy and its key file.
    const QString copy = env.home() + QStringLiteral("/Backup/dbMain_20261214_093000.mdb");
    QVERIFY(QDir().mkpath(env.home() + QStringLiteral("/Backup")));
    QVERIFY(QFile::copy(env.home() + QStringLiteral("/DBS/dbMain.mdb"), copy));
    QVERIFY(InstallSettings::saveKeyFile(InstallSettings::keyFileOf(copy), kTestDBPassword));
    const QString ini = InstallSettings::filePath(env.home());
    if (lost) {
        QVERIFY(QFile::remove(ini));
    } else {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Install]\r\nHomePage=www.tovan.example\r\n");
    }
    QVERIFY(!StartApp());
    QCOMPARE(env.messages.shown.size(), 1);
    const QString box = env.messages.last();
    const QString head = lost ? QStringLiteral("설치 설정 파일(install.ini)이 없습니다.")
                              : QStringLiteral("설치 설정 파일(install.ini)에 데이터베이스 암호(DBPassword) 줄이 없습니다.");
    QVERIFY2(box.startsWith(QStringLiteral("DB 연결 실패\r\n26 : ") + head + QStringLiteral("\r\n") + ini
                            + QStringLiteral("\r\n데이터베이스 파일은 그대로 있습니다: ") + env.home() + QStringLiteral("/DBS/dbMain.mdb\r\n")),
             qPrintable(box));
    QVERIFY2(box.contains(lost ? QStringLiteral("그 암호 파일을 install.ini로 복사한 뒤 프로그램을 다시 시작하세요.\r\ncp ")
                                     + ProgramFolder::shellWord(env.home() + QStringLiteral("/Backup")) + QStringLiteral("/<백업 파일>.key ")
                                     + ProgramFolder::shellWord(ini)
                               : QStringLiteral("그 줄을 install.ini의 [Install] 줄 아래에 옮겨 적은 뒤 프로그램을 다시 시작하세요.")),
             qPrintable(box));
    QVERIFY2(!box.contains(QStringLiteral("다른 설치")) && !box.contains(QStringLiteral("tovan_insa_admin")), qPrintable(box));
    QVERIFY(!g_oConn || !g_oConn->isOpen());

    // Done as said: the key file's line in install.ini.
    if (lost) {
        QVERIFY(QFile::copy(InstallSettings::keyFileOf(copy), ini));
    } else {
        QFile key(InstallSettings::keyFileOf(copy));
        QVERIFY(key.open(QIODevice::ReadOnly));
        const QByteArray line = key.readAll().split('\n').value(1);
        QVERIFY(line.startsWith("DBPassword="));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::Append));
        f.write(line + '\n');
    }
    env.messages.shown.clear();
    QVERIFY2(StartApp(), qPrintable(env.messages.shown.isEmpty() ? QString() : env.messages.last()));
    QVERIFY(shownLogin());
}

// The owner's install.ini is a link to root's own settings file, which the
// owner cannot read: the box says the link is there and whose file it leads
// to, and never that the file should be made readable to this account (that
// would hand root's database key to the owner).
void StartupTest::installSettingsLinkedToAnothersFile_data()
{
    QTest::addColumn<bool>("folderOpen");  // root's folder passable, its file not readable
    QTest::newRow("root's file unreadable") << true;
    QTest::newRow("root's folder closed") << false;
}

void StartupTest::installSettingsLinkedToAnothersFile()
{
    QFETCH(bool, folderOpen);
    if (::geteuid() != 0) QSKIP("a file of another account's needs root");
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    QTemporaryDir rootsDir;
    QVERIFY(SetFileMode(rootsDir.path(), folderOpen ? 0755 : 0700));
    const QString rootsIni = rootsDir.path() + QStringLiteral("/install.ini");
    QVERIFY(QFile::copy(InstallSettings::filePath(env.home()), rootsIni));
    QVERIFY(SetFileMode(rootsIni, 0600));
    const QString ini = InstallSettings::filePath(env.home());
    QVERIFY(QFile::remove(ini));
    QCOMPARE(::symlink(QFile::encodeName(rootsIni).constData(), QFile::encodeName(ini).constData()), 0);
    handToNobody({env.home(), env.settingsRoot()});
    bool started = true;
    {
        AsFolderOwner owner(true);
        started = StartApp();
    }
    QVERIFY(!started);
    QCOMPARE(env.messages.shown.size(), 1);
    const QString box = env.messages.last();
    QVERIFY2(box.contains(QStringLiteral("링크: ") + ini + QStringLiteral(" (만든 계정: ") + accountName(kNobody))
                 && box.contains(QStringLiteral("이어지는 곳: ") + rootsIni + QStringLiteral(" (주인: root)")),
             qPrintable(box));
    QVERIFY2(!box.contains(QStringLiteral("이 계정이 이 파일을 읽을 수 있게")) && !box.contains(QStringLiteral("주인 계정으로 실행"))
                 && !box.contains(QStringLiteral("복사하면")),
             qPrintable(box));
    QVERIFY(!g_oConn || !g_oConn->isOpen());
}

void StartupTest::installationLinkedToAnothersFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("DBS/ a link to root's DBS/") << QStringLiteral("DBS");
    QTest::newRow("the database a link to root's") << QStringLiteral("database");
    QTest::newRow("the journal a link to root's database") << QStringLiteral("journal");
}

// The owner's DBS/, database or journal is the owner's link to root's (an
// installation of root's, open to read, with the same key): the program
// started by the owner refuses with the admin tool's text (the link, who
// made it, where it leads, that its account removes it) before the engine
// opens what it leads to; root's files stay as they were.
void StartupTest::installationLinkedToAnothersFiles()
{
    QFETCH(QString, kind);
    if (::geteuid() != 0) QSKIP("a file of another account's needs root");
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    QTemporaryDir rootsDir;
    QVERIFY(makeInstallation(rootsDir.path()));
    QVERIFY(SetFileMode(rootsDir.path(), 0755));
    const QString rootsDbs = rootsDir.path() + QStringLiteral("/DBS"), rootsDb = rootsDbs + QStringLiteral("/dbMain.mdb");
    QVERIFY(SetFileMode(rootsDbs, 0755));
    QVERIFY(SetFileMode(rootsDb, 0644));
    const QString dbs = env.home() + QStringLiteral("/DBS"), db = dbs + QStringLiteral("/dbMain.mdb");
    QString link, to, what;
    if (kind == QLatin1String("DBS")) {
        QVERIFY(QDir(dbs).removeRecursively());
        link = dbs, to = rootsDbs, what = QStringLiteral("데이터베이스 폴더(DBS)");
    } else if (kind == QLatin1String("database")) {
        QVERIFY(QFile::remove(db));
        link = db, to = rootsDb, what = QStringLiteral("데이터베이스 파일(dbMain.mdb)");
    } else {
        link = db + QStringLiteral("-journal"), to = rootsDb, what = QStringLiteral("데이터베이스의 되돌리기 파일(dbMain.mdb-journal)");
    }
    QCOMPARE(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(link).constData()), 0);
    handToNobody({env.home(), env.settingsRoot()});
    const QByteArray rootsBefore = [&] {
        QFile f(rootsDb);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    bool started = true;
    Run tool;
    {
        AsFolderOwner owner(true);
        started = StartApp();
        tool = runAdminAsOwner(env.home(), {QStringLiteral("users")});
    }
    QVERIFY(!started);
    QCOMPARE(env.messages.shown.size(), 1);
    const QString nobody = accountName(kNobody);
    const QString box = env.messages.last();
    QCOMPARE(box, what + QStringLiteral(" 자리에 다른 계정의 것으로 이어지는 링크가 있습니다: ") + link + QStringLiteral("\r\n링크: ") + link
                      + QStringLiteral(" (만든 계정: ") + nobody + QStringLiteral(")\r\n이어지는 곳: ") + to + QStringLiteral(" (주인: root)\r\n")
                      + nobody
                      + QStringLiteral(" 계정이 만든 링크가 root 계정의 것으로 이어지므로 쓰지 않았습니다. root 계정의 그 파일이나 폴더를 "
                                       "복사하거나 옮기거나, 다른 계정이 읽을 수 있게 바꾸지 마세요.\r\n")
                      + nobody
                      + QStringLiteral(" 계정이 그 링크를 지우고(링크가 이어지는 곳은 그대로 두고) 그 자리에 이 설치의 것을 둔 뒤 프로그램을 다시 시작하세요.\r\n"
                                       "프로그램을 시작하지 않았습니다."));
    // The admin tool's own refusal of the same link, word for word.
    QCOMPARE(tool.code, 1);
    QCOMPARE(tool.err, QString(box)
                           .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                           .replace(QStringLiteral("프로그램을 다시 시작하세요.\n프로그램을 시작하지 않았습니다."),
                                    QStringLiteral("다시 실행하세요.\n명령을 실행하지 않았습니다. 바뀐 것은 없습니다.\n")));
    QVERIFY(!g_oConn || !g_oConn->isOpen());
    QVERIFY(!shownLogin());
    QFile after(rootsDb);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), rootsBefore);
    QCOMPARE(QDir(rootsDbs).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("dbMain.mdb")});
}

// The program started by another account (nobody) on an installation whose
// install.ini, holding the database's key, is its owner's alone (root's,
// 0600): the box names the owner and how the owner starts it, never that the
// file be made readable to this account. Started as said, it starts.
void StartupTest::settingsOfAnotherAccountAtStart()
{
    if (::geteuid() != 0) QSKIP("a file of another account's needs root");
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    const QString ini = InstallSettings::filePath(env.home());
    QVERIFY(SetFileMode(env.home(), 0755));
    QVERIFY(SetFileMode(env.home() + QStringLiteral("/DBS"), 0755));
    QVERIFY(SetFileMode(env.home() + QStringLiteral("/DBS/dbMain.mdb"), 0644));
    QVERIFY(SetFileMode(ini, 0600));
    handToNobody({env.settingsRoot()});
    bool started = true;
    {
        AsFolderOwner other(true);
        started = StartApp();
    }
    QVERIFY(!started);
    QCOMPARE(env.messages.shown.size(), 1);
    const QString box = env.messages.last();
    QCOMPARE(box, QStringLiteral("DB 연결 실패\r\n26 : 설치 설정 파일(install.ini)을 읽을 수 없습니다.\r\n") + ini + QStringLiteral("\r\n이 계정(")
                      + accountName(kNobody)
                      + QStringLiteral(")에는 파일을 읽을 권한이 없습니다 (파일의 주인: root).\r\n\r\n"
                                       "데이터베이스의 암호가 이 파일에 있어, 이 파일을 읽어야 데이터베이스를 열 수 있습니다.\r\n"
                                       "이 파일은 root 계정의 것이니, 다른 계정이 읽을 수 있게 바꾸지 마세요. root 계정으로 프로그램을 시작하세요:\r\n"
                                       "sudo -u root tovan_insa --home ")
                      + ProgramFolder::shellWord(env.home()));
    QVERIFY(!g_oConn || !g_oConn->isOpen());
    QVERIFY(!shownLogin());
    // As said: the owner starts it.
    env.messages.shown.clear();
    QVERIFY2(StartApp(), qPrintable(env.messages.shown.isEmpty() ? QString() : env.messages.last()));
    QVERIFY(shownLogin());
}

// A save cut off by a kill left its journal, and DBS/ cannot be written by the
// account the program runs as. Where the file can be written, the engine
// rolls the save back as it opens the file, then cannot delete the journal:
// the file holds the data of before, yet no open goes through while the
// journal stays. On a disk mounted read-only it can do neither. The program,
// users, grant and restore say which happened, naming the folder and what to
// do, never as a save cancelled or a disk fault; nothing else changes, and
// once the folder can be written the program starts on the data as before
// the cut save.
void StartupTest::cutSaveInUnwritableFolder_data()
{
    QTest::addColumn<bool>("readOnlyDisk");  // else a folder of another account (its mode)
    QTest::newRow("folder not writable by the account") << false;
    QTest::newRow("disk mounted read-only") << true;
}

void StartupTest::cutSaveInUnwritableFolder()
{
    QFETCH(bool, readOnlyDisk);
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    const QString dbs = env.home() + QStringLiteral("/DBS");
    const QString file = dbs + QStringLiteral("/dbMain.mdb");
    QVERIFY(leaveCutSave(file, kTestDBPassword));
    // A backup the restore is asked to bring back.
    const QString copy = env.home() + QStringLiteral("/usb/dbMain_20261214_093000.mdb");
    QVERIFY(QDir().mkpath(env.home() + QStringLiteral("/usb")));
    QString why;
    QVERIFY2(CreateNewDatabase(copy, QStringLiteral("backup-key-0123456789"), &why), qPrintable(why));
    QVERIFY(InstallSettings::saveKeyFile(InstallSettings::keyFileOf(copy), QStringLiteral("backup-key-0123456789")));
    if (!readOnlyDisk) handToNobody({env.home(), env.settingsRoot()});
    QString said;
    QString account;
    QList<Run> admin;
    {
        std::optional<UnwritableFolder> folder;
        std::optional<ReadOnlyMount> disk;
        if (readOnlyDisk) {
            disk.emplace(dbs);
            if (!disk->mounted()) QSKIP("a read-only mount needs root");
        } else {
            folder.emplace(dbs);
        }
        // The engine's fault as it meets it: the journal not deleted after
        // its play-back, or a read-only file it cannot play it back into.
        said = StuckJournalText(file, readOnlyDisk ? SQLITE_READONLY_ROLLBACK : SQLITE_IOERR_DELETE);
        account = accountName(::geteuid());
        QVERIFY(!StartApp());
        for (const QStringList& command : {QStringList{QStringLiteral("users")},
                                           QStringList{QStringLiteral("grant"), QStringLiteral("admin"), QStringLiteral("FBCAR_ADMIN")},
                                           QStringList{QStringLiteral("restore"), copy}})
            admin << runAdminAsOwner(env.home(), command);
        // The file alone, without its journal, holds what the text says it does.
        QFile::remove(env.home() + QStringLiteral("/alone.mdb"));
        QVERIFY(QFile::copy(file, env.home() + QStringLiteral("/alone.mdb")));
    }
    const QString head = readOnlyDisk ? QStringLiteral("데이터베이스 폴더에 쓸 수 없어, 저장 도중 끊긴 작업을 되돌리지 못했습니다.\r\n")
                                      : QStringLiteral("저장 도중 끊긴 작업은 되돌렸지만, 데이터베이스 폴더에 쓸 수 없어 되돌리기 파일을 지우지 못했습니다.\r\n");
    QVERIFY2(said.startsWith(head + dbs + QStringLiteral("\r\n")), qPrintable(said));
    QVERIFY2(said.contains(readOnlyDisk ? QStringLiteral("폴더가 읽기 전용으로 연결된 디스크에 있습니다.")
                                        : QStringLiteral("이 계정(") + account + QStringLiteral(")에는 폴더에 쓸 권한이 없습니다")),
             qPrintable(said));
    QVERIFY2(said.endsWith(readOnlyDisk ? QStringLiteral("디스크를 읽기/쓰기로 다시 연결한 뒤 다시 실행하세요.")
                                        : QStringLiteral("폴더의 주인 계정으로 실행한 뒤 다시 실행하세요.")),
             qPrintable(said));
    QVERIFY(said.contains(QStringLiteral("dbMain.mdb-journal")));
    if (readOnlyDisk) {
        QVERIFY2(!said.contains(QStringLiteral("되돌렸")), qPrintable(said));
    } else {
        QVERIFY2(said.contains(QStringLiteral("이 파일은 이 폴더에 쓸 수 있는 계정이 데이터베이스를 열 때 지워지니")), qPrintable(said));
        SqliteDb alone;
        DbError e;
        Recordset rs;
        QVERIFY(alone.open(env.home() + QStringLiteral("/alone.mdb"), kTestDBPassword, true, false, &e));
        QVERIFY(alone.query(QStringLiteral("SELECT name, (SELECT COUNT(*) FROM sqlite_master WHERE name = 'filler') FROM local_user"),
                            {}, &rs, &e));
        QCOMPARE(rs.field(0).toString(), QStringLiteral("관리자"));
        QCOMPARE(rs.field(1).toInt(), 0);
    }
    QCOMPARE(env.messages.shown.size(), 1);
    QVERIFY2(env.messages.last().startsWith(QStringLiteral("DB 연결 실패\r\n")), qPrintable(env.messages.last()));
    QVERIFY2(env.messages.last().endsWith(QStringLiteral(" : ") + said), qPrintable(env.messages.last()));
    QVERIFY(!g_oConn || !g_oConn->isOpen());
    QVERIFY(!shownLogin());
    const QString line = QString(said).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const Run& run : std::as_const(admin)) {
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(line), qPrintable(run.err));
        QVERIFY2(!run.err.contains(QStringLiteral("디스크 오류")) && !run.err.contains(QStringLiteral("취소되었습니다")), qPrintable(run.err));
    }
    QVERIFY(admin.last().err.contains(QStringLiteral("데이터베이스를 바꾸지 않았습니다.")));
    QVERIFY(QFileInfo(file + QStringLiteral("-journal")).size() > 0);  // still there to roll the save back
    QCOMPARE(QDir(dbs).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("dbMain.mdb"), QStringLiteral("dbMain.mdb-journal")}));

    // Writable again: the cut save is rolled back and the program starts.
    env.messages.shown.clear();
    {
        // The folder handed back to root meanwhile is the owner's again.
        if (!readOnlyDisk) handToNobody({env.home()});
        AsFolderOwner owner(!readOnlyDisk);
        QVERIFY2(StartApp(), qPrintable(env.messages.shown.isEmpty() ? QString() : env.messages.last()));
    }
    QVERIFY(shownLogin());
    QCOMPARE(GetDBValue(QStringLiteral("SELECT name FROM local_user WHERE code = '00'")).toString(), QStringLiteral("관리자"));
    QCOMPARE(GetRecordCount(QStringLiteral("sqlite_master"), QStringLiteral("name = 'filler'")), 0);
}

// DBS/ cannot be written though the database file can: the engine could make
// no journal there, so the first save would fail (and a wrong password go
// uncounted). The start is refused as for a read-only file, naming the
// folder, the cause met and what to do; no login window opens.
void StartupTest::unwritableDatabaseFolderRefusedAtStart()
{
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    const QString dbs = env.home() + QStringLiteral("/DBS");
    const QString file = dbs + QStringLiteral("/dbMain.mdb");
    handToNobody({env.home(), env.settingsRoot()});
    QString said;
    QString account;
    {
        UnwritableFolder folder(dbs);
        QCOMPARE(::faccessat(AT_FDCWD, QFile::encodeName(file).constData(), W_OK, AT_EACCESS), 0);
        said = UnwritableDatabaseFolderText(file);
        account = accountName(::geteuid());
        QVERIFY(!StartApp());
    }
    QVERIFY(said.startsWith(QStringLiteral("데이터베이스 폴더에 쓸 수 없어 자료를 저장할 수 없습니다.\r\n") + dbs + QStringLiteral("\r\n")
                            + QStringLiteral("이 계정(") + account + QStringLiteral(")에는 폴더에 쓸 권한이 없습니다")));
    QVERIFY(said.endsWith(QStringLiteral("폴더에 쓰기 권한을 주거나 폴더의 주인 계정으로 실행한 뒤 프로그램을 다시 시작하세요.")));
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.last(), said);
    QVERIFY(!g_oConn || !g_oConn->isOpen());
    QVERIFY(!shownLogin());
    QCOMPARE(UnwritableDatabaseFolderText(file), QString());  // writable again
    {
        handToNobody({env.home()});
        AsFolderOwner owner(true);
        QVERIFY(StartApp());
    }
    QVERIFY(shownLogin());
}

void StartupTest::rootOnAnothersFolderRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("the owner's folder, its journal a link to a file of root's") << QStringLiteral("owner's");
    QTest::newRow("the program folder the owner's link to root's installation") << QStringLiteral("link");
    QTest::newRow("root's own folder") << QStringLiteral("root's");
    QTest::newRow("root's client on the owner's server folder, its journal a link to a file of root's")
        << QStringLiteral("client");
}

// Started by root on another account's program folder, the program does not
// start: it says whose the folder is and the command that starts it as that
// account, before any file there is opened (a journal the owner linked to a
// file of root's is not given to the owner by the engine). Root's own folder
// starts.
void StartupTest::rootOnAnothersFolderRefused()
{
    QFETCH(QString, kind);
    if (::geteuid() != 0) QSKIP("starting as root needs root");
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    QTemporaryDir outside;
    const QString rootFile = outside.path() + QStringLiteral("/rootfile");
    QFile f(rootFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("root's own file\n");
    f.close();
    QVERIFY(SetFileMode(rootFile, 0640));
    QTemporaryDir ownersDir;
    const QString nobody = accountName(kNobody);
    QString expected;
    QString dbFile = env.home() + QStringLiteral("/DBS/dbMain.mdb");
    if (kind == QLatin1String("client")) {
        const QString server = ownersDir.path() + QStringLiteral("/tovan");
        QVERIFY(makeInstallation(server));
        dbFile = server + QStringLiteral("/DBS/dbMain.mdb");
        QCOMPARE(::symlink(QFile::encodeName(rootFile).constData(), QFile::encodeName(dbFile + QStringLiteral("-journal")).constData()), 0);
        handToNobody({ownersDir.path()});
        SettingsStore::SaveSetting(g_sAppName, QStringLiteral("환경설정"), QStringLiteral("CSType"), QStringLiteral("1"));
        SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("DB경로"), server + QStringLiteral("/DBS"));
        expected = QStringLiteral("데이터베이스가 있는 서버의 프로그램 폴더는 ") + nobody + QStringLiteral(" 계정의 것입니다: ") + server
                   + QStringLiteral("\r\nroot로 그 데이터베이스를 열면 ") + nobody
                   + QStringLiteral(" 계정이 둔 링크를 따라 root가 다른 파일을 바꿀 수 있어 프로그램을 시작하지 않았습니다.\r\n"
                                    "그 데이터베이스로 일하려면 ")
                   + nobody + QStringLiteral(" 계정으로 시작하세요: sudo -u ") + nobody + QStringLiteral(" tovan_insa --home ") + server;
    } else if (kind == QLatin1String("owner's")) {
        const QString journal = env.home() + QStringLiteral("/DBS/dbMain.mdb-journal");
        QCOMPARE(::symlink(QFile::encodeName(rootFile).constData(), QFile::encodeName(journal).constData()), 0);
        handToNobody({env.home()});
        expected = QStringLiteral("이 프로그램 폴더는 ") + nobody + QStringLiteral(" 계정의 것입니다: ") + env.home()
                   + QStringLiteral("\r\nroot로 시작하면 root의 파일이 그 폴더에 남아 ") + nobody
                   + QStringLiteral(" 계정이 저장하거나 백업할 수 없게 되고, 그 계정이 둔 링크를 따라 root가 다른 파일을 바꿀 수 있어 "
                                    "프로그램을 시작하지 않았습니다.\r\n")
                   + nobody + QStringLiteral(" 계정으로 시작하세요: sudo -u ") + nobody + QStringLiteral(" tovan_insa --home ") + env.home();
    } else if (kind == QLatin1String("link")) {
        handToNobody({ownersDir.path()});
        const QString link = ownersDir.path() + QStringLiteral("/inst");
        QCOMPARE(::symlink(QFile::encodeName(env.home()).constData(), QFile::encodeName(link).constData()), 0);
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), kNobody, kNobody), 0);
        ProgramFolder::setPath(link);
        expected = QStringLiteral("프로그램 폴더로 가는 길에 다른 계정의 것을 가리키는 링크가 있어 root로는 일하지 않습니다: ") + link
                   + QStringLiteral("\r\n링크: ") + link + QStringLiteral(" (만든 계정: ") + nobody + QStringLiteral(")\r\n이어지는 곳: ")
                   + env.home() + QStringLiteral(" (주인: root)\r\nroot로 일하면 ") + nobody
                   + QStringLiteral(" 계정이 그 링크를 바꾸어 root에게 다른 계정의 파일을 바꾸게 할 수 있습니다. 프로그램을 시작하지 않았습니다.\r\n")
                   + nobody
                   + QStringLiteral(" 계정이 그 링크를 지우게 하고(링크가 이어지는 곳은 그대로 두고), 다른 계정의 것으로 이어지는 링크를 거치지 않는 "
                                    "프로그램 폴더를 --home에 적어 다시 시작하세요.");
    }
    const QByteArray dbBefore = [&] {
        QFile db(dbFile);
        return db.open(QIODevice::ReadOnly) ? db.readAll() : QByteArray();
    }();
    const bool started = StartApp();
    if (kind == QLatin1String("root's")) {
        QVERIFY2(started, qPrintable(env.messages.shown.isEmpty() ? QString() : env.messages.last()));
        QVERIFY(shownLogin());
        return;
    }
    QVERIFY(!started);
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.last(), expected);
    QVERIFY(!g_oConn || !g_oConn->isOpen());
    QVERIFY(!shownLogin());
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(rootFile).constData(), &st), 0);
    QCOMPARE(st.st_uid, uid_t(0));
    QCOMPARE(st.st_gid, gid_t(0));
    QCOMPARE(int(st.st_mode & 07777), 0640);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("root's own file\n"));
    QFile db(dbFile);
    QVERIFY(db.open(QIODevice::ReadOnly));
    QCOMPARE(db.readAll(), dbBefore);
}

void StartupTest::hooksRunAtStartAndExit()
{
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    QStringList calls;
    startupHooks().createPreview = [&](const QString& name) { calls << QStringLiteral("create ") + name; };
    startupHooks().setGridStyle = [&] { calls << QStringLiteral("style"); };
    startupHooks().releasePreview = [&] { calls << QStringLiteral("release"); };
    QVERIFY(InitApp());
    DestroyApp();
    QCOMPARE(calls, QStringList({QStringLiteral("create 로벤장부II"), QStringLiteral("style"), QStringLiteral("release")}));
    QCOMPARE(g_oConn, nullptr);
}

void StartupTest::unloadFormsExceptIgnoresCase()
{
    TestEnv env;
    QMainWindow main;
    main.setObjectName(QStringLiteral("frmMain"));
    main.show();
    auto* other = new QWidget;
    other->setObjectName(QStringLiteral("FR22005"));
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->show();
    QPointer<QWidget> guard(other);
    UnloadFormsExcept(QStringLiteral("FRMMAIN"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main.isVisible());
    QVERIFY(!guard);
}

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
