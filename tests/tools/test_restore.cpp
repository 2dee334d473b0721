#include "admintool.h"
#include "backupfolder.h"
#include "fakeseams.h"
#include "failingopens.h"
#include "filemode.h"
#include "installsettings.h"
#include "programfolder.h"
#include "restore.h"
#include "runasowner.h"
#include "smalldisk.h"
#include "sqlitedb.h"

#include <QtTest>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <grp.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kCutExit = 77;

// The engine's own writes, syncs, truncations and deletions (of a database
// file and its journal) told to onCall with the file, while it is set; a
// call it answers true for fails as the disk's would (EIO). Consecutive writes
// to one file count once, until it is synced. Installed as the default while
// it lives, so connections opened meanwhile go through it.
class EngineCalls {
public:
    static inline std::function<bool(const char* call, const QByteArray& file)> onCall;
    EngineCalls()
    {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "engine-calls";
        vfs_.szOsFile = int(sizeof(File)) + base_->szOsFile;
        vfs_.xOpen = &EngineCalls::open;
        vfs_.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
            if (told("engine delete", name)) return SQLITE_IOERR_DELETE;
            return base_->xDelete(base_, name, syncDir);
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~EngineCalls()
    {
        onCall = nullptr;
        sqlite3_vfs_unregister(&vfs_);
    }
    EngineCalls(const EngineCalls&) = delete;
    EngineCalls& operator=(const EngineCalls&) = delete;

private:
    static inline sqlite3_vfs* base_ = nullptr;
    struct File {
        sqlite3_file base;
        const char* name;
        bool writing;
        sqlite3_file* real;
    };
    static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return of(f)->real; }
    static bool told(const char* call, const char* name)
    {
        if (!onCall || !name) return false;
        if (!onCall(call, QByteArray(name))) return false;
        errno = EIO;
        return true;
    }
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        auto* file = of(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->name = name;
        file->writing = false;
        const int rc = base_->xOpen(base_, name, file->real, flags, outFlags);
        file->base.pMethods = rc == SQLITE_OK ? &methods_ : nullptr;
        return rc;
    }
    static inline const sqlite3_io_methods methods_ = {
        1,
        [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
        [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); },
        [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            if (!of(f)->writing) {
                of(f)->writing = true;
                if (told("engine write", of(f)->name)) return SQLITE_IOERR_WRITE;
            }
            return real(f)->pMethods->xWrite(real(f), b, n, o);
        },
        [](sqlite3_file* f, sqlite3_int64 n) {
            return told("engine truncate", of(f)->name) ? SQLITE_IOERR_TRUNCATE : real(f)->pMethods->xTruncate(real(f), n);
        },
        [](sqlite3_file* f, int flags) {
            of(f)->writing = false;
            return told("engine sync", of(f)->name) ? SQLITE_IOERR_FSYNC : real(f)->pMethods->xSync(real(f), flags);
        },
        [](sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); },
        [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); },
        [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); },
        [](sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); },
        [](sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); },
        [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    sqlite3_vfs vfs_{};
};

// The path a file named through a descriptor stands for: the restore names
// the files of DBS/ and Backup/ through those folders as it opened them
// (/proc/self/fd/N/name), and a file it holds by /proc/self/fd/N.
QString realPath(const QByteArray& path)
{
    static const QByteArray prefix = "/proc/self/fd/";
    if (!path.startsWith(prefix)) return QFile::decodeName(path);
    const qsizetype slash = path.indexOf('/', prefix.size());
    const QByteArray fd = slash < 0 ? path : path.left(slash);
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlink(fd.constData(), target.data(), size_t(target.size()));
    if (n <= 0) return QFile::decodeName(path);
    target.truncate(n);
    return QFile::decodeName(slash < 0 ? target : target + path.mid(slash));
}

// The restore's file calls, counted: the one numbered failAt (or the first
// named failName, on failPath where given) fails with failErrno, or with cut
// the process ends right there, as a power cut or a kill would end it.
class ScriptedFiles : public RestoreFiles {
public:
    int failAt = 0;
    QString failName;
    QString failPath;
    int failErrno = EIO;
    bool cut = false;
    bool linkAcrossDisks = false;  // Backup/ on another disk than DBS/: no link
    bool engineCalls = false;      // the engine's own calls in the overwrite count too (EngineCalls installed)
    uid_t euid = ::geteuid();
    QStringList calls;
    QStringList paths;  // the file of each call (a rename's target, an open file's name)
    std::function<void(const QString& call)> before;

    int open(const QByteArray& path, int flags, mode_t mode) override
    {
        if (hit("open", path)) return -1;
        const int fd = RestoreFiles::open(path, flags, mode);
        if (fd >= 0) opened_[fd] = realPath(path);
        return fd;
    }
    ssize_t read(int fd, void* buf, size_t n) override { return hit("read", fd) ? -1 : RestoreFiles::read(fd, buf, n); }
    ssize_t write(int fd, const void* buf, size_t n) override
    {
        return hit("write", fd) ? -1 : RestoreFiles::write(fd, buf, n);
    }
    int fsync(int fd) override { return hit("fsync", fd) ? -1 : RestoreFiles::fsync(fd); }
    int close(int fd) override
    {
        const bool failed = hit("close", fd);
        RestoreFiles::close(fd);
        opened_.remove(fd);
        if (!failed) return 0;
        errno = failErrno;
        return -1;
    }
    int link(const QByteArray& from, const QByteArray& to) override
    {
        if (hit("link", to)) return -1;
        if (!linkAcrossDisks) return RestoreFiles::link(from, to);
        errno = EXDEV;
        return -1;
    }
    QString renamedFrom;  // the file the last rename moved (its name before)
    int rename(const QByteArray& from, const QByteArray& to) override
    {
        renamedFrom = realPath(from);
        return hit("rename", to) ? -1 : RestoreFiles::rename(from, to);
    }
    int unlink(const QByteArray& path) override { return hit("unlink", path) ? -1 : RestoreFiles::unlink(path); }
    int chmod(const QByteArray& path, mode_t mode) override { return hit("chmod", path) ? -1 : RestoreFiles::chmod(path, mode); }
    int mkdir(const QByteArray& path, mode_t mode) override { return hit("mkdir", path) ? -1 : RestoreFiles::mkdir(path, mode); }
    uid_t geteuid() override { return euid; }
    // The engine's opens, not counted: beforeEngineOpen is told each file
    // before it is opened (a test swaps it there), and the engineFailAt-th
    // open of engineFailPath fails with failErrno.
    std::function<void(const QString& path)> beforeEngineOpen;
    QString engineFailPath;
    int engineFailAt = 0;
    int openEngineFile(const QByteArray& path, int flags, mode_t mode) override
    {
        const QString real = realPath(path);
        if (beforeEngineOpen) beforeEngineOpen(real);
        if (real == engineFailPath && ++engineOpens_ == engineFailAt) {
            errno = failErrno;
            return -1;
        }
        return RestoreFiles::openEngineFile(path, flags, mode);
    }
    int flock(int fd, int operation) override { return hit("flock", fd) ? -1 : RestoreFiles::flock(fd, operation); }
    int rekey(sqlite3* db, const QByteArray& key) override
    {
        if (hit("rekey", QByteArray(sqlite3_db_filename(db, "main")))) return failErrno == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
        return RestoreFiles::rekey(db, key);
    }
    int beginOverwrite(sqlite3_backup* backup, sqlite3* into) override
    {
        if (hit("begin overwrite", QByteArray(sqlite3_db_filename(into, "main"))))
            return failErrno == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
        return RestoreFiles::beginOverwrite(backup, into);
    }
    int overwrite(sqlite3_backup* backup, sqlite3* into) override
    {
        if (hit("overwrite", QByteArray(sqlite3_db_filename(into, "main")))) return failErrno == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
        if (engineCalls) EngineCalls::onCall = [this](const char* call, const QByteArray& file) { return hit(call, file); };
        const int rc = RestoreFiles::overwrite(backup, into);
        EngineCalls::onCall = nullptr;
        return rc;
    }

    // The calls other than the open, reads and close of `read` (the one file
    // read whole), each with its file: nothing else was touched.
    QStringList besides(const QString& read) const
    {
        QStringList other;
        for (int i = 0; i < calls.size(); ++i) {
            const bool reading = calls[i] == QLatin1String("open") || calls[i] == QLatin1String("read") || calls[i] == QLatin1String("close");
            if (!reading || paths[i] != read) other << calls[i] + QLatin1Char(' ') + paths[i];
        }
        return other;
    }

    // The calls from the one on `path` named `call` on (-1: none).
    int indexOf(const QString& call, const QString& path) const
    {
        for (int i = 0; i < calls.size(); ++i)
            if (calls[i] == call && paths[i] == path) return i;
        return -1;
    }

private:
    bool hit(const char* call, int fd) { return hit(call, QFile::encodeName(opened_.value(fd))); }
    bool hit(const char* call, const QByteArray& path)
    {
        calls << QString::fromLatin1(call);
        paths << realPath(path);
        if (before) before(calls.last());
        const bool chosen = calls.size() == failAt
                            || (failAt == 0 && failName == calls.last() && (failPath.isEmpty() || failPath == paths.last()));
        if (!chosen) return false;
        if (failAt == 0) failName.clear();
        if (cut) ::_exit(kCutExit);
        errno = failErrno;
        return true;
    }
    QHash<int, QString> opened_;
    int engineOpens_ = 0;
};

struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

Outcome restore(const QString& home, const QString& file, RestoreFiles& files)
{
    ProgramFolder::setPath(home);
    Outcome o;
    QTextStream out(&o.out), err(&o.err);
    o.code = RestoreBackup(file, out, err, files);
    out.flush();
    err.flush();
    return o;
}

QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

// The engine's files as on a disk that fails one kind of call while armed,
// the way the system's calls fail: errno `error`, and the code the engine's
// own file layer gives for it (a write refused for want of room is
// SQLITE_FULL). Only the file the call is on is wrapped; a journal's removal
// fails at the system's delete. Installed as the default while it lives.
class FaultyDisk {
public:
    enum Call { MainWrite, JournalWrite, JournalSync, JournalDelete };
    FaultyDisk(Call call, int error)
    {
        call_ = call;
        error_ = error;
        armed_ = false;
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "faulty-disk";
        vfs_.szOsFile = int(sizeof(File)) + base_->szOsFile;
        vfs_.xOpen = &FaultyDisk::open;
        vfs_.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
            if (failing(JournalDelete) && QByteArray(name).endsWith("-journal")) return fail(SQLITE_IOERR_DELETE);
            return base_->xDelete(base_, name, syncDir);
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyDisk() { sqlite3_vfs_unregister(&vfs_); }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;
    static inline bool armed_ = false;

private:
    static inline sqlite3_vfs* base_ = nullptr;
    static inline Call call_ = MainWrite;
    static inline int error_ = EIO;
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static bool failing(Call call) { return armed_ && call_ == call; }
    static int fail(int rc)
    {
        errno = error_;
        return rc;
    }
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        if (!(flags & (call_ == MainWrite ? SQLITE_OPEN_MAIN_DB : SQLITE_OPEN_MAIN_JOURNAL)))
            return base_->xOpen(base_, name, f, flags, outFlags);
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        const int rc = base_->xOpen(base_, name, file->real, flags, outFlags);
        file->base.pMethods = rc == SQLITE_OK ? &methods_ : nullptr;
        return rc;
    }
    static inline const sqlite3_io_methods methods_ = {
        1,
        [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
        [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); },
        [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            if (failing(MainWrite) || failing(JournalWrite)) return fail(error_ == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE);
            return real(f)->pMethods->xWrite(real(f), b, n, o);
        },
        [](sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); },
        [](sqlite3_file* f, int flags) {
            return failing(JournalSync) ? fail(SQLITE_IOERR_FSYNC) : real(f)->pMethods->xSync(real(f), flags);
        },
        [](sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); },
        [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); },
        [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); },
        [](sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); },
        [](sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); },
        [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    sqlite3_vfs vfs_{};
};

// The restore's own file calls as they are; the re-key on the faulty disk.
class FaultAtRekey : public RestoreFiles {
public:
    int rekey(sqlite3* db, const QByteArray& key) override
    {
        FaultyDisk::armed_ = true;
        const int rc = RestoreFiles::rekey(db, key);
        const int left = errno;
        FaultyDisk::armed_ = false;
        errno = left;
        return rc;
    }
};

// Overwrites a few bytes inside each page of the file from page `from` on (4096-byte pages).
bool spoilPages(const QString& file, int from)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite)) return false;
    for (qint64 at = qint64(from - 1) * 4096 + 300; at < f.size(); at += 4096) {
        if (!f.seek(at) || f.write(QByteArray(64, '\x5a')) != 64) return false;
    }
    return true;
}

// What Backup/ holds after a cut or a restore: every file under a final name
// is a whole copy, 0600, not the live database, with its key (under its final
// name, or waiting under its hidden one until the next restore or backup
// names it) that opens it, or the replaced file no key of ours opens
// (`keyless`, its digest) kept as it was. With `named`, nothing is hidden any
// more. "" or what is wrong.
QString backupFolderFault(const QString& dir, const QString& db, const QByteArray& keyless, bool named)
{
    struct stat live {};
    const bool haveLive = ::stat(QFile::encodeName(db).constData(), &live) == 0;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = QDir(dir).filePath(name);
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return name + QStringLiteral(" cannot be read");
        if (name.startsWith(QLatin1Char('.'))) {
            if (named) return name + QStringLiteral(" left hidden");
            continue;
        }
        if (haveLive && st.st_dev == live.st_dev && st.st_ino == live.st_ino) return name + QStringLiteral(" is the live database");
        if (name.endsWith(QLatin1String(".mdb.key"))) {
            if (!QFileInfo(path.chopped(4)).isFile()) return name + QStringLiteral(" without its copy");
            continue;
        }
        if (!name.endsWith(QLatin1String(".mdb"))) return name + QStringLiteral(" is no backup");
        if ((st.st_mode & 07777) != 0600) return name + QStringLiteral(" mode %1").arg(st.st_mode & 07777, 0, 8);
        QString key;
        bool keyed = InstallSettings::loadKeyFile(InstallSettings::keyFileOf(path), &key);
        if (!keyed && !named) keyed = InstallSettings::loadKeyFile(BackupFolder::keptKeyOf(path), &key);
        if (!keyed) {
            if (!keyless.isEmpty() && digest(path) == keyless) continue;
            return name + QStringLiteral(" without a key that opens it");
        }
        const QString users = usersOf(path, key);
        if (users != QLatin1String("00,08") && users != QLatin1String("00,07"))
            return name + QStringLiteral(" does not open whole with its key");
    }
    return {};
}

}  // namespace

class TestRestore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void switchFailing();
    void keyFileWithoutKey();
    void everyCallFailing();
    void everyCallCut_data();
    void everyCallCut();
    void busyWhileProgramWrites();
    void programSaveWaitsForTheSwap_data();
    void programSaveWaitsForTheSwap();
    void hotJournalRolledBack();
    void noDatabaseYet();
    void diskFullWhileRekeying_data();
    void diskFullWhileRekeying();
    void damagedDatabaseReplaced_data();
    void damagedDatabaseReplaced();
    void journalBesideForeignDatabase();
    void ownerKeepsTheInstallation_data();
    void ownerKeepsTheInstallation();
    void ownerCannotBeKept_data();
    void ownerCannotBeKept();
    void rootRunCut_data();
    void rootRunCut();
    void backupOutOfReach_data();
    void backupOutOfReach();
    void ownerToldWhoseFolderItIs();
    void copyOrKeyNotAFile_data();
    void copyOrKeyNotAFile();
    void rekeyAnsweringOkUnreadable_data();
    void rekeyAnsweringOkUnreadable();
    void foldersSyncedAfterTheirLastRename();
    void refusalsNameTheirCause_data();
    void refusalsNameTheirCause();
    void secondRestoreAtTheSameTime();
    void backupFolderModeRefused();
    void staleReaderWhileWriterCommits();
    void killedWriterStaysUndone();
    void programToldAtItsNextStatement();
    void noRoomRefusedFirst_data();
    void noRoomRefusedFirst();
    void roomCountsEveryWrite_data();
    void roomCountsEveryWrite();
    void roomForWhatTheRestoreWrites_data();
    void roomForWhatTheRestoreWrites();
    void roomNotToldSaid();
    void saveBeforeTheOverwriteLockIsKept();
    void overwriteFaultSaysWhatTheFileHolds_data();
    void overwriteFaultSaysWhatTheFileHolds();
    void keptCopyLeftHidden_data();
    void keptCopyLeftHidden();
    void stagingReadFaultSaidAsTheDisk_data();
    void stagingReadFaultSaidAsTheDisk();
    void unreadableSaidWithTheAccount_data();
    void unreadableSaidWithTheAccount();
    void swapAtEachOpen_data();
    void swapAtEachOpen();
    void diskFaultAtEachOpen_data();
    void diskFaultAtEachOpen();
    void diskFaultAtEveryOpenOfAFile_data();
    void diskFaultAtEveryOpenOfAFile();
    void lookAtTheInstallationStopsAtADiskFault_data();
    void lookAtTheInstallationStopsAtADiskFault();
    void engineFileKnownPastAnotherClose();
    void linkForACutKeyNeverNamed();
    void cleanupTestCase() { template_.reset(); }

private:
    // A fresh installation with users 00 and 08 (PARK), copied from the one made once.
    QString freshInstallation(const QString& base);
    // The same in a folder other accounts may pass through (not list), for
    // the tests that work as the installation's owner or a third account.
    QString reachableInstallation(const QString& base);

    std::unique_ptr<QTemporaryDir> template_;
    QString templateHome_;
    QString key_;      // the installation's key
    Backup backup_;    // another installation's backup: users 00 and 07 (LEE)
};

void TestRestore::initTestCase()
{
    template_ = std::make_unique<QTemporaryDir>();
    templateHome_ = template_->path() + QStringLiteral("/inst");
    QCOMPARE(admin(templateHome_, {QStringLiteral("init")}).code, 0);
    QCOMPARE(admin(templateHome_, {QStringLiteral("add-user"), QStringLiteral("08"), QStringLiteral("park"), QStringLiteral("박현재")}).code,
             0);
    InstallSettings inst;
    QVERIFY(InstallSettings::load(templateHome_, &inst));
    key_ = inst.dbPassword;
    backup_ = makeBackup(template_->path() + QStringLiteral("/usb"), template_->path() + QStringLiteral("/old"));
    QVERIFY(!backup_.file.isEmpty());
    QVERIFY(backup_.key != key_);
}

QString TestRestore::freshInstallation(const QString& base)
{
    const QString home = base + QStringLiteral("/inst");
    QDir().mkpath(home + QStringLiteral("/DBS"));
    for (const char* f : {"install.ini", "DBS/dbMain.mdb"})
        if (!QFile::copy(templateHome_ + QLatin1Char('/') + QLatin1String(f), home + QLatin1Char('/') + QLatin1String(f))) return {};
    return home;
}

