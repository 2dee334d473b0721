// A year of dispatch rows as a bus firm enters them: each regular driver one
// row a day on his course (a few absences with their reasons, a few half days
// covered by a spare driver as driver 2). 600 drivers first, then 600 more.
// Each figure against a baseline doing the same work by the plainest means:
// the same statement stepped through the engine's API and filled into plain
// structures with the same texts, colours, sums and pivots.
//   register  FSAttend_save: half a month (~8,700 rows), then the whole month
//   one cell edit (vehicle), accepted and stored, at both sizes
//   FR51027 by driver: half a year, then the year
//   FR51040 monthly book: 600 drivers, then 1,200
// An argument (register, edit, bydriver, book) runs that figure only.
// Medians of alternating runs after a warm-up, on the thread's CPU time
// (BENCH_WALL=1: wall clock); growth n -> 2n and peak resident memory.
#include "attenddata.h"
#include "attendreports.h"
#include "benchdb.h"
#include "benchutil.h"
#include "fakeseams.h"
#include "fsattend_save.h"
#include "globals.h"
#include "mdbfunc.h"
#include "spreadgrid.h"
#include "znterm.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QHash>
#include <QLabel>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// An odd count makes the median one measured run, the fourth of seven after sorting, not the mean
// of two.
constexpr int kRuns = 7;
constexpr int kSetDrivers = 600;   // drivers added per step
constexpr int kSpares = 20;        // of them, drivers who only stand in as driver 2
// The 580 regular drivers go two to a course, so a set of drivers uses courses 1 to 290.
constexpr int kCourses = 300;

