// A thin owner of one SQLCipher connection: prepared statements with bound
// values, results buffered in memory (row counts known at once) or read
// forward one row at a time, and an RAII transaction guard. Never use Qt's SQLite plugin in the same process.
#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <exception>
#include <functional>

struct sqlite3;
struct stat;
struct sqlite3_stmt;
class SqliteDb;

using SqlParams = QVariantList;

// A database fault that procedures without their own error trap pass on to
// the caller's standard fault box.
struct DbError : std::exception {
    int number = 0;         // the engine's extended result code (or our own number)
    QString description;
    bool engine = false;    // number is the engine's code (busy, disk full, ...)
    QString file;           // the database file of an engine fault
    bool waitGivenUp = false;  // busy: the user gave up waiting on another PC when asked
    bool reading = false;      // the statement only read (a busy wait speaks of reading)
    bool saving = false;       // the statement was part of a save (DbSaving)
    // The file at the connection's path is no longer the one it opened (a
    // restore put another file there): nothing was read from or written to it.
    bool replaced = false;
    // The errno of the last system call the engine's file layer failed on the
    // database file (0: none): a read the disk failed may come back as
    // another code (a failed read of the header leaves the key wrong).
    int fileErrno = 0;
    DbError() = default;
    DbError(int n, QString d) : number(n), description(std::move(d)) {}
    const char* what() const noexcept override { return "database error"; }
};

// Buffered result of a query: all rows read at once, then walked forward.
class Recordset {
public:
    bool isOpen() const { return open_; }
    int RecordCount() const { return open_ ? int(rows_.size()) : -1; }
    bool eof() const { return !open_ || pos_ >= rows_.size(); }
    void MoveNext() { ++pos_; }
    void MoveFirst() { pos_ = 0; }
    int position() const { return int(pos_); }
    void seek(int row) { pos_ = row; }
    void Close();

    int fieldCount() const { return int(names_.size()); }
    QString fieldName(int i) const { return names_.value(i); }
    int fieldIndex(const QString& name) const;
    // Value of the current row; invalid QVariant stands for NULL. Throws DbError
    // when the field does not exist or the recordset is not on a row.
    QVariant field(int i) const;
    QVariant field(const QString& name) const;
    bool isNull(const QString& name) const { return field(name).isNull(); }
    // Convenience readers: NULL gives "" / 0. The by-index forms skip the name
    // lookup for loops over many rows (fieldIndex once, then the index).
    QString text(const QString& name) const;
    qint64 toInt(const QString& name) const;
    double toDouble(const QString& name) const;
    QString text(int i) const;
    qint64 toInt(int i) const;
    double toDouble(int i) const;

    const QStringList& names() const { return names_; }
    const QVector<QVariantList>& rows() const { return rows_; }

private:
    friend class SqliteDb;
    friend class RowReader;
    void indexNames();
    bool open_ = false;
    QStringList names_;
    // Field names to indices, built once per query: exact spelling first,
    // then case-folded (the first of equal names wins, as in a scan).
    QHash<QString, int> exact_, folded_;
    QVector<QVariantList> rows_;
    qsizetype pos_ = 0;
};

// Forward-only result: the statement is stepped and each row converted only
// when it is read, so a long listing never holds its whole result. Use it
// where a fill steps once through the rows; a Recordset where the row count
// or random access is needed. Resolve field indexes once, before the loop.
class RowReader {
public:
    RowReader() = default;
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    bool isOpen() const { return st_ != nullptr; }
    // Steps to the next row: false at the end, and on a fault (failed()).
    bool next();
    bool failed() const { return failed_; }
    const DbError& error() const { return error_; }
    // Rows stepped so far.
    int rowsRead() const { return read_; }
    void Close();

    int fieldCount() const { return int(row_.names_.size()); }
    QString fieldName(int i) const { return row_.names_.value(i); }
    const QStringList& names() const { return row_.names_; }
    int fieldIndex(const QString& name) const { return row_.fieldIndex(name); }
    // Values of the current row, converted as Recordset converts them. Throw
    // DbError when the field does not exist or the reader is not on a row.
    bool isNull(int i) const;
    QVariant field(int i) const;
    QString text(int i) const;
    qint64 toInt(int i) const;
    double toDouble(int i) const;
    // The stored UTF-8 of a text value, valid until the next step.
    QByteArrayView utf8(int i) const;
    // The current row as a one-row Recordset, for fills written against one.
    const Recordset& row();