QString TestRestore::reachableInstallation(const QString& base)
{
    if (!QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
        return {};
    return freshInstallation(base);
}

// The last step failing (the overwrite) leaves the installation as it was:
// install.ini, the database, nothing beside it and nothing kept.
void TestRestore::switchFailing()
{
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QString ini = InstallSettings::filePath(home);
    const QByteArray dbBefore = digest(db), iniBefore = digest(ini);
    ScriptedFiles files;
    files.failName = QStringLiteral("overwrite");
    files.failPath = db;
    const Outcome o = restore(home, backup_.file, files);
    QCOMPARE(o.code, 1);
    QCOMPARE(o.err, QStringLiteral("데이터베이스 파일을 바꿀 수 없습니다: ") + db + QStringLiteral("\n파일을 읽거나 쓰는 중 디스크 오류가 났습니다: ") + home
                        + QStringLiteral("/DBS\n디스크를 확인한 뒤 다시 실행하세요.\n데이터베이스를 바꾸지 않았습니다.\n"));
    QCOMPARE(o.out, QString());
    QCOMPARE(digest(ini), iniBefore);
    QCOMPARE(digest(db), dbBefore);
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
    QCOMPARE(filesIn(home + QStringLiteral("/Backup")), QStringList());
}

// A key file whose DBPassword is empty is refused before any file is touched.
void TestRestore::keyFileWithoutKey()
{
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString usb = env.home() + QStringLiteral("/usb");
    QVERIFY(QDir().mkpath(usb));
    const QString copy = usb + QStringLiteral("/dbMain_20261214_093000.mdb");
    QVERIFY(QFile::copy(backup_.file, copy));
    QFile k(copy + QStringLiteral(".key"));
    QVERIFY(k.open(QIODevice::WriteOnly));
    k.write("[Install]\r\nDBPassword=\r\n");
    k.close();
    ScriptedFiles files;
    const Outcome o = restore(home, copy, files);
    QCOMPARE(o.code, 1);
    QVERIFY2(o.err.startsWith(QStringLiteral("백업의 암호 파일을 읽을 수 없습니다: ") + copy + QStringLiteral(".key\n")), qPrintable(o.err));
    QCOMPARE(files.besides(copy + QStringLiteral(".key")).join(QLatin1Char(';')), QString());
}

// Each file call of the restore failing in turn: the restore either says
// nothing changed and nothing did, or it ended and the backup is in place.
void TestRestore::everyCallFailing()
{
    ScriptedFiles dry;
    {
        TestEnv env;
        const QString home = freshInstallation(env.home());
        QVERIFY(!home.isEmpty());
        QCOMPARE(restore(home, backup_.file, dry).code, 0);
    }
    QVERIFY(dry.calls.contains(QStringLiteral("rename")));
    for (int n = 1; n <= dry.calls.size(); ++n) {
        const QByteArray at = QByteArray::number(n) + ' ' + dry.calls[n - 1].toLatin1();
        TestEnv env;
        const QString home = freshInstallation(env.home());
        const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
        const QString ini = InstallSettings::filePath(home);
        const QByteArray dbBefore = digest(db), iniBefore = digest(ini);
        ScriptedFiles files;
        files.failAt = n;
        files.failErrno = n % 2 ? EIO : ENOSPC;
        const Outcome o = restore(home, backup_.file, files);
        QVERIFY2(latinWords(o.err, {home, backup_.file}).isEmpty(), at + ": " + o.err.toUtf8());
        QVERIFY2(digest(ini) == iniBefore, at);
        const QString backupDir = home + QStringLiteral("/Backup");
        QStringList kept = QDir(backupDir).entryList({QStringLiteral("*.mdb")}, QDir::Files);
        if (o.code == 0) {
            QVERIFY2(usersOf(db, key_) == QLatin1String("00,07"), at);
            // A step after the switch that failed leaves the kept copy under
            // its hidden name, said, for the next restore or backup to name.
            if (kept.isEmpty()) {
                kept = QDir(backupDir).entryList({QStringLiteral(".*.mdb.kept")}, QDir::Files | QDir::Hidden);
                QVERIFY2(kept.size() == 1 && o.err.contains(backupDir + QLatin1Char('/') + kept.value(0)), at + ": " + o.err.toUtf8());
            }
            QVERIFY2(kept.size() == 1, at);
            QVERIFY2(usersOf(home + QStringLiteral("/Backup/") + kept[0], key_) == QLatin1String("00,08"), at);
            const QString fault = backupFolderFault(backupDir, db, {}, /*named=*/false);
            QVERIFY2(fault.isEmpty(), at + ": " + fault.toUtf8());
        } else {
            QVERIFY2(o.code == 1 && o.err.endsWith(QStringLiteral("\n데이터베이스를 바꾸지 않았습니다.\n")), at + ": " + o.err.toUtf8());
            QVERIFY2(digest(db) == dbBefore, at);
            QVERIFY2(filesIn(home + QStringLiteral("/DBS")) == QStringList{QStringLiteral("dbMain.mdb")}, at);
            QVERIFY2(filesIn(home + QStringLiteral("/Backup")).isEmpty(), at);
        }
    }
}

void TestRestore::everyCallCut_data()
{
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<bool>("acrossDisks");
    QTest::newRow("database of this installation") << false << false;
    QTest::newRow("database of another installation") << true << false;
    QTest::newRow("Backup/ on another disk (the replaced file copied)") << false << true;
}

// The restore cut off before each of its file calls, and before each of the
// engine's own in the overwrite (the process ends there): the database opens with install.ini's key and holds the old data or the
// backup's, whole (or is still the old file no key of ours opens); what was
// kept opens with its key file, or is the old file as it was; nothing under a
// backup's name is the live database, a half copy or an empty key. The next
// restore goes through and leaves every copy named, with its key.
void TestRestore::everyCallCut()
{
    QFETCH(bool, foreign);
    QFETCH(bool, acrossDisks);
    auto installation = [&](const QString& base) {
        const QString home = freshInstallation(base);
        if (foreign && !home.isEmpty()) {
            const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
            if (!QFile::remove(db) || !QFile::copy(backup_.file, db)) return QString();
        }
        return home;
    };
    EngineCalls engine;
    ScriptedFiles dry;
    dry.linkAcrossDisks = acrossDisks;
    // Backup/ on another disk changes nothing in the overwrite: cut there once.
    dry.engineCalls = !acrossDisks;
    QString dryDb;
    {
        TestEnv env;
        const QString home = installation(env.home());
        QVERIFY(!home.isEmpty());
        dryDb = home + QStringLiteral("/DBS/dbMain.mdb");
        QCOMPARE(restore(home, backup_.file, dry).code, 0);
    }
    for (int n = 1; n <= dry.calls.size(); ++n) {
        const QByteArray at = QByteArray::number(n) + ' ' + dry.calls[n - 1].toLatin1() + ' '
                              + QFileInfo(dry.paths[n - 1]).fileName().toUtf8();
        TestEnv env;
        const QString home = installation(env.home());
        const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
        const QString ini = InstallSettings::filePath(home);
        const QByteArray iniBefore = digest(ini);
        const QByteArray dbBefore = digest(db);
        const pid_t pid = fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            ScriptedFiles files;
            files.failAt = n;
            files.cut = true;
            files.linkAcrossDisks = acrossDisks;
            files.engineCalls = dry.engineCalls;
            ::_exit(restore(home, backup_.file, files).code);
        }
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == kCutExit, at);
        QVERIFY2(digest(ini) == iniBefore, at);
        const QString users = usersOf(db, key_);
        if (foreign)
            QVERIFY2(users == QLatin1String("00,07") || digest(db) == dbBefore, at + ": " + users.toUtf8());
        else
            QVERIFY2(users == QLatin1String("00,08") || users == QLatin1String("00,07"), at + ": " + users.toUtf8());
        const QString backupDir = home + QStringLiteral("/Backup/");
        for (const QString& k : QDir(backupDir).entryList({QStringLiteral("*.mdb.key")}, QDir::Files)) {
            QString key;
            QVERIFY2(InstallSettings::loadKeyFile(backupDir + k, &key), at);
            QVERIFY2(usersOf(backupDir + k.chopped(4), key) == QLatin1String("00,08"), at);
        }
        const QByteArray keyless = foreign ? dbBefore : QByteArray();
        QString fault = backupFolderFault(backupDir, db, keyless, /*named=*/false);
        QVERIFY2(fault.isEmpty(), at + ": " + fault.toUtf8());
        // Once swapped, the other installation's file is kept whole (named, or
        // hidden until the next restore or backup names it).
        if (foreign && users == QLatin1String("00,07")) {
            const QStringList kept = QDir(backupDir).entryList({QStringLiteral("*.mdb"), QStringLiteral(".*.mdb.kept")},
                                                               QDir::Files | QDir::Hidden);
            QVERIFY2(kept.size() == 1 && digest(backupDir + kept[0]) == dbBefore, at);
        }
        // What a cut leaves (the copy, the kept file, hidden names) does not
        // stand in the way, and the next restore names what was kept.
        if (dry.calls[n - 1] != QLatin1String("rename") && QDir(backupDir).isEmpty(QDir::Files | QDir::Hidden)) continue;
        RestoreFiles plain;
        const Outcome again = restore(home, backup_.file, plain);
        QVERIFY2(again.code == 0, at + ": " + again.err.toUtf8());
        QVERIFY2(usersOf(db, key_) == QLatin1String("00,07"), at);
        QVERIFY2(filesIn(home + QStringLiteral("/DBS")) == QStringList{QStringLiteral("dbMain.mdb")}, at);
        fault = backupFolderFault(backupDir, db, keyless, /*named=*/true);
        QVERIFY2(fault.isEmpty(), at + ": " + fault.toUtf8());
    }
}

// A program in the middle of a save holds the write lock: the restore waits a
// moment, then refuses, naming the database, and changes nothing.
void TestRestore::busyWhileProgramWrites()
{
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QByteArray dbBefore = digest(db);
    {
        SqliteDb program;
        DbError e;
        QVERIFY(program.open(db, key_, false, false, &e));
        QVERIFY(program.execScript(QStringLiteral("BEGIN IMMEDIATE; UPDATE local_user SET name = name || '1'"), &e));
        const QStringList besideBefore = filesIn(home + QStringLiteral("/DBS"));
        ScriptedFiles files;
        const Outcome o = restore(home, backup_.file, files);
        QCOMPARE(o.code, 1);
        QCOMPARE(o.err, QStringLiteral("다른 PC나 프로그램이 데이터베이스를 쓰고 있습니다: ") + db
                            + QStringLiteral("\n모든 PC에서 프로그램을 닫은 뒤 다시 실행하세요.\n데이터베이스를 바꾸지 않았습니다.\n"));
        QCOMPARE(filesIn(home + QStringLiteral("/DBS")), besideBefore);
        QVERIFY(program.execScript(QStringLiteral("ROLLBACK"), &e));
    }
    QCOMPARE(digest(db), dbBefore);
    QCOMPARE(filesIn(home + QStringLiteral("/Backup")), QStringList());
}

void TestRestore::programSaveWaitsForTheSwap_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("replaced file linked into Backup/") << QStringLiteral("link");
    QTest::newRow("replaced file copied (Backup/ on another disk)") << QStringLiteral("copy");
    QTest::newRow("backup that is the database's own file") << QStringLiteral("own");
}

// A program that saves while the restore runs waits (and gives up) until the
// new database is in place: no save lands unseen in the file being replaced,
// however the restore reads the files.
void TestRestore::programSaveWaitsForTheSwap()
{
    QFETCH(QString, kind);
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    QString file = backup_.file;
    QString restored = QStringLiteral("00,07");
    if (kind == QLatin1String("own")) {
        file = env.home() + QStringLiteral("/same.mdb");
        QVERIFY(QFile::link(db, file));
        QVERIFY(InstallSettings::saveKeyFile(file + QStringLiteral(".key"), key_));
        restored = QStringLiteral("00,08");
    }
    SqliteDb program;
    DbError e;
    QVERIFY(program.open(db, key_, false, false, &e));
    const QString saved = QStringLiteral("저장됨");
    int tried = 0;
    bool stored = false;
    ScriptedFiles files;
    if (kind == QLatin1String("copy")) {
        files.failName = QStringLiteral("link");
        files.failErrno = EXDEV;
    }
    // Right after the restore took the lock (this process), and at its last
    // step (another process: the files the restore read were closed by then,
    // and closing a file drops the process's locks on it).
    int otherProcess = -1;
    bool locked = false;
    files.before = [&](const QString& call) {
        // The first call past the one-at-a-time lock (its flock; the key is read before it).
        if (call == QLatin1String("flock")) {
            locked = true;
        } else if (locked && tried == 0) {
            ++tried;
            DbError fault;
            stored = program.exec(QStringLiteral("UPDATE local_user SET name = ? WHERE code = '08'"), {saved}, nullptr, &fault);
            QCOMPARE(fault.number & 0xff, SQLITE_BUSY);
        } else if (call == QLatin1String("overwrite")) {
            ++tried;
            otherProcess = admin(home, {QStringLiteral("add-user"), QStringLiteral("09"), QStringLiteral("late"), QStringLiteral("늦음")}).code;
        }
    };
    const Outcome o = restore(home, file, files);
    program.close();
    QVERIFY2(o.code == 0, qPrintable(o.err));
    QCOMPARE(tried, 2);
    QVERIFY(!stored);
    QCOMPARE(otherProcess, 1);
    QCOMPARE(usersOf(db, key_), restored);
    // Named by the clock, which the waits moved on.
    const QStringList keptNames = QDir(home + QStringLiteral("/Backup")).entryList({QStringLiteral("*.mdb")}, QDir::Files);
    QCOMPARE(keptNames.size(), 1);
    const QString kept = home + QStringLiteral("/Backup/") + keptNames[0];
    QCOMPARE(FileMode(kept), 0600);
    QCOMPARE(usersOf(kept, key_), QStringLiteral("00,08"));
    SqliteDb check;
    QVERIFY(check.open(kept, key_, true, false, &e));
    Recordset rs;
    QVERIFY(check.query(QStringLiteral("SELECT name FROM local_user WHERE code = '08'"), {}, &rs, &e));
    QCOMPARE(rs.field(0).toString(), QStringLiteral("박현재"));
}

// A journal left by a program cut off in a save is rolled back when the
// restore opens the database: the kept copy holds the data as it was before
// that save, whole, and no journal is left beside the database.
void TestRestore::hotJournalRolledBack()
{
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QByteArray before = digest(db);
    // The program's files as a crash in the middle of a large save leaves
    // them: the database with some new pages, the journal with the old ones.
    const QString crashed = env.home() + QStringLiteral("/crashed");
    QVERIFY(QDir().mkpath(crashed));
    {
        SqliteDb program;
        DbError e;
        QVERIFY(program.open(db, key_, false, false, &e));
        QVERIFY(program.execScript(QStringLiteral("PRAGMA cache_size = 10; BEGIN IMMEDIATE;"
                                                  " UPDATE local_user SET name = '반쯤' WHERE code = '08';"
                                                  " CREATE TABLE filler(t BLOB);"
                                                  " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                                                  " INSERT INTO filler SELECT randomblob(600) FROM n;"),
                                   &e));
        QVERIFY(QFileInfo(db + QStringLiteral("-journal")).size() > 0);
        QVERIFY(digest(db) != before);  // pages spilled into the file
        QVERIFY(QFile::copy(db, crashed + QStringLiteral("/dbMain.mdb")));
        QVERIFY(QFile::copy(db + QStringLiteral("-journal"), crashed + QStringLiteral("/dbMain.mdb-journal")));
        QVERIFY(program.execScript(QStringLiteral("ROLLBACK"), &e));
    }
    for (const char* f : {"dbMain.mdb", "dbMain.mdb-journal"}) {
        QFile::remove(home + QStringLiteral("/DBS/") + QLatin1String(f));
        QVERIFY(QFile::copy(crashed + QLatin1Char('/') + QLatin1String(f), home + QStringLiteral("/DBS/") + QLatin1String(f)));
    }
    RestoreFiles plain;
    const Outcome o = restore(home, backup_.file, plain);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
    QCOMPARE(usersOf(db, key_), QStringLiteral("00,07"));
    const QString kept = home + QStringLiteral("/Backup/dbMain_20261214_093000.mdb");
    QCOMPARE(usersOf(kept, key_), QStringLiteral("00,08"));
    SqliteDb check;
    DbError e;
    QVERIFY(check.open(kept, key_, true, false, &e));
    Recordset rs;
    QVERIFY(check.query(QStringLiteral("SELECT (SELECT name FROM local_user WHERE code = '08'),"
                                       " (SELECT count(*) FROM sqlite_master WHERE name = 'filler')"),
                        {}, &rs, &e));
    QCOMPARE(rs.field(0).toString(), QStringLiteral("박현재"));
    QCOMPARE(rs.field(1).toInt(), 0);
}

// An installation whose database is gone gets the backup under its key, as a
// new file; nothing is kept.
void TestRestore::noDatabaseYet()
{
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    QVERIFY(QFile::remove(db));
    RestoreFiles plain;
    const Outcome o = restore(home, backup_.file, plain);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    QCOMPARE(o.out, QStringLiteral("데이터베이스를 백업에서 되살렸습니다: ") + db + QStringLiteral("\n백업: ") + backup_.file + QLatin1Char('\n'));
    QCOMPARE(usersOf(db, key_), QStringLiteral("00,07"));
    QCOMPARE(FileMode(db), UmaskedFileMode());
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("/Backup")));
}

void TestRestore::diskFullWhileRekeying_data()
{
    QTest::addColumn<int>("call");
    QTest::newRow("journal write out of space") << int(FaultyDisk::JournalWrite);
    QTest::newRow("journal sync out of space") << int(FaultyDisk::JournalSync);
}

// The re-key needs room for its journal; with none left the restore says the
// disk is full, what to do, and that nothing changed - never a damaged file.
void TestRestore::diskFullWhileRekeying()
{
    QFETCH(int, call);
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QByteArray dbBefore = digest(db);
    Outcome o;
    {
        FaultyDisk disk(FaultyDisk::Call(call), ENOSPC);
        FaultAtRekey files;
        o = restore(home, backup_.file, files);
    }
    QCOMPARE(o.code, 1);
    QCOMPARE(o.err, QStringLiteral("백업을 이 설치의 암호로 바꾸어 쓸 수 없습니다: ") + home
                        + QStringLiteral("/DBS/.dbMain.mdb.restore\n디스크 공간이 부족합니다.\n"
                                         "디스크의 빈 공간을 확보한 뒤 다시 실행하세요.\n데이터베이스를 바꾸지 않았습니다.\n"));
    QCOMPARE(digest(db), dbBefore);
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
    QCOMPARE(filesIn(home + QStringLiteral("/Backup")), QStringList());
}

void TestRestore::damagedDatabaseReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("keyKept");
    QTest::newRow("another installation's database") << QStringLiteral("foreign") << false;
    QTest::newRow("damaged at its start") << QStringLiteral("start") << false;
    QTest::newRow("damaged past its first page") << QStringLiteral("pages") << true;
    QTest::newRow("damaged in its last page") << QStringLiteral("last") << true;
}

