// The repair register of a repairer with 10,000 and 20,000 lines (listing
// them on a built window, the window's building printed apart; one cell edit
// written) and FR32015 over 100,000 lines of 1,000 vehicles. The listings run
// against the same statement stepped through the bare engine API into a plain
// grid with the same cells, the lines kept and the columns summed; the edit
// against one bare UPDATE. Medians of alternating runs after a warm-up on the
// clock of benchutil.h; FR32015 also at half the lines. Peak RSS at the end.
#include "benchutil.h"
#include "fakeseams.h"
#include "fsrepair_save.h"
#include "globals.h"
#include "mdbfunc.h"
#include "repairlogic.h"
#include "repairreports.h"
#include "schema.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "ucfindbox.h"
#include "znterm.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kRuns = 7;

// The plainest way to the same grid: the statement stepped through the
// engine's API, every value set as text (numbers as values), the lines kept
// and the number columns summed as the register's total strip does.
struct BareLine {
    qint64 seq;
    QString date, carno, details, bigo;
    qint64 car;
    double qnt, total;
};
void bareFill(grid::SpreadGrid* g, const QString& sql, const SqlParams& p, int cols, bool lines = false)
{
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(Conn().handle(), u.constData(), int(u.size()), &st, nullptr);
    std::vector<QByteArray> values;
    values.reserve(size_t(p.size()));
    for (int i = 0; i < p.size(); ++i) {
        values.push_back(p[i].toString().toUtf8());
        sqlite3_bind_text(st, i + 1, values.back().constData(), int(values.back().size()), SQLITE_STATIC);
    }
    auto text = [st](int c) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    };
    g->setRedraw(false);
    g->setMaxRows(0);
    std::vector<BareLine> kept;
    double sums[2] = {0, 0};
    int row = 0, capacity = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (++row > capacity) {
            capacity = std::max(256, capacity * 2);
            g->setMaxRows(capacity);
        }
        if (lines) {
            // seq, dealdate, cacode, details, qnt, total, bigo, carno
            const BareLine l{sqlite3_column_int64(st, 0), text(1), text(7), text(3), text(6), sqlite3_column_int64(st, 2),
                             sqlite3_column_double(st, 4), sqlite3_column_double(st, 5)};
            g->setText(1, row, l.date);
            g->setText(2, row, QString::number(l.car));
            g->setText(3, row, l.carno);
            g->setText(4, row, l.details);
            g->sheet()->setValue(5, row, l.qnt);
            g->sheet()->setValue(6, row, l.total);
            g->setText(7, row, l.bigo);
            g->setText(8, row, QString::number(l.seq));
            sums[0] += l.qnt;
            sums[1] += l.total;
            kept.push_back(l);
        } else {
            for (int c = 0; c < cols; ++c) g->setText(c + 1, row, text(c));
        }
    }
    sqlite3_finalize(st);
    g->setMaxRows(row + (lines ? 1 : 0));
    g->setRedraw(true);
}

void line(const char* what, const bench::Pair& t)
{
    std::printf("%-44s %9.1f ms   bare %8.1f ms   ratio %5.2f%s\n", what, t.ours, t.base, t.ratio(), t.ratio() > 2 ? "!" : "");
}

}  // namespace

