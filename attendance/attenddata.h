// Data logic of courses, dispatch and attendance, without widgets: the course
// version in force, the rules tying the work form to driver 2 and the absence
// reason, the dispatch row writes, the course register's checks and save, the
// bulk workplace change and the statements of the attendance reports.
#pragma once

#include "sqlitedb.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace attend {

// Lengths the columns hold.
inline constexpr int kStationListMax = 250;  // tvcourse.stnames / sttimes
inline constexpr int kCarNoMax = 4;           // tvattend.carno
inline constexpr int kBigoMax = 10;           // tvattend.bigo
inline constexpr int kMaxStations = 38;       // station columns of the course grid

// ---- work form ----------------------------------------------------------------
enum class WorkForm { Full, Half, Absent, Other };
WorkForm WorkFormOf(const QString& text);

// What changing the work form to a new text asks and clears, given what the
// row holds (driver-2 code, reason).
struct WorkFormChange {
    QString question;         // empty: nothing to clear, no question
    bool clearDriver2 = false;
    bool clearReason = false;
};
WorkFormChange WorkFormRule(const QString& newForm, const QString& driver2Code, const QString& reason);

// Whether a row's cells break the work-form invariants; the message, or empty.
QString RowInvariantProblem(const QString& form, const QString& driver1, const QString& driver2,
                            const QString& reason);
// The refusal when driver 2 is driver 1.
QString SameDriverMessage();

// The leading number of a cell text ("12abc" 12, "abc" 0).
double CellNumber(const QString& text);

// "등록되지 않은 코스번호 입니다." with its hint.
QString UnknownCourseMessage();

// ---- course versions ------------------------------------------------------------
// seq of course number cos in force on date (the greatest startdate not later
// than the date, then the lowest seq); 0 when none. Throws DbError.
qint64 CourseVersionInForce(qint64 cos, const QString& date);

// ---- dispatch rows ----------------------------------------------------------------
struct AttendRow {
    QString dealdate;
    qint64 cosseq = 0;
    qint64 cosno = 0;
    QString carno;
    double days = 1;
    QString dvcode1, dvcode2, bigo;
    qint64 tvocode = 0;
};
// Inserts one row; the new code, or 0 after a failure (its box shown).
qint64 InsertAttend(const AttendRow& r);
// Sets the named columns of one row: affected rows, -1 on failure (box shown).
qint64 UpdateAttend(qint64 code, const QMap<QString, QVariant>& sets);
qint64 DeleteAttend(qint64 code);

// The work-form total of the listed rows (a half day with a driver 2 counts 1).
double WorkFormAmount(double days, const QString& driver2);
// A total as a plain number, with a fraction only when it has one.
QString PlainNumber(double v);

// Moves driver 1's rows of a period to a workplace: rows changed, -1 on failure.
qint64 ChangeDriverWorkplace(const QString& driverCode, const QString& from, const QString& to, qint64 tvocode);

// ---- course register --------------------------------------------------------------
struct CoursePair {
    int row = 0;            // grid row of the names line
    bool hidden = false;    // marked for deletion
    bool marked = false;    // changed since the load
    qint64 seq = 0;
    QString cosText;        // column 3 as typed
    QStringList names;      // station names, column 4 on
    QStringList times;      // the times under them
    // A stored version's lists as loaded, and whether each row is still as
    // loaded: such a list is written back as it was read, never joined anew
    // (a list stored without its last ";", or with a gap, stays as it is).
    std::optional<QString> loadedNames = std::nullopt, loadedTimes = std::nullopt;
    bool namesAsLoaded = false, timesAsLoaded = false;
};
struct CourseProblem {
    int row = 0;       // 0: none
    int col = 0;       // the cell to make active
    bool showAgain = false;  // a refused deletion shows the pair again
    QString message;
};
// What joins the stations and their times in the stored lists: no name or
// time may hold it, or the lists would shift on the next load.
inline constexpr char16_t kStationJoiner = u';';
// Said when a pasted name or time held the joiner.
QString StationJoinerMessage();
// Joins the stations as stored ("a;b;"), or gives the first gap: the column
// (counted from 4) of an empty name followed by a later name.
bool JoinStations(const QStringList& names, const QStringList& times, QString* joinedNames, QString* joinedTimes,
                  int* gapCol);