// A database the program cannot work on is what its start message sends the
// restore to: the backup comes in, and the replaced file is kept as it was,
// with install.ini's key where that key still reads it, else without a key
// (said so).
void TestRestore::damagedDatabaseReplaced()
{
    QFETCH(QString, kind);
    QFETCH(bool, keyKept);
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    if (kind == QLatin1String("foreign")) {
        QVERIFY(QFile::remove(db));
        QVERIFY(QFile::copy(backup_.file, db));
    } else if (kind == QLatin1String("start")) {
        QFile f(db);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QCOMPARE(f.write(QByteArray(64, '\x5a')), qint64(64));
    } else {
        QVERIFY(spoilPages(db, kind == QLatin1String("pages") ? 2 : int(QFileInfo(db).size() / 4096)));
    }
    QVERIFY(usersOf(db, key_).isEmpty());
    const QByteArray dbBefore = digest(db);
    RestoreFiles plain;
    const Outcome o = restore(home, backup_.file, plain);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    QCOMPARE(o.err, QString());
    QCOMPARE(usersOf(db, key_), QStringLiteral("00,07"));
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
    const QString kept = home + QStringLiteral("/Backup/dbMain_20261214_093000.mdb");
    QCOMPARE(digest(kept), dbBefore);
    const QString head = QStringLiteral("데이터베이스를 백업에서 되살렸습니다: ") + db + QStringLiteral("\n백업: ") + backup_.file + QLatin1Char('\n');
    if (keyKept) {
        QString key;
        QVERIFY(InstallSettings::loadKeyFile(kept + QStringLiteral(".key"), &key));
        QCOMPARE(key, key_);
        QVERIFY2(o.out.startsWith(head + QStringLiteral("바뀌기 전의 데이터베이스는 암호 파일과 함께 남겼습니다: ") + kept + QLatin1Char('\n')),
                 qPrintable(o.out));
    } else {
        QCOMPARE(filesIn(home + QStringLiteral("/Backup")), QStringList{QStringLiteral("dbMain_20261214_093000.mdb")});
        QCOMPARE(o.out, head
                            + QStringLiteral("바뀌기 전의 데이터베이스는 이 설치의 암호로 열리지 않는 파일이어서(다른 설치의 파일이거나 "
                                             "첫 부분이 손상된 파일) 암호 파일 없이 그대로 남겼습니다: ")
                            + kept + QLatin1Char('\n'));
    }
}

// A journal left beside a database the key does not open is dealt with
// before the swap: none is left to be rolled into the backup brought in.
void TestRestore::journalBesideForeignDatabase()
{
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    QVERIFY(QFile::remove(db));
    QVERIFY(QFile::copy(backup_.file, db));
    QFile journal(db + QStringLiteral("-journal"));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(4096, '\x17'));
    journal.close();
    RestoreFiles plain;
    const Outcome o = restore(home, backup_.file, plain);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
    QCOMPARE(usersOf(db, key_), QStringLiteral("00,07"));
}

namespace {
struct Owner {
    uid_t uid = 0;
    gid_t gid = 0;
    int mode = -1;
};
Owner ownerOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {st.st_uid, st.st_gid, int(st.st_mode & 07777)};
}
bool giveTree(const QString& path, uid_t uid, gid_t gid)
{
    if (::lchown(QFile::encodeName(path).constData(), uid, gid) != 0) return false;
    if (!QFileInfo(path).isDir()) return true;
    for (const QString& name : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!giveTree(path + QLatin1Char('/') + name, uid, gid)) return false;
    return true;
}
constexpr uid_t kOffice = 65534;  // the installation's owner (nobody)
constexpr gid_t kOfficeGroup = 65534;

// The restore run by the account `uid` in a process of its own, as that
// account runs it; uid 0: by root as the admin tool runs it, which works as
// the installation's owner. `setup` sets the file calls (a cut).
Outcome restoreAs(uid_t uid, gid_t gid, const QString& home, const QString& file,
                  const std::function<void(ScriptedFiles&)>& setup = {})
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (uid == 0) {
            const QString refused = RunAsOwner::BecomeOwner(home, QStringLiteral("tovan_insa_admin"), {QStringLiteral("restore"), file});
            if (!refused.isEmpty()) {
                const QByteArray said = refused.toUtf8();
                (void)!::write(pipeFds[1], said.constData(), size_t(said.size()));
                ::_exit(1);
            }
        } else if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
            ::_exit(99);
        }
        ScriptedFiles files;
        if (setup) setup(files);
        const Outcome o = restore(home, file, files);
        const QByteArray said = o.err.toUtf8();
        (void)!::write(pipeFds[1], said.constData(), size_t(said.size()));
        ::_exit(o.code);
    }
    ::close(pipeFds[1]);
    Outcome o;
    QByteArray said;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) said.append(buf, n);
    ::close(pipeFds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return {};
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.err = QString::fromUtf8(said);
    return o;
}

// The backup as its owner keeps it where that owner reads it: "" or its path.
QString ownersCopy(const QString& base, const QString& backup)
{
    const QString folder = base + QStringLiteral("/usb");
    const QString copy = folder + QStringLiteral("/dbMain_20261214_093000.mdb");
    if (!QDir().mkpath(folder)) return {};
    for (const auto& [from, to] :
         {std::pair{backup, copy}, std::pair{InstallSettings::keyFileOf(backup), InstallSettings::keyFileOf(copy)}})
        if (!QFile::copy(from, to)) return {};
    return giveTree(folder, kOffice, kOfficeGroup) ? copy : QString();
}

// The entries under dir (itself too) not the owner's; with `hiddenToo`, hidden
// ones as well (else they are what a cut left for the next restore).
QStringList notOwnersIn(const QString& dir, bool hiddenToo)
{
    QStringList found;
    const Owner o = ownerOf(dir);
    if (o.uid != kOffice && (hiddenToo || !QFileInfo(dir).fileName().startsWith(QLatin1Char('.')))) found << dir;
    if (QFileInfo(dir).isDir() && !QFileInfo(dir).isSymLink())
        for (const QString& name : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            found << notOwnersIn(dir + QLatin1Char('/') + name, hiddenToo);
    return found;
}
}  // namespace

void TestRestore::ownerKeepsTheInstallation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("database overwritten in place") << QStringLiteral("in place");
    QTest::newRow("kept copy copied (Backup/ on another disk)") << QStringLiteral("copy");
    QTest::newRow("no database yet, no DBS/") << QStringLiteral("none");
    QTest::newRow("Backup/ made by root earlier") << QStringLiteral("root's Backup");
    QTest::newRow("DBS/ made by root after a lost disk") << QStringLiteral("root's DBS");
    QTest::newRow("DBS/, its database, install.ini and Backup/ with its copy root's") << QStringLiteral("root's files");
    QTest::newRow("program folder root's, DBS/ and Backup/ the owner's") << QStringLiteral("root's folder");
}

