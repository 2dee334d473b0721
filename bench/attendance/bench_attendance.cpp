// A year of dispatch rows for 300 courses (about 110,000 rows) and 600
// drivers: opening the register for one month, one cell edit, the by-driver
// report over the year and the monthly book, each against its bare query plus
// a plain fill of the same grid (median of alternating runs after a warm-up).
#include "attendreports.h"
#include "fakeseams.h"
#include "fsattend_save.h"
#include "globals.h"
#include "mdbfunc.h"
#include "schema.h"
#include "spreadgrid.h"
#include "znterm.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double once(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Median of alternating runs of the screen and its baseline, after one warm-up each.
void compare(const char* what, const std::function<void()>& screen, const std::function<void()>& base, int runs = 5)
{
    screen();
    base();
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(once(screen));
        b.push_back(once(base));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double s = a[a.size() / 2], q = b[b.size() / 2];
    std::printf("%-36s %9.1f ms   bare query + plain fill %9.1f ms   ratio %5.2f\n", what, s, q, q > 0 ? s / q : 0.0);
}

// The bare statement and a plain fill of every field into a grid.
void bareFill(grid::SpreadGrid* g, const QString& sql, const SqlParams& p)
{
    Recordset rs;
    const int n = qMax(0, OpenRecordset(rs, sql, p));
    g->setMaxRows(0);
    g->setMaxRows(n);
    g->setMaxCols(qMax(1, rs.fieldCount()));
    for (int r = 1; !rs.eof(); rs.MoveNext(), ++r)
        for (int c = 0; c < rs.fieldCount(); ++c) g->setText(c + 1, r, rs.field(c).toString());
}

long peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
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
    const int kDrivers = 600, kCourses = 300;
    int rows = 0;
    {
        Transaction t(Conn());
        Conn().execOrThrow(QStringLiteral("DELETE FROM tvcourse"));
        for (int i = 1; i <= kDrivers; ++i)
            Conn().execOrThrow(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode) VALUES (?, ?, ?)"),
                               {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("기사%1").arg(i), 1 + i % 3});
        for (int c = 1; c <= kCourses; ++c)
            Conn().execOrThrow(QStringLiteral("INSERT INTO tvcourse (startdate, cos, stnames, sttimes) VALUES ('2026-01-01', ?, ?, ?)"),
                               {c, QStringLiteral("차고;시청;역;종점;"), QStringLiteral("06:00;06:20;06:40;07:00;")});
        const QDate first(2026, 1, 1);
        for (int d = 0; d < 365; ++d) {
            const QString date = first.addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
            for (int c = 1; c <= kCourses; ++c, ++rows) {
                const int dv = 1 + (c * 2 + d) % kDrivers;
                const bool half = (c + d) % 10 == 0;
                Conn().execOrThrow(QStringLiteral("INSERT INTO tvattend (dealdate, cosseq, cosno, carno, days, dvcode1, dvcode2, tvocode)"
                                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                   {date, c, c, QStringLiteral("%1").arg(c, 4, 10, QLatin1Char('0')), half ? 0.5 : 1.0,
                                    QStringLiteral("%1").arg(dv, 4, 10, QLatin1Char('0')),
                                    half ? QStringLiteral("%1").arg(1 + dv % kDrivers, 4, 10, QLatin1Char('0')) : QString(),
                                    1 + c % 3});
            }
        }
        t.commit();
    }
    LoadOfficeNames();
    LoadInsaBaseCode();
    std::printf("dispatch rows %d, drivers %d, courses %d\n", rows, kDrivers, kCourses);

    grid::SpreadGrid plain;
    FSAttend_save reg;
    reg.hmDate->SetText1(QStringLiteral("2026-06-01"));
    reg.hmDate->SetText2(QStringLiteral("2026-06-30"));
    const QString regSql = QStringLiteral(
        "SELECT s.code, s.dealdate, s.cosseq, s.cosno, s.carno, s.days, s.dvcode1, u.name, s.dvcode2, u2.name AS name2,"
        " s.bigo, s.tvocode FROM tvattend AS s JOIN tvinsa_mast AS u ON u.code = s.dvcode1"
        " LEFT JOIN tvinsa_mast AS u2 ON u2.code = s.dvcode2 WHERE s.dealdate BETWEEN ? AND ? ORDER BY s.dealdate, s.code");
    compare("register, one month (9,000 rows)", [&] { reg.Refresh_Sheet(); },
            [&] { bareFill(&plain, regSql, {QStringLiteral("2026-06-01"), QStringLiteral("2026-06-30")}); });
    reg.hmDate->SetText1(QStringLiteral("2026-05-01"));
    compare("register, two months", [&] { reg.Refresh_Sheet(); },
            [&] { bareFill(&plain, regSql, {QStringLiteral("2026-05-01"), QStringLiteral("2026-06-30")}); });

    int flip = 0;
    const qint64 key = reg.RowKey(1).toLongLong();
    compare("one cell edit (vehicle)",
            [&] { reg.EditCell(FSAttend_save::cCar, 1, (flip++ % 2) ? QStringLiteral("A001") : QStringLiteral("B002")); },
            [&] {
                ExecuteSQL(QStringLiteral("UPDATE tvattend SET carno = ? WHERE code = ?"),
                           {(flip++ % 2) ? QStringLiteral("A001") : QStringLiteral("B002"), key});
            },
            21);

    FR51027 byDriver;
    byDriver.hmDate->SetText1(QStringLiteral("2026-01-01"));
    byDriver.hmDate->SetText2(QStringLiteral("2026-12-31"));
    const QString drvSql = QStringLiteral(
        "SELECT 0, s.dvcode1, u.name, SUM(s.days) FROM tvattend AS s, tvinsa_mast AS u WHERE u.code = s.dvcode1"
        " AND s.dealdate BETWEEN ? AND ? GROUP BY u.name, s.dvcode1 UNION ALL"
        " SELECT 1, s.dvcode2, u.name, SUM(s.days) FROM tvattend AS s, tvinsa_mast AS u WHERE u.code = s.dvcode2"
        " AND s.dealdate BETWEEN ? AND ? GROUP BY u.name, s.dvcode2 ORDER BY 2");
    const QString daysSql = QStringLiteral(
        "SELECT 0, s.dealdate, s.dvcode1 AS dcode, s.days FROM tvattend AS s, tvinsa_mast AS u WHERE u.code = s.dvcode1"
        " AND s.days > 0 AND s.dealdate BETWEEN ? AND ? UNION ALL"
        " SELECT 1, s.dealdate, s.dvcode2, s.days FROM tvattend AS s, tvinsa_mast AS u WHERE u.code = s.dvcode2"
        " AND s.days > 0 AND s.dealdate BETWEEN ? AND ? ORDER BY dcode, dealdate");
    const SqlParams year{QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), QStringLiteral("2026-01-01"),
                         QStringLiteral("2026-12-31")};
    compare("FR51027 over the year",
            [&] {
                env.messages.answer(7);  // keep the year
                byDriver.Refresh_Sheet();
            },
            [&] {
                Recordset rs;
                OpenRecordset(rs, daysSql, year);
                bareFill(&plain, drvSql, year);
            },
            3);

    FR51040 book;
    book.cmbMonth->setEditText(QStringLiteral("2026-06"));
    const QString bookSql = QStringLiteral(
        "SELECT s.dvcode1, u.name, substr(s.dealdate, -2), s.days, s.bigo FROM tvattend AS s, tvinsa_mast AS u"
        " WHERE u.code = s.dvcode1 AND s.dealdate >= ? AND s.dealdate < ? UNION ALL"
        " SELECT s.dvcode2, u.name, substr(s.dealdate, -2), s.days, s.bigo FROM tvattend AS s, tvinsa_mast AS u"
        " WHERE u.code = s.dvcode2 AND s.dealdate >= ? AND s.dealdate < ? ORDER BY 1");
    // Every driver of the month stands on several rows of one day in this data:
    // the duplicate boxes are answered by the fake at once.
    compare("FR51040 for a month", [&] { book.Refresh_Sheet(); },
            [&] {
                bareFill(&plain, bookSql,
                         {QStringLiteral("2026-06"), QStringLiteral("2026-06~"), QStringLiteral("2026-06"),
                          QStringLiteral("2026-06~")});
            },
            3);
    std::printf("peak RSS %ld kB\n", peakRssKb());
    DBTerminate();
    return 0;
}
