#include "mdbfunc.h"

#include "dbplace.h"

#include "appglobals.h"
#include "msgbox.h"
#include "installsettings.h"
#include "programfolder.h"
#include "runasowner.h"
#include "seams.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

SqliteDb* g_oConn = nullptr;
bool g_bDBReadOnly = false;
bool g_bSqlLog = false;

namespace {
// The key g_oConn opened its file with (see ConnectedDatabaseKey).
QString& connectedKey()
{
    static QString key;
    return key;
}

const QString kModule = QStringLiteral("modMDB_Func");

QString logFileFor(const QDate& d)
{
    return ProgramFolder::file(QStringLiteral("SQLLog_") + d.toString(QStringLiteral("yyMMdd"))
                               + QStringLiteral(".dat"));
}

// Statements only, with their placeholders: bound values never reach the log.
void writeSqlLog(const QString& sql)
{
    if (!g_bSqlLog) return;
    const QDateTime now = seam::clock().now();
    QFile f(logFileFor(now.date()));
    const bool existed = f.exists();
    if (!f.open(QIODevice::Append)) return;
    if (!existed) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write((now.toString(QStringLiteral("yyMMddHHmmss")) + QLatin1Char('\t') + sql + QStringLiteral(";\r\n"))
                .toUtf8());
}

void showOpenError(const DbError& e, const QString& sql)
{
    SetLastError(e);  // a caller tells a failed query from one that found nothing
    const QString known = DbFaultText(e);
    if (!known.isEmpty()) {
        seam::messages().show(known, AppTitle(), seam::kOkOnly | seam::kExclamation);
        return;
    }
    QString first = e.description;
    QString title = QStringLiteral("ERROR");
    if (e.number == 91) {
        first = QStringLiteral("Data Base MDB가 선언되지 않았습니다.");
        title = QStringLiteral("MDB 오류");
    } else if ((e.number & 0xff) == SQLITE_ERROR && e.description.contains(QLatin1String("syntax error"))) {
        first = QStringLiteral("Jet Data Base Engine의 식을 확인하세요.");
        title = QStringLiteral("Query");
    } else if ((e.number & 0xff) == SQLITE_BUSY || (e.number & 0xff) == SQLITE_LOCKED) {
        title = QStringLiteral("MDB 오류");
    }
    ShowInfoMsg(first + QLatin1Char('\r') + sql, title);
}

// "DB 연결 실패", the fault's number and its cause (in Korean where the
// fault is one the user can act on: another PC saving, the file ...).
// sMainFile: the program's database, whose key is the installation's; a
// file that key does not open is said as such, with what to do.
void showConnectFailure(const DbError& e, const QString& sMainFile = {})
{
    SetLastError(e);
    QString cause = DbFaultReason(e);
    if (!sMainFile.isEmpty()) {
        // The program's own database: what became of it and how it comes back.
        const int primary = e.number & 0xff;
        if (primary == SQLITE_NOTADB) {
            // Settings that gave no key (lost, unreadable): no other installation's file.
            cause = InstallSettingsFaultText(sMainFile);
            if (cause.isEmpty()) cause = ForeignDatabaseText(sMainFile);
        } else if (primary == SQLITE_CORRUPT) {
            cause = DamagedDatabaseText(sMainFile);
        } else if (primary == SQLITE_CANTOPEN && !QFileInfo::exists(sMainFile)
                   && (QFileInfo(sMainFile).absoluteDir().exists() || InstallationOfDatabaseExists(sMainFile))) {
            cause = MissingDatabaseText(sMainFile);  // the file alone, or its DBS with it (a lost disk)
        }
    }
    seam::messages().show(QStringLiteral("DB 연결 실패\r\n") + QString::number(e.number) + QStringLiteral(" : ") + cause,
                          QStringLiteral("오류"), seam::kOkOnly | seam::kExclamation);
}

// A box without a title of its own: the application's title.
void showOverflow(const QString& text)
{
    seam::messages().show(text, AppTitle(), seam::kOkOnly | seam::kInformation);
}

QString zeroPad(qint64 n, int width) { return QString::number(n).rightJustified(width, QLatin1Char('0')); }

QString andWhere(const QString& sWhere) { return sWhere.isEmpty() ? QString() : QStringLiteral(" AND ") + sWhere; }

// Digits only, not empty: the engine's form of the numeric-code test.
QString isDigits(const QString& f)
{
    return QStringLiteral("(") + f + QStringLiteral(" <> '' AND ") + f + QStringLiteral(" NOT GLOB '*[^0-9]*')");
}

// A bound past every text that starts with prefix ("<prefix>" then U+10FFFF),
// so "field >= prefix AND field < bound" is a range the field's index serves.
QString prefixBound(const QString& prefix)
{
    static const char32_t last[] = {0x10FFFF};
    return prefix + QString::fromUcs4(last, 1);
}

// The index range of the prefix, ahead of the exact tests.
QString prefixRange(const QString& f) { return f + QStringLiteral(" >= ? AND ") + f + QStringLiteral(" < ?"); }

}  // namespace

SqliteDb& Conn()
{
    if (!g_oConn || !g_oConn->isOpen()) throw DbError(91, QStringLiteral("Object variable not set"));
    return *g_oConn;
}

namespace {
// The installation a database file belongs to: the folder above its DBS (a
// client's is the server's, through its mount).
QString homeOf(const QString& sFile)
{
    QDir dbs = QFileInfo(sFile).absoluteDir();
    return dbs.dirName().compare(QLatin1String("DBS"), Qt::CaseInsensitive) == 0 && dbs.cdUp() ? dbs.absolutePath()
                                                                                              : ProgramFolder::path();
}

// The account of a user id, by name where it has one.
QString accountName(uid_t uid)
{
    const passwd* pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

// The account owning a file or folder; "" when it cannot be seen.
QString ownerOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return accountName(st.st_uid);
}

// An installation this PC reaches on another one: a client's server (not
// the program folder in use), or a folder seen through one of this user's
// drives (the admin tool run from a client on the server's folder).
bool onAnotherPC(const QString& home)
{
    const QString here = ProgramFolder::path();
    const QString cleaned = QDir::cleanPath(home);
    const QFileInfo hi(home);
    const bool same = cleaned == here || (hi.exists() && hi.canonicalFilePath() == QFileInfo(here).canonicalFilePath());
    return !same || cleaned.startsWith(QDir::cleanPath(SettingsStore::drivesFolder()) + QLatin1Char('/'));
}

// The account a folder belongs to where it is not the one this process runs
// as (its commands are that account's); "" where it is this one's or unseen.
QString otherOwnerOf(const QString& folder)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || st.st_uid == ::geteuid()) return {};
    return accountName(st.st_uid);
}