    // Runs once when a step fails (the data layer's box).
    std::function<void(const DbError&)> onFault;

private:
    friend class SqliteDb;
    void check(int i) const;
    SqliteDb* db_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    Recordset row_;  // names, their index, and the current row once asked for
    bool onRow_ = false;
    bool converted_ = false;
    bool failed_ = false;
    int read_ = 0;
    DbError error_;
};

class SqliteDb {
public:
    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // Opens (or creates, when create is true) the file. A non-empty password
    // keys the file with SQLCipher; an empty one opens a plain file. A file
    // it creates (or finds empty) is its own: checkFile looks at its inode
    // only, never at a restore mark that its own writes put there.
    bool open(const QString& path, const QString& password, bool readOnly, bool create,
              DbError* err);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    bool readOnly() const { return readOnly_; }
    QString path() const { return path_; }
    sqlite3* handle() const { return db_; }

    bool query(const QString& sql, const SqlParams& params, Recordset* out, DbError* err);
    // Prepares and binds; the rows come with out->next().
    bool read(const QString& sql, const SqlParams& params, RowReader* out, DbError* err);
    bool exec(const QString& sql, const SqlParams& params, qint64* changes, DbError* err);
    // Runs several statements without values (schema scripts).
    bool execScript(const QString& sql, DbError* err);
    qint64 lastInsertId() const;
    bool inTransaction() const;
    // Statements of this connection that failed so far: work of several
    // statements tells by it whether any of them failed, whoever reported it.
    quint64 faultCount() const { return faults_; }
    // False, with the fault in *err (DbError::replaced), when the file at the
    // connection's path is not the database it opened: a restore renamed
    // another over it (whatever the connection reads or writes is the old
    // one), or wrote a backup into it (its restore mark moved on). One stat of
    // the path and one read of the mark; every statement passes it before it
    // runs, a transaction once more after its write lock is taken. A fault
    // reading the mark is the statement's own (busy, disk).
    bool checkFile(DbError* err);
    // The mark a restore writes into the copy it puts into a database file in
    // place (the header's user_version, one more than the file had).
    static constexpr const char* kRestoreMark = "PRAGMA user_version";

    // Throwing forms for code without its own error report.
    Recordset queryOrThrow(const QString& sql, const SqlParams& params = {});
    qint64 execOrThrow(const QString& sql, const SqlParams& params = {});
    // A reader whose statement did not run throws; a step that fails later
    // leaves out->failed() and out->error() for the caller to throw.
    void readOrThrow(const QString& sql, const SqlParams& params, RowReader* out);

    // Another PC's lock: a statement waits in short steps, keeping the screen
    // painted, and after kBusyAskMs asks whether to go on waiting (see
    // SetDbBusyHooks). Cancel fails the statement with SQLITE_BUSY.
    static constexpr int kBusyStepMs = 50;
    static constexpr int kBusyAskMs = 3000;
    // The longest wait of work that runs without the question (the backup's
    // copy, connections of worker threads).
    static constexpr int kBusyTimeoutMs = 15000;
    // Page cache of a connection in KiB (set after the key, so pages are kept decrypted).
    static constexpr int kCacheKiB = 64 * 1024;
    // The file format every database of the program has, pinned after the key
    // so a library upgrade cannot change it silently.
    static constexpr const char* kCipherFormat = "PRAGMA cipher_page_size = 4096; PRAGMA kdf_iter = 256000;";

