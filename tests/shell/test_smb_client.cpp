// A client PC against a real Samba server: smbd on 127.0.0.1 (a free port, its
// own configuration, state and pid folders), a session D-Bus and the GVfs
// daemons of the test's own, all started here and stopped at the end, with
// the RPC helpers smbd starts on demand in sessions of their own.
#include "freeport.h"
#include "shellfixture.h"

#include "dbfolder.h"
#include "frmtool_ntsetup.h"
#include "programfolder.h"
#include "smbpath.h"
#include "toolcommands.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kShare = QStringLiteral("tovan_insa");
const QString kEnv = QStringLiteral("환경설정");
// How long a daemon may take to be ready on a busy machine: the waits end as
// soon as it answers, this only bounds a daemon that never does.
constexpr int kReadyMs = 90000;

bool portOpen(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

QString findProgram(const QString& name, const QStringList& extraDirs = {})
{
    QString p = QStandardPaths::findExecutable(name);
    if (p.isEmpty()) p = QStandardPaths::findExecutable(name, extraDirs);
    return p;
}

// A daemon in a process group of its own, so that it and everything it forks
// can be ended together.
class Daemon {
public:
    ~Daemon() { stop(); }
    // Output goes to logFile ("" keeps stdout readable): an unread pipe would
    // stop a talkative daemon once it is full.
    bool start(const QString& program, const QStringList& args, const QProcessEnvironment& env,
               const QString& logFile)
    {
        if (!logFile.isEmpty()) {
            proc.setStandardOutputFile(logFile, QIODevice::Append);
            proc.setStandardErrorFile(logFile, QIODevice::Append);
        } else {
            proc.setStandardErrorFile(QProcess::nullDevice());
        }
        proc.setProgram(program);
        proc.setArguments(args);
        proc.setProcessEnvironment(env);
        proc.setChildProcessModifier([] { setpgid(0, 0); });
        proc.start();
        return proc.waitForStarted(5000);
    }
    void stop()
    {
        if (proc.state() == QProcess::NotRunning) return;
        const pid_t pid = pid_t(proc.processId());
        if (pid > 0) kill(-pid, SIGTERM);
        if (!proc.waitForFinished(3000) && pid > 0) {
            kill(-pid, SIGKILL);
            proc.waitForFinished(2000);
        }
    }
    QProcess proc;
};

// Runs a program to its end (bounded), returns its exit code.
int run(const QString& program, const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000)) return -1;
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(1000);
        return -1;
    }
    if (output) *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

// Polls until ready() holds or kReadyMs have passed.
template <typename Ready>
bool waitUntil(Ready ready)
{
    QDeadlineTimer deadline(kReadyMs);
    while (!ready()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(250);
    }
    return true;
}

// The processes whose command line names this configuration file: smbd, and
// samba-dcerpcd with its rpcd_* workers, which smbd starts on demand with
// setsid, outside any process group the test ends.
QList<pid_t> processesOf(const QString& configFile)
{
    const QByteArray arg = "--configfile=" + QFile::encodeName(configFile);
    QList<pid_t> out;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number || pid == getpid()) continue;
        QFile cmdline(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        if (args.contains(arg)) out << pid;
    }
    return out;
}

// Ends every process started with the configuration file, asking first.
// Done when two scans a moment apart find none: a helper may still have been
// starting at the first.
void endProcessesOf(const QString& configFile)
{
    const QList<pid_t> first = processesOf(configFile);
    for (pid_t pid : first) kill(pid, SIGTERM);
    QDeadlineTimer asked(5000);
    while (!first.isEmpty() && !processesOf(configFile).isEmpty() && !asked.hasExpired()) QThread::msleep(50);
    QDeadlineTimer deadline(10000);
    for (int emptyScans = 0; emptyScans < 2 && !deadline.hasExpired(); QThread::msleep(200)) {
        const QList<pid_t> left = processesOf(configFile);
        emptyScans = left.isEmpty() ? emptyScans + 1 : 0;
        for (pid_t pid : left) kill(pid, SIGKILL);
    }
}

QPushButton* button(QDialog* d, const char* name) { return d->findChild<QPushButton*>(QLatin1String(name)); }
QLineEdit* edit(QDialog* d, const char* name) { return d->findChild<QLineEdit*>(QLatin1String(name)); }

}  // namespace

