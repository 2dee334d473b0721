#include "sqlitedb.h"

#include <sqlcipher/sqlite3.h>

#include "appglobals.h"
#include "seams.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <atomic>
#include <mutex>
#include <utility>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Device and inode of the file at a path; false when they cannot be told
// (nothing there now, a path the system cannot reach at the moment).
bool fileIdOf(const QString& path, quint64* dev, quint64* ino)
{
#ifdef Q_OS_WIN
    // Windows refuses to rename a file over one the engine holds open (it
    // opens without delete sharing): a restore cannot replace the database
    // under a running program there, so there is nothing to compare.
    Q_UNUSED(path);
    Q_UNUSED(dev);
    Q_UNUSED(ino);
    return false;
#else
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    *dev = quint64(st.st_dev);
    *ino = quint64(st.st_ino);
    return true;
#endif
}

void bindAll(sqlite3_stmt* st, const SqlParams& params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        const int idx = i + 1;
        if (v.isNull() || !v.isValid()) {
            sqlite3_bind_null(st, idx);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            sqlite3_bind_int64(st, idx, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(st, idx, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            sqlite3_bind_blob(st, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray u = v.toString().toUtf8();
            sqlite3_bind_text(st, idx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
}

QVariant columnValue(sqlite3_stmt* st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, c));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                          sqlite3_column_bytes(st, c)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                   sqlite3_column_bytes(st, c)));
    default: return QVariant();
    }
}

struct Stmt {
    sqlite3_stmt* st = nullptr;
    ~Stmt() { sqlite3_finalize(st); }
};

}  // namespace

void Recordset::Close()
{
    open_ = false;
    names_.clear();
    exact_.clear();
    folded_.clear();
    rows_.clear();
    pos_ = 0;
}

void Recordset::indexNames()
{
    exact_.clear();
    folded_.clear();
    for (int i = int(names_.size()) - 1; i >= 0; --i) folded_.insert(names_[i].toCaseFolded(), i);
    // Each spelling maps to the first name equal to it ignoring case, as a scan would find.
    for (int i = 0; i < names_.size(); ++i) exact_.insert(names_[i], folded_.value(names_[i].toCaseFolded()));
}

int Recordset::fieldIndex(const QString& name) const
{
    if (const auto it = exact_.constFind(name); it != exact_.constEnd()) return *it;
    if (const auto it = folded_.constFind(name.toCaseFolded()); it != folded_.constEnd()) return *it;
    return -1;
}

QVariant Recordset::field(int i) const
{
    if (eof()) throw DbError(3021, QStringLiteral("현재 레코드가 없습니다."));
    if (i < 0 || i >= names_.size())
        throw DbError(3265, QStringLiteral("이 컬렉션에서 항목을 찾을 수 없습니다."));
    return rows_[pos_][i];
}

QVariant Recordset::field(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(3265, QStringLiteral("이 컬렉션에서 항목을 찾을 수 없습니다. (") + name
                                + QLatin1Char(')'));
    return field(i);
}

namespace {
QString variantText(const QVariant& v)
{
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

qint64 variantInt(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double) return qint64(v.toDouble());
    return v.toLongLong();
}
}  // namespace

QString Recordset::text(const QString& name) const { return variantText(field(name)); }
qint64 Recordset::toInt(const QString& name) const { return variantInt(field(name)); }
double Recordset::toDouble(const QString& name) const { return field(name).toDouble(); }
QString Recordset::text(int i) const { return variantText(field(i)); }
qint64 Recordset::toInt(int i) const { return variantInt(field(i)); }
double Recordset::toDouble(int i) const { return field(i).toDouble(); }

RowReader::~RowReader() { Close(); }

void RowReader::Close()
{
    if (st_) {
        sqlite3_finalize(st_);
        st_ = nullptr;
        db_->endBusyWait();
    }
    db_ = nullptr;
    row_.Close();
    onRow_ = converted_ = false;
    read_ = 0;
}

