/*
 * Reads sale rows and folds them in memory into the rows, columns and totals that the report grids
 * show. A query gathers its filters in a Where, whose bound values must stay in the order of the ?
 * marks in the finished SQL, then walks the result once. Several loops compare a row just with the
 * one before it, so they depend on the ORDER BY of their statement. A result starts with ok false,
 * goes back like that when a check refuses the filter, and turns ok once the statement has
 * succeeded, even with no rows; database errors leave as exceptions. Both course queries open
 * their lines through one helper, so the detailed list and the sums see the same lines in the same
 * order.
 */
#include "fuelreports.h"

#include "dateutil.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "numutil.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace fuel {

namespace {

// Conditions joined by AND, each with its bound values in order.
struct Where {
    QStringList parts;
    SqlParams params;
    // The condition may hold several ? marks or none, but values must supply one value per mark,
    // left to right; a missing one would shift all later values. Parts are joined without added
    // parentheses, so a condition with an OR at its top level has to bring its own.
    void add(const QString& cond, const QVariantList& values = {})
    {
        parts << cond;
        params += values;
    }
    // Gives an empty text without conditions, so the result can be appended to a FROM clause
    // either way.
    QString sql() const { return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND ")); }
};

// Both ends are inclusive. The statement using this must give the sale table the alias s.
void addCodeRange(Where& w, const QString& from, const QString& to)
{
    if (!from.isEmpty()) w.add(QStringLiteral("s.ccode >= ?"), {from});
    if (!to.isEmpty()) w.add(QStringLiteral("s.ccode <= ?"), {to});
}

// Checks the two dates one by one, not their order: a period that ends before it starts passes and
// simply matches nothing.
bool checkPeriod(const QString& from, const QString& to)
{
    if (IsDateText(from) && IsDateText(to)) return true;
    ShowInfoMsg(QStringLiteral("기간 입력형식이 잘못되었습니다."));
    return false;
}

// The -1 for a non-digit lets the caller read all eight positions first and test them together.
int digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// Julian day of a stored "YYYY-MM-DD", read by position; anything else goes
// through DateFromText (0 when it is no date).
qint64 storedDay(QByteArrayView t)
{
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
        const int d[8] = {digit(t[0]), digit(t[1]), digit(t[2]), digit(t[3]),
                          digit(t[5]), digit(t[6]), digit(t[8]), digit(t[9])};
        // A non-digit falls through to DateFromText, but eight digits that form no real day, such
        // as 2007-02-30, end here with 0. No date of a fuel issue has Julian day 0, so it can
        // stand for "no date".
        if (std::all_of(std::begin(d), std::end(d), [](int x) { return x >= 0; })) {
            const QDate day(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3], d[4] * 10 + d[5], d[6] * 10 + d[7]);
            return day.isValid() ? day.toJulianDay() : 0;
        }
    }
    const QDate day = DateFromText(QString::fromUtf8(t));
    return day.isValid() ? day.toJulianDay() : 0;
}

bool isMonthText(const QString& month)
{
    // The pattern fixes the length at seven characters, which the month-end step in
    // QueryMonthlyTotals relies on when it changes character 6; the added "-01" then rules out
    // months such as 13.
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}$"));
    return re.match(month).hasMatch() && IsDateText(month + QStringLiteral("-01"));
}

}  // namespace

QList<Storehouse> ReadStorehouses()
{
    QList<Storehouse> out;
    for (Recordset rs = Conn().queryOrThrow(QStringLiteral("SELECT code, name FROM storehouse ORDER BY code")); !rs.eof();
         rs.MoveNext())
        out.append(Storehouse{rs.toInt(QStringLiteral("code")), rs.text(QStringLiteral("name"))});
    return out;
}

// ---- FR61015 ---------------------------------------------------------------------------