class SmbClientTest : public QObject {
    Q_OBJECT
public:
    // Also when the test ends before its cleanup.
    ~SmbClientTest() override
    {
        if (!m_conf.isEmpty()) endProcessesOf(m_conf);
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void networkSearchFindsShare();
    void serverPathFormsReachTheShare_data();
    void serverPathFormsReachTheShare();
    void gvfsFolderRefusedForDatabase();
    void mountFoundBeforeStays();
    void mountFailureSaysWhy_data();
    void mountFailureSaysWhy();

private:
    // "\\127.0.0.1:port\tovan_insa"
    QString unc(const QString& share = kShare) const
    {
        return QStringLiteral("\\\\127.0.0.1:") + QString::number(m_port) + QLatin1Char('\\') + share;
    }
    // The GVfs folder of the share, mounted when needed.
    QString gvfsFolder();
    // Whether GVfs holds the share mounted (gio tells about it only then),
    // and its unmount.
    bool shareMounted() const;
    void unmountShare() const;

    QTemporaryDir m_dir;
    QString m_conf;
    int m_port = 0;
    bool m_fuse = false;
    Daemon m_smbd, m_dbus, m_gvfsd, m_fused;
    QByteArray m_savedRuntime, m_savedBus;
    std::unique_ptr<TestEnv> m_env;
};

void SmbClientTest::initTestCase()
{
    const QStringList sbin = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
    const QString smbd = findProgram(QStringLiteral("smbd"), sbin);
    if (smbd.isEmpty()) QSKIP("smbd is not installed (Debian package samba): no real SMB server to test against");
    const QStringList libexec = {QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/gvfs"),
                                 QStringLiteral("/usr/libexec/gvfs")};
    const QString gvfsd = findProgram(QStringLiteral("gvfsd"), libexec);
    const QString gvfsdFuse = findProgram(QStringLiteral("gvfsd-fuse"), libexec);
    const QString dbus = findProgram(QStringLiteral("dbus-daemon"));
    QVERIFY2(!gvfsd.isEmpty() && !findProgram(QStringLiteral("gio")).isEmpty(),
             "GVfs is missing: install gvfs-backends and gvfs-fuse (scripts/install-deps.sh)");
    QVERIFY2(!dbus.isEmpty(), "dbus-daemon is missing: install dbus (scripts/install-deps.sh)");
    const QString smbclient = findProgram(QStringLiteral("smbclient"));
    QVERIFY2(!smbclient.isEmpty(), "smbclient is missing: install smbclient (scripts/install-deps.sh)");
    const QString gdbus = findProgram(QStringLiteral("gdbus"));
    QVERIFY2(!gdbus.isEmpty(), "gdbus is missing: install libglib2.0-bin (scripts/install-deps.sh)");
    QVERIFY(m_dir.isValid());
    const QString d = m_dir.path();

    // The shared program folder, with a database, as on the server PC.
    const QString shared = d + QStringLiteral("/server/") + kShare;
    QVERIFY(makeInstallation(shared));
    for (const char* sub : {"state", "cache", "lock", "private", "run", "log", "runtime", "home"})
        QVERIFY(QDir(d).mkpath(QLatin1String(sub)));
    QFile::setPermissions(d + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                              | QFileDevice::ExeOwner);

    // 1. smbd on a free loopback port.
    m_port = FreeLoopbackPort();
    QVERIFY(m_port > 0);
    m_conf = d + QStringLiteral("/smb.conf");
    QFile conf(m_conf);
    QVERIFY(conf.open(QIODevice::WriteOnly));
    const QString user = QString::fromLocal8Bit(qgetenv("USER").isEmpty() ? QByteArray("root") : qgetenv("USER"));
    QTextStream(&conf) << "[global]\n"
                       << "  workgroup = TOVANTEST\n  netbios name = TOVANSRV\n  server role = standalone server\n"
                       << "  map to guest = Bad User\n  guest account = " << user << "\n"
                       << "  smb ports = " << m_port << "\n  interfaces = lo\n  bind interfaces only = yes\n"
                       << "  state directory = " << d << "/state\n  cache directory = " << d << "/cache\n"
                       << "  lock directory = " << d << "/lock\n  private dir = " << d << "/private\n"
                       << "  pid directory = " << d << "/run\n  ncalrpc dir = " << d << "/run/ncalrpc\n"
                       << "  log file = " << d << "/log/smbd.log\n"
                       << "  load printers = no\n  printcap name = /dev/null\n  disable spoolss = yes\n"
                       << "[" << kShare << "]\n  path = " << shared << "\n  read only = no\n  guest ok = yes\n"
                       << "  force user = " << user << "\n";
    conf.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QVERIFY(m_smbd.start(smbd,
                         {QStringLiteral("--configfile=") + conf.fileName(), QStringLiteral("--foreground"),
                          QStringLiteral("--no-process-group"), QStringLiteral("--debug-stdout")},
                         env, d + QStringLiteral("/log/smbd.out")));
    // Ready once it lists the share to a client: the first listing also has
    // smbd start its RPC helpers, which a loaded machine may be slow to do.
    const auto listsShare = [&] {
        if (!portOpen(m_port)) return false;
        QString out;
        run(smbclient,
            {QStringLiteral("--configfile=") + m_conf, QStringLiteral("-N"), QStringLiteral("-g"),
             QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-L"), QStringLiteral("//127.0.0.1")},
            &out);
        return out.contains(QStringLiteral("Disk|") + kShare + QLatin1Char('|'));
    };
    QVERIFY2(waitUntil(listsShare), "smbd did not list the share in time");

    // 2. A session bus of the test's own, and the GVfs daemons on it.
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QString runtime = d + QStringLiteral("/runtime");
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("HOME"), d + QStringLiteral("/home"));
    QVERIFY(m_dbus.start(dbus,
                         {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nosyslog"),
                          QStringLiteral("--print-address=1"),
                          QStringLiteral("--address=unix:path=") + runtime + QStringLiteral("/bus")},
                         env, QString()));
    QVERIFY(m_dbus.proc.waitForReadyRead(kReadyMs));
    const QByteArray address = m_dbus.proc.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    QVERIFY(m_gvfsd.start(gvfsd, {QStringLiteral("--no-fuse")}, env, d + QStringLiteral("/log/gvfsd.out")));
    m_fuse = QFileInfo::exists(QStringLiteral("/dev/fuse")) && !gvfsdFuse.isEmpty();
    if (m_fuse) {
        QDir(runtime).mkpath(QStringLiteral("gvfs"));
        QVERIFY(m_fused.start(gvfsdFuse, {runtime + QStringLiteral("/gvfs"), QStringLiteral("-f")}, env,
                              d + QStringLiteral("/log/gvfsd-fuse.out")));
    }
    // gvfsd serves once it has taken its bus name; before that gio would
    // browse without it and find nothing.
    const auto gvfsdOnBus = [&] {
        QString out;
        run(gdbus,
            {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"), QStringLiteral("/org/freedesktop/DBus"),
             QStringLiteral("--method"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
             QStringLiteral("org.gtk.vfs.Daemon")},
            &out);
        return out.contains(QStringLiteral("true"));
    };
    QVERIFY2(waitUntil(gvfsdOnBus), "gvfsd did not take its bus name in time");
    // The shares' local folders exist once gvfsd-fuse has mounted its folder.
    if (m_fuse) {
        const QByteArray point = ' ' + QFile::encodeName(runtime + QStringLiteral("/gvfs")) + ' ';
        const auto mounted = [&] {
            QFile mounts(QStringLiteral("/proc/self/mountinfo"));
            return mounts.open(QIODevice::ReadOnly) && mounts.readAll().contains(point);
        };
        QVERIFY2(waitUntil(mounted), "gvfsd-fuse did not mount its folder in time");
    }
}

void SmbClientTest::cleanupTestCase()
{
    const QString gvfs = m_dir.path() + QStringLiteral("/runtime/gvfs");
    if (m_fuse) run(QStringLiteral("fusermount3"), {QStringLiteral("-u"), QStringLiteral("-z"), gvfs});
    m_fused.stop();
    m_gvfsd.stop();
    m_dbus.stop();
    m_smbd.stop();
    if (!m_conf.isEmpty()) endProcessesOf(m_conf);
    if (!m_savedRuntime.isNull()) qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    if (!m_savedBus.isNull()) qputenv("DBUS_SESSION_BUS_ADDRESS", m_savedBus);
}

void SmbClientTest::init()
{
    m_env = std::make_unique<TestEnv>();
    seam::bindings().network = nullptr;
    BindProductionNetwork();
    // The client's own program folder, named like the server's.
    const QString home = m_env->home() + QLatin1Char('/') + kShare;
    QDir().mkpath(home);
    ProgramFolder::setPath(home);
    InstallSettings mine;
    mine.dbPassword = kTestDBPassword;
    QVERIFY(mine.save(home));
}

void SmbClientTest::cleanup()
{
    resetProgramState();
    m_env.reset();
}

QString SmbClientTest::gvfsFolder()
{
    SmbPath p;
    if (!ParseSmbPath(unc(), &p, true)) return {};
    run(QStringLiteral("gio"), {QStringLiteral("mount"), QStringLiteral("-a"), p.url()});
    QString out;
    run(QStringLiteral("gio"), {QStringLiteral("info"), p.url()}, &out);
    QString local;
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("local path: "))) local = line.mid(12).trimmed();
    // gvfsd-fuse serves a share mounted just now a moment later: its folder
    // is there, but cannot be read yet.
    if (!local.isEmpty())
        waitUntil([&local] { return !QDir(local).entryList(QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty(); });
    return local;
}

bool SmbClientTest::shareMounted() const
{
    SmbPath p;
    return ParseSmbPath(unc(), &p, true) && run(QStringLiteral("gio"), {QStringLiteral("info"), p.url()}) == 0;
}

void SmbClientTest::unmountShare() const
{
    SmbPath p;
    if (ParseSmbPath(unc(), &p, true)) run(QStringLiteral("gio"), {QStringLiteral("mount"), QStringLiteral("-u"), p.url()});
}

// The automatic search of the network setup screen finds the share of the
// program folder's name on the server named in the box (mounting the server's
// browse location anonymously, as `gio mount -a` does).
void SmbClientTest::networkSearchFindsShare()
{
    QString found;
    QString pathAfter;
    m_env->modal.push([&](QDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("optCSType1"))->click();
        edit(d, "txtInput0")->setText(QStringLiteral("\\\\127.0.0.1:") + QString::number(m_port));
        found = static_cast<FrmTool_NTSetup*>(d)->FindServerShare(
            kShare, {QStringLiteral("127.0.0.1:") + QString::number(m_port)});
        button(d, "btnSave")->click();
        pathAfter = edit(d, "txtInput0")->text();
        return d->result();
    });
    ShowNetworkSetup(nullptr);
    QCOMPARE(found, unc());
    // Saving searched again and found it; the mapping then refused the GVfs
    // folder for the database (or said why it could not mount), so nothing was saved.
    QCOMPARE(pathAfter, unc());
    QVERIFY(SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("CSType")).isEmpty());
    QVERIFY(m_env->messages.last().contains(QStringLiteral("드라이브 연결이 실패되었습니다.\r\n")));
}