bool RowReader::next()
{
    onRow_ = converted_ = false;
    if (!st_) return false;
    if (db_->refusedWhileWaiting(&error_)) {
        failed_ = true;
        return false;
    }
    db_->reading_ = sqlite3_stmt_readonly(st_) != 0;
    db_->busyGivenUp_ = false;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) {
        onRow_ = true;
        ++read_;
        return true;
    }
    db_->endBusyWait();
    if (rc != SQLITE_DONE) {
        failed_ = true;
        db_->fail(&error_);
        sqlite3_finalize(st_);
        st_ = nullptr;
        if (onFault) onFault(error_);
        return false;
    }
    sqlite3_finalize(st_);
    st_ = nullptr;
    return false;
}

void RowReader::check(int i) const
{
    if (!onRow_) throw DbError(3021, QStringLiteral("현재 레코드가 없습니다."));
    if (i < 0 || i >= row_.names_.size())
        throw DbError(3265, QStringLiteral("이 컬렉션에서 항목을 찾을 수 없습니다."));
}

bool RowReader::isNull(int i) const
{
    check(i);
    return sqlite3_column_type(st_, i) == SQLITE_NULL;
}

QVariant RowReader::field(int i) const
{
    check(i);
    return columnValue(st_, i);
}

// Integers and reals are read as the engine stores them, never converted in
// place, so a later read of the same value finds its type unchanged.
QString RowReader::text(int i) const
{
    check(i);
    switch (sqlite3_column_type(st_, i)) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER: return QString::number(qint64(sqlite3_column_int64(st_, i)));
    case SQLITE_FLOAT: return QString::number(sqlite3_column_double(st_, i), 'g', 15);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, i)), sqlite3_column_bytes(st_, i));
    default: return variantText(columnValue(st_, i));
    }
}

qint64 RowReader::toInt(int i) const
{
    check(i);
    switch (sqlite3_column_type(st_, i)) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER: return sqlite3_column_int64(st_, i);
    case SQLITE_FLOAT: return qint64(sqlite3_column_double(st_, i));
    default: return variantInt(columnValue(st_, i));
    }
}

double RowReader::toDouble(int i) const
{
    check(i);
    switch (sqlite3_column_type(st_, i)) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER: return double(sqlite3_column_int64(st_, i));
    case SQLITE_FLOAT: return sqlite3_column_double(st_, i);
    default: return columnValue(st_, i).toDouble();
    }
}

QByteArrayView RowReader::utf8(int i) const
{
    check(i);
    if (sqlite3_column_type(st_, i) != SQLITE_TEXT) return {};
    return QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st_, i)), sqlite3_column_bytes(st_, i));
}

const Recordset& RowReader::row()
{
    if (!onRow_) {
        row_.rows_.clear();
        return row_;
    }
    if (!converted_) {
        const int cols = int(row_.names_.size());
        if (row_.rows_.size() != 1) row_.rows_ = QVector<QVariantList>(1, QVariantList(cols));
        QVariantList& r = row_.rows_[0];
        for (int c = 0; c < cols; ++c) r[c] = columnValue(st_, c);
        converted_ = true;
    }
    row_.pos_ = 0;
    return row_;
}

SqliteDb::~SqliteDb() { close(); }

namespace {
thread_local int savingDepth = 0;
}

DbSaving::DbSaving() { ++savingDepth; }
DbSaving::~DbSaving() { --savingDepth; }
bool DbSaving::active() { return savingDepth > 0; }

bool SqliteDb::fail(DbError* err)
{
    ++faults_;
    if (err) {
        err->number = db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
        err->description = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("no connection");
        err->engine = db_ != nullptr;
        err->file = db_ ? path_ : QString();
        err->waitGivenUp = busyGivenUp_;
        // A read that a save makes is the save's: it speaks of saving.
        err->saving = DbSaving::active();
        err->reading = reading_ && !err->saving;
        // A write the engine refused because the file moved is, when another
        // file stands at the path now, a replaced database like any other.
        err->replaced = db_ && fileReplaced();
        err->fileErrno = 0;
        if (db_) sqlite3_file_control(db_, "main", SQLITE_FCNTL_LAST_ERRNO, &err->fileErrno);
    }
    return false;
}