// The items of a stored list: "a;b;" and "a;b" both give a, b; "" none.
QStringList StationItems(const QString& list);
// The lists a pair is saved with: a row left as loaded keeps its stored list;
// its times too while the stations are as many as loaded. Else as
// JoinStations, the times joined under the stations saved and on past them
// to the last time given (a time past the last station is kept).
bool CourseLists(const CoursePair& p, QString* names, QString* times, int* gapCol);
// The checks before a save, first problem first. Throws DbError.
CourseProblem CheckCourses(const QList<CoursePair>& pairs);
// Writes every marked pair under the revision date in one transaction; on a
// failure nothing is kept and the failing pair's row is returned (> 0);
// 0 on success.
int SaveCourses(const QList<CoursePair>& pairs, const QString& startdate, QString* error);

// ---- reports ----------------------------------------------------------------------
// "YYYY-MM" with a real month.
bool IsMonthText(const QString& s);

// The filters of the period reports; an empty bound leaves its side open.
struct ReportFilter {
    QString from, to;                // the period
    std::optional<qint64> office;    // a workplace, or all
    QString carFrom, carTo;          // vehicle numbers
    QString driverFrom, driverTo;    // employee codes (driver 1 or 2)
    std::optional<qint64> course;    // a course number (FR51020)
};

// Days per vehicle, one row per driver slot (slot 0 driver 1, 1 driver 2):
// slot, carno, totdays; by vehicle number.
QString VehicleDaysQuery(const ReportFilter& f, SqlParams& params);
// Days per driver and slot: slot, basedv, name, totdays; by driver code.
QString DriverDaysQuery(const ReportFilter& f, SqlParams& params);
// The worked rows of each driver: slot, dealdate, dcode, name, totdays; by
// driver and date.
QString DriverWorkDaysQuery(const ReportFilter& f, SqlParams& params);
// The dispatch rows with their course's stations: dealdate, cosno, stnames,
// sttimes, carno, dvcode1, name, dvcode2, name2, code; by date, course, code.
QString CourseSheetQuery(const ReportFilter& f, SqlParams& params);
// The rows of a month ("YYYY-MM") per driver slot, by driver code; the fields
// in MonthlyBookField order.
namespace MonthlyBookField {
enum { Driver, Name, Day, Days, Reason };
}
QString MonthlyBookQuery(const QString& month, std::optional<qint64> office, SqlParams& params);
// The last day of the month holding any row of any workplace (0: none). Throws DbError.
int MonthLastDay(const QString& month);
// The days of a "YYYY-MM" month.
int MonthDays(const QString& month);

// The monthly attendance book: a column per driver, a row per day.
// What a day shows: a full day "출근", a half day "출결", an absence (its
// reason, or "결근"), a day count that is neither ("근무?"), or a day entered
// twice (the later row's text).
enum class BookMark { None, Full, Half, Absent, Unknown, Twice };
struct BookCell {
    QString text;  // empty: nothing shown
    BookMark mark = BookMark::None;
};
struct BookDriver {
    QString code, name;
    QList<BookCell> days;  // [day - 1]
    double worked = 0;     // full and half days, a day entered twice counted twice
    bool anyWorked = false;  // "계" shows only then
};
// A day entered twice for a driver, in reading order.
struct BookTwice {
    QString name;
    int day = 0;
};
struct MonthlyBook {
    int days = 0;  // of the month
    int rows = 0;  // rows read
    QList<BookDriver> drivers;  // by code
    QList<BookTwice> twice;
};
// The book of a month for a workplace (or all): a day without a row, up to
// the last day any workplace entered, is an absence. Throws DbError.
MonthlyBook ReadMonthlyBook(const QString& month, std::optional<qint64> office);
// The message a day entered twice shows.
QString TwiceMessage(const BookTwice& t);

}  // namespace attend