// How a backup is brought back into the installation of sFile (and, with
// init, a new database made there). A server's is mended on the server, by
// its account: made from a client, the files would be the client's account's,
// which the server's program cannot write. So is a folder of another account
// seen here (the server's at its mount point, another user's): its owner named.
QString mendLines(const QString& sFile, bool withInit)
{
    const QString nl = QStringLiteral("\r\n");
    const QString home = homeOf(sFile);
    const bool server = onAnotherPC(home);
    const QString owner = otherOwnerOf(home);
    const QString me = accountName(::geteuid());
    const QString where = server ? QStringLiteral("서버에서 ") : QString();
    auto command = [&](const QString& c) {
        if (server) return QStringLiteral("tovan_insa_admin ") + c;
        if (!owner.isEmpty())
            return QStringLiteral("sudo -u ") + ProgramFolder::shellWord(owner) + QStringLiteral(" tovan_insa_admin --home ")
                   + ProgramFolder::shellWord(home) + QLatin1Char(' ') + c;
        return ProgramFolder::adminCommand(c, home);
    };
    QString text;
    if (server) {
        text += QStringLiteral("이 데이터베이스는 서버의 것입니다. 아래 명령은 이 PC가 아니라 서버에서, 서버의 프로그램 폴더의 주인 계정으로 실행하세요.")
                + nl;
        if (!owner.isEmpty())
            text += QStringLiteral("(이 PC에서 보이는 서버의 프로그램 폴더의 주인: ") + owner + QStringLiteral(", 이 PC의 계정: ") + me
                    + QStringLiteral(")") + nl;
        text += QStringLiteral("(이 PC에서 실행하면 이 PC의 계정으로 서버에 파일이 만들어져, 서버의 프로그램이 자료를 저장하지 못합니다.)") + nl;
    } else if (!owner.isEmpty()) {
        text += QStringLiteral("이 설치의 프로그램 폴더는 ") + owner + QStringLiteral(" 계정의 것입니다: ") + QDir::toNativeSeparators(home) + nl
                + QStringLiteral("아래 명령은 이 계정(") + me + QStringLiteral(")이 아니라 ") + owner + QStringLiteral(" 계정으로 실행하세요.") + nl
                + QStringLiteral("(이 계정으로 실행하면 폴더에 쓸 수 없거나, 만든 파일을 ") + owner
                + QStringLiteral(" 계정의 프로그램이 쓰지 못합니다. 다른 PC(서버)의 폴더를 이 PC에 연결해 둔 것이면 그 PC에서, "
                                 "--home에 그 PC에서의 프로그램 폴더를 적어 실행하세요.)")
                + nl;
    }
    text += QStringLiteral("백업 파일에서 자료를 되살리려면 모든 PC에서 프로그램을 닫고 ") + where + QStringLiteral("다음 명령을 실행하세요.") + nl
            + QStringLiteral("(백업 파일 옆의 암호 파일 <백업 파일>.key가 함께 있어야 합니다.)") + nl
            + command(QStringLiteral("restore <백업 파일>"));
    if (withInit)
        text += nl + nl + QStringLiteral("백업 없이 새 데이터베이스로 시작하려면 ") + where + QStringLiteral("다음 명령을 실행하세요.") + nl
                + command(QStringLiteral("init"));
    if (server)
        text += nl + nl
                + QStringLiteral("서버의 프로그램 폴더가 그 계정의 기본 폴더(~/.local/share/tovan_insa)가 아니면 명령에 --home <서버의 프로그램 폴더>를 붙이세요.");
    return text;
}
}  // namespace

QString ForeignDatabaseText(const QString& sFile)
{
    const QString nl = QStringLiteral("\r\n");
    return QStringLiteral("데이터베이스 파일을 이 설치의 암호로 열 수 없습니다.") + nl
           + QStringLiteral("다른 설치에서 만든 파일이거나 손상된 파일입니다.") + nl + QDir::toNativeSeparators(sFile) + nl
           + nl + mendLines(sFile, false);
}

QString DamagedDatabaseText(const QString& sFile)
{
    const QString nl = QStringLiteral("\r\n");
    return QStringLiteral("데이터베이스 파일이 손상되어 자료를 읽거나 쓸 수 없습니다.") + nl + QDir::toNativeSeparators(sFile)
           + nl + nl + mendLines(sFile, false);
}

QString MissingDatabaseText(const QString& sFile)
{
    const QString nl = QStringLiteral("\r\n");
    const QString head = onAnotherPC(homeOf(sFile)) ? QStringLiteral("서버의 데이터베이스 파일이 없습니다.")
                                                    : QStringLiteral("데이터베이스 파일이 없습니다.");
    return head + nl + QDir::toNativeSeparators(sFile) + nl + nl + mendLines(sFile, true);
}

namespace {
// Why this process cannot make and remove files in the folder (the engine's
// journal) and what mends it, in Korean; no cause when it can. Asked as the
// engine's own calls are (the effective user), so a program run by another
// account is told so.
struct FolderWriteFault {
    QString cause;
    QString remedy;  // what to do before trying again
};
FolderWriteFault folderWriteFault(const QString& sFolder)
{
    const QByteArray p = QFile::encodeName(sFolder);
    if (::faccessat(AT_FDCWD, p.constData(), W_OK | X_OK, AT_EACCESS) == 0) return {};
    const int why = errno;
    if (why == ENOENT || why == ENOTDIR) return {};  // a folder gone is said as such elsewhere
    if (why == EROFS)
        return {QStringLiteral("폴더가 읽기 전용으로 연결된 디스크에 있습니다."), QStringLiteral("디스크를 읽기/쓰기로 다시 연결한 뒤")};
    const QString owner = ownerOf(sFolder);
    const QString account = QStringLiteral("이 계정(") + accountName(::geteuid()) + QStringLiteral(")에는 폴더에 쓸 권한이 없습니다");
    return {owner.isEmpty() ? account + QLatin1Char('.') : account + QStringLiteral(" (폴더의 주인: ") + owner + QStringLiteral(")."),
            QStringLiteral("폴더에 쓰기 권한을 주거나 폴더의 주인 계정으로 실행한 뒤")};
}

const QString kStartAgain = QStringLiteral(" 프로그램을 다시 시작하세요.");

// What is done last, by who is refused: the program started again, a command run again.
QString againText(DatabaseWriter who)
{
    return who == DatabaseWriter::AdminCommand ? QStringLiteral(" 다시 실행하세요.") : kStartAgain;
}
}  // namespace