bool SqliteDb::fileReplaced() const
{
    if (!idKnown_) return false;
    quint64 dev = 0, ino = 0;
    // Nothing at the path (moved, deleted, a share gone) is not a replacement.
    if (!fileIdOf(path_, &dev, &ino)) return false;
    return dev != dev_ || ino != ino_;
}

DbError SqliteDb::replacedFault() const
{
    DbError e(SQLITE_READONLY_DBMOVED, QStringLiteral("the database file was replaced"));
    e.engine = true;
    e.file = path_;
    e.replaced = true;
    e.saving = DbSaving::active();
    e.reading = reading_ && !e.saving;
    return e;
}

bool SqliteDb::readMark(int* mark, DbError* err)
{
    if (refusedWhileWaiting(err)) return false;
    if (!markSt_ && sqlite3_prepare_v2(db_, kRestoreMark, -1, &markSt_, nullptr) != SQLITE_OK) return fail(err);
    const int rc = sqlite3_step(markSt_);
    endBusyWait();
    if (rc == SQLITE_ROW) *mark = sqlite3_column_int(markSt_, 0);
    sqlite3_reset(markSt_);
    return rc == SQLITE_ROW || fail(err);
}

bool SqliteDb::sameFile(bool* same, DbError* err)
{
    *same = true;
    if (fileReplaced()) {
        *same = false;
        return true;
    }
    int mark = mark_;
    if (markKnown_ && !readMark(&mark, err)) return false;
    *same = mark == mark_;
    return true;
}

bool SqliteDb::checkFile(DbError* err)
{
    // Asked on its own it is a read: a wait for the mark speaks of reading.
    const bool was = reading_;
    reading_ = true;
    busyGivenUp_ = false;
    bool same = true;
    const bool read = sameFile(&same, err);
    reading_ = was;
    if (!read) return false;
    if (same) return true;
    ++faults_;
    if (err) *err = replacedFault();
    return false;
}

DbBusyHooks& dbBusyHooks()
{
    static DbBusyHooks h;
    return h;
}

QString DbBusyQuestion(bool reading)
{
    if (reading)
        return QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 읽으려고 잠시 기다리는 중입니다.\r\n\r\n"
                              "계속 기다리시겠습니까?\r\n"
                              "(취소하면 자료를 읽지 않습니다.)");
    return QStringLiteral("다른 PC에서 자료를 저장하고 있어 잠시 기다리는 중입니다.\r\n\r\n"
                          "계속 기다리시겠습니까?\r\n"
                          "(취소하면 저장하지 않으며, 입력한 내용은 그대로 남습니다.)");
}

