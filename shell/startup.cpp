#include "startup.h"

#include "appglobals.h"
#include "dbplace.h"
#include "dbfolder.h"
#include "formhelpers.h"
#include "inputfirst.h"
#include "formregistry.h"
#include "globals.h"
#include "installsettings.h"
#include "login.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "programfolder.h"
#include "runasowner.h"
#include "seams.h"
#include "toolcommands.h"

#if __has_include("schema.h")
#include "schema.h"
#define TOVAN_HAVE_SCHEMA 1
#endif

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStandardPaths>

namespace {

const QString kModule = QStringLiteral("modMain");
const QString kConfig = QStringLiteral("Config");
const QString kEnv = QStringLiteral("환경설정");

bool& endRequested()
{
    static bool b = false;
    return b;
}
int& endCode()
{
    static int c = 0;
    return c;
}

void fault(const DbError& e, const QString& proc)
{
    ShowFaultBox(e, proc, QStringLiteral("Module"), kModule);
}

QString defaultDBFolder() { return ProgramFolder::file(QStringLiteral("DBS")); }

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

// The key of the database in g_sDBPath. Our own DBS opens with our own key
// (DBPassword), whatever the mode. A server's opens with the key in the
// server's install.ini (beside its DBS), else, where that file cannot be read
// from here, with the one kept from the last start that opened it
// (ServerDBPassword); a client set up before that key had a name of its own
// kept it in DBPassword. *fresh: the server's key read now, to keep once its
// database has opened.
QString databaseKey(const InstallSettings& mine, QString* fresh)
{
    if (g_nCSType == 0) return mine.dbPassword;
    QDir serverFolder(g_sDBPath);
    if (!serverFolder.cdUp() || QFileInfo(serverFolder.absolutePath()) == QFileInfo(ProgramFolder::path()))
        return mine.dbPassword;
    InstallSettings server;
    if (InstallSettings::load(serverFolder.absolutePath(), &server) && !server.dbPassword.isEmpty()) {
        if (server.dbPassword != mine.serverDBPassword) *fresh = server.dbPassword;
        return server.dbPassword;
    }
    return mine.serverDBPassword.isEmpty() ? mine.dbPassword : mine.serverDBPassword;
}

// Kept under its own name, beside (never over) the key of our own database,
// and only once it has opened the server's database: a folder refused or a
// file that does not open leaves install.ini as it was.
void keepServerDBPassword(const QString& password)
{
    InstallSettings mine;
    if (!InstallSettings::load(ProgramFolder::path(), &mine)) return;
    mine.serverDBPassword = password;
    mine.save(ProgramFolder::path());
}

bool folderExists(const QString& folder)
{
    if (folder.isEmpty()) return false;
    return seam::network().reachable(folder);
}

}  // namespace

StartupHooks& startupHooks()
{
    static StartupHooks h;
    return h;
}