MonthlyReport QueryMonthlyTotals(const MonthlyFilter& f)
{
    MonthlyReport r;
    if (!isMonthText(f.month)) {
        ShowInfoMsg(QStringLiteral("기간 입력형식이 잘못되었습니다.\r\n[년도4자리 - 월2자리]로 입력하세요.(예: 2007-05)"));
        return r;
    }
    // The order of this list fixes the column numbers used in every qty and filled vector below.
    r.storehouses = ReadStorehouses();
    QHash<qint64, int> column;
    for (int i = 0; i < r.storehouses.size(); ++i) column.insert(r.storehouses[i].code, i);
    const int nStores = int(r.storehouses.size());

    // Dates of the month: "YYYY-MM" <= dealdate < "YYYY-M(M+1)" as text.
    QString monthEnd = f.month;
    // Stepping the last character is enough because the bound is compared as text and need not be
    // a real month: "2007-05" gives "2007-06", "2007-12" gives "2007-13", and "2007-09" gives
    // "2007-0:", since ':' follows '9' in character order and so lies above "2007-09-30".
    monthEnd[6] = QChar(monthEnd[6].unicode() + 1);
    Where w;
    w.add(QStringLiteral("s.dealdate >= ? AND s.dealdate < ?"), {f.month, monthEnd});
    w.add(QStringLiteral("s.scode IN (SELECT code FROM storehouse)"));
    addCodeRange(w, f.codeFrom, f.codeTo);
    if (!f.product.isEmpty()) w.add(QStringLiteral("s.pcode = ?"), {f.product});
    // EXISTS keeps a vehicle with two delcar rows from having its quantities doubled, as a join
    // would do. Maker and group are tested inside the same subquery, so one delcar row must
    // satisfy both.
    QString car = QStringLiteral("EXISTS (SELECT 1 FROM delcar AS c WHERE c.carcode = s.ccode");
    SqlParams carParams;
    if (!f.maker.isEmpty()) {
        car += QStringLiteral(" AND c.carmaker = ?");
        carParams << f.maker;
    }
    if (!f.carGroup.isEmpty()) {
        car += QStringLiteral(" AND c.cargroup = ?");
        carParams << f.carGroup;
    }
    w.add(car + QLatin1Char(')'), carParams);

    // The order by vehicle is required: the loop starts a new row whenever the code differs from
    // the last one. The order of storehouses does not matter, as the column map places them.
    Recordset rs = Conn().queryOrThrow(QStringLiteral("SELECT s.ccode, s.scode, SUM(s.qnt) AS sumqnt FROM sale AS s")
                                           + w.sql() + QStringLiteral(" GROUP BY s.ccode, s.scode ORDER BY s.ccode"),
                                       w.params);
    r.ok = true;

    QList<MonthlyRow> vehicles;
    int counter = 1, page = 1;
    for (; !rs.eof(); rs.MoveNext()) {
        const QString code = rs.text(QStringLiteral("ccode"));
        if (vehicles.isEmpty() || vehicles.last().label != code) {
            // The counter steps before every vehicle, the first included, so
            // the first group holds one vehicle less than the later ones.
            if (counter == kPageVehicles) {
                counter = 1;
                ++page;
            } else {
                ++counter;
            }
            MonthlyRow row;
            row.page = page;
            row.label = code;
            row.qty = QVector<double>(nStores, 0.0);
            row.filled = QVector<bool>(nStores, false);
            vehicles.append(row);
        }
        const int c = column.value(rs.toInt(QStringLiteral("scode")), -1);
        // The storehouses were read by an earlier statement, so one added in between can appear
        // here without a column. Its quantity is left out.
        if (c < 0) continue;
        MonthlyRow& row = vehicles.last();
        row.qty[c] += rs.toDouble(QStringLiteral("sumqnt"));
        row.filled[c] = true;
    }
    // Ties the header's first-page constant to the counting above; changing one without the other
    // stops the build.
    static_assert(kFirstPageVehicles == kPageVehicles - 1);

    for (MonthlyRow& v : vehicles) {
        for (double q : v.qty) v.totalQty += q;
        // Rounding happens per vehicle and the sum rows add the rounded amounts, so a total can
        // differ from total quantity × price: two amounts of 10.4 give 10 + 10 = 20, not 21.
        v.amount = RoundOff(v.totalQty * f.unitPrice, 0);
    }
    QVector<double> totals;
    totals.reserve(vehicles.size());
    for (const MonthlyRow& v : vehicles) totals.append(v.totalQty);
    // With the totals in descending order, lower_bound finds the first one not greater than the
    // vehicle's own, and its index is the number of greater ones. Totals 50, 30, 30, 10 give ranks
    // 1, 2, 2, 4.
    std::sort(totals.begin(), totals.end(), std::greater<double>());
    for (MonthlyRow& v : vehicles)
        v.rank = 1 + int(std::lower_bound(totals.begin(), totals.end(), v.totalQty, std::greater<double>()) - totals.begin());

    r.vehicleCount = int(vehicles.size());
    r.pageCount = vehicles.isEmpty() ? 0 : vehicles.last().page;
    if (vehicles.isEmpty()) return r;

    auto sumRow = [&](RowKind kind, const QString& label) {
        MonthlyRow s;
        s.kind = kind;
        s.label = label;
        s.qty = QVector<double>(nStores, 0.0);
        s.filled = QVector<bool>(nStores, true);
        return s;
    };
    auto addTo = [nStores](MonthlyRow& s, const MonthlyRow& v) {
        for (int c = 0; c < nStores; ++c) s.qty[c] += v.qty[c];
        s.totalQty += v.totalQty;
        s.amount += v.amount;
    };
    MonthlyRow total = sumRow(RowKind::Total, QStringLiteral("[합 계]"));
    MonthlyRow sub = sumRow(RowKind::SubTotal, QStringLiteral("[소 계]"));
    // With a single page group the subtotal would merely repeat the total.
    const bool subtotals = r.pageCount > 1;
    for (int i = 0; i < vehicles.size(); ++i) {
        MonthlyRow v = vehicles[i];
        // The subtotal is closed before this vehicle is added, so it holds just the previous
        // group. The break flag goes on the copy v, which is what enters the rows.
        if (subtotals && i > 0 && v.page != vehicles[i - 1].page) {
            r.rows.append(sub);
            sub = sumRow(RowKind::SubTotal, QStringLiteral("[소 계]"));
            v.pageBreakBefore = true;
        }
        addTo(sub, v);
        addTo(total, v);
        r.rows.append(v);
    }
    // No later vehicle closes the last group, so its subtotal is added here, ahead of the total.
    if (subtotals) r.rows.append(sub);
    r.rows.append(total);
    return r;
}