int SqliteDb::busyHandler(void* self, int count)
{
    auto* db = static_cast<SqliteDb*>(self);
    if (count == 0) db->busyWaitedMs_ = 0;
    // A connection of a worker thread asks nobody: it waits the plain time.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        if (db->busyWaitedMs_ >= kBusyTimeoutMs) return 0;
        QThread::msleep(kBusyStepMs);
        db->busyWaitedMs_ += kBusyStepMs;
        return 1;
    }
    if (db->busyWaitedMs_ >= kBusyAskMs) {
        // The question gets the normal pointer. What was typed and clicked for
        // the windows under it stays held, and so does what comes before the
        // user has seen it.
        if (db->busyShown_ && dbBusyHooks().waitCursor) dbBusyHooks().waitCursor(false);
        db->busyShown_ = false;
        const DbBusyHooks& h = dbBusyHooks();
        const QString question = DbBusyQuestion(db->reading_ && !DbSaving::active());
        bool again = false;
        db->whileWaiting([&] {
            again = h.askRetry ? h.askRetry(question)
                               : seam::messages().show(question, AppTitle(),
                                                       seam::kRetryCancel | seam::kExclamation | seam::kDefaultButton2)
                                     == seam::kResRetry;
        });
        if (!again) {
            db->busyGivenUp_ = true;
            // Given up, the statement is over: what was held is handed on,
            // whichever path its failure takes.
            db->endBusyWait();
            return 0;
        }
        db->busyWaitedMs_ = 0;
    }
    const DbBusyHooks& hooks = dbBusyHooks();
    if (!db->busyShown_) {
        db->busyShown_ = true;
        if (hooks.waitCursor) hooks.waitCursor(true);
    }
    if (!db->busyHolding_) {
        db->busyHolding_ = true;
        if (hooks.holdInput) hooks.holdInput(true);
    }
    seam::clock().sleep(kBusyStepMs);
    db->busyWaitedMs_ += kBusyStepMs;
    // Windows keep painting while the statement waits. Typing and clicks wait
    // with the window system, as in a stall, and are read in order after it;
    // the input method's text, which comes over its own connection, is held
    // by holdInput in its turn.
    db->whileWaiting([&hooks] {
        if (hooks.readEvents) hooks.readEvents();
        else QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    return 1;
}

bool SqliteDb::refusedWhileWaiting(DbError* err)
{
    // The engine takes no statement on a connection inside its own wait (it
    // would end that statement's locks, and the save waiting would fail): a
    // statement an event runs meanwhile is refused as a busy one.
    if (busyEvents_ == 0) return false;
    ++faults_;
    if (err) {
        *err = DbError(SQLITE_BUSY, QStringLiteral("the connection is waiting on another PC's lock"));
        err->engine = true;
        err->file = path_;
        err->saving = DbSaving::active();
        err->reading = !err->saving;
    }
    return true;
}

void SqliteDb::whileWaiting(const std::function<void()>& events)
{
    // A statement an event runs on this connection meanwhile ends, and its
    // end is none of this wait's: the hold and the wait's own state stay.
    const bool reading = reading_, givenUp = busyGivenUp_;
    const qint64 waited = busyWaitedMs_;
    ++busyEvents_;
    events();
    --busyEvents_;
    reading_ = reading;
    busyGivenUp_ = givenUp;
    busyWaitedMs_ = waited;
}

void SqliteDb::endBusyWait()
{
    if (busyEvents_ > 0) return;
    if (std::exchange(busyShown_, false) && dbBusyHooks().waitCursor) dbBusyHooks().waitCursor(false);
    if (std::exchange(busyHolding_, false) && dbBusyHooks().holdInput) dbBusyHooks().holdInput(false);
}

namespace {

#ifndef Q_OS_WIN
// The engine's own open, and what each open of it left per file name: the
// descriptor it gave, or the errno it failed with.
sqlite3_syscall_ptr engineOpen = nullptr;
sqlite3_syscall_ptr engineClose = nullptr;
std::mutex enginePathsLock;
// Each name's descriptors still open, the latest last.
QHash<QByteArray, QList<int>>& engineFds()
{
    static QHash<QByteArray, QList<int>> fds;
    return fds;
}
std::function<int(const char*, int, int)>& routedOpen()
{
    static std::function<int(const char*, int, int)> open;
    return open;
}
QHash<QByteArray, int>& engineFailures()
{
    static QHash<QByteArray, int> failures;
    return failures;
}

// /proc/self/fd/N itself: a folder the caller opened and checked.
bool checkedFolder(const char* path)
{
    static const char prefix[] = "/proc/self/fd/";
    if (std::strncmp(path, prefix, sizeof prefix - 1) != 0) return false;
    const char* n = path + sizeof prefix - 1;
    if (!*n) return false;
    for (; *n; ++n)
        if (*n < '0' || *n > '9') return false;
    return true;
}

int noFollowOpen(const char* path, int flags, int mode)
{
    using Open = int (*)(const char*, int, int);
    std::function<int(const char*, int, int)> routed;
    {
        std::lock_guard<std::mutex> hold(enginePathsLock);
        routed = routedOpen();
    }
    const int asked = checkedFolder(path) ? flags : flags | O_NOFOLLOW;
    const int fd = routed ? routed(path, asked, mode) : reinterpret_cast<Open>(engineOpen)(path, asked, mode);
    const int why = errno;
    {
        std::lock_guard<std::mutex> hold(enginePathsLock);
        if (fd >= 0) {
            engineFds()[QByteArray(path)].append(fd);
            engineFailures().remove(QByteArray(path));
        } else {
            engineFailures().insert(QByteArray(path), why);
        }
    }
    errno = why;
    return fd;
}

// A descriptor the engine closes leaves its file's entry: its number may
// soon stand for another file.
int noteClose(int fd)
{
    {
        std::lock_guard<std::mutex> hold(enginePathsLock);
        for (auto it = engineFds().begin(); it != engineFds().end();) {
            it.value().removeAll(fd);
            it = it.value().isEmpty() ? engineFds().erase(it) : std::next(it);
        }
    }
    using Close = int (*)(int);
    return reinterpret_cast<Close>(engineClose)(fd);
}

// The engine's looks at a file by its name (whether the database moved,
// whether a journal is there, the mode a journal takes) see a link at its
// last step as the link, never what it leads to.
// Names at which such a look met a link (the open after may find it gone).
QSet<QByteArray>& linksSeen()
{
    static QSet<QByteArray> seen;
    return seen;
}
void noteLink(const char* path)
{
    std::lock_guard<std::mutex> hold(enginePathsLock);
    linksSeen().insert(QByteArray(path));
}
int noFollowStat(const char* path, struct stat* st)
{
    if (checkedFolder(path)) return ::stat(path, st);
    const int rc = ::lstat(path, st);
    // Kept as this look met it: the name may lead elsewhere a moment later.
    if (rc == 0 && S_ISLNK(st->st_mode)) noteLink(path);
    return rc;
}
int noFollowAccess(const char* path, int mode)
{
    if (checkedFolder(path)) return ::access(path, mode);
    // What is there, as one look at it without following a link meets it.
    struct stat st {};
    if (::lstat(path, &st) != 0) return -1;
    if (S_ISLNK(st.st_mode)) noteLink(path);
    return mode == F_OK ? 0 : ::faccessat(AT_FDCWD, path, mode, AT_SYMLINK_NOFOLLOW);
}

// The engine names a file by the link it is given, never by its target.
ssize_t noLinkRead(const char* path, char* buf, size_t n)
{
    // A file the caller holds, given as /proc/self/fd/N: named by where it lies now.
    if (checkedFolder(path)) return ::readlink(path, buf, n);
    errno = ELOOP;
    return -1;
}
#endif

}  // namespace

namespace {
// Whether refuseLinksAtOpen has put the engine's open in place.
bool linksRefused()
{
#ifndef Q_OS_WIN
    std::lock_guard<std::mutex> hold(enginePathsLock);
    return engineOpen != nullptr;
#else
    return false;
#endif
}
}  // namespace

void SqliteDb::refuseLinksAtOpen()
{
#ifndef Q_OS_WIN
    std::lock_guard<std::mutex> hold(enginePathsLock);
    if (engineOpen) return;
    // The system's own file layer, which every other one passes its calls to.
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall) return;
    engineOpen = vfs->xGetSystemCall(vfs, "open");
    engineClose = vfs->xGetSystemCall(vfs, "close");
    if (!engineOpen || !engineClose) {
        engineOpen = nullptr;
        return;
    }
    vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&noFollowOpen));
    vfs->xSetSystemCall(vfs, "readlink", reinterpret_cast<sqlite3_syscall_ptr>(&noLinkRead));
    vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(&noteClose));
    vfs->xSetSystemCall(vfs, "stat", reinterpret_cast<sqlite3_syscall_ptr>(&noFollowStat));
    vfs->xSetSystemCall(vfs, "access", reinterpret_cast<sqlite3_syscall_ptr>(&noFollowAccess));