QLockFile* AcquireSingleInstance(const QString& sLockDir)
{
    QString dir = sLockDir;
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    auto* lock = new QLockFile(dir + QStringLiteral("/tovan_insa.lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        delete lock;
        return nullptr;
    }
    return lock;
}

void EndProgram(int nCode)
{
    endRequested() = true;
    endCode() = nCode;
    if (QCoreApplication::instance()) QCoreApplication::exit(nCode);
}

bool ProgramEndRequested() { return endRequested(); }
int ProgramEndCode() { return endCode(); }
void ResetProgramEnd()
{
    endRequested() = false;
    endCode() = 0;
}

void SetDBPath(const QString& sPath)
{
    g_sDBPath = sPath;
    SettingsStore::SaveSetting(g_sAppName, kConfig, QStringLiteral("DB경로"), sPath);
}

QString ServerNotFoundText()
{
    const QString nl = QStringLiteral("\r\n");
    // Where the share should be mounted and where that is set, on this PC.
    const QString settingsFile = SettingsStore::filePath(g_sAppName);
    const QString mountPoint = SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("네트웍마운트경로")).trimmed();
    const QString mountShown = mountPoint.isEmpty() ? QStringLiteral("없음") : mountPoint;
    QStringList lines = {
        QStringLiteral("서버 컴퓨터를 찾을 수 없습니다."),
        QStringLiteral("다음 사항을 확인바랍니다."),
        QString(),
        QStringLiteral("1. 서버컴퓨터가 켜져 있는지 확인하세요."),
        QString(),
        QStringLiteral("2. 서버컴퓨터를 현 컴퓨터보다 늦게 켰는지 확인하세요."),
        QStringLiteral("   서버컴퓨터는 항상 제일 먼저 켜야 하며,"),
        QStringLiteral("   완전히 부팅후 다른 컴퓨터를 켜야 합니다."),
        QString(),
        QStringLiteral("3. 서버컴퓨터의 이름이 바뀌었는지 확인하세요."),
        QString(),
        QStringLiteral("4. 서버컴퓨터를 다른 컴퓨터로 이전 했는지 확인하세요."),
        QString(),
        QStringLiteral("5. 위 모든 사항이 아니라면 서버의 공유 폴더가"),
        QStringLiteral("   이 컴퓨터에 마운트되어 있는지 확인하세요."),
        QStringLiteral("   마운트 위치는 설정 파일 ") + settingsFile + QStringLiteral("의"),
        QStringLiteral("   [환경설정] 네트웍마운트경로입니다. (지금 값: ") + mountShown + QStringLiteral(")"),
        QStringLiteral("   마운트할 수 없거나 접근이 불가능하다면"),
        QStringLiteral("   네트워크 장애이므로 컴퓨터를 구매한 곳이나"),
        QStringLiteral("   네트워크 공사를 한 업체에 문의하셔서 장애를 복구하시면 됩니다."),
        QString(),
        QString(),
        QStringLiteral("※ 만약, 현 컴퓨터의 DB([") + ProgramFolder::path() + QStringLiteral("/DBS])로 연결하고자 할 경우"),
        QStringLiteral("설정 파일의 [환경설정] CSType을 0으로 바꾸시면 됩니다."),
    };
    return lines.join(nl) + nl;
}

QString NoDatabaseText(const QString& sFolder)
{
    const QString nl = QStringLiteral("\r\n");
    return QStringLiteral("데이터베이스 파일을 찾을수 없습니다.") + nl + sFolder + nl + nl
           + QStringLiteral("설치를 아직 만들지 않았다면 터미널에서 다음 명령으로 만드세요.") + nl
           + ProgramFolder::adminCommand(QStringLiteral("init"));
}