int main(int argc, char** argv)
{
    bench::steadyHeap();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnv env;
    const QString path = env.home() + QStringLiteral("/dbMain.mdb");
    QString err;
    if (!CreateNewDatabase(path, QString(), &err) || !DBConnect(path, QString())) {
        std::fprintf(stderr, "database: %s\n", qPrintable(err));
        return 1;
    }
    g_sAppName = QStringLiteral("로벤장부II");
    g_sUserCode = QStringLiteral("00");
    g_nSubTotalStyle = 1;
    LoadOfficeNames();

    const int kVehicles = 1000, kLines = 100000, kRepairerLines = 20000;
    {
        Transaction t(Conn());
        for (int i = 1; i <= kVehicles; ++i)
            Conn().execOrThrow(QStringLiteral("INSERT INTO delcar (carno, carcode, tvocode) VALUES (?, ?, ?)"),
                               {QStringLiteral("서울70바%1").arg(i, 4, 10, QLatin1Char('0')),
                                QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), 1 + i % 3});
        for (int c = 1; c <= 10; ++c)
            Conn().execOrThrow(QStringLiteral("INSERT INTO customer (code, compname, compalias, taxmode) VALUES (?, ?, ?, 2)"),
                               {QStringLiteral("%1").arg(c, 6, 10, QLatin1Char('0')), QStringLiteral("정비소%1").arg(c),
                                QStringLiteral("정비%1").arg(c)});
        // Repairer 000001 holds 20,000 lines; the rest are spread over the others.
        for (int i = 0; i < kLines; ++i) {
            const int cust = i < kRepairerLines ? 1 : 2 + i % 9;
            Conn().execOrThrow(
                QStringLiteral("INSERT INTO carrepair (dealdate, ccode, cacode, details, qnt, total, bigo)"
                               " VALUES (?, ?, ?, ?, ?, ?, '')"),
                {QStringLiteral("2026-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                 QStringLiteral("%1").arg(cust, 6, 10, QLatin1Char('0')), 1 + i % kVehicles,
                 QStringLiteral("정비 %1").arg(i % 50), 1 + i % 3, 1000.0 * (1 + i % 70)});
        }
        t.commit();
    }
    std::printf("%d vehicles, %d repair lines (%d of one repairer)\n", kVehicles, kLines, kRepairerLines);

    // ---- the register -------------------------------------------------------------
    grid::SpreadGrid plain;
    plain.setMaxCols(8);
    const double build = bench::timeMedian(kRuns, [] {
        FSRepair_save f;
        f.chkTerm->setChecked(false);
    });
    std::printf("building the register's window: %.1f ms (%s)\n", build, bench::clockName());
    FSRepair_save reg;
    reg.chkTerm->setChecked(false);
    reg.ufCust->FindName(QStringLiteral("000001"), QStringLiteral("0"));
    reg.ufCust_AfterFind(true);
    bench::Pair half;
    for (const bool whole : {false, true}) {
        // Half of the lines: the second half of the year left out by the period.
        repairs::ListFilter lf{QStringLiteral("000001"), !whole, QStringLiteral("2026-01-01"), QStringLiteral("2026-06-30")};
        SqlParams lp;
        const QString listSql = repairs::RepairListQuery(lf, lp);
        reg.chkTerm->setChecked(!whole);
        reg.hmDate->SetText1(lf.dateFrom);
        reg.hmDate->SetText2(lf.dateTo);
        int rows = 0;
        const bench::Pair t = bench::compare(kRuns, [&] { rows = reg.Refresh_Sheet(); },
                                             [&] { bareFill(&plain, listSql, lp, 8, true); });
        char what[64];
        std::snprintf(what, sizeof what, "list the register, %d lines", rows);
        line(what, t);
        if (!whole) half = t;
        else
            std::printf("register twice the lines: %.2f times the time (linear: 2)\n", half.ours > 0 ? t.ours / half.ours : 0.0);
    }

    int n = 0;
    const bench::Pair edit = bench::compare(
        9,
        [&] {
            ++n;
            reg.CommitCell(FSRepair_save::ColDetails, 1 + n % 100, QStringLiteral("교체 %1").arg(n));
        },
        [&] {
            // The bare statement: one UPDATE by key in its own transaction.
            Transaction t(Conn());
            ++n;
            Conn().execOrThrow(QStringLiteral("UPDATE carrepair SET details = ? WHERE seq = ?"),
                               {QStringLiteral("교체 %1").arg(n), 1 + n % 100});
            t.commit();
        });
    line("one cell edit written", edit);

    // ---- FR32015 ------------------------------------------------------------------
    double reportMs[2] = {0, 0};
    for (const int limit : {kLines / 2, kLines}) {
        // Half of the lines: the second half of the year left out by the period.
        const QString to = limit == kLines ? QStringLiteral("2026-12-31") : QStringLiteral("2026-06-30");
        repairs::RepairReportFilter rf;
        rf.term = true;
        rf.dateFrom = QStringLiteral("2026-01-01");
        rf.dateTo = to;
        SqlParams rp;
        const QString sql = repairs::RepairReportQuery(repairs::RepairReport::FR32015, rf, rp);
        FR32015 report;
        report.hmDate->SetText1(rf.dateFrom);
        report.hmDate->SetText2(to);
        grid::SpreadGrid bare;
        bare.setMaxCols(9);
        int rows = 0;
        const bench::Pair t = bench::compare(kRuns, [&] { rows = report.Refresh_Sheet(); },
                                             [&] {
                                                 bareFill(&bare, sql, rp, 9);
                                                 AddSpreadTotalRow(&bare, 1, true, QStringLiteral("[합 계]"));
                                             });
        char what[64];
        std::snprintf(what, sizeof what, "FR32015, %d lines (%d grid rows)", rows, report.spList->maxRows());
        line(what, t);
        reportMs[limit == kLines ? 1 : 0] = t.ours;
    }
    std::printf("FR32015 twice the lines: %.2f times the time (linear: 2)\n",
                reportMs[0] > 0 ? reportMs[1] / reportMs[0] : 0.0);
    std::printf("peak RSS %.0f MB\n", bench::peakRssMb());
    DBTerminate();
    return 0;
}