#endif
}

void SqliteDb::routeEngineOpens(std::function<int(const char* path, int flags, int mode)> open)
{
#ifndef Q_OS_WIN
    std::lock_guard<std::mutex> hold(enginePathsLock);
    routedOpen() = std::move(open);
#else
    Q_UNUSED(open);
#endif
}

bool SqliteDb::openedFile(sqlite3* db, struct stat* st)
{
#ifndef Q_OS_WIN
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (!name || !*name) return false;
    std::lock_guard<std::mutex> hold(enginePathsLock);
    const QList<int> fds = engineFds().value(QByteArray(name));
    return !fds.isEmpty() && ::fstat(fds.last(), st) == 0;
#else
    Q_UNUSED(db);
    Q_UNUSED(st);
    return false;
#endif
}

void SqliteDb::forgetLinksSeen()
{
#ifndef Q_OS_WIN
    std::lock_guard<std::mutex> hold(enginePathsLock);
    linksSeen().clear();
#endif
}

bool SqliteDb::linkSeenAt(const QByteArray& path)
{
#ifndef Q_OS_WIN
    std::lock_guard<std::mutex> hold(enginePathsLock);
    return linksSeen().contains(path);
#else
    Q_UNUSED(path);
    return false;
#endif
}

int SqliteDb::openErrno(const QByteArray& path)
{
#ifndef Q_OS_WIN
    std::lock_guard<std::mutex> hold(enginePathsLock);
    return engineFailures().value(path, 0);
#else
    Q_UNUSED(path);
    return 0;
#endif
}

