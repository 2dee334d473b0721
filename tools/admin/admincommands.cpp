#include "admincommands.h"

#include "dbplace.h"
#include "filecopy.h"
#include "installsettings.h"
#include "msgbox.h"
#include "mdbfunc.h"
#include "menutable.h"
#include "password.h"
#include "programfolder.h"
#include "restore.h"
#include "runasowner.h"
#include "schema.h"
#include "seams.h"
#include "sqlitedb.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Each command with its arguments and what it does (the help texts).
struct CommandDef {
    const char* name;
    const char* args;
    const char* about;   // one line, in the list of commands
    const char* detail;  // more for COMMAND --help; may be empty
};

const CommandDef kCommands[] = {
    {"init", "", "새 설치를 만듭니다: 프로그램 폴더, install.ini(새 데이터베이스 암호), 새 데이터베이스",
     "데이터베이스가 이미 있으면 그대로 둡니다."},
    {"users", "", "사용자를 보입니다: 코드, 로그인 ID, 이름, 메뉴 권한 수", ""},
    {"add-user", "CODE LOGINID NAME", "빈 암호의 사용자를 더합니다 (코드는 두 글자까지)",
     "로그인 ID는 대문자로 저장합니다. 암호는 set-password로 정하거나 첫 로그인에서 정합니다."},
    {"set-password", "LOGINID", "사용자의 새 암호를 정합니다 (빈 암호는 받지 않습니다)",
     "터미널에서는 새 암호를 보이지 않게 두 번 묻고, 아니면 표준입력의 첫 줄을 새 암호로 씁니다."},
    {"grant", "LOGINID MENUKEY", "사용자에게 메뉴 하나의 권한을 줍니다",
     "MENUKEY는 메뉴 항목의 권한 키로, 보통 그 메뉴가 여는 화면의 폼 이름입니다 (FBInsa_admin, FR22005 ...).\n"
     "근태조회(기사별)는 FR51025, 근태조회(차량별)는 FR51030입니다. 키와 메뉴의 목록: man tovan_insa_admin"},
    {"revoke", "LOGINID MENUKEY", "사용자의 메뉴 권한을 거둡니다", "MENUKEY는 grant와 같습니다."},
    {"restore", "FILE", "백업 파일로 데이터베이스를 되살립니다 (FILE 옆의 암호 파일 FILE.key가 필요합니다)",
     "모든 PC에서 프로그램을 닫고 init으로 만든 설치에서 실행하세요. 데이터베이스를 잠그고, 백업을 옆에 옮겨 써서\n"
     "그 암호로 열리고 온전한지 확인한 뒤 install.ini의 암호로 바꾸어 한 번에 지금의 데이터베이스와 바꿉니다.\n"
     "install.ini는 바뀌지 않습니다. 바뀌기 전의 데이터베이스는 프로그램 폴더의 Backup/에\n"
     "dbMain_YYYYMMDD_HHMMSS.mdb와 그 암호 파일(.key)로 남기고, 같은 restore로 되돌릴 수 있습니다."},
};

const CommandDef* findCommand(const QString& name)
{
    for (const CommandDef& c : kCommands)
        if (name == QLatin1String(c.name)) return &c;
    return nullptr;
}

int arityOf(const CommandDef& c)
{
    const QString args = QString::fromUtf8(c.args);
    return args.isEmpty() ? 0 : int(args.split(QLatin1Char(' ')).size());
}

// "name ARGS", as the command is typed.
QString synopsis(const CommandDef& c)
{
    QString head = QLatin1String(c.name);
    if (*c.args) head += QLatin1Char(' ') + QString::fromUtf8(c.args);
    return head;
}

QString usageLine(const CommandDef& c) { return QStringLiteral("사용법: tovan_insa_admin [--home DIR] ") + synopsis(c); }

QString commandHelp(const CommandDef& c)
{
    QString text = usageLine(c) + QLatin1Char('\n') + QString::fromUtf8(c.about) + QLatin1Char('.');
    if (*c.detail) text += QLatin1Char('\n') + QString::fromUtf8(c.detail);
    return text;
}

QString usage()
{
    QString text = QStringLiteral("사용법: tovan_insa_admin [--home DIR] COMMAND [인수]\n명령:\n");
    for (const CommandDef& c : kCommands)
        text += QStringLiteral("  ") + synopsis(c).leftJustified(31) + QString::fromUtf8(c.about) + QLatin1Char('\n');
    text += QStringLiteral("  ") + QStringLiteral("--help, -h").leftJustified(31) + QStringLiteral("이 도움말\n");
    text += QStringLiteral("  ") + QStringLiteral("COMMAND --help").leftJustified(31) + QStringLiteral("그 명령의 사용법\n");
    text += QStringLiteral("--home DIR: 프로그램 폴더 (없으면 $TOVAN_INSA_HOME, 아니면 $XDG_DATA_HOME/tovan_insa, 보통 ~/.local/share/tovan_insa)");
    return text;
}

struct Failure {
    QString message;
};

QString dbFile() { return ProgramFolder::file(QStringLiteral("DBS/dbMain.mdb")); }