// An installation restored by root (sudo) stays its owner's: root's run works
// as the owner (the database's folder's owner where the program folder is
// root's), so the restored database with the mode it had, Backup/ (0700), the
// kept copy and its key (0600) and a DBS/ the restore made are the owner's; a
// DBS/ or Backup/ root made before, root's files directly in them and
// install.ini are given back first. Nothing there is left root's, and the
// owner then restores, as it would the kept copy.
void TestRestore::ownerKeepsTheInstallation()
{
    QFETCH(QString, kind);
    if (::geteuid() != 0) QSKIP("working as another account needs root");
    TestEnv env;
    const QString home = reachableInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QString backupDir = home + QStringLiteral("/Backup");
    const bool noDb = kind == QLatin1String("none") || kind == QLatin1String("root's DBS");
    if (noDb) {
        QVERIFY(QDir(home + QStringLiteral("/DBS")).removeRecursively());
    } else {
        QVERIFY(SetFileMode(db, 0640));
    }
    const bool rootsFolder = kind == QLatin1String("root's folder");
    if (rootsFolder) {
        QVERIFY(QDir().mkdir(backupDir));
        for (const QString& path : {home + QStringLiteral("/DBS"), backupDir, InstallSettings::filePath(home)})
            QVERIFY(giveTree(path, kOffice, kOfficeGroup));
    } else {
        QVERIFY(giveTree(home, kOffice, kOfficeGroup));
    }
    if (kind == QLatin1String("root's Backup")) QVERIFY(QDir().mkdir(backupDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (kind == QLatin1String("root's DBS")) QVERIFY(QDir().mkdir(home + QStringLiteral("/DBS")));
    // What an older version's root runs left: the folders, the database, the
    // settings, and a backup the program made running as root.
    const QString rootsBackup = backupDir + QStringLiteral("/dbMain_20261201_120000.mdb");
    if (kind == QLatin1String("root's files")) {
        QVERIFY(giveTree(home + QStringLiteral("/DBS"), 0, 0));
        QVERIFY(giveTree(InstallSettings::filePath(home), 0, 0));
        QVERIFY(QDir().mkdir(backupDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QFile::copy(db, rootsBackup));
        QVERIFY(InstallSettings::saveKeyFile(InstallSettings::keyFileOf(rootsBackup), key_));
    }
    const QString copy = ownersCopy(env.home(), backup_.file);
    QVERIFY(!copy.isEmpty());
    const Outcome o = restoreAs(0, 0, home, copy, [&](ScriptedFiles& files) { files.linkAcrossDisks = kind == QLatin1String("copy"); });
    QVERIFY2(o.code == 0, qPrintable(o.err));
    QCOMPARE(o.err, QString());
    QCOMPARE(usersOf(db, key_), QStringLiteral("00,07"));
    const Owner restored = ownerOf(db);
    QCOMPARE(restored.uid, kOffice);
    QCOMPARE(restored.gid, kOfficeGroup);
    QCOMPARE(restored.mode, noDb ? UmaskedFileMode() : 0640);
    const QStringList left = rootsFolder ? notOwnersIn(home + QStringLiteral("/DBS"), true) + notOwnersIn(backupDir, true)
                                         : notOwnersIn(home, /*hiddenToo=*/true);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    if (noDb) {
        QVERIFY(!QFileInfo::exists(backupDir));
        const Outcome again = restoreAs(kOffice, kOfficeGroup, home, copy);
        QVERIFY2(again.code == 0, qPrintable(again.err));
        return;
    }
    const QString kept = backupDir + QStringLiteral("/dbMain_20261214_093000.mdb");
    QStringList expected{QStringLiteral("dbMain_20261214_093000.mdb"), QStringLiteral("dbMain_20261214_093000.mdb.key")};
    const bool rootsFiles = kind == QLatin1String("root's files");
    if (rootsFiles) expected = QStringList{QStringLiteral("dbMain_20261201_120000.mdb"), QStringLiteral("dbMain_20261201_120000.mdb.key")} + expected;
    QCOMPARE(filesIn(backupDir), expected);
    QCOMPARE(usersOf(kept, key_), QStringLiteral("00,08"));
    for (const auto& [path, mode] : {std::pair{backupDir, 0700}, std::pair{kept, 0600}, std::pair{kept + QStringLiteral(".key"), 0600}}) {
        const Owner o2 = ownerOf(path);
        QVERIFY2(o2.uid == kOffice && o2.gid == kOfficeGroup && o2.mode == mode,
                 qPrintable(path + QStringLiteral(": %1:%2 %3").arg(o2.uid).arg(o2.gid).arg(o2.mode, 0, 8)));
    }
    // The owner reaches the kept copy (or the backup root's program made) and brings it back.
    const Outcome back = restoreAs(kOffice, kOfficeGroup, home, rootsFiles ? rootsBackup : kept);
    QVERIFY2(back.code == 0, qPrintable(back.err));
    QCOMPARE(usersOf(db, key_), QStringLiteral("00,08"));
}

void TestRestore::ownerCannotBeKept_data()
{
    QTest::addColumn<bool>("really");     // the other account for real: install.ini closed to it
    QTest::addColumn<bool>("ownerReads");  // the copy lies where the owner reads it
    QTest::addColumn<QString>("name");     // the copy's file name
    QTest::addColumn<bool>("backups");     // the installation has its Backup/ folder
    QTest::addColumn<bool>("keyClosed");   // the copy is where the owner reads it, its key is not
    const QString plain = QStringLiteral("copy.mdb");
    QTest::newRow("run by another account") << false << true << plain << false << false;
    QTest::newRow("another account, install.ini closed to it, its copy where the owner reads it") << true << true << plain << false << false;
    QTest::newRow("another account, its copy in its own private folder") << true << false << plain << false << false;
    QTest::newRow("another account, its copy in its own private folder, Backup/ there, a name the shell splits")
        << true << false << QStringLiteral("내 백업 (1)'s $HOME.mdb") << true << false;
    QTest::newRow("another account, the owner's copy in the owner's private folder") << true << true << plain << false << false;
    QTest::newRow("another account, its copy where the owner reads it, its key its own (0600)") << true << false << plain << false << true;
}

// Another account than the installation's owner (or root) is refused,
// naming the account that must run it, and nothing changes. Where the owner
// cannot read that account's copy, it is told to put the copy under its name
// into a folder of the installation the owner reads (its Backup/, else the
// program folder), not sent to a command that cannot read it: the command
// names the copy there, quoted for the shell, and works once it lies there.
void TestRestore::ownerCannotBeKept()
{
    QFETCH(bool, really);
    QFETCH(bool, ownerReads);
    QFETCH(QString, name);
    QFETCH(bool, backups);
    QFETCH(bool, keyClosed);
    if (really && ::geteuid() != 0) QSKIP("running as another account needs root");
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const uid_t owner = !really ? ::geteuid() : kOffice;
    const QString backupDir = home + QStringLiteral("/Backup");
    if (backups) QVERIFY(QDir().mkdir(backupDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (owner == kOffice) QVERIFY(giveTree(home, kOffice, kOfficeGroup));
    const QByteArray dbBefore = digest(db);
    Outcome o;
    QString backupFile = backup_.file;
    if (really) {
        // An account of no name, whom install.ini (0600, the owner's) is closed
        // to, restoring a backup of its own.
        const uid_t other = 4242;
        QVERIFY(QFile::setPermissions(env.home(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ExeGroup | QFile::ExeOther));
        // The last row: the copy is the owner's own, which the other account must not be handed.
        const bool ownersOwn = QByteArray(QTest::currentDataTag()).contains("the owner's copy");
        const QString mine = env.home() + QStringLiteral("/mine");
        QVERIFY(QDir().mkpath(mine));
        backupFile = mine + QLatin1Char('/') + name;
        for (const auto& [from, to] : {std::pair{backup_.file, backupFile},
                                       std::pair{InstallSettings::keyFileOf(backup_.file), InstallSettings::keyFileOf(backupFile)}})
            QVERIFY(QFile::copy(from, to));
        const int readable = (ownerReads || keyClosed) && !ownersOwn ? 0644 : 0600;
        QVERIFY(SetFileMode(backupFile, readable) && SetFileMode(InstallSettings::keyFileOf(backupFile), keyClosed ? 0600 : readable));
        QVERIFY(SetFileMode(mine, (ownerReads || keyClosed) && !ownersOwn ? 0755 : 0700));
        QVERIFY(ownersOwn ? giveTree(mine, kOffice, kOfficeGroup) : giveTree(mine, other, other));
        QCOMPARE(::seteuid(other), 0);
        ScriptedFiles files;
        o = restore(home, backupFile, files);
        QCOMPARE(::seteuid(0), 0);
        QCOMPARE(files.calls, QStringList());
    } else {
        ScriptedFiles files;
        files.euid = owner == 4242 ? 4243 : 4242;
        o = restore(home, backupFile, files);
        QCOMPARE(files.calls, QStringList());  // nothing touched
    }
    QCOMPARE(o.code, 1);
    QCOMPARE(o.out, QString());
    struct passwd* pw = ::getpwuid(owner);
    QVERIFY(pw);
    const QString ownerName = QString::fromLocal8Bit(pw->pw_name);
    QVERIFY2(o.err.startsWith(QStringLiteral("이 설치는 ") + ownerName + QStringLiteral(" 계정의 것입니다: ") + db + QLatin1Char('\n')),
             qPrintable(o.err));
    // The account running it first, then the owner its sudo line names.
    struct passwd* runner = ::getpwuid(4242);
    const QString me = runner ? QString::fromLocal8Bit(runner->pw_name) : QStringLiteral("사용자 번호 4242");
    QVERIFY2(o.err.contains(QStringLiteral("지금의 계정(") + me + QStringLiteral(")으로 되살리면 ") + ownerName
                            + QStringLiteral(" 계정의 프로그램이 데이터베이스에 저장하지도 백업하지도 못하게 됩니다.\n")),
             qPrintable(o.err));
    const QString command = QStringLiteral("sudo -u ") + ownerName + QStringLiteral(" tovan_insa_admin --home ") + home + QStringLiteral(" restore ");
    const QString into = backups ? backupDir : home;
    const QString copied = into + QLatin1Char('/') + name;
    QString given;  // the copy as the command gives it, the shell's quoting undone
    if (ownerReads) {
        QVERIFY2(o.err.contains(command + backupFile + QLatin1Char('\n')), qPrintable(o.err));
        QVERIFY2(!o.err.contains(QStringLiteral("복사")), qPrintable(o.err));  // nothing of the owner's handed on
    } else {
        // The file the owner cannot read named: the key where the copy is readable.
        QVERIFY2(o.err.contains(keyClosed ? QStringLiteral("\n백업의 암호 파일이 이 설치의 주인 계정(") + ownerName
                                                + QStringLiteral(")이 읽을 수 없는 곳에 있습니다: ")
                                                + InstallSettings::keyFileOf(backupFile) + QLatin1Char('\n')
                                          : QStringLiteral("\n백업 파일이 이 설치의 주인 계정(") + ownerName
                                                + QStringLiteral(")이 읽을 수 없는 곳에 있습니다: ") + backupFile + QLatin1Char('\n')),
                 qPrintable(o.err));
        const QString told = QStringLiteral("백업 파일과 그 암호 파일(.key)을 ") + ownerName + QStringLiteral(" 계정이 읽을 수 있는 이 설치의 폴더(")
                             + into + QStringLiteral(")에 같은 이름으로, 그 계정의 파일로 복사한 뒤 다시 실행하세요: ") + command;
        const qsizetype at = o.err.indexOf(told);
        QVERIFY2(at >= 0, qPrintable(o.err));
        const QString word = o.err.mid(at + told.size()).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(!word.contains(QStringLiteral("복사한_백업_파일")), qPrintable(o.err));
        // The shell takes the command's last word as the copy's path where it is to lie.
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s' ") + word});
        QVERIFY(sh.waitForFinished() && sh.exitCode() == 0);
        given = QString::fromUtf8(sh.readAllStandardOutput());
        QCOMPARE(given, copied);
        QVERIFY2(!o.err.contains(command + backupFile), qPrintable(o.err));
    }
    QVERIFY2(o.err.endsWith(QStringLiteral("\n데이터베이스를 바꾸지 않았습니다.\n")), qPrintable(o.err));
    QVERIFY2(latinWords(o.err, {ProgramFolder::shellWord(copied), home, InstallSettings::keyFileOf(backupFile), backupFile, ownerName,
                                QStringLiteral("sudo"), QStringLiteral("root")})
                 .isEmpty(),
             qPrintable(o.err));
    QCOMPARE(digest(db), dbBefore);
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
    QCOMPARE(filesIn(backupDir), QStringList());
    if (given.isEmpty()) return;
    // Put there as the text says, the owner's, the command's restore goes through.
    for (const auto& [from, to] : {std::pair{backupFile, given}, std::pair{InstallSettings::keyFileOf(backupFile), InstallSettings::keyFileOf(given)}}) {
        QVERIFY(QFile::copy(from, to));
        QVERIFY(giveTree(to, kOffice, kOfficeGroup));
    }
    const Outcome run = restoreAs(kOffice, kOfficeGroup, home, given);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(usersOf(db, key_), QStringLiteral("00,07"));
}

void TestRestore::rootRunCut_data()
{
    QTest::addColumn<bool>("lostDisk");  // no DBS/ (and no database); else no Backup/ yet
    QTest::addColumn<QString>("call");   // the call the restore is cut at
    QTest::newRow("DBS/ made, cut at its making") << true << QStringLiteral("mkdir");
    QTest::newRow("DBS/ made, cut at the switch") << true << QStringLiteral("link");
    QTest::newRow("Backup/ made, cut at its making") << false << QStringLiteral("mkdir");
    QTest::newRow("Backup/ made, cut at the overwrite") << false << QStringLiteral("overwrite");
}

// Root's restore on the owner's installation works as the owner from its
// start: cut where it makes a folder or switches, it leaves nothing root's,
// hidden or not, and the owner's own restore then goes through and leaves
// everything the owner's.
void TestRestore::rootRunCut()
{
    QFETCH(bool, lostDisk);
    QFETCH(QString, call);
    if (::geteuid() != 0) QSKIP("working as another account needs root");
    TestEnv env;
    const QString home = reachableInstallation(env.home());
    QVERIFY(!home.isEmpty());
    if (lostDisk) QVERIFY(QDir(home + QStringLiteral("/DBS")).removeRecursively());
    QVERIFY(giveTree(home, kOffice, kOfficeGroup));
    const QString copy = ownersCopy(env.home(), backup_.file);
    QVERIFY(!copy.isEmpty());
    const Outcome cut = restoreAs(0, 0, home, copy, [&](ScriptedFiles& files) {
        files.failName = call;
        files.cut = true;
    });
    QVERIFY2(cut.code == kCutExit, qPrintable(cut.err));
    const QStringList left = notOwnersIn(home, /*hiddenToo=*/true);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    const Outcome again = restoreAs(kOffice, kOfficeGroup, home, copy);
    QVERIFY2(again.code == 0, qPrintable(again.err));
    QCOMPARE(usersOf(home + QStringLiteral("/DBS/dbMain.mdb"), key_), QStringLiteral("00,07"));
    const QStringList after = notOwnersIn(home, /*hiddenToo=*/true);
    QVERIFY2(after.isEmpty(), qPrintable(after.join(QLatin1Char(' '))));
}

void TestRestore::backupOutOfReach_data()
{
    QTest::addColumn<bool>("closedFolder");  // else the key file is another account's, 0600
    QTest::newRow("key file 0600, another account's") << false;
    QTest::newRow("copy in a folder the account may not enter") << true;
}

// A backup the installation's account may not read is said as that: the
// permission met and the account, never a missing or malformed file; nothing
// is touched.
void TestRestore::backupOutOfReach()
{
    QFETCH(bool, closedFolder);
    if (::geteuid() != 0) QSKIP("running as another account needs root");
    TestEnv env;
    const QString home = reachableInstallation(env.home());
    QVERIFY(!home.isEmpty());
    QVERIFY(giveTree(home, 4242, 4242));
    const QString usb = env.home() + QStringLiteral("/usb");
    QVERIFY(QDir().mkpath(usb));
    const QString copy = usb + QStringLiteral("/dbMain_20261214_093000.mdb");
    const QString keyFile = InstallSettings::keyFileOf(copy);
    QVERIFY(QFile::copy(backup_.file, copy));
    QVERIFY(QFile::copy(InstallSettings::keyFileOf(backup_.file), keyFile));
    QVERIFY(SetFileMode(copy, 0644));
    QVERIFY(SetFileMode(keyFile, 0600));
    QVERIFY(SetFileMode(usb, closedFolder ? 0700 : 0755));
    constexpr uid_t other = 4242;
    struct passwd* pw = ::getpwuid(other);
    const QString me = pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("사용자 번호 4242");
    QCOMPARE(::seteuid(other), 0);
    ScriptedFiles files;
    const Outcome o = restore(home, copy, files);
    QCOMPARE(::seteuid(0), 0);
    QCOMPARE(o.code, 1);
    if (closedFolder)
        QVERIFY2(o.err.startsWith(QStringLiteral("백업 파일에 닿을 수 없습니다: ") + copy + QStringLiteral("\n이 계정(") + me
                                  + QStringLiteral(")에는 그 폴더에 들어갈 권한이 없습니다: ") + usb + QLatin1Char('\n')),
                 qPrintable(o.err));
    else
        QVERIFY2(o.err.startsWith(QStringLiteral("백업의 암호 파일을 읽을 수 없습니다: ") + keyFile + QStringLiteral("\n이 계정(") + me
                                  + QStringLiteral(")에는 그 파일을 읽을 권한이 없습니다 (파일의 주인: root, 권한 600).\n"
                                                   "파일의 주인(root 계정)이 그 파일을 이 계정(")
                                  + me + QStringLiteral(")이 읽을 수 있는 폴더에 복사한 뒤 다시 실행하세요.\n")),
                 qPrintable(o.err));
    QVERIFY2(!o.err.contains(QStringLiteral("백업 파일이 없습니다")) && !o.err.contains(QStringLiteral("DBPassword")), qPrintable(o.err));
    QVERIFY2(!o.err.contains(QStringLiteral("sudo")) && !o.err.contains(QStringLiteral("root가")), qPrintable(o.err));
    QVERIFY2(latinWords(o.err, {copy, usb, me, QStringLiteral("root")}).isEmpty(), qPrintable(o.err));
    QVERIFY2(o.err.endsWith(QStringLiteral("\n데이터베이스를 바꾸지 않았습니다.\n")), qPrintable(o.err));
    QCOMPARE(files.besides(keyFile), QStringList());
}

// The owner's restore where root made Backup/ by hand (0700): refused before
// anything changes, naming the folder, whose it is and the command that gives
// it back.
void TestRestore::ownerToldWhoseFolderItIs()
{
    if (::geteuid() != 0) QSKIP("running as another account needs root");
    TestEnv env;
    const QString home = reachableInstallation(env.home());
    QVERIFY(!home.isEmpty());
    QVERIFY(giveTree(home, kOffice, kOfficeGroup));
    const QString backupDir = home + QStringLiteral("/Backup");
    QVERIFY(QDir().mkdir(backupDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QByteArray dbBefore = digest(db);
    const QString copy = ownersCopy(env.home(), backup_.file);
    QVERIFY(!copy.isEmpty());
    const Outcome o = restoreAs(kOffice, kOfficeGroup, home, copy);
    const QString owner = QString::fromLocal8Bit(::getpwuid(kOffice)->pw_name);
    QCOMPARE(o.code, 1);
    QCOMPARE(o.err, QStringLiteral("이 계정(") + owner + QStringLiteral(")에는 폴더에 쓸 권한이 없습니다 (폴더의 주인: root): ") + backupDir
                        + QStringLiteral("\nsudo로 root가 다시 실행하면 그 폴더를 ") + owner
                        + QStringLiteral(" 계정에게 주고 되살립니다: sudo tovan_insa_admin --home ") + home + QStringLiteral(" restore ") + copy
                        + QStringLiteral("\n데이터베이스를 바꾸지 않았습니다.\n"));
    QCOMPARE(digest(db), dbBefore);
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
}

void TestRestore::copyOrKeyNotAFile_data()
{
    QTest::addColumn<bool>("key");  // the key file is the pipe; else the copy
    QTest::newRow("key file a named pipe") << true;
    QTest::newRow("copy a named pipe") << false;
}

// A copy or key file that is a named pipe is refused before it is read, as
// what it is; the restore neither hangs on it nor changes anything. Run as
// the tool is, bounded in time.
void TestRestore::copyOrKeyNotAFile()
{
    QFETCH(bool, key);
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QByteArray dbBefore = digest(db);
    const QString usb = env.home() + QStringLiteral("/usb");
    QVERIFY(QDir().mkpath(usb));
    const QString copy = usb + QStringLiteral("/dbMain_20261214_093000.mdb");
    const QString keyFile = InstallSettings::keyFileOf(copy);
    if (key) QVERIFY(QFile::copy(backup_.file, copy));
    else QVERIFY(QFile::copy(InstallSettings::keyFileOf(backup_.file), keyFile));
    const QString pipe = key ? keyFile : copy;
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QProcess p;
    p.start(QStringLiteral(TOVAN_ADMIN_EXE), {QStringLiteral("--home"), home, QStringLiteral("restore"), copy});
    QVERIFY(p.waitForStarted());
    p.closeWriteChannel();
    const bool ended = p.waitForFinished(20000);
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    QVERIFY2(ended, "the restore hangs on the pipe");
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             (key ? QStringLiteral("백업의 암호 파일이 보통 파일이 아닙니다 (이름 있는 파이프): ")
                  : QStringLiteral("백업 파일이 보통 파일이 아닙니다 (이름 있는 파이프): "))
                 + pipe
                 + QStringLiteral("\n이 프로그램이 만든 백업 파일(dbMain_YYYYMMDD_HHMMSS.mdb)과 그 옆의 암호 파일(.key)을 골라 다시 실행하세요.\n"
                                  "데이터베이스를 바꾸지 않았습니다.\n"));
    QCOMPARE(digest(db), dbBefore);
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
}

void TestRestore::rekeyAnsweringOkUnreadable_data()
{
    QTest::addColumn<bool>("spoilt");  // else the key is left as it was
    QTest::newRow("copy left under the backup's key") << false;
    QTest::newRow("a page left unreadable") << true;
}

// A re-key that answers OK yet leaves a copy the installation's key does not
// read whole: the copy is read back whole before it goes anywhere, so the
// restore refuses and the database stays as it was.
void TestRestore::rekeyAnsweringOkUnreadable()
{
    QFETCH(bool, spoilt);
    class SilentRekey : public RestoreFiles {
    public:
        bool spoil = false;
        int rekey(sqlite3* db, const QByteArray& key) override
        {
            if (!spoil) return SQLITE_OK;
            const int rc = RestoreFiles::rekey(db, key);
            // Its last page (table data; the schema still reads).
            const QString file = QString::fromUtf8(sqlite3_db_filename(db, "main"));
            spoilPages(file, int(QFileInfo(file).size() / 4096));
            return rc;
        }
    } files;
    files.spoil = spoilt;
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QByteArray dbBefore = digest(db);
    const Outcome o = restore(home, backup_.file, files);
    QCOMPARE(o.code, 1);
    QVERIFY2(o.err.startsWith(QStringLiteral("옮겨 쓴 백업을 이 설치의 암호로 읽을 수 없습니다: ") + home
                              + QStringLiteral("/DBS/.dbMain.mdb.restore\n")),
             qPrintable(o.err));
    QVERIFY2(o.err.endsWith(QStringLiteral("\n데이터베이스를 바꾸지 않았습니다.\n")), qPrintable(o.err));
    QCOMPARE(digest(db), dbBefore);
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
    QCOMPARE(filesIn(home + QStringLiteral("/Backup")), QStringList());
}

// A rename or removal is on the disk only once its folder is synced: DBS/
// after the overwrite (its journal's removal commits it), Backup/ after the
// kept copy's key took its name.
void TestRestore::foldersSyncedAfterTheirLastRename()
{
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString dbs = home + QStringLiteral("/DBS");
    const QString backupDir = home + QStringLiteral("/Backup");
    const QString keyFile = backupDir + QStringLiteral("/dbMain_20261214_093000.mdb.key");
    ScriptedFiles files;
    const Outcome o = restore(home, backup_.file, files);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    const int switched = files.indexOf(QStringLiteral("overwrite"), dbs + QStringLiteral("/dbMain.mdb"));
    const int named = files.indexOf(QStringLiteral("rename"), keyFile);
    QVERIFY(switched >= 0);
    QVERIFY(named > switched);
    auto syncedAfter = [&](int from, const QString& dir) {
        for (int i = from + 1; i < files.calls.size(); ++i) {
            if (files.calls[i] == QLatin1String("rename") && QFileInfo(files.paths[i]).absolutePath() == dir) return false;
            if (files.calls[i] == QLatin1String("fsync") && files.paths[i] == dir) return true;
        }
        return false;
    };
    QVERIFY(syncedAfter(switched, dbs));
    QVERIFY(syncedAfter(named, backupDir));
}

void TestRestore::refusalsNameTheirCause_data()
{
    QTest::addColumn<QString>("kind");     // "scripted": `call` fails with `error` (on the copy, but flock)
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("said");     // "@" the installation's folder
    QTest::addColumn<QStringList>("notSaid");
    const QString copy = QStringLiteral("@/DBS/.dbMain.mdb.restore");
    QTest::newRow("folder at the copy's journal")
        << QStringLiteral("journal folder") << QString() << 0
        << QStringLiteral("파일이 들어갈 자리에 폴더가 있습니다: @/DBS/.dbMain.mdb.restore-journal\n")
        << QStringList{QStringLiteral("디스크 오류")};
    QTest::newRow("re-key write refused (EACCES)")
        << QStringLiteral("write") << QString() << EACCES
        << QStringLiteral("백업을 이 설치의 암호로 바꾸어 쓸 수 없습니다: ") + copy
               + QStringLiteral("\n폴더에 쓸 권한이 없습니다.\n@/DBS\n폴더의 쓰기 권한을 확인한 뒤 다시 실행하세요.\n")
        << QStringList{QStringLiteral("손상"), QStringLiteral("옮겨 쓴 백업을")};
    QTest::newRow("re-key write disk fault (EIO)")
        << QStringLiteral("write") << QString() << EIO
        << QStringLiteral("백업을 이 설치의 암호로 바꾸어 쓸 수 없습니다: ") + copy
               + QStringLiteral("\n파일을 읽거나 쓰는 중 디스크 오류가 났습니다: @/DBS\n디스크를 확인한 뒤 다시 실행하세요.\n")
        << QStringList{QStringLiteral("손상"), QStringLiteral("옮겨 쓴 백업을"), QStringLiteral("권한")};
    QTest::newRow("disk fault removing the re-key's journal (EIO)")
        << QStringLiteral("unlink") << QString() << EIO
        << QStringLiteral("\n파일을 읽거나 쓰는 중 디스크 오류가 났습니다: @/DBS\n디스크를 확인한 뒤 다시 실행하세요.\n")
        << QStringList{QStringLiteral("권한")};
    QTest::newRow("copy's mode refused (EPERM on its chmod)")
        << QStringLiteral("scripted") << QStringLiteral("chmod") << EPERM
        << QStringLiteral("백업을 옮겨 쓸 수 없습니다: ") + copy
               + QStringLiteral("\n파일의 권한을 바꾸는 작업이 허용되지 않습니다. 이 계정이 그 주인이 아니거나, 그 디스크가 파일의 권한을 "
                                "두지 않습니다: ")
               + copy + QStringLiteral("\n그 디스크와 파일의 주인을 확인한 뒤 다시 실행하세요.\n")
        << QStringList{QStringLiteral("변경할 수 없도록"), QStringLiteral("쓰기 권한")};
    QTest::newRow("disk fault writing the copy (EIO)")
        << QStringLiteral("scripted") << QStringLiteral("write") << EIO
        << QStringLiteral("백업을 옮겨 쓸 수 없습니다: ") + copy
               + QStringLiteral("\n디스크 오류(입출력 오류)로 파일을 쓸 수 없습니다. 디스크(USB 메모리, 네트워크 드라이브)의 연결과 "
                                "상태를 확인한 뒤 다시 하십시오.\n@/DBS\n데이터베이스를")
        << QStringList{QStringLiteral("\n파일을 쓸 수 없습니다")};
    QTest::newRow("one-at-a-time lock refused (ENOLCK)")
        << QStringLiteral("scripted") << QStringLiteral("flock") << ENOLCK
        << QStringLiteral("되살리기가 한 번에 하나만 돌도록 데이터베이스 폴더를 잠글 수 없습니다: @/DBS\n"
                          "시스템이나 그 디스크가 잠금을 더 받지 않습니다 (잠금을 쓸 수 없습니다).\n")
        << QStringList{QStringLiteral("진행 중")};
}

// Each refusal says the file and the cause it met, not another one.
void TestRestore::refusalsNameTheirCause()
{
    QFETCH(QString, kind);
    QFETCH(QString, call);
    QFETCH(int, error);
    QFETCH(QString, said);
    QFETCH(QStringList, notSaid);
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QByteArray dbBefore = digest(db);
    Outcome o;
    if (kind == QLatin1String("journal folder")) {
        QVERIFY(QDir().mkpath(home + QStringLiteral("/DBS/.dbMain.mdb.restore-journal")));
        RestoreFiles plain;
        o = restore(home, backup_.file, plain);
    } else if (kind == QLatin1String("scripted")) {
        ScriptedFiles files;
        files.failName = call;
        if (call != QLatin1String("flock")) files.failPath = home + QStringLiteral("/DBS/.dbMain.mdb.restore");
        files.failErrno = error;
        o = restore(home, backup_.file, files);
    } else {
        FaultyDisk disk(kind == QLatin1String("write") ? FaultyDisk::MainWrite : FaultyDisk::JournalDelete, error);
        FaultAtRekey files;
        o = restore(home, backup_.file, files);
    }
    QCOMPARE(o.code, 1);
    QVERIFY2(o.err.contains(said.replace(QLatin1Char('@'), home)), qPrintable(o.err));
    for (const QString& wrong : notSaid) QVERIFY2(!o.err.contains(wrong), qPrintable(o.err));
    QVERIFY2(latinWords(o.err, {home + QStringLiteral("/DBS/.dbMain.mdb.restore-journal"), home, backup_.file}).isEmpty(),
             qPrintable(o.err));
    QVERIFY2(o.err.endsWith(QStringLiteral("\n데이터베이스를 바꾸지 않았습니다.\n")), qPrintable(o.err));
    QCOMPARE(digest(db), dbBefore);
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
}

// Two restores started together on an installation without its database:
// the second waits a moment, then says another restore is under way - never
// that the good backup is at fault - and the first one goes through.
void TestRestore::secondRestoreAtTheSameTime()
{
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    QVERIFY(QFile::remove(db));
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    const pid_t pid = fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        ScriptedFiles files;
        // Holding its copy when the second restore starts.
        files.before = [&](const QString& call) {
            if (call != QLatin1String("rekey")) return;
            (void)!::write(ready[1], "r", 1);
            ::sleep(8);
        };
        ::_exit(restore(home, backup_.file, files).code);
    }
    ::close(ready[1]);
    char c = 0;
    QCOMPARE(::read(ready[0], &c, 1), ssize_t(1));
    ::close(ready[0]);
    RestoreFiles plain;
    const Outcome o = restore(home, backup_.file, plain);
    int status = 0;
    QCOMPARE(waitpid(pid, &status, 0), pid);
    QCOMPARE(o.code, 1);
    QCOMPARE(o.err, QStringLiteral("이 설치에서 다른 되살리기가 진행 중입니다: ") + home
                        + QStringLiteral("/DBS\n그 되살리기가 끝난 뒤 다시 실행하세요.\n데이터베이스를 바꾸지 않았습니다.\n"));
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(usersOf(db, key_), QStringLiteral("00,07"));
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
}

// Backup/ that does not take its private mode: the restore goes through and
// says so, naming the folder and what to do.
void TestRestore::backupFolderModeRefused()
{
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString backupDir = home + QStringLiteral("/Backup");
    ScriptedFiles files;
    files.failName = QStringLiteral("chmod");
    files.failPath = backupDir;
    files.failErrno = EPERM;
    const Outcome o = restore(home, backup_.file, files);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    QCOMPARE(o.err, QStringLiteral("백업 폴더의 권한을 0700으로 바꾸지 못했습니다: ") + backupDir + QStringLiteral("\n이 계정이 그 주인이 아니거나, 그 디스크가 파일의 권한을 두지 않습니다: ")
                        + backupDir + QStringLiteral("\n폴더 안의 파일 이름이 다른 계정에 보일 수 있습니다. 폴더의 권한을 700으로 바꾸세요.\n"));
    QCOMPARE(usersOf(home + QStringLiteral("/DBS/dbMain.mdb"), key_), QStringLiteral("00,07"));
}

namespace {
// A connection as the engine's own shell opens one, outside the program's checks.
sqlite3* openRaw(const QString& db, const QString& key)
{
    sqlite3* c = nullptr;
    const QByteArray k = key.toUtf8();
    if (sqlite3_open_v2(QFile::encodeName(db).constData(), &c, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_key(c, k.constData(), int(k.size())) != SQLITE_OK
        || sqlite3_exec(c, SqliteDb::kCipherFormat, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(c);
        return nullptr;
    }
    return c;
}
int readRaw(sqlite3* c) { return sqlite3_exec(c, "SELECT count(*) FROM local_user", nullptr, nullptr, nullptr); }

QString nameOf(const QString& db, const QString& key, const QString& code)
{
    SqliteDb c;
    DbError e;
    Recordset rs;
    if (!c.open(db, key, true, false, &e)
        || !c.query(QStringLiteral("SELECT name FROM local_user WHERE code = ?"), {code}, &rs, &e) || rs.eof())
        return {};
    return rs.field(0).toString();
}
}  // namespace

// A connection opened before the restore (a support shell, a program between
// its check and its statement) reads after it while a program on the restored
// database commits: the save goes through, told no fault; the kept copy
// opens with its key and holds the save acknowledged before the restore.
void TestRestore::staleReaderWhileWriterCommits()
{
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    EngineCalls engine;
    sqlite3* stale = openRaw(db, key_);
    QVERIFY(stale);
    QCOMPARE(readRaw(stale), SQLITE_OK);
    {
        SqliteDb program;
        DbError e;
        QVERIFY(program.open(db, key_, false, false, &e));
        QVERIFY(program.exec(QStringLiteral("UPDATE local_user SET name = '앞서 저장' WHERE code = '08'"), {}, nullptr, &e));
    }
    RestoreFiles plain;
    const Outcome o = restore(home, backup_.file, plain);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    SqliteDb writer;
    DbError e;
    QVERIFY(writer.open(db, key_, false, false, &e));
    int staleRead = -1;
    EngineCalls::onCall = [&](const char* call, const QByteArray& file) {
        if (staleRead == -1 && QByteArray(call) == "engine delete" && file.endsWith("-journal")) {
            staleRead = -2;  // its own calls come here too
            staleRead = readRaw(stale);
        }
        return false;
    };
    const bool saved = writer.exec(QStringLiteral("UPDATE local_user SET name = '뒤에 저장' WHERE code = '07'"), {}, nullptr, &e);
    EngineCalls::onCall = nullptr;
    QVERIFY2(saved, qPrintable(e.description));
    QVERIFY(staleRead >= 0);
    writer.close();
    sqlite3_close(stale);
    QCOMPARE(nameOf(db, key_, QStringLiteral("07")), QStringLiteral("뒤에 저장"));
    QCOMPARE(usersOf(db, key_), QStringLiteral("00,07"));
    const QString kept = home + QStringLiteral("/Backup/dbMain_20261214_093000.mdb");
    QString keptKey;
    QVERIFY(InstallSettings::loadKeyFile(kept + QStringLiteral(".key"), &keptKey));
    QCOMPARE(usersOf(kept, keptKey), QStringLiteral("00,08"));
    QCOMPARE(nameOf(kept, keptKey, QStringLiteral("08")), QStringLiteral("앞서 저장"));
}

// A program on the restored database killed at the end of a save (its
// journal not yet removed: nothing committed), then a connection opened
// before the restore reads: the database holds none of that save.
void TestRestore::killedWriterStaysUndone()
{
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    EngineCalls engine;
    sqlite3* stale = openRaw(db, key_);
    QVERIFY(stale);
    QCOMPARE(readRaw(stale), SQLITE_OK);
    RestoreFiles plain;
    const Outcome o = restore(home, backup_.file, plain);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    const pid_t pid = fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        SqliteDb writer;
        DbError e;
        if (!writer.open(db, key_, false, false, &e)) ::_exit(1);
        EngineCalls::onCall = [](const char* call, const QByteArray& file) {
            if (QByteArray(call) == "engine delete" && file.endsWith("-journal")) ::_exit(kCutExit);
            return false;
        };
        writer.execScript(QStringLiteral("UPDATE local_user SET name = '반쯤'"), &e);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == kCutExit);
    QVERIFY(QFileInfo::exists(db + QStringLiteral("-journal")));
    readRaw(stale);
    sqlite3_close(stale);
    QCOMPARE(usersOf(db, key_), QStringLiteral("00,07"));
    QCOMPARE(nameOf(db, key_, QStringLiteral("07")), QStringLiteral("이백업"));
    QCOMPARE(usersOf(home + QStringLiteral("/Backup/dbMain_20261214_093000.mdb"), key_), QStringLiteral("00,08"));
}

// A program open across a restore is told at its next statement, as when the
// file was replaced, and nothing of it runs; one opened after works.
void TestRestore::programToldAtItsNextStatement()
{
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    SqliteDb program;
    DbError e;
    QVERIFY(program.open(db, key_, false, false, &e));
    RestoreFiles plain;
    const Outcome o = restore(home, backup_.file, plain);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    Recordset rs;
    QVERIFY(!program.query(QStringLiteral("SELECT count(*) FROM local_user"), {}, &rs, &e));
    QVERIFY(e.replaced);
    {
        Transaction tx(program);
        QVERIFY(!tx.ok());
        QVERIFY(tx.error().replaced);
    }
    SqliteDb after;
    QVERIFY(after.open(db, key_, false, false, &e));
    QVERIFY2(after.exec(QStringLiteral("UPDATE local_user SET name = '새로' WHERE code = '07'"), {}, nullptr, &e),
             qPrintable(e.description));
}

void TestRestore::noRoomRefusedFirst_data()
{
    QTest::addColumn<qint64>("free");  // bytes left on the disk
    QTest::addColumn<bool>("refused");
    // The backup and the database are about the same size: the copy, the
    // journal and the kept copy need three times it.
    QTest::newRow("room for the copy alone") << qint64(QFileInfo(backup_.file).size() + 4096) << true;
    QTest::newRow("room for all") << qint64(1) << false;
}

// Room for the copy, the journal and the kept copy is asked before anything
// changes; without it the restore refuses naming the folder.
void TestRestore::noRoomRefusedFirst()
{
    QFETCH(qint64, free);
    QFETCH(bool, refused);
    class SmallDisk : public ScriptedFiles {
    public:
        qint64 free = 0;
        int statvfs(const QByteArray& path, struct statvfs* st) override
        {
            const int rc = RestoreFiles::statvfs(path, st);
            if (free > 1) {
                st->f_frsize = 1;
                st->f_bavail = fsblkcnt_t(free);
            }
            return rc;
        }
    } files;
    files.free = free;
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QByteArray dbBefore = digest(db);
    const Outcome o = restore(home, backup_.file, files);
    if (!refused) {
        QVERIFY2(o.code == 0, qPrintable(o.err));
        return;
    }
    QCOMPARE(o.code, 1);
    QVERIFY2(o.err.startsWith(QStringLiteral("디스크 공간이 부족해 되살릴 수 없습니다: ") + home + QStringLiteral("/DBS\n")), qPrintable(o.err));
    QVERIFY2(o.err.endsWith(QStringLiteral("\n디스크의 빈 공간을 확보한 뒤 다시 실행하세요.\n데이터베이스를 바꾸지 않았습니다.\n")), qPrintable(o.err));
    QVERIFY(files.indexOf(QStringLiteral("open"), home + QStringLiteral("/DBS/.dbMain.mdb.restore")) < 0);
    QCOMPARE(digest(db), dbBefore);
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
}

namespace {
// The live database grown past the backup's size by rows of its own (a
// restore then shortens the file, and its journal holds every page).
bool grow(const QString& db, const QString& key, int rows = 100)
{
    SqliteDb c;
    DbError e;
    return c.open(db, key, false, false, &e)
           && c.execScript(QStringLiteral("CREATE TABLE filler(t BLOB);"
                                          " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                          " INSERT INTO filler SELECT randomblob(4000) FROM n;")
                               .arg(rows),
                           &e);
}

// The restore's file calls with the room on each disk told as given: the
// folder's own, or `free` bytes where the folder is `small` (every folder
// where `small` is empty); statvfs failing with `statError` there instead.
class RoomTold : public ScriptedFiles {
public:
    qint64 free = -1;
    QString small;
    int statError = 0;
    QStringList asked;
    int statvfs(const QByteArray& path, struct statvfs* st) override
    {
        const QString dir = realPath(path);
        asked << dir;
        const int rc = RestoreFiles::statvfs(path, st);
        if (!small.isEmpty() && dir != small) return rc;
        if (statError) {
            errno = statError;
            return -1;
        }
        if (free >= 0) {
            st->f_frsize = 1;
            st->f_bavail = fsblkcnt_t(free);
            st->f_flag &= ~ST_RDONLY;
        }
        return rc;
    }
};

// The two figures of a room refusal ("X MB가 필요한데 Y MB만"), in MB.
bool roomFigures(const QString& said, double* needed, double* left)
{
    static const QRegularExpression figures(QStringLiteral("([0-9.]+) MB가 필요한데 ([0-9.]+) MB만 남아 있습니다"));
    const QRegularExpressionMatch m = figures.match(said);
    if (!m.hasMatch()) return false;
    *needed = m.captured(1).toDouble();
    *left = m.captured(2).toDouble();
    return true;
}
}  // namespace

void TestRestore::roomCountsEveryWrite_data()
{
    QTest::addColumn<bool>("rekey");       // the backup under another key than the installation's
    QTest::addColumn<QString>("where");    // "one disk", "DBS", "Backup" (Backup/ on a disk of its own)
    QTest::addColumn<qint64>("shortBy");     // bytes less than the sum the disk has left
    QTest::newRow("one disk, re-keyed: the kept copy counted") << true << QStringLiteral("one disk") << qint64(1);
    QTest::newRow("one disk, re-keyed: room for all") << true << QStringLiteral("one disk") << qint64(0);
    QTest::newRow("one disk, same key: the overwrite's journal counted") << false << QStringLiteral("one disk") << qint64(1);
    QTest::newRow("one disk, same key: room for all") << false << QStringLiteral("one disk") << qint64(0);
    QTest::newRow("Backup/ on its own disk: DBS/ short") << false << QStringLiteral("DBS") << qint64(1);
    QTest::newRow("Backup/ on its own disk: Backup/ short") << false << QStringLiteral("Backup") << qint64(1);
    QTest::newRow("Backup/ on its own disk: room for all") << false << QStringLiteral("Backup") << qint64(0);
}

// The room asked before anything changes is what each disk takes at its
// peak: in DBS/ the copy with the re-key's journal (the copy again), or with
// the overwrite's (the pages overwritten) and the growth, in Backup/ the kept
// copy. A
// disk a byte short of its sum is refused, naming its folder and only what
// goes there, the figures rounded so that they differ as the bytes do; one
// with the sum goes through.
void TestRestore::roomCountsEveryWrite()
{
    QFETCH(bool, rekey);
    QFETCH(QString, where);
    QFETCH(qint64, shortBy);
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QString backupDir = home + QStringLiteral("/Backup");
    QVERIFY(grow(db, key_));
    std::optional<SmallDisk> disk;
    if (where != QLatin1String("one disk")) {
        disk.emplace(backupDir, QStringLiteral("16m"));
        if (!disk->mounted()) QSKIP("mounting a tmpfs for Backup/ needs root");
    }
    QString file = backup_.file;
    if (!rekey) {
        // A backup of this installation, under its own key.
        file = env.home() + QStringLiteral("/usb/dbMain_20261201_180000.mdb");
        QVERIFY(QDir().mkpath(env.home() + QStringLiteral("/usb")));
        QVERIFY(QFile::copy(templateHome_ + QStringLiteral("/DBS/dbMain.mdb"), file));
        QVERIFY(InstallSettings::saveKeyFile(InstallSettings::keyFileOf(file), key_));
    }
    const qint64 copy = QFileInfo(file).size();
    const qint64 live = QFileInfo(db).size();
    QVERIFY(live > copy);
    const qint64 slack = 64 * 4096;
    // The engine journals a page it overwrites (number, page, checksum)
    // behind a 512-byte header: the re-key every page of the copy, the
    // overwrite the database's pages up to the copy's end (the database is
    // the bigger here: nothing grows).
    auto journalOf = [](qint64 bytes) {
        const qint64 pages = (bytes + 4095) / 4096;
        return pages > 0 ? 512 + pages * 4104 + (pages / 512) * 1024 : 0;
    };
    const qint64 first = journalOf(rekey ? copy : 4096);
    const qint64 overwritten = journalOf(copy);
    const qint64 inDbs = copy + std::max(first, overwritten) + slack;
    const qint64 inBackup = live + slack;
    // The kept copy made after the re-key's journal is gone.
    const qint64 onOneDisk = copy + std::max(first, overwritten + live) + slack;
    RoomTold files;
    QString folder = home + QStringLiteral("/DBS");
    if (where == QLatin1String("one disk")) {
        files.free = onOneDisk - shortBy;
    } else {
        if (where == QLatin1String("Backup")) folder = backupDir;
        files.small = folder;
        files.free = (where == QLatin1String("DBS") ? inDbs : inBackup) - shortBy;
    }
    const QByteArray dbBefore = digest(db);
    const Outcome o = restore(home, file, files);
    QVERIFY2(files.asked.contains(folder), qPrintable(files.asked.join(QLatin1Char(' '))));
    if (shortBy == 0) {
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QCOMPARE(usersOf(db, key_), rekey ? QStringLiteral("00,07") : QStringLiteral("00,08"));
        return;
    }
    QCOMPARE(o.code, 1);
    const QString copyWord = QStringLiteral("백업을 옮겨 쓰"), journalWord = QStringLiteral("저널"),
                  keptWord = QStringLiteral("바뀌기 전의 데이터베이스를 남기");
    QVERIFY2(o.err.startsWith(QStringLiteral("디스크 공간이 부족해 되살릴 수 없습니다: ") + folder + QLatin1Char('\n')), qPrintable(o.err));
    const QString what = o.err.section(QLatin1Char('\n'), 1, 1);
    QCOMPARE(what.contains(copyWord), where != QLatin1String("Backup"));
    QCOMPARE(what.contains(journalWord), where != QLatin1String("Backup"));
    QCOMPARE(what.contains(keptWord), where != QLatin1String("DBS"));
    double needed = 0, left = 0;
    QVERIFY2(roomFigures(o.err, &needed, &left), qPrintable(o.err));
    const double needMb = double(files.free + shortBy) / (1 << 20), freeMb = double(files.free) / (1 << 20);
    QVERIFY2(needed >= needMb && left <= freeMb && needed > left, qPrintable(o.err));
    QVERIFY2(o.err.endsWith(QStringLiteral("\n디스크의 빈 공간을 확보한 뒤 다시 실행하세요.\n데이터베이스를 바꾸지 않았습니다.\n")), qPrintable(o.err));
    QCOMPARE(digest(db), dbBefore);
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
}

void TestRestore::roomForWhatTheRestoreWrites_data()
{
    QTest::addColumn<bool>("bigCopy");  // a big copy into a small database, else a small copy into a big one
    QTest::addColumn<bool>("fits");     // the disk has room for what the restore writes, else a little less
    QTest::newRow("small copy into a big database: room for it") << false << true;
    QTest::newRow("small copy into a big database: a little short") << false << false;
    QTest::newRow("big copy into a small database: room for it") << true << true;
    QTest::newRow("big copy into a small database: a little short") << true << false;
}

// The installation on a disk of its own, the copy (under another key) on
// another. What the restore writes at its peak is measured on a roomy disk,
// at each of its own and the engine's file calls: on a disk with that room
// and 1 MB more the restore goes through; with 64 KB less it is refused
// before anything is written.
void TestRestore::roomForWhatTheRestoreWrites()
{
    QFETCH(bool, bigCopy);
    QFETCH(bool, fits);
    if (::geteuid() != 0) QSKIP("mounting a tmpfs needs root");
    TestEnv env;
    // About 12 MB and 1.2 MB: what either side adds is more than the room
    // the check asks besides.
    const int bigRows = 3000, smallRows = 300;
    const QString file = env.home() + QStringLiteral("/usb/dbMain_20261214_093000.mdb");
    QVERIFY(QDir().mkpath(env.home() + QStringLiteral("/usb")));
    QVERIFY(QFile::copy(backup_.file, file));
    QVERIFY(InstallSettings::saveKeyFile(InstallSettings::keyFileOf(file), backup_.key));
    QVERIFY(grow(file, backup_.key, bigCopy ? bigRows : smallRows));
    const QString source = freshInstallation(env.home() + QStringLiteral("/source"));
    QVERIFY(!source.isEmpty());
    QVERIFY(grow(source + QStringLiteral("/DBS/dbMain.mdb"), key_, bigCopy ? smallRows : bigRows));
    auto used = [](const QString& dir) {
        struct statvfs st {};
        return ::statvfs(QFile::encodeName(dir).constData(), &st) == 0 ? qint64(st.f_blocks - st.f_bfree) * qint64(st.f_frsize)
                                                                       : qint64(-1);
    };
    // The installation copied onto a disk `size` big at `disk` and restored
    // there (false: no disk): the outcome, the most the disk held above what
    // it held before, the users then in the database, and whether DBS/ is
    // as it was.
    struct OnDisk {
        Outcome o;
        qint64 before = 0;  // what the installation's files take
        qint64 peak = 0;
        QString users;
        bool unchanged = false;
    };
    auto restoreOn = [&](const QString& disk, const QString& size, OnDisk* r) {
        SmallDisk d(disk, size);
        if (!d.mounted()) return false;
        const QString home = disk + QStringLiteral("/inst");
        const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
        QDir().mkpath(home + QStringLiteral("/DBS"));
        for (const char* f : {"install.ini", "DBS/dbMain.mdb"})
            if (!QFile::copy(source + QLatin1Char('/') + QLatin1String(f), home + QLatin1Char('/') + QLatin1String(f))) return false;
        const QByteArray dbBefore = digest(db);
        const qint64 before = used(disk);
        qint64 most = before;
        auto sample = [&] { most = std::max(most, used(disk)); };
        ScriptedFiles files;
        files.before = [&](const QString&) { sample(); };
        EngineCalls engine;
        EngineCalls::onCall = [&](const char*, const QByteArray&) {
            sample();
            return false;
        };
        r->o = restore(home, file, files);
        EngineCalls::onCall = nullptr;
        r->before = before;
        r->peak = most - before;
        r->users = usersOf(db, key_);
        r->unchanged = digest(db) == dbBefore && filesIn(home + QStringLiteral("/DBS")) == QStringList{QStringLiteral("dbMain.mdb")};
        return true;
    };
    OnDisk roomy;
    if (!restoreOn(env.home() + QStringLiteral("/roomy"), QStringLiteral("128m"), &roomy)) QSKIP("mounting a tmpfs failed");
    QVERIFY2(roomy.o.code == 0, qPrintable(roomy.o.err));
    QCOMPARE(roomy.users, QStringLiteral("00,07"));
    const qint64 size = roomy.before + roomy.peak + (fits ? (1 << 20) : -(64 << 10));
    const QString disk = env.home() + QStringLiteral("/small");
    OnDisk small;
    QVERIFY(restoreOn(disk, QString::number(size), &small));
    const QString said = QStringLiteral("peak %1 bytes on the roomy disk, %2 on this one\n").arg(roomy.peak).arg(small.peak) + small.o.err;
    if (fits) {
        QVERIFY2(small.o.code == 0, qPrintable(said));
        QCOMPARE(small.users, QStringLiteral("00,07"));
        return;
    }
    QVERIFY2(small.o.code == 1, qPrintable(said));
    QVERIFY2(small.o.err.startsWith(QStringLiteral("디스크 공간이 부족해 되살릴 수 없습니다: ") + disk + QStringLiteral("/inst/DBS\n")),
             qPrintable(said));
    QVERIFY(small.unchanged);
    QCOMPARE(small.peak, qint64(0));
}

// A disk that does not tell its room (statfs failing): the restore says it
// could not ask, naming the folder and the cause, and goes through.
void TestRestore::roomNotToldSaid()
{
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    RoomTold files;
    files.statError = EIO;
    const Outcome o = restore(home, backup_.file, files);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    QCOMPARE(o.err, QStringLiteral("디스크의 남은 공간을 알 수 없어, 되살리는 데 필요한 공간을 미리 확인하지 못했습니다: ") + home
                        + QStringLiteral("/DBS\n디스크 오류(입출력 오류)가 났습니다.\n"
                                         "그대로 되살립니다. 도중에 공간이 모자라면 그 단계에서 멈추고 데이터베이스를 바꾸지 않습니다.\n"));
    QCOMPARE(usersOf(home + QStringLiteral("/DBS/dbMain.mdb"), key_), QStringLiteral("00,07"));
}

// A save another program commits in the moment between the check's end
// (the restore's own lock let go) and the overwrite's first step is in the
// kept copy: the copy is taken only once that step holds the write lock.
void TestRestore::saveBeforeTheOverwriteLockIsKept()
{
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    SqliteDb program;
    DbError e;
    QVERIFY(program.open(db, key_, false, false, &e));
    const QString saved = QStringLiteral("마지막 저장");
    bool stored = false;
    ScriptedFiles files;
    files.before = [&](const QString& call) {
        if (call != QLatin1String("begin overwrite")) return;
        DbError fault;
        stored = program.exec(QStringLiteral("UPDATE local_user SET name = ? WHERE code = '08'"), {saved}, nullptr, &fault);
        QVERIFY2(stored, qPrintable(fault.description));
    };
    const Outcome o = restore(home, backup_.file, files);
    program.close();
    QVERIFY2(o.code == 0, qPrintable(o.err));
    QVERIFY(stored);
    QCOMPARE(usersOf(db, key_), QStringLiteral("00,07"));
    const QString kept = home + QStringLiteral("/Backup/dbMain_20261214_093000.mdb");
    QString keptKey;
    QVERIFY(InstallSettings::loadKeyFile(InstallSettings::keyFileOf(kept), &keptKey));
    QCOMPARE(nameOf(kept, keptKey, QStringLiteral("08")), saved);
}

namespace {
// The engine's ftruncate (the system call its file layer makes) failing with
// `error` while it lives.
class FailingTruncate {
public:
    explicit FailingTruncate(int error)
    {
        vfs_ = sqlite3_vfs_find("unix");
        saved_ = vfs_->xGetSystemCall(vfs_, "ftruncate");
        error_ = error;
        calls_ = 0;
        vfs_->xSetSystemCall(vfs_, "ftruncate", reinterpret_cast<sqlite3_syscall_ptr>(&FailingTruncate::fail));
    }
    ~FailingTruncate() { vfs_->xSetSystemCall(vfs_, "ftruncate", saved_); }
    FailingTruncate(const FailingTruncate&) = delete;
    FailingTruncate& operator=(const FailingTruncate&) = delete;
    static inline int calls_ = 0;

private:
    static int fail(int, off_t)
    {
        ++calls_;
        errno = error_;
        return -1;
    }
    static inline int error_ = EIO;
    sqlite3_vfs* vfs_ = nullptr;
    sqlite3_syscall_ptr saved_ = nullptr;
};

// The overwrite on a disk that fails as `how` says ("": none): "truncate" its
// shortening of the file (after the commit), "journal" the removal of its
// journal (before the commit), "unreadable" that removal and every write to
// the database from then on (the journal cannot be rolled back).
class OverwriteFails : public ScriptedFiles {
public:
    QString how;
    int error = EIO;
    bool failed = false;
    int overwrite(sqlite3_backup* backup, sqlite3* into) override
    {
        if (how.isEmpty()) return ScriptedFiles::overwrite(backup, into);
        if (how == QLatin1String("truncate")) {
            FailingTruncate truncation(error);
            const int rc = RestoreFiles::overwrite(backup, into);
            failed = FailingTruncate::calls_ > 0;
            return rc;
        }
        EngineCalls::onCall = [this](const char* call, const QByteArray& file) {
            if (QByteArray(call) == "engine delete" && file.endsWith("-journal")) return failed = true;
            return how == QLatin1String("unreadable") && failed && QByteArray(call) == "engine write" && file.endsWith("/dbMain.mdb");
        };
        const int rc = RestoreFiles::overwrite(backup, into);
        if (how != QLatin1String("unreadable")) EngineCalls::onCall = nullptr;
        return rc;
    }
};
}  // namespace

void TestRestore::overwriteFaultSaysWhatTheFileHolds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("holds");  // "backup", "old", "not known"
    QTest::newRow("shortening the file fails (EIO)") << QStringLiteral("truncate") << EIO << QStringLiteral("backup");
    QTest::newRow("shortening the file fails (ENOSPC)") << QStringLiteral("truncate") << ENOSPC << QStringLiteral("backup");
    QTest::newRow("the journal's removal fails") << QStringLiteral("journal") << EIO << QStringLiteral("old");
    QTest::newRow("the journal's removal fails, the file then unreadable")
        << QStringLiteral("unreadable") << EIO << QStringLiteral("not known");
}

// The database (grown past the backup's size) overwritten on a disk that
// fails one of the engine's calls: what the file holds afterwards decides
// what is said. The backup's data committed (the shortening after it
// failing) is a restore done, said with the fault; the old data rolled back
// is "nothing changed"; a file that no longer reads whole keeps the data of
// before in Backup/ with its key, and says it is not known which it holds.
void TestRestore::overwriteFaultSaysWhatTheFileHolds()
{
    QFETCH(QString, how);
    QFETCH(int, error);
    QFETCH(QString, holds);
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    QVERIFY(grow(db, key_));
    QVERIFY(QFileInfo(db).size() > QFileInfo(backup_.file).size());
    const QByteArray dbBefore = digest(db);
    EngineCalls engine;
    OverwriteFails files;
    files.how = how;
    files.error = error;
    const Outcome o = restore(home, backup_.file, files);
    EngineCalls::onCall = nullptr;
    QVERIFY(files.failed);
    const QString kept = home + QStringLiteral("/Backup/dbMain_20261214_093000.mdb");
    if (holds == QLatin1String("old")) {
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.startsWith(QStringLiteral("데이터베이스 파일을 바꿀 수 없습니다: ") + db + QLatin1Char('\n')), qPrintable(o.err));
        QVERIFY2(o.err.endsWith(QStringLiteral("\n데이터베이스를 바꾸지 않았습니다.\n")), qPrintable(o.err));
        QCOMPARE(usersOf(db, key_), QStringLiteral("00,08"));
        QCOMPARE(filesIn(home + QStringLiteral("/Backup")), QStringList());
        return;
    }
    // The data of before, whole, under the key stored beside it.
    QString keptKey;
    QVERIFY(InstallSettings::loadKeyFile(InstallSettings::keyFileOf(kept), &keptKey));
    QCOMPARE(usersOf(kept, keptKey), QStringLiteral("00,08"));
    SqliteDb check;
    DbError e;
    Recordset rs;
    QVERIFY(check.open(kept, keptKey, true, false, &e));
    QVERIFY(check.query(QStringLiteral("SELECT count(*) FROM filler"), {}, &rs, &e));
    QCOMPARE(rs.field(0).toInt(), 100);
    check.close();
    const QString back = QStringLiteral("restore ") + kept;
    if (holds == QLatin1String("backup")) {
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QCOMPARE(usersOf(db, key_), QStringLiteral("00,07"));
        QVERIFY2(o.out.contains(QStringLiteral("바뀌기 전의 데이터베이스는 암호 파일과 함께 남겼습니다: ") + kept), qPrintable(o.out));
        QCOMPARE(o.err, QStringLiteral("백업을 데이터베이스에 다 써 넣은 뒤, 파일을 백업의 크기로 줄이는 중 오류가 났습니다: ") + db
                            + (error == ENOSPC ? QStringLiteral("\n디스크 공간이 부족합니다.") : QStringLiteral("\n디스크 오류(입출력 오류)가 났습니다."))
                            + QStringLiteral("\n데이터베이스에는 백업의 데이터가 온전히 들어 있고, 파일이 그만큼 더 클 뿐입니다. "
                                             "프로그램은 그대로 쓸 수 있습니다.\n")
                            + (error == ENOSPC ? QStringLiteral("디스크의 빈 공간을 확보하세요.\n") : QStringLiteral("디스크를 확인하세요.\n")));
        QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
        return;
    }
    QCOMPARE(o.code, 1);
    QVERIFY2(o.err.startsWith(QStringLiteral("데이터베이스 파일을 바꾸는 중 오류가 났습니다: ") + db
                              + QStringLiteral("\n디스크 오류(입출력 오류)가 났습니다.\n그 뒤 데이터베이스를 온전히 읽을 수 없어, 백업의 데이터와 "
                                               "바뀌기 전의 데이터 중 무엇이 들어 있는지 알 수 없습니다.\n"
                                               "바뀌기 전의 데이터베이스는 암호 파일과 함께 남겼습니다: ")
                              + kept + QLatin1Char('\n')),
             qPrintable(o.err));
    QVERIFY2(o.err.contains(back), qPrintable(o.err));
    QVERIFY2(!o.err.contains(QStringLiteral("바꾸지 않았습니다")), qPrintable(o.err));
    QCOMPARE(o.out, QString());
}

void TestRestore::keptCopyLeftHidden_data()
{
    QTest::addColumn<bool>("unreadable");  // the overwrite leaves the database unreadable (else it goes through)
    QTest::addColumn<bool>("keyOnly");     // the key's rename fails (else the copy's)
    QTest::addColumn<bool>("moved");       // the copy named is moved to another folder with only its hidden key, then restored
    QTest::newRow("restored, the key's name refused") << false << true << false;
    QTest::newRow("restored, the copy's name refused") << false << false << false;
    QTest::newRow("database unreadable after the overwrite, the key's name refused") << true << true << false;
    QTest::newRow("database unreadable after the overwrite, the copy's name refused") << true << false << false;
    QTest::newRow("restored, the key's name refused, the copy moved to another folder with its hidden key")
        << false << true << true;
}

// The data of before kept in Backup/ whose name (the copy's, or its key's
// alone) the disk refused: what was left where is said, the copy and its key
// each by its own name; nothing of it goes, also when the database no longer
// reads. A copy named whose key stayed hidden is restored at once: its key
// is named first, also in another folder, where no tidying of Backup/ would
// name it. What stays hidden the next restore names.
void TestRestore::keptCopyLeftHidden()
{
    QFETCH(bool, unreadable);
    QFETCH(bool, keyOnly);
    QFETCH(bool, moved);
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QString backupDir = home + QStringLiteral("/Backup");
    QVERIFY(grow(db, key_));
    const QString kept = backupDir + QStringLiteral("/dbMain_20261214_093000.mdb");
    const QString keyFile = InstallSettings::keyFileOf(kept);
    const QString hidden = BackupFolder::keptOf(kept), hiddenKey = BackupFolder::keptKeyOf(kept);
    EngineCalls engine;
    OverwriteFails files;
    if (unreadable) files.how = QStringLiteral("unreadable");
    files.failName = QStringLiteral("rename");
    files.failPath = keyOnly ? keyFile : kept;
    const Outcome o = restore(home, backup_.file, files);
    EngineCalls::onCall = nullptr;
    QCOMPARE(files.failed, unreadable);
    QVERIFY2(files.failName.isEmpty(), qPrintable(o.err));  // the rename was met
    // What is left: the copy (named or hidden) and its key hidden beside it,
    // the data of before whole under that key.
    const QString copyLeft = keyOnly ? kept : hidden;
    QStringList left{QFileInfo(copyLeft).fileName(), QFileInfo(hiddenKey).fileName()};
    left.sort();
    QCOMPARE(filesIn(backupDir), left);
    QString key;
    QVERIFY(InstallSettings::loadKeyFile(hiddenKey, &key));
    QCOMPARE(usersOf(copyLeft, key), QStringLiteral("00,08"));
    const QString said = o.out + o.err;
    QVERIFY2(!said.contains(QStringLiteral("바뀌기 전의 데이터베이스에 이름을 붙이지 못해 숨긴 이름으로 남겼습니다: ") + hiddenKey), qPrintable(said));
    const QString back = QStringLiteral("restore ") + kept;
    if (keyOnly) {
        QVERIFY2(said.contains(QStringLiteral("바뀌기 전의 데이터베이스의 암호 파일에 이름을 붙이지 못해 숨긴 이름으로 남겼습니다: ") + hiddenKey
                               + QLatin1Char('\n')),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("그 암호 파일은 숨긴 이름으로 남았습니다: ") + hiddenKey + QLatin1Char('\n')), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("바뀌기 전의 데이터베이스를 남겼습니다: ") + kept + QLatin1Char('\n')), qPrintable(said));
        QVERIFY2(said.contains(back), qPrintable(said));
    } else {
        QVERIFY2(said.contains(QStringLiteral("바뀌기 전의 데이터베이스에 이름을 붙이지 못해 숨긴 이름으로 남겼습니다: ") + hidden + QLatin1Char('\n')
                               + QStringLiteral("그 암호 파일도 숨긴 이름으로 남았습니다: ") + hiddenKey + QLatin1Char('\n')),
                 qPrintable(said));
        QVERIFY2(!said.contains(back), qPrintable(said));
    }
    if (unreadable) {
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.startsWith(QStringLiteral("데이터베이스 파일을 바꾸는 중 오류가 났습니다: ") + db), qPrintable(o.err));
    } else {
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QCOMPARE(usersOf(db, key_), QStringLiteral("00,07"));
    }
    // Restored from the copy left with its hidden key (where it was left, or
    // moved with that key alone to another folder), or (hidden) from the
    // backup again, which names what was left.
    const QString elsewhere = env.home() + QStringLiteral("/usb");
    const QString copy = moved ? elsewhere + QLatin1Char('/') + QFileInfo(kept).fileName() : kept;
    if (moved) {
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::rename(kept, copy));
        QVERIFY(QFile::rename(hiddenKey, BackupFolder::keptKeyOf(copy)));
    }
    RestoreFiles plain;
    const Outcome again = restore(home, keyOnly ? copy : backup_.file, plain);
    QVERIFY2(again.code == 0, qPrintable(again.err));
    QCOMPARE(again.err, QString());
    QCOMPARE(usersOf(db, key_), keyOnly ? QStringLiteral("00,08") : QStringLiteral("00,07"));
    // Its key named beside it, hidden no more.
    QVERIFY(InstallSettings::loadKeyFile(InstallSettings::keyFileOf(copy), &key));
    QCOMPARE(usersOf(copy, key), QStringLiteral("00,08"));
    if (moved) {
        QStringList named{QFileInfo(copy).fileName(), QFileInfo(InstallSettings::keyFileOf(copy)).fileName()};
        named.sort();
        QCOMPARE(filesIn(elsewhere), named);
    }
    const QString fault = backupFolderFault(backupDir, db, {}, /*named=*/true);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

namespace {
// The engine's reads of one file (the system calls its file layer makes)
// failing with `error` from byte `from` on, as a disk's bad sectors fail
// them, while it lives and is armed; with `nth`, only the nth such read once
// armed (1: the first), as a disk that fails a read once fails it.
class FailingReads {
public:
    FailingReads(const QString& path, qint64 from, int error, int nth = 0)
    {
        vfs_ = sqlite3_vfs_find("unix");
        path_ = QFile::encodeName(path);
        from_ = from;
        error_ = error;
        nth_ = nth;
        seen_ = 0;
        armed = true;
        met = false;
        savedRead_ = vfs_->xGetSystemCall(vfs_, "read");
        savedPread_ = vfs_->xGetSystemCall(vfs_, "pread64");
        vfs_->xSetSystemCall(vfs_, "read", reinterpret_cast<sqlite3_syscall_ptr>(&FailingReads::read));
        if (savedPread_) vfs_->xSetSystemCall(vfs_, "pread64", reinterpret_cast<sqlite3_syscall_ptr>(&FailingReads::pread));
    }
    ~FailingReads()
    {
        vfs_->xSetSystemCall(vfs_, "read", savedRead_);
        if (savedPread_) vfs_->xSetSystemCall(vfs_, "pread64", savedPread_);
    }
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;
    static inline bool armed = false;
    static inline bool met = false;  // a read failed

private:
    static bool bad(int fd, off_t at, size_t n)
    {
        if (!armed || at + off_t(n) <= from_) return false;
        char link[4096];
        const ssize_t len = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), link, sizeof link);
        if (len <= 0 || QByteArray(link, int(len)) != path_) return false;
        if (nth_ > 0 && ++seen_ != nth_) return false;
        met = true;
        errno = error_;
        return true;
    }
    static ssize_t read(int fd, void* buf, size_t n)
    {
        if (bad(fd, ::lseek(fd, 0, SEEK_CUR), n)) return -1;
        return ::read(fd, buf, n);
    }
    static ssize_t pread(int fd, void* buf, size_t n, off_t at)
    {
        if (bad(fd, at, n)) return -1;
        return ::pread(fd, buf, n, at);
    }
    static inline QByteArray path_;
    static inline qint64 from_ = 0;
    static inline int error_ = EIO;
    static inline int nth_ = 0;
    static inline int seen_ = 0;
    sqlite3_vfs* vfs_ = nullptr;
    sqlite3_syscall_ptr savedRead_ = nullptr;
    sqlite3_syscall_ptr savedPread_ = nullptr;
};
}  // namespace

void TestRestore::stagingReadFaultSaidAsTheDisk_data()
{
    // The step whose reads the fault meets: "open", "check", "read back"
    // (under the installation's key), "switch" (the overwrite of the live
    // file from the copy), or "damaged" (no fault, the backup itself damaged).
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("rekey");  // the backup under another key than the installation's
    QTest::addColumn<int>("error");
    // The one read of the copy that fails from that step on; 0: every one
    // from its last page on, -1: every one.
    QTest::addColumn<int>("nth");
    QTest::newRow("its first page, at the open") << QStringLiteral("open") << true << EIO << -1;
    QTest::newRow("the key's read of the header alone, at the open") << QStringLiteral("open") << true << EIO << 2;
    QTest::newRow("a later page, at the check") << QStringLiteral("check") << true << EIO << 0;
    QTest::newRow("a later page, at the check, same key") << QStringLiteral("check") << false << EIO << 0;
    QTest::newRow("a later page, read back under the installation's key") << QStringLiteral("read back") << true << EIO << 0;
    QTest::newRow("the key's read of the header alone, read back") << QStringLiteral("read back") << true << EIO << 2;
    QTest::newRow("the switch, its first read (the header, at the open)") << QStringLiteral("switch") << true << EIO << 1;
    QTest::newRow("the switch, the key's read of the header") << QStringLiteral("switch") << true << EIO << 2;
    QTest::newRow("the switch, its first page, at the overwrite's lock") << QStringLiteral("switch") << true << EIO << 3;
    QTest::newRow("the switch, a later page") << QStringLiteral("switch") << true << EIO << 0;
    QTest::newRow("the switch, a later page, same key") << QStringLiteral("switch") << false << EIO << 0;
    QTest::newRow("the switch, the disk gone (ENXIO)") << QStringLiteral("switch") << true << ENXIO << 0;
    QTest::newRow("the disk gone (ENXIO)") << QStringLiteral("check") << true << ENXIO << 0;
    QTest::newRow("a damaged backup, no fault") << QStringLiteral("damaged") << true << 0 << 0;
}

// The staging copy DBS/.dbMain.mdb.restore, written whole, then failing the
// engine's reads on the local disk (each of its pages, or one read alone:
// the header's first, or the key's read of it): said as the disk's fault
// with its cause, naming that file, and to run again with the same backup
// once the disk is checked - never as a damaged backup to be thrown away,
// nor as the live database's fault at the switch. A backup damaged itself
// is still said as damaged.
void TestRestore::stagingReadFaultSaidAsTheDisk()
{
    QFETCH(QString, when);
    QFETCH(bool, rekey);
    QFETCH(int, error);
    QFETCH(int, nth);
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QString staging = home + QStringLiteral("/DBS/.dbMain.mdb.restore");
    const QByteArray dbBefore = digest(db);
    QString file = backup_.file;
    if (!rekey || when == QLatin1String("damaged")) {
        file = env.home() + QStringLiteral("/usb/dbMain_20261201_180000.mdb");
        QVERIFY(QDir().mkpath(env.home() + QStringLiteral("/usb")));
        QVERIFY(QFile::copy(rekey ? backup_.file : templateHome_ + QStringLiteral("/DBS/dbMain.mdb"), file));
        QVERIFY(InstallSettings::saveKeyFile(InstallSettings::keyFileOf(file), rekey ? backup_.key : key_));
        if (when == QLatin1String("damaged")) QVERIFY(spoilPages(file, 2));
    }
    std::optional<FailingReads> disk;
    // The last page (the open reads the schema's pages only), or one read from the first byte on.
    const qint64 from = nth != 0 ? 0 : QFileInfo(file).size() - 4096;
    if (when != QLatin1String("damaged")) disk.emplace(staging, from, error, std::max(nth, 0));
    class ArmedLate : public ScriptedFiles {
    public:
        bool afterRekey = false;
        int rekey(sqlite3* db, const QByteArray& key) override
        {
            const int rc = ScriptedFiles::rekey(db, key);
            if (afterRekey) FailingReads::armed = true;
            return rc;
        }
    } files;
    int syncs = 0;
    files.afterRekey = when == QLatin1String("read back");
    // The switch: from the copy's second sync on (its writing's, then its check's last step).
    if (when == QLatin1String("switch"))
        files.before = [&](const QString& call) {
            if (call == QLatin1String("fsync") && files.paths.last() == staging) FailingReads::armed = ++syncs == 2;
        };
    if (files.afterRekey || when == QLatin1String("switch")) FailingReads::armed = false;
    const Outcome o = restore(home, file, files);
    if (disk) QVERIFY(FailingReads::met);
    disk.reset();
    QCOMPARE(o.code, 1);
    if (when == QLatin1String("damaged")) {
        QVERIFY2(o.err == QStringLiteral("백업 파일이 손상되었습니다: ") + file
                              + QStringLiteral("\n다른 백업 파일을 골라 다시 실행하세요.\n데이터베이스를 바꾸지 않았습니다.\n"),
                 qPrintable(o.err));
    } else {
        const QString cause = error == EIO ? QStringLiteral("디스크 오류(입출력 오류)가 났습니다.")
                                           : QStringLiteral("디스크가 빠졌거나 응답하지 않습니다.");
        QVERIFY2(o.err == QStringLiteral("옮겨 쓴 백업을 디스크에서 읽을 수 없습니다: ") + staging + QLatin1Char('\n') + cause
                              + QStringLiteral("\n백업 파일의 잘못이 아니라 데이터베이스 폴더가 있는 디스크의 오류입니다. "
                                               "백업 파일은 그대로 두고, 디스크를 확인한 뒤 같은 백업 파일로 다시 실행하세요: ")
                              + file + QStringLiteral("\n데이터베이스를 바꾸지 않았습니다.\n"),
                 qPrintable(o.err));
    }
    QCOMPARE(o.out, QString());
    QCOMPARE(digest(db), dbBefore);
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
    QCOMPARE(filesIn(home + QStringLiteral("/Backup")), QStringList());
}

void TestRestore::unreadableSaidWithTheAccount_data()
{
    QTest::addColumn<QString>("file");  // the installation's owner's own file, mode 000
    QTest::addColumn<bool>("byRoot");   // root runs it (working as the owner), else the owner
    QTest::newRow("key file") << QStringLiteral("key") << false;
    QTest::newRow("backup copy") << QStringLiteral("copy") << false;
    QTest::newRow("install.ini") << QStringLiteral("install.ini") << false;
    QTest::newRow("key file, root's run") << QStringLiteral("key") << true;
}

// A file of its own the installation's owner took the read right from: said
// as unreadable with the account, the file's owner and its mode, and the
// chmod that gives the right back; never as a missing or malformed file, an
// error number, or by telling root to run it (the restore works as the
// installation's owner). Root's run, which works as the owner, says the key
// file the owner cannot read beside a copy it reads as the owner's own run
// does, never the copy.
void TestRestore::unreadableSaidWithTheAccount()
{
    QFETCH(QString, file);
    QFETCH(bool, byRoot);
    if (::geteuid() != 0) QSKIP("running as another account needs root");
    TestEnv env;
    const QString home = reachableInstallation(env.home());
    QVERIFY(!home.isEmpty());
    QVERIFY(giveTree(home, kOffice, kOfficeGroup));
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QByteArray dbBefore = digest(db);
    const QString copy = ownersCopy(env.home(), backup_.file);
    QVERIFY(!copy.isEmpty());
    const QString path = file == QLatin1String("key")    ? InstallSettings::keyFileOf(copy)
                         : file == QLatin1String("copy") ? copy
                                                         : InstallSettings::filePath(home);
    const QString head = file == QLatin1String("key")    ? QStringLiteral("백업의 암호 파일을 읽을 수 없습니다: ")
                         : file == QLatin1String("copy") ? QStringLiteral("백업 파일을 읽을 수 없습니다: ")
                                                         : QStringLiteral("설치 설정을 읽을 수 없습니다: ");
    QVERIFY(SetFileMode(path, 0));
    const Outcome o = byRoot ? restoreAs(0, 0, home, copy) : restoreAs(kOffice, kOfficeGroup, home, copy);
    const QString me = QString::fromLocal8Bit(::getpwuid(kOffice)->pw_name);
    QCOMPARE(o.code, 1);
    QVERIFY2(o.err.startsWith(head + path + QStringLiteral("\n이 계정(") + me + QStringLiteral(")에는 그 파일을 읽을 권한이 없습니다 (파일의 주인: ")
                              + me + QStringLiteral(", 권한 000).\n이 계정이 그 파일의 주인이니, 읽기 권한을 준 뒤 다시 실행하세요: chmod 600 ")
                              + path + QLatin1Char('\n')),
             qPrintable(o.err));
    for (const QString& wrong : {QStringLiteral("오류 번호"), QStringLiteral("sudo"), QStringLiteral("root"), QStringLiteral("DBPassword"),
                                 QStringLiteral("파일이 없습니다"), QStringLiteral("손상")})
        QVERIFY2(!o.err.contains(wrong), qPrintable(o.err));
    QVERIFY2(o.err.endsWith(QStringLiteral("\n데이터베이스를 바꾸지 않았습니다.\n")), qPrintable(o.err));
    QCOMPARE(digest(db), dbBefore);
}


void TestRestore::swapAtEachOpen_data()
{
    QTest::addColumn<QString>("place");     // what is swapped for a link, under the program folder or the copy's
    QTest::addColumn<QString>("when");      // the call it is swapped just before: a file call, or "engine open" of that file
    QTest::addColumn<bool>("refused");      // refused with the link's text; else done on the file as checked
    QTest::newRow("install.ini at its open") << QStringLiteral("install.ini") << QStringLiteral("open") << true;
    QTest::newRow("the copy's key at its open") << QStringLiteral("key") << QStringLiteral("open") << false;
    QTest::newRow("the copy at its open") << QStringLiteral("copy") << QStringLiteral("open") << false;
    QTest::newRow("the database at the engine's open") << QStringLiteral("DBS/dbMain.mdb") << QStringLiteral("engine open") << true;
    QTest::newRow("the journal at the database's open") << QStringLiteral("DBS/dbMain.mdb-journal") << QStringLiteral("engine open") << true;
    QTest::newRow("the staging copy at the engine's open") << QStringLiteral("DBS/.dbMain.mdb.restore") << QStringLiteral("engine open")
                                                           << true;
    QTest::newRow("DBS/ at the lock") << QStringLiteral("DBS") << QStringLiteral("flock") << false;
    QTest::newRow("Backup/ at the lock, before its leftovers are tidied") << QStringLiteral("Backup") << QStringLiteral("flock") << false;
    QTest::newRow("Backup/ after the lock") << QStringLiteral("Backup") << QStringLiteral("unlink") << false;
    QTest::newRow("the replaced database at the kept copy's link") << QStringLiteral("DBS/dbMain.mdb") << QStringLiteral("link") << false;
    QTest::newRow("the database at the overwrite") << QStringLiteral("DBS/dbMain.mdb") << QStringLiteral("overwrite") << true;
    // The journal the overwrite makes: refused as the link, the database
    // read as it is and found holding its old data.
    QTest::newRow("the journal at the overwrite") << QStringLiteral("DBS/dbMain.mdb-journal") << QStringLiteral("overwrite") << true;
    // Names the restore makes its own files under (never over a file there),
    // taken by a link right after it cleared them.
    QTest::newRow("the staging copy at its create") << QStringLiteral(".mdb.restore") << QStringLiteral("create") << true;
    QTest::newRow("the staging copy's journal at its create") << QStringLiteral("DBS/.dbMain.mdb.restore-journal")
                                                              << QStringLiteral("engine open") << true;
    QTest::newRow("the kept key at its create") << QStringLiteral(".mdb.key.kept.part") << QStringLiteral("create") << true;
    QTest::newRow("the kept copy at its create") << QStringLiteral(".mdb.kept.part") << QStringLiteral("create") << true;
    QTest::newRow("the replaced database's kept link at its hidden name") << QStringLiteral(".mdb.kept") << QStringLiteral("create")
                                                                          << true;
    // The kept copy's mode, set on the file held: root's file keeps its own.
    QTest::newRow("the kept copy at its mode") << QStringLiteral(".mdb.kept") << QStringLiteral("chmod") << false;
    // Names the restore gives its own files by a rename: what was swapped in
    // goes back, the file made takes the name.
    QTest::newRow("the staging copy at its rename over the database") << QStringLiteral(".mdb.restore") << QStringLiteral("rename") << false;
    QTest::newRow("the kept copy at its rename to its hidden name") << QStringLiteral(".mdb.kept.part") << QStringLiteral("rename") << false;
    QTest::newRow("the kept key at its rename to its hidden name") << QStringLiteral(".mdb.key.kept.part") << QStringLiteral("rename")
                                                                    << false;
    QTest::newRow("the kept copy at its rename to its name") << QStringLiteral(".mdb.kept") << QStringLiteral("rename") << false;
    QTest::newRow("the kept key at its rename to its name") << QStringLiteral(".mdb.key.kept") << QStringLiteral("rename") << false;
    // A disk that makes no second name of a file: what was swapped in goes
    // back, and the restore stops, saying the link.
    const QString noLink = QStringLiteral("rename where no link is made");
    QTest::newRow("the kept copy at its rename, no link made") << QStringLiteral(".mdb.kept.part") << noLink << true;
    QTest::newRow("the kept key at its rename, no link made") << QStringLiteral(".mdb.key.kept.part") << noLink << true;
    QTest::newRow("the staging copy at its rename, no link made") << QStringLiteral(".mdb.restore") << noLink << true;
}

// The installation's owner swaps a file for a link to root's (another
// account's) just before the restore opens it, once it was checked. The
// restore refuses it with the link's text, or works on the file it checked:
// no link is followed, no text advises a copy, chmod or sudo about it, the
// kept copy is the replaced database, and root's files are unchanged: their
// bytes, their modes, and their one name each (no second name of one of
// them is made in the installation).
void TestRestore::swapAtEachOpen()
{
    QFETCH(QString, place);
    QFETCH(QString, when);
    QFETCH(bool, refused);
    if (::geteuid() != 0) QSKIP("a link of another account needs root");
    constexpr uid_t owner = 4242;  // the link's account
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    // The file renamed, found by the end of its name when it is renamed.
    const bool renamed = when.startsWith(QLatin1String("rename"));
    const bool kept = when == QLatin1String("link") || (renamed && place == QLatin1String(".mdb.restore"))
                      || (when == QLatin1String("create") && place == QLatin1String(".mdb.kept"));
    // A database the key does not open is replaced by the rename, kept by a link.
    if (kept) QVERIFY(QFile::remove(db) && QFile::copy(backup_.file, db));
    QVERIFY(QDir().mkdir(home + QStringLiteral("/Backup")));
    const QByteArray dbBefore = digest(db);
    const QString usb = env.home() + QStringLiteral("/usb");
    QVERIFY(QDir().mkpath(usb));
    const QString copy = usb + QStringLiteral("/dbMain_20261214_093000.mdb");
    QVERIFY(QFile::copy(backup_.file, copy) && QFile::copy(InstallSettings::keyFileOf(backup_.file), InstallSettings::keyFileOf(copy)));
    // Root's own files: settings with another key, a database, its folders.
    const QString roots = env.home() + QStringLiteral("/root");
    QVERIFY(QDir().mkpath(roots + QStringLiteral("/DBS")) && QDir().mkpath(roots + QStringLiteral("/Backup")));
    QVERIFY(InstallSettings::saveKeyFile(roots + QStringLiteral("/install.ini"), QStringLiteral("roots-own-key")));
    QVERIFY(QFile::copy(templateHome_ + QStringLiteral("/DBS/dbMain.mdb"), roots + QStringLiteral("/DBS/dbMain.mdb")));
    // Root's files a tidying of leftovers would take for a cut backup's part and key.
    QVERIFY(QFile::copy(templateHome_ + QStringLiteral("/DBS/dbMain.mdb"), roots + QStringLiteral("/Backup/.dbMain_20261201_090000.mdb.part")));
    QVERIFY(InstallSettings::saveKeyFile(roots + QStringLiteral("/Backup/.dbMain_20261201_090000.mdb.key.kept"), QStringLiteral("roots-own-key")));
    // Modes a chmod to 0600 through a link would change.
    QVERIFY(SetFileMode(roots + QStringLiteral("/DBS/dbMain.mdb"), 0644));
    QVERIFY(SetFileMode(roots + QStringLiteral("/Backup/.dbMain_20261201_090000.mdb.part"), 0644));
    auto rootsFiles = [&] {
        QStringList all;
        QDirIterator it(roots, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            struct stat st {};
            if (::lstat(QFile::encodeName(f).constData(), &st) != 0) st.st_nlink = 0;
            all << f + QLatin1Char(' ') + QString::fromLatin1(digest(f).toHex()) + QLatin1Char(' ')
                       + QString::number(FileMode(f), 8) + QStringLiteral(" names %1").arg(st.st_nlink);
        }
        return all;
    };
    const QStringList rootsBefore = rootsFiles();
    QString path = place == QLatin1String("key")    ? InstallSettings::keyFileOf(copy)
                   : place == QLatin1String("copy") ? copy
                                                    : home + QLatin1Char('/') + place;
    const QString name = QFileInfo(path).fileName();
    const bool aKey = place == QLatin1String("key") || place == QLatin1String("install.ini") || place.contains(QLatin1String(".key"));
    const QString target = aKey                                                                ? roots + QStringLiteral("/install.ini")
                           : place == QLatin1String("DBS") || place == QLatin1String("Backup") ? roots + QLatin1Char('/') + name
                                                                                               : roots + QStringLiteral("/DBS/dbMain.mdb");
    QString aside = path + QStringLiteral(".aside");
    bool swapped = false;
    auto swap = [&] {
        if (swapped) return;
        swapped = true;
        aside = path + QStringLiteral(".aside");
        if (QFileInfo::exists(path)) QVERIFY(::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0);
        QVERIFY(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0);
        QVERIFY(::lchown(QFile::encodeName(path).constData(), owner, owner) == 0);
    };
    ScriptedFiles files;
    // The database's journal, swapped as the database is opened.
    const bool journal = place == QLatin1String("DBS/dbMain.mdb-journal");
    // A name the restore gives a file of its own, found by its end.
    const bool own = place.startsWith(QLatin1Char('.'));
    if (when == QLatin1String("engine open"))
        files.beforeEngineOpen = [&](const QString& file) {
            if (file == (journal ? db : path)) swap();
        };
    else
        files.before = [&](const QString& call) {
            const QString file = files.paths.last();
            if (renamed && call == QLatin1String("rename") && files.renamedFrom.endsWith(place)) {
                path = files.renamedFrom;
                swap();
            }
            const bool creates = call == QLatin1String("open") || call == QLatin1String("link");
            if (own && !renamed && (call == when || (when == QLatin1String("create") && creates)) && file.endsWith(place)) {
                path = file;
                swap();
            }
            if (!own && call == when
                && (call == QLatin1String("flock") || call == QLatin1String("unlink") || file == (journal ? db : path)
                    || (kept && file.endsWith(QLatin1String(".kept")))))
                swap();
        };
    files.linkAcrossDisks = when.endsWith(QLatin1String("no link is made"));
    const Outcome o = restore(home, copy, files);
    QVERIFY(swapped);
    QCOMPARE(rootsFiles(), rootsBefore);
    for (const char* advice : {"chmod", "cp ", "sudo", "복사한 뒤"}) QVERIFY2(!o.err.contains(QLatin1String(advice)), qPrintable(o.err));
    if (refused) {
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.contains(QStringLiteral(" 자리에 다른 계정의 것으로 이어지는 링크가 있습니다: ") + path + QLatin1Char('\n')),
                 qPrintable(o.err));
        if (renamed && place == QLatin1String(".mdb.restore")) {
            // The database's name left empty: said, with the replaced one kept under a name.
            QVERIFY2(o.err.startsWith(QStringLiteral("데이터베이스 파일을 바꿀 수 없습니다: ") + db + QLatin1Char('\n')), qPrintable(o.err));
            QVERIFY2(o.err.contains(QStringLiteral("데이터베이스 파일의 자리가 비었습니다.")), qPrintable(o.err));
            const QStringList named = QDir(home + QStringLiteral("/Backup")).entryList({QStringLiteral("*.mdb")}, QDir::Files);
            QCOMPARE(named.size(), 1);
            QCOMPARE(digest(home + QStringLiteral("/Backup/") + named[0]), dbBefore);
            QVERIFY2(o.err.contains(QStringLiteral("암호 파일 없이 그대로 남겼습니다: ") + home + QStringLiteral("/Backup/") + named[0]),
                     qPrintable(o.err));
            // The same restore again makes the database in the empty place.
            QVERIFY2(o.err.contains(QStringLiteral("restore ") + copy), qPrintable(o.err));
            RestoreFiles plain;
            const Outcome again = restore(home, copy, plain);
            QVERIFY2(again.code == 0, qPrintable(again.err));
            QCOMPARE(usersOf(db, key_), QStringLiteral("00,07"));
            QCOMPARE(rootsFiles(), rootsBefore);
            return;
        }
        QVERIFY2(o.err.endsWith(QStringLiteral("\n데이터베이스를 바꾸지 않았습니다.\n")), qPrintable(o.err));
        if (place != QLatin1String("DBS/dbMain.mdb")) QCOMPARE(digest(db), dbBefore);
        return;
    }
    QVERIFY2(o.code == 0, qPrintable(o.err));
    // The database the restore checked and locked, wherever its name went.
    const QString live = place == QLatin1String("DBS") ? aside + QStringLiteral("/dbMain.mdb") : db;
    QCOMPARE(usersOf(live, key_), QStringLiteral("00,07"));
    const QString backupDir = place == QLatin1String("Backup") ? aside : home + QStringLiteral("/Backup");
    const QStringList keptNames = QDir(backupDir).entryList({QStringLiteral("*.mdb")}, QDir::Files | QDir::System);
    QCOMPARE(keptNames.size(), 1);
    const QString keptCopy = backupDir + QLatin1Char('/') + keptNames[0];
    QVERIFY(!QFileInfo(keptCopy).isSymLink());
    QCOMPARE(digest(keptCopy), dbBefore);
    QCOMPARE(FileMode(keptCopy), 0600);
    // Its key beside it, the installation's (none for a database the key does not open).
    const QString keptKey = InstallSettings::keyFileOf(keptCopy);
    QCOMPARE(QFileInfo(keptKey).isSymLink() || QFileInfo::exists(keptKey), !kept);
    if (!kept) {
        QVERIFY(!QFileInfo(keptKey).isSymLink());
        QFile keyFile(keptKey);
        QString read;
        QVERIFY(keyFile.open(QIODevice::ReadOnly) && InstallSettings::parseKeyFile(keyFile.readAll(), &read));
        QCOMPARE(read, key_);
    }
}