// ---- FR61020 ---------------------------------------------------------------------------

DailyReport QueryDailyByVehicle(const DailyFilter& f)
{
    DailyReport r;
    if (!checkPeriod(f.from, f.to)) return r;
    const QDate first = DateFromText(f.from);
    const QDate last = DateFromText(f.to);
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        r.days.append(d);
        r.dayLabels << d.toString(QStringLiteral("MM.dd"));
    }

    Where w;
    w.add(QStringLiteral("s.dealdate BETWEEN ? AND ?"), {f.from, f.to});
    addCodeRange(w, f.codeFrom, f.codeTo);
    if (!f.product.isEmpty()) w.add(QStringLiteral("s.pcode = ?"), {f.product});
    // The optional is tested, not its value, so storehouse code 0 would still filter.
    if (f.storehouse) w.add(QStringLiteral("s.scode = ?"), {*f.storehouse});
    RowReader rd;
    Conn().readOrThrow(QStringLiteral("SELECT s.ccode, s.dealdate, SUM(s.qnt) AS sumqnt FROM sale AS s") + w.sql()
                           + QStringLiteral(" GROUP BY s.ccode, s.dealdate ORDER BY s.ccode"),
                       w.params, &rd);

    struct Cell {
        int vehicle;
        qint64 day;
        double qnt;
    };
    // The grid is laid out [day][vehicle], and the number of vehicles is known only after the last
    // row, so the cells are collected first.
    QList<Cell> cells;
    const int nDays = int(r.days.size());
    const qint64 firstDay = first.toJulianDay();
    const int fCode = rd.fieldIndex(QStringLiteral("ccode")), fDate = rd.fieldIndex(QStringLiteral("dealdate")),
              fQnt = rd.fieldIndex(QStringLiteral("sumqnt"));
    QByteArray lastCode;  // stored bytes of the last vehicle's code
    bool lastNull = false;
    while (rd.next()) {
        // The code's text is made once per vehicle, not once per line.
        const bool null = rd.isNull(fCode);
        const QByteArrayView bytes = rd.utf8(fCode);
        const bool text = !bytes.isNull();
        // The byte comparison is a shortcut; the label comparison below decides whether a new
        // column starts. Without a byte view the shortcut is off and the text is compared for that
        // row.
        if (r.vehicles.isEmpty() || !text || null != lastNull || bytes != QByteArrayView(lastCode)) {
            const QString code = rd.text(fCode);
            if (r.vehicles.isEmpty() || r.vehicles.last() != code) r.vehicles << code;
            lastCode = text ? bytes.toByteArray() : QByteArray();
            lastNull = null;
        }
        // A stored date that is no calendar day of the period has no row.
        const QByteArrayView date = rd.utf8(fDate);
        const qint64 jd = date.isNull() ? 0 : storedDay(date);
        // Index of the day within the period: from 2007-05-01, the date 2007-05-03 gives 2.
        // Earlier days come out negative and are dropped with the unreadable ones; the vehicle's
        // column exists by then and stays.
        const qint64 d = jd != 0 ? jd - firstDay : -1;
        if (d < 0 || d >= nDays) continue;
        cells.append(Cell{int(r.vehicles.size()) - 1, d, rd.toDouble(fQnt)});
    }
    // The loop also ends when reading fails, so without this check a partial result would pass as
    // complete.
    if (rd.failed()) throw rd.error();
    r.ok = true;
    const int nVehicles = int(r.vehicles.size());
    r.qty = QVector<QVector<double>>(nDays, QVector<double>(nVehicles, 0.0));
    r.filled = QVector<QVector<bool>>(nDays, QVector<bool>(nVehicles, false));
    r.dayTotals = QVector<double>(nDays, 0.0);
    r.vehicleTotals = QVector<double>(nVehicles, 0.0);
    for (const Cell& c : cells) {
        r.qty[c.day][c.vehicle] += c.qnt;
        // Keeps a cell whose lines sum to 0 distinct from one without lines.
        r.filled[c.day][c.vehicle] = true;
        r.dayTotals[c.day] += c.qnt;
        r.vehicleTotals[c.vehicle] += c.qnt;
        r.total += c.qnt;
    }
    return r;
}

