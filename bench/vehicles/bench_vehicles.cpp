// With 5,000 and 10,000 vehicles: opening the vehicle list, running FR31015
// and FR31035, each against the bare query plus a plain fill of a grid with
// the same cells, and exporting the list to Excel against the same cells
// written through libxlsxwriter (same database, same run).
// Median of alternating runs after a warm-up; peak RSS at the end.
#include "carlogic.h"
#include "benchdb.h"
#include "benchutil.h"
#include "fakeseams.h"
#include "fbcar_admin.h"
#include "globals.h"
#include "mdbfunc.h"
#include "schema.h"
#include "spreadgrid.h"
#include "vehiclereports.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr int kRuns = 7;

// The screen and the baseline in turn, after one warm-up of each; medians.
bench::Pair compare(const std::function<void()>& screen, const std::function<void()>& base)
{
    return bench::compare(kRuns, screen, base);
}

// The plainest way to the same grid: the statement, then every cell set as text.
void plainFill(const QString& sql, const SqlParams& params, int cols)
{
    grid::SpreadGrid g;
    g.setMaxCols(cols);
    Recordset rs;
    const int n = OpenRecordset(rs, sql, params);
    g.setMaxRows(qMax(0, n));
    int row = 1;
    for (const QVariantList& r : rs.rows()) {
        for (int c = 0; c < r.size() && c < cols; ++c) g.setText(c + 1, row, r[c].toString());
        ++row;
    }
}

// The plainest way to the same workbook: the list's header and cells
// written through libxlsxwriter, the header row bold.
void plainWorkbook(const grid::SpreadGrid& g, const QString& path)
{
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    lxw_format* head = workbook_add_format(wb);
    format_set_bold(head);
    format_set_align(head, LXW_ALIGN_CENTER);
    const int cols = g.maxCols(), rows = g.maxRows();
    for (int c = 1; c <= cols; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c - 1), g.sheet()->headerText(0, c).toUtf8().constData(), head);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c - 1), g.text(c, r).toUtf8().constData(), nullptr);
    workbook_close(wb);
}

void line(const char* what, int rows, bench::Pair t)
{
    std::printf("%-34s %6d rows %9.1f ms   base %8.1f ms   ratio %4.2f   per 1000 rows %7.2f ms\n", what, rows,
                t.ours, t.base, t.ratio(), rows > 0 ? t.ours * 1000 / rows : 0.0);
}

void addVehicles(int from, int to)
{
    Transaction t(Conn());
    for (int i = from; i <= to; ++i)
        Conn().execOrThrow(
            QStringLiteral("INSERT INTO delcar (ocode, carcode, carno, carmodel, carserial, wondform, carmakeyear, enddate,"
                           " tvocode, dg1date2, dg1money, dg1pct, dmdate2, dmmoney, dmpct, bigo)"
                           " VALUES (1, ?, ?, '유니버스', ?, 'D6CB', '2015-03-02', '2030-01-01', ?, ?, ?, 80, '2025-02-01', 500000, 100, '메모')"),
            {QString::number(i, 36).rightJustified(4, QLatin1Char('0')), QStringLiteral("서울70바%1").arg(i, 5, 10, QLatin1Char('0')),
             QStringLiteral("KMJ%1").arg(i), 1 + i % 3,
             QStringLiteral("2026-%1-01").arg(1 + i % 12, 2, 10, QLatin1Char('0')), 1000000 + i});
    t.commit();
}

void runAt(int vehicles)
{
    std::printf("-- %d vehicles\n", vehicles);
    // Vehicle list.
    carlogic::CarListFilter lf;
    SqlParams lp;
    const QString listSql = carlogic::CarListQuery(lf, lp);
    FBCar_admin* list = nullptr;
    int rows = 0;
    auto t = compare([&] {
        delete list;
        list = new FBCar_admin;
        rows = list->spList->maxRows();
    }, [&] { plainFill(listSql, lp, 11); });
    line("open the vehicle list", rows, t);
    const QString bare = QDir::tempPath() + QStringLiteral("/bench_vehicles_bare.xlsx");
    t = compare([&] { list->btnExcel_Click(); }, [&] { plainWorkbook(*list->spList, bare); });
    QFile::remove(bare);
    line("export the list to Excel", rows, t);
    delete list;

    for (carlogic::CarReport r : {carlogic::CarReport::FR31015, carlogic::CarReport::FR31035}) {
        VehicleReport f(r);
        SqlParams p;
        const QString sql = carlogic::CarReportQuery(r, f.Filter(), p);
        const int cols = int(carlogic::ReportColumns(r).size());
        t = compare([&] { rows = f.Refresh_Sheet(); }, [&] { plainFill(sql, p, cols); });
        const QString name = carlogic::ReportInfo(r).form + QLatin1Char(' ') + carlogic::ReportInfo(r).caption;
        line(name.toUtf8().constData(), rows, t);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnv env;
    // The export's question takes its default (Yes); the file is written and "opened".
    if (!bench::OpenFreshDatabase(env)) return 1;
    LoadOfficeNames();

    addVehicles(1, 5000);
    runAt(5000);
    addVehicles(5001, 10000);
    runAt(10000);

    std::printf("peak RSS %.1f MB\n", bench::peakRssMb());
    DBTerminate();
    return 0;
}