void TestRestore::diskFaultAtEachOpen_data()
{
    QTest::addColumn<QString>("file");  // under the program folder, or the copy's key
    QTest::addColumn<QString>("call");  // the call that fails: a file call, or the engine's n-th open of the file
    QTest::addColumn<int>("nth");
    QTest::addColumn<QString>("said");  // what the refusal starts with, after the file's name
    const QString keyUnread = QStringLiteral("백업의 암호 파일을 읽을 수 없습니다: ");
    const QString iniUnread = QStringLiteral("설치 설정을 읽을 수 없습니다: ");
    const QString stagingUnread = QStringLiteral("옮겨 쓴 백업을 디스크에서 읽을 수 없습니다: ");
    QTest::newRow("the key's open") << QStringLiteral("key") << QStringLiteral("open") << 0 << keyUnread;
    QTest::newRow("the key's read") << QStringLiteral("key") << QStringLiteral("read") << 0 << keyUnread;
    QTest::newRow("install.ini's open") << QStringLiteral("install.ini") << QStringLiteral("open") << 0 << iniUnread;
    QTest::newRow("install.ini's read") << QStringLiteral("install.ini") << QStringLiteral("read") << 0 << iniUnread;
    QTest::newRow("the staging copy's open for the re-key") << QStringLiteral("DBS/.dbMain.mdb.restore") << QStringLiteral("engine open") << 1
                                                            << stagingUnread;
    QTest::newRow("the staging copy's open for its read-back") << QStringLiteral("DBS/.dbMain.mdb.restore") << QStringLiteral("engine open")
                                                               << 2 << stagingUnread;
    QTest::newRow("the staging copy's open as the overwrite's source") << QStringLiteral("DBS/.dbMain.mdb.restore")
                                                                       << QStringLiteral("engine open") << 3 << stagingUnread;
    QTest::newRow("the staging copy's open for its sync (its second)") << QStringLiteral("DBS/.dbMain.mdb.restore") << QStringLiteral("open")
                                                                       << 2 << stagingUnread;
    // The engine's opens of a journal, made as it writes.
    QTest::newRow("the staging copy's journal, at the re-key")
        << QStringLiteral("DBS/.dbMain.mdb.restore-journal") << QStringLiteral("engine open") << 1
        << QStringLiteral("옮겨 쓴 백업의 되돌리기 파일(.dbMain.mdb.restore-journal)을 열 수 없습니다: ");
    QTest::newRow("the database's journal, at the switch")
        << QStringLiteral("DBS/dbMain.mdb-journal") << QStringLiteral("engine open") << 1
        << QStringLiteral("데이터베이스의 되돌리기 파일(dbMain.mdb-journal)을 열 수 없습니다: ");
    // The system's open failing (the n-th of that file or folder), as a
    // failing disk fails it: the walks to the copy, which open each name on
    // the way without reading it, and the look at the program folder.
    const QString copyUnreached = QStringLiteral("백업 파일에 닿을 수 없습니다: ");
    QTest::newRow("the copy, at the look for a link to it") << QStringLiteral("copy") << QStringLiteral("system open") << 1 << copyUnreached;
    QTest::newRow("the copy, at the look at its kind") << QStringLiteral("copy") << QStringLiteral("system open") << 2 << copyUnreached;
    QTest::newRow("the copy, at its check") << QStringLiteral("copy") << QStringLiteral("system open") << 3 << copyUnreached;
    QTest::newRow("the copy, at the walk before its read") << QStringLiteral("copy") << QStringLiteral("system open") << 4
                                                           << copyUnreached;
    QTest::newRow("the copy, at its read") << QStringLiteral("copy") << QStringLiteral("system open") << 5
                                           << QStringLiteral("백업 파일을 읽을 수 없습니다: ");
    QTest::newRow("the copy's folder, on the way to it") << QStringLiteral("copy's folder") << QStringLiteral("system open") << 1
                                                         << copyUnreached;
    QTest::newRow("the copy's folder, at its check") << QStringLiteral("copy's folder") << QStringLiteral("system open") << 5
                                                     << copyUnreached;
    QTest::newRow("the copy's key, at the look for a link to it") << QStringLiteral("key") << QStringLiteral("system open") << 1
                                                                  << QStringLiteral("백업의 암호 파일에 닿을 수 없습니다: ");
    QTest::newRow("the program folder") << QString() << QStringLiteral("system open") << 1 << QStringLiteral("프로그램 폴더를 열 수 없습니다: ");
    QTest::newRow("DBS/") << QStringLiteral("DBS") << QStringLiteral("system open") << 1
                          << QStringLiteral("데이터베이스 폴더(DBS)를 열 수 없습니다: ");
    QTest::newRow("the database's look before its lock") << QStringLiteral("DBS/dbMain.mdb") << QStringLiteral("system open") << 1
                                                         << QStringLiteral("지금의 데이터베이스를 찾을 수 없습니다: ");
}