bool InitApp()
{
    // 1, 2: the print preview and the grid style belong to higher layers.
    try {
        if (startupHooks().createPreview) startupHooks().createPreview(g_sAppName);
    } catch (const DbError& e) {
        fault(e, QStringLiteral("InitApp"));
    }
    if (startupHooks().setGridStyle) startupHooks().setGridStyle();

    // 3
    g_nCSType = SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("CSType"), QStringLiteral("0"))
                    .trimmed()
                    .toInt();

    if (g_nCSType == 0) {
        // 4: the program folder's DBS, rewritten at every start.
        SetDBPath(defaultDBFolder());
        // Never installed here; a DBS lost beside install.ini is said when the file does not open.
        if (!QFileInfo(g_sDBPath).isDir() && !InstallationOfDatabaseExists(joinPath(g_sDBPath, QStringLiteral("dbMain.mdb")))) {
            ShowInfoMsg(NoDatabaseText(g_sDBPath));
            return false;
        }
    } else {
        // 5: the saved folder on the server's share, re-mapped when lost.
        g_sDBPath = SettingsStore::GetSetting(g_sAppName, kConfig, QStringLiteral("DB경로"), defaultDBFolder());
        if (g_sDBPath.isEmpty()) SetDBPath(defaultDBFolder());
        // A drive letter saved by hand ("H:/DBS") means its folder in the drives folder.
        if (DriveFolderPath(g_sDBPath) != g_sDBPath) SetDBPath(DriveFolderPath(g_sDBPath));
        if (!folderExists(g_sDBPath)) {
            const QString netPath = SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("네트웍경로"));
            const QString netDrive = SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("네트웍드라이브"));
            if (!netPath.isEmpty() && !netDrive.isEmpty()) {
                // The drive the folder lies on (its letter, or the drive folder standing for it).
                QString drive = DriveOfFolder(g_sDBPath);
                if (drive.isEmpty()) drive = g_sDBPath;
                CancelDriveConnection(drive);
                const QString mapped = MapNetworkDrive(netPath, QString(), drive, false);
                if (mapped.isEmpty()) {
                    ShowInfoMsg(ServerNotFoundText());
                    return false;
                }
                const QString savedDrive = DriveOfFolder(netDrive);
                if (mapped != netDrive && mapped != savedDrive) {
                    SetDBPath(joinPath(mapped, QStringLiteral("DBS")));
                    SettingsStore::SaveSetting(g_sAppName, kEnv, QStringLiteral("네트웍드라이브"), mapped);
                }
            }
        }
        // Neither the database folder nor the server's install.ini above it:
        // the server's folder is not there (a share not mounted).
        if (!folderExists(g_sDBPath)) {
            QDir above(g_sDBPath);
            if (!above.cdUp() || !QFileInfo(InstallSettings::filePath(above.absolutePath())).isFile()) {
                ShowInfoMsg(ServerNotFoundText());
                return false;
            }
        }
    }

    // Root's engine on another account's server folder would follow what that
    // account planted there (a journal linked to a file of root's).
    if (g_nCSType != 0) {
        QDir server(g_sDBPath);
        if (server.cdUp() && QFileInfo(server.absolutePath()) != QFileInfo(ProgramFolder::path())) {
            QString refused = RunAsOwner::RootServerRefusal(server.absolutePath(), QStringLiteral("tovan_insa"));
            if (!refused.isEmpty()) {
                ShowWarnMsg(refused.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
                return false;
            }
        }
    }

    // A file of the installation (DBS/, the database, its journal ...) that is
    // its account's link to another account's is refused with the admin
    // tool's text, before the engine opens what it leads to.
    {
        QStringList folders{ProgramFolder::path()};
        QDir server(g_sDBPath);
        if (g_nCSType != 0 && server.cdUp() && QFileInfo(server.absolutePath()) != QFileInfo(ProgramFolder::path()))
            folders << server.absolutePath();
        for (const QString& folder : std::as_const(folders))
            if (const QString linked = RunAsOwner::InstallationLinkText(folder, /*program=*/true); !linked.isEmpty()) {
                ShowWarnMsg(QString(linked + QStringLiteral("\n프로그램을 시작하지 않았습니다.")).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
                return false;
            }
    }

    // 6: the connection, keyed with that database's key (databaseKey).
    try {
        InstallSettings install;
        InstallSettings::load(ProgramFolder::path(), &install);
        QString serverPassword;
        const QString key = databaseKey(install, &serverPassword);
        // Only where SQLite's locks reach the server (never a GVfs folder).
        const QString problem = DatabaseFolderProblem(g_sDBPath);
        if (!problem.isEmpty()) {
            ShowWarnMsg(problem);
            return false;
        }
        if (!DBConnect(joinPath(g_sDBPath, QStringLiteral("dbMain.mdb")), key, false, false))
            return false;
        // A file that could only be opened read-only is said at once, not at the first save.
        if (ConnectionFellBackToReadOnly()) {
            ShowWarnMsg(ReadOnlyDatabaseText(joinPath(g_sDBPath, QStringLiteral("dbMain.mdb"))));
            DBTerminate();
            return false;
        }
        // So is a folder the engine cannot make its journal in: every save would fail.
        const QString unwritable = UnwritableDatabaseFolderText(joinPath(g_sDBPath, QStringLiteral("dbMain.mdb")));
        if (!unwritable.isEmpty()) {
            ShowWarnMsg(unwritable);
            DBTerminate();
            return false;
        }
        if (!serverPassword.isEmpty()) keepServerDBPassword(serverPassword);
    } catch (const DbError& e) {
        fault(e, QStringLiteral("InitApp"));
        return false;
    }
    // 7
    g_sDBFile = joinPath(g_sDBPath, QStringLiteral("dbMain.mdb"));

    // 8: schema version check and upgrade.
#ifdef TOVAN_HAVE_SCHEMA
    try {
        if (!ChkDBpatch()) return false;
    } catch (const DbError& e) {
        fault(e, QStringLiteral("InitApp"));
        return false;
    }
#endif

    // 9: the caches.
    try {
        LoadOfficeNames();
    } catch (const DbError& e) {
        fault(e, QStringLiteral("InitApp"));
    }
    try {
        LoadInsaBaseCode();
    } catch (const DbError& e) {
        fault(e, QStringLiteral("InitApp"));
    }
    return true;
}

void DestroyApp()
{
    try {
        DBTerminate();
    } catch (const DbError& e) {
        fault(e, QStringLiteral("DestroyApp"));
    }
    try {
        if (startupHooks().releasePreview) startupHooks().releasePreview();
    } catch (const DbError& e) {
        fault(e, QStringLiteral("DestroyApp"));
    }
}

bool UnloadFormsExcept(const QString& sKeepName)
{
    const QString keep = sKeepName.toUpper();
    QList<QPointer<QWidget>> snapshot;
    for (QWidget* w : LoadedForms()) snapshot << QPointer<QWidget>(w);
    for (const QPointer<QWidget>& p : snapshot) {
        QWidget* w = p.data();
        if (!w || w->objectName().toUpper() == keep) continue;
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        // A form that keeps itself open (its changes kept at the save
        // question) stops the unload there: the forms after it stay too.
        if (!(sub ? sub->close() : w->close())) return false;
    }
    return true;
}

bool StartApp()
{
    // Root on another account's folder would leave files root's there and
    // follow what that account planted: it is told whose the folder is and
    // how to start as that account, before any file there is opened.
    if (QString refused = RunAsOwner::RootRefusal(ProgramFolder::path(), QStringLiteral("tovan_insa")); !refused.isEmpty()) {
        ShowWarnMsg(refused.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
        return false;
    }
    g_sDBFile = joinPath(defaultDBFolder(), QStringLiteral("dbMain.mdb"));
    if (!InitApp()) return false;
    if (startupHooks().registerForms) startupHooks().registerForms();
    ShowLoginWindow();
    return true;
}

QString ProgramUsageText()
{
    return QStringLiteral("사용법: tovan_insa [--home DIR]\n"
                          "차량.인사관리 프로그램을 시작합니다 (로그인 창).\n"
                          "\n"
                          "  --home DIR   프로그램 폴더 (없으면 $TOVAN_INSA_HOME, 아니면 $XDG_DATA_HOME/tovan_insa,\n"
                          "               보통 ~/.local/share/tovan_insa)\n"
                          "  --help, -h   이 도움말을 보이고 끝냅니다\n"
                          "\n"
                          "설치, 사용자와 메뉴 권한, 백업에서 되살리기는 tovan_insa_admin으로 합니다 (tovan_insa_admin --help).\n");
}

bool AskedForUsage(const QStringList& args)
{
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--home")) {
            ++i;  // the folder, whatever its name
            continue;
        }
        if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h")) return true;
    }
    return false;
}