// Pads to at least four digits: 7 becomes "0007". Up to 9999 the texts therefore sort in the same
// order as the numbers.
QString code4(int i) { return QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')); }

// ---- bare engine access ------------------------------------------------------------------

sqlite3_stmt* prepare(const QString& sql, const SqlParams& params)
{
    // The caller owns the returned statement and must finalize it. A statement that does not
    // compile ends the program with code 2, so callers need not test for null.
    sqlite3_stmt* st = nullptr;
    const QByteArray s = sql.toUtf8();
    if (sqlite3_prepare_v2(Conn().handle(), s.constData(), int(s.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(Conn().handle()));
        std::exit(2);
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        // The variant's own type decides the binding: a qint64 key goes in as an integer, a date
        // string as text. Whatever is neither integer nor double becomes text, so an invalid
        // variant arrives as an empty string, not as NULL.
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int: sqlite3_bind_int64(st, i + 1, v.toLongLong()); break;
        case QMetaType::Double: sqlite3_bind_double(st, i + 1, v.toDouble()); break;
        default: {
            const QByteArray t = v.toString().toUtf8();
            // SQLite has to take its own copy, because t is gone at the end of this block, before
            // the statement is stepped.
            sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    return st;
}

QString colText(sqlite3_stmt* st, int i)
{
    // The text is fetched before its byte count, since fetching may convert the value and so
    // change its length. NULL gives a null QString. The text is copied, so it outlives the next
    // step of the statement.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
}

void bareExec(const char* sql)
{
    // Stops the program with code 3: figures taken after a failed statement would mean nothing.
    if (sqlite3_exec(Conn().handle(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::exit(3);
}

// ---- data ----------------------------------------------------------------------------------

// Drivers first+1 .. first+kSetDrivers with a year of their rows.
void addDrivers(int first)
{
    // A set has 580 x 365 = 211,700 dispatch rows; a single transaction avoids a commit for each
    // of them.
    bareExec("BEGIN");
    sqlite3_stmt* emp = prepare(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode) VALUES (?, ?, ?)"), {});
    for (int k = 0; k < kSetDrivers; ++k) {
        // Codes continue from the set before: first = 0 gives 0001 to 0600, first = 600 gives 0601
        // to 1200.
        const int i = first + 1 + k;
        const QByteArray code = code4(i).toUtf8(), name = QStringLiteral("기사%1").arg(i).toUtf8();
        sqlite3_bind_text(emp, 1, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(emp, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(emp, 3, 1 + i % 3);
        sqlite3_step(emp);
        // A stepped statement must be reset before it takes new bindings; without this the next
        // driver could not be bound.
        sqlite3_reset(emp);
    }
    sqlite3_finalize(emp);
    sqlite3_stmt* ins = prepare(QStringLiteral("INSERT INTO tvattend (dealdate, cosseq, cosno, carno, days, dvcode1, dvcode2, bigo,"
                                               " tvocode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                {});
    const QStringList reasons{QStringLiteral("병가"), QStringLiteral("휴가"), QString()};
    const QDate jan1(2026, 1, 1);
    for (int d = 0; d < 365; ++d) {
        const QByteArray date = jan1.addDays(d).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        // Starts again every day, so a spare stands in at most once on the same date.
        int spare = 0;
        // Stops short of the last kSpares codes, so those drivers get no rows as driver 1.
        for (int k = 0; k < kSetDrivers - kSpares; ++k) {
            const int i = first + 1 + k;
            // Neighbours share a course: k = 0 and 1 drive course 1, k = 578 and 579 course 290.
            const int cos = 1 + (k / 2) % kCourses;
            double days = 1;
            QString dv2, bigo;
            // A fixed pattern, not a random one, so every run of the program times the same data.
            // About one row in 37 is an absence; on the first day k = 0 is one. The test stands
            // before the half-day test, so a row that meets both is an absence.
            if ((k * 7 + d * 13) % 37 == 0) {
                days = 0;
                // The third reason is empty, which gives absences without a reason as well;
                // bareBook has a text of its own for those.
                bigo = reasons[(k + d) % 3];
            } else if ((k * 11 + d * 5) % 67 == 0 && spare < kSpares) {
                days = 0.5;
                dv2 = code4(first + kSetDrivers - kSpares + 1 + spare++);
            }
            // These arrays keep the UTF-8 bytes alive for the bindings below. A row without a
            // second driver or a reason stores an empty text there, not NULL.
            const QByteArray car = code4(cos).toUtf8(), dv1 = code4(i).toUtf8(), d2 = dv2.toUtf8(), b = bigo.toUtf8();
            sqlite3_bind_text(ins, 1, date.constData(), -1, SQLITE_TRANSIENT);
            // The same number serves as course sequence, course number and, padded, as vehicle
            // number, so the 300 courses written in main match it.
            sqlite3_bind_int(ins, 2, cos);
            sqlite3_bind_int(ins, 3, cos);
            sqlite3_bind_text(ins, 4, car.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 5, days);
            sqlite3_bind_text(ins, 6, dv1.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 7, d2.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 8, b.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 9, 1 + i % 3);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
    }
    sqlite3_finalize(ins);
    bareExec("COMMIT");
}

// ---- the register ----------------------------------------------------------------------------

const QColor kBlue(0, 0, 255), kRed(255, 0, 0), kBlack(0, 0, 0), kGreen(0, 255, 0);

// The register's statement, as the screen runs it.
const QString kRegisterSql = QStringLiteral(
    "SELECT s.code, s.dealdate, s.cosseq, s.cosno, s.carno, s.days, s.dvcode1, u.name,"
    " s.dvcode2, u2.name AS name2, s.bigo, s.tvocode"
    " FROM tvattend AS s JOIN tvinsa_mast AS u ON u.code = s.dvcode1"
    " LEFT JOIN tvinsa_mast AS u2 ON u2.code = s.dvcode2"
    " WHERE s.dealdate BETWEEN ? AND ? ORDER BY s.dealdate, s.code");

// One register line as the plain baseline holds it: the cell texts, the two text colours that
// vary, and whether the second-driver and reason cells would be open for input.
struct RegisterRow {
    QString date, cosseq, cos, car, form, drv1Code, drv1, drv2Code, drv2, reason, office, officeCode, code;
    QColor formFore, officeFore;
    bool drv2Open = false, reasonOpen = false;
};
struct PlainRegister {
    std::vector<RegisterRow> rows;
    double total = 0;
};

void bareRegister(PlainRegister& p, const QString& from, const QString& to)
{
    // Emptying the vector keeps its storage, so runs after the warm-up do not grow it again.
    p.rows.clear();
    p.total = 0;
    sqlite3_stmt* st = prepare(kRegisterSql, {from, to});
    while (sqlite3_step(st) == SQLITE_ROW) {
        RegisterRow r;
        const double days = sqlite3_column_double(st, 5);
        r.code = colText(st, 0);
        r.date = colText(st, 1);
        r.cosseq = colText(st, 2);
        r.cos = colText(st, 3);
        r.car = colText(st, 4);
        r.form = QString::number(days);
        r.drv1Code = colText(st, 6);
        r.drv1 = colText(st, 7);
        r.drv2Code = colText(st, 8);
        const QString name2 = colText(st, 9);
        // Three cases: no second driver gives a blank, a known one gives his name, and a code
        // without an employee row, where the LEFT JOIN yields NULL, gives the code itself.
        r.drv2 = r.drv2Code.isEmpty() ? QString() : (name2.isEmpty() ? r.drv2Code : name2);
        r.reason = colText(st, 10);
        const qint64 office = sqlite3_column_int64(st, 11);
        r.office = GetOfficeName(office);
        r.officeCode = QString::number(office);
        // Comparing doubles with == is sound here because 0, 0.5 and 1 are exact in binary.
        r.formFore = days == 0 ? kRed : days == 1 ? kBlue : kBlack;
        r.drv2Open = days == 0.5;
        r.reasonOpen = days == 0;
        r.officeFore = office == 1 ? kBlack : kBlue;
        p.total += (days == 0.5 && !r.drv2Code.isEmpty()) ? 1.0 : days;
        p.rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
}

// The baseline of one stored cell edit: the UPDATE in its own transaction and the cell's text.
void bareEdit(PlainRegister& p, qint64 key, const QString& car)
{
    // IMMEDIATE takes the write lock at the start instead of at the UPDATE.
    bareExec("BEGIN IMMEDIATE");
    sqlite3_stmt* st = prepare(QStringLiteral("UPDATE tvattend SET carno = ? WHERE code = ?"), {car, key});
    sqlite3_step(st);
    sqlite3_finalize(st);
    bareExec("COMMIT");
    if (!p.rows.empty()) p.rows.front().car = car;
}

// ---- FR51027 ------------------------------------------------------------------------------------

struct DriverLine {
    // The totals arrive as separate rows for the two slots of days; the lists of full and half
    // days are joined in from another statement.
    QString code, name, full, half;
    double days[2] = {0, 0};
};

void bareByDriver(std::vector<DriverLine>& out, const QString& from, const QString& to)
{
    attend::ReportFilter f;
    f.from = from;
    f.to = to;
    // The day lists are gathered first, by driver code, so that the second statement can pick them
    // up when it opens a driver's line.
    QHash<QString, QPair<QString, QString>> lists;
    SqlParams wp;
    sqlite3_stmt* st = prepare(attend::DriverWorkDaysQuery(f, wp), wp);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QPair<QString, QString>& l = lists[colText(st, 2)];
        // A value of exactly 1 goes to the full-day list and any other to the half-day list.
        QString& list = sqlite3_column_double(st, 4) == 1 ? l.first : l.second;
        if (!list.isEmpty()) list += QStringLiteral(", ");
        // The last two characters of a date as stored here are its day: "2026-06-05" adds "05".
        list += colText(st, 1).right(2);
    }
    sqlite3_finalize(st);
    out.clear();
    SqlParams sp;
    st = prepare(attend::DriverDaysQuery(f, sp), sp);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString code = colText(st, 1);
        // A new line starts when the code changes, so a driver's rows must come one after another;
        // scattered ones would give him several lines.
        if (out.empty() || out.back().code != code) {
            DriverLine l;
            l.code = code;
            l.name = colText(st, 2);
            // value() returns a pair of empty lists for a driver without an entry and does not add
            // one to the hash.
            const QPair<QString, QString> w = lists.value(code);
            l.full = w.first;
            l.half = w.second;
            out.push_back(std::move(l));
        }
        // Column 0 picks the slot, zero the first and anything else the second. A slot for which
        // no row comes stays 0.
        out.back().days[sqlite3_column_int(st, 0) ? 1 : 0] = sqlite3_column_double(st, 3);
    }
    sqlite3_finalize(st);
}

// ---- FR51040 ------------------------------------------------------------------------------------

struct BookColumn {
    // One driver's month. The three vectors have an element per day, with day d at index d - 1,
    // and an empty text means that no row has filled the day yet.
    QString code, name;
    std::vector<QString> text;
    std::vector<QColor> fore;
    std::vector<char> green;
    double sum = 0;
    bool summed = false;
};

// The same pivot: a column per driver, a row per day, the worked days summed,
// doubled entries marked, days up to the month's last entered day without a
// row as absences.
void bareBook(std::vector<BookColumn>& cols, const QString& month)
{
    cols.clear();
    const int days = QDate(month.left(4).toInt(), month.mid(5, 2).toInt(), 1).daysInMonth();
    // The number of employees is the upper bound for the columns, so reserving it keeps the vector
    // from moving its columns while it grows.
    sqlite3_stmt* st = prepare(QStringLiteral("SELECT COUNT(*) FROM tvinsa_mast"), {});
    sqlite3_step(st);
    cols.reserve(size_t(sqlite3_column_int64(st, 0)));
    sqlite3_finalize(st);
    SqlParams p;
    st = prepare(attend::MonthlyBookQuery(month, std::nullopt, p), p);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString code = colText(st, 0);
        if (cols.empty() || cols.back().code != code) {
            BookColumn c;
            c.code = code;
            c.name = colText(st, 1);
            c.text.resize(size_t(days));
            c.fore.resize(size_t(days));
            c.green.resize(size_t(days));
            cols.push_back(std::move(c));
        }
        // Taken after the push_back above and again for each row, since adding a column could
        // invalidate an older reference.
        BookColumn& c = cols.back();
        const int d = colText(st, 2).toInt();
        // Guards the index d - 1 below. Text that is no number converts to 0 and is skipped too.
        if (d < 1 || d > days) continue;
        const double v = sqlite3_column_double(st, 3);
        QString text = v == 1 ? QStringLiteral("출근") : v == 0.5 ? QStringLiteral("출결") : v == 0 ? colText(st, 4) : QStringLiteral("근무?");
        // An absence must not leave an empty text, because both the test for doubled entries and
        // the final fill read empty as "no row".
        if (v == 0 && text.isEmpty()) text = QStringLiteral("결근");
        QColor fore = v == 1 ? kBlue : v == 0.5 ? kBlack : kRed;
        if (v == 1 || v == 0.5) {
            c.sum += v;
            c.summed = true;
        }
        // A second row for the same day marks the cell and turns it black, and its text replaces
        // the first. Both rows stay in the sum: two full days on one date add 2.
        if (!c.text[size_t(d - 1)].isEmpty()) {
            c.green[size_t(d - 1)] = 1;
            fore = kBlack;
        }
        if (v != 0 && v != 0.5 && v != 1) c.green[size_t(d - 1)] = 1;
        c.text[size_t(d - 1)] = text;
        c.fore[size_t(d - 1)] = fore;
    }
    sqlite3_finalize(st);
    // "~" sorts after "-" and the digits, so the range from "2026-06" to "2026-06~" takes in every
    // day of June and nothing of July. The maximum covers all drivers, not one column.
    st = prepare(QStringLiteral("SELECT MAX(substr(s.dealdate, -2)) FROM tvattend AS s WHERE s.dealdate >= ? AND s.dealdate < ?"),
                 {month, month + QStringLiteral("~")});
    sqlite3_step(st);
    // A month without rows yields NULL, read as an empty text and so as 0, and the fill below does
    // nothing.
    const int lastDay = qMin(days, colText(st, 0).toInt());
    sqlite3_finalize(st);
    for (BookColumn& c : cols)
        for (int d = 0; d < lastDay; ++d)
            if (c.text[size_t(d)].isEmpty()) {
                c.text[size_t(d)] = QStringLiteral("결근");
                c.fore[size_t(d)] = kRed;
            }
}

}  // namespace

int main(int argc, char** argv)
{
    bench::steadyHeap();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto wanted = [&](const char* what) { return only.isEmpty() || only == QLatin1String(what); };
    // A mistyped argument is turned down before the database is made and filled.
    if (!only.isEmpty() && !wanted("register") && !wanted("edit") && !wanted("bydriver") && !wanted("book")) {
        std::fprintf(stderr, "usage: bench_attendance [register|edit|bydriver|book]\n");
        return 1;
    }
    TestEnv env;
    if (!bench::OpenFreshDatabase(env)) return 1;
    // Leaves the 300 courses inserted next as the whole table.
    bareExec("DELETE FROM tvcourse");
    {
        bareExec("BEGIN");
        for (int c = 1; c <= kCourses; ++c) {
            sqlite3_stmt* st = prepare(QStringLiteral("INSERT INTO tvcourse (seq, startdate, cos, stnames, sttimes)"
                                                      " VALUES (?, '2026-01-01', ?, '차고;시청;역;종점;', '06:00;06:20;06:40;07:00;')"),
                                       {c, c});
            sqlite3_step(st);
            sqlite3_finalize(st);
        }
        bareExec("COMMIT");
    }
    addDrivers(0);
    LoadOfficeNames();
    LoadInsaBaseCode();
    std::printf("%d drivers (%d spares), %d courses, %lld dispatch rows; timing by %s, median of %d\n", kSetDrivers, kSpares,
                kCourses, GetRecordCount(QStringLiteral("tvattend")), bench::clockName(), kRuns);

    // Register: half a month, then the whole month.
    FSAttend_save reg;
    // Shared by the loads and the edits: the baseline edit writes into the rows the last baseline
    // load left here.
    PlainRegister plain;
    const auto registerAt = [&](const QString& to) {
        reg.hmDate->SetText1(QStringLiteral("2026-06-01"));
        reg.hmDate->SetText2(to);
        return bench::compare(kRuns, [&] { reg.Refresh_Sheet(); },
                              [&] { bareRegister(plain, QStringLiteral("2026-06-01"), to); });
    };
    // An edit needs a loaded register, so the loads run for "edit" alone as well; their figure is
    // then not printed.
    if (wanted("register") || wanted("edit")) {
        const bench::Pair reg1 = registerAt(QStringLiteral("2026-06-15"));
        // At 580 rows a day, the half month has 15 x 580 = 8,700 dispatch rows and the whole month
        // 17,400.
        const int rows1 = reg.spList->maxRows() - 1;
        // One accepted edit at this size: the vehicle number flips on each run.
        const auto editAt = [&] {
            // The baseline writes the second row, so each side finds its own row as it left it.
            const qint64 key = reg.RowKey(1).toLongLong(), baseKey = reg.RowKey(2).toLongLong();
            // Flipping makes every run store a text that differs from the one before. With the
            // warm-up there are 22 flips, so the row ends on "B002" and the next call starts with
            // a real change again.
            bool ours = false, base = false;
            const bench::Pair t = bench::compare(
                kRuns * 3,
                [&] {
                    ours = !ours;
                    reg.EditCell(FSAttend_save::cCar, 1, ours ? QStringLiteral("A001") : QStringLiteral("B002"));
                },
                [&] {
                    base = !base;
                    bareEdit(plain, baseKey, base ? QStringLiteral("C003") : QStringLiteral("D004"));
                });
            // Ours stored its last text: the edit was accepted.
            const QString stored = GetDBValue(QStringLiteral("SELECT carno FROM tvattend WHERE code = ?"), {key}).toString();
            if (stored != reg.spList->text(FSAttend_save::cCar, 1) || stored.isEmpty() || env.messages.shown.size() > 0) {
                std::printf("the edit was not stored (%s)\n", qPrintable(stored));
                std::exit(4);
            }
            return t;
        };
        // Has to run here, while the half month is loaded; the next registerAt replaces the rows
        // with those of the whole month.
        const bench::Pair edit1 = wanted("edit") ? editAt() : bench::Pair{};
        const bench::Pair reg2 = registerAt(QStringLiteral("2026-06-30"));
        const int rows2 = reg.spList->maxRows() - 1;
        const bench::Pair edit2 = wanted("edit") ? editAt() : bench::Pair{};
        std::printf("register rows %d / %d, total %s\n", rows1, rows2, qPrintable(reg.lblTotal->text()));
        if (wanted("register")) bench::line("FSAttend_save, half/whole month", reg1, reg2, 2.0);
        if (wanted("edit")) bench::line("one cell edit (vehicle), stored", edit1, edit2, 2.0);
    }

    if (wanted("bydriver")) {
        // FR51027 over half a year, then the year.
        FR51027 byDriver;
        std::vector<DriverLine> lines;
        const auto byDriverAt = [&](const QString& to) {
            byDriver.hmDate->SetText1(QStringLiteral("2026-01-01"));
            byDriver.hmDate->SetText2(to);
            return bench::compare(kRuns,
                                  [&] {
                                      env.messages.answer(7);  // keep the long period
                                      byDriver.Refresh_Sheet();
                                  },
                                  [&] { bareByDriver(lines, QStringLiteral("2026-01-01"), to); });
        };
        const bench::Pair drv1 = byDriverAt(QStringLiteral("2026-06-30"));
        const bench::Pair drv2 = byDriverAt(QStringLiteral("2026-12-31"));
        // Emptied so that the warning count printed for the monthly book does not include the
        // messages of these runs.
        env.messages.shown.clear();
        bench::line("FR51027, half year/year", drv1, drv2, 2.0);
    }

    if (wanted("book")) {
        // FR51040 for June: 600 drivers, then 1,200.
        FR51040 book;
        book.cmbMonth->setEditText(QStringLiteral("2026-06"));
        std::vector<BookColumn> cols;
        const auto bookRun = [&] {
            return bench::compare(kRuns, [&] { book.Refresh_Sheet(); }, [&] { bareBook(cols, QStringLiteral("2026-06")); });
        };
        const bench::Pair book1 = bookRun();
        // Read now, because the second run sets the same grid for more drivers.
        const int drivers1 = book.spList->maxCols();
        // The month stays the same, so the growth figure shows the effect of twice the drivers
        // alone. This changes the data for whatever follows, which is why the book comes last.
        addDrivers(kSetDrivers);
        const bench::Pair book2 = bookRun();
        // The baseline's column count stands beside the grid's, so a pivot that lost or split
        // drivers would show up here.
        std::printf("FR51040 drivers %d / %d (baseline %d), warnings %lld\n", drivers1, book.spList->maxCols(), int(cols.size()),
                    qint64(env.messages.shown.size()));
        bench::line("FR51040, 600/1,200 drivers", book1, book2, 2.0);
    }
    DBTerminate();
    return 0;
}
