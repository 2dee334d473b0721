// The queries of the four fuel reports over the fuel sale lines, with their
// rows and columns computed, so the report screens only fill their grids.
// Filters travel as bound values. A function that returns ok == false has
// refused its filter with its message; a failed query throws DbError, which
// the screen's trap shows. The "검색된 결과가 없습니다." notice is the screen's.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace fuel {

struct Storehouse {
    qint64 code = 0;
    QString name;
};
// Every storehouse (tank), by code. Throws DbError.
QList<Storehouse> ReadStorehouses();

enum class RowKind { Data, SubTotal, Total };

// ---- FR61015 차량별 주유집계: one month per vehicle and storehouse --------------------

// Vehicles per printed page group: 42 on the first, 43 on every later one.
constexpr int kFirstPageVehicles = 42;
constexpr int kPageVehicles = 43;

struct MonthlyFilter {
    QString month;     // "YYYY-MM"
    QString codeFrom;  // vehicle code range, text comparison; empty: open
    QString codeTo;
    QString product;   // product code; empty: every product
    QString maker;     // delcar.carmaker name; empty: any
    QString carGroup;  // delcar.cargroup name; empty: any
    double unitPrice = 0;
};

struct MonthlyRow {
    RowKind kind = RowKind::Data;
    int page = 0;                // page group of a vehicle row (1, 2, ...); 0 on sum rows
    QString label;               // the vehicle code, "[소 계]" or "[합 계]"
    QVector<double> qty;         // per storehouse column, in the order of MonthlyReport::storehouses
    QVector<bool> filled;        // vehicle rows: whether the vehicle drew from that storehouse (else an empty cell); sum rows: all true
    double totalQty = 0;         // "합계수량": the sum of the row's storehouse cells
    double amount = 0;           // "합계금액": vehicle rows RoundOff(totalQty × unit price, 0); sum rows the sum of those
    int rank = 0;                // "순위": 1 + vehicles with a greater total quantity; 0 on sum rows
    bool pageBreakBefore = false;  // first vehicle of page groups 2, 3, ...
};

struct MonthlyReport {
    bool ok = false;
    QList<Storehouse> storehouses;  // the storehouse columns (every storehouse, by code)
    // Vehicle rows in code order; when there is more than one page group each
    // group ends with a "[소 계]" row; then the "[합 계]" row. Empty when
    // nothing matched.
    QList<MonthlyRow> rows;
    int vehicleCount = 0;
    int pageCount = 0;
};

// Issue lines of the month whose vehicle has a delcar row (counted once even
// when several rows share its code) and whose storehouse exists; a line of a
// storehouse without a row is left out. A month text that is not "YYYY-MM"
// shows "기간 입력형식이 잘못되었습니다." with the expected form.
MonthlyReport QueryMonthlyTotals(const MonthlyFilter& filter);

// ---- FR61020 차량별 주유명세서: days × vehicles ----------------------------------------

struct DailyFilter {
    QString from;  // "YYYY-MM-DD", both ends inclusive
    QString to;
    QString codeFrom;
    QString codeTo;
    QString product;
    std::optional<qint64> storehouse;  // none: every storehouse ("전체창고")
};

struct DailyReport {
    bool ok = false;
    QVector<QDate> days;            // every day of the period (none when it ends before it starts)
    QStringList dayLabels;          // row headers "MM.dd"
    QStringList vehicles;           // one column per distinct vehicle code with lines, ascending
    QVector<QVector<double>> qty;   // [day][vehicle]
    QVector<QVector<bool>> filled;  // [day][vehicle]: lines fell on that cell (else it stays empty)
    QVector<double> dayTotals;      // "일계" of each day row
    QVector<double> vehicleTotals;  // the "합계" row
    double total = 0;               // "일계" of the "합계" row
};

// Every sale line of the period counts unless a filter narrows it. Refuses
// dates that are not "YYYY-MM-DD" with "기간 입력형식이 잘못되었습니다.".
DailyReport QueryDailyByVehicle(const DailyFilter& filter);

// ---- FR61030 코스별 유류사용현황 and FR61035 코스별 유류사용 집계 ----------------------

// The only product the course reports count.
inline const QString kCourseFuelProduct = QStringLiteral("000001");

struct CourseFilter {
    QString from;
    QString to;
    std::optional<qint64> storehouse;
    QString codeFrom;
    QString codeTo;
    QString course;  // course number as typed; empty: every course
};

struct CourseLine {
    bool hasCourse = false;
    qint64 course = 0;
    QString courseText;  // the number, or "?" without an attendance row
    QString dealDate;
    QString vehicle;
    double qnt = 0;
    QString findKey;     // issue date followed by the vehicle code
};

struct CourseReport {
    bool ok = false;
    // Lines without a course first, then by course, date and vehicle.
    QList<CourseLine> lines;
    double total = 0;
};

// A line goes wholly to the course of its vehicle's first attendance row
// (lowest code) of its issue date; none gives "?". A course text that is
// not a whole number is refused with "코스번호는 숫자로 입력하세요.".
CourseReport QueryCourseUse(const CourseFilter& filter);

struct CourseSum {
    QString courseText;
    double qnt = 0;
};
// FR61035: one row per course of the lines, in their order ("?" first), also
// when there is only one course; the grand total is CourseReport::total.
QList<CourseSum> SummarizeByCourse(const QList<CourseLine>& lines);

struct CourseSums {
    bool ok = false;
    QList<CourseSum> sums;  // as SummarizeByCourse gives them for the lines
    int lineCount = 0;
    double total = 0;
};
// FR61035 in one pass: the lines of QueryCourseUse summed per course while
// they are read, without keeping them.
CourseSums QueryCourseSums(const CourseFilter& filter);

}  // namespace fuel