bool SqliteDb::open(const QString& path, const QString& password, bool readOnly, bool create,
                    DbError* err)
{
    close();
    bool isFile = false;
    qint64 size = 0;
#ifndef Q_OS_WIN
    // With links refused at the engine's open, the name is looked at as that
    // open meets it: a link there fails as the engine's open would (ELOOP),
    // never as a file not found or an empty one.
    const bool noFollow = !create && linksRefused();
    if (noFollow) {
        struct stat at {};
        const bool seen = ::lstat(QFile::encodeName(path).constData(), &at) == 0;
        if (seen && S_ISLNK(at.st_mode)) {
            {
                std::lock_guard<std::mutex> hold(enginePathsLock);
                engineFailures().insert(path.toUtf8(), ELOOP);
            }
            if (err) {
                *err = DbError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
                err->fileErrno = ELOOP;
            }
            return false;
        }
        isFile = seen && S_ISREG(at.st_mode);
        size = isFile ? qint64(at.st_size) : 0;
    }
#else
    const bool noFollow = false;
#endif
    if (!create && !noFollow) {
        const QFileInfo file(path);
        isFile = file.isFile();
        size = isFile ? file.size() : 0;
    }
    if (!create && !isFile) {
        if (err) *err = DbError(SQLITE_CANTOPEN, QStringLiteral("파일을 찾을 수 없습니다: ") + path);
        return false;
    }
    // The engine takes an empty file for an empty database; an existing data
    // file of 0 bytes is a damaged one, never a database to work on.
    if (!create && size == 0) {
        if (err) *err = DbError(SQLITE_NOTADB, QStringLiteral("file is not a database"));
        return false;
    }
    // A file this connection makes (none there, or an empty one) holds no
    // database anyone could restore under it: what it writes into it, the
    // mark included (a backup's copy), is its own.
    const bool makes = create && (!QFileInfo::exists(path) || QFileInfo(path).size() == 0);
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create && !readOnly) flags |= SQLITE_OPEN_CREATE;
    flags |= SQLITE_OPEN_FULLMUTEX;
    sqlite3* db = nullptr;
    const QByteArray p = path.toUtf8();
    int rc = sqlite3_open_v2(p.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The errno its open met, where the engine's open failed (a link
        // there, a disk fault): later calls may have left another.
        const char* named = db ? sqlite3_db_filename(db, "main") : nullptr;
        const int atOpen = openErrno(named && *named ? QByteArray(named) : p);
        const int fileErrno = atOpen ? atOpen : db ? sqlite3_system_errno(db) : 0;
#ifndef Q_OS_WIN
        // A link met as the engine made the name whole (its readlink refused)
        // fails before any open: kept for the name as given, as an open's.
        if (!atOpen && fileErrno == ELOOP && linksRefused()) {
            std::lock_guard<std::mutex> hold(enginePathsLock);
            engineFailures().insert(p, ELOOP);
        }
#endif
        if (err) {
            err->number = rc;
            err->description = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("open failed");
            err->fileErrno = fileErrno;
        }
        sqlite3_close(db);
        return false;
    }
    db_ = db;
    readOnly_ = readOnly;
    path_ = path;
    // The engine has opened the file: what stands at the path now is it
    // (what its descriptor holds, where that is known).
    struct stat opened {};
    if (openedFile(db_, &opened)) {
        idKnown_ = true;
        dev_ = quint64(opened.st_dev);
        ino_ = quint64(opened.st_ino);
    } else {
        idKnown_ = fileIdOf(path, &dev_, &ino_);
    }
    sqlite3_busy_handler(db_, &SqliteDb::busyHandler, this);
    if (!password.isEmpty()) {
        const QByteArray k = password.toUtf8();
        if (sqlite3_key(db_, k.constData(), int(k.size())) != SQLITE_OK) {
            fail(err);
            close();
            return false;
        }
        DbError e;
        if (!execScript(QString::fromLatin1(kCipherFormat), &e)) {
            if (err) *err = e;
            close();
            return false;
        }
    }
    // Verify the key (a wrong one fails here with "file is not a database").
    Recordset rs;
    DbError e;
    if (!query(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, &rs, &e)) {
        if (err) *err = e;
        close();
        return false;
    }
    // A page cache that holds a typical database whole: a page read again
    // would otherwise be decrypted again (the default cache is 2 MB).
    QString pragmas = QStringLiteral("PRAGMA foreign_keys = ON; PRAGMA cache_size = -%1;").arg(kCacheKiB);
    if (!readOnly)
        pragmas += QStringLiteral("PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;");
    if (!execScript(pragmas, &e) || (!makes && !readMark(&mark_, &e))) {
        if (err) *err = e;
        close();
        return false;
    }
    markKnown_ = !makes;
    return true;
}

