// With 5,000 employees and 20,000 detail rows: opening the employee list,
// switching detail tabs across 100 employees and running each report, each
// against the bare query it runs (same database, same run).
#include "fakeseams.h"
#include "fbinsa_admin.h"
#include "globals.h"
#include "mdbfunc.h"
#include "personnelreports.h"
#include "schema.h"
#include "spreadgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTabBar>
#include <cstdio>
#include <functional>

namespace {

double ms(const std::function<void()>& f, int reps = 1)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < reps; ++i) f();
    return double(t.nsecsElapsed()) / 1e6 / reps;
}

void bare(const QString& sql, const SqlParams& p = {})
{
    Recordset rs;
    OpenRecordset(rs, sql, p);
}

void line(const char* what, double screen, double query)
{
    std::printf("%-40s %9.1f ms   bare query %8.1f ms   ratio %5.1f\n", what, screen, query,
                query > 0 ? screen / query : 0.0);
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
    LoadOfficeNames();
    LoadInsaBaseCode();

    const int kEmployees = 5000, kDetails = 20000;
    {
        Transaction t(Conn());
        for (int i = 1; i <= kEmployees; ++i)
            Conn().execOrThrow(
                QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode, indate, working, zipcode, addr2, busu, jikwi)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, '01', '01')"),
                {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("사원%1").arg(i), 1 + i % 3,
                 QStringLiteral("2026-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                 1 + i % 3, QStringLiteral("%1").arg(10000 + i % 500), QStringLiteral("%1").arg(i % 97)});
        const char* const tables[5] = {"tvinsa_family", "tvinsa_school", "tvinsa_career", "tvinsa_license", "tvinsa_event"};
        for (int i = 0; i < kDetails; ++i) {
            const QString table = QString::fromLatin1(tables[i % 5]);
            const QString ucode = QStringLiteral("%1").arg(1 + (i / 5) % kEmployees, 4, 10, QLatin1Char('0'));
            if (table == QLatin1String("tvinsa_license"))
                Conn().execOrThrow(QStringLiteral("INSERT INTO tvinsa_license (ucode, mhcode, gotdate) VALUES (?, '01', '2026-03-01')"),
                                   {ucode});
            else if (table == QLatin1String("tvinsa_event"))
                Conn().execOrThrow(QStringLiteral("INSERT INTO tvinsa_event (ucode, evcode, outdate) VALUES (?, '1', '2026-05-01')"),
                                   {ucode});
            else
                Conn().execOrThrow(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (ucode) VALUES (?)"), {ucode});
        }
        t.commit();
    }
    std::printf("%d employees, %d detail rows\n", kEmployees, kDetails);

    // Employee list.
    FBInsa_admin* admin = nullptr;
    const double open = ms([&] { admin = new FBInsa_admin; });
    const double listQ = ms([] {
        bare(QStringLiteral("SELECT tvocode, code, busu, jikwi, name, indate, outdate, krdate, birthday, sex, hpno"
                            " FROM tvinsa_mast WHERE tvocode <> 0 ORDER BY code"));
    });
    line("open the employee list", open, listQ);
    const double requery = ms([&] { admin->Refresh_Sheet(); }, 3);
    line("query the employee list", requery, listQ);

    // Tabs across 100 employees: every tab for each employee.
    const double tabs = ms([&] {
        for (int r = 1; r <= 100; ++r) {
            admin->spList->setActiveCell(1, r);
            for (int t = 0; t < 5; ++t) admin->SelectTab(t);
        }
    });
    const double tabsQ = ms([] {
        const char* const sel[5] = {"tvinsa_family", "tvinsa_school", "tvinsa_career", "tvinsa_license", "tvinsa_event"};
        for (int r = 1; r <= 100; ++r)
            for (const char* t : sel)
                bare(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(t) + QStringLiteral(" AS d WHERE d.ucode = ? ORDER BY d.seq"),
                     {QStringLiteral("%1").arg(r, 4, 10, QLatin1Char('0'))});
    });
    line("detail tabs, 100 employees x 5 tabs", tabs, tabsQ);
    delete admin;

    // Reports, whole register (period unticked).
    struct R {
        const char* name;
        std::function<ReportForm*()> make;
        const char* sql;
    };
    const R reports[] = {
        {"FR22005 자격면허 현황", [] { return new FR22005; },
         "SELECT m.tvocode, m.code, m.name, d.mhcode, d.gotdate, d.mhno, d.seq FROM tvinsa_mast AS m, tvinsa_license AS d"
         " WHERE m.code = d.ucode ORDER BY m.tvocode, m.code, d.gotdate, d.seq"},
        {"FR22010 개인이력 현황", [] { return new FR22010; },
         "SELECT m.tvocode, m.code, m.name, d.evcode, d.outdate, d.bigo, d.seq FROM tvinsa_mast AS m, tvinsa_event AS d"
         " WHERE m.code = d.ucode ORDER BY m.tvocode, m.code, d.outdate, d.seq"},
        {"FR22015 사원입사현황", [] { return new FR22015; },
         "SELECT m.tvocode, m.code, m.busu, m.jikwi, m.name, m.indate, m.outdate FROM tvinsa_mast AS m"
         " WHERE m.hidden = 0 ORDER BY m.indate, m.tvocode, m.code"},
        {"FR22030 사원현황(1)", [] { return new FR22030; },
         "SELECT m.tvocode, m.code, m.name, m.serial, m.zipcode, m.addr1, m.addr2, m.mhno, m.indate, m.school"
         " FROM tvinsa_mast AS m WHERE m.hidden = 0 ORDER BY m.zipcode, m.addr2, m.code"},
        {"FR22045 사원현황(2)", [] { return new FR22045; },
         "SELECT m.tvocode, m.code, m.name, m.bigo FROM tvinsa_mast AS m WHERE m.hidden = 0 ORDER BY m.tvocode, m.code"},
    };
    for (const R& r : reports) {
        ReportForm* f = r.make();
        if (auto* chk = f->findChild<QCheckBox*>(QStringLiteral("chkTerm"))) chk->setChecked(false);
        int rows = 0;
        const double screen = ms([&] { rows = f->Refresh_Sheet(); }, 3);
        const double q = ms([&] { bare(QString::fromUtf8(r.sql)); }, 3);
        std::printf("%-8d rows  ", rows);
        line(r.name, screen, q);
        delete f;
    }
    DBTerminate();
    return 0;
}