// A folder of another account that this one may not write (init on that
// account's installation): its owner named with the command as it, never the
// folder opened up to this account; "" otherwise. `dir` may name a held
// folder (/proc/self/fd/N): only the folder's owner is named.
QString ownersFolder(const QString& dir, const QStringList& args)
{
    struct stat st {};
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || st.st_uid == ::geteuid()) return {};
    if (::faccessat(AT_FDCWD, QFile::encodeName(dir).constData(), W_OK | X_OK, AT_EACCESS) == 0) return {};
    if (errno != EACCES && errno != EPERM) return {};
    const QString owner = RunAsOwner::AccountName(st.st_uid);
    return QStringLiteral("이 계정(%1)에는 폴더에 쓸 권한이 없습니다 (폴더의 주인: %2).\n")
               .arg(RunAsOwner::AccountName(::geteuid()), owner)
           + QStringLiteral("이 설치는 %1 계정의 것이니, 폴더를 다른 계정이 쓸 수 있게 바꾸지 말고 %1 계정으로 실행하세요:\n").arg(owner)
           + RunAsOwner::SudoCommand(st.st_uid, QStringLiteral("tovan_insa_admin"), ProgramFolder::path(), args);
}

// A folder of the installation as opened (O_PATH): what is done in it is
// done through the descriptor, never by a name that may lead elsewhere since.
struct Held {
    int fd = -1;
    QString real;  // its path, as texts name it
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (fd >= 0) ::close(fd);
    }
    QString named() const { return QStringLiteral("/proc/self/fd/%1").arg(fd); }
    QByteArray at(const char* name) const { return QFile::encodeName(named()) + '/' + name; }
};

// A name no file in a folder has yet, for a file made there and gone again.
QByteArray freshName(const char* stem)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name(stem);
    for (int i = 0; i < 12; ++i) name += letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)];
    return name;
}