QString ProgramArgsError(const QStringList& args)
{
    // The window system's own options (taken off by QApplication), with and without a value.
    static const QStringList qtWithValue = {
        QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("style"), QStringLiteral("stylesheet"),
        QStringLiteral("display"), QStringLiteral("geometry"), QStringLiteral("session"), QStringLiteral("name"),
        QStringLiteral("title"), QStringLiteral("visual")};
    static const QStringList qtAlone = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                        QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync")};
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--home")) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return QStringLiteral("--home 뒤에 프로그램 폴더가 없습니다. --home DIR로 폴더를 적으세요.");
            ++i;
            continue;
        }
        if (a.startsWith(QLatin1String("--home="))) {
            if (a.size() == 7) return QStringLiteral("--home= 뒤에 프로그램 폴더가 없습니다. --home DIR로 폴더를 적으세요.");
            continue;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) continue;
        QString name = a;
        if (name.startsWith(QLatin1String("--"))) name.remove(0, 2);
        else if (name.startsWith(QLatin1Char('-'))) name.remove(0, 1);
        else name.clear();
        const QString bare = name.section(QLatin1Char('='), 0, 0);
        if (name.startsWith(QLatin1String("qmljsdebugger")) || qtAlone.contains(name)) continue;
        if (qtWithValue.contains(bare)) {
            if (!name.contains(QLatin1Char('='))) ++i;
            continue;
        }
        return QStringLiteral("알 수 없는 옵션입니다: ") + a;
    }
    return {};
}

int RunMain(const QStringList&)
{
    std::unique_ptr<QLockFile> lock(AcquireSingleInstance());
    if (!lock) {
        ShowInfoMsg(QStringLiteral("이미 프로그램이 실행 중입니다."));
        return 1;
    }
    SettingsStore::SaveSetting(QStringLiteral("SetupKeeper"), kConfig, QStringLiteral("AppID"), QStringLiteral("1"));
    g_sAppName = QStringLiteral("로벤장부II");
    InstallButtonEnterKey();
    if (!StartApp()) return 1;
    if (ProgramEndRequested()) return ProgramEndCode();
    return QApplication::exec();
}