void SmbClientTest::serverPathFormsReachTheShare_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("windows") << QStringLiteral("\\\\127.0.0.1:%1\\") + kShare;
    QTest::newRow("slashes") << QStringLiteral("//127.0.0.1:%1/") + kShare;
    QTest::newRow("smb url") << QStringLiteral("smb://127.0.0.1:%1/") + kShare + QLatin1Char('/');
}

// Each form reaches the same share: GVfs mounts it, and the drive is refused
// only because a GVfs folder cannot hold the database. The mount made for it
// is undone.
void SmbClientTest::serverPathFormsReachTheShare()
{
    QFETCH(QString, form);
    if (!m_fuse) QSKIP("no /dev/fuse here: GVfs gives a mounted share no local folder");
    unmountShare();
    QVERIFY(!shareMounted());
    const QString path = form.arg(m_port);
    SmbPath p;
    QVERIFY(ParseSmbPath(path, &p, true));
    QCOMPARE(p.unc(), unc());

    QCOMPARE(MapNetworkDrive(path, QString(), QString(), false), QString());
    const QString box = m_env->messages.last();
    QVERIFY2(box.contains(QStringLiteral("커널 CIFS")), qPrintable(box));
    QVERIFY2(box.contains(QStringLiteral("GVfs")), qPrintable(box));
    QVERIFY(box.contains(QStringLiteral("네트웍마운트경로")));
    QVERIFY(!QFileInfo(DrivesRoot() + QStringLiteral("/H:")).isSymLink());
    QVERIFY(!shareMounted());
}

