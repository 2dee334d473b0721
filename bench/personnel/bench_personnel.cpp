// The employee list and the five personnel reports over 5,000, 50,000 and
// 100,000 employees (an encrypted database, like the real one): each screen's
// refresh against the same SELECT stepped through the bare SQLCipher API into
// plain per-column vectors, on the same connection. Medians of alternating runs
// after a warm-up; the fixed cost of building each window is printed apart.
#include "benchutil.h"
#include "fakeseams.h"
#include "fbinsa_admin.h"
#include "globals.h"
#include "mdbfunc.h"
#include "personnelreports.h"
#include "schema.h"
#include "spreadgrid.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

// Shared by the window-building medians and by every screen's comparison, so the two halves of the
// report rest on the same number of runs.
constexpr int kRuns = 7;
// The same key must go to CreateNewDatabase and DBConnect, or the new file cannot be opened.
const QString kKey = QStringLiteral("bench-key-0123456789");

// The bare form: prepare, step, every column into a vector of texts.
size_t bareSelect(const char* sql)
{
    // Borrowed from the open connection, so openDb must have succeeded first; the handle is not
    // closed here.
    sqlite3* db = Conn().handle();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return 0;
    const int cols = sqlite3_column_count(st);
    // The width comes from the statement itself, so one routine serves every screen's SELECT
    // whatever its column list.
    std::vector<std::vector<QString>> out(static_cast<size_t>(cols));
    // A NULL column gives a null pointer with length 0, which becomes an empty QString. Anything
    // but SQLITE_ROW ends the loop, whether that is the end of the rows or an error.
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < cols; ++c)
            out[size_t(c)].push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                       sqlite3_column_bytes(st, c)));
    sqlite3_finalize(st);
    // Every row adds one text to each column, so the first column's length is the row count; the
    // check covers a statement that yields no columns.
    return out.empty() ? 0 : out[0].size();
}

// A failure is printed with its statement and the run goes on; callers get no status back.
void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
}

// Employee codes are 4 characters: base 36 holds 100,000 of them.
QString empCode(int i)
{
    // Padding with zeros and using capitals keeps text order equal to number order, which the
    // ORDER BY code clauses see: 1 gives "0001" and 100,000 gives "255S". Four digits reach 36^4 -
    // 1 = 1,679,615; beyond that the code grows to five characters.
    return QString::number(i, 36).toUpper().rightJustified(4, QLatin1Char('0'));
}

