#include "restore.h"

#include "backupfolder.h"
#include "dbplace.h"
#include "filecopy.h"
#include "installsettings.h"
#include "programfolder.h"
#include "runasowner.h"
#include "schema.h"
#include "seams.h"
#include "sqlitedb.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

int RestoreFiles::open(const QByteArray& path, int flags, mode_t mode) { return ::open(path.constData(), flags | O_CLOEXEC, mode); }
ssize_t RestoreFiles::read(int fd, void* buf, size_t n) { return ::read(fd, buf, n); }
ssize_t RestoreFiles::write(int fd, const void* buf, size_t n) { return ::write(fd, buf, n); }
int RestoreFiles::fsync(int fd) { return ::fsync(fd); }
int RestoreFiles::close(int fd) { return ::close(fd); }
int RestoreFiles::link(const QByteArray& from, const QByteArray& to)
{
    return ::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW);
}
int RestoreFiles::rename(const QByteArray& from, const QByteArray& to) { return ::rename(from.constData(), to.constData()); }
int RestoreFiles::unlink(const QByteArray& path) { return ::unlink(path.constData()); }
int RestoreFiles::chmod(const QByteArray& path, mode_t mode) { return ::chmod(path.constData(), mode); }
int RestoreFiles::mkdir(const QByteArray& path, mode_t mode) { return ::mkdir(path.constData(), mode); }
int RestoreFiles::flock(int fd, int operation) { return ::flock(fd, operation); }
uid_t RestoreFiles::geteuid() { return ::geteuid(); }
int RestoreFiles::openEngineFile(const QByteArray& path, int flags, mode_t mode) { return ::open(path.constData(), flags, mode); }

// The engine's re-key rolls back when a write fails (its journal's, on a
// full disk) and still answers SQLITE_OK: the errno that write left is the
// one sign of the full disk.
int RestoreFiles::rekey(sqlite3* db, const QByteArray& key)
{
    errno = 0;
    const int rc = sqlite3_rekey(db, key.constData(), int(key.size()));
    if (errno == ENOSPC || errno == EDQUOT) return SQLITE_FULL;
    return rc;
}

int RestoreFiles::statvfs(const QByteArray& path, struct statvfs* st) { return ::statvfs(path.constData(), st); }

int RestoreFiles::beginOverwrite(sqlite3_backup* backup, sqlite3*) { return sqlite3_backup_step(backup, 0); }

int RestoreFiles::overwrite(sqlite3_backup* backup, sqlite3*) { return sqlite3_backup_step(backup, -1); }

QString NoInstallationText(const QString& folder)
{
    return QStringLiteral("이 폴더에는 설치가 없습니다 (install.ini가 없습니다): ") + folder + QLatin1Char('\n')
           + QStringLiteral("폴더 이름을 확인하세요. 새 설치는 먼저 다음 명령으로 만듭니다: ")
           + ProgramFolder::adminCommand(QStringLiteral("init"), folder);
}

QString RestoreUnchangedText() { return QStringLiteral("데이터베이스를 바꾸지 않았습니다."); }

namespace {

const QString kUnchanged = RestoreUnchangedText();
const QString kJournal = QStringLiteral("-journal");

struct Refusal {
    QString message;
};

// A refusal before the database was swapped: nothing changed.
[[noreturn]] void refuse(const QString& text) { throw Refusal{text + QLatin1Char('\n') + kUnchanged}; }

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString oneLine(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// What to do about a file that could not be written, by its cause.
QString writeAdvice(int err)
{
    if (err == ENOSPC || err == EDQUOT) return QStringLiteral("디스크의 빈 공간을 확보한 뒤 다시 실행하세요.");
    if (err == EACCES || err == EPERM || err == EROFS) return QStringLiteral("폴더의 쓰기 권한을 확인한 뒤 다시 실행하세요.");
    return QStringLiteral("디스크를 확인한 뒤 다시 실행하세요.");
}

// "what: path", the Korean cause (FileWriteFailureReason names the folder), what to do.
QString writeFailure(const QString& what, const QString& path, int err)
{
    const QString why = what + QStringLiteral(": ") + path + QLatin1Char('\n')
                        + oneLine(FileWriteFailureReason(QFileInfo(path).absolutePath(), err));
    // A disk fault's reason says what to do itself.
    return err == EIO ? why : why + QLatin1Char('\n') + writeAdvice(err);
}

// An account's name as the system knows it (its number where it has none).
QString accountName(uid_t uid)
{
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buf[1024];
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found) return QString::fromLocal8Bit(pw.pw_name);
    return QStringLiteral("사용자 번호 %1").arg(uid);
}

// The first folder on the way to path that this account may not enter ("" for none).
QString closedFolderOn(const QString& path)
{
    const QStringList parts = QFileInfo(path).absolutePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString dir;
    for (const QString& part : parts) {
        dir += QLatin1Char('/') + part;
        if (::faccessat(AT_FDCWD, native(dir).constData(), X_OK, AT_EACCESS) != 0 && errno == EACCES) return dir;
    }
    return {};
}

QString readCause(int err)
{
    switch (err) {
    case EACCES:
    case EPERM: return QStringLiteral("파일을 읽을 권한이 없습니다.");
    case EIO: return QStringLiteral("파일을 읽는 중 디스크 오류가 났습니다. 디스크나 USB 메모리를 확인하세요.");
    case EISDIR: return QStringLiteral("파일이 아니라 폴더입니다.");
    case 0: return QStringLiteral("파일을 읽을 수 없습니다.");
    default: return QStringLiteral("파일을 읽을 수 없습니다 (오류 번호 %1).").arg(err);
    }
}

// A file or folder not opened or read (err, its errno): head and its path
// with the cause; a fault of the disk said as the disk's.
QString unreadText(const QString& head, const QString& path, int err)
{
    if (const QString disk = DiskReadFaultText(head, path, err); !disk.isEmpty()) return disk;
    return head + path + QLatin1Char('\n') + readCause(err);
}

// Why the room on a disk could not be asked.
QString statfsCause(int err)
{
    switch (err) {
    case ENOSYS:
    case EOPNOTSUPP: return QStringLiteral("그 디스크는 남은 공간을 알려 주지 않습니다.");
    case EIO: return QStringLiteral("디스크 오류(입출력 오류)가 났습니다.");
    case EACCES:
    case EPERM: return QStringLiteral("그 폴더를 볼 권한이 없습니다.");
    case ENOLINK:
    case ETIMEDOUT:
    case EHOSTDOWN: return QStringLiteral("네트워크 디스크가 응답하지 않습니다.");
    default: return QStringLiteral("남은 공간을 묻는 중 오류가 났습니다 (오류 번호 %1).").arg(err);
    }
}

// A system call's error that a write met: the engine may answer OK past it
// (its re-key rolls back), or a code that names another cause.
bool writeFault(int err)
{
    return err == ENOSPC || err == EDQUOT || err == EACCES || err == EPERM || err == EROFS || err == EIO;
}

// The cause the system gave, where it gave one the restore can name: it says
// more than the engine's code (a refused write is no damaged file, a disk
// fault no missing right). "" for any other.
QString systemCause(int err, const QString& folder)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("디스크 공간이 부족합니다.\n") + writeAdvice(err);
    case EACCES:
    case EPERM:
    case EROFS: return oneLine(FileWriteFailureReason(folder, err)) + QLatin1Char('\n') + writeAdvice(err);
    case EIO:
        return QStringLiteral("파일을 읽거나 쓰는 중 디스크 오류가 났습니다: ") + folder
               + QStringLiteral("\n디스크를 확인한 뒤 다시 실행하세요.");
    default: return {};
    }
}

bool damaged(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB || code == SQLITE_IOERR_SHORT_READ;
}

// A read the disk itself failed (not a file's content): its cause, "" for
// an errno that is none.
QString diskReadCause(int err) { return DiskFaultCause(err); }

// A file held by this process, named for a call that acts on that file
// itself (chmod, link, a second open), never on what its name leads to now.
QByteArray procFd(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }

// Whether the engine's file of db is the one checked (the same file on the
// same disk), by fstat of the engine's own descriptor.
bool sameAs(sqlite3* db, const struct stat& checked)
{
    struct stat opened {};
    if (!SqliteDb::openedFile(db, &opened)) return true;  // not known: the open itself refused links
    return opened.st_dev == checked.st_dev && opened.st_ino == checked.st_ino && S_ISREG(opened.st_mode);
}

}  // namespace

namespace {

// The errno of the last call the engine's file layer failed on db's main
// file (0: none), as that file records it.
int lastFileErrno(sqlite3* db)
{
    int err = 0;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &err) != SQLITE_OK) return 0;
    return err;
}

// An I/O fault whose system call ran out of space is a full disk.
int withFullDisk(int code, sqlite3* db)
{
    if ((code & 0xff) != SQLITE_IOERR || !db) return code;
    const int why = sqlite3_system_errno(db);
    return why == ENOSPC || why == EDQUOT ? SQLITE_FULL : code;
}

// The engine's fault in Korean, never its English text; the system's error
// behind it (sysErrno) first, where there is one.
QString engineCause(int code, const QString& folder, int sysErrno = 0)
{
    // A cut save's journal the engine cannot roll back in a folder it cannot write.
    if (const QString stuck = StuckJournalText(folder + QStringLiteral("/dbMain.mdb"), code); !stuck.isEmpty())
        return oneLine(stuck);
    if (const QString why = systemCause(sysErrno, folder); !why.isEmpty()) return why;
    if (damaged(code)) return QStringLiteral("파일이 손상되었습니다.");
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("다른 PC나 프로그램이 데이터베이스를 쓰고 있습니다.");
    case SQLITE_FULL: return QStringLiteral("디스크 공간이 부족합니다.\n") + writeAdvice(ENOSPC);
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("파일이나 폴더에 쓸 수 없습니다. 권한을 확인하세요: ") + folder;
    case SQLITE_IOERR: return QStringLiteral("파일을 읽거나 쓰는 중 디스크 오류가 났습니다. 디스크를 확인하세요.");
    case SQLITE_NOMEM: return QStringLiteral("메모리가 부족합니다.");
    default: return QStringLiteral("데이터베이스 엔진의 오류입니다 (코드 %1).").arg(code);
    }
}

// Why a file's mode could not be set.
QString modeCause(int err, const QString& path)
{
    switch (err) {
    case EPERM: return QStringLiteral("이 계정이 그 주인이 아니거나, 그 디스크가 파일의 권한을 두지 않습니다: ") + path;
    case EROFS: return QStringLiteral("디스크가 읽기 전용입니다: ") + path;
    default: return engineCause(SQLITE_IOERR, QFileInfo(path).absolutePath(), err);
    }
}

// A file whose mode could not be set: its chmod's cause, never a write's.
QString modeFailure(const QString& what, const QString& path, int err)
{
    const QString head = what + QStringLiteral(": ") + path + QLatin1Char('\n');
    if (err == EPERM)
        return head + QStringLiteral("파일의 권한을 바꾸는 작업이 허용되지 않습니다. ") + modeCause(err, path)
               + QStringLiteral("\n그 디스크와 파일의 주인을 확인한 뒤 다시 실행하세요.");
    if (err == EROFS) return head + modeCause(err, path) + QLatin1Char('\n') + writeAdvice(err);
    return head + modeCause(err, path);
}

// The hidden name under which an earlier version made a folder (.DBS.part),
// left empty where it was cut.
QString hiddenFolderOf(const QString& dir)
{
    const QFileInfo d(dir);
    return d.absolutePath() + QStringLiteral("/.") + d.fileName() + QStringLiteral(".part");
}

// The copy and its key must lie where the installation's owner reads them:
// root's run works as that owner, and so does the command another account is
// sent to. They go into a folder of the installation, which the owner reads
// and which is there (its Backup/, else the program folder), under their own
// names, so that the command names the copy as it will lie.
QString ownersPlace(uid_t owner, const QString& backup, const QString& folder)
{
    const QString name = RunAsOwner::AccountName(owner);
    const QString backups = folder + QStringLiteral("/Backup");
    const QString into = QFileInfo(backups).isDir() ? backups : folder;
    const QString copied = into + QLatin1Char('/') + QFileInfo(backup).fileName();
    return QStringLiteral("백업 파일과 그 암호 파일(.key)을 %1 계정이 읽을 수 있는 이 설치의 폴더(%2)에 같은 이름으로, "
                          "그 계정의 파일로 복사한 뒤 다시 실행하세요: ")
               .arg(name, into)
           + RunAsOwner::SudoCommand(owner, QStringLiteral("tovan_insa_admin"), folder, {QStringLiteral("restore"), copied});
}