QString FolderWriteFaultText(const QString& sFolder, DatabaseWriter who)
{
    const FolderWriteFault fault = folderWriteFault(sFolder);
    if (fault.cause.isEmpty()) return {};
    return fault.cause + QStringLiteral("\r\n") + fault.remedy + againText(who);
}

QString UnwritableDatabaseFolderText(const QString& sFile, DatabaseWriter who)
{
    const QString folder = QFileInfo(sFile).absolutePath();
    const FolderWriteFault fault = folderWriteFault(folder);
    if (fault.cause.isEmpty()) return {};
    const QString nl = QStringLiteral("\r\n");
    const bool command = who == DatabaseWriter::AdminCommand;
    return QStringLiteral("데이터베이스 폴더에 쓸 수 없어 자료를 저장할 수 없습니다.") + nl + QDir::toNativeSeparators(folder) + nl
           + fault.cause + nl + nl
           + QStringLiteral("저장할 때마다 이 폴더에 되돌리기 파일(") + QFileInfo(sFile).fileName()
           + (command ? QStringLiteral("-journal)을 만들어야 하므로 명령을 실행하지 않았습니다. 바뀐 것은 없습니다.")
                      : QStringLiteral("-journal)을 만들어야 하므로 프로그램을 시작하지 않습니다."))
           + nl + fault.remedy + againText(who);
}

QString StuckJournalText(const QString& sFile, int code)
{
    const int primary = code & 0xff;
    if (primary != SQLITE_IOERR && primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN) return {};
    const QString journal = sFile + QStringLiteral("-journal");
    if (!QFileInfo::exists(journal)) return {};
    const QString folder = QFileInfo(sFile).absolutePath();
    const FolderWriteFault fault = folderWriteFault(folder);
    if (fault.cause.isEmpty()) return {};
    const QString nl = QStringLiteral("\r\n");
    const QString name = QFileInfo(journal).fileName();
    // The engine plays a hot journal back into the file it can write, then
    // fails only to delete the journal: the file holds the data of before the
    // cut save, and every open plays it back again until the journal can go.
    if (code == SQLITE_IOERR_DELETE)
        return QStringLiteral("저장 도중 끊긴 작업은 되돌렸지만, 데이터베이스 폴더에 쓸 수 없어 되돌리기 파일을 지우지 못했습니다.") + nl
               + QDir::toNativeSeparators(folder) + nl + fault.cause + nl + nl
               + QStringLiteral("프로그램이 저장하던 중 끝나 되돌리기 파일(") + name
               + QStringLiteral(")이 남아 있었습니다. 데이터베이스를 열면서 이 파일로 데이터베이스 파일을 끊긴 저장 전의 자료로 되돌렸습니다.") + nl
               + QStringLiteral("그러나 이 파일이 남아 있는 동안은 데이터베이스를 열 때마다 같은 되돌리기를 하고 열지 못합니다. "
                                "이 파일은 이 폴더에 쓸 수 있는 계정이 데이터베이스를 열 때 지워지니, 지우거나 옮기지 마세요.")
               + nl + fault.remedy + QStringLiteral(" 다시 실행하세요.");
    return QStringLiteral("데이터베이스 폴더에 쓸 수 없어, 저장 도중 끊긴 작업을 되돌리지 못했습니다.") + nl
           + QDir::toNativeSeparators(folder) + nl + fault.cause + nl + nl
           + QStringLiteral("프로그램이 저장하던 중 끝나 되돌리기 파일(") + name
           + QStringLiteral(")이 남아 있습니다. 이 파일로 작업을 되돌리고 지워야 데이터베이스를 쓸 수 있으니, 이 파일을 지우거나 옮기지 마세요.")
           + nl + fault.remedy + QStringLiteral(" 다시 실행하세요.");
}

