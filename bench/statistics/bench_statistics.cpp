// Ten years of 20,000 accidents with 50,000 persons, 1,000 employees and 500
// vehicles: opening each statistics screen for one year, against the bare
// statements it runs (same database, same run). Median of alternating runs
// after a warm-up; peak memory at the end.
#include "benchdb.h"
#include "benchutil.h"
#include "fakeseams.h"
#include "fr71005.h"
#include "globals.h"
#include "mdbfunc.h"
#include "schema.h"
#include "spreadgrid.h"
#include "statreport.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

// Each statement stepped through the bare engine API, every value read once
// as text, as a fill does.
void bare(const QStringList& statements, const SqlParams& p)
{
    // Runs the statements one after another on the open connection. One that does not prepare is
    // skipped and adds nothing to the base time.
    for (const QString& sql : statements) {
        const QByteArray u = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(Conn().handle(), u.constData(), int(u.size()), &st, nullptr) != SQLITE_OK) continue;
        // SQLITE_STATIC tells the engine to keep the pointer and not copy the text, so these
        // buffers must live until the statement is finalized. Growing the vector moves the
        // QByteArray objects but not the characters they point to, so earlier bindings stay valid.
        std::vector<QByteArray> values;
        // Binding stops at the shorter of the parameter list and the statement's placeholders. The
        // engine counts placeholders from 1, the list from 0.
        for (int i = 0; i < p.size() && i < sqlite3_bind_parameter_count(st); ++i) {
            values.push_back(p[i].toString().toUtf8());
            sqlite3_bind_text(st, i + 1, values.back().constData(), int(values.back().size()), SQLITE_STATIC);
        }
        const int cols = sqlite3_column_count(st);
        // Adding up the lengths puts every converted text to use, so the loop pays for the
        // conversion to QString as a fill would.
        qint64 sink = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < cols; ++c)
                sink += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c))
                            .size();
        (void)sink;
        sqlite3_finalize(st);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    bench::steadyHeap();
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    // With "offscreen" the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnv env;
    // This day, y and today further down describe the same date. Change them together, or the
    // screens and the bare statements may cover different years.
    env.clock.current = QDateTime(QDate(2026, 6, 30), QTime(9, 0));
    if (!bench::OpenFreshDatabase(env)) return 1;
    LoadOfficeNames();
    LoadInsaBaseCode();

    const int kEmployees = 1000, kVehicles = 500, kAccidents = 20000, kPersons = 50000;
    // " 현대" with its leading space and "현대" become one group under trim(), so the six entries give
    // five makers over the whole table. The laws do the same with a trailing space.
    const char* const makers[] = {"현대", "대우", "기아", " 현대", "자일대우", ""};
    const char* const kinds[] = {"차대차", "차대사람", "차량단독", "차대열차", ""};
    const char* const laws[] = {"신호위반", "과속", "안전거리미확보", "중앙선침범", "신호위반 ", ""};
    const char* const weathers[] = {"맑음", "흐림", "비", "눈", ""};
    {
        // One transaction holds all 71,500 inserts, so there is a single commit and not one for
        // each row. A failing insert throws before the commit is reached.
        Transaction t(Conn());
        // Codes run from "0001" to "1000". The accidents' ucode must be padded the same way,
        // because the driver join compares the two as text. Every 50th employee has no birthday,
        // and every tenth gets an outdate, which the FR71005 statements filter out.
        for (int i = 1; i <= kEmployees; ++i)
            Conn().execOrThrow(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode, sex, birthday, school, krdate, outdate)"
                                              " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                               {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("사원%1").arg(i), 1 + i % 3,
                                QString::number(1 + i % 2), i % 50 ? QStringLiteral("%1-03-01").arg(1950 + i % 50) : QString(),
                                QString::number(1 + i % 8), QStringLiteral("%1-01-01").arg(1990 + i % 36),
                                i % 10 ? QString() : QStringLiteral("2020-01-01")});
        // Every seventh vehicle, 71 of the 500, ends on 2024-01-01. That is before today, so the
        // enddate condition of FR71005 drops them.
        for (int i = 1; i <= kVehicles; ++i)
            Conn().execOrThrow(QStringLiteral("INSERT INTO delcar (carmodel, carmakeyear, enddate, tvocode) VALUES (?, ?, ?, ?)"),
                               {QStringLiteral("차종%1").arg(i % 40), QStringLiteral("%1-05-05").arg(2005 + i % 21),
                                i % 7 ? QString() : QStringLiteral("2024-01-01"), 1 + i % 3});
        // Each year from 2017 to 2026 gets 2,000 accidents. The day stays within 1 to 28, so it
        // exists in every month. For i = 9 the row is dated 2026-10-10 at 09:09 with driver
        // "0010".
        for (int i = 0; i < kAccidents; ++i) {
            const int year = 2017 + i % 10;
            Conn().execOrThrow(
                QStringLiteral("INSERT INTO tvsago_mast (dealdate, dealtime, ucode, tvocode, type1, type2, type3, jong, roaddesc,"
                               " weather, roadtype, law, cargroup, carmaker, caryear)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("%1-%2-%3").arg(year).arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                 QStringLiteral("%1:%2").arg(i % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')),
                 QStringLiteral("%1").arg(1 + i % kEmployees, 4, 10, QLatin1Char('0')), 1 + i % 3, QString::number(1 + i % 2),
                 QString::number(1 + (i / 2) % 2), QString::number(1 + i % 3), QString::fromUtf8(kinds[i % 5]),
                 QStringLiteral("도로%1").arg(i % 9), QString::fromUtf8(weathers[i % 5]), QString::number(1 + i % 2),
                 QString::fromUtf8(laws[i % 6]), QStringLiteral("차종%1").arg(i % 7), QString::fromUtf8(makers[i % 6]),
                 QStringLiteral("%1-01-01").arg(2000 + i % 27)});
        }
        // 7 shares no factor with 20,000, so each run of 20,000 persons reaches every accident
        // once, and 50,000 persons make two or three for each. This counts on mno running from 1
        // to 20,000 in the fresh database, as the accident insert does not set it.
        for (int i = 0; i < kPersons; ++i)
            Conn().execOrThrow(QStringLiteral("INSERT INTO tvsago_people (mno, injury, sex, age, dmtotmoney, ditotmoney)"
                                              " VALUES (?, ?, ?, ?, ?, ?)"),
                               {1 + (i * 7) % kAccidents, QString::number(i % 4), QString::number(1 + i % 2), i % 80,
                                double(i % 1000) * 1000.0, double(i % 300) * 500.0});
        t.commit();
    }
    std::printf("%d accidents over ten years, %d persons, %d employees, %d vehicles\n", kAccidents, kPersons, kEmployees,
                kVehicles);

    const QString y = QStringLiteral("2026");
    // Starts with a space so that it can follow WHERE or AND directly. It needs the accident table
    // under the alias m and brings exactly one placeholder, the year.
    const QString base = QStringLiteral(" substr(m.dealdate, 1, 4) = ?");
    // Both joined fragments are inner joins: an accident without a matching employee, or without
    // persons, is not counted. They end in the year condition, so a caller can append another AND
    // or the GROUP BY.
    const QString drv = QStringLiteral(" FROM tvsago_mast AS m, tvinsa_mast AS i WHERE m.ucode = i.code AND") + base;
    const QString ppl = QStringLiteral(" FROM tvsago_mast AS m, tvsago_people AS d WHERE m.mno = d.mno AND") + base;
    // Builds a count for each value of one expression. The text of e goes in twice, as the column
    // and as the group, so it must not hold a placeholder of its own. For m.jong it selects m.jong
    // AS class, groups by m.jong and sorts by that first column.
    const auto cls = [&base](const QString& e) {
        return QStringLiteral("SELECT ") + e + QStringLiteral(" AS class, COUNT(*) AS data FROM tvsago_mast AS m WHERE") + base
               + QStringLiteral(" GROUP BY ") + e + QStringLiteral(" ORDER BY 1");
    };
    struct Screen {
        const char* name;
        // Returns a new form that the caller must delete.
        std::function<ReportForm*()> make;
        QStringList sql;
        // One list serves all the statements of the screen, so they must agree on what the first
        // placeholder means.
        SqlParams params;
    };
    const QString today = QStringLiteral("2026-06-30");
    // The ratio means something only while these statements match what each screen runs. When a
    // screen's query changes, change its entry here as well.
    const std::vector<Screen> screens = {
        {"FR72010 총 교통사고 현황", [] { return new FR72010; },
         {QStringLiteral("SELECT substr(m.dealdate, 6, 2) AS mon, m.type3, COUNT(*) AS data FROM tvsago_mast AS m WHERE") + base
              + QStringLiteral(" GROUP BY substr(m.dealdate, 6, 2), m.type3"),
          QStringLiteral("SELECT substr(m.dealdate, 6, 2) AS mon, d.injury, COUNT(*) AS data1, SUM(d.dmtotmoney + d.ditotmoney) AS data2")
              + ppl + QStringLiteral(" GROUP BY substr(m.dealdate, 6, 2), d.injury")},
         {y}},
        {"FR72015 전년도 교통사고 현황", [] { return new FR72015; },
         {QStringLiteral("SELECT m.dealdate, d.injury, COUNT(*) AS data1") + ppl
          + QStringLiteral(" AND d.injury <> '0' GROUP BY m.dealdate, d.injury ORDER BY m.dealdate")},
         {y}},
        {"FR72020 제작사별 연식별 현황", [] { return new FR72020; },
         {QStringLiteral("SELECT trim(m.carmaker) AS carmaker, substr(m.caryear, 1, 4) AS yyyy, COUNT(*) AS data1 FROM tvsago_mast AS m WHERE")
          + base + QStringLiteral(" GROUP BY trim(m.carmaker), substr(m.caryear, 1, 4) ORDER BY trim(m.carmaker)")},
         {y}},
        {"FR72025 사고원인별 교통사고 건수", [] { return new FR72025; },
         {QStringLiteral("SELECT trim(m.law) AS law, COUNT(*) AS data1 FROM tvsago_mast AS m WHERE") + base
          + QStringLiteral(" GROUP BY trim(m.law) ORDER BY trim(m.law)")},
         {y}},
        {"FR72030 인명사상 교통사고 분석1", [] { return new FR72030; },
         {cls(QStringLiteral("m.cargroup")), cls(QStringLiteral("m.jong")), cls(QStringLiteral("substr(m.dealdate, 6, 2)")),
          cls(QStringLiteral("CAST(strftime('%w', m.dealdate) AS INTEGER) + 1")), cls(QStringLiteral("substr(m.dealtime, 1, 2)")),
          cls(QStringLiteral("m.roaddesc")), cls(QStringLiteral("m.roadtype")), cls(QStringLiteral("m.weather"))},
         {y}},
        {"FR72035 인명사상 교통사고 분석2", [] { return new FR72035; },
         {QStringLiteral("SELECT substr(i.birthday, 1, 4) AS class, i.sex AS sex, COUNT(*) AS data") + drv
              + QStringLiteral(" GROUP BY i.sex, substr(i.birthday, 1, 4) ORDER BY 1"),
          QStringLiteral("SELECT i.school AS class, i.sex AS sex, COUNT(*) AS data") + drv
              + QStringLiteral(" GROUP BY i.sex, i.school ORDER BY 1"),
          QStringLiteral("SELECT substr(i.krdate, 1, 4) AS class, i.sex AS sex, COUNT(*) AS data") + drv
              + QStringLiteral(" GROUP BY i.sex, substr(i.krdate, 1, 4) ORDER BY 1"),
          QStringLiteral("SELECT d.age AS class, d.sex AS sex, COUNT(*) AS data") + ppl
              + QStringLiteral(" AND d.injury <> '0' GROUP BY d.sex, d.age ORDER BY d.age")},
         {y}},
        {"FR71005 차량,운전자 종합현황", [] { return new FR71005; },
         {QStringLiteral("SELECT c.carmodel AS class, COUNT(*) AS data FROM delcar AS c WHERE (c.enddate = '' OR c.enddate > ?)"
                         " GROUP BY c.carmodel ORDER BY 2 DESC"),
          QStringLiteral("SELECT substr(c.carmakeyear, 1, 4) AS class, COUNT(*) AS data FROM delcar AS c WHERE"
                         " (c.enddate = '' OR c.enddate > ?) GROUP BY substr(c.carmakeyear, 1, 4) ORDER BY 1 DESC"),
          QStringLiteral("SELECT substr(i.birthday, 1, 4) AS class, i.sex AS class2, COUNT(*) AS data FROM tvinsa_mast AS i"
                         " WHERE i.outdate = '' GROUP BY substr(i.birthday, 1, 4), i.sex ORDER BY 1 DESC"),
          QStringLiteral("SELECT i.school AS class, i.sex AS class2, COUNT(*) AS data FROM tvinsa_mast AS i WHERE i.outdate = ''"
                         " GROUP BY i.school, i.sex"),
          QStringLiteral("SELECT substr(i.krdate, 1, 4) AS class, i.sex AS class2, COUNT(*) AS data FROM tvinsa_mast AS i"
                         " WHERE i.outdate = '' GROUP BY substr(i.krdate, 1, 4), i.sex")},
         {today}},
    };
    // The overview's statements bind today only where they name it.
    const auto bareRun = [](const Screen& s) {
        // For FR71005 the first two statements bind today and the other three run with an empty
        // list.
        for (const QString& sql : s.sql) bare({sql}, sql.count(QLatin1Char('?')) ? s.params : SqlParams{});
    };

    // An odd number, so the median is one measured run and not the mean of two.
    const int kRuns = 7;
    std::printf("%s; the window's building (its first listing taken off) apart from the query and fill\n",
                bench::clockName());
    std::printf("%-36s %10s %10s %10s %7s\n", "screen (one year)", "window ms", "query ms", "bare ms", "ratio");
    for (const Screen& s : screens) {
        // Built once outside the timing, so the comparison measures only Refresh_Sheet on a form
        // that already exists.
        ReportForm* open = s.make();
        const bench::Pair t = bench::compare(kRuns, [&] { open->Refresh_Sheet(); }, [&] { bareRun(s); });
        delete open;
        // Each run builds the form and deletes it again, so the time includes tearing it down.
        const double build = bench::timeMedian(kRuns, [&] { delete s.make(); });
        // A screen that lists at load runs its query while it is built.
        const bool listsAtLoad = [&] {
            ReportForm* f = s.make();
            // Rows present right after construction are taken as the sign that the form has
            // already listed.
            const bool any = f->spList->maxRows() > 0;
            delete f;
            return any;
        }();
        // Where the form lists at load, one refresh is taken off the building time. The two
        // medians come from separate runs, so the difference can fall below zero: 12.0 ms less
        // 12.4 ms prints as 0.0. The "!" marks a screen that takes more than twice the base time.
        std::printf("%-36s %10.1f %10.1f %10.1f %6.2f%s\n", s.name, listsAtLoad ? std::max(0.0, build - t.ours) : build,
                    t.ours, t.base, t.ratio(), t.ratio() > 2 ? "!" : " ");
        // Empties the collected messages so that they do not pile up from one screen to the next.
        env.messages.shown.clear();
    }
    // The peak belongs to the whole process, filling the tables included, and not to a single
    // screen.
    std::printf("peak RSS %.1f MB\n", bench::peakRssMb());
    DBTerminate();
    return 0;
}