void SqliteDb::close()
{
    endBusyWait();
    sqlite3_finalize(markSt_);
    markSt_ = nullptr;
    markKnown_ = false;
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    idKnown_ = false;
}

bool SqliteDb::query(const QString& sql, const SqlParams& params, Recordset* out, DbError* err)
{
    out->Close();
    Stmt st;
    if (!prepare(sql, params, &st.st, err)) return false;
    const int cols = sqlite3_column_count(st.st);
    out->names_.reserve(cols);
    for (int c = 0; c < cols; ++c) out->names_ << QString::fromUtf8(sqlite3_column_name(st.st, c));
    out->indexNames();
    int rc;
    struct EndWait {
        SqliteDb* db;
        ~EndWait() { db->endBusyWait(); }
    } endWait{this};
    while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c) row.append(columnValue(st.st, c));
        out->rows_.append(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        out->Close();
        return fail(err);
    }
    out->open_ = true;
    out->pos_ = 0;
    return true;
}

bool SqliteDb::prepare(const QString& sql, const SqlParams& params, sqlite3_stmt** st, DbError* err)
{
    *st = nullptr;
    if (!db_) {
        if (err) *err = DbError(91, QStringLiteral("no connection"));
        return false;
    }
    if (refusedWhileWaiting(err)) return false;
    reading_ = true;  // preparing reads the schema
    busyGivenUp_ = false;
    const QByteArray s = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, s.constData(), int(s.size()), st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(*st);
        *st = nullptr;
        const bool named = (sqlite3_errcode(db_) & 0xff) == SQLITE_ERROR;
        fail(err);
        // A database a restore wrote into the file may lack what the
        // statement names: said as the restore it is.
        DbError restored;
        if (named && !checkFile(&restored) && restored.replaced && err) *err = restored;
        return false;
    }
    reading_ = sqlite3_stmt_readonly(*st) != 0;
    // Never a statement on a file a restore has replaced: its rows are gone.
    // Looked at (as checkFile does) once the statement is known, so a wait
    // for the mark speaks of what the statement does.
    bool same = true;
    if (!sameFile(&same, err) || !same) {
        sqlite3_finalize(*st);
        *st = nullptr;
        if (!same) {
            ++faults_;
            if (err) *err = replacedFault();
        }
        return false;
    }
    if (sqlite3_bind_parameter_count(*st) != params.size()) {
        sqlite3_finalize(*st);
        *st = nullptr;
        ++faults_;
        if (err) *err = DbError(SQLITE_RANGE, QStringLiteral("bound value count does not match the statement"));
        return false;
    }
    bindAll(*st, params);
    return true;
}

