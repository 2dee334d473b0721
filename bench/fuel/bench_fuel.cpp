// A year of fuel lines for 500 vehicles (about 180,000 lines) and a year of
// dispatch rows (one per vehicle and day, so every line finds its course).
// Times, on the clock of bench/common/benchutil.h, alternating after a
// warm-up:
// - posting lines through InsertLine against the same three statements (the
//   line, the balance, the stock) in one transaction each;
// - FR61020 and FR61035 refreshed on their screens against the same
//   statement stepped through the bare engine API, summed, pivoted and turned
//   into the same texts in plain arrays, then set into a plain grid.
// Each report at two sizes (n and 2n) for the growth.
#include "benchdb.h"
#include "benchutil.h"
#include "fakeseams.h"
#include "fr61020.h"
#include "fr61030.h"
#include "fuelposting.h"
#include "fuelreports.h"
#include "mdbfunc.h"
#include "spreadgrid.h"
#include "znterm.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHash>
#include <QLineEdit>
#include <cstdio>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// vehicle() wraps its index at this count, so a running line number can be passed straight in. The
// dispatch rows in fill() use the same codes, which is what lets the course join match.
constexpr int kVehicles = 500;
constexpr int kYearLines = 180000;
constexpr int kRuns = 7;
constexpr int kBatch = 400;  // lines posted per timed run

// Four digits with leading zeros, counted from 1: index 0 gives "0001", 499 gives "0500" and 500
// starts again at "0001".
QString vehicle(int i) { return QStringLiteral("%1").arg(1 + i % kVehicles, 4, 10, QLatin1Char('0')); }

// A failure is printed with its statement and the run goes on; nothing is returned to the caller.
void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
}