// A disk fault (EIO) at the open or read of the copy's key, install.ini,
// the staging copy or a journal, or at the system's open of the copy, a
// folder on the way to it or a file of the installation, is said as the
// disk's, naming that file (and the folder where it was met), never as a
// missing, malformed or unwritable file; nothing changes.
void TestRestore::diskFaultAtEachOpen()
{
    QFETCH(QString, file);
    QFETCH(QString, call);
    QFETCH(int, nth);
    QFETCH(QString, said);
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    const QByteArray dbBefore = digest(db), iniBefore = digest(InstallSettings::filePath(home));
    const QString copyFolder = QFileInfo(backup_.file).absolutePath();
    const QString path = file == QLatin1String("key")             ? InstallSettings::keyFileOf(backup_.file)
                         : file == QLatin1String("copy")          ? backup_.file
                         : file == QLatin1String("copy's folder") ? backup_.file
                         : file.isEmpty()                         ? home
                                                                  : home + QLatin1Char('/') + file;
    // Where the fault is met, where that is a folder on the way to the file.
    const QString metAt = file == QLatin1String("copy's folder") ? copyFolder : QString();
    ScriptedFiles files;
    files.failErrno = EIO;
    int seen = 0;
    std::optional<failingopens::Failing> failing;
    if (call == QLatin1String("system open")) {
        failing.emplace(QFile::encodeName(metAt.isEmpty() ? path : metAt).toStdString(), nth, EIO);
    } else if (call == QLatin1String("engine open")) {
        files.engineFailPath = path;
        files.engineFailAt = nth;
    } else if (nth > 0) {
        // The n-th such call on the file.
        files.before = [&](const QString& made) {
            if (made == call && files.paths.last() == path && ++seen == nth) files.failAt = int(files.calls.size());
        };
    } else {
        files.failName = call;
        files.failPath = path;
    }
    const Outcome o = restore(home, backup_.file, files);
    if (failing) {
        QVERIFY(failingopens::failed());
        failing.reset();
    }
    QCOMPARE(o.code, 1);
    const QString where = metAt.isEmpty() ? QString() : QStringLiteral("\n디스크 오류가 난 곳: ") + metAt;
    QVERIFY2(o.err.startsWith(said + path + where + QStringLiteral("\n디스크 오류(입출력 오류)가 났습니다.\n")), qPrintable(o.err));
    QVERIFY2(o.err.endsWith(QStringLiteral("\n데이터베이스를 바꾸지 않았습니다.\n")), qPrintable(o.err));
    for (const char* wrong : {"권한", "DBPassword", "기록할 수 없습니다", "잠시 뒤", "파일이 없습니다", "폴더 이름을 확인", "/proc/self/fd"})
        QVERIFY2(!o.err.contains(QString::fromUtf8(wrong)), qPrintable(o.err));
    QVERIFY2(latinWords(o.err, {path, home, backup_.file, copyFolder, QFileInfo(path).fileName()}).isEmpty(), qPrintable(o.err));
    QCOMPARE(digest(db), dbBefore);
    QCOMPARE(digest(InstallSettings::filePath(home)), iniBefore);
    QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
}