namespace {
// The system's error met reading a file whole (its open's, else its read's); 0 when it read.
int readErrno(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char buf[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {}
    const int why = n < 0 ? errno : 0;
    ::close(fd);
    return why;
}

// How the key of a database whose install.ini lost it comes back: the key
// file of a backup made from that database holds the same DBPassword line
// (a backup is written with the key its database opened with).
QString keyBackLines(const QString& home, bool lineOnly, DatabaseWriter who)
{
    const QString nl = QStringLiteral("\r\n");
    const QString ini = InstallSettings::filePath(home);
    const QString backups = home + QStringLiteral("/Backup");
    QString text = QStringLiteral("이 데이터베이스에서 만든 백업(dbMain_YYYYMMDD_HHMMSS.mdb, 보통 ") + QDir::toNativeSeparators(backups)
                   + QStringLiteral("에 있습니다) 옆의 암호 파일(<백업 파일>.key)에 같은 DBPassword= 줄이 있으니, ");
    if (lineOnly)
        text += QStringLiteral("그 줄을 install.ini의 [Install] 줄 아래에 옮겨 적은 뒤") + againText(who);
    else
        text += QStringLiteral("그 암호 파일을 install.ini로 복사한 뒤") + againText(who) + nl + QStringLiteral("cp ")
                + ProgramFolder::shellWord(backups) + QStringLiteral("/<백업 파일>.key ") + ProgramFolder::shellWord(ini);
    return text + nl + QStringLiteral("그런 백업이 없으면 install.ini를 (디스크의 백업 등에서) 되찾아 제자리에 둔 뒤") + againText(who);
}
// How a server's lost key comes back, done on the server as its folder's
// owner (notAFile: what stands at install.ini's name is cleared first).
QString serverKeyBackLines(bool notAFile, DatabaseWriter who)
{
    const QString nl = QStringLiteral("\r\n");
    return (notAFile ? QStringLiteral("서버의 데이터베이스 암호(DBPassword)가 이 파일에 있어, 설정 파일 없이는 서버의 데이터베이스를 열 수 없습니다.")
                     : QStringLiteral("서버의 데이터베이스 암호(DBPassword)가 이 파일에 있어, 이 파일 없이는 서버의 데이터베이스를 열 수 없습니다."))
           + nl + QStringLiteral("서버에서, 서버의 프로그램 폴더의 주인 계정으로 ")
           + (notAFile ? QStringLiteral("그 자리의 것을 치우고 ") : QString())
           + QStringLiteral("install.ini를 되찾으세요. 서버의 데이터베이스에서 만든 "
                            "백업(보통 서버의 프로그램 폴더의 Backup/에 있습니다) 옆의 암호 파일(<백업 파일>.key)에 같은 "
                            "DBPassword= 줄이 있으니, 그 암호 파일을 서버의 프로그램 폴더에 install.ini로 복사하면 됩니다.")
           + nl + QStringLiteral("그 뒤") + againText(who);
}
// What stands at install.ini's name that is no file (a pipe, a folder, a
// link to a device ...), and the step that clears the name: only the link
// itself goes, never what it leads to.
struct NotAFile {
    QString what;
    QString clear;
};
// The kind of thing stat met (seen: it met one).
QString kindOf(bool seen, const struct stat& st)
{
    return !seen                                        ? QStringLiteral("열 수 없는 것")
           : S_ISDIR(st.st_mode)                        ? QStringLiteral("폴더")
           : S_ISFIFO(st.st_mode)                       ? QStringLiteral("이름 있는 파이프")
           : S_ISSOCK(st.st_mode)                       ? QStringLiteral("소켓")
           : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? QStringLiteral("장치 파일")
                                                        : QStringLiteral("특수 파일");
}
// link: a link leading to `target`, of that kind; else a folder or another thing.
NotAFile notAFileAs(const QString& ini, const QString& kind, bool link, const QString& target, bool folder)
{
    const QString word = ProgramFolder::shellWord(ini);
    if (link)
        return {kind + QStringLiteral("(") + target + QStringLiteral(")로 이어지는 링크"),
                QStringLiteral("먼저 그 링크를 지우세요 (링크가 이어지는 곳은 그대로 두세요): rm ") + word};
    if (folder)
        return {kind, QStringLiteral("먼저 그 폴더를 다른 이름으로 옮기세요 (안의 파일은 그대로 둡니다): mv ") + word + QLatin1Char(' ')
                          + ProgramFolder::shellWord(ini + QStringLiteral(".folder"))};
    return {kind, QStringLiteral("먼저 그것을 지우세요: rm ") + word};
}
NotAFile notAFile(const QString& ini)
{
    struct stat st {};
    const bool seen = ::stat(QFile::encodeName(ini).constData(), &st) == 0;
    return notAFileAs(ini, kindOf(seen, st), QFileInfo(ini).isSymLink(), QFileInfo(ini).symLinkTarget(), seen && S_ISDIR(st.st_mode));
}
// An install.ini of another account (else the program folder's, where the
// file cannot be seen) that this one may not read: that account named with
// the command as it, none where it is this account's own.
// known: what the caller's open of install.ini met, else it is looked up by name.
std::optional<QString> ownersRun(const QString& ini, const QString& home, DatabaseWriter who, const QStringList& args,
                                 const struct stat* known = nullptr)
{
    const bool command = who == DatabaseWriter::AdminCommand;
    struct stat st {};
    if (known) st = *known;
    else if (::stat(QFile::encodeName(ini).constData(), &st) != 0 && ::stat(QFile::encodeName(home).constData(), &st) != 0)
        return QStringLiteral("이 파일을 다른 계정이 읽을 수 있게 바꾸지 마세요. 이 설치의 주인 계정으로 ")
               + (command ? QStringLiteral("실행하세요.") : QStringLiteral("프로그램을 시작하세요."));
    if (st.st_uid == ::geteuid()) return std::nullopt;
    const QString owner = accountName(st.st_uid);  // as the cause above names it
    const QString nl = QStringLiteral("\r\n");
    return QStringLiteral("이 파일은 %1 계정의 것이니, 다른 계정이 읽을 수 있게 바꾸지 마세요. ").arg(owner)
           + (command ? QStringLiteral("%1 계정으로 실행하세요:").arg(owner) : QStringLiteral("%1 계정으로 프로그램을 시작하세요:").arg(owner))
           + nl
           + RunAsOwner::SudoCommand(st.st_uid, command ? QStringLiteral("tovan_insa_admin") : QStringLiteral("tovan_insa"), home,
                                     command ? args : QStringList());
}
// install.ini's fault texts, each as the program says it (server: a
// client's server's), whether the file was looked at by name or met by one open.
struct IniTexts {
    QString home, ini, sFile;
    bool server = false;
    bool databaseThere = false;
    DatabaseWriter who = DatabaseWriter::ProgramStart;
    const QString nl = QStringLiteral("\r\n");

    QString iniLine() const { return QDir::toNativeSeparators(ini); }
    QString databaseLine() const
    {
        return (server ? QStringLiteral("서버의 데이터베이스 파일은 그대로 있습니다: ") : QStringLiteral("데이터베이스 파일은 그대로 있습니다: "))
               + QDir::toNativeSeparators(sFile);
    }
    // Lost while its database is there ("" where it is not: no installation).
    QString missing() const
    {
        if (!databaseThere) return {};
        if (server)
            return QStringLiteral("서버의 설정 파일(install.ini)이 없어 서버의 데이터베이스를 열 수 없습니다.") + nl + iniLine() + nl
                   + databaseLine() + nl + nl + serverKeyBackLines(false, who);
        return QStringLiteral("설치 설정 파일(install.ini)이 없습니다.") + nl + iniLine() + nl + databaseLine() + nl + nl
               + QStringLiteral("데이터베이스의 암호(DBPassword)가 install.ini에 있어, 그 파일 없이는 데이터베이스를 열 수 없습니다. "
                                "init으로 새로 만든 암호로는 이 데이터베이스가 열리지 않습니다.")
               + nl + keyBackLines(home, false, who);
    }
    QString notAFile(const NotAFile& n) const
    {
        const QString head = (server ? QStringLiteral("서버의 설정 파일(install.ini)이 보통 파일이 아니라 ")
                                     : QStringLiteral("설치 설정 파일(install.ini)이 보통 파일이 아니라 "))
                             + n.what + QStringLiteral("입니다.") + nl + iniLine() + nl;
        if (server) return head + (databaseThere ? databaseLine() + nl : QString()) + nl + serverKeyBackLines(true, who);
        if (!databaseThere)
            return head + nl + QStringLiteral("설치 설정은 보통 파일인 install.ini에만 둡니다.") + nl + n.clear + nl
                   + QStringLiteral("그 뒤") + againText(who);
        return head + databaseLine() + nl + nl
               + QStringLiteral("데이터베이스의 암호(DBPassword)가 install.ini에 있어, 설정 파일 없이는 데이터베이스를 열 수 없습니다. "
                                "init으로 새로 만든 암호로는 이 데이터베이스가 열리지 않습니다.")
               + nl + n.clear + nl + keyBackLines(home, false, who);
    }
    // Not read (why: the errno met). owner: the file's, "" unseen; asOwner:
    // for a refused read, the command as the file's owner (none: its own).
    QString unread(int why, const QString& owner, const std::optional<QString>& asOwner) const
    {
        QString cause;
        QString remedy = server ? QStringLiteral("서버와 네트워크 연결을 확인한 뒤")
                                : QStringLiteral("디스크(또는 네트워크 드라이브)의 연결과 상태를 확인한 뒤");
        if (why == EACCES || why == EPERM) {
            cause = QStringLiteral("이 계정(") + accountName(::geteuid()) + QStringLiteral(")에는 파일을 읽을 권한이 없습니다")
                    + (owner.isEmpty() ? QString() : QStringLiteral(" (파일의 주인: ") + owner + QLatin1Char(')')) + QLatin1Char('.');
            // The key is its owner's alone: the work is done as that account,
            // never with the file opened up to this one.
            if (server)
                remedy = QStringLiteral("이 파일을 다른 계정이 읽을 수 있게 바꾸지 마세요. 서버에서, 이 PC가 공유 폴더에 연결하는 계정을 "
                                        "서버의 프로그램 폴더의 주인 계정으로 맞춘 뒤");
            else if (asOwner)
                return QStringLiteral("설치 설정 파일(install.ini)을 읽을 수 없습니다.") + nl + iniLine() + nl + cause + nl + nl
                       + QStringLiteral("데이터베이스의 암호가 이 파일에 있어, 이 파일을 읽어야 데이터베이스를 열 수 있습니다.") + nl
                       + *asOwner;
            else
                remedy = QStringLiteral("이 계정이 파일의 주인이니, 읽기 권한을 준 뒤(chmod 600 ") + ProgramFolder::shellWord(ini)
                         + QStringLiteral(")");
        } else if (why == EIO) {
            cause = QStringLiteral("파일을 읽는 중 디스크나 네트워크 오류가 났습니다.");
        } else {
            cause = QStringLiteral("파일을 읽을 수 없습니다 (오류 번호 %1).").arg(why);
        }
        if (server)
            return QStringLiteral("서버의 설정 파일을 읽을 수 없어 서버의 데이터베이스를 열 수 없습니다.") + nl + iniLine() + nl + cause + nl + nl
                   + QStringLiteral("서버의 데이터베이스 암호가 이 파일에 있어, 이 파일을 읽어야 서버의 데이터베이스를 열 수 있습니다.") + nl
                   + remedy + againText(who);
        return QStringLiteral("설치 설정 파일(install.ini)을 읽을 수 없습니다.") + nl + iniLine() + nl + cause + nl + nl
               + QStringLiteral("데이터베이스의 암호가 이 파일에 있어, 이 파일을 읽어야 데이터베이스를 열 수 있습니다.") + nl + remedy
               + againText(who);
    }
    // Read, without its DBPassword line.
    QString noKey() const
    {
        if (server)
            return QStringLiteral("서버의 설정 파일을 읽을 수 없어 서버의 데이터베이스를 열 수 없습니다.") + nl + iniLine() + nl
                   + QStringLiteral("파일에 데이터베이스 암호(DBPassword) 줄이 없습니다.") + nl + nl
                   + QStringLiteral("서버의 데이터베이스 암호가 이 파일에 있어, 이 파일을 읽어야 서버의 데이터베이스를 열 수 있습니다.") + nl
                   + QStringLiteral("서버에서 서버의 install.ini를 되돌린 뒤") + againText(who);
        // No key and no database yet: init makes both.
        if (!databaseThere) return {};
        return QStringLiteral("설치 설정 파일(install.ini)에 데이터베이스 암호(DBPassword) 줄이 없습니다.") + nl + iniLine() + nl
               + databaseLine() + nl + nl
               + QStringLiteral("데이터베이스의 암호가 이 줄에 있어, 그 줄 없이는 데이터베이스를 열 수 없습니다. "
                                "init으로 새로 만든 암호로는 이 데이터베이스가 열리지 않습니다.")
               + nl + keyBackLines(home, true, who);
    }
};

const QString kIniWhat = QStringLiteral("설치 설정 파일(install.ini)");
}  // namespace

QString InstallSettingsFaultText(const QString& sFile, DatabaseWriter who, const QStringList& args)
{
    IniTexts t;
    t.home = homeOf(sFile);
    t.ini = InstallSettings::filePath(t.home);
    t.sFile = sFile;
    t.server = onAnotherPC(t.home);
    t.databaseThere = QFileInfo::exists(sFile);
    t.who = who;
    const QString& ini = t.ini;
    const QString& nl = t.nl;
    const bool server = t.server;
    // A link to another account's file is said as such: no advice here may
    // have that file copied or opened up for this account.
    if (!server)
        if (const QString linked = RunAsOwner::LinkToAnotherAccountText(ini, kIniWhat, false); !linked.isEmpty())
            return QString(linked).replace(QLatin1Char('\n'), nl);
    // Without its install.ini the folder is no installation (a mistyped
    // folder, said elsewhere) unless its database is there: the key was lost.
    if (!QFileInfo::exists(ini) && !QFileInfo(ini).isSymLink()) return t.missing();
    // Something else at its name (a pipe, a folder, a link to a device): no
    // settings are read from it, and with the database there its key is lost as well.
    // A link that leads nowhere this account sees: said as a link, with no
    // recipe that would write through it.
    if (!server && QFileInfo(ini).isSymLink() && !QFileInfo::exists(ini))
        return RunAsOwner::LinkAtOpenText(ini, kIniWhat, false).replace(QLatin1Char('\n'), nl);
    if (!QFileInfo(ini).isFile()) return t.notAFile(notAFile(ini));
    // Read as the settings are, the cause kept: the open's, or the read's.
    const int why = readErrno(ini);
    // One this account may not read that is a link (or was swapped for one
    // since the check above) is said as a link: no chmod, copy or other
    // account's command is advised about what it leads to.
    if (!server && (why == EACCES || why == EPERM) && QFileInfo(ini).isSymLink())
        return RunAsOwner::LinkAtOpenText(ini, kIniWhat, false).replace(QLatin1Char('\n'), nl);
    if (why != 0)
        return t.unread(why, ownerOf(ini),
                        !server && (why == EACCES || why == EPERM) ? ownersRun(ini, t.home, who, args) : std::nullopt);
    InstallSettings settings;
    if (InstallSettings::load(t.home, &settings) && !settings.dbPassword.isEmpty()) return {};
    return t.noKey();
}

InstallSettingsLook LookAtInstallSettings(int folderFd)
{
    InstallSettingsLook look;
    // The name opened as itself: a link there is met as the link.
    const int fd = ::openat(folderFd, "install.ini", O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        look.err = errno;
        return look;
    }
    look.seen = ::fstat(fd, &look.st) == 0;
    if (!look.seen) {
        look.err = errno;
    } else if (S_ISLNK(look.st.st_mode)) {
        look.err = ELOOP;
    } else if (S_ISREG(look.st.st_mode)) {
        // Read through that same file (its descriptor), never by its name again.
        const int rd = ::open(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (rd < 0) look.err = errno;
        char buf[4096];
        // Settings are small: 64 KiB is all of them.
        while (rd >= 0 && look.err == 0 && look.bytes.size() < 64 * 1024) {
            const ssize_t n = ::read(rd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) look.err = errno;
            if (n <= 0) break;
            look.bytes.append(buf, n);
        }
        if (rd >= 0) ::close(rd);
    }
    ::close(fd);
    return look;
}

QString InstallSettingsFaultText(const QString& sFile, const InstallSettingsLook& look, bool databaseThere, DatabaseWriter who,
                                 const QStringList& args)
{
    // A client's server's, reached through its mount: as the program says it.
    if (onAnotherPC(homeOf(sFile))) return InstallSettingsFaultText(sFile, who, args);
    IniTexts t;
    t.home = homeOf(sFile);
    t.ini = InstallSettings::filePath(t.home);
    t.sFile = sFile;
    t.databaseThere = databaseThere;
    t.who = who;
    const QString& nl = t.nl;
    if (look.err == ELOOP) {
        if (const QString linked = RunAsOwner::LinkToAnotherAccountText(t.ini, kIniWhat, false); !linked.isEmpty())
            return QString(linked).replace(QLatin1Char('\n'), nl);
        // Any other link too (to a device, a pipe, a folder): said as the link
        // it is, never with a copy into its name that would write through it.
        return RunAsOwner::LinkAtOpenText(t.ini, kIniWhat, false).replace(QLatin1Char('\n'), nl);
    }
    if (!look.seen) {
        // Nothing there (or no folder above it): lost, where its database is there.
        if (look.err == ENOENT || look.err == ENOTDIR) return t.missing();
        return t.unread(look.err, {}, look.err == EACCES || look.err == EPERM ? ownersRun(t.ini, t.home, who, args) : std::nullopt);
    }
    if (!S_ISREG(look.st.st_mode)) return t.notAFile(notAFileAs(t.ini, kindOf(true, look.st), false, {}, S_ISDIR(look.st.st_mode)));
    if (look.err != 0)
        return t.unread(look.err, accountName(look.st.st_uid),
                        look.err == EACCES || look.err == EPERM ? ownersRun(t.ini, t.home, who, args, &look.st) : std::nullopt);
    InstallSettings settings;
    InstallSettings::parse(look.bytes, &settings);
    return settings.dbPassword.isEmpty() ? t.noKey() : QString();
}

bool InstallationOfDatabaseExists(const QString& sFile)
{
    return QFileInfo(InstallSettings::filePath(homeOf(sFile))).isFile();
}

QString ReplacedDatabaseText(const QString& sFile)
{
    const QString nl = QStringLiteral("\r\n");
    return QStringLiteral("데이터베이스 파일이 백업에서 복원되었거나 다른 파일로 바뀌었습니다.") + nl
           + QDir::toNativeSeparators(sFile) + nl
           + QStringLiteral("이 프로그램은 바뀌기 전의 파일을 열어 두고 있어, 그 파일로는 자료를 읽거나 저장하거나 백업하지 않습니다.")
           + nl + QStringLiteral("이번 작업으로 바뀐 것은 없습니다. 프로그램을 닫고 다시 시작하세요.");
}

QString GetMDACVersion()
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    QString version;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        version = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return version;
}

bool DBConnect(const QString& sDataSource, const QString& sPassword, bool bReadOnly, bool bSqlLog)
{
    const QString version = GetMDACVersion();
    bool numOk = false;
    const double v = version.left(3).toDouble(&numOk);
    if ((numOk ? v : 0.0) < 2.0
        && SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("MDAC_SKIP"))
               != QLatin1String("1")) {
        const QString text = QStringLiteral("MDAC(Microsoft Data Access Components)가 설치 되어 있지 않거나 버전이 낮습니다.(현재Ver:")
                             + version + QStringLiteral(")\r\n")
                             + QStringLiteral("홈페이지 다운로드 자료실에서 다운로드 받아 설치하시기 바랍니다.\r\n")
                             + QStringLiteral("지금 다운로드 하시겠습니까?");
        const int r = seam::messages().show(text, QStringLiteral("MDAC누락"), seam::kYesNoCancel | seam::kQuestion);
        if (r == seam::kResYes) {
            InstallSettings inst;
            InstallSettings::load(ProgramFolder::path(), &inst);
            if (!inst.downloadBase.isEmpty())
                seam::shell().open(inst.downloadBase + QStringLiteral("/download/mdac.exe"));
            return false;
        }
        if (r != seam::kResCancel) return false;
        SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("MDAC_SKIP"),
                                   QStringLiteral("1"));
    }
    g_bDBReadOnly = bReadOnly;
    g_bSqlLog = bSqlLog;
    delete g_oConn;
    g_oConn = new SqliteDb;
    connectedKey().clear();
    DbError e;
    if (!g_oConn->open(sDataSource, sPassword, bReadOnly, /*create=*/false, &e)) {
        showConnectFailure(e, sDataSource);
        return false;
    }
    connectedKey() = sPassword;
    return true;
}

