// With 20,000 accidents and 50,000 persons: opening the accident list and
// running FR41015 and FR41033 over a year (and over half a year, to show the
// growth), each against its bare query plus a plain fill of a grid. Median of
// alternating runs after a warm-up; peak RSS at the end.
#include "benchdb.h"
#include "benchutil.h"
#include "fakeseams.h"
#include "fbsago_admin.h"
#include "globals.h"
#include "mdbfunc.h"
#include "sagologic.h"
#include "sagoreports.h"
#include "schema.h"
#include "spreadgrid.h"
#include "znterm.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Median of alternating runs of the screen and the baseline, after one warm-up of each.
bench::Pair compare(const std::function<void()>& screen, const std::function<void()>& base, int runs = 7)
{
    // The qualified name reaches the shared helper, which takes the run count first; this
    // wrapper's own signature puts it last so that it can default to seven.
    return bench::compare(runs, screen, base);
}

// The plainest way to the same grid: the statement, then each column's text.
int plainFill(grid::SpreadGrid* g, const QString& sql, const SqlParams& p)
{
    // The result set is opened anew on each call, so the baseline pays for the statement every
    // time, as a screen's refresh would. The row count is returned to the caller.
    Recordset rs;
    // A negative result is treated as no rows, and the n > 0 test then keeps the loop from reading
    // the recordset at all.
    const int n = qMax(0, OpenRecordset(rs, sql, p));
    // Going through zero rows first drops what the previous run left, so a rerun does not start
    // from a grid that already has its size.
    g->setMaxRows(0);
    g->setMaxRows(n);
    const int cols = rs.fieldCount();
    // Grid rows and columns count from 1 and recordset fields from 0, hence c + 1. Fields beyond
    // the grid's last column are left out.
    for (int row = 1; n > 0 && !rs.eof(); rs.MoveNext(), ++row)
        for (int c = 0; c < cols && c < g->maxCols(); ++c) g->setText(c + 1, row, rs.field(c).toString());
    return n;
}

void line(const char* what, int rows, bench::Pair t)
{
    std::printf("%-34s %7d rows %9.1f ms   bare query + fill %8.1f ms   ratio %5.2f\n", what, rows, t.ours, t.base,
                t.ratio());
}

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, since that is when Qt picks its platform
    // plugin; offscreen lets the windows be built without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnv env;
    if (!bench::OpenFreshDatabase(env)) return 1;

    const int kEmployees = 500, kAccidents = 20000, kPersons = 50000;
    {
        // One transaction spans all 70,500 inserts (500 + 20,000 + 50,000); otherwise every INSERT
        // would be a commit of its own.
        Transaction t(Conn());
        // Codes run from 0001 to 0500, padded to four digits; the accidents below write ucode in
        // the same form, so the texts match.
        for (int i = 1; i <= kEmployees; ++i)
            Conn().execOrThrow(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode) VALUES (?, ?, ?)"),
                               {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("사원%1").arg(i), 1 + i % 2});
        for (int i = 0; i < kAccidents; ++i) {
            // The year and the month both follow i: an even i gives 2025 with an odd month, an odd
            // i gives 2026 with an even one. For i = 1 the date is 2026-02-02, for i = 12 it is
            // 2025-01-13. So 2026 holds 10,000 accidents, about 5,000 of them by the end of June.
            const QString date = QStringLiteral("%1-%2-%3")
                                     .arg(2025 + i % 2)
                                     .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
            Conn().execOrThrow(QStringLiteral("INSERT INTO tvsago_mast (ucode, tvocode, type1, type2, type3, dealdate, dealtime,"
                                              " carname, carno, place, damage, law) VALUES (?, ?, ?, ?, ?, ?, '10:00', '버스',"
                                              " ?, ?, '경미', '신호위반')"),
                               {QStringLiteral("%1").arg(1 + i % kEmployees, 4, 10, QLatin1Char('0')), 1 + i % 2,
                                QString::number(1 + i % 2), QString::number(1 + (i / 2) % 2), QString::number(1 + i % 3),
                                date, QStringLiteral("70가%1").arg(i % 9999), QStringLiteral("장소%1").arg(i)});
        }
        // 50,000 persons go round 20,000 accident numbers: 1 to 10,000 get three persons, the
        // others two. The amounts cycle through zero as well, so rows without a total occur.
        for (int i = 0; i < kPersons; ++i) {
            const QString date = QStringLiteral("%1-%2-%3")
                                     .arg(2025 + i % 2)
                                     .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
            Conn().execOrThrow(QStringLiteral("INSERT INTO tvsago_people (mno, name, dmenddate, dmtotmoney, dmdirmoney,"
                                              " dienddate, ditotmoney, diagreemoney, dmthing, dijindan) VALUES (?, ?, ?, ?, ?,"
                                              " ?, ?, ?, '수리', '치료')"),
                               {1 + i % kAccidents, QStringLiteral("사람%1").arg(i), date, (i % 3) * 10000.0, 5000.0, date,
                                (i % 2) * 20000.0, 15000.0});
        }
        t.commit();
    }
    LoadOfficeNames();
    LoadInsaBaseCode();
    std::printf("%d accidents, %d persons\n", kAccidents, kPersons);

    grid::SpreadGrid plain;
    plain.setMaxCols(13);

    // The accident list: the window with its first query.
    {
        SqlParams p;
        // The statement and its parameters are built once here, outside the timed runs, and the
        // baseline reuses them.
        const QString sql = sagologic::AccidentListQuery({}, p);
        int rows = 0;
        const auto t = compare(
            [&] {
                // The window lives and dies inside the timed function, so its destruction counts
                // too; the row count has to be read before it goes.
                FBSaGo_admin list;
                rows = list.spList->maxRows();
            },
            [&] { plainFill(&plain, sql, p); });
        line("open the accident list", rows, t);
    }

    // The reports over a year and over half of it.
    const auto report = [&](const char* name, SagoReport* f, const std::function<QString(SqlParams&)>& query) {
        // The second period reaches twice as many 2026 rows as the first, because those rows are
        // spread evenly over the even months.
        for (const QString& end : {QStringLiteral("2026-06-30"), QStringLiteral("2026-12-31")}) {
            f->chkTerm->setChecked(true);
            f->hmDate->SetText1(QStringLiteral("2026-01-01"));
            f->hmDate->SetText2(end);
            int rows = 0;
            const auto t = compare([&] { rows = f->Refresh_Sheet(); },
                                   [&] {
                                       // The query is built within the run and reads the report's
                                       // filter at that moment, so it follows the dates set just
                                       // above.
                                       SqlParams p;
                                       const QString sql = query(p);
                                       plainFill(&plain, sql, p);
                                   });
            // Kept in a named variable because line() receives a bare pointer into it, for example
            // to "FR41015 to 2026-06-30".
            const QByteArray label = QByteArray(name) + " to " + end.toLatin1();
            line(label.constData(), rows, t);
        }
        // The lambda takes over the report. The query function holds the same raw pointer, so it
        // must not be called after this.
        delete f;
    };
    auto* r15 = new FR41015;
    report("FR41015", r15, [r15](SqlParams& p) {
        return sagologic::AccidentReportQuery(r15->Filter(), sagologic::AccidentOrder::ByDate, p);
    });
    auto* r33 = new FR41033;
    report("FR41033", r33, [r33](SqlParams& p) { return sagologic::ExpenseReportQuery(r33->Filter(), p); });

    std::printf("peak RSS %.1f MB\n", bench::peakRssMb());
    DBTerminate();
    return 0;
}