// `keyOnly`: the copy is within the owner's reach, its key is not.
QString outOfOwnersReach(uid_t owner, const QString& backup, const QString& folder, bool keyOnly = false)
{
    const QString name = RunAsOwner::AccountName(owner);
    const QString head = keyOnly ? QStringLiteral("백업의 암호 파일이 이 설치의 주인 계정(%1)이 읽을 수 없는 곳에 있습니다: ").arg(name)
                                       + InstallSettings::keyFileOf(backup)
                                 : QStringLiteral("백업 파일이 이 설치의 주인 계정(%1)이 읽을 수 없는 곳에 있습니다: ").arg(name) + backup;
    return head + QLatin1Char('\n')
           + QStringLiteral("되살리기는 root로 실행해도 설치의 주인 계정으로 일하므로, 그 계정이 백업 파일과 암호 파일을 읽을 수 있어야 합니다.\n")
           + ownersPlace(owner, backup, folder);
}

// What a file that is not a regular one is (a pipe would hang the read).
QString fileKind(mode_t mode)
{
    if (S_ISFIFO(mode)) return QStringLiteral("이름 있는 파이프");
    if (S_ISSOCK(mode)) return QStringLiteral("소켓");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("장치 파일");
    return QStringLiteral("특수 파일");
}

QString busyText(const QString& db)
{
    return QStringLiteral("다른 PC나 프로그램이 데이터베이스를 쓰고 있습니다: ") + db + QLatin1Char('\n')
           + QStringLiteral("모든 PC에서 프로그램을 닫은 뒤 다시 실행하세요.");
}

bool isBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

// The mode a new file gets here (0666 less the umask), for a database made anew.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The files the restore made, undone unless the swap happened.
class Restore {
public:
    Restore(RestoreFiles& files) : f_(files)
    {
        // The engine's opens refuse a link at their last step, and go
        // through the restore's own file calls while it runs.
        SqliteDb::refuseLinksAtOpen();
        // Its folders' descriptors may bear numbers an earlier run's had.
        SqliteDb::forgetLinksSeen();
        SqliteDb::routeEngineOpens([this](const char* path, int flags, int mode) {
            const int fd = f_.openEngineFile(QByteArray(path), flags, mode_t(mode));
            const int why = errno;
            if (fd < 0 && why == ELOOP) engineLink_ = QFile::decodeName(path);
            // The engine opens read-only where a read-write open fails: the
            // fault of the one that failed is kept to be said, a disk's
            // fault over what the retry meets after it.
            if (fd < 0) {
                int& kept = engineFault_[QFile::decodeName(path)];
                if (DiskFaultCause(kept).isEmpty()) kept = why;
            }
            errno = why;
            return fd;
        });
    }
    ~Restore()
    {
        SqliteDb::routeEngineOpens({});
        // An unfinished overwrite is rolled back while the files read are
        // still open: closing one would drop the lock under it.
        if (backup_) sqlite3_backup_finish(backup_);
        if (src_) sqlite3_close(src_);
        lock_.close();
        if (rawLock_) sqlite3_close(rawLock_);
        for (int fd : {srcFd_, inFd_})
            if (fd >= 0) f_.close(fd);
        if (!swapped_)
            for (const QString& p : made_) f_.unlink(at(p));
        // Descriptors of names and folders only (O_PATH): no lock goes with them.
        for (int fd : {liveFd_, stagingFd_, keptFd_, keptKeyFd_, backupFd_, dbsFd_, folderFd_})
            if (fd >= 0) ::close(fd);
    }

    int run(const QString& file, QTextStream& out, QTextStream& err);
    // A refusal before the switch that followed a link met at one of the
    // engine's opens: said as that link, the cause of what the engine failed.
    QString saidAsLinkMet(const QString& refusal) const;

private:
    void checkBackup(const QString& backup, QString* key);
    void checkInstallation(const QString& backup, QString* key);
    void checkCopyFiles(const QString& backup);
    void checkOwner(const QString& backup);
    void checkRoom(const QString& backup, bool rekeyed);
    void makeFolder(const QString& dir, mode_t mode, const QString& failed);
    void ownFolder(int fd, const QString& dir, const QString& backup);
    QString readDenied(const QString& path, const struct stat& st, const QString& real);
    QString lockFailure(int err);
    void lockCurrent(const QString& key);
    void lockDamaged(const QString& key);
    void copyIn(const QString& backup);
    void checkAndRekey(const QString& backup, const QString& backupKey, const QString& key);
    void syncFile(const QString& path);
    void syncFolder(const QString& dir, bool* ok = nullptr);
    void prepareBackupFolder();
    QString keepCurrent(const QString& key);
    void writeKeptKey(const QString& kept, const QString& key);
    void copyCurrentTo(const QString& kept);
    // What nameKept left: the copy and its key named, the copy named with its
    // key still hidden, or both hidden.
    enum class Named { Both, KeyHidden, Neither };
    Named nameKept(const QString& kept);
    static QString keptWhere(const QString& kept, Named named);
    void nameHiddenKey(const QString& backup);
    void copyWhole(int in, const QString& from, const QString& readFailed, const QString& to, const QString& writeFailed,
                   int* held);
    void beginOverwrite(const QString& key);
    void overwrite(const QString& kept, const QString& key);
    enum class Held { Old, Backup, NotKnown };
    Held liveHolds(const QString& key);
    [[noreturn]] void notKnownAfter(const QString& kept, const QString& cause);
    void swap(const QString& kept);
    int renameHeld(const QString& from, const QString& to, int heldFd, const struct stat& held);
    bool names(const QString& path, const struct stat& held) const;
    QString swappedText(const QString& path) const;
    QString createFailure(const QString& what, const QString& path, int err) const;
    QString engineName(const QString& path) const;
    void refuseJournalFault(const QString& file);
    QString stagingUnread(int err) const;
    QString stagingReadFault(int err) const;
    QByteArray at(const QString& path) const;
    QString realOf(const QString& engineName) const;
    int openFolder(const QString& dir, const QString& what);
    int readChecked(const QString& path, const QString& what, QByteArray* bytes, struct stat* st, QString* real);
    int readInstallIni(QByteArray* bytes, struct stat* st);
    int readSmall(int fd, int fault, QByteArray* bytes);
    [[noreturn]] void refuseLink(const QString& path);
    void refuseEngineLink(int sysErrno, const QString& path);
    void sameAsChecked(sqlite3* db, const struct stat& checked, const QString& path);

    RestoreFiles& f_;
    QString folder_, dbDir_, db_, part_;
    QString copy_;  // the backup file restored
    bool hadDb_ = false;
    mode_t dbMode_ = 0;
    SqliteDb lock_;      // the current database under its write lock
    sqlite3* rawLock_ = nullptr;  // or, when it is damaged, the engine's lock on it
    bool foreign_ = false;        // install.ini's key does not open the current database
    // The current database, sound under the key, is overwritten in place by
    // the engine (else replaced by a rename); its size and restore mark.
    bool inPlace_ = false;
    qint64 liveSize_ = 0;
    int liveMark_ = 0;
    int newMark_ = 0;  // the copy's mark, which the live file has once overwritten
    sqlite3* src_ = nullptr;             // the checked copy, the overwrite's source
    sqlite3_backup* backup_ = nullptr;   // the overwrite, holding the database's write lock
    // Closing any file of the current database drops the write lock the
    // connection holds on it: files read are closed only at the end.
    int srcFd_ = -1;
    int inFd_ = -1;
    // The installation's owner, the one account besides root that may restore.
    uid_t ownerUid_ = 0;
    std::optional<BackupFolder::FolderLock> restoreLock_;
    QString backupDir_;
    QString hiddenKey_;  // the copy's key under a kept copy's hidden name, read there
    int rekeyErrno_ = 0;  // the write fault the engine's re-key answered OK past
    QStringList made_;   // removed again unless the swap happened
    bool swapped_ = false;
    QStringList warnings_;
    QTextStream* err_ = nullptr;  // notes said as they are met
    // What the restore acts on, held as checked (O_PATH, opened without
    // following a link): the program folder, DBS/ and Backup/, whose files
    // it names through them (at()); the live database as it was locked, the
    // staging copy and the kept copy as they were made.
    int folderFd_ = -1, dbsFd_ = -1, backupFd_ = -1;
    int liveFd_ = -1, stagingFd_ = -1, keptFd_ = -1, keptKeyFd_ = -1;
    struct stat live_ {}, staging_ {};
    struct stat hiddenKeySt_ {};  // the copy's hidden key as it was read
    QString engineLink_;  // a link the engine's open met (its name as the engine gave it)
    QHash<QString, int> engineFault_;  // the errno of the engine's last failed open of each name
};