QString ConnectedDatabaseKey() { return g_oConn && g_oConn->isOpen() ? connectedKey() : QString(); }

void DBTerminate()
{
    if (g_oConn) {
        g_oConn->close();
        delete g_oConn;
        g_oConn = nullptr;
    }
    connectedKey().clear();
    if (!g_bSqlLog) return;
    const QDate today = seam::clock().today();
    const QString keep1 = QFileInfo(logFileFor(today)).absoluteFilePath();
    const QString keep2 = QFileInfo(logFileFor(today.addDays(-1))).absoluteFilePath();
    QDir dir(ProgramFolder::path());
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("SQLLog_*")}, QDir::Files);
    for (const QFileInfo& fi : files) {
        const QString p = fi.absoluteFilePath();
        if (p == keep1 || p == keep2) continue;
        if (!QFile::remove(p))
            ShowFaultBox(75, QStringLiteral("Path/File access error"), QStringLiteral("DBTerminate"),
                         QStringLiteral("Module"), kModule);
    }
}

bool AdoConnect(SqliteDb& oConn, const QString& sDataSource, const QString& sPassword)
{
    DbError e;
    if (!oConn.open(sDataSource, sPassword, false, false, &e)) {
        showConnectFailure(e);
        return false;
    }
    return true;
}