void SmbClientTest::gvfsFolderRefusedForDatabase()
{
    if (!m_fuse) QSKIP("no /dev/fuse here: GVfs gives a mounted share no local folder");
    const QString folder = gvfsFolder();
    QVERIFY2(QFileInfo(folder + QStringLiteral("/DBS/dbMain.mdb")).isFile(), qPrintable(folder));

    // What the issue saw: through the FUSE folder SQLite opens the file read-only.
    QVERIFY(DBConnect(folder + QStringLiteral("/DBS/dbMain.mdb"), kTestDBPassword, false, false));
    QVERIFY(ConnectionFellBackToReadOnly());
    DBTerminate();

    // A client whose database folder is the GVfs folder does not start on it,
    // and keeps the password of its own database.
    InstallSettings mine;
    mine.dbPassword = QStringLiteral("client-own-password-1");
    QVERIFY(mine.save(ProgramFolder::path()));
    SettingsStore::SaveSetting(g_sAppName, kEnv, QStringLiteral("CSType"), QStringLiteral("1"));
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("DB경로"),
                               folder + QStringLiteral("/DBS"));
    QVERIFY(!InitApp());
    QVERIFY(!g_oConn);
    const QString box = m_env->messages.last();
    QVERIFY2(box.startsWith(QStringLiteral("이 폴더에서는 공유 데이터베이스를 열 수 없습니다.\r\n") + folder
                            + QStringLiteral("/DBS")),
             qPrintable(box));
    QVERIFY(box.contains(QStringLiteral("[환경설정] 네트웍마운트경로")));
    QVERIFY(box.contains(SettingsStore::filePath(g_sAppName)));
    InstallSettings after;
    QVERIFY(InstallSettings::load(ProgramFolder::path(), &after));
    QCOMPARE(after.dbPassword, QStringLiteral("client-own-password-1"));
}