// A key file written by hand with its DBPassword= line but not the section above it.
bool keyWithoutSection(const QByteArray& bytes)
{
    static const QRegularExpression section(QStringLiteral("^\\s*\\[Install\\]\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    static const QRegularExpression keyLine(QStringLiteral("^\\s*DBPassword\\s*=\\s*\\S"),
                                            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(bytes);
    return keyLine.match(text).hasMatch() && !section.match(text).hasMatch();
}

void Restore::checkBackup(const QString& backup, QString* key)
{
    // Judged by one walk to it (a link to another account's on the way
    // refused), never by looks at its name that may each meet another file.
    RunAsOwner::Walked w = RunAsOwner::WalkTo(backup, QStringLiteral("백업 파일"), /*copy=*/true);
    if (w.fd >= 0) ::close(w.fd);
    if (!w.linkText.isEmpty()) refuse(w.linkText);
    if (w.fd >= 0 && S_ISDIR(w.st.st_mode))
        refuse(QStringLiteral("백업 파일이 아니라 폴더입니다: ") + backup + QStringLiteral("\n백업 파일(.mdb)의 이름을 적어 다시 실행하세요."));
    if (w.fd < 0) {
        // The disk failed the walk: the copy may well be there.
        if (const QString fault = RunAsOwner::WalkFaultText(backup, QStringLiteral("백업 파일"), w.err, w.errAt); !fault.isEmpty())
            refuse(fault);
        // Behind a folder this account may not enter the file may well be there.
        if (const QString closed = closedFolderOn(backup); !closed.isEmpty())
            refuse(QStringLiteral("백업 파일에 닿을 수 없습니다: ") + backup + QLatin1Char('\n')
                   + QStringLiteral("이 계정(%1)에는 그 폴더에 들어갈 권한이 없습니다: ").arg(accountName(f_.geteuid())) + closed
                   + QStringLiteral("\n백업 파일과 암호 파일을 이 계정이 읽을 수 있는 폴더에 복사한 뒤 다시 실행하세요."));
        refuse(QStringLiteral("백업 파일이 없습니다: ") + backup + QStringLiteral("\n파일의 이름과 폴더를 확인한 뒤 다시 실행하세요."));
    }
    QString keyFile = InstallSettings::keyFileOf(backup);
    // A kept copy named whose key kept its hidden name (its rename failed):
    // that key is read, and named once the restore holds its lock, as the
    // next restore or backup would name it (BackupFolder::clearLeftovers).
    const QString hiddenKey = BackupFolder::keptKeyOf(backup);
    struct stat hk {};
    if (!QFileInfo::exists(keyFile) && !QFileInfo(keyFile).isSymLink() && !QFileInfo::exists(BackupFolder::keptOf(backup))
        && ::lstat(native(hiddenKey).constData(), &hk) == 0 && S_ISREG(hk.st_mode)) {
        keyFile = hiddenKey;
        hiddenKey_ = hiddenKey;
    }
    // A key file this account may not read, or whose disk fails, is neither
    // missing nor malformed: the cause its open or read met is said. It is
    // read as the walk to it reached it, never through a link swapped in
    // after.
    QByteArray bytes;
    struct stat st {};
    QString real;
    const int why = readChecked(keyFile, QStringLiteral("백업의 암호 파일"), &bytes, &st, &real);
    if (!hiddenKey_.isEmpty()) hiddenKeySt_ = st;
    const QString unread = QStringLiteral("백업의 암호 파일을 읽을 수 없습니다: ");
    if (why == EACCES || why == EPERM) refuse(unread + keyFile + QLatin1Char('\n') + readDenied(keyFile, st, real));
    if (const QString fault = DiskReadFaultText(unread, keyFile, why); !fault.isEmpty()) refuse(fault);
    if (why != 0 && why != ENOENT) refuse(unreadText(unread, keyFile, why));
    const bool loaded = why == 0 && InstallSettings::parseKeyFile(bytes, key);
    if (!loaded && keyWithoutSection(bytes))
        refuse(QStringLiteral("백업의 암호 파일에 [Install] 줄이 없습니다: ") + keyFile
               + QStringLiteral("\n암호 파일의 DBPassword= 줄 위에 [Install] 줄을 넣은 뒤 다시 실행하세요."));
    if (!loaded)
        refuse(unread + keyFile
               + QStringLiteral("\n암호 파일은 백업 파일과 같은 폴더에 백업 파일 이름.key로 있어야 하고, DBPassword= 줄에 암호가 있어야 합니다."));
}

void Restore::checkInstallation(const QString& backup, QString* key)
{
    const QString ini = InstallSettings::filePath(folder_);
    // A link in its place (or one swapped in) is refused as such, never said
    // to be missing with a recipe to copy a key into it.
    struct stat ist {};
    // Judged by one open of it that follows no link (one there refused), never
    // by looks at its name that may each meet another file. Another account
    // was told whose installation it is (run's checkOwner) before anything of
    // it is read: its install.ini is that owner's alone.
    QByteArray bytes;
    const int read = readInstallIni(&bytes, &ist);
    // install.ini lost beside its database (or no file): its key comes back
    // from a backup's key file, as the other commands say; a restore cannot
    // re-key without it.
    if (read == ENOENT || read == EINVAL) {
        const QString lostKey = InstallSettingsFaultText(db_, DatabaseWriter::AdminCommand);
        // A mistyped --home: nothing is made there.
        refuse(lostKey.isEmpty() ? NoInstallationText(folder_) : oneLine(lostKey).trimmed());
    }
    part_ = BackupFolder::stagingOf(db_);
    InstallSettings inst;
    if (read != 0) {
        const QString unread = QStringLiteral("설치 설정을 읽을 수 없습니다: ");
        if (const QString fault = DiskReadFaultText(unread, ini, read); !fault.isEmpty()) refuse(fault);
        refuse(unread + ini + QLatin1Char('\n')
               + (read == EACCES || read == EPERM ? readDenied(ini, ist, ini) : readCause(read)));
    }
    InstallSettings::parse(bytes, &inst);
    if (inst.dbPassword.isEmpty()) {
        if (const QString noKey = InstallSettingsFaultText(db_, DatabaseWriter::AdminCommand); !noKey.isEmpty())
            refuse(oneLine(noKey).trimmed());
        refuse(QStringLiteral("설치 설정에 데이터베이스 암호(DBPassword)가 없습니다: ") + ini
               + QStringLiteral("\n이 설치의 install.ini를 되돌린 뒤 다시 실행하세요."));
    }
    *key = inst.dbPassword;

    const QFileInfo di(dbDir_);
    if (dbsFd_ < 0 && di.exists() && !di.isDir())
        refuse(QStringLiteral("데이터베이스 폴더 자리에 파일이 있습니다: ") + dbDir_
               + QStringLiteral("\n그 파일을 옮기거나 지운 뒤 다시 실행하세요."));
    if (dbsFd_ >= 0) {
        ::rmdir(native(hiddenFolderOf(dbDir_)).constData());  // what an earlier version's cut left, empty
        ownFolder(dbsFd_, dbDir_, backup);
    } else {
        makeFolder(dbDir_, 0777, QStringLiteral("데이터베이스 폴더를 만들 수 없습니다"));
        dbsFd_ = openFolder(dbDir_, QStringLiteral("데이터베이스 폴더(DBS)"));
        if (dbsFd_ < 0) refuse(unreadText(QStringLiteral("데이터베이스 폴더를 열 수 없습니다: "), dbDir_, errno));
    }
    ownFolder(backupFd_, backupDir_, backup);
    const QString journal = QStringLiteral("-journal");
    for (const QString& name : {db_, db_ + journal, part_, part_ + journal})
        if (QFileInfo(name).isDir())
            refuse(QStringLiteral("파일이 들어갈 자리에 폴더가 있습니다: ") + name
                   + QStringLiteral("\n그 폴더를 옮기거나 지운 뒤 다시 실행하세요."));
}

// The installation belongs to the owner of its database (else of the program
// folder): what the restore makes must stay that account's, or its program
// can no longer save nor back up. Another account than that owner or root
// cannot give it its files: refused before anything is made.
void Restore::checkOwner(const QString& backup)
{
    struct stat st {};
    // The database itself, its place looked at without following a link:
    // a link's target is never taken for the installation's owner.
    bool dbThere = false;
    if (dbsFd_ >= 0 && ::fstatat(dbsFd_, "dbMain.mdb", &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) refuseLink(db_);
        dbThere = true;
    }
    const QString owned = dbThere ? db_ : folder_;
    if (!dbThere && (folderFd_ >= 0 ? ::fstat(folderFd_, &st) : ::stat(native(folder_).constData(), &st)) != 0)
        refuse(unreadText(QStringLiteral("프로그램 폴더를 찾을 수 없습니다: "), folder_, errno));
    ownerUid_ = st.st_uid;
    const uid_t me = f_.geteuid();
    if (me == 0 || me == ownerUid_) return;
    const QString owner = accountName(ownerUid_);
    const QString whose = QStringLiteral("이 설치는 %1 계정의 것입니다: ").arg(owner) + owned + QLatin1Char('\n')
                          + QStringLiteral("지금의 계정(%1)으로 되살리면 %2 계정의 프로그램이 데이터베이스에 저장하지도 백업하지도 못하게 됩니다.\n")
                                .arg(accountName(me), owner);
    // The command it is sent to runs as the owner, who must read the copy.
    const bool copyRead = RunAsOwner::AccountCanRead(ownerUid_, backup);
    if (!copyRead || !RunAsOwner::AccountCanRead(ownerUid_, InstallSettings::keyFileOf(backup)))
        refuse(whose + outOfOwnersReach(ownerUid_, backup, folder_, /*keyOnly=*/copyRead));
    refuse(whose + QStringLiteral("%1 계정으로(또는 sudo로 root가) 다시 실행하세요: ").arg(owner)
           + RunAsOwner::SudoCommand(ownerUid_, QStringLiteral("tovan_insa_admin"), folder_, {QStringLiteral("restore"), backup}));
}

// The copy and its key are files: a pipe would hang the restore, a device
// feed it what another writes; neither is read before this. Root's run,
// which works as the owner, is told where the copy must lie for it; a key
// beside a copy the owner reads that the owner may not read is said by its
// read, naming it, as in the owner's own run.
void Restore::checkCopyFiles(const QString& backup)
{
    const bool forRoot = !RunAsOwner::WorkingForRootAs().isEmpty();
    for (const QString& path : {backup, InstallSettings::keyFileOf(backup)}) {
        // Judged as the walk to it reaches it: a link swapped in for it since
        // the check is refused here, never advised on.
        RunAsOwner::Walked w = RunAsOwner::WalkTo(
            path, path == backup ? QStringLiteral("백업 파일") : QStringLiteral("백업의 암호 파일"), /*copy=*/true);
        if (!w.linkText.isEmpty()) refuse(w.linkText);
        const struct stat st = w.st;
        const bool found = w.fd >= 0;
        int why = w.err;
        // The disk failed the walk: said as the disk's, never advised on.
        if (!found)
            if (const QString fault = RunAsOwner::WalkFaultText(
                    path, path == backup ? QStringLiteral("백업 파일") : QStringLiteral("백업의 암호 파일"), why, w.errAt);
                !fault.isEmpty())
                refuse(fault);
        const QByteArray reached = found ? procFd(w.fd) : QByteArray();
        struct Closing {
            int fd;
            ~Closing()
            {
                if (fd >= 0) ::close(fd);
            }
        } closing{w.fd};
        if (found && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            refuse((path == backup ? QStringLiteral("백업 파일이 보통 파일이 아닙니다 (%1): ")
                                   : QStringLiteral("백업의 암호 파일이 보통 파일이 아닙니다 (%1): "))
                       .arg(fileKind(st.st_mode))
                   + path + QLatin1Char('\n')
                   + QStringLiteral("이 프로그램이 만든 백업 파일(dbMain_YYYYMMDD_HHMMSS.mdb)과 그 옆의 암호 파일(.key)을 골라 다시 실행하세요."));
        if (!forRoot || path != backup || (found && !S_ISREG(st.st_mode))) continue;
        if (found) {
            if (::faccessat(AT_FDCWD, reached.constData(), R_OK, AT_EACCESS) == 0) continue;
            why = errno;
            // Reached through a link: no copying is advised about it.
            if (w.viaLink && (why == EACCES || why == EPERM))
                refuse(QStringLiteral("백업 파일을 읽을 수 없습니다: ") + backup + QLatin1Char('\n')
                       + readDenied(backup, st, w.real));
        }
        if (why == EACCES || why == EPERM) refuse(outOfOwnersReach(f_.geteuid(), backup, ProgramFolder::path()));
    }
}

// A folder the restore makes (DBS/, Backup/): its own account's, as the
// restore never works as root on another account's installation.
void Restore::makeFolder(const QString& dir, mode_t mode, const QString& failed)
{
    if (f_.mkdir(at(dir), mode) == 0) return;
    const int why = errno;
    // Made meanwhile (a backup's Backup/): taken as found.
    if (why == EEXIST && QFileInfo(dir).isDir()) return;
    refuse(writeFailure(failed, dir, why));
}

// DBS/ or Backup/ found another account's than the installation's owner, who
// cannot write it: refused naming the folder and its owner. One root made
// (by hand, or an earlier version) root's run gives back; another account's
// is moved away by that account or root.
void Restore::ownFolder(int fd, const QString& dir, const QString& backup)
{
    // The folder as it was opened, never what its name leads to now.
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid == ownerUid_) return;
    if (::faccessat(AT_FDCWD, procFd(fd).constData(), W_OK | X_OK, AT_EACCESS) == 0) return;
    const QString owner = accountName(ownerUid_);
    const QString holder = accountName(st.st_uid);
    const QString head = QStringLiteral("이 계정(%1)에는 폴더에 쓸 권한이 없습니다 (폴더의 주인: %2): ").arg(accountName(f_.geteuid()), holder)
                         + dir + QLatin1Char('\n');
    // Root's run is root already: at its next start it gives the folder back.
    if (st.st_uid == 0 && !RunAsOwner::WorkingForRootAs().isEmpty())
        refuse(head + QStringLiteral("root로 다시 실행하면 시작할 때 그 폴더를 %1 계정에게 주고 되살립니다.").arg(owner));
    if (st.st_uid == 0)
        refuse(head + QStringLiteral("sudo로 root가 다시 실행하면 그 폴더를 %1 계정에게 주고 되살립니다: ").arg(owner)
               + QStringLiteral("sudo tovan_insa_admin --home ") + ProgramFolder::shellWord(folder_) + QStringLiteral(" restore ")
               + ProgramFolder::shellWord(backup));
    refuse(head + QStringLiteral("그 폴더의 주인(%1) 계정이나 root가 그 폴더를 다른 곳으로 옮긴 뒤 다시 실행하세요 "
                                 "(되살리기가 %2 계정의 폴더를 새로 만듭니다).")
                      .arg(holder, owner));
}

// A file this account may not read, as it was opened (st: its fstat; real:
// the file a link on the way led to, else path): the account, the file's
// owner and mode, and what makes it readable to this account (another
// account, root included, would not help: the restore works as the
// installation's owner). A file reached through a link gets no command.
QString Restore::readDenied(const QString& path, const struct stat& st, const QString& real)
{
    const uid_t meId = f_.geteuid();
    const QString me = accountName(meId);
    const QString copyIt = QStringLiteral("그 파일을 이 계정(%1)이 읽을 수 있는 폴더에 복사한 뒤 다시 실행하세요.").arg(me);
    if (st.st_ino == 0 && st.st_mode == 0)
        return QStringLiteral("이 계정(%1)에는 그 파일을 읽을 권한이 없습니다.\n").arg(me) + copyIt;
    const QString head = QStringLiteral("이 계정(%1)에는 그 파일을 읽을 권한이 없습니다 (파일의 주인: %2, 권한 %3).\n")
                             .arg(me, accountName(st.st_uid), QStringLiteral("%1").arg(st.st_mode & 0777, 3, 8, QLatin1Char('0')));
    if (real != path)
        return head + QStringLiteral("그 파일은 링크를 거쳐 닿은 곳에 있습니다: ") + real
               + QStringLiteral("\n링크를 거치지 않는 경로로 백업 파일과 그 암호 파일을 적어 다시 실행하세요.");
    if (st.st_uid == meId)
        return head + QStringLiteral("이 계정이 그 파일의 주인이니, 읽기 권한을 준 뒤 다시 실행하세요: chmod 600 ")
               + ProgramFolder::shellWord(path);
    // Root's run works as the owner: the key goes where the owner reads it,
    // with the command, as another account is told for the copy.
    if (!RunAsOwner::WorkingForRootAs().isEmpty() && path == InstallSettings::keyFileOf(copy_))
        return head + QStringLiteral("파일의 주인(%1 계정)이나 root가 ").arg(accountName(st.st_uid))
               + ownersPlace(meId, copy_, folder_);
    return head + QStringLiteral("파일의 주인(%1 계정)이 ").arg(accountName(st.st_uid)) + copyIt;
}

// Why the one-at-a-time lock on DBS/ could not be taken, and what to do.
QString Restore::lockFailure(int err)
{
    QString why;
    switch (err) {
    case EACCES:
    case EPERM:
        why = QStringLiteral("이 계정(%1)에는 그 폴더를 읽을 권한이 없습니다.\n폴더의 권한을 확인한 뒤 다시 실행하세요.")
                  .arg(accountName(f_.geteuid()));
        break;
    case ENOLCK:
        why = QStringLiteral("시스템이나 그 디스크가 잠금을 더 받지 않습니다 (잠금을 쓸 수 없습니다).\n"
                             "네트워크 디스크라면 그 서버의 잠금 서비스를 확인하고, 잠시 뒤 다시 실행하세요.");
        break;
    case EINVAL:
    case EOPNOTSUPP:
    case ENOSYS:
        why = QStringLiteral("그 디스크는 파일 잠금을 지원하지 않습니다.\n"
                             "프로그램 폴더를 파일 잠금을 지원하는 디스크에 둔 뒤 다시 실행하세요.");
        break;
    case EIO: why = QStringLiteral("디스크 오류(입출력 오류)가 났습니다.\n디스크를 확인한 뒤 다시 실행하세요."); break;
    default: why = QStringLiteral("잠금을 걸 수 없습니다 (오류 번호 %1).\n잠시 뒤 다시 실행하세요.").arg(err);
    }
    return QStringLiteral("되살리기가 한 번에 하나만 돌도록 데이터베이스 폴더를 잠글 수 없습니다: ") + dbDir_ + QLatin1Char('\n') + why;
}

// The current database opened with the installation's key (a journal left by
// a crash is rolled back there) and held under the write lock while the copy
// is made and checked; a damaged one until the swap.
void Restore::lockCurrent(const QString& key)
{
    // The database's place opened without following a link, held: the
    // engine's file is compared with it, and the kept copy is made of it.
    // (A name looked up, nothing read: not one of the restore's file calls.)
    liveFd_ = ::open(at(db_).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat& st = live_;
    hadDb_ = liveFd_ >= 0 && ::fstat(liveFd_, &st) == 0;
    if (!hadDb_) {
        const int why = errno;
        if (why != ENOENT) {
            const QString unfound = QStringLiteral("지금의 데이터베이스를 찾을 수 없습니다: ");
            refuse(unreadText(unfound, db_, why));
        }
        return;
    }
    if (S_ISLNK(st.st_mode)) refuseLink(db_);
    if (!S_ISREG(st.st_mode))
        refuse(QStringLiteral("파일이 들어갈 자리에 폴더가 있습니다: ") + db_ + QStringLiteral("\n그 폴더를 옮기거나 지운 뒤 다시 실행하세요."));
    dbMode_ = st.st_mode & 07777;
    liveSize_ = st.st_size;
    DbError e;
    if (lock_.open(QFile::decodeName(at(db_)), key, /*readOnly=*/false, /*create=*/false, &e)) {
        sameAsChecked(lock_.handle(), live_, db_);
        if (sqlite3_db_readonly(lock_.handle(), "main") == 1)
            if (const QString fault = DiskReadFaultText(QStringLiteral("지금의 데이터베이스를 열 수 없습니다: "), db_,
                                                  engineFault_.value(QFile::decodeName(at(db_))));
                !fault.isEmpty())
                refuse(fault);
        Recordset rs;
        if (!lock_.execScript(QStringLiteral("BEGIN EXCLUSIVE"), &e)
            || !lock_.query(QString::fromLatin1(SqliteDb::kRestoreMark), {}, &rs, &e)) {
            refuseEngineLink(0, db_);
            if (isBusy(e.number)) refuse(busyText(db_));
            if (!damaged(e.number))
                refuse(QStringLiteral("지금의 데이터베이스를 잠글 수 없습니다: ") + db_ + QLatin1Char('\n')
                       + engineCause(withFullDisk(e.number, lock_.handle()), dbDir_));
            // Damaged where the lock reads: no program works on it either.
            lock_.close();
            return;
        }
        liveMark_ = rs.field(0).toInt();
        // Overwritten in place only where every page reads: the engine reads
        // each one it replaces, for its journal.
        Recordset check;
        inPlace_ = lock_.query(QStringLiteral("PRAGMA quick_check"), {}, &check, &e) && !check.eof()
                   && check.field(0).toString() == QLatin1String("ok");
        if (!inPlace_ && isBusy(e.number)) refuse(busyText(db_));
        return;
    }
    refuseEngineLink(e.fileErrno, db_);
    if (isBusy(e.number)) refuse(busyText(db_));
    if (const QString fault = DiskReadFaultText(QStringLiteral("지금의 데이터베이스를 열 수 없습니다: "), db_, e.fileErrno);
        !fault.isEmpty() && (e.number & 0xff) == SQLITE_CANTOPEN)
        refuse(fault);
    if (!damaged(e.number))
        refuse(QStringLiteral("지금의 데이터베이스를 열 수 없습니다: ") + db_ + QLatin1Char('\n') + engineCause(e.number, dbDir_));
    // A damaged database is what a restore is for: it is replaced and kept as
    // it is. Where install.ini's key reads its first page, the lock is taken
    // there and the key kept with it; a file the key does not open at all
    // (another installation's, or damaged at its start) no program can have
    // open, and no key of ours reads it. A journal beside it was rolled back
    // by the open above, whatever the key: the engine plays it back before it
    // reads the first page.
    lockDamaged(key);
}

// The write lock on a file whose pages past the first are damaged: the
// engine's own lock, taken without reading the schema.
void Restore::lockDamaged(const QString& key)
{
    sqlite3* db = nullptr;
    const QByteArray k = key.toUtf8();
    int rc = sqlite3_open_v2(at(db_).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK && !sameAs(db, live_)) {
        sqlite3_close(db);
        refuseLink(db_);
    }
    if (rc == SQLITE_OK) rc = sqlite3_key(db, k.constData(), int(k.size()));
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, SqliteDb::kCipherFormat, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        // Reads the first page only, under the key.
        rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rawLock_ = db;
        return;
    }
    const int sysErrno = db ? sqlite3_system_errno(db) : 0;
    sqlite3_close(db);
    refuseEngineLink(sysErrno, db_);
    if (isBusy(rc)) refuse(busyText(db_));
    if ((rc & 0xff) == SQLITE_NOTADB) foreign_ = true;
    // Else the key reads its first page, which is damaged: kept with that key.
}

// The backup copied whole beside the database under a temporary name; the
// backup itself is only read.
void Restore::copyIn(const QString& backup)
{
    // Left by a restore that was cut off.
    f_.unlink(at(part_));
    f_.unlink(at(part_ + QStringLiteral("-journal")));
    // Read as the walk to it reached it (a link to another account's refused,
    // never followed after the check). Kept open to the end, as the current
    // database's own file may be given.
    RunAsOwner::Walked w = RunAsOwner::WalkTo(backup, QStringLiteral("백업 파일"), /*copy=*/true);
    if (!w.linkText.isEmpty()) refuse(w.linkText);
    const QString unread = QStringLiteral("백업 파일을 읽을 수 없습니다: ");
    if (w.fd < 0) {
        if (const QString fault = RunAsOwner::WalkFaultText(backup, QStringLiteral("백업 파일"), w.err, w.errAt); !fault.isEmpty())
            refuse(fault);
        refuse(unreadText(unread, backup, w.err));
    }
    if (!S_ISREG(w.st.st_mode)) {
        ::close(w.fd);
        refuse(unread + backup + QLatin1Char('\n') + readCause(S_ISDIR(w.st.st_mode) ? EISDIR : EINVAL));
    }
    inFd_ = f_.open(procFd(w.fd), O_RDONLY);
    const int why = errno;
    ::close(w.fd);
    const int in = inFd_;
    if (in < 0)
        refuse(why == EACCES || why == EPERM ? unread + backup + QLatin1Char('\n') + readDenied(backup, w.st, w.viaLink ? w.real : backup)
                                             : unreadText(unread, backup, why));
    copyWhole(in, backup, unread, part_, QStringLiteral("백업을 옮겨 쓸 수 없습니다"), &stagingFd_);
    if (::fstat(stagingFd_, &staging_) != 0) refuse(writeFailure(QStringLiteral("백업을 옮겨 쓸 수 없습니다"), part_, errno));
    made_ << part_ + QStringLiteral("-journal");
}

// Copies the open file `in` whole into the new file `to` (0600, never over
// one), synced; each failure said with its file and cause.
void Restore::copyWhole(int in, const QString& from, const QString& readFailed, const QString& to,
                        const QString& writeFailed, int* held)
{
    const int outFd = f_.open(at(to), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (outFd < 0) refuse(createFailure(writeFailed, to, errno));
    made_ << to;
    // The file made, held by a descriptor of its own (no lock goes with it):
    // whatever its name leads to later, what is changed is this file.
    *held = ::open(procFd(outFd).constData(), O_PATH | O_CLOEXEC);
    if (*held < 0) {
        const int why = errno;
        f_.close(outFd);
        refuse(writeFailure(writeFailed, to, why));
    }
    auto failWrite = [&](int why) {
        f_.close(outFd);
        refuse(writeFailure(writeFailed, to, why));
    };
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = f_.read(in, buf.data(), size_t(buf.size()));
        if (n < 0) {
            const int why = errno;
            f_.close(outFd);
            refuse(unreadText(readFailed, from, why));
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = f_.write(outFd, buf.constData() + done, size_t(n - done));
            if (w < 0) failWrite(errno);
            if (w == 0) failWrite(ENOSPC);
            done += w;
        }
    }
    if (f_.fsync(outFd) != 0) failWrite(errno);
    if (f_.close(outFd) != 0) refuse(writeFailure(writeFailed, to, errno));
}

// The staging copy named with the cause of a read of it the disk failed (err,
// its errno); "" for an errno that is no such fault.
QString Restore::stagingUnread(int err) const
{
    const QString cause = diskReadCause(err);
    if (cause.isEmpty()) return {};
    return QStringLiteral("옮겨 쓴 백업을 디스크에서 읽을 수 없습니다: ") + part_ + QLatin1Char('\n') + cause;
}

// The staging copy was read whole from the backup and written: a read of it
// the disk fails (err, its errno) is the disk's fault, naming that file, from
// its check to the switch - never the backup's nor the live database's. ""
// for an errno that is no such fault.
QString Restore::stagingReadFault(int err) const
{
    const QString unread = stagingUnread(err);
    if (unread.isEmpty()) return {};
    return unread
           + QStringLiteral("\n백업 파일의 잘못이 아니라 데이터베이스 폴더가 있는 디스크의 오류입니다. "
                            "백업 파일은 그대로 두고, 디스크를 확인한 뒤 같은 백업 파일로 다시 실행하세요: ")
           + copy_;
}

// What a file of the installation is, for the refusal of a link in its place.
QString whatIs(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (name == QLatin1String("install.ini")) return QStringLiteral("설치 설정 파일(install.ini)");
    if (name == QLatin1String("DBS")) return QStringLiteral("데이터베이스 폴더(DBS)");
    if (name == QLatin1String("Backup")) return QStringLiteral("백업 폴더(Backup)");
    if (name == QLatin1String("dbMain.mdb")) return QStringLiteral("데이터베이스 파일(dbMain.mdb)");
    if (name == QLatin1String("dbMain.mdb-journal")) return QStringLiteral("데이터베이스의 되돌리기 파일(dbMain.mdb-journal)");
    if (name.endsWith(QLatin1String("-journal"))) return QStringLiteral("옮겨 쓴 백업의 되돌리기 파일(") + name + QLatin1Char(')');
    if (name.startsWith(QLatin1String(".dbMain.mdb"))) return QStringLiteral("옮겨 쓴 백업(") + name + QLatin1Char(')');
    return QStringLiteral("백업 폴더의 파일(") + name + QLatin1Char(')');
}

// A link found in the place of a file of the installation or the restore's
// own: said as a planted link is, its target never opened nor advised on.
QString linkText(const QString& path) { return RunAsOwner::LinkAtOpenText(path, whatIs(path), false); }

// A file of DBS/, Backup/ or the program folder named through that folder as
// it was checked (/proc/self/fd/N/name): a link swapped in for the folder
// meanwhile is never followed. Any other path as it is.
QByteArray Restore::at(const QString& path) const
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0) return native(path);
    const QString dir = path.left(slash);
    const int fd = dir == dbDir_ ? dbsFd_ : dir == backupDir_ ? backupFd_ : dir == folder_ ? folderFd_ : -1;
    if (fd < 0) return native(path);
    return procFd(fd) + '/' + native(path.mid(slash + 1));
}