int OpenRecordset(Recordset& oRS, const QString& sSQL, const SqlParams& params)
{
    oRS.Close();
    DbError e;
    if (!g_oConn || !g_oConn->isOpen()) {
        showOpenError(DbError(91, {}), sSQL);
        return -1;
    }
    if (!g_oConn->query(sSQL, params, &oRS, &e)) {
        showOpenError(e, sSQL);
        return -1;
    }
    return oRS.RecordCount();
}

bool OpenReader(RowReader& oRd, const QString& sSQL, const SqlParams& params)
{
    oRd.Close();
    oRd.onFault = [sSQL](const DbError& e) { showOpenError(e, sSQL); };
    if (!g_oConn || !g_oConn->isOpen()) {
        showOpenError(DbError(91, {}), sSQL);
        return false;
    }
    DbError e;
    if (!g_oConn->read(sSQL, params, &oRd, &e)) {
        showOpenError(e, sSQL);
        return false;
    }
    return true;
}

bool AdoOpenRecordset(SqliteDb& oConn, Recordset& oRS, const QString& sSQL, const SqlParams& params)
{
    oRS.Close();
    DbError e;
    if (!oConn.isOpen()) {
        showOpenError(DbError(91, {}), sSQL);
        return false;
    }
    if (!oConn.query(sSQL, params, &oRS, &e)) {
        showOpenError(e, sSQL);
        return false;
    }
    return true;
}