// Employees and 2 detail rows each, through prepared statements.
void seed(int employees)
{
    sqlite3* db = Conn().handle();
    // One transaction holds all the inserts; without it each row would be committed by itself and
    // seeding 100,000 employees would take far longer.
    exec(db, "BEGIN");
    sqlite3_stmt* m = nullptr;
    // Ten placeholders, numbered 1 to 10 in the order of the binds below; busu and jikwi are
    // literals and take no number. Columns not named here keep the table's defaults.
    sqlite3_prepare_v2(db,
                       "INSERT INTO tvinsa_mast (code, name, tvocode, indate, working, zipcode, addr2, busu, jikwi,"
                       " birthday, hpno, sex) VALUES (?, ?, ?, ?, ?, ?, ?, '01', '01', ?, ?, ?)",
                       -1, &m, nullptr);
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. That is needed because the QByteArray
    // dies when the lambda returns, before the statement is stepped.
    auto bindText = [](sqlite3_stmt* st, int i, const QString& t) {
        const QByteArray u = t.toUtf8();
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    // Counting starts at 1 to match the detail rows, whose codes are also built from 1 upwards.
    for (int i = 1; i <= employees; ++i) {
        bindText(m, 1, empCode(i));
        bindText(m, 2, QStringLiteral("사원%1").arg(i));
        // Gives 1 to 3, never 0, so the employee list's "tvocode <> 0" keeps every seeded row.
        sqlite3_bind_int(m, 3, 1 + i % 3);
        // Years run from 2010 to 2026, and days stop at 28 so that each date exists in every
        // month. Employee 1 gets 2011-02-02.
        bindText(m, 4, QStringLiteral("20%1-%2-%3")
                           .arg(10 + i % 17)
                           .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                           .arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        sqlite3_bind_int(m, 5, 1 + i % 3);
        // Only 500 different values, so FR22030's sort by zipcode meets many ties and has to go on
        // to addr2 and code.
        bindText(m, 6, QStringLiteral("%1").arg(10000 + i % 500));
        bindText(m, 7, QStringLiteral("%1").arg(i % 97));
        bindText(m, 8, QStringLiteral("19%1-%2-%3").arg(50 + i % 50).arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        bindText(m, 9, QStringLiteral("010-%1-%2").arg(1000 + i % 9000).arg(1000 + (i * 7) % 9000));
        bindText(m, 10, i % 2 ? QStringLiteral("1") : QStringLiteral("2"));
        // Only the first row reports a failure, so a statement that fails throughout prints one
        // line instead of one per employee.
        if (sqlite3_step(m) != SQLITE_DONE && i == 1) std::fprintf(stderr, "seed: %s\n", sqlite3_errmsg(db));
        // A stepped statement must be reset before it can be bound and run again; the old bindings
        // stay but the next pass overwrites all ten.
        sqlite3_reset(m);
    }
    sqlite3_finalize(m);
    const char* const tables[5] = {"tvinsa_family", "tvinsa_school", "tvinsa_career", "tvinsa_license", "tvinsa_event"};
    // Keyed 0 to 4 to match i % 5 below; taking &st[k] creates the entry that prepare then fills.
    std::map<int, sqlite3_stmt*> st;
    sqlite3_prepare_v2(db, "INSERT INTO tvinsa_family (ucode) VALUES (?)", -1, &st[0], nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO tvinsa_school (ucode) VALUES (?)", -1, &st[1], nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO tvinsa_career (ucode) VALUES (?)", -1, &st[2], nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO tvinsa_license (ucode, mhcode, gotdate) VALUES (?, '01', '2026-03-01')", -1,
                       &st[3], nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO tvinsa_event (ucode, evcode, outdate) VALUES (?, '1', '2026-05-01')", -1,
                       &st[4], nullptr);
    Q_UNUSED(tables);
    const int details = employees * 2;
    for (int i = 0; i < details; ++i) {
        sqlite3_stmt* s = st[i % 5];
        // Five consecutive rows go to one employee, one per table, before the code moves on. With
        // 5,000 employees the 10,000 rows give employees 1 to 2,000 one row in each table, so two
        // per employee is an average and each joined report lists 2,000 lines.
        const QString ucode = empCode(1 + (i / 5) % employees);
        bindText(s, 1, ucode);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    for (auto& [k, s] : st) sqlite3_finalize(s);
    exec(db, "COMMIT");
}

// One line of the benchmark: how to build a window, how to refresh it, and the SELECT it is
// measured against.
struct Screen {
    const char* name;
    // Returns a new widget without a parent; the caller deletes it.
    std::function<QWidget*()> make;
    // Returns the row count for the table. It casts without a check, so it must be given a widget
    // from the same entry's make.
    std::function<int(QWidget*)> refresh;
    const char* sql;
};

// The employee list must stay first, because main takes its heap measurement from entry 0. No
// window is built here, only when make is called.
std::vector<Screen> screens()
{
    // The report SELECTs below carry no period condition, so the period box is unticked before the
    // form is handed out. The parameter is generic so each form keeps its own type until it is
    // returned as a QWidget.
    auto report = [](auto* f) -> QWidget* {
        if (auto* chk = f->template findChild<QCheckBox*>(QStringLiteral("chkTerm"))) chk->setChecked(false);
        return f;
    };
    auto refreshReport = [](QWidget* w) { return static_cast<ReportForm*>(w)->Refresh_Sheet(); };
    // The report entries capture the helper by value, since they are called long after this
    // function has returned.
    return {
        {"FBInsa_admin 사원 목록", [] { return static_cast<QWidget*>(new FBInsa_admin); },
         [](QWidget* w) {
             auto* a = static_cast<FBInsa_admin*>(w);
             a->Refresh_Sheet();
             // The size of the grid after the refresh serves as the row count here, while the
             // reports return theirs from Refresh_Sheet.
             return a->spList->maxRows();
         },
         "SELECT tvocode, code, busu, jikwi, name, indate, outdate, krdate, birthday, sex, hpno"
         " FROM tvinsa_mast WHERE tvocode <> 0 ORDER BY code"},
        {"FR22005 자격면허 현황", [=] { return report(new FR22005); }, refreshReport,
         "SELECT m.tvocode, m.code, m.name, d.mhcode, d.gotdate, d.mhno, d.seq FROM tvinsa_mast AS m, tvinsa_license AS d"
         " WHERE m.code = d.ucode ORDER BY m.tvocode, m.code, d.gotdate, d.seq"},
        {"FR22010 개인이력 현황", [=] { return report(new FR22010); }, refreshReport,
         "SELECT m.tvocode, m.code, m.name, d.evcode, d.outdate, d.bigo, d.seq FROM tvinsa_mast AS m, tvinsa_event AS d"
         " WHERE m.code = d.ucode ORDER BY m.tvocode, m.code, d.outdate, d.seq"},
        {"FR22015 사원입사현황", [=] { return report(new FR22015); }, refreshReport,
         "SELECT m.tvocode, m.code, m.busu, m.jikwi, m.name, m.indate, m.outdate FROM tvinsa_mast AS m"
         " WHERE m.hidden = 0 ORDER BY m.indate, m.tvocode, m.code"},
        {"FR22030 사원현황(1)", [=] { return report(new FR22030); }, refreshReport,
         "SELECT m.tvocode, m.code, m.name, m.serial, m.zipcode, m.addr1, m.addr2, m.mhno, m.indate, m.school"
         " FROM tvinsa_mast AS m WHERE m.hidden = 0 ORDER BY m.zipcode, m.addr2, m.code"},
        {"FR22045 사원현황(2)", [=] { return report(new FR22045); }, refreshReport,
         "SELECT m.tvocode, m.code, m.name, m.bigo FROM tvinsa_mast AS m WHERE m.hidden = 0 ORDER BY m.tvocode, m.code"},
    };
}

// Leaves a new, empty, connected database behind; main closes it with DBTerminate before calling
// this again.
bool openDb(TestEnv& env, const QString& name)
{
    const QString path = env.home() + QLatin1Char('/') + name;
    QFile::remove(path);
    QString err;
    // The connection is attempted only once the file has been created.
    if (!CreateNewDatabase(path, kKey, &err) || !DBConnect(path, kKey)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(err));
        return false;
    }
    g_sAppName = QStringLiteral("로벤장부II");
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    LoadInsaBaseCode();
    return true;
}

// One screen at one size: the paired timings and the row count of the last timed refresh.
struct Result {
    bench::Pair t;
    int rows = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    bench::steadyHeap();
    // Must come before QApplication, which picks its platform plugin on construction; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnv env;
    const std::vector<Screen> all = screens();

    // Fixed cost: each window built over an empty register.
    if (!openDb(env, QStringLiteral("empty.mdb"))) return 1;
    std::printf("fixed cost of building each window (empty register, median of %d):\n", kRuns);
    for (const Screen& s : all) {
        // The window is also destroyed inside the timed call, so the figure covers building and
        // tearing down.
        const double t = bench::timeMedian(kRuns, [&] { delete s.make(); });
        std::printf("  %-28s %7.1f ms\n", s.name, t);
    }
    DBTerminate();

    const int sizes[3] = {5000, 50000, 100000};
    // Keyed by employee count, each vector in the order of the screens, so index i means the same
    // screen at all three sizes.
    std::map<int, std::vector<Result>> results;
    double listMemMb = 0;
    for (int n : sizes) {
        if (!openDb(env, QStringLiteral("db%1.mdb").arg(n))) return 1;
        seed(n);
        for (const Screen& s : all) {
            // Built outside the timed calls, so the ratio compares refreshes alone.
            QWidget* w = s.make();
            Result r;
            r.t = bench::compare(kRuns, [&] { r.rows = s.refresh(w); }, [&] { bareSelect(s.sql); });
            if (n == 100000 && &s == &all[0]) {
                auto* a = static_cast<FBInsa_admin*>(w);
                // Drops the rows left by the timed runs. Otherwise the refresh would replace a
                // full grid with an equal one and the difference would miss most of the list's
                // memory.
                a->spList->setMaxRows(0);
                const double before = bench::heapMb();
                a->Refresh_Sheet();
                listMemMb = bench::heapMb() - before;
            }
            delete w;
            results[n].push_back(r);
        }
        DBTerminate();
        std::printf("%d employees done (peak RSS %.0f MB)\n", n, bench::peakRssMb());
        std::fflush(stdout);
    }

    std::printf("\nrefresh against the bare SELECT into plain vectors (aim: ratio <= 2 at 100,000; growth 50,000 -> "
                "100,000 <= 2.2; %s)\n",
                bench::clockName());
    std::printf("%-28s %8s | %9s %9s %6s | %9s %9s %6s | %9s %9s %6s %7s\n", "screen", "rows@100k", "5k ms", "bare",
                "ratio", "50k ms", "bare", "ratio", "100k ms", "bare", "ratio", "growth");
    for (size_t i = 0; i < all.size(); ++i) {
        const Result& a = results[5000][i];
        const Result& b = results[50000][i];
        const Result& c = results[100000][i];
        // Twice the employees, so linear work gives about 2: 50 ms growing to 120 ms is 2.40 and
        // gets the mark. A zero time at 50,000 gives 0 instead of a division by zero.
        const double growth = b.t.ours > 0 ? c.t.ours / b.t.ours : 0;
        // The marks look only at the 100,000 ratio and the growth; they do not change the exit
        // status.
        std::printf("%-28s %8d | %9.1f %9.1f %6.2f | %9.1f %9.1f %6.2f | %9.1f %9.1f %6.2f%s %6.2f%s\n", all[i].name,
                    c.rows, a.t.ours, a.t.base, a.t.ratio(), b.t.ours, b.t.base, b.t.ratio(), c.t.ours, c.t.base,
                    c.t.ratio(), c.t.ratio() > 2 ? "!" : " ", growth, growth > 2.2 ? "!" : " ");
    }
    std::printf("employee list of 100,000 rows adds %.1f MB of heap in use (aim <= 60); peak RSS %.0f MB\n", listMemMb,
                bench::peakRssMb());
    return 0;
}