QString Restore::saidAsLinkMet(const QString& refusal) const
{
    if (!refusal.endsWith(kUnchanged) || refusal.contains(QStringLiteral("링크"))) return refusal;
    // Else one the engine's look at a name met (gone again by its open).
    QString met = engineLink_;
    const QString journal = QStringLiteral("-journal");
    for (const QString& file : {db_, db_ + journal, part_, part_ + journal})
        if (met.isEmpty() && SqliteDb::linkSeenAt(at(file))) met = QFile::decodeName(at(file));
    if (met.isEmpty()) return refusal;
    return linkText(realOf(met)) + QLatin1Char('\n') + kUnchanged;
}

// Whether path (through its checked folder) names the file held now, looked
// at without following a link.
bool Restore::names(const QString& path, const struct stat& held) const
{
    struct stat st {};
    return ::lstat(at(path).constData(), &st) == 0 && st.st_dev == held.st_dev && st.st_ino == held.st_ino;
}

// Gives the file held (`held`, by heldFd where there is one) the name `to`
// in place of `from`, both in a checked folder. A rename moves whatever lies
// under a name, and the installation's owner may put another file there
// meanwhile: one found under `to` afterwards goes back under `from`, and the
// file held takes `to` by a link of its own descriptor. 0, the errno of a
// failed rename, or kSwapped where the file held could not be named so.
constexpr int kSwapped = -1;
int Restore::renameHeld(const QString& from, const QString& to, int heldFd, const struct stat& held)
{
    if (f_.rename(at(from), at(to)) != 0) return errno;
    if (names(to, held)) return 0;
    f_.rename(at(to), at(from));
    if (heldFd >= 0 && f_.link(procFd(heldFd), at(to)) == 0 && names(to, held)) return 0;
    return kSwapped;
}