// ---- FR61030 / FR61035 -----------------------------------------------------------------

namespace {

// The lines of the course reports, read forward; false after a refused
// filter's message. Throws DbError.
bool openCourseLines(const CourseFilter& f, RowReader& rd)
{
    if (!checkPeriod(f.from, f.to)) return false;
    std::optional<qint64> course;
    const QString courseText = f.course.trimmed();
    if (!courseText.isEmpty()) {
        // At most nine digits, so the conversion cannot overflow; "+007" is accepted as 7, while
        // ten digits get the same message as letters.
        static const QRegularExpression whole(QStringLiteral("^[+-]?\\d{1,9}$"));
        if (!whole.match(courseText).hasMatch()) {
            ShowInfoMsg(QStringLiteral("코스번호는 숫자로 입력하세요."));
            return false;
        }
        course = courseText.toLongLong();
    }

    // The course of a vehicle and day: that of its attendance row with the
    // lowest code. The lowest codes are grouped once for the period: a
    // lookup per row would read every row of the vehicle for each of them.
    const QString attend = QStringLiteral(
        "SELECT t.dealdate, t.carno, t.cosno FROM tvattend AS t JOIN (SELECT MIN(code) AS code FROM tvattend"
        " WHERE dealdate BETWEEN ? AND ? GROUP BY dealdate, carno) AS m ON m.code = t.code");
    Where w;
    w.add(QStringLiteral("s.dealdate BETWEEN ? AND ?"), {f.from, f.to});
    w.add(QStringLiteral("s.pcode = ?"), {kCourseFuelProduct});
    addCodeRange(w, f.codeFrom, f.codeTo);
    // A line without an attendance row has a NULL cosno, which equals no number, so choosing a
    // course also removes the "?" lines despite the LEFT JOIN.
    if (course) w.add(QStringLiteral("a.cosno = ?"), {*course});
    if (f.storehouse) w.add(QStringLiteral("s.scode = ?"), {*f.storehouse});
    // The period is bound twice: the attendance subquery stands before the WHERE in the SQL text,
    // so its two dates must come first.
    SqlParams params{f.from, f.to};
    params += w.params;
    Conn().readOrThrow(QStringLiteral("SELECT a.cosno, s.dealdate, s.ccode, s.qnt FROM sale AS s LEFT JOIN (") + attend
                           + QStringLiteral(") AS a ON a.carno = s.ccode AND a.dealdate = s.dealdate") + w.sql()
                           + QStringLiteral(" ORDER BY a.cosno, s.dealdate, s.ccode, s.code"),
                       params, &rd);
    return true;
}

}  // namespace

