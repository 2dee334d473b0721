// Prints the time of the database layer's work beside the same work through
// the bare engine API, and the ratio of the two.
#include "benchutil.h"
#include "mdbfunc.h"
#include "schema.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace {

// One key for both sides, since the layer opens files that the bare connection wrote and the other
// way round.
const char* const kKey = "bench-password-0123";

sqlite3* openBare(const QString& path)
{
    // The caller closes the handle. The file is created when it does not exist yet.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The key must be given before any statement touches the file, because even reading the schema
    // needs the decrypted pages.
    sqlite3_key(db, kKey, int(strlen(kKey)));
    // the same settings as the layer's connection, page cache included
    sqlite3_exec(db, "PRAGMA cipher_page_size = 4096; PRAGMA kdf_iter = 256000; SELECT count(*) FROM sqlite_master;"
                     "PRAGMA cache_size = -65536;"
                     "PRAGMA foreign_keys = ON; PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;",
                 nullptr, nullptr, nullptr);
    // Waits up to 15 seconds for a lock held elsewhere before a statement fails as busy.
    sqlite3_busy_timeout(db, 15000);
    return db;
}

void execBare(sqlite3* db, const char* sql)
{
    // SQLite allocates the message, so it is released with sqlite3_free. An error is printed and
    // the program goes on.
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "bare: %s\n  in %s\n", msg, sql);
        sqlite3_free(msg);
    }
}

// One untimed run first, so both sides start with the pages in the cache.
double timeMs(const std::function<void()>& f, int repeat = 1, bool warm = true)
{
    // Callers pass warm = false for work that can be done once only, such as an upgrade.
    if (warm) f();
    const double t0 = bench::nowMs();
    for (int i = 0; i < repeat; ++i) f();
    // This is the mean over the repeats, not a median, so one slow run shifts it.
    return (bench::nowMs() - t0) / repeat;
}

void report(const char* what, double layer, double bare)
{
    // A ratio above 1 means the layer takes longer than the bare calls.
    std::printf("%-58s layer %10.3f ms   bare %10.3f ms   ratio %5.2f\n", what, layer, bare, layer / bare);
}

void benchRecordset(const QString& dir)
{
    const QString path = dir + QStringLiteral("/rs.db");
    // The bare connection fills the file and is timed on it first; the layer then opens the same
    // file, so both read identical pages.
    sqlite3* db = openBare(path);
    execBare(db, "CREATE TABLE t (c1 INTEGER PRIMARY KEY, c2 TEXT, c3 TEXT, c4 REAL, c5 INTEGER, c6 TEXT,"
                 " c7 TEXT, c8 REAL, c9 INTEGER, c10 TEXT)");
    execBare(db, "BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
    for (int i = 0; i < 100000; ++i) {
        const std::string s = "텍스트 " + std::to_string(i);
        sqlite3_bind_int(ins, 1, i + 1);
        // The five text columns get the same string. SQLite must copy it, because s is rebuilt for
        // every row.
        for (int c : {2, 3, 6, 7, 10}) sqlite3_bind_text(ins, c, s.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 4, i * 1.5);
        sqlite3_bind_int(ins, 5, i % 97);
        sqlite3_bind_double(ins, 8, i / 3.0);
        sqlite3_bind_int(ins, 9, i % 13);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    execBare(db, "COMMIT");

    using Cell = std::variant<std::monostate, sqlite3_int64, double, std::string>;
    const double bare = timeMs(
        [&] {
            // The rows are declared inside the timed function, so freeing them counts, just as the
            // layer's run includes destroying its Recordset.
            std::vector<std::vector<Cell>> rows;
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT * FROM t", -1, &st, nullptr);
            const int n = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<Cell> row;
                row.reserve(n);
                for (int c = 0; c < n; ++c) {
                    // The type is asked before the value is fetched, since a fetch that converts
                    // would leave the type undefined.
                    switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER: row.emplace_back(sqlite3_column_int64(st, c)); break;
                    case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, c)); break;
                    case SQLITE_TEXT:
                        row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                     size_t(sqlite3_column_bytes(st, c))));
                        break;
                    // NULL lands here and is kept as the empty alternative of the variant.
                    default: row.emplace_back(); break;
                    }
                }
                rows.push_back(std::move(row));
            }
            sqlite3_finalize(st);
        },
        3);
    // Closed before the layer connects, so the two connections never hold the file at the same
    // time.
    sqlite3_close(db);

    DBConnect(path, QString::fromLatin1(kKey));
    int count = 0;
    const double layer = timeMs(
        [&] {
            Recordset rs;
            count = OpenRecordset(rs, QStringLiteral("SELECT * FROM t"));
        },
        3);
    DBTerminate();
    // A layer that failed or stopped early would look fast, so the count is checked before the
    // figure is printed.
    if (count != 100000) std::fprintf(stderr, "unexpected row count %d\n", count);
    report("OpenRecordset, 100,000 rows x 10 columns", layer, bare);
}