// A file of the restore's own that another took the place of while it ran:
// a link said as the link it is, never followed nor advised on.
QString Restore::swappedText(const QString& path) const
{
    struct stat st {};
    if (::lstat(at(path).constData(), &st) == 0 && S_ISLNK(st.st_mode)) return linkText(path);
    return whatIs(path) + QStringLiteral(" 자리에 되살리는 동안 다른 파일이 들어왔습니다: ") + path
           + QStringLiteral("\n이 설치의 폴더에서 파일을 옮기는 다른 프로그램이나 사람이 없는지 확인한 뒤 다시 실행하세요.");
}

// The path a name the engine was given through a checked folder stands for.
QString Restore::realOf(const QString& engineName) const
{
    for (const auto& [fd, dir] : {std::pair{dbsFd_, dbDir_}, std::pair{backupFd_, backupDir_}, std::pair{folderFd_, folder_}}) {
        if (fd < 0) continue;
        const QString prefix = QFile::decodeName(procFd(fd)) + QLatin1Char('/');
        if (engineName.startsWith(prefix)) return dir + QLatin1Char('/') + engineName.mid(prefix.size());
    }
    return engineName;
}

// A new file of the restore's own (never made over one) whose name was
// taken (err, the create's errno): a link put there meanwhile said as the
// link, never as a disk or folder that cannot be written.
QString Restore::createFailure(const QString& what, const QString& path, int err) const
{
    struct stat st {};
    if ((err == EEXIST || err == ELOOP) && ::lstat(at(path).constData(), &st) == 0 && S_ISLNK(st.st_mode)) return linkText(path);
    return writeFailure(what, path, err);
}

// The name the engine is given for a file of DBS/ or Backup/ (through its
// checked folder), as its opens are kept by.
QString Restore::engineName(const QString& path) const { return QFile::decodeName(at(path)); }

// The engine's last open of file's journal the disk failed: refused as the
// disk's fault, naming the journal, never as a folder that cannot be written.
void Restore::refuseJournalFault(const QString& file)
{
    const QString journal = file + kJournal;
    if (const QString fault = DiskReadFaultText(whatIs(journal) + QStringLiteral("을 열 수 없습니다: "), journal,
                                                engineFault_.value(engineName(journal)));
        !fault.isEmpty())
        refuse(fault);
}

// A link refused so where it is found as the file was opened.
void Restore::refuseLink(const QString& path) { refuse(linkText(path)); }

// DBS/ or Backup/ opened from the program folder without following a link
// (-1: not there); a link there is refused, and so is a fault of the disk.
int Restore::openFolder(const QString& dir, const QString& what)
{
    // Not one of the restore's file calls: a name looked up, nothing read.
    const int fd = ::open(at(dir).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int why = errno;
        // None yet, or one this account may not reach: said where it is used.
        if (why == ENOENT || why == EACCES || why == EPERM) return -1;
        refuse(unreadText(what + QStringLiteral("를 열 수 없습니다: "), dir, why));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (S_ISLNK(st.st_mode)) refuseLink(dir);
        return -1;  // a file in its place: said where the folder is used
    }
    return fd;
}

// The engine's open met a link (its own name resolving, or the journal's or
// the file's open with O_NOFOLLOW): refused as a planted link is.
void Restore::refuseEngineLink(int sysErrno, const QString& path)
{
    if (!engineLink_.isEmpty()) refuseLink(realOf(engineLink_));
    struct stat st {};
    if (sysErrno == ELOOP || (::fstatat(AT_FDCWD, at(path).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)))
        refuseLink(path);
}

// The file the engine opened for db is the one checked (the same file on the
// same disk): another in its place, swapped in after the check, is refused
// as a link there is.
void Restore::sameAsChecked(sqlite3* db, const struct stat& checked, const QString& path)
{
    if (!sameAs(db, checked)) refuseLink(path);
}

// A small file (the copy's key) read whole as the walk to it reached it: a
// link to another account's on the way is refused, what is read is the file
// judged (reopened by the walk's descriptor), its kind and owner in *st, its
// path with links replaced in *real. 0, or the errno its open or read met.
int Restore::readChecked(const QString& path, const QString& what, QByteArray* bytes, struct stat* st, QString* real)
{
    RunAsOwner::Walked w = RunAsOwner::WalkTo(path, what, /*copy=*/true);
    if (!w.linkText.isEmpty()) refuse(w.linkText);
    if (w.fd < 0) {
        // The disk failed the walk: said here, naming where.
        if (const QString fault = RunAsOwner::WalkFaultText(path, what, w.err, w.errAt); !fault.isEmpty()) refuse(fault);
        return w.err;
    }
    *st = w.st;
    *real = w.viaLink ? w.real : path;
    const int fd = S_ISREG(w.st.st_mode) ? f_.open(procFd(w.fd), O_RDONLY | O_NONBLOCK) : -1;
    const int why = S_ISREG(w.st.st_mode) ? errno : EINVAL;
    ::close(w.fd);
    if (fd < 0) return why;
    return readSmall(fd, 0, bytes);
}

// A key or settings file read whole from fd, which it closes: small, so 64
// KiB says whether it reads. fault, else 0 or the errno a read met.
int Restore::readSmall(int fd, int fault, QByteArray* bytes)
{
    char buf[4096];
    while (fault == 0 && bytes->size() < 64 * 1024) {
        const ssize_t n = f_.read(fd, buf, sizeof buf);
        if (n < 0) fault = errno;
        if (n <= 0) break;
        bytes->append(buf, n);
    }
    f_.close(fd);
    return fault;
}

// install.ini read whole from the program folder, opened without following a
// link (its place refused where one is), its kind and owner in *st. 0, or the
// errno its open or read met.
int Restore::readInstallIni(QByteArray* bytes, struct stat* st)
{
    const QString ini = InstallSettings::filePath(folder_);
    const int fd = f_.open(at(ini), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        const int why = errno;
        if (why == ELOOP) refuseLink(ini);
        // Its owner and mode, for a text on a file this account may not read.
        if (folderFd_ >= 0 && ::fstatat(folderFd_, "install.ini", st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st->st_mode))
            refuseLink(ini);
        return why;
    }
    return readSmall(fd, ::fstat(fd, st) != 0 ? errno : S_ISREG(st->st_mode) ? 0 : EINVAL, bytes);
}

// The copy opens with the backup's key, is sound, is this program's and not
// newer than it; then it takes the installation's key.
void Restore::checkAndRekey(const QString& backup, const QString& backupKey, const QString& key)
{
    const QString damagedBackup =
        QStringLiteral("백업 파일이 손상되었습니다: ") + backup + QStringLiteral("\n다른 백업 파일을 골라 다시 실행하세요.");
    // A check meeting a read the disk failed says the page is damaged.
    auto diskFault = [&](int err) {
        if (const QString fault = stagingReadFault(err); !fault.isEmpty()) refuse(fault);
    };
    // An open that failed has closed its connection: the errno its file
    // recorded (a failed read of the header leaves the key wrong, and the
    // file reads as no database), else the errno it left, for an I/O fault
    // of the engine's.
    auto openFault = [&](const DbError& fault, int err) {
        diskFault(fault.fileErrno);
        const bool ioFault = (fault.number & 0xff) == SQLITE_IOERR && fault.number != SQLITE_IOERR_SHORT_READ;
        diskFault(ioFault && diskReadCause(err).isEmpty() ? EIO : err);
    };
    SqliteDb copy;
    DbError e;
    errno = 0;
    // Opened through DBS/ as it was checked, no link followed at its name, and
    // held against the file the copy was written into.
    const QString staging = QFile::decodeName(at(part_));
    if (!copy.open(staging, backupKey, /*readOnly=*/false, /*create=*/false, &e)) {
        refuseEngineLink(e.fileErrno, part_);
        openFault(e, errno);
        if ((e.number & 0xff) == SQLITE_NOTADB)
            refuse(QStringLiteral("백업 파일이 그 암호 파일의 암호로 열리지 않습니다: ") + backup
                   + QStringLiteral("\n암호 파일이 다른 백업의 것이거나 백업 파일이 손상되었습니다."));
        if (damaged(e.number)) refuse(damagedBackup);
        refuse(QStringLiteral("백업 파일을 열 수 없습니다: ") + backup + QLatin1Char('\n') + engineCause(e.number, dbDir_));
    }
    sameAsChecked(copy.handle(), staging_, part_);
    // Its read-write open the disk failed, which the engine answered with a
    // read-only one: said as the disk's fault, not as a file it may not write.
    if (sqlite3_db_readonly(copy.handle(), "main") == 1) diskFault(engineFault_.value(staging));
    Recordset rs;
    const bool checked = copy.query(QStringLiteral("PRAGMA quick_check"), {}, &rs, &e);
    diskFault(lastFileErrno(copy.handle()));
    if (!checked) {
        if (damaged(e.number)) refuse(damagedBackup);
        refuse(QStringLiteral("백업 파일을 검사할 수 없습니다: ") + backup + QLatin1Char('\n')
               + engineCause(withFullDisk(e.number, copy.handle()), dbDir_, sqlite3_system_errno(copy.handle())));
    }
    if (rs.eof() || rs.field(0).toString() != QLatin1String("ok")) refuse(damagedBackup);
    if (!copy.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name IN ('local_user', 'dbversion')"),
                    {}, &rs, &e)
        || rs.RecordCount() != 2) {
        diskFault(lastFileErrno(copy.handle()));
        refuse(QStringLiteral("이 프로그램의 데이터베이스 백업이 아닙니다: ") + backup
               + QStringLiteral("\n이 프로그램이 만든 백업 파일(dbMain_YYYYMMDD_HHMMSS.mdb)을 골라 다시 실행하세요."));
    }
    int version = 0;
    try {
        version = ReadDBVersion(copy);
    } catch (const DbError& fault) {
        diskFault(lastFileErrno(copy.handle()));
        refuse(QStringLiteral("백업 파일을 검사할 수 없습니다: ") + backup + QLatin1Char('\n')
               + engineCause(withFullDisk(fault.number, copy.handle()), dbDir_));
    }
    // This program would not start on it, and could not read what the newer one wrote.
    if (version > kDBSchemaVersion)
        refuse(QStringLiteral("새 버전의 프로그램이 만든 백업입니다: ") + backup + QLatin1Char('\n')
               + QStringLiteral("백업의 데이터베이스 구조 버전은 %1, 이 프로그램은 %2입니다.\n"
                                "프로그램을 새 버전으로 바꾼 뒤 다시 실행하세요.")
                     .arg(version)
                     .arg(kDBSchemaVersion));
    // A program open on the database across the overwrite sees another mark
    // at its next statement: the file is no longer the one it read.
    newMark_ = liveMark_ == INT_MAX ? 1 : liveMark_ + 1;
    engineFault_.remove(engineName(part_ + kJournal));
    if (inPlace_
        && !copy.execScript(QStringLiteral("%1 = %2").arg(QString::fromLatin1(SqliteDb::kRestoreMark)).arg(newMark_), &e)) {
        refuseJournalFault(part_);
        refuse(QStringLiteral("백업을 옮겨 쓸 수 없습니다: ") + part_ + QLatin1Char('\n')
               + engineCause(withFullDisk(e.number, copy.handle()), dbDir_, sqlite3_system_errno(copy.handle())));
    }
    if (backupKey != key) {
        const int rc = f_.rekey(copy.handle(), key.toUtf8());
        const int left = errno;
        // Its journal's open the disk failed (the re-key may answer OK past it).
        refuseJournalFault(part_);
        if (rc != SQLITE_OK)
            refuse(QStringLiteral("백업을 이 설치의 암호로 바꾸어 쓸 수 없습니다: ") + part_ + QLatin1Char('\n')
                   + engineCause(withFullDisk(rc, copy.handle()), dbDir_,
                                 writeFault(left) ? left : sqlite3_system_errno(copy.handle())));
        if (writeFault(left)) rekeyErrno_ = left;
    }
    copy.close();
    // Read back whole with the key install.ini holds, as the program will.
    SqliteDb check;
    e = DbError();
    errno = 0;
    const bool reopened = check.open(staging, key, /*readOnly=*/true, /*create=*/false, &e);
    const int openErrno = errno;
    if (reopened) sameAsChecked(check.handle(), staging_, part_);
    else refuseEngineLink(e.fileErrno, part_);
    if (!reopened || !check.query(QStringLiteral("PRAGMA quick_check"), {}, &rs, &e) || rs.eof()
        || rs.field(0).toString() != QLatin1String("ok")) {
        const int code = withFullDisk(e.number, check.handle());
        // The copy was sound before: what spoilt it was the writing, whose
        // fault the re-key may have answered OK past, or the disk fails its read.
        const QString written = systemCause(rekeyErrno_, dbDir_);
        if (!written.isEmpty())
            refuse(QStringLiteral("백업을 이 설치의 암호로 바꾸어 쓸 수 없습니다: ") + part_ + QLatin1Char('\n') + written);
        if (!reopened) openFault(e, openErrno);
        diskFault(lastFileErrno(check.handle()));
        refuse(QStringLiteral("옮겨 쓴 백업을 이 설치의 암호로 읽을 수 없습니다: ") + part_ + QLatin1Char('\n')
               + (code && !damaged(code) ? engineCause(code, dbDir_, check.handle() ? sqlite3_system_errno(check.handle()) : 0)
                                         : QStringLiteral("암호를 바꾸어 쓰는 중 파일이 손상되었습니다.\n디스크를 확인한 뒤 다시 실행하세요.")));
    }
    check.close();
    // The file written, by its own descriptor: never what its name leads to now.
    if (f_.chmod(procFd(stagingFd_), hadDb_ ? dbMode_ : newFileMode()) != 0)
        refuse(modeFailure(QStringLiteral("백업을 옮겨 쓸 수 없습니다"), part_, errno));
    syncFile(part_);
}

