// The repair register of a repairer with 20,000 lines (opening it, one cell
// edit written) and FR32015 over 100,000 lines of 1,000 vehicles, each against
// the bare query plus a plain fill of a grid with the same cells, in the same
// run: medians of alternating runs after a warm-up. FR32015 also at half the
// lines, to show it stays linear. Peak RSS at the end.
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

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

double ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs a and b alternately, after one warm-up each; their medians.
std::pair<double, double> alternate(const std::function<void()>& a, const std::function<void()>& b, int runs = 5)
{
    a();
    b();
    std::vector<double> ta, tb;
    for (int i = 0; i < runs; ++i) {
        ta.push_back(ms(a));
        tb.push_back(ms(b));
    }
    return {median(ta), median(tb)};
}

// The plainest way to the same grid: the query, then every value set as text.
void bareFill(grid::SpreadGrid* g, const QString& sql, const SqlParams& p, int cols)
{
    Recordset rs;
    const int n = OpenRecordset(rs, sql, p);
    g->setRedraw(false);
    g->setMaxRows(0);
    g->setMaxRows(qMax(0, n) + 1);
    int row = 1;
    for (; !rs.eof(); rs.MoveNext(), ++row)
        for (int c = 0; c < cols && c < rs.fieldCount(); ++c) g->setText(c + 1, row, rs.field(c).toString());
    g->setRedraw(true);
}

void line(const char* what, double screen, double base)
{
    std::printf("%-44s %9.1f ms   bare query + fill %8.1f ms   ratio %5.2f\n", what, screen, base,
                base > 0 ? screen / base : 0.0);
}

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv)
{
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
    repairs::ListFilter lf{QStringLiteral("000001"), false, {}, {}};
    SqlParams lp;
    const QString listSql = repairs::RepairListQuery(lf, lp);
    auto openRegister = [] {
        FSRepair_save f;
        f.chkTerm->setChecked(false);
        f.ufCust->FindName(QStringLiteral("000001"), QStringLiteral("0"));
        f.ufCust_AfterFind(true);
    };
    auto [open, openBase] = alternate(openRegister, [&] { bareFill(&plain, listSql, lp, 8); });
    line("open the register, 20,000 lines", open, openBase);

    FSRepair_save reg;
    reg.chkTerm->setChecked(false);
    reg.ufCust->FindName(QStringLiteral("000001"), QStringLiteral("0"));
    reg.ufCust_AfterFind(true);
    int n = 0;
    auto [edit, editBase] = alternate(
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
        },
        9);
    line("one cell edit written", edit, editBase);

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
        auto [screen, base] = alternate([&] { rows = report.Refresh_Sheet(); },
                                        [&] {
                                            bareFill(&bare, sql, rp, 9);
                                            AddSpreadTotalRow(&bare, 1, true, QStringLiteral("[합 계]"));
                                        },
                                        3);
        char what[64];
        std::snprintf(what, sizeof what, "FR32015, %d lines (%d grid rows)", rows, report.spList->maxRows());
        line(what, screen, base);
        reportMs[limit == kLines ? 1 : 0] = screen;
    }
    std::printf("FR32015 twice the lines: %.2f times the time (linear: 2)\n",
                reportMs[0] > 0 ? reportMs[1] / reportMs[0] : 0.0);
    std::printf("peak RSS %ld kB\n", peakRssKb());
    DBTerminate();
    return 0;
}
