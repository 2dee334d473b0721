// A year of fuel lines for 500 vehicles (about 180,000 lines), then 10,000
// lines posted one by one through InsertLine, in rounds that alternate with
// a baseline doing the same three statements (the line, the balance, the
// stock) by the plainest means: one transaction each, the code computed in
// the program. Prints the median time per line of each and their ratio, and
// the peak resident memory.
#include "fuelposting.h"
#include "fuelreports.h"
#include "sqlitedb.h"
#include "mdbfunc.h"
#include "schema.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <sqlite3.h>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kVehicles = 500;
constexpr int kYearLines = 180000;
constexpr int kPosted = 10000;  // the first argument may ask for fewer
constexpr int kRounds = 5;
constexpr int kWarmUp = 200;

QString vehicle(int i) { return QStringLiteral("%1").arg(1 + i % kVehicles, 4, 10, QLatin1Char('0')); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void fill()
{
    SqliteDb& db = Conn();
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
    }
    // About 493 lines a day over 2025, written by users 01 to 03.
    const QDate first(2025, 1, 1);
    QHash<QString, int> serial;
    for (int n = 0; n < kYearLines; ++n) {
        const QDate d = first.addDays(n * 365 / kYearLines);
        const QString prefix = d.toString(QStringLiteral("yyMMdd")) + QStringLiteral("0%1").arg(1 + n % 3);
        const QString code = prefix + QStringLiteral("%1").arg(++serial[prefix], 4, 10, QLatin1Char('0'));
        db.execOrThrow(QStringLiteral("INSERT INTO sale (code, ccode, scode, pcode, pname, pnorm, qnt, price, amount, tax,"
                                      " dc, total, dealdate, charge, regucode, tcode, dealtime)"
                                      " VALUES (?, ?, 1, '000001', '경유', '리터', 40, 1500, 54545, 5455, 0, 60000, ?, '01', '01', 1, '0900')"),
                       {code, vehicle(n), d.toString(QStringLiteral("yyyy-MM-dd"))});
    }
    tx.commit();
}

// The same work without the procedures: next code by the program, then the
// three statements in one transaction.
int bareSerial = 0;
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
    db.execOrThrow(QStringLiteral("UPDATE customer SET curn_baln_sale = curn_baln_sale + ?, lastmodify = ? WHERE code = ?"),
                   {60000.0, now, vehicle(n)});
    db.execOrThrow(QStringLiteral("UPDATE invn_real SET qnt = qnt + ?, lastmodify = ? WHERE pcode = '000001' AND ocode = 1"
                                  " AND scode = 1"),
                   {-40.0, now});
    tx.commit();
}

bool procedureLine(int n)
{
    // 500 lines a day by user 01 (a day and user hold at most 9,999).
    const fuel::LineHeader header{QDate(2026, 1, 1).addDays(n / 1000).toString(QStringLiteral("yyyy-MM-dd")),
                                  QStringLiteral("000001"), 1, QStringLiteral("01")};
    return fuel::InsertLine(header, {vehicle(n), 40, 1500, 60000, {}}).ok();
}

// The plainest reading of the same lines: one statement stepped through the
// engine's API into plain vectors.
size_t bareRows(const char* sql, const char* from, const char* to)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(Conn().handle(), sql, -1, &st, nullptr) != SQLITE_OK) return 0;
    sqlite3_bind_text(st, 1, from, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, to, -1, SQLITE_STATIC);
    std::vector<std::string> keys;
    std::vector<double> values;
    while (sqlite3_step(st) == SQLITE_ROW) {
        keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        values.push_back(sqlite3_column_double(st, 2));
    }
    sqlite3_finalize(st);
    return keys.size();
}

// Median milliseconds of ours and of the baseline, alternating after a warm-up.
void report(const char* what, const std::function<bool()>& ours, const std::function<void()>& base)
{
    ours();
    base();
    std::vector<double> a, b;
    QElapsedTimer t;
    for (int r = 0; r < kRounds; ++r) {
        t.start();
        if (!ours()) std::printf("%s: query failed\n", what);
        a.push_back(double(t.nsecsElapsed()) / 1e6);
        t.start();
        base();
        b.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double x = median(a), y = median(b);
    std::printf("%-34s %8.1f ms  bare %8.1f ms  ratio %5.2f\n", what, x, y, y > 0 ? x / y : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int posted = argc > 1 ? std::max(kRounds, QString::fromLocal8Bit(argv[1]).toInt()) : kPosted;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/dbMain.mdb");
    QString err;
    if (!CreateNewDatabase(path, QString(), &err) || !DBConnect(path, QString())) {
        std::fprintf(stderr, "database: %s\n", qPrintable(err));
        return 1;
    }
    QElapsedTimer t;
    t.start();
    fill();
    std::printf("%d vehicles, %d lines of a year (filled in %.1f s)\n", kVehicles, kYearLines, t.elapsed() / 1000.0);

    int n = 0;
    for (int i = 0; i < kWarmUp; ++i) {
        if (!procedureLine(n++)) return 2;
        bareLine(n++);
    }
    const int perRound = posted / kRounds;
    std::vector<double> proc, bare;
    for (int r = 0; r < kRounds; ++r) {
        t.restart();
        for (int i = 0; i < perRound; ++i)
            if (!procedureLine(n++)) return 2;
        proc.push_back(double(t.nsecsElapsed()) / 1e3 / perRound);
        t.restart();
        for (int i = 0; i < perRound; ++i) bareLine(n++);
        bare.push_back(double(t.nsecsElapsed()) / 1e3 / perRound);
    }
    const double p = median(proc), b = median(bare);
    std::printf("post one line through InsertLine   %8.1f us  (median of %d rounds of %d lines)\n", p, kRounds, perRound);
    std::printf("three bare statements, one commit  %8.1f us\n", b);
    std::printf("ratio                              %8.2f\n", b > 0 ? p / b : 0.0);
    std::printf("lines stored                       %8lld\n",
                GetRecordCount(QStringLiteral("sale")));

    report("FR61015, one month", [] {
        fuel::MonthlyFilter f;
        f.month = QStringLiteral("2025-06");
        return fuel::QueryMonthlyTotals(f).ok;
    }, [] {
        bareRows("SELECT ccode, scode, SUM(qnt) FROM sale WHERE dealdate BETWEEN ? AND ? GROUP BY ccode, scode"
                 " ORDER BY ccode", "2025-06-01", "2025-06-30");
    });
    report("FR61020, one month", [] {
        fuel::DailyFilter f;
        f.from = QStringLiteral("2025-06-01");
        f.to = QStringLiteral("2025-06-30");
        return fuel::QueryDailyByVehicle(f).ok;
    }, [] {
        bareRows("SELECT ccode, dealdate, SUM(qnt) FROM sale WHERE dealdate BETWEEN ? AND ? GROUP BY ccode, dealdate",
                 "2025-06-01", "2025-06-30");
    });
    report("FR61035, one year", [] {
        fuel::CourseFilter f;
        f.from = QStringLiteral("2025-01-01");
        f.to = QStringLiteral("2025-12-31");
        const fuel::CourseReport r = fuel::QueryCourseUse(f);
        return r.ok && !fuel::SummarizeByCourse(r.lines).isEmpty();
    }, [] {
        bareRows("SELECT ccode, dealdate, qnt FROM sale WHERE dealdate BETWEEN ? AND ? ORDER BY dealdate, ccode",
                 "2025-01-01", "2025-12-31");
    });
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("peak RSS                           %8.1f MB\n", ru.ru_maxrss / 1024.0);
    DBTerminate();
    return 0;
}