// The staging copy synced through a descriptor of the file written; an open
// the disk fails is its read's fault, said as the disk's.
void Restore::syncFile(const QString& path)
{
    const int fd = f_.open(procFd(stagingFd_), O_RDONLY);
    if (fd < 0) {
        const int why = errno;
        if (const QString fault = stagingReadFault(why); !fault.isEmpty()) refuse(fault);
        refuse(writeFailure(QStringLiteral("파일을 디스크에 기록할 수 없습니다"), path, why));
    }
    const bool ok = f_.fsync(fd) == 0;
    const int why = errno;
    f_.close(fd);
    if (!ok) refuse(writeFailure(QStringLiteral("파일을 디스크에 기록할 수 없습니다"), path, why));
}

// Makes a rename or link in dir last; after the swap a failure is only told.
void Restore::syncFolder(const QString& dir, bool* ok)
{
    // The folder as it was checked, by its descriptor.
    const int held = dir == dbDir_ ? dbsFd_ : dir == backupDir_ ? backupFd_ : -1;
    const int fd = f_.open(held >= 0 ? procFd(held) : native(dir), O_RDONLY | O_DIRECTORY);
    const bool synced = fd >= 0 && f_.fsync(fd) == 0;
    const int why = errno;
    if (fd >= 0) f_.close(fd);
    if (ok) {
        *ok = synced;
        return;
    }
    if (!synced) refuse(writeFailure(QStringLiteral("폴더를 디스크에 기록할 수 없습니다"), dir, why));
}

// Backup/ in the program folder, the owner's, 0700 (also when an earlier
// version made it open); a mode it does not take is said.
void Restore::prepareBackupFolder()
{
    const QFileInfo bi(backupDir_);
    if (backupFd_ < 0 && bi.exists() && !bi.isDir())
        refuse(QStringLiteral("백업 폴더 자리에 파일이 있습니다: ") + backupDir_ + QStringLiteral("\n그 파일을 옮기거나 지운 뒤 다시 실행하세요."));
    if (backupFd_ < 0) {
        makeFolder(backupDir_, 0700, QStringLiteral("백업 폴더를 만들 수 없습니다"));
        backupFd_ = openFolder(backupDir_, QStringLiteral("백업 폴더(Backup)"));
        if (backupFd_ < 0) refuse(unreadText(QStringLiteral("백업 폴더를 열 수 없습니다: "), backupDir_, errno));
    } else {
        ::rmdir(native(hiddenFolderOf(backupDir_)).constData());  // what an earlier version's cut left, empty
    }
    // The folder opened, never what its name leads to now.
    if (f_.chmod(procFd(backupFd_), 0700) != 0) {
        const int why = errno;
        warnings_ << QStringLiteral("백업 폴더의 권한을 0700으로 바꾸지 못했습니다: ") + backupDir_ + QLatin1Char('\n')
                         + modeCause(why, backupDir_)
                         + QStringLiteral("\n폴더 안의 파일 이름이 다른 계정에 보일 수 있습니다. 폴더의 권한을 700으로 바꾸세요.");
    }
}

// The database being replaced, kept with its key as the program's backups are
// (Backup/dbMain_YYYYMMDD_HHMMSS.mdb and .key; no key where install.ini's does
// not open it). One overwritten in place is copied, under the overwrite's
// lock: the copy holds every save acknowledged before the restore, and no
// connection holds it. One replaced by the rename (no program can work on
// it) is linked, or copied where the folders lie on different disks. Both lie
// under hidden names until the switch (nameKept): before it the link is the
// live database itself, never to be taken for a backup; a cut leaves nothing
// under a final name.
QString Restore::keepCurrent(const QString& key)
{
    prepareBackupFolder();
    const QDateTime now = seam::clock().now();
    for (int n = 1; n < 1000; ++n) {
        const QString kept = backupDir_ + QLatin1Char('/') + InstallSettings::backupFileName(now, n);
        const QString hidden = BackupFolder::keptOf(kept);
        bool taken = false;
        for (const QString& name : {kept, InstallSettings::keyFileOf(kept), hidden, BackupFolder::keptKeyOf(kept),
                                    BackupFolder::keptPartOf(kept), BackupFolder::keptKeyPartOf(kept)}) {
            struct stat st {};
            taken = taken || ::lstat(at(name).constData(), &st) == 0 || errno != ENOENT;
        }
        if (taken) continue;
        // The key first: a kept copy without one is one no key of ours opens.
        if (!foreign_) writeKeptKey(kept, key);
        if (inPlace_) {
            copyCurrentTo(kept);
        } else if (f_.link(procFd(liveFd_), at(hidden)) == 0) {
            // A second name of the file locked and checked, never of what
            // the database's name leads to now.
            made_ << hidden;
            keptFd_ = ::fcntl(liveFd_, F_DUPFD_CLOEXEC, 0);
        } else {
            const int why = errno;
            if (why != EXDEV && why != EPERM && why != EOPNOTSUPP && why != EMLINK)
                refuse(createFailure(QStringLiteral("지금의 데이터베이스를 남길 수 없습니다"), hidden, why));
            copyCurrentTo(kept);
        }
        syncFolder(backupDir_);
        return kept;
    }
    refuse(QStringLiteral("백업 폴더에 새 이름을 정할 수 없습니다: ") + backupDir_);
}

// The kept copy's key, written whole and synced under a part's name (0600 and
// the owner's before its first byte), then under its hidden name.
void Restore::writeKeptKey(const QString& kept, const QString& key)
{
    const QString part = BackupFolder::keptKeyPartOf(kept);
    const QString what = QStringLiteral("지금의 데이터베이스의 암호 파일을 쓸 수 없습니다");
    const int fd = f_.open(at(part), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) refuse(createFailure(what, part, errno));
    made_ << part;
    struct stat written {};
    keptKeyFd_ = ::open(procFd(fd).constData(), O_PATH | O_CLOEXEC);
    if (keptKeyFd_ < 0 || ::fstat(keptKeyFd_, &written) != 0) {
        const int why = errno;
        f_.close(fd);
        refuse(writeFailure(what, part, why));
    }
    auto fail = [&](int why) {
        f_.close(fd);
        refuse(writeFailure(what, part, why));
    };
    const QByteArray bytes = InstallSettings::keyFileBytes(key);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t w = f_.write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (w < 0) fail(errno);
        if (w == 0) fail(ENOSPC);
        done += w;
    }
    if (f_.fsync(fd) != 0) fail(errno);
    if (f_.close(fd) != 0) refuse(writeFailure(what, part, errno));
    const QString whole = BackupFolder::keptKeyOf(kept);
    const int renamed = renameHeld(part, whole, keptKeyFd_, written);
    if (renamed == kSwapped) refuse(swappedText(part));
    if (renamed != 0) refuse(writeFailure(what, whole, renamed));
    made_ << whole;
}

// The copy of the database: written whole and synced under a part's name,
// then under its hidden name. Its file stays open to the end, as closing it
// would drop the write lock this process holds on the database.
void Restore::copyCurrentTo(const QString& kept)
{
    const QString part = BackupFolder::keptPartOf(kept);
    // The file locked and checked, reopened by its descriptor.
    srcFd_ = f_.open(procFd(liveFd_), O_RDONLY);
    if (srcFd_ < 0) refuse(unreadText(QStringLiteral("지금의 데이터베이스를 읽을 수 없습니다: "), db_, errno));
    copyWhole(srcFd_, db_, QStringLiteral("지금의 데이터베이스를 읽을 수 없습니다: "), part,
              QStringLiteral("지금의 데이터베이스를 남길 수 없습니다"), &keptFd_);
    const QString hidden = BackupFolder::keptOf(kept);
    struct stat copied {};
    if (::fstat(keptFd_, &copied) != 0)
        refuse(writeFailure(QStringLiteral("지금의 데이터베이스를 남길 수 없습니다"), part, errno));
    const int renamed = renameHeld(part, hidden, keptFd_, copied);
    if (renamed == kSwapped) refuse(swappedText(part));
    if (renamed != 0) refuse(writeFailure(QStringLiteral("지금의 데이터베이스를 남길 수 없습니다"), hidden, renamed));
    made_ << hidden;
}

// After the switch the kept copy is the old data alone: 0600 (the link was the
// database's own file, with its mode), then its final name, then its key's,
// then the folder synced. What fails here is only said, naming what was left
// where: the next restore or backup names what is left hidden, and so does a
// restore of the copy whose key alone is hidden.
Restore::Named Restore::nameKept(const QString& kept)
{
    const QString hidden = BackupFolder::keptOf(kept);
    const QString hiddenKey = BackupFolder::keptKeyOf(kept);
    const QString keyFile = InstallSettings::keyFileOf(kept);
    auto bothHidden = [&](const QString& cause) {
        warnings_ << QStringLiteral("바뀌기 전의 데이터베이스에 이름을 붙이지 못해 숨긴 이름으로 남겼습니다: ") + hidden + QLatin1Char('\n')
                         + (foreign_ ? QString() : QStringLiteral("그 암호 파일도 숨긴 이름으로 남았습니다: ") + hiddenKey + QLatin1Char('\n'))
                         + cause
                         + QStringLiteral("\n다음 되살리기나 서버백업 때 이름(") + kept + QStringLiteral(")을 받습니다.");
        return Named::Neither;
    };
    // The kept file itself, by its descriptor: never what its name leads to.
    if (f_.chmod(procFd(keptFd_), 0600) != 0) return bothHidden(modeCause(errno, hidden));
    struct stat keptSt {}, keySt {};
    ::fstat(keptFd_, &keptSt);
    // Why a rename of the copy or its key failed.
    auto cause = [&](int renamed, const QString& from) {
        return renamed == kSwapped ? swappedText(from) : oneLine(FileWriteFailureReason(backupDir_, renamed));
    };
    if (const int renamed = renameHeld(hidden, kept, keptFd_, keptSt); renamed != 0) return bothHidden(cause(renamed, hidden));
    Named named = Named::Both;
    const int keyRenamed = foreign_ ? 0 : ::fstat(keptKeyFd_, &keySt) != 0 ? errno : renameHeld(hiddenKey, keyFile, keptKeyFd_, keySt);
    if (keyRenamed != 0) {
        warnings_ << QStringLiteral("바뀌기 전의 데이터베이스의 암호 파일에 이름을 붙이지 못해 숨긴 이름으로 남겼습니다: ") + hiddenKey
                         + QLatin1Char('\n') + cause(keyRenamed, hiddenKey)
                         + QStringLiteral("\n데이터베이스는 이름을 받았습니다: ") + kept
                         + QStringLiteral("\n암호 파일은 그 데이터베이스로 되살릴 때나 다음 되살리기, 서버백업 때 이름(") + keyFile
                         + QStringLiteral(")을 받습니다.");
        named = Named::KeyHidden;
    }
    bool synced = true;
    syncFolder(backupDir_, &synced);
    if (!synced)
        warnings_ << QStringLiteral("백업 폴더를 디스크에 기록했는지 확인하지 못했습니다: ") + backupDir_
                         + QStringLiteral("\n컴퓨터를 끄기 전에 sync 명령을 실행하세요.");
    return named;
}