void TestRestore::diskFaultAtEveryOpenOfAFile_data()
{
    QTest::addColumn<QString>("file");  // under the program folder ("": the folder itself), or the copy, its folder or its key
    for (const char* file : {"", "install.ini", "DBS", "DBS/dbMain.mdb", "DBS/dbMain.mdb-journal", "DBS/.dbMain.mdb.restore",
                             "DBS/.dbMain.mdb.restore-journal", "Backup", "copy", "copy's folder", "key"})
        QTest::newRow(*file ? file : "the program folder") << QString::fromLatin1(file);
}

// Each open of one file or folder failed in turn by the system, as a failing
// disk fails it (EIO), until the restore goes through past the last: where
// the restore stops, it says the disk's fault, naming that file as it lies
// (never /proc/self/fd/...), never a missing file, a permission or a
// folder's name to check, and nothing changed; a fault past the switch
// leaves the backup's data in place.
void TestRestore::diskFaultAtEveryOpenOfAFile()
{
    QFETCH(QString, file);
    for (int n = 1;; ++n) {
        QVERIFY2(n < 60, "the opens of the file never end");
        TestEnv env;
        const QString home = freshInstallation(env.home());
        QVERIFY(!home.isEmpty());
        const QString usb = env.home() + QStringLiteral("/usb");
        QVERIFY(QDir().mkpath(usb));
        const QString copy = usb + QStringLiteral("/dbMain_20261214_093000.mdb");
        QVERIFY(QFile::copy(backup_.file, copy) && QFile::copy(InstallSettings::keyFileOf(backup_.file), InstallSettings::keyFileOf(copy)));
        const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
        const QByteArray dbBefore = digest(db);
        const QString path = file == QLatin1String("copy")            ? copy
                             : file == QLatin1String("copy's folder") ? usb
                             : file == QLatin1String("key")           ? InstallSettings::keyFileOf(copy)
                             : file.isEmpty()                         ? home
                                                                      : home + QLatin1Char('/') + file;
        RestoreFiles plain;
        Outcome o;
        bool met = false;
        {
            const failingopens::Failing failing(QFile::encodeName(path).toStdString(), n, EIO);
            o = restore(home, copy, plain);
            met = failingopens::failed();
        }
        const QString row = QStringLiteral("open %1 of %2:\n").arg(n).arg(path) + o.err;
        if (!met) {
            // Past its last open: the restore goes through.
            QVERIFY2(n > 1 && o.code == 0, qPrintable(row));
            QCOMPARE(usersOf(db, key_), QStringLiteral("00,07"));
            break;
        }
        if (o.code == 0) {
            QCOMPARE(usersOf(db, key_), QStringLiteral("00,07"));
            continue;
        }
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.contains(QStringLiteral("디스크 오류(입출력 오류)")) && o.err.contains(path), qPrintable(row));
        for (const char* wrong : {"/proc/self/fd", "권한을 확인", "권한이 없습니다", "파일이 없습니다", "폴더 이름을 확인", "링크"})
            QVERIFY2(!o.err.contains(QString::fromUtf8(wrong)), qPrintable(row));
        QVERIFY2(o.err.endsWith(QStringLiteral("\n데이터베이스를 바꾸지 않았습니다.\n")), qPrintable(row));
        QCOMPARE(digest(db), dbBefore);
        QCOMPARE(filesIn(home + QStringLiteral("/DBS")), QStringList{QStringLiteral("dbMain.mdb")});
    }
}
void TestRestore::lookAtTheInstallationStopsAtADiskFault_data()
{
    QTest::addColumn<QString>("file");  // under the program folder
    QTest::addColumn<QString>("what");
    QTest::newRow("install.ini") << QStringLiteral("install.ini") << QStringLiteral("설치 설정 파일(install.ini)");
    QTest::newRow("DBS/") << QStringLiteral("DBS") << QStringLiteral("데이터베이스 폴더(DBS)");
    QTest::newRow("the database") << QStringLiteral("DBS/dbMain.mdb") << QStringLiteral("데이터베이스 파일(dbMain.mdb)");
    QTest::newRow("its journal, not there") << QStringLiteral("DBS/dbMain.mdb-journal")
                                            << QStringLiteral("데이터베이스의 되돌리기 파일(dbMain.mdb-journal)");
    QTest::newRow("Backup/") << QStringLiteral("Backup") << QStringLiteral("백업 폴더(Backup)");
}