    // From this call on, the engine opens every file of this process without
    // following a link at its last step (O_NOFOLLOW; the engine of this
    // system has no no-follow open of its own), and never reads a link to
    // name a file: a link there fails the open with ELOOP, its target never
    // opened. A folder given as /proc/self/fd/N (one opened and checked by
    // the caller) is opened as it is, so that a database named through it
    // keeps its journal and its folder's sync in that same folder.
    static void refuseLinksAtOpen();
    // The file the engine opened as db's main database, by fstat of the
    // engine's own descriptor (what was opened, not what the path names
    // now); false where not known (refuseLinksAtOpen not called).
    static bool openedFile(sqlite3* db, struct stat* st);
    // The errno of the engine's last failed open of path (its full name as
    // the engine gives it), 0 when its last open went through.
    static int openErrno(const QByteArray& path);
    // Whether one of the engine's looks at path by its name (refuseLinksAtOpen
    // called) met a link there, which its open may no longer find.
    static bool linkSeenAt(const QByteArray& path);
    // Forgets them, for a caller whose names (/proc/self/fd/N/...) start anew.
    static void forgetLinksSeen();
    // Stands for the system's open in the engine's opens from here on (with
    // O_NOFOLLOW added as above); none: the system's own. For a caller whose
    // file calls go through a seam of its own (the admin tool's restore).
    static void routeEngineOpens(std::function<int(const char* path, int flags, int mode)> open);

private:
    friend class RowReader;
    // Prepares the statement and binds its values; a value count that differs
    // from the statement's placeholders fails (SQLITE_RANGE) with nothing run.
    bool prepare(const QString& sql, const SqlParams& params, sqlite3_stmt** st, DbError* err);
    static int busyHandler(void* self, int count);
    void endBusyWait();
    // Runs what the wait lets happen (events, its question) so that a
    // statement run by it on this connection keeps the wait as it was.
    void whileWaiting(const std::function<void()>& events);
    // A statement begun while that runs: refused (true), err said as busy.
    bool refusedWhileWaiting(DbError* err);
    bool fail(DbError* err);
    bool fileReplaced() const;
    bool readMark(int* mark, DbError* err);
    // Whether the file is still the one opened (its inode and restore mark);
    // false, err set, when the mark could not be read.
    bool sameFile(bool* same, DbError* err);
    DbError replacedFault() const;
    // The statement being stepped only reads: the wait question says so.
    bool reading_ = false;
    quint64 faults_ = 0;
    bool busyGivenUp_ = false;
    qint64 busyWaitedMs_ = 0;
    bool busyShown_ = false;     // the wait cursor is up
    bool busyHolding_ = false;   // input is held (through the question too)
    int busyEvents_ = 0;         // events the wait lets happen are running
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    QString path_;
    // Device and inode of the file the connection opened (POSIX); not known
    // (no check) for a database in memory or where the system has none.
    bool idKnown_ = false;
    quint64 dev_ = 0;
    quint64 ino_ = 0;
    // The restore mark the file had when the connection opened it; not kept
    // for a file the connection made itself (no restore writes into it).
    bool markKnown_ = false;
    int mark_ = 0;
    sqlite3_stmt* markSt_ = nullptr;
};

// What a wait on another PC's lock does beyond sleeping: show a wait cursor
// (on while waiting, off after the statement), ask the question whether to go
// on waiting (true: wait again), and hold what the user types and clicks
// meanwhile (on with the cursor, kept on through the question, which gets
// only what the user does once it is seen, and off after the statement; the
// holder hands it on once back in the event loop). Unset, there is no cursor,
// the question goes to the message seam with Cancel as its default, and the
// window system keeps the input unread until the wait is over.
struct DbBusyHooks {
    std::function<void(bool on)> waitCursor;
    std::function<bool(const QString& question)> askRetry;
    std::function<void(bool on)> holdInput;
    // One pass of the event loop while a statement waits: everything but the
    // user's input, which the window system keeps for after the wait.
    std::function<void()> readEvents;
    // The box saying a statement given up at the question failed, shown as
    // the question was; false: not shown (the message seam's box then).
    std::function<bool(const QString& text)> tellGivenUp;
};
DbBusyHooks& dbBusyHooks();
// The question asked when another PC holds the database; a statement that
// only reads (a list, a report) is not saving anything of the user's.
QString DbBusyQuestion(bool reading = false);

// While one lives, every statement of the thread is part of a save: a read
// the save makes first (a duplicate check, the next code) waits and fails as
// the save does, and its boxes say that nothing was saved and the typing stays.
class DbSaving {
public:
    DbSaving();
    ~DbSaving();
    DbSaving(const DbSaving&) = delete;
    DbSaving& operator=(const DbSaving&) = delete;
    static bool active();
};

// BEGIN IMMEDIATE on construction (a SAVEPOINT when a transaction is already
// open), ROLLBACK in the destructor unless commit() succeeded.
class Transaction {
public:
    explicit Transaction(SqliteDb& db, bool exclusive = false);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool ok() const { return started_; }
    const DbError& error() const { return error_; }
    bool commit();
    void rollback();

private:
    SqliteDb& db_;
    bool started_ = false;
    bool done_ = false;
    bool nested_ = false;
    QString savepoint_;
    DbError error_;
};