// Where the kept copy and its key were left, a line for each where they
// part (the copy named, its key hidden).
QString Restore::keptWhere(const QString& kept, Named named)
{
    if (named == Named::KeyHidden)
        return QStringLiteral("바뀌기 전의 데이터베이스를 남겼습니다: ") + kept
               + QStringLiteral("\n그 암호 파일은 숨긴 이름으로 남았습니다: ") + BackupFolder::keptKeyOf(kept) + QLatin1Char('\n');
    return QStringLiteral("바뀌기 전의 데이터베이스는 암호 파일과 함께 남겼습니다: ")
           + (named == Named::Both ? kept : BackupFolder::keptOf(kept)) + QLatin1Char('\n');
}

// The hidden key read for the copy (hiddenKey_) takes its final name under
// the restore's lock; the restore goes on with the key read where it fails.
void Restore::nameHiddenKey(const QString& backup)
{
    const QString keyFile = InstallSettings::keyFileOf(backup);
    const int why = renameHeld(hiddenKey_, keyFile, -1, hiddenKeySt_);
    if (why == 0) return;
    // Named meanwhile by a backup's tidying.
    if (why == ENOENT && QFileInfo(keyFile).isFile()) return;
    warnings_ << QStringLiteral("백업의 암호 파일에 이름을 붙이지 못해 숨긴 이름 그대로 두었습니다: ") + hiddenKey_ + QLatin1Char('\n')
                     + (why == kSwapped ? swappedText(hiddenKey_) : oneLine(FileWriteFailureReason(QFileInfo(keyFile).absolutePath(), why)))
                     + QStringLiteral("\n되살리기는 그 암호 파일로 했습니다. 다음 되살리기나 서버백업 때 이름(") + keyFile
                     + QStringLiteral(")을 받습니다.");
}

// The overwrite's write lock on the database, taken by its first step (of no
// page) and held to its end: from here no save of a program lands until the
// backup's pages are in, and the kept copy is taken under the same lock.
void Restore::beginOverwrite(const QString& key)
{
    DbError e;
    lock_.execScript(QStringLiteral("ROLLBACK"), &e);
    const QByteArray k = key.toUtf8();
    int rc = sqlite3_open_v2(at(part_).constData(), &src_, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) sameAsChecked(src_, staging_, part_);
    else refuseEngineLink(src_ ? sqlite3_system_errno(src_) : 0, part_);
    if (rc == SQLITE_OK) rc = sqlite3_key(src_, k.constData(), int(k.size()));
    if (rc == SQLITE_OK) rc = sqlite3_exec(src_, SqliteDb::kCipherFormat, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        backup_ = sqlite3_backup_init(lock_.handle(), "main", src_, "main");
        rc = backup_ ? f_.beginOverwrite(backup_, lock_.handle()) : sqlite3_errcode(lock_.handle());
    }
    if (rc == SQLITE_OK) return;
    // The copy's read the disk failed: at its open, at the key's read of its
    // header (the page then reads as no database), or at its first page.
    const int recorded = src_ ? lastFileErrno(src_) : 0;
    const int copyErrno = recorded ? recorded : src_ ? sqlite3_system_errno(src_) : 0;
    if (const QString fault = stagingReadFault(copyErrno); !fault.isEmpty()) refuse(fault);
    if (isBusy(rc)) refuse(busyText(db_));
    refuse(QStringLiteral("데이터베이스 파일을 바꿀 수 없습니다: ") + db_ + QLatin1Char('\n')
           + engineCause(withFullDisk(rc, lock_.handle()), dbDir_, sqlite3_system_errno(lock_.handle())));
}

// The backup's pages written into the database file in one transaction of the
// engine (its journal beside the file): a cut leaves the old data or the new,
// whole, and the file every connection holds is the one that changed. A step
// that fails may have committed first (the engine removes its journal, then
// shortens the file): what the file holds then decides what is said, and the
// kept copy stays unless the old data is still there.
void Restore::overwrite(const QString& kept, const QString& key)
{
    errno = 0;
    engineFault_.remove(engineName(db_ + kJournal));
    const int rc = f_.overwrite(backup_, lock_.handle());
    const int left = errno;
    const int why = writeFault(left) ? left : sqlite3_system_errno(lock_.handle());
    const int code = withFullDisk(rc, lock_.handle());
    // A read of the copy the disk failed, as its file recorded it.
    const int copyErrno = lastFileErrno(src_);
    // Rolled back where it did not go through.
    const int finished = sqlite3_backup_finish(backup_);
    backup_ = nullptr;
    sqlite3_close(src_);
    src_ = nullptr;
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        const int fault = rc != SQLITE_DONE ? code : finished;
        const QString copyFault = stagingReadFault(copyErrno);
        const Held held = liveHolds(key);
        // The database's name swapped for another file meanwhile (the engine
        // writes into no file that moved): said as what is there now.
        if (held != Held::Backup && !names(db_, live_)) {
            if (held == Held::Old) refuse(swappedText(db_));
            notKnownAfter(kept, swappedText(db_));
        }
        if (held == Held::NotKnown && !engineLink_.isEmpty()) notKnownAfter(kept, linkText(realOf(engineLink_)));
        if (held == Held::Old) {
            refuseJournalFault(db_);
            if (!copyFault.isEmpty()) refuse(copyFault);
            if (isBusy(rc)) refuse(busyText(db_));
            refuse(QStringLiteral("데이터베이스 파일을 바꿀 수 없습니다: ") + db_ + QLatin1Char('\n') + engineCause(fault, dbDir_, why));
        }
        if (held == Held::NotKnown && !copyFault.isEmpty()) notKnownAfter(kept, stagingUnread(copyErrno));
        const bool full = why == ENOSPC || why == EDQUOT || (fault & 0xff) == SQLITE_FULL;
        const QString cause = full           ? QStringLiteral("디스크 공간이 부족합니다.")
                              : why == EIO   ? QStringLiteral("디스크 오류(입출력 오류)가 났습니다.")
                              : writeFault(why) ? oneLine(FileWriteFailureReason(dbDir_, why))
                                                : QStringLiteral("데이터베이스 엔진의 오류입니다 (코드 %1).").arg(fault);
        if (held == Held::NotKnown) notKnownAfter(kept, cause);
        warnings_ << QStringLiteral("백업을 데이터베이스에 다 써 넣은 뒤, 파일을 백업의 크기로 줄이는 중 오류가 났습니다: ") + db_
                         + QLatin1Char('\n') + cause
                         + QStringLiteral("\n데이터베이스에는 백업의 데이터가 온전히 들어 있고, 파일이 그만큼 더 클 뿐입니다. "
                                          "프로그램은 그대로 쓸 수 있습니다.\n")
                         + (full ? QStringLiteral("디스크의 빈 공간을 확보하세요.") : QStringLiteral("디스크를 확인하세요."));
    }
    swapped_ = true;
    f_.unlink(at(part_));
    // The journal's removal, which commits, is on the disk only once the
    // folder is synced.
    bool synced = true;
    syncFolder(dbDir_, &synced);
    if (!synced)
        warnings_ << QStringLiteral("데이터베이스 폴더를 디스크에 기록했는지 확인하지 못했습니다: ") + dbDir_
                         + QStringLiteral("\n컴퓨터를 끄기 전에 sync 명령을 실행하세요.");
}

// What the database file holds after an overwrite that failed, read by a
// connection of its own as the program's next start would read it (a journal
// left is rolled back first; past a link at the journal's name, the file as
// it is): the old data, the backup's (its mark, every page sound), or not
// known (it does not read whole).
Restore::Held Restore::liveHolds(const QString& key)
{
    const QByteArray k = key.toUtf8();
    auto read = [&](const QByteArray& name, int flags) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
        // Another file in its place is not known to hold either.
        if (rc == SQLITE_OK && !sameAs(db, live_)) rc = SQLITE_CANTOPEN;
        if (rc == SQLITE_OK) rc = sqlite3_key(db, k.constData(), int(k.size()));
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, SqliteDb::kCipherFormat, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) sqlite3_busy_timeout(db, 2000);
        auto one = [db](const char* sql, QByteArray* value) {
            sqlite3_stmt* st = nullptr;
            const bool row = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
            if (row) *value = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            return row;
        };
        QByteArray mark, check;
        const bool whole = rc == SQLITE_OK && one(SqliteDb::kRestoreMark, &mark) && one("PRAGMA quick_check", &check)
                           && check == "ok";
        sqlite3_close(db);
        if (!whole) return Held::NotKnown;
        if (mark.toInt() == liveMark_) return Held::Old;
        return mark.toInt() == newMark_ ? Held::Backup : Held::NotKnown;
    };
    // Its name swapped for another file meanwhile: the file held, read as
    // it is (no journal of it can be found by that name).
    const bool named = names(db_, live_);
    const Held held = named ? read(at(db_), SQLITE_OPEN_READWRITE) : read(procFd(liveFd_), SQLITE_OPEN_READONLY);
    // A link at its journal's name, which no program rolls back from (each
    // refuses it): the file held is what the next start reads once the link
    // is gone, read as it is, no journal looked for.
    struct stat st {};
    if (held == Held::NotKnown && named
        && (SqliteDb::linkSeenAt(at(db_ + kJournal))
            || (::lstat(at(db_ + kJournal).constData(), &st) == 0 && S_ISLNK(st.st_mode))))
        return read("file:" + procFd(liveFd_) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    return held;
}

// The overwrite failed and the file does not tell what it holds: the kept
// copy of the old data stays with its key (named), and the refusal says so.
void Restore::notKnownAfter(const QString& kept, const QString& cause)
{
    swapped_ = true;  // what was made stays: the old data is in the kept copy alone
    f_.unlink(at(part_));
    const Named named = nameKept(kept);
    QString text = QStringLiteral("데이터베이스 파일을 바꾸는 중 오류가 났습니다: ") + db_ + QLatin1Char('\n') + cause + QLatin1Char('\n')
                   + QStringLiteral("그 뒤 데이터베이스를 온전히 읽을 수 없어, 백업의 데이터와 바뀌기 전의 데이터 중 무엇이 들어 있는지 "
                                    "알 수 없습니다.\n");
    text += keptWhere(kept, named) + QStringLiteral("디스크를 확인한 뒤 되살리기를 다시 실행하세요.");
    if (named != Named::Neither)
        text += QStringLiteral(" 바뀌기 전의 데이터로 되돌리려면: ")
                + ProgramFolder::adminCommand(QStringLiteral("restore ") + ProgramFolder::shellWord(kept), folder_);
    for (const QString& w : std::as_const(warnings_)) text += QLatin1Char('\n') + w;
    throw Refusal{text};
}