// A share the desktop had mounted before is refused for the database as
// well, and stays mounted: the program unmounts only what it mounted.
void SmbClientTest::mountFoundBeforeStays()
{
    if (!m_fuse) QSKIP("no /dev/fuse here: GVfs gives a mounted share no local folder");
    const QString folder = gvfsFolder();
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(MapNetworkDrive(unc(), QString(), QString(), false), QString());
    QVERIFY2(m_env->messages.last().contains(QStringLiteral("GVfs")), qPrintable(m_env->messages.last()));
    QVERIFY(shareMounted());
    QVERIFY(QFileInfo(folder + QStringLiteral("/DBS")).isDir());
}

void SmbClientTest::mountFailureSaysWhy_data()
{
    QTest::addColumn<bool>("cifs");     // a CIFS mount point named in the settings
    QTest::addColumn<QString>("share");
    QTest::newRow("gvfs, no such share") << false << QStringLiteral("nosuchshare");
    QTest::newRow("cifs point not mountable") << true << kShare;
}

void SmbClientTest::mountFailureSaysWhy()
{
    QFETCH(bool, cifs);
    QFETCH(QString, share);
    if (cifs) {
        const QString point = m_env->home() + QStringLiteral("/mnt");
        QDir().mkpath(point);
        SettingsStore::SaveSetting(g_sAppName, kEnv, QStringLiteral("네트웍마운트경로"), point);
    }
    QCOMPARE(MapNetworkDrive(unc(share), QString(), QString(), false), QString());
    const QString box = m_env->messages.last();
    const QString head = QStringLiteral("H:드라이브 연결이 실패되었습니다.\r\n\r\n");
    QVERIFY2(box.startsWith(head), qPrintable(box));
    // The cause in Korean first, then the tool's own reason.
    const QString cause = box.mid(head.size()).section(QStringLiteral("\r\n"), 0, 0);
    QVERIFY2(!cause.isEmpty() && cause.at(0).unicode() >= 0xAC00 && cause.at(0).unicode() <= 0xD7A3, qPrintable(box));
    QVERIFY2(box.size() > head.size() + cause.size() + 5, qPrintable(box));
    if (cifs) QVERIFY2(box.contains(QStringLiteral("user,noauto")), qPrintable(box));
}

QTEST_MAIN(SmbClientTest)
#include "test_smb_client.moc"
