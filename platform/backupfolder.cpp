#include "backupfolder.h"

#include "installsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <optional>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace BackupFolder {
namespace {

const QString kKeySuffix = QStringLiteral(".key");
const QString kPart = QStringLiteral(".part");
const QString kKept = QStringLiteral(".kept");

QString hidden(const QString& final, const QString& suffix)
{
    const QFileInfo t(final);
    return t.absolutePath() + QStringLiteral("/.") + t.fileName() + suffix;
}

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// The kept copy made 0600: the file of that name itself, opened without
// following a link and changed through that descriptor; a link (never one
// of a restore's) is left as it is.
bool ownerOnly(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool done = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
                      && ::chmod(("/proc/self/fd/" + QByteArray::number(fd)).constData(), 0600) == 0;
    ::close(fd);
    return done;
}

// One rename, never the copy QFile::rename falls back to.
bool renameOnce(const QString& from, const QString& to)
{
    return ::rename(native(from).constData(), native(to).constData()) == 0;
}

#ifndef Q_OS_WIN
// The same file (a second name of it).
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return ::stat(native(a).constData(), &sa) == 0 && ::stat(native(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}
#else
bool sameFile(const QString&, const QString&) { return false; }
#endif

}  // namespace

QString copyPartOf(const QString& final) { return hidden(final, kPart); }
QString keyPartOf(const QString& final) { return hidden(final, kKeySuffix + kPart); }
QString keptOf(const QString& final) { return hidden(final, kKept); }
QString keptKeyOf(const QString& final) { return hidden(final, kKeySuffix + kKept); }
QString keptPartOf(const QString& final) { return hidden(final, kKept + kPart); }
QString keptKeyPartOf(const QString& final) { return hidden(final, kKeySuffix + kKept + kPart); }
QString stagingOf(const QString& liveDb) { return hidden(liveDb, QStringLiteral(".restore")); }

FolderLock::FolderLock(const QString& dir, bool wait, const std::function<int(int fd, int operation)>& flockCall)
{
#ifndef Q_OS_WIN
    fd_ = ::open(native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    // A backup's tidying holds it a moment; a restore holds it to its end.
    for (int tries = wait ? 30 : 1; tries > 0; --tries) {
        if ((flockCall ? flockCall(fd_, LOCK_EX | LOCK_NB) : ::flock(fd_, LOCK_EX | LOCK_NB)) == 0) return;
        if (errno != EWOULDBLOCK) {
            // Not held: the caller says whether it goes on without.
            error_ = errno;
            ::close(fd_);
            fd_ = -1;
            return;
        }
        if (tries > 1) QThread::msleep(100);
    }
    busy_ = true;
#else
    Q_UNUSED(dir);
    Q_UNUSED(wait);
    Q_UNUSED(flockCall);
#endif
}

FolderLock::~FolderLock()
{
#ifndef Q_OS_WIN
    if (fd_ >= 0) ::close(fd_);
#endif
}

void clearLeftovers(const QString& folder, const QString& liveDb, bool restoreHeld,
                    const std::function<bool(const char* call)>& allowed)
{
    auto may = [&](const char* call) { return !allowed || allowed(call); };
    std::optional<FolderLock> lock;
    if (!restoreHeld && !liveDb.isEmpty()) {
        lock.emplace(QFileInfo(liveDb).absolutePath(), /*wait=*/false);
        // A restore is writing its hidden files: they are not leftovers.
        if (lock->busy()) return;
    }
    // The restore's staging copy beside the database, left by a cut before
    // its switch (the restore under way removes its own first).
    if (!liveDb.isEmpty()) {
        const QString staging = stagingOf(liveDb);
        for (const QString& f : {staging, staging + QStringLiteral("-journal")})
            if (QFileInfo(f).isFile() && may("remove")) QFile::remove(f);
    }
    const QDir dir(folder);
    const auto names = [&](const QString& pattern) {
        return dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    };
    // The restores' kept copies first: the old data, never removed.
    for (const QString& name : names(QStringLiteral(".dbMain_*.mdb") + kKept)) {
        const QString kept = dir.filePath(name);
        const QString final = dir.filePath(name.mid(1, name.size() - 1 - kKept.size()));
        const QString keptKey = keptKeyOf(final);
        if (sameFile(kept, liveDb)) {
            // Cut before its switch: only a second name of the database in use.
            if (may("remove")) QFile::remove(keptKey);
            if (may("remove")) QFile::remove(kept);
            continue;
        }
        // Taken meanwhile by another copy: left as it is, never over it.
        if (QFileInfo::exists(final) || QFileInfo::exists(InstallSettings::keyFileOf(final))) continue;
        if (!may("chmod kept") || !ownerOnly(kept)) continue;
        if (may("rename kept") && renameOnce(kept, final) && QFileInfo::exists(keptKey) && may("rename key"))
            renameOnce(keptKey, InstallSettings::keyFileOf(final));
    }
    // A whole key whose copy took its name: it takes its own beside it.
    for (const QString& name : names(QStringLiteral(".dbMain_*.mdb.key") + kKept)) {
        const QString key = dir.filePath(name);
        const QString final = dir.filePath(name.mid(1, name.size() - 1 - kKeySuffix.size() - kKept.size()));
        if (QFileInfo::exists(keptOf(final))) continue;  // its copy was left above
        if (QFileInfo(final).isFile() && !QFileInfo::exists(InstallSettings::keyFileOf(final)) && may("rename key")
            && renameOnce(key, InstallSettings::keyFileOf(final)))
            continue;
        if (may("remove")) QFile::remove(key);
    }
    // An earlier restore cut off before its switch left the live database
    // under a backup's name, beside an empty key or its writer's temporary
    // file: neither is a backup.
    for (const QString& name : names(QStringLiteral("dbMain_*.mdb"))) {
        const QString path = dir.filePath(name);
        if (!sameFile(path, liveDb)) continue;
        const QString keyFile = InstallSettings::keyFileOf(path);
        if (QFileInfo(keyFile).isFile() && QFileInfo(keyFile).size() == 0 && may("remove")) QFile::remove(keyFile);
        if (may("remove")) QFile::remove(path);
    }
    for (const QString& name : names(QStringLiteral("dbMain_*.mdb.key")))
        if (QFileInfo(dir.filePath(name)).size() == 0 && !QFileInfo::exists(dir.filePath(name.chopped(4))) && may("remove"))
            QFile::remove(dir.filePath(name));
    for (const QString& name : names(QStringLiteral("dbMain_*.mdb.key.??????")))
        if (may("remove")) QFile::remove(dir.filePath(name));
    // Parts: a backup's or a restore's file cut off while it was written.
    for (const QString& name : names(QStringLiteral(".dbMain_*") + kPart + QLatin1Char('*'))) {
        const QString path = dir.filePath(name);
        if (name.endsWith(kKeySuffix + kPart)) {
            const QString final = dir.filePath(name.mid(1, name.size() - 1 - kKeySuffix.size() - kPart.size()));
            const QString keyFile = InstallSettings::keyFileOf(final);
            QString key;
            if (QFileInfo(final).isFile() && !QFileInfo::exists(keyFile) && InstallSettings::loadKeyFile(path, &key)
                && may("rename key") && renameOnce(path, keyFile))
                continue;
        }
        if (may("remove")) QFile::remove(path);
    }
}

}  // namespace BackupFolder