// Room for all the restore writes, asked before any of it, at each disk's
// peak. In DBS/ the copy stays to the end; beside it first the re-key's
// journal (every page of the copy) or the mark's (one page), later the
// overwrite's journal and what the database grows by. The engine journals a
// page of the database only where the copy overwrites it (the pages past
// the copy's end go with the shortening after the commit), each with its
// number and checksum, behind a header (one more, padded, per cache spilled).
// In Backup/ the kept copy (the database copied: overwritten in place, or
// where no link reaches Backup/ on another disk), there from before the
// overwrite on. A disk that does not tell its room is said, and the restore
// goes on: each write below is checked, and a full disk at any of them
// leaves the database as it was.
void Restore::checkRoom(const QString& backup, bool rekeyed)
{
    const qint64 copy = QFileInfo(backup).size();
    const qint64 slack = 64 * 4096;
    // The folders as they were opened.
    const QString backupAt = backupFd_ >= 0 ? backupDir_ : folder_;
    const int backupAtFd = backupFd_ >= 0 ? backupFd_ : folderFd_;
    struct stat a {}, b {};
    const bool oneDisk = dbsFd_ >= 0 && backupAtFd >= 0 && ::fstat(dbsFd_, &a) == 0 && ::fstat(backupAtFd, &b) == 0
                         && a.st_dev == b.st_dev;
    const qint64 page = 4096;  // the cipher's page (kCipherFormat)
    auto pages = [&](qint64 bytes) { return (bytes + page - 1) / page; };
    // A spill comes once per cache of pages at most: 512 under the engine's default (2 MB; ours is larger).
    auto journalOf = [&](qint64 n) { return n > 0 ? 512 + n * (page + 8) + (n / 512) * 1024 : 0; };
    const qint64 firstJournal = std::max(journalOf(rekeyed ? pages(copy) : 0), journalOf(inPlace_ ? 1 : 0));
    const qint64 overwriteJournal = inPlace_ ? journalOf(std::min(pages(copy), pages(liveSize_))) : 0;
    const qint64 growth = inPlace_ ? std::max<qint64>(0, copy - liveSize_) : 0;
    const qint64 journal = std::max(firstJournal, overwriteJournal);
    const bool keptCopied = inPlace_ || (hadDb_ && !oneDisk);
    const qint64 inBackup = keptCopied ? liveSize_ + slack : 0;
    // The kept copy is made after the re-key, before the overwrite.
    const qint64 inDbs = copy + std::max(firstJournal, overwriteJournal + growth) + slack;
    const qint64 onOneDisk = copy + std::max(firstJournal, overwriteJournal + growth + (keptCopied ? liveSize_ : 0)) + slack;
    const QString copyWord = QStringLiteral("백업을 옮겨 쓰");
    const QString journalWord = QStringLiteral("바꾸는 동안의 저널을 두");
    const QString keptWord = QStringLiteral("바뀌기 전의 데이터베이스를 남기");
    // Tenths of a MB: what is needed rounded up, what is left down, so the
    // two never read alike.
    auto mb = [](qint64 n, bool up) {
        const qint64 tenths = (n * 10 + (up ? (1 << 20) - 1 : 0)) >> 20;
        return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
    };
    auto need = [&](const QString& dir, qint64 bytes, const QStringList& what) {
        struct statvfs st {};
        errno = 0;
        // The folder as it was opened, never what its name leads to now.
        const int held = dir == dbDir_ ? dbsFd_ : dir == backupDir_ ? backupFd_ : dir == folder_ ? folderFd_ : -1;
        if (f_.statvfs(held >= 0 ? procFd(held) : native(dir), &st) != 0) {
            const int why = errno;
            *err_ << QStringLiteral("디스크의 남은 공간을 알 수 없어, 되살리는 데 필요한 공간을 미리 확인하지 못했습니다: ") << dir << '\n'
                  << statfsCause(why) << '\n'
                  << QStringLiteral("그대로 되살립니다. 도중에 공간이 모자라면 그 단계에서 멈추고 데이터베이스를 바꾸지 않습니다.") << '\n';
            err_->flush();
            return;
        }
        // A read-only disk is said as such by the first write.
        if (st.f_flag & ST_RDONLY) return;
        const qint64 free = qint64(st.f_bavail) * qint64(st.f_frsize);
        if (free >= bytes) return;
        refuse(QStringLiteral("디스크 공간이 부족해 되살릴 수 없습니다: ") + dir + QLatin1Char('\n') + what.join(QStringLiteral("고, "))
               + QStringLiteral("는 데 %1 MB가 필요한데 %2 MB만 남아 있습니다.\n").arg(mb(bytes, true), mb(free, false))
               + writeAdvice(ENOSPC));
    };
    QStringList inDbsWhat{copyWord};
    if (journal > 0) inDbsWhat << journalWord;
    if (oneDisk) {
        need(dbDir_, onOneDisk, inBackup ? inDbsWhat + QStringList{keptWord} : inDbsWhat);
    } else {
        need(dbDir_, inDbs, inDbsWhat);
        if (inBackup) need(backupAt, inBackup, {keptWord});
    }
}

// One rename: at every moment the database's name holds the old file or the
// new one whole, both under the key of install.ini.
void Restore::swap(const QString& kept)
{
    if (hadDb_) {
        const int renamed = renameHeld(part_, db_, stagingFd_, staging_);
        if (renamed == kSwapped) {
            // The old database back under its name where it is empty: then nothing changed.
            if (names(db_, live_) || f_.link(procFd(liveFd_), at(db_)) == 0) refuse(swappedText(part_));
            // Neither file could take the name: the old data is in the kept copy alone.
            swapped_ = true;
            const Named named = nameKept(kept);
            QString text = QStringLiteral("데이터베이스 파일을 바꿀 수 없습니다: ") + db_ + QLatin1Char('\n') + swappedText(part_)
                           + QStringLiteral("\n데이터베이스 파일의 자리가 비었습니다. 같은 백업으로 다시 실행하면 그 자리에 만듭니다: ")
                           + ProgramFolder::adminCommand(QStringLiteral("restore ") + ProgramFolder::shellWord(copy_), folder_)
                           + QLatin1Char('\n');
            if (foreign_)
                text += QStringLiteral("바뀌기 전의 데이터베이스는 이 설치의 암호로 열리지 않는 파일이어서 암호 파일 없이 그대로 남겼습니다: ")
                        + (named == Named::Neither ? BackupFolder::keptOf(kept) : kept);
            else
                text += keptWhere(kept, named)
                        + (named == Named::Neither ? QString()
                                                   : QStringLiteral("그 데이터로 되돌리려면: ")
                                                         + ProgramFolder::adminCommand(QStringLiteral("restore ") + ProgramFolder::shellWord(kept), folder_));
            for (const QString& w : std::as_const(warnings_)) text += QLatin1Char('\n') + w;
            throw Refusal{text};
        }
        if (renamed != 0) refuse(writeFailure(QStringLiteral("데이터베이스 파일을 바꿀 수 없습니다"), db_, renamed));
    } else {
        // Never over a database that came meanwhile.
        if (f_.link(procFd(stagingFd_), at(db_)) != 0) {
            const int why = errno;
            struct stat st {};
            if (why == EEXIST && ::lstat(at(db_).constData(), &st) == 0 && S_ISLNK(st.st_mode)) refuseLink(db_);
            if (why == EEXIST)
                refuse(QStringLiteral("되살리는 동안 데이터베이스가 생겼습니다: ") + db_ + QStringLiteral("\n다시 실행하세요."));
            refuse(writeFailure(QStringLiteral("데이터베이스 파일을 만들 수 없습니다"), db_, why));
        }
        f_.unlink(at(part_));
    }
    swapped_ = true;
    bool synced = true;
    syncFolder(dbDir_, &synced);
    if (!synced)
        warnings_ << QStringLiteral("데이터베이스 폴더를 디스크에 기록했는지 확인하지 못했습니다: ") + dbDir_
                         + QStringLiteral("\n컴퓨터를 끄기 전에 sync 명령을 실행하세요.");
}

int Restore::run(const QString& file, QTextStream& out, QTextStream& err)
{
    err_ = &err;
    const QString backup = QFileInfo(file).absoluteFilePath();
    QString backupKey, key;
    // Another account is told first whose installation it is and the owner's
    // command: the copy may be the owner's own, never to be handed to it.
    copy_ = backup;
    folder_ = ProgramFolder::path();
    dbDir_ = folder_ + QStringLiteral("/DBS");
    db_ = dbDir_ + QStringLiteral("/dbMain.mdb");
    backupDir_ = ProgramFolder::file(QStringLiteral("Backup"));
    // The folders are held as opened (a link in the place of DBS/ or Backup/
    // refused), and every file in them is named through them from here on.
    folderFd_ = ::open(native(folder_).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // A folder the disk fails is no folder missing.
    if (const int why = errno; folderFd_ < 0 && !DiskFaultCause(why).isEmpty())
        refuse(DiskReadFaultText(QStringLiteral("프로그램 폴더를 열 수 없습니다: "), folder_, why));
    if (folderFd_ >= 0) {
        dbsFd_ = openFolder(dbDir_, QStringLiteral("데이터베이스 폴더(DBS)"));
        backupFd_ = openFolder(backupDir_, QStringLiteral("백업 폴더(Backup)"));
    }
    if (QFileInfo::exists(InstallSettings::filePath(folder_)) || QFileInfo::exists(db_)) checkOwner(backup);
    // A copy or key that is a link to another account's file is neither read
    // nor advised on; a walk to it the disk fails goes no further.
    for (const QString& path : {backup, InstallSettings::keyFileOf(backup)})
        if (const QString linked = RunAsOwner::LinkOrDiskFaultText(
                path, path == backup ? QStringLiteral("백업 파일") : QStringLiteral("백업의 암호 파일"), /*copy=*/true);
            !linked.isEmpty())
            refuse(linked);
    checkCopyFiles(backup);
    checkBackup(backup, &backupKey);
    checkInstallation(backup, &key);
    // One restore at a time: a second one would take the first one's files for its own.
    // On DBS/ as it was opened, whatever its name leads to now.
    restoreLock_.emplace(dbsFd_ >= 0 ? QFile::decodeName(procFd(dbsFd_)) : dbDir_, /*wait=*/true,
                         [this](int fd, int operation) { return f_.flock(fd, operation); });
    if (restoreLock_->busy())
        refuse(QStringLiteral("이 설치에서 다른 되살리기가 진행 중입니다: ") + dbDir_
               + QStringLiteral("\n그 되살리기가 끝난 뒤 다시 실행하세요."));
    // Never without it: two restores would take each other's files.
    if (!restoreLock_->held()) refuse(lockFailure(restoreLock_->error()));
    if (!hiddenKey_.isEmpty()) nameHiddenKey(backup);
    // A program saving meanwhile is waited on a moment, then refused.
    DbBusyHooks& hooks = dbBusyHooks();
    const DbBusyHooks savedHooks = hooks;
    hooks.askRetry = [](const QString&) { return false; };
    hooks.waitCursor = nullptr;
    struct RestoreHooks {
        DbBusyHooks& hooks;
        DbBusyHooks saved;
        ~RestoreHooks() { hooks = saved; }
    } restoreHooks{hooks, savedHooks};

    lockCurrent(key);
    // What cut restores and backups left in Backup/: a kept copy of old data is named.
    // Through the folders as they were opened, never what their names lead to now.
    if (backupFd_ >= 0)
        BackupFolder::clearLeftovers(QFile::decodeName(procFd(backupFd_)), QFile::decodeName(at(db_)), /*restoreHeld=*/true);
    checkRoom(backup, backupKey != key);
    copyIn(backup);
    checkAndRekey(backup, backupKey, key);
    QString kept;
    if (inPlace_) {
        beginOverwrite(key);
        kept = keepCurrent(key);
        overwrite(kept, key);
    } else {
        if (hadDb_) kept = keepCurrent(key);
        swap(kept);
    }
    const Named named = kept.isEmpty() ? Named::Neither : nameKept(kept);
    lock_.close();
    if (rawLock_) sqlite3_close(rawLock_);
    rawLock_ = nullptr;

    out << "데이터베이스를 백업에서 되살렸습니다: " << db_ << '\n' << "백업: " << backup << '\n';
    if (named == Named::Neither) {
    } else if (foreign_) {
        out << "바뀌기 전의 데이터베이스는 이 설치의 암호로 열리지 않는 파일이어서(다른 설치의 파일이거나 첫 부분이 손상된 파일) "
               "암호 파일 없이 그대로 남겼습니다: "
            << kept << '\n';
    } else {
        out << keptWhere(kept, named) << "그 데이터로 되돌리려면: "
            << ProgramFolder::adminCommand(QStringLiteral("restore ") + ProgramFolder::shellWord(kept), folder_) << '\n';
    }
    out.flush();
    for (const QString& w : warnings_) err << w << '\n';
    err.flush();
    return 0;
}

}  // namespace

int RestoreBackup(const QString& file, QTextStream& out, QTextStream& err, RestoreFiles& files)
{
    Restore r(files);
    try {
        return r.run(file, out, err);
    } catch (const Refusal& f) {
        err << r.saidAsLinkMet(f.message) << Qt::endl;
        return 1;
    }
}

int RestoreBackup(const QString& file, QTextStream& out, QTextStream& err)
{
    RestoreFiles files;
    return RestoreBackup(file, out, err, files);
}