// The look at the installation's files before any command (and the
// restore) works on them, whose open of a name the disk fails (EIO): it
// stops there, saying the disk's fault and naming the file, never taking
// the file for one without a link and going on.
void TestRestore::lookAtTheInstallationStopsAtADiskFault()
{
    QFETCH(QString, file);
    QFETCH(QString, what);
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    QVERIFY(QDir().mkdir(home + QStringLiteral("/Backup")));
    QCOMPARE(RunAsOwner::InstallationLinkText(home), QString());
    const QString path = home + QLatin1Char('/') + file;
    QString said;
    {
        const failingopens::Failing failing(QFile::encodeName(path).toStdString(), 1, EIO);
        said = RunAsOwner::InstallationLinkText(home);
        QVERIFY(failingopens::failed());
    }
    QCOMPARE(said, what + QStringLiteral("에 닿을 수 없습니다: ") + path
                       + QStringLiteral("\n디스크 오류(입출력 오류)가 났습니다.\n"
                                        "파일의 잘못이 아니라 그 파일이 있는 디스크의 오류입니다. 디스크를 확인한 뒤 다시 실행하세요."));
}

// The file the engine opened for a connection stays known when another
// connection to the same name closes, and the number that one closed, taken
// by another file, is never read as the database's.
void TestRestore::engineFileKnownPastAnotherClose()
{
    SqliteDb::refuseLinksAtOpen();
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString db = home + QStringLiteral("/DBS/dbMain.mdb");
    SqliteDb first, second;
    DbError e;
    QVERIFY(first.open(db, key_, true, false, &e));
    QVERIFY(second.open(db, key_, true, false, &e));
    second.close();
    const int other = ::open(QFile::encodeName(InstallSettings::filePath(home)).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(other >= 0);
    struct stat opened {}, placed {};
    const bool known = SqliteDb::openedFile(first.handle(), &opened);
    ::close(other);
    QVERIFY(known);
    QVERIFY(::stat(QFile::encodeName(db).constData(), &placed) == 0);
    QCOMPARE(opened.st_ino, placed.st_ino);
}

// A cut backup's key part in Backup/ that is a link is no key of ours: the
// tidying before the restore never gives it the key's name, nor reads
// through it.
void TestRestore::linkForACutKeyNeverNamed()
{
    TestEnv env;
    const QString home = freshInstallation(env.home());
    QVERIFY(!home.isEmpty());
    const QString backups = home + QStringLiteral("/Backup");
    QVERIFY(QDir().mkdir(backups));
    const QString cut = backups + QStringLiteral("/dbMain_20261201_090000.mdb");
    QVERIFY(QFile::copy(home + QStringLiteral("/DBS/dbMain.mdb"), cut));
    const QString elsewhere = env.home() + QStringLiteral("/elsewhere.key");
    QVERIFY(InstallSettings::saveKeyFile(elsewhere, key_));
    QVERIFY(QFile::link(elsewhere, backups + QStringLiteral("/.dbMain_20261201_090000.mdb.key.part")));
    RestoreFiles plain;
    const Outcome o = restore(home, backup_.file, plain);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    const QString key = InstallSettings::keyFileOf(cut);
    QVERIFY(!QFileInfo(key).isSymLink());
    QVERIFY(!QFileInfo::exists(key));
}

QTEST_GUILESS_MAIN(TestRestore)
#include "test_restore.moc"