bool SqliteDb::read(const QString& sql, const SqlParams& params, RowReader* out, DbError* err)
{
    out->Close();
    out->failed_ = false;
    out->error_ = DbError();
    sqlite3_stmt* st = nullptr;
    if (!prepare(sql, params, &st, err)) {
        out->failed_ = true;
        if (err) out->error_ = *err;
        return false;
    }
    out->db_ = this;
    out->st_ = st;
    const int cols = sqlite3_column_count(st);
    out->row_.names_.reserve(cols);
    for (int c = 0; c < cols; ++c) out->row_.names_ << QString::fromUtf8(sqlite3_column_name(st, c));
    out->row_.indexNames();
    out->row_.open_ = true;
    return true;
}

bool SqliteDb::exec(const QString& sql, const SqlParams& params, qint64* changes, DbError* err)
{
    if (changes) *changes = 0;
    Stmt st;
    if (!prepare(sql, params, &st.st, err)) return false;
    int rc;
    {
        struct EndWait {
            SqliteDb* db;
            ~EndWait() { db->endBusyWait(); }
        } endWait{this};
        while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
        }
    }
    if (rc != SQLITE_DONE) return fail(err);
    if (changes) *changes = sqlite3_changes(db_);
    return true;
}

bool SqliteDb::execScript(const QString& sql, DbError* err)
{
    if (!db_) {
        if (err) *err = DbError(91, QStringLiteral("no connection"));
        return false;
    }
    if (refusedWhileWaiting(err)) return false;
    char* msg = nullptr;
    reading_ = false;
    busyGivenUp_ = false;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    endBusyWait();
    if (rc != SQLITE_OK) {
        fail(err);
        // The engine's words for the statement of the script that failed.
        if (err && msg) err->description = QString::fromUtf8(msg);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

qint64 SqliteDb::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

bool SqliteDb::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

Recordset SqliteDb::queryOrThrow(const QString& sql, const SqlParams& params)
{
    Recordset rs;
    DbError e;
    if (!query(sql, params, &rs, &e)) throw e;
    return rs;
}

void SqliteDb::readOrThrow(const QString& sql, const SqlParams& params, RowReader* out)
{
    DbError e;
    if (!read(sql, params, out, &e)) throw e;
}

qint64 SqliteDb::execOrThrow(const QString& sql, const SqlParams& params)
{
    qint64 n = 0;
    DbError e;
    if (!exec(sql, params, &n, &e)) throw e;
    return n;
}

Transaction::Transaction(SqliteDb& db, bool exclusive) : db_(db)
{
    if (db_.inTransaction()) {
        static std::atomic<int> counter{0};
        nested_ = true;
        savepoint_ = QStringLiteral("sp%1").arg(++counter);
        started_ = db_.execScript(QStringLiteral("SAVEPOINT ") + savepoint_, &error_);
    } else {
        started_ = db_.execScript(exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"),
                                  &error_);
        // Looked at again under the write lock: a restore takes that lock
        // before it renames, so a file still ours now stays ours until the
        // commit, and one replaced before gets no commit at all.
        if (started_ && !db_.checkFile(&error_)) {
            DbError e;
            db_.execScript(QStringLiteral("ROLLBACK"), &e);
            started_ = false;
        }
    }
    done_ = !started_;
}

Transaction::~Transaction() { rollback(); }

bool Transaction::commit()
{
    if (done_) return false;
    const bool ok = nested_ ? db_.execScript(QStringLiteral("RELEASE ") + savepoint_, &error_)
                            : db_.execScript(QStringLiteral("COMMIT"), &error_);
    if (ok) done_ = true;
    return ok;
}

void Transaction::rollback()
{
    if (done_) return;
    done_ = true;
    DbError e;
    if (nested_) {
        db_.execScript(QStringLiteral("ROLLBACK TO ") + savepoint_ + QStringLiteral("; RELEASE ") + savepoint_, &e);
    } else if (db_.inTransaction()) {
        db_.execScript(QStringLiteral("ROLLBACK"), &e);
    }
}