// A file made and removed in the held folder (never through a link): 0, or
// the errno its making met.
int probeAt(int dirFd)
{
    for (;;) {
        const QByteArray name = freshName(".probe-");
        const int fd = ::openat(dirFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return errno;
        ::close(fd);
        ::unlinkat(dirFd, name.constData(), 0);
        return 0;
    }
}

// Why this account cannot make a file in the held folder, as the program
// says it (another account's folder: its owner's command, `args`); "" when it can.
QString writeFault(const Held& dir, const QStringList& args)
{
    const int why = probeAt(dir.fd);
    if (why == 0) return {};
    if (const QString owners = ownersFolder(dir.named(), args); !owners.isEmpty()) return owners;
    const QString fault = FolderWriteFaultText(dir.named(), DatabaseWriter::AdminCommand);
    return fault.isEmpty() ? FileWriteFailureReason(dir.real, why) + QStringLiteral("\n그 뒤 다시 실행하세요.") : fault;
}

// A folder that could not be made: said of the nearest folder above it
// that is there, as the program says it.
QString notMadeFault(const QString& dir, const QStringList& args)
{
    const QString nl = QStringLiteral("\n");
    QString above = QDir::cleanPath(dir);
    while (!QFileInfo::exists(above) && QFileInfo(above).absolutePath() != above) above = QFileInfo(above).absolutePath();
    if (!QFileInfo(above).isDir())
        return QStringLiteral("폴더가 들어갈 자리에 파일이 있습니다: ") + above + nl
               + QStringLiteral("그 파일을 옮기거나 --home에 다른 폴더를 적은 뒤 다시 실행하세요.");
    if (const QString owners = ownersFolder(above, args); !owners.isEmpty())
        return (above == dir ? QString() : QStringLiteral("폴더를 만들 수 없습니다: ") + above + nl) + owners;
    const QString fault = FolderWriteFaultText(above, DatabaseWriter::AdminCommand);
    return (above == dir ? QString() : QStringLiteral("폴더를 만들 수 없습니다: ") + above + nl)
           + (fault.isEmpty() ? QStringLiteral("폴더를 만들 수 없습니다. 폴더 이름을 확인한 뒤 다시 실행하세요.") : fault);
}

// install.ini that could not be read (why: the errno): a disk fault said as
// the disk's, naming the file, as the restore says it.
QString iniUnread(const QString& ini, int why)
{
    const QString head = QStringLiteral("설치 설정을 읽을 수 없습니다: ");
    const QString disk = DiskReadFaultText(head, ini, why);
    return disk.isEmpty() ? head + ini + QStringLiteral("\n잠시 뒤 다시 실행하세요.") : disk;
}

// A link met at `name` in the held folder (looked at without following
// it): its refusal, "" for none.
QString linkAt(const Held& dir, const char* name, const QString& what)
{
    struct stat st {};
    if (::fstatat(dir.fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) return {};
    return RunAsOwner::LinkAtOpenText(dir.real + QLatin1Char('/') + QLatin1String(name), what, false);
}

const QString kFolderWhat = QStringLiteral("프로그램 폴더");
const QString kIniWhat = QStringLiteral("설치 설정 파일(install.ini)");
const QString kDbsWhat = QStringLiteral("데이터베이스 폴더(DBS)");
const QString kDbWhat = QStringLiteral("데이터베이스 파일(dbMain.mdb)");
const QString kJournalWhat = QStringLiteral("데이터베이스의 되돌리기 파일(dbMain.mdb-journal)");
// The engine's files in DBS/, each with what texts call it.
const std::pair<const char*, QString> kDbFiles[] = {{"dbMain.mdb", kDbWhat}, {"dbMain.mdb-journal", kJournalWhat}};
const QString kFolderOpenHead = QStringLiteral("프로그램 폴더를 열 수 없습니다: ");
const QString kDbsOpenHead = QStringLiteral("데이터베이스 폴더를 열 수 없습니다: ");

// The disk faults the engine's opens met, by the name it gave (its own
// read-only try after a failed open would leave that try's errno instead).
std::mutex engineFaultsLock;
QHash<QByteArray, int>& engineDiskFaults()
{
    static QHash<QByteArray, int> faults;
    return faults;
}

// Kept while a command other than the restore (which keeps its own) works.
struct EngineDiskFaultsKept {
    EngineDiskFaultsKept()
    {
        SqliteDb::routeEngineOpens([](const char* path, int flags, int mode) {
            const int fd = ::open(path, flags, mode);
            const int why = errno;
            {
                std::lock_guard<std::mutex> hold(engineFaultsLock);
                // The engine's read-only try after a failed read-write open
                // leaves that failure standing: its connection cannot save.
                if (fd >= 0 && (flags & O_ACCMODE) != O_RDONLY) engineDiskFaults().remove(QByteArray(path));
                else if (!DiskReadFaultText({}, {}, why).isEmpty()) engineDiskFaults().insert(QByteArray(path), why);
            }
            errno = why;
            return fd;
        });
    }
    ~EngineDiskFaultsKept() { SqliteDb::routeEngineOpens({}); }
    EngineDiskFaultsKept(const EngineDiskFaultsKept&) = delete;
    EngineDiskFaultsKept& operator=(const EngineDiskFaultsKept&) = delete;
};

// A disk fault the engine's open of the database or its journal met
// (through DBS/ as held, else by its path): said as the disk's, naming the
// file by its own path; "" for none.
QString diskFaultAtEngineOpen(const Held& dbs)
{
    for (const char* name : {"dbMain.mdb", "dbMain.mdb-journal"}) {
        const QString path = dbs.real + QLatin1Char('/') + QLatin1String(name);
        const QByteArray engineName = dbs.fd >= 0 ? dbs.at(name) : QFile::encodeName(path);
        int why = 0;
        {
            std::lock_guard<std::mutex> hold(engineFaultsLock);
            why = engineDiskFaults().value(engineName, 0);
        }
        if (why == 0) why = SqliteDb::openErrno(engineName);
        if (const QString disk = InstallationDiskFaultText(path, why); !disk.isEmpty()) return disk;
    }
    return {};
}

// Writes install.ini whole in the held program folder, its owner's alone
// (0600): a new file of a fresh name made there and synced, then renamed
// over the name, so the name's link (one swapped in since it was read) is
// never followed. 0, or the errno met (ELOOP: a link at the name).
int saveIniAt(const Held& folder, const QByteArray& bytes)
{
    QByteArray name;
    int fd = -1;
    do {
        name = freshName(".install.ini.");
        fd = ::openat(folder.fd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0) return errno;
    int why = 0;
    for (qsizetype done = 0; why == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = errno;
        else done += n;
    }
    if (why == 0 && ::fsync(fd) != 0) why = errno;
    if (::close(fd) != 0 && why == 0) why = errno;
    struct stat st {};
    if (why == 0 && ::fstatat(folder.fd, "install.ini", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) why = ELOOP;
    if (why == 0 && ::renameat(folder.fd, name.constData(), folder.fd, "install.ini") != 0) why = errno;
    if (why != 0) {
        ::unlinkat(folder.fd, name.constData(), 0);
        return why;
    }
    // The rename itself on the disk; a disk that fails the folder's open is said.
    const int dir = ::openat(folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        const int failed = errno;
        return DiskReadFaultText({}, {}, failed).isEmpty() ? 0 : failed;
    }
    ::fsync(dir);
    ::close(dir);
    return 0;
}

// A text naming files through held folders names them by the folders' own
// paths, never by /proc/self/fd.
QString realNames(QString text, const std::initializer_list<const Held*>& held)
{
    for (const Held* h : held) {
        if (h->fd < 0) continue;
        text.replace(QRegularExpression(QRegularExpression::escape(h->named()) + QStringLiteral("(?![0-9])")), h->real);
    }
    return text;
}

// A link the engine met at `name` in DBS/ (as held, else by its path): at
// its open (O_NOFOLLOW), or at a look at the name gone again by its open.
// Decided by the engine, never by what the name leads to afterwards: its
// refusal, "" for none.
QString linkTheEngineMet(const Held& dbs, const char* name, const QString& what)
{
    const QString path = dbs.real + QLatin1Char('/') + QLatin1String(name);
    const QByteArray engineName = dbs.fd >= 0 ? dbs.at(name) : QFile::encodeName(path);
    if (SqliteDb::openErrno(engineName) == ELOOP || SqliteDb::linkSeenAt(engineName))
        return RunAsOwner::LinkAtOpenText(path, what, false);
    return {};
}

// A link met at the engine's open of the database or its journal (one
// swapped in since they were looked at): its refusal, "" for none.
QString linkMetAtCreate(const Held& dbs)
{
    for (const auto& [name, what] : kDbFiles) {
        if (const QString linked = linkAt(dbs, name, what); !linked.isEmpty()) return linked;
        if (const QString linked = linkTheEngineMet(dbs, name, what); !linked.isEmpty()) return linked;
    }
    return {};
}

// The database as it stands in DBS/, looked at without following a link
// (DBS/ opened as itself from the held program folder; a folder so opened
// is handed to `keep`, where one is given, for all else done in it).
struct DatabaseLook {
    bool there = false;
    bool dbsLink = false;
    QString linked;  // DBS/ or the database a link: its refusal
    QString diskFault;  // DBS/'s open failed by the disk: said as the disk's
};
DatabaseLook lookAtDatabase(const Held& home, Held* keep = nullptr)
{
    DatabaseLook look;
    const int fd = home.fd < 0 ? -1 : ::openat(home.fd, "DBS", O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // None yet is no fault; a disk's is, never taken for none.
        const int why = errno;
        if (home.fd >= 0) look.diskFault = InstallationDiskFaultText(home.real + QStringLiteral("/DBS"), why);
        return look;
    }
    struct stat st {};
    const bool seen = ::fstat(fd, &st) == 0;
    const bool folder = seen && S_ISDIR(st.st_mode);
    if (seen && S_ISLNK(st.st_mode)) {
        look.dbsLink = true;
        look.linked = RunAsOwner::LinkAtOpenText(home.real + QStringLiteral("/DBS"), kDbsWhat, false);
    } else if (folder && ::fstatat(fd, "dbMain.mdb", &st, AT_SYMLINK_NOFOLLOW) == 0) {
        look.there = true;
        if (S_ISLNK(st.st_mode)) look.linked = RunAsOwner::LinkAtOpenText(dbFile(), kDbWhat, false);
    }
    if (folder && keep) keep->fd = fd;
    else ::close(fd);
    return look;
}

// install.ini's fault, said of the one look at it: "" for none. A fault
// that hangs on the database being there, where DBS/ or the database is a
// link, is said as that link.
QString iniFault(const InstallSettingsLook& look, const DatabaseLook& db, const QStringList& args)
{
    const QString fault = InstallSettingsFaultText(dbFile(), look, db.there, DatabaseWriter::AdminCommand, args);
    if (fault.isEmpty()) return {};
    return look.err != ELOOP && !db.linked.isEmpty() ? db.linked : fault;
}

// What the layer would say, kept until it is known whether a link met at
// the open is to be said instead.
class HeldMessages : public seam::IMessages {
public:
    int show(const QString& text, const QString& title, int style) override
    {
        held.push_back({text, title, style});
        // The answers the tool's own messages give (their default).
        switch (style & 7) {
        case seam::kYesNo: return (style & seam::kDefaultButton2) ? seam::kResNo : seam::kResYes;
        case seam::kYesNoCancel: return seam::kResCancel;
        default: return seam::kResOk;
        }
    }
    struct Shown {
        QString text, title;
        int style;
    };
    std::vector<Shown> held;
};

// The program folder init works in, held (home->real: its path): the one
// root's decision on its owner walked to and judged (RunAsOwner), whatever
// its name leads to since; else the folder given, followed as the restore
// follows it. One missing (when judged, or now) is made in the folder above
// and opened once as itself: a link there was put in since, and is said as
// one, never followed. The refusal, "" when held.
QString holdProgramFolder(Held* home, const QStringList& args)
{
    const QString folder = home->real;
    const QString unchanged = QStringLiteral("\n새 설치를 만들지 않았습니다. 바뀐 것은 없습니다.");
    const QString notWritten = QStringLiteral("프로그램 폴더를 쓸 수 없습니다: ") + folder + QLatin1Char('\n');
    const RunAsOwner::DecidedFolder decided = RunAsOwner::TakeDecidedFolder();
    if (decided.fd >= 0) {
        home->fd = decided.fd;
        return {};
    }
    int why = ENOENT;
    if (!decided.missing) {
        home->fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (home->fd >= 0) return {};
        why = errno;
    }
    if (const QString disk = InstallationDiskFaultText(folder, why); !disk.isEmpty()) return disk + unchanged;
    const QFileInfo named(folder);
    const QByteArray name = QFile::encodeName(named.fileName());
    if (why != ENOENT || name.isEmpty()) return notWritten + notMadeFault(folder, args);
    // The folders above as given (links there followed); made where missing.
    Held above;
    above.real = named.absolutePath();
    if (QDir().mkpath(above.real)) above.fd = ::open(QFile::encodeName(above.real).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (above.fd < 0) {
        why = errno;
        const QString disk = DiskReadFaultText(QStringLiteral("프로그램 폴더가 들어갈 폴더를 열 수 없습니다: "), above.real, why);
        return disk.isEmpty() ? notWritten + notMadeFault(folder, args) : disk + unchanged;
    }
    const bool made = ::mkdirat(above.fd, name.constData(), 0777) == 0;
    if (made || errno == EEXIST) home->fd = ::openat(above.fd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (home->fd >= 0) return {};
    why = errno;
    if (const QString linked = linkAt(above, name.constData(), kFolderWhat); !linked.isEmpty()) return linked + unchanged;
    if (const QString disk = DiskReadFaultText(made ? kFolderOpenHead : QStringLiteral("프로그램 폴더를 만들 수 없습니다: "), folder, why);
        !disk.isEmpty())
        return disk + (made ? QString() : unchanged);
    return notWritten + notMadeFault(folder, args);
}

int cmdInit(const QStringList& args, QTextStream& out)
{
    const QString folder = ProgramFolder::path();
    const QString unchanged = QStringLiteral("\n새 설치를 만들지 않았습니다. 바뀐 것은 없습니다.");
    // Held: all else is done through it.
    Held home;
    home.real = folder;
    if (const QString refused = holdProgramFolder(&home, args); !refused.isEmpty()) throw Failure{refused};
    if (const QString why = writeFault(home, args); !why.isEmpty())
        throw Failure{QStringLiteral("프로그램 폴더를 쓸 수 없습니다: ") + folder + QLatin1Char('\n') + why};
    // DBS/ a link: said as one, before anything is said of what it leads to.
    if (const QString linked = linkAt(home, "DBS", kDbsWhat); !linked.isEmpty()) throw Failure{linked + unchanged};
    // A database whose install.ini is lost, unreadable or without its key:
    // a new key would never open it, so nothing is made; nor where install.ini
    // is no file (its key could not be saved).
    // install.ini judged by one open of it, no link followed; the database
    // looked at the same way.
    const InstallSettingsLook look = LookAtInstallSettings(home.fd);
    const DatabaseLook db = lookAtDatabase(home);
    if (!db.diskFault.isEmpty()) throw Failure{db.diskFault + unchanged};
    if (const QString fault = iniFault(look, db, args); !fault.isEmpty()) throw Failure{fault + unchanged};
    const QString ini = InstallSettings::filePath(folder);
    const QByteArray& bytes = look.bytes;
    const int why = look.err;
    if (why == ELOOP) throw Failure{RunAsOwner::LinkAtOpenText(ini, kIniWhat, false) + unchanged};
    if (why != 0 && why != ENOENT) throw Failure{iniUnread(ini, why) + unchanged};
    Held dbs;
    dbs.real = folder + QStringLiteral("/DBS");
    const bool dbsThere = ::mkdirat(home.fd, "DBS", 0777) == 0 || errno == EEXIST;
    if (dbsThere) dbs.fd = ::openat(home.fd, "DBS", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dbs.fd < 0) {
        const int why = errno;
        if (const QString linked = linkAt(home, "DBS", kDbsWhat); !linked.isEmpty()) throw Failure{linked + unchanged};
        if (const QString disk = DiskReadFaultText(dbsThere ? kDbsOpenHead : QStringLiteral("데이터베이스 폴더를 만들 수 없습니다: "),
                                                   dbs.real, why);
            !disk.isEmpty())
            throw Failure{disk};
        throw Failure{QStringLiteral("데이터베이스 폴더를 쓸 수 없습니다: ") + dbs.real + QLatin1Char('\n') + notMadeFault(dbs.real, args)};
    }
    if (const QString fault = writeFault(dbs, args); !fault.isEmpty())
        throw Failure{QStringLiteral("데이터베이스 폴더를 쓸 수 없습니다: ") + dbs.real + QLatin1Char('\n') + fault};
    // The database or its journal a link: said as one (at a journal link
    // the engine making the database would drop the link and go on).
    for (const auto& [name, what] : kDbFiles)
        if (const QString linked = linkAt(dbs, name, what); !linked.isEmpty()) throw Failure{linked + unchanged};
    struct stat st {};
    if (::fstatat(dbs.fd, "dbMain.mdb", &st, AT_SYMLINK_NOFOLLOW) == 0) {
        out << "데이터베이스가 이미 있습니다: " << dbFile() << Qt::endl;
        return 0;
    }
    InstallSettings inst;
    InstallSettings::parse(bytes, &inst);
    if (inst.dbPassword.isEmpty()) {
        inst.dbPassword = InstallSettings::generatePassword();
        const int saved = saveIniAt(home, inst.bytesOver(bytes));
        if (saved == ELOOP) throw Failure{RunAsOwner::LinkAtOpenText(ini, kIniWhat, false) + unchanged};
        if (saved != 0) {
            const QString head = QStringLiteral("설치 설정을 저장할 수 없습니다: ");
            const QString disk = DiskReadFaultText(head, ini, saved);
            throw Failure{disk.isEmpty() ? head + ini + QLatin1Char('\n') + FileWriteFailureReason(folder, saved)
                                               + QStringLiteral("\n그 뒤 다시 실행하세요.")
                                         : disk};
        }
    }
    // Made through DBS/ as held: a link swapped in for it later is never followed.
    // What the layer says while the database is made is held until it is
    // known whether a link or the disk is to be said instead.
    QString notMade;
    HeldMessages said;
    bool made = false;
    {
        seam::Bindings b = seam::bindings();
        b.messages = &said;
        seam::ScopedBindings scoped(b);
        made = CreateNewDatabase(dbs.named() + QStringLiteral("/dbMain.mdb"), inst.dbPassword, &notMade);
    }
    if (!made) {
        if (const QString linked = linkMetAtCreate(dbs); !linked.isEmpty()) throw Failure{linked};
        if (const QString disk = diskFaultAtEngineOpen(dbs); !disk.isEmpty()) throw Failure{disk};
    }
    for (const HeldMessages::Shown& m : said.held) seam::messages().show(realNames(m.text, {&home, &dbs}), m.title, m.style);
    if (!made) throw Failure{QStringLiteral("데이터베이스를 만들 수 없습니다: ") + realNames(notMade, {&home, &dbs})};
    out << "데이터베이스를 만들었습니다: " << dbFile() << Qt::endl;
    return 0;
}

// DBS/ as the command opened it (O_PATH, no link followed), through which
// the engine opens the database: a link swapped in for DBS/ later is never
// followed. Closed with the connection.
Held& dbsHeld()
{
    static Held held;
    return held;
}

// A link the engine's open of the database or its journal met (O_NOFOLLOW,
// through DBS/ as held): its refusal, "" for none. Decided by that open,
// never by what the names lead to afterwards.
QString linkMetAtOpen()
{
    for (const auto& [name, what] : kDbFiles)
        if (const QString linked = linkTheEngineMet(dbsHeld(), name, what); !linked.isEmpty()) return linked;
    return {};
}

// A text naming the database through the held folder names DBS/ itself.
QString asNamed(const QString& text) { return realNames(text, {&dbsHeld()}); }


// Opens the program folder's database with the installation's password
// (`args`: the command, named again where it is another account's to run).
// install.ini and the database are opened without following a link at their
// last step; the file the engine opened is the one in DBS/ (a link swapped
// in for DBS/ or the file and back meanwhile is refused as a link is).
void connect(const QStringList& args)
{
    // The program folder given is followed, as init follows it, then held:
    // install.ini is judged by one open of it there, no link followed.
    Held home;
    home.real = ProgramFolder::path();
    home.fd = ::open(QFile::encodeName(home.real).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    InstallSettingsLook look;
    if (home.fd >= 0) look = LookAtInstallSettings(home.fd);
    else look.err = errno;
    if (home.fd < 0)
        if (const QString disk = InstallationDiskFaultText(home.real, look.err); !disk.isEmpty()) throw Failure{disk};
    const QString ini = InstallSettings::filePath(home.real);
    // DBS/ opened once, as itself, and held: the engine opens the database through it.
    Held& dbs = dbsHeld();
    dbs.real = home.real + QStringLiteral("/DBS");
    const DatabaseLook db = lookAtDatabase(home, &dbs);
    if (!db.diskFault.isEmpty()) throw Failure{db.diskFault};
    // DBS/ a link: said as one, before anything is said of what it leads to.
    if (look.err != ELOOP && db.dbsLink) throw Failure{db.linked};
    // Settings that give no key for a database that is there: said as the program says it.
    if (const QString fault = iniFault(look, db, args); !fault.isEmpty()) throw Failure{fault};
    if (look.err == ELOOP) throw Failure{RunAsOwner::LinkAtOpenText(ini, kIniWhat, false)};
    // A mistyped --home: said as such, never as a missing database.
    if (look.err == ENOENT) throw Failure{NoInstallationText(ProgramFolder::path())};
    if (look.err != 0) throw Failure{iniUnread(ini, look.err)};
    InstallSettings inst;
    InstallSettings::parse(look.bytes, &inst);
    if (db.dbsLink) throw Failure{db.linked};
    HeldMessages held;
    bool connected = false;
    {
        seam::Bindings b = seam::bindings();
        b.messages = &held;
        seam::ScopedBindings scoped(b);
        connected = DBConnect(dbs.fd >= 0 ? dbs.named() + QStringLiteral("/dbMain.mdb") : dbFile(), inst.dbPassword);
    }
    // A link the engine's open met (O_NOFOLLOW through DBS/ as held) is said
    // as one; the file it opened is the one in DBS/.
    if (!connected) {
        if (const QString linked = linkMetAtOpen(); !linked.isEmpty()) {
            DBTerminate();
            throw Failure{linked};
        }
        if (const QString disk = diskFaultAtEngineOpen(dbs); !disk.isEmpty()) {
            DBTerminate();
            throw Failure{disk};
        }
        // The key is install.ini's as judged above: a file it does not open
        // is another installation's or damaged, never said of install.ini
        // looked at again by its name (one swapped for a link meanwhile).
        const ErrState last = LastError();
        if ((last.number & 0xff) == SQLITE_NOTADB && !held.held.empty())
            held.held.back().text = QStringLiteral("DB 연결 실패\r\n") + QString::number(last.number) + QStringLiteral(" : ")
                                    + ForeignDatabaseText(dbs.fd >= 0 ? dbs.named() + QStringLiteral("/dbMain.mdb") : dbFile());
    }
    for (const HeldMessages::Shown& m : held.held) seam::messages().show(asNamed(m.text), m.title, m.style);
    if (!connected) throw Failure{};  // the layer has said why
}

// A command that saves needs the engine's journal beside the database: a
// folder it cannot make one in is said as the program says it at start,
// before anything is asked or changed.
void refuseUnwritableFolder()
{
    // Judged of DBS/ as held, never of what its name leads to now: no chmod
    // is said of a link swapped in for it.
    const Held& dbs = dbsHeld();
    const QString text = dbs.fd >= 0 ? asNamed(UnwritableDatabaseFolderText(dbs.named() + QStringLiteral("/dbMain.mdb"),
                                                                            DatabaseWriter::AdminCommand))
                                     : UnwritableDatabaseFolderText(dbFile(), DatabaseWriter::AdminCommand);
    if (!text.isEmpty()) throw Failure{text};
}

QString userCode(const QString& loginId)
{
    const Recordset rs = Conn().queryOrThrow(QStringLiteral("SELECT code FROM local_user WHERE upper(loginid) = ?"),
                                             {loginId.toUpper()});
    if (rs.eof()) throw Failure{QStringLiteral("없는 사용자입니다: ") + loginId};
    return rs.text(QStringLiteral("code"));
}

int cmdUsers(QTextStream& out)
{
    const Recordset rs = Conn().queryOrThrow(
        QStringLiteral("SELECT u.code, u.loginid, u.name,"
                       " (SELECT COUNT(*) FROM priv_menu AS p WHERE p.ucode = u.code) AS rights"
                       " FROM local_user AS u ORDER BY u.code"));
    for (const QVariantList& row : rs.rows())
        out << row[0].toString() << '\t' << row[1].toString() << '\t' << row[2].toString() << '\t'
            << row[3].toLongLong() << '\n';
    return 0;
}

// A word with its particle: the first form after a final consonant (이, 을), else the second (가, 를).
QString withParticle(const QString& word, const QString& afterConsonant, const QString& afterVowel)
{
    const char16_t last = word.isEmpty() ? 0 : word.back().unicode();
    const bool finalConsonant = last >= 0xAC00 && last <= 0xD7A3 && (last - 0xAC00) % 28 != 0;
    return word + (finalConsonant ? afterConsonant : afterVowel);
}

void checkText(const QString& what, const QString& value)
{
    if (value.trimmed().isEmpty())
        throw Failure{withParticle(what, QStringLiteral("이"), QStringLiteral("가")) + QStringLiteral(" 비어 있습니다. ")
                      + withParticle(what, QStringLiteral("을"), QStringLiteral("를")) + QStringLiteral(" 적어 다시 실행하세요.")};
    if (value.contains(QChar(0))) throw Failure{what + QStringLiteral("에 쓸 수 없는 문자가 있습니다.")};
}

int cmdAddUser(const QString& code, const QString& loginId, const QString& name)
{
    checkText(QStringLiteral("사용자 코드"), code);
    checkText(QStringLiteral("로그인 ID"), loginId);
    checkText(QStringLiteral("이름"), name);
    if (code.size() > 2) throw Failure{QStringLiteral("사용자 코드는 두 글자까지입니다: ") + code};
    Transaction tx(Conn());
    if (!tx.ok()) throw tx.error();
    if (Conn().queryOrThrow(QStringLiteral("SELECT 1 FROM local_user WHERE code = ?"), {code}).RecordCount() > 0)
        throw Failure{QStringLiteral("이미 있는 사용자 코드입니다: ") + code};
    if (Conn().queryOrThrow(QStringLiteral("SELECT 1 FROM local_user WHERE upper(loginid) = ?"), {loginId.toUpper()})
            .RecordCount()
        > 0)
        throw Failure{QStringLiteral("이미 있는 로그인 ID입니다: ") + loginId};
    // Login ids are kept upper-cased: the login window upper-cases what is typed.
    Conn().execOrThrow(QStringLiteral("INSERT INTO local_user (code, loginid, name, loginpwd) VALUES (?, ?, ?, '')"),
                       {code, loginId.toUpper(), name});
    if (!tx.commit()) throw tx.error();
    return 0;
}

// An empty password would let anyone at a PC log in under that id.
QString emptyPasswordText() { return QStringLiteral("빈 암호는 쓸 수 없습니다. 새 암호를 입력하세요. 암호를 바꾸지 않았습니다."); }

// The new password: at a terminal asked twice and compared, else one line of in.
QString newPassword(QTextStream& in, const SecretPrompt& prompt)
{
    if (prompt) {
        const std::optional<QString> first = prompt(QStringLiteral("새 암호: "));
        if (!first) throw Failure{QStringLiteral("새 암호를 읽을 수 없습니다.")};
        if (first->isEmpty()) throw Failure{emptyPasswordText()};
        const std::optional<QString> again = prompt(QStringLiteral("새 암호 확인: "));
        if (!again) throw Failure{QStringLiteral("새 암호를 읽을 수 없습니다.")};
        if (*first != *again) throw Failure{QStringLiteral("두 번 입력한 암호가 서로 다릅니다. 암호를 바꾸지 않았습니다.")};
        return *first;
    }
    if (in.atEnd()) throw Failure{QStringLiteral("표준입력에서 새 암호를 읽을 수 없습니다.")};
    QString pw = in.readLine();
    if (pw.endsWith(QLatin1Char('\r'))) pw.chop(1);
    return pw;
}

int cmdSetPassword(const QString& loginId, QTextStream& in, const SecretPrompt& prompt)
{
    const QString code = userCode(loginId);
    const QString pw = newPassword(in, prompt);
    if (pw.isEmpty()) throw Failure{emptyPasswordText()};
    if (pw.contains(QChar(0))) throw Failure{QStringLiteral("암호에 쓸 수 없는 문자가 있습니다.")};
    const QString hash = HashPassword(pw);
    if (hash.isEmpty()) throw Failure{QStringLiteral("암호를 처리할 수 없습니다.")};
    Conn().execOrThrow(QStringLiteral("UPDATE local_user SET loginpwd = ? WHERE code = ?"), {hash, code});
    return 0;
}

// A rights key that one of the program's menus has, upper-cased as stored.
QString knownMenuKey(const QString& menuKey)
{
    if (!FindMenuItemByKey(menuKey)) {
        QString why = QStringLiteral("메뉴에 없는 메뉴 키입니다: ") + menuKey;
        // A form whose menu item has a key of its own: that key is meant.
        for (const MenuItemDef& d : MainMenuItems())
            if (!d.key.isEmpty() && d.form.compare(menuKey, Qt::CaseInsensitive) == 0)
                why += QStringLiteral("\n") + d.caption + QStringLiteral(" 화면(") + d.form + QStringLiteral(")의 메뉴 키는 ")
                       + d.key + QStringLiteral("입니다.");
        throw Failure{why};
    }
    return menuKey.toUpper();
}

int cmdGrant(const QString& loginId, const QString& menuKey)
{
    checkText(QStringLiteral("메뉴 키"), menuKey);
    Transaction tx(Conn());
    if (!tx.ok()) throw tx.error();
    const QString code = userCode(loginId);
    const QString key = knownMenuKey(menuKey);
    const Recordset rs = Conn().queryOrThrow(QStringLiteral("SELECT menuid FROM app_menu WHERE menuname = ?"), {key});
    qint64 menuId = 0;
    if (rs.eof()) {
        Conn().execOrThrow(QStringLiteral("INSERT INTO app_menu (menuname, bigo) VALUES (?, '')"), {key});
        menuId = Conn().lastInsertId();
    } else {
        menuId = rs.toInt(QStringLiteral("menuid"));
    }
    Conn().execOrThrow(QStringLiteral("INSERT OR IGNORE INTO priv_menu (menuid, ucode) VALUES (?, ?)"), {menuId, code});
    if (!tx.commit()) throw tx.error();
    return 0;
}

int cmdRevoke(const QString& loginId, const QString& menuKey)
{
    checkText(QStringLiteral("메뉴 키"), menuKey);
    Transaction tx(Conn());
    if (!tx.ok()) throw tx.error();
    const QString code = userCode(loginId);
    const QString key = knownMenuKey(menuKey);
    const qint64 n = Conn().execOrThrow(
        QStringLiteral("DELETE FROM priv_menu WHERE ucode = ? AND menuid IN (SELECT menuid FROM app_menu WHERE menuname = ?)"),
        {code, key});
    if (n == 0) throw Failure{QStringLiteral("부여되지 않은 권한입니다: ") + loginId + QLatin1Char(' ') + key};
    if (!tx.commit()) throw tx.error();
    return 0;
}

}  // namespace

int RunAdminCommand(const QStringList& args, QTextStream& in, QTextStream& out, QTextStream& err,
                    const SecretPrompt& prompt)
{
    const QString cmd = args.value(0);
    auto isHelp = [](const QString& a) { return a == QLatin1String("--help") || a == QLatin1String("-h"); };
    // Asking how to use the tool is no failure: the usage goes to standard output.
    if (args.size() == 1 && isHelp(cmd)) {
        out << usage() << Qt::endl;
        return 0;
    }
    const CommandDef* def = findCommand(cmd);
    if (!def) {
        if (cmd.isEmpty())
            err << "명령이 없습니다.\n";
        else
            err << "알 수 없는 명령입니다: " << cmd << '\n';
        err << usage() << Qt::endl;
        return 1;
    }
    if (args.size() == 2 && isHelp(args[1])) {
        out << commandHelp(*def) << Qt::endl;
        return 0;
    }
    if (args.size() - 1 != arityOf(*def)) {
        err << "인수의 수가 맞지 않습니다.\n" << commandHelp(*def) << Qt::endl;
        return 1;
    }
    int rc = 1;
    try {
        // A file of the installation that is its account's link to another
        // account's is refused before anything there is read or said of it.
        if (const QString linked = RunAsOwner::InstallationLinkText(ProgramFolder::path(), false, InstallationDiskFaultText);
            !linked.isEmpty())
            throw Failure{linked
                          + (cmd == QLatin1String("restore") ? QLatin1Char('\n') + RestoreUnchangedText()
                                                             : QStringLiteral("\n명령을 실행하지 않았습니다. 바뀐 것은 없습니다."))};
        std::optional<EngineDiskFaultsKept> faultsKept;
        if (cmd != QLatin1String("restore")) faultsKept.emplace();
        if (cmd == QLatin1String("init")) {
            rc = cmdInit(args, out);
        } else if (cmd == QLatin1String("restore")) {
            rc = RestoreBackup(args[1], out, err);
        } else {
            connect(args);
            if (cmd != QLatin1String("users")) refuseUnwritableFolder();
            if (cmd == QLatin1String("users")) rc = cmdUsers(out);
            else if (cmd == QLatin1String("add-user")) rc = cmdAddUser(args[1], args[2], args[3]);
            else if (cmd == QLatin1String("set-password")) rc = cmdSetPassword(args[1], in, prompt);
            else if (cmd == QLatin1String("grant")) rc = cmdGrant(args[1], args[2]);
            else if (cmd == QLatin1String("revoke")) rc = cmdRevoke(args[1], args[2]);
        }
    } catch (const Failure& f) {
        if (!f.message.isEmpty()) err << QString(f.message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << Qt::endl;
        rc = 1;
    } catch (const DbError& e) {
        // Said in Korean as the program says it; a code without a text of its own by its number only.
        // A journal or database met as a link at a write's open: the link said.
        QString why = linkMetAtOpen();
        // The database's name swapped for a link since it was opened (a save
        // finds its file gone): the link said, not a file moved away.
        if (why.isEmpty() && dbsHeld().fd >= 0) why = linkAt(dbsHeld(), "dbMain.mdb", kDbWhat);
        // The disk failed the engine's open of the database or its journal:
        // said as the disk's, never as a right to check.
        if (why.isEmpty()) why = diskFaultAtEngineOpen(dbsHeld());
        if (why.isEmpty()) why = asNamed(DbFaultText(e));
        if (why.isEmpty())
            why = QStringLiteral("데이터베이스 오류(") + QString::number(e.number) + QStringLiteral(")가 발생하여 명령을 마치지 못했습니다.");
        err << QString(why).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << Qt::endl;
        rc = 1;
    }
    DBTerminate();
    return rc;
}

QString InstallationDiskFaultText(const QString& at, int err)
{
    const QString folder = ProgramFolder::path();
    const std::pair<QString, QString> heads[] = {
        {folder, kFolderOpenHead},
        {InstallSettings::filePath(folder), QStringLiteral("설치 설정 파일(install.ini)을 열 수 없습니다: ")},
        {folder + QStringLiteral("/DBS"), kDbsOpenHead},
        {dbFile(), QStringLiteral("데이터베이스 파일을 열 수 없습니다: ")},
        {dbFile() + QStringLiteral("-journal"), QStringLiteral("데이터베이스의 되돌리기 파일을 열 수 없습니다: ")},
        {folder + QStringLiteral("/Backup"), QStringLiteral("백업 폴더를 열 수 없습니다: ")},
    };
    QString head = QStringLiteral("프로그램 폴더로 가는 길의 폴더를 열 수 없습니다: ");
    for (const auto& [path, named] : heads)
        if (at == path) head = named;
    return DiskReadFaultText(head, at, err);
}