CourseReport QueryCourseUse(const CourseFilter& f)
{
    CourseReport r;
    RowReader rd;
    if (!openCourseLines(f, rd)) return r;
    const int fCourse = rd.fieldIndex(QStringLiteral("cosno")), fDate = rd.fieldIndex(QStringLiteral("dealdate")),
              fCar = rd.fieldIndex(QStringLiteral("ccode")), fQnt = rd.fieldIndex(QStringLiteral("qnt"));
    while (rd.next()) {
        CourseLine l;
        // An attendance row whose cosno is NULL counts as no course too. The flag is needed
        // because course is 0 in that case, which a real course number could also be.
        l.hasCourse = !rd.isNull(fCourse);
        l.course = l.hasCourse ? rd.toInt(fCourse) : 0;
        l.courseText = l.hasCourse ? QString::number(l.course) : QStringLiteral("?");
        l.dealDate = rd.text(fDate);
        l.vehicle = rd.text(fCar);
        l.qnt = rd.toDouble(fQnt);
        l.findKey = l.dealDate + l.vehicle;
        r.total += l.qnt;
        r.lines.append(l);
    }
    if (rd.failed()) throw rd.error();
    r.ok = true;
    return r;
}

CourseSums QueryCourseSums(const CourseFilter& f)
{
    CourseSums r;
    RowReader rd;
    if (!openCourseLines(f, rd)) return r;
    const int fCourse = rd.fieldIndex(QStringLiteral("cosno")), fQnt = rd.fieldIndex(QStringLiteral("qnt"));
    // Lines come by course: the last course's row is the usual match, the
    // index by number catches a course met again.
    QHash<qint64, int> at;
    int noCourse = -1, last = -1;
    bool lastHas = false;
    qint64 lastCourse = 0;
    while (rd.next()) {
        const bool has = !rd.isNull(fCourse);
        const qint64 course = has ? rd.toInt(fCourse) : 0;
        // Comparing has as well as the number separates lines without a course from those of a
        // course 0, since both carry 0 here.
        if (last < 0 || has != lastHas || course != lastCourse) {
            if (!has) {
                if (noCourse < 0) {
                    noCourse = int(r.sums.size());
                    r.sums.append(CourseSum{QStringLiteral("?"), 0.0});
                }
                last = noCourse;
            } else if (const auto it = at.constFind(course); it != at.constEnd()) {
                last = *it;
            } else {
                // The index is taken before the append, when the size equals the position the new
                // row will get.
                last = int(r.sums.size());
                at.insert(course, last);
                r.sums.append(CourseSum{QString::number(course), 0.0});
            }
            lastHas = has;
            lastCourse = course;
        }
        const double q = rd.toDouble(fQnt);
        r.sums[last].qnt += q;
        r.total += q;
        ++r.lineCount;
    }
    if (rd.failed()) throw rd.error();
    r.ok = true;
    return r;
}

// Groups by the course text in order of first appearance, so lines of one course need not be
// adjacent. The hash holds positions, not pointers, because the list may move its elements as it
// grows.
QList<CourseSum> SummarizeByCourse(const QList<CourseLine>& lines)
{
    QList<CourseSum> out;
    QHash<QString, int> at;
    for (const CourseLine& l : lines) {
        auto it = at.constFind(l.courseText);
        if (it == at.constEnd()) {
            it = at.insert(l.courseText, int(out.size()));
            out.append(CourseSum{l.courseText, 0.0});
        }
        out[*it].qnt += l.qnt;
    }
    return out;
}

}  // namespace fuel