ExecResult ExecuteSQLEx(const QString& sSQL, const SqlParams& params, bool bNoMsg)
{
    ExecResult r;
    DbError e;
    if (!g_oConn || !g_oConn->isOpen())
        e = DbError(91, QStringLiteral("Object variable not set"));
    else
        r.ok = g_oConn->exec(sSQL, params, &r.affected, &e);
    if (!r.ok) {
        SetLastError(e);
        if (!bNoMsg) ShowDbErrorBox(e);
        r.affected = 0;
    }
    writeSqlLog(sSQL);
    return r;
}

qint64 ExecuteSQL(const QString& sSQL, const SqlParams& params, bool bNoMsg, bool bRaise)
{
    const ExecResult r = ExecuteSQLEx(sSQL, params, bNoMsg);
    if (!r.ok && bRaise) {
        const ErrState e = LastError();
        throw DbError(e.number, e.description);
    }
    return r.affected;
}

QVariant GetDBValue(const QString& sSQL, const SqlParams& params)
{
    Recordset rs = Conn().queryOrThrow(sSQL, params);
    if (rs.eof() || rs.fieldCount() == 0) return QString();
    const QVariant v = rs.field(0);
    return v.isNull() ? QVariant(QString()) : v;
}

qint64 GetRecordCount(const QString& sTable, const QString& sWhere, const SqlParams& params)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + sTable;
    if (!sWhere.isEmpty()) sql += QStringLiteral(" WHERE ") + sWhere;
    return GetDBValue(sql, params).toLongLong();
}

qint64 GetIdentity() { return Conn().lastInsertId(); }

QString GetNextCode(const QString& sTable, const QString& sField, int nLen, const QString& sWhere,
                    const SqlParams& params)
{
    // Codes of nLen digits lie between "0…0" and "9…9": the range keeps the scan on the index.
    const QString sql = QStringLiteral("SELECT MAX(CAST(") + sField + QStringLiteral(" AS INTEGER)) FROM ") + sTable
                        + QStringLiteral(" WHERE ") + sField + QStringLiteral(" >= ? AND ") + sField
                        + QStringLiteral(" <= ? AND length(") + sField + QStringLiteral(") = ") + QString::number(nLen)
                        + QStringLiteral(" AND ") + isDigits(sField) + andWhere(sWhere);
    SqlParams p{QString(nLen, QLatin1Char('0')), QString(nLen, QLatin1Char('9'))};
    p += params;
    const QVariant max = GetDBValue(sql, p);
    const QString result = (max.toString().isEmpty()) ? zeroPad(1, nLen) : zeroPad(max.toLongLong() + 1, nLen);
    if (result.size() > nLen) {
        showOverflow(QStringLiteral("해당 순번이 최대값을 넘어 자동으로 값을 구할 수가 없습니다.(") + sTable
                     + QLatin1Char('.') + sField + QLatin1Char(')'));
        return QString();
    }
    return result;
}