void bindText(sqlite3_stmt* st, int i, const QString& t)
{
    const QByteArray u = t.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because the UTF-8 buffer
    // dies when this function returns.
    sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Small master tables go through the wrapper. The two large tables use one prepared statement each
// on the raw handle, so that loading some 360,000 rows stays short.
void fill()
{
    SqliteDb& db = Conn();
    {
        // The inner block ends this transaction before the raw BEGIN further down, as SQLite does
        // not nest BEGIN on one connection.
        Transaction tx(db);
        db.execOrThrow(QStringLiteral("INSERT INTO product_m (code, name, norm) VALUES ('000001', '경유', '리터')"));
        for (int s = 1; s <= 3; ++s) {
            db.execOrThrow(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (?, ?)"), {s, QStringLiteral("탱크%1").arg(s)});
            db.execOrThrow(QStringLiteral("INSERT INTO invn_real (pcode, ocode, scode, qnt) VALUES ('000001', 1, ?, 1000000)"), {s});
        }
        for (int i = 0; i < kVehicles; ++i) {
            db.execOrThrow(QStringLiteral("INSERT INTO customer (code, compname, part) VALUES (?, ?, 1)"),
                           {vehicle(i), QStringLiteral("서울70바%1").arg(i)});
            db.execOrThrow(QStringLiteral("INSERT INTO delcar (carcode) VALUES (?)"), {vehicle(i)});
            db.execOrThrow(QStringLiteral("INSERT INTO tvinsa_mast (code, name) VALUES (?, ?)"),
                           {vehicle(i), QStringLiteral("기사%1").arg(i)});
        }
        tx.commit();
    }
    sqlite3* h = db.handle();
    // One transaction covers both large loads up to the COMMIT at the end, which saves a commit
    // per row.
    exec(h, "BEGIN");
    // About 493 lines a day over 2025, written by users 01 to 03.
    sqlite3_stmt* st = nullptr;
    // Four values vary: code, vehicle, the line number that picks tank 1 to 3, and the date. The
    // constants agree with each other: 40 x 1500 = 60000, and 54545 + 5455 = 60000.
    sqlite3_prepare_v2(h,
                       "INSERT INTO sale (code, ccode, scode, pcode, pname, pnorm, qnt, price, amount, tax, dc, total,"
                       " dealdate, charge, regucode, tcode, dealtime) VALUES (?, ?, 1 + ? % 3, '000001', '경유', '리터',"
                       " 40, 1500, 54545, 5455, 0, 60000, ?, '01', '01', 1, '0900')",
                       -1, &st, nullptr);
    const QDate first(2025, 1, 1);
    QHash<QString, int> serial;
    for (int n = 0; n < kYearLines; ++n) {
        const QDate d = first.addDays(n * 365 / kYearLines);
        const QString prefix = d.toString(QStringLiteral("yyMMdd")) + QStringLiteral("0%1").arg(1 + n % 3);
        // A serial is kept per day and user, so codes do not repeat. The first line gets "250101"
        // + "01" + "0001". With about 165 lines per prefix, the four digits are ample.
        bindText(st, 1, prefix + QStringLiteral("%1").arg(++serial[prefix], 4, 10, QLatin1Char('0')));
        bindText(st, 2, vehicle(n));
        sqlite3_bind_int(st, 3, n);
        bindText(st, 4, d.toString(QStringLiteral("yyyy-MM-dd")));
        sqlite3_step(st);
        // A reset readies the statement for the next row but keeps its bindings; all four are
        // bound again at the top of the loop.
        sqlite3_reset(st);
    }
    // Finalized here because the same pointer receives the next prepared statement.
    sqlite3_finalize(st);
    // A dispatch row per vehicle and day: 60 courses, a vehicle keeps its course.
    sqlite3_prepare_v2(h, "INSERT INTO tvattend (dealdate, cosno, carno, dvcode1) VALUES (?, ?, ?, ?)", -1, &st, nullptr);
    // Stops on reaching 1 January 2026, after 365 days x 500 vehicles = 182,500 rows.
    for (QDate d = first; d.year() == 2025; d = d.addDays(1)) {
        const QString day = d.toString(QStringLiteral("yyyy-MM-dd"));
        for (int v = 0; v < kVehicles; ++v) {
            bindText(st, 1, day);
            // The course depends on the vehicle alone: indexes 0, 60 and 120 all drive course 1.
            // As 500 = 8 x 60 + 20, courses 1 to 20 have nine vehicles and the others eight.
            sqlite3_bind_int(st, 2, 1 + v % 60);
            bindText(st, 3, vehicle(v));
            bindText(st, 4, vehicle(v));
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    exec(h, "COMMIT");
}

// The same work without the procedures: next code by the program, then the
// three statements in one transaction.
int bareSerial = 0;
// Here n only chooses the vehicle. The code comes from bareSerial, which runs on across batches,
// so no code comes up twice.
void bareLine(int n)
{
    SqliteDb& db = Conn();
    const QString code = QStringLiteral("26063099%1").arg(++bareSerial, 4, 10, QLatin1Char('0'));
    const QString now = QStringLiteral("2026-06-30 12:00:00");
    Transaction tx(db);
    db.execOrThrow(QStringLiteral("INSERT INTO sale (code, ccode, scode, pcode, pname, pnorm, qnt, price, amount, tax, dc,"
                                  " total, dealdate, charge, regucode, tcode, prnbigo, dealtime)"
                                  " VALUES (?, ?, 1, '000001', '경유', '리터', 40, 1500, 54545, 5455, 0, 60000, '2026-06-30',"
                                  " '99', '99', 1, '', '1200')"),
                   {code, vehicle(n)});
    // The balance rises by the line's total, 60000, and the stock below falls by its quantity, 40,
    // matching the constants inserted above.
    db.execOrThrow(QStringLiteral("UPDATE customer SET curn_baln_sale = curn_baln_sale + ?, lastmodify = ? WHERE code = ?"),
                   {60000.0, now, vehicle(n)});
    db.execOrThrow(QStringLiteral("UPDATE invn_real SET qnt = qnt + ?, lastmodify = ? WHERE pcode = '000001' AND ocode = 1"
                                  " AND scode = 1"),
                   {-40.0, now});
    tx.commit();
}

// The counter behind n also feeds bareLine, so only about half of each 1,000 values arrive here.
// The date moves on every 1,000: n = 2500 gives 2026-01-03.
bool procedureLine(int n)
{
    // 500 lines a day by user 01 (a day and user hold at most 9,999).
    const fuel::LineHeader header{QDate(2026, 1, 1).addDays(n / 1000).toString(QStringLiteral("yyyy-MM-dd")),
                                  QStringLiteral("000001"), 1, QStringLiteral("01")};
    return fuel::InsertLine(header, {vehicle(n), 40, 1500, 60000, {}}).ok();
}

// A prepared statement with its text values bound.
struct Bare {
    sqlite3_stmt* st = nullptr;
    // Values are bound in list order from parameter 1. SQLITE_STATIC makes no copy, so the strings
    // must outlive the statement; the callers pass string literals down from main.
    Bare(const char* sql, std::initializer_list<const char*> values)
    {
        sqlite3_prepare_v2(Conn().handle(), sql, -1, &st, nullptr);
        int i = 0;
        for (const char* v : values) sqlite3_bind_text(st, ++i, v, -1, SQLITE_STATIC);
    }
    ~Bare() { sqlite3_finalize(st); }
    // True only while a row is ready. The end of the result and an error both give false and end
    // the caller's loop.
    bool step() { return sqlite3_step(st) == SQLITE_ROW; }
    QString text(int c) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    }
};

// Julian day of "YYYY-MM-DD" by position; 0 for anything else.
qint64 bareDay(const unsigned char* t, int n)
{
    // The length is tested first, so the fixed positions are read only in a text of ten bytes. A
    // NULL column has length 0 and leaves here without its pointer being touched.
    if (n != 10 || t[4] != '-' || t[7] != '-') return 0;
    auto num = [t](int at, int len) {
        int v = 0;
        for (int i = at; i < at + len; ++i) {
            // A character that is no digit gives -1, which makes the QDate below invalid and the
            // result 0.
            if (t[i] < '0' || t[i] > '9') return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    const QDate d(num(0, 4), num(5, 2), num(8, 2));
    return d.isValid() ? d.toJulianDay() : 0;
}

// FR61020's work by the plainest means: the statement, the days × vehicles
// pivot with its totals, the same texts into a plain grid.
void bareDaily(grid::SpreadGrid* g, const char* from, const char* to)
{
    const QDate first = QDate::fromString(QString::fromLatin1(from), Qt::ISODate);
    // Both ends count: 1 to 30 June is 29 days apart, hence 30 rows.
    const int days = int(first.daysTo(QDate::fromString(QString::fromLatin1(to), Qt::ISODate))) + 1;
    Bare q("SELECT s.ccode, s.dealdate, SUM(s.qnt) AS sumqnt FROM sale AS s WHERE s.dealdate BETWEEN ? AND ?"
           " GROUP BY s.ccode, s.dealdate ORDER BY s.ccode",
           {from, to});
    std::vector<QString> vehicles;
    std::vector<std::vector<double>> qty;  // [vehicle][day], NaN: no line
    std::string last;
    while (q.step()) {
        const char* code = reinterpret_cast<const char*>(sqlite3_column_text(q.st, 0));
        // The statement orders by vehicle, so a changed code always means a new vehicle and
        // comparing with the previous row is enough. The comparison uses raw bytes, and a QString
        // is made once per vehicle.
        if (vehicles.empty() || last != code) {
            last = code;
            vehicles.push_back(q.text(0));
            qty.emplace_back(size_t(days), std::numeric_limits<double>::quiet_NaN());
        }
        const qint64 d = bareDay(sqlite3_column_text(q.st, 1), sqlite3_column_bytes(q.st, 1)) - first.toJulianDay();
        // Dates that bareDay could not read come back as 0, turn strongly negative after the
        // subtraction and are dropped here with those outside the range.
        if (d < 0 || d >= days) continue;
        double& cell = qty.back()[size_t(d)];
        // NaN plus a number stays NaN, so the first quantity must start from 0.
        cell = (std::isnan(cell) ? 0 : cell) + sqlite3_column_double(q.st, 2);
    }
    const int nv = int(vehicles.size());
    std::vector<double> dayTotals(size_t(days), 0.0), vehicleTotals(size_t(nv), 0.0);
    double total = 0;
    g->setRedraw(false);
    // Emptying the rows before the columns change drops the texts of the previous run. The new
    // layout has column 1 for day totals, vehicles from column 2, and a last row for vehicle
    // totals.
    g->setMaxRows(0);
    g->setMaxCols(1 + nv);
    g->setMaxRows(days + 1);
    for (int v = 0; v < nv; ++v) {
        g->sheet()->setHeaderText(0, v + 2, vehicles[size_t(v)]);
        for (int d = 0; d < days; ++d) {
            const double x = qty[size_t(v)][size_t(d)];
            // A day without a line stays blank, which keeps it apart from a day whose quantities
            // sum to 0.
            if (std::isnan(x)) continue;
            g->setText(v + 2, d + 1, fuel::PlainNumberText(x));
            dayTotals[size_t(d)] += x;
            vehicleTotals[size_t(v)] += x;
            total += x;
        }
    }
    for (int d = 0; d < days; ++d) {
        g->setText(0, d + 1, first.addDays(d).toString(QStringLiteral("MM.dd")));
        g->setText(1, d + 1, fuel::PlainNumberText(dayTotals[size_t(d)]));
    }
    g->setText(0, days + 1, QStringLiteral("합계"));
    g->setText(1, days + 1, fuel::PlainNumberText(total));
    for (int v = 0; v < nv; ++v) g->setText(v + 2, days + 1, fuel::PlainNumberText(vehicleTotals[size_t(v)]));
    g->setRedraw(true);
}

// The course statement of FR61030/FR61035 as the screen runs it.
const char* const kCourseSql =
    "SELECT a.cosno, s.dealdate, s.ccode, s.qnt FROM sale AS s LEFT JOIN ("
    "SELECT t.dealdate, t.carno, t.cosno FROM tvattend AS t JOIN (SELECT MIN(code) AS code FROM tvattend"
    " WHERE dealdate BETWEEN ? AND ? GROUP BY dealdate, carno) AS m ON m.code = t.code"
    ") AS a ON a.carno = s.ccode AND a.dealdate = s.dealdate WHERE s.dealdate BETWEEN ? AND ? AND s.pcode = ?"
    " ORDER BY a.cosno, s.dealdate, s.ccode, s.code";

// FR61035's work by the plainest means: the statement, a sum per course in
// the order met, the same texts into a plain grid.
void bareCourseSums(grid::SpreadGrid* g, const char* from, const char* to)
{
    // The range is bound twice, for the dispatch subquery and for the fuel lines. MIN(code) leaves
    // one dispatch row per vehicle and day, so a second one cannot double a line, and the LEFT
    // JOIN keeps lines without a course as NULL.
    Bare q(kCourseSql, {from, to, from, to, "000001"});
    std::vector<std::pair<QString, double>> sums;
    // Maps a course to its index in sums, which itself keeps the order in which courses were met.
    std::map<qint64, size_t> at;
    bool lastNull = false;
    qint64 lastCourse = -1;
    double total = 0;
    size_t cur = 0;
    while (q.step()) {
        const bool null = sqlite3_column_type(q.st, 0) == SQLITE_NULL;
        const qint64 c = null ? 0 : sqlite3_column_int64(q.st, 0);
        // Rows arrive sorted by course, so the map is searched only when the course changes. The
        // null flag is compared too, because a NULL course also reads as 0.
        if (sums.empty() || null != lastNull || c != lastCourse) {
            // The smallest qint64 stands for a missing course, so that course 0 could still have a
            // sum of its own.
            const qint64 key = null ? std::numeric_limits<qint64>::min() : c;
            auto it = at.find(key);
            if (it == at.end()) {
                it = at.emplace(key, sums.size()).first;
                sums.emplace_back(null ? QStringLiteral("?") : QString::number(c), 0.0);
            }
            cur = it->second;
            lastNull = null;
            lastCourse = c;
        }
        const double x = sqlite3_column_double(q.st, 3);
        sums[cur].second += x;
        total += x;
    }
    g->setRedraw(false);
    g->setMaxRows(0);
    // One row per course and one for the grand total. The column count is left as found, so the
    // grid must already have at least four columns.
    g->setMaxRows(int(sums.size()) + 1);
    int row = 0;
    for (const auto& [text, qnt] : sums) {
        ++row;
        g->setText(1, row, text);
        g->setText(2, row, QStringLiteral("[소 계]"));
        g->setText(4, row, fuel::PlainNumberText(qnt));
    }
    g->setText(1, row + 1, QStringLiteral("[합 계]"));
    g->setText(4, row + 1, fuel::PlainNumberText(total));
    g->setRedraw(true);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::steadyHeap();
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnv env;
    if (!bench::OpenFreshDatabase(env)) return 1;
    fill();
    std::printf("%d vehicles, %d fuel lines and %d dispatch rows of 2025; %s, median of %d alternating runs\n",
                kVehicles, kYearLines, kVehicles * 365, bench::clockName(), kRuns);

    // ---- posting -----------------------------------------------------------------------
    int n = 0;
    bool failed = false;
    // Both sides draw from the one counter n. What they post is dated 2026, so the 2025 ranges of
    // the reports below still hold just the lines from fill().
    const bench::Pair post = bench::compare(
        kRuns,
        [&] {
            // The |= does not short-circuit, so every line of the batch is posted even after one
            // has failed.
            for (int i = 0; i < kBatch; ++i) failed |= !procedureLine(n++);
        },
        [&] {
            for (int i = 0; i < kBatch; ++i) bareLine(n++);
        });
    if (failed) std::printf("InsertLine failed\n");
    // Times are per batch in milliseconds: 80 ms for 400 lines would print as 200 us a line.
    std::printf("post one line through InsertLine   %8.1f us  bare %8.1f us  ratio %5.2f\n", post.ours * 1e3 / kBatch,
                post.base * 1e3 / kBatch, post.ratio());

    grid::SpreadGrid plain;
    plain.setMaxCols(6);

    // ---- FR61020: June, then May and June --------------------------------------------------
    {
        FR61020 f;
        auto run = [&](const char* from, const char* to) {
            // Refresh_Sheet takes no arguments, so the range goes into the screen's fields first;
            // the bare side gets the same two texts.
            f.hmDate->SetText1(QString::fromLatin1(from));
            f.hmDate->SetText2(QString::fromLatin1(to));
            return bench::compare(kRuns, [&] { f.Refresh_Sheet(); }, [&] { bareDaily(&plain, from, to); });
        };
        const bench::Pair a = run("2025-06-01", "2025-06-30");
        // Starting on 2 May gives 30 + 30 = 60 days, exactly twice the 30 of June, so the growth
        // compares n with 2n.
        const bench::Pair b = run("2025-05-02", "2025-06-30");
        bench::line("FR61020, one month (aim 2)", a, b, 2.0);
    }

    // ---- FR61035: half a year, then the year -----------------------------------------------
    {
        FR61035 f;
        auto run = [&](const char* from, const char* to) {
            f.hmDate->SetText1(QString::fromLatin1(from));
            f.hmDate->SetText2(QString::fromLatin1(to));
            return bench::compare(kRuns, [&] { f.Refresh_Sheet(); }, [&] { bareCourseSums(&plain, from, to); });
        };
        // 1 January to 1 July is 182 days, as near to half of 365 as whole days allow.
        const bench::Pair a = run("2025-01-01", "2025-07-01");
        const bench::Pair b = run("2025-01-01", "2025-12-31");
        bench::line("FR61035, half a year / a year (2)", a, b, 2.0);
    }
    // Both screens have gone out of scope with their blocks before the database is shut down.
    DBTerminate();
    return 0;
}