void benchNextCode(const QString& dir)
{
    const QString path = dir + QStringLiteral("/code.db");
    sqlite3* db = openBare(path);
    execBare(db, "CREATE TABLE sale (code TEXT PRIMARY KEY, ccode TEXT NOT NULL DEFAULT '')");
    execBare(db, "BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO sale (code) VALUES (?)", -1, &ins, nullptr);
    char buf[32];
    // A code is 12 characters: "24", the day number in four digits, "01", then the line number in
    // four digits. So i = 50,099 gives "240500010100", the last line of day 500.
    for (int i = 0; i < 100000; ++i) {
        // 1,000 days x 100 lines for user 01
        std::snprintf(buf, sizeof buf, "24%04d01%04d", i / 100, i % 100 + 1);
        sqlite3_bind_text(ins, 1, buf, -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    execBare(db, "COMMIT");
    // Day 500 of user 01, in the middle of the table, so the search cannot profit from standing at
    // either end of the index.
    const QString prefix = QStringLiteral("24050001");
    const QByteArray p8 = prefix.toUtf8();
    const double bare = timeMs(
        [&] {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT MAX(code) FROM sale WHERE code >= ? AND code < ? AND substr(code, 1, 8) = ?"
                               " AND substr(code, -4) BETWEEN '0000' AND '9999'",
                               -1, &st, nullptr);
            // the prefix's index range, then the exact tests
            const QByteArray upper = p8 + QByteArray("\xF4\x8F\xBF\xBF");
            // Codes are compared byte by byte, and the bytes added to upper sort after any digit,
            // so the range holds every code that starts with the prefix and the key's index can
            // serve it.
            sqlite3_bind_text(st, 1, p8.constData(), int(p8.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, p8.constData(), int(p8.size()), SQLITE_TRANSIENT);
            std::string next;
            // MAX without a matching row still returns one row, holding NULL; the type test
            // catches that and leaves next empty.
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL) {
                const std::string max(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                // The highest code is "240500010100": from position 8 it reads "0100", so 100 + 1
                // gives "240500010101".
                std::snprintf(buf, sizeof buf, "%s%04d", p8.constData(), std::stoi(max.substr(8)) + 1);
                next = buf;
            }
            sqlite3_finalize(st);
        },
        20);
    sqlite3_close(db);
    DBConnect(path, QString::fromLatin1(kKey));
    QString next;
    const double layer = timeMs(
        [&] { next = GetNextPrefixCode(QStringLiteral("sale"), QStringLiteral("code"), 12, prefix); }, 20);
    DBTerminate();
    if (next != QStringLiteral("240500010101")) std::fprintf(stderr, "unexpected next code %s\n", qPrintable(next));
    report("GetNextPrefixCode, 100,000-row table (one call)", layer, bare);
}

// A file whose 'cust' row reads 0 although step 1 ran once: the upgrade runs
// every step again over the stored vehicles and dispatch rows.
void makeUpgradeFile(const QString& path, int vehicles, int dispatch)
{
    {
        // The inner block ends the life of this connection before DBConnect opens the same file.
        SqliteDb db;
        DbError e;
        db.open(path, QString::fromLatin1(kKey), false, true, &e);
        CreateBaseline(db, &e);
    }
    DBConnect(path, QString::fromLatin1(kKey));
    // Skips waiting for the disk while the file is being filled. The setting belongs to this
    // connection, so the timed ones do not inherit it.
    Conn().execScript(QStringLiteral("PRAGMA synchronous = OFF"), nullptr);
    {
        Transaction tx(Conn());
        for (int i = 0; i < vehicles; ++i)
            Conn().execOrThrow(QStringLiteral("INSERT INTO delcar (carno, carmodel) VALUES (?, '버스')"),
                               {QStringLiteral("차%1").arg(i)});
        tx.commit();
    }
    DBpatch_MDB(0);
    {
        Transaction tx(Conn());
        // The last four characters of '0000' and the number make the vehicle code: 12 becomes
        // '0012'. Beyond 9999 the codes would repeat, so the dispatch rows below stay within 9999
        // vehicles.
        Conn().execOrThrow(QStringLiteral("UPDATE delcar SET carcode = substr('0000' || code, -4), tvocode = 1 + code % 3"));
        // Codes 0001 to 0300 are the ones the dispatch rows name as driver, so the upgrade can
        // find a workplace for each row.
        for (int i = 0; i < 300; ++i)
            Conn().execOrThrow(QStringLiteral("INSERT INTO tvinsa_mast (code, tvocode) VALUES (?, ?)"),
                               {QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')), 1 + i % 3});
        for (int i = 0; i < dispatch; ++i)
            Conn().execOrThrow(QStringLiteral("INSERT INTO tvattend (dealdate, carno, dvcode1) VALUES (?, ?, ?)"),
                               {QStringLiteral("2024-%1").arg(i % 365), QStringLiteral("%1").arg(i % qMin(vehicles, 9999) + 1, 4, 10, QLatin1Char('0')),
                                QStringLiteral("%1").arg(i % 300 + 1, 4, 10, QLatin1Char('0'))});
        // Back to what an older file holds: no workplace on dispatch rows.
        Conn().execOrThrow(QStringLiteral("UPDATE tvattend SET tvocode = 0"));
        Conn().execOrThrow(QStringLiteral("UPDATE dbversion SET ver = 0 WHERE dbid = 'cust'"));
        tx.commit();
    }
    DBTerminate();
}

void benchUpgrade(const QString& dir, int vehicles, int dispatch)
{
    // The number of dispatch rows is part of both file names, which keeps the two calls from main
    // apart in the one directory.
    const QString layerFile = dir + QStringLiteral("/up_layer_%1.db").arg(dispatch);
    const QString bareFile = dir + QStringLiteral("/up_bare_%1.db").arg(dispatch);
    makeUpgradeFile(layerFile, vehicles, dispatch);
    // Copied after the file is closed and before the layer upgrades it, so both sides start from
    // the same content.
    QFile::copy(layerFile, bareFile);

    DBConnect(layerFile, QString::fromLatin1(kKey));
    // Timed once without a warm-up, because the first run raises the stored version and a second
    // would not meet the same work.
    const double layer = timeMs([] { DBpatch_MDB(ReadDBVersion()); }, 1, false);
    // Counted while the connection is still open. Anything but zero means the upgrade skipped
    // rows, and its time would not be comparable.
    const qint64 left = GetRecordCount(QStringLiteral("tvattend"), QStringLiteral("tvocode = 0"));
    DBTerminate();
    if (left != 0) std::fprintf(stderr, "%lld dispatch rows without workplace\n", left);

    // The statements that change data, run directly in one transaction each step.
    sqlite3* db = openBare(bareFile);
    // Three transactions, one for each version step, so the baseline pays for three commits as
    // well.
    const double bare = timeMs([&] {
        execBare(db, "BEGIN EXCLUSIVE");
        execBare(db, "UPDATE delcar SET carcode = '' WHERE carcode IS NULL");
        execBare(db, "UPDATE dbversion SET ver = 1 WHERE dbid = 'cust'");
        execBare(db, "COMMIT");
        execBare(db, "BEGIN EXCLUSIVE");
        execBare(db, "UPDATE dbversion SET ver = 2 WHERE dbid = 'cust'");
        execBare(db, "COMMIT");
        execBare(db, "BEGIN EXCLUSIVE");
        // Without the EXISTS test, a row whose driver is not in tvinsa_mast would have its
        // workplace set to NULL instead of being left alone.
        execBare(db, "UPDATE tvattend SET tvocode = (SELECT i.tvocode FROM tvinsa_mast AS i WHERE i.code = tvattend.dvcode1)"
                     " WHERE tvocode = 0 AND EXISTS (SELECT 1 FROM tvinsa_mast AS i WHERE i.code = tvattend.dvcode1)");
        execBare(db, "UPDATE dbversion SET ver = 3 WHERE dbid = 'cust'");
        execBare(db, "COMMIT");
    }, 1, false);
    sqlite3_close(db);
    char what[96];
    std::snprintf(what, sizeof what, "upgrade to 3, %d vehicles, %d dispatch rows", vehicles, dispatch);
    report(what, layer, bare);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("database layer against the bare engine (encrypted files, same process)\n");
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // execOrThrow reports failures by exception; one that gets here ends the run with code 1,
    // while the figures printed so far stand.
    try {
        benchRecordset(dir.path());
        benchNextCode(dir.path());
        benchUpgrade(dir.path(), 5000, 50000);
        // Twice the vehicles and twice the dispatch rows, so the two lines together show how the
        // upgrade grows.
        benchUpgrade(dir.path(), 10000, 100000);
    } catch (const DbError& e) {
        std::fprintf(stderr, "database error %d: %s\n", e.number, e.description.toUtf8().constData());
        return 1;
    }
    return 0;
}