namespace {
QString nextSerial(const QString& sTable, const QString& sField, int nLen, const QString& sPrefix,
                   const QString& sql, const SqlParams& params, const QString& overflowMsg)
{
    const int n = nLen - int(sPrefix.size());
    const QString max = GetDBValue(sql, params).toString();
    const QString result = max.isEmpty() ? sPrefix + zeroPad(1, n)
                                         : sPrefix + zeroPad(max.right(n).toLongLong() + 1, n);
    Q_UNUSED(sTable);
    Q_UNUSED(sField);
    if (result.size() > nLen) {
        showOverflow(overflowMsg);
        return QString();
    }
    return result;
}
}  // namespace

QString GetNextPrefixCode(const QString& sTable, const QString& sField, int nLen, const QString& sPrefix,
                          const QString& sWhere, const SqlParams& params)
{
    if (sPrefix.size() >= nLen) return sPrefix;
    const int n = nLen - int(sPrefix.size());
    const QString zeros(n, QLatin1Char('0'));
    const QString nines(n, QLatin1Char('9'));
    QString sql;
    SqlParams p;
    if (!sPrefix.isEmpty()) {
        sql = QStringLiteral("SELECT MAX(") + sField + QStringLiteral(") FROM ") + sTable + QStringLiteral(" WHERE ")
              + prefixRange(sField) + QStringLiteral(" AND substr(") + sField + QStringLiteral(", 1, ")
              + QString::number(sPrefix.size()) + QStringLiteral(") = ? AND substr(") + sField + QStringLiteral(", -")
              + QString::number(n) + QStringLiteral(") BETWEEN '") + zeros + QStringLiteral("' AND '") + nines
              + QStringLiteral("'") + andWhere(sWhere);
        p << sPrefix << prefixBound(sPrefix) << sPrefix;
    } else {
        sql = QStringLiteral("SELECT MAX(") + sField + QStringLiteral(") FROM ") + sTable + QStringLiteral(" WHERE ") + sField
              + QStringLiteral(" BETWEEN '") + zeros + QStringLiteral("' AND '") + nines + QStringLiteral("' AND length(")
              + sField + QStringLiteral(") = ") + QString::number(n) + QStringLiteral(" AND ") + isDigits(sField)
              + andWhere(sWhere);
    }
    p += params;
    return nextSerial(sTable, sField, nLen, sPrefix, sql, p,
                      QStringLiteral("해당 순번이 최대값을 넘어 자동으로 값을 구할 수가 없습니다.(") + sTable
                          + QLatin1Char('.') + sField + QLatin1Char(')'));
}

QString NextLikeCode(const QString& sTable, const QString& sField, int nLen, const QString& sPrefix,
                     bool* pbOverflow, const QString& sWhere, const SqlParams& params)
{
    // GLOB with a fixed prefix walks the key's index instead of every row.
    QString pattern;
    for (const QChar c : sPrefix) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            pattern += QLatin1Char('[') + c + QLatin1Char(']');
        else
            pattern += c;
    }
    const QString sql = QStringLiteral("SELECT MAX(") + sField + QStringLiteral(") FROM ") + sTable
                        + QStringLiteral(" WHERE ") + sField + QStringLiteral(" GLOB ?") + andWhere(sWhere);
    SqlParams p;
    p << pattern + QLatin1Char('*');
    p += params;
    const int n = nLen - int(sPrefix.size());
    const QString max = GetDBValue(sql, p).toString();
    const QString result = max.isEmpty() ? sPrefix + zeroPad(1, n) : sPrefix + zeroPad(max.right(n).toLongLong() + 1, n);
    if (pbOverflow) *pbOverflow = result.size() > nLen;
    return result.size() > nLen ? QString() : result;
}

QString GetNextLikeCode(const QString& sTable, const QString& sField, int nLen, const QString& sPrefix,
                        const QString& sWhere, const SqlParams& params)
{
    bool overflow = false;
    const QString result = NextLikeCode(sTable, sField, nLen, sPrefix, &overflow, sWhere, params);
    if (overflow) showOverflow(QStringLiteral("해당 순번이 최대값을 넘어 자동으로 값을 구할 수가 없습니다."));
    return result;
}

bool CheckDupValue(const QString& sTable, const QString& sField, const QString& sValue, const QString& sWhere,
                   bool bAsk, const QString& sKindName, const QString& sShowValue, const SqlParams& params)
{
    QString value = sValue;
    const int nul = value.indexOf(QChar(0));
    if (nul >= 0) value.truncate(nul);
    SqlParams p;
    p << value;
    p += params;
    if (GetRecordCount(sTable, sField + QStringLiteral(" = ?") + andWhere(sWhere), p) == 0) return false;
    if (!bAsk) return true;
    const QString shown = sShowValue.isEmpty() ? sValue : sShowValue;
    const int r = AskYesNo(QStringLiteral("『") + shown + QStringLiteral("』는 이미 등록된 ") + sKindName
                               + QStringLiteral("입니다.\r\n\r\n그래도, 등록하시겠습니까?"),
                           QStringLiteral("동일 ") + sKindName + QStringLiteral(" 발견"), false);
    return r != seam::kResYes;
}

bool CheckDupNumber(const QString& sTable, const QString& sField, qint64 nValue, const QString& sWhere,
                    const SqlParams& params)
{
    SqlParams p;
    p << nValue;
    p += params;
    return GetRecordCount(sTable, sField + QStringLiteral(" = ?") + andWhere(sWhere), p) != 0;
}

QString SQLStr(const QString& sValue)
{
    QString s = sValue;
    const int nul = s.indexOf(QChar(0));
    if (nul >= 0) s.truncate(nul);
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return s;
}

void CloseAdoObject(Recordset& oRS) { oRS.Close(); }

void CloseAdoObject(SqliteDb*& oConn)
{
    if (oConn) {
        oConn->close();
        delete oConn;
        oConn = nullptr;
    }
}

bool IsKeyCollision(const DbError& e)
{
    return e.number == SQLITE_CONSTRAINT_PRIMARYKEY || e.number == SQLITE_CONSTRAINT_UNIQUE;
}

void RunWithKeyRetry(const std::function<void()>& save)
{
    for (int attempt = 0;; ++attempt) {
        Transaction tx(Conn());
        if (!tx.ok()) throw tx.error();
        try {
            save();
        } catch (const DbError& e) {
            tx.rollback();
            if (attempt == 0 && IsKeyCollision(e)) continue;
            throw;
        }
        if (!tx.commit()) throw tx.error();
        return;
    }
}
