/*
 * Holds the rules and database work behind attendance entry, the course register and the
 * attendance reports. Entry checks decide which fields may stand together; course pairs go through
 * CheckCourses first and then SaveCourses, both of which build the station lists with CourseLists.
 * The query builders return SQL with "?" marks and append the values to params in the same order,
 * so text and values must be changed together. ReadMonthlyBook runs one of these queries and turns
 * its rows into a grid of drivers by days.
 */
#include "attenddata.h"

#include "dateutil.h"
#include "mdbfunc.h"
#include "msgbox.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace attend {

// Compares the exact text, so "1.0" or ".5" counts as Other even though the number is the same.
WorkForm WorkFormOf(const QString& text)
{
    if (text == QLatin1String("1")) return WorkForm::Full;
    if (text == QLatin1String("0.5")) return WorkForm::Half;
    if (text == QLatin1String("0")) return WorkForm::Absent;
    return WorkForm::Other;
}

// Tells what a change of work form would erase and builds the question to ask first. When nothing
// entered conflicts with the new form, the result comes back without a question or clear flags.
// Example: changing to "0" with a second driver entered sets clearDriver2 and asks about 기사2.
// Nothing is erased here; the caller acts on the flags.
WorkFormChange WorkFormRule(const QString& newForm, const QString& driver2Code, const QString& reason)
{
    WorkFormChange c;
    QString name, items;
    switch (WorkFormOf(newForm)) {
    case WorkForm::Absent:
        if (driver2Code.isEmpty()) return c;
        name = QStringLiteral("결근");
        items = QStringLiteral("기사2");
        c.clearDriver2 = true;
        break;
    case WorkForm::Half:
        // A half day may keep its second driver, so only an absence reason stands in the way.
        if (reason.isEmpty()) return c;
        name = QStringLiteral("출결");
        items = QStringLiteral("결근사유");
        c.clearReason = true;
        break;
    case WorkForm::Full:
        // One filled field is enough to ask, and then both are named and flagged.
        if (driver2Code.isEmpty() && reason.isEmpty()) return c;
        name = QStringLiteral("출근");
        items = QStringLiteral("기사2, 결근사유");
        c.clearDriver2 = true;
        c.clearReason = true;
        break;
    case WorkForm::Other: return c;
    }
    c.question = QStringLiteral("근무형태가 ") + newForm + QStringLiteral("(") + name + QStringLiteral(")일때는 ") + items
                 + QStringLiteral("를 입력할 수 없기 때문에\n입력된 ") + items
                 + QStringLiteral("를 지웁니다.\n\n그래도, 근무형태를 변경하시겠습니까?");
    return c;
}

QString SameDriverMessage()
{
    return QStringLiteral("기사1과 기사2가 같습니다.\n같은사람을 입력할때는 근무형태를 1로 변경하세요.");
}

QString UnknownCourseMessage()
{
    return QStringLiteral("등록되지 않은 코스번호 입니다.\n우선 [코스등록]메뉴에서 코스를 등록하세요.");
}

// Returns the first broken rule as a message, or an empty text when the row is consistent. A
// second driver belongs only to 0.5 and an absence reason only to 0, the same rules WorkFormRule
// keeps while editing.
QString RowInvariantProblem(const QString& form, const QString& driver1, const QString& driver2, const QString& reason)
{
    const WorkForm wf = WorkFormOf(form);
    if (!driver2.isEmpty() && wf != WorkForm::Half)
        return QStringLiteral("근무형태가 0.5(출결)일때만 기사2를 입력할 수 있습니다.");
    if (!reason.isEmpty() && wf != WorkForm::Absent)
        return QStringLiteral("근무형태가 0(결근)일때만 결근사유를 입력할 수 있습니다.");
    // A second driver gets this far only with work form 0.5, so the advice in the message to use 1
    // instead fits.
    if (!driver2.isEmpty() && driver2 == driver1) return SameDriverMessage();
    return {};
}

// Reads the number at the start of a text and ignores what follows: "1,234.5km" gives 1234.5, ".5"
// gives 0.5, and "abc" or an empty text gives 0. Exponents are not read, so "1e3" gives 1.
double CellNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = re.match(QString(text).remove(QLatin1Char(',')));
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0;
}

// Picks the latest revision that started on or before the date: with revisions from 2020-01-01 and
// 2021-01-01, the date 2020-06-15 gets the first. This needs dates written as YYYY-MM-DD, where
// text order is date order.
qint64 CourseVersionInForce(qint64 cos, const QString& date)
{
    // Dates compare as text; one course number stands once per revision date,
    // and older files with twins take the first entered.
    return GetDBValue(QStringLiteral("SELECT seq FROM tvcourse WHERE cos = ? AND startdate <= ?"
                                     " ORDER BY startdate DESC, seq ASC LIMIT 1"),
                      {cos, date})
        .toLongLong();
}

// Returns the new row's identity, or 0 when the insert failed or added nothing, so 0 must not be
// taken for a row.
qint64 InsertAttend(const AttendRow& r)
{
    const ExecResult res = ExecuteSQLEx(
        QStringLiteral("INSERT INTO tvattend (dealdate, cosseq, cosno, carno, days, dvcode1, dvcode2, bigo, tvocode)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {r.dealdate, r.cosseq, r.cosno, r.carno, r.days, r.dvcode1, r.dvcode2, r.bigo, r.tvocode});
    if (!res.ok || res.affected == 0) return 0;
    return GetIdentity();
}

// Changes only the columns in the map. Its keys go into the statement as column names and must be
// columns of tvattend; the values are bound. Returns the number of rows changed, 0 for an empty
// map or a row that is gone, and -1 when the statement failed.
qint64 UpdateAttend(qint64 code, const QMap<QString, QVariant>& sets)
{
    if (sets.isEmpty()) return 0;
    QStringList assigns;
    SqlParams params;
    for (auto it = sets.cbegin(); it != sets.cend(); ++it) {
        assigns << it.key() + QStringLiteral(" = ?");
        params << it.value();
    }
    // The WHERE mark is the last one in the text, so the code has to follow all the column values.
    params << code;
    const ExecResult res =
        ExecuteSQLEx(QStringLiteral("UPDATE tvattend SET ") + assigns.join(QStringLiteral(", ")) + QStringLiteral(" WHERE code = ?"),
                     params);
    return res.ok ? res.affected : -1;
}

// 0 means there was no such row, -1 that the statement failed; callers can tell the two apart.
qint64 DeleteAttend(qint64 code)
{
    const ExecResult res = ExecuteSQLEx(QStringLiteral("DELETE FROM tvattend WHERE code = ?"), {code});
    return res.ok ? res.affected : -1;
}

// A half day shared with a second driver counts as one whole day for the row; alone it stays 0.5.
// Comparing with == works because 0.5 is exact in binary.
double WorkFormAmount(double days, const QString& driver2)
{
    return (days == 0.5 && !driver2.isEmpty()) ? 1.0 : days;
}

QString PlainNumber(double v)
{
    // Whole numbers (the usual work forms and totals) skip the fixed-point text;
    // a negative zero keeps its sign as the fixed-point text does.
    if (v == std::trunc(v) && std::fabs(v) < 1e15 && !(v == 0 && std::signbit(v))) return QString::number(qint64(v));
    // Ten decimals, then trailing zeros and a bare point are cut: 0.5 becomes "0.5000000000" and
    // then "0.5".
    QString s = QString::number(v, 'f', 10);
    // Infinity and not-a-number have no point and are returned as they are.
    if (!s.contains(QLatin1Char('.'))) return s;
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

// Moves rows by their first driver only, with both end dates included; rows where the person is
// second driver keep their workplace.
qint64 ChangeDriverWorkplace(const QString& driverCode, const QString& from, const QString& to, qint64 tvocode)
{
    const ExecResult res = ExecuteSQLEx(
        QStringLiteral("UPDATE tvattend SET tvocode = ? WHERE dealdate BETWEEN ? AND ? AND dvcode1 = ?"),
        {tvocode, from, to, driverCode});
    return res.ok ? res.affected : -1;
}

// ---- course register ---------------------------------------------------------------

QString StationJoinerMessage()
{
    // The joiner separates the stored items, so one inside a name would be read back as two
    // stations.
    return QStringLiteral("코스의 정류장과 시간에는 ';' 문자를 입력할 수 없습니다.");
}

// Joins the grid's stations with ';' after each item, the last too. Empty names at the end are
// dropped, but one between filled names fails and puts its grid column in gapCol. Times follow the
// stations: names A, B, "" with the single time 08:00 give "A;B;" and "08:00;;". The two joined
// texts are written only on success, and each pointer may be null.
bool JoinStations(const QStringList& names, const QStringList& times, QString* joinedNames, QString* joinedTimes,
                  int* gapCol)
{
    int last = int(names.size()) - 1;
    while (last >= 0 && names[last].isEmpty()) --last;
    QString n, t;
    for (int i = 0; i <= last; ++i) {
        if (names[i].isEmpty()) {
            // Station columns start at 4 in the grid, so index 0 is column 4.
            if (gapCol) *gapCol = 4 + i;
            return false;
        }
        n += names[i] + QLatin1Char(';');
        t += times.value(i) + QLatin1Char(';');
    }
    if (joinedNames) *joinedNames = n;
    if (joinedTimes) *joinedTimes = t;
    return true;
}

// Reverses the joining. "A;B;" splits into A, B and an empty rest, which is removed; "A;B" without
// the last joiner gives the same two items. Empty items in the middle stay, so names and times
// keep matching positions.
QStringList StationItems(const QString& list)
{
    if (list.isEmpty()) return {};
    QStringList items = list.split(QChar(kStationJoiner));
    if (list.endsWith(QChar(kStationJoiner))) items.removeLast();
    return items;
}

// Gives the two texts to store for a pair. A list not edited since loading is kept exactly as
// stored instead of being rebuilt. Returns false only for a gap between station names, with its
// column in gapCol.
bool CourseLists(const CoursePair& p, QString* names, QString* times, int* gapCol)
{
    qsizetype stations = 0;
    if (p.loadedNames && p.namesAsLoaded) {
        *names = *p.loadedNames;
        stations = StationItems(*names).size();
    } else {
        if (!JoinStations(p.names, p.times, names, nullptr, gapCol)) return false;
        // JoinStations ends each station with one joiner, so counting joiners counts stations.
        stations = names->count(QChar(kStationJoiner));
    }
    // Stored times are reused only while the number of stations is unchanged; otherwise they are
    // rebuilt to fit the new list.
    if (p.loadedTimes && p.timesAsLoaded && p.loadedNames && stations == StationItems(*p.loadedNames).size()) {
        *times = *p.loadedTimes;
        return true;
    }
    // Every time the grid shows goes with them, those past the last station too.
    qsizetype count = p.times.size();
    while (count > stations && p.times[count - 1].isEmpty()) --count;
    times->clear();
    // Pads with empty times up to the number of stations: three stations and the single time 08:00
    // give "08:00;;;".
    for (qsizetype i = 0; i < qMax(count, stations); ++i) *times += p.times.value(i) + QChar(kStationJoiner);
    return true;
}

namespace {
// Cuts off decimals, so "12.7" is course 12; a blank or unreadable cell gives 0, which counts as
// not entered.
qint64 courseNumber(const QString& text) { return qint64(CellNumber(text)); }
}  // namespace

// Checks the marked pairs in list order and returns the first problem, or a default result when
// there is none. Unmarked pairs are not checked themselves but still occupy their course number.
// It only reads the database; SaveCourses relies on it having passed.
CourseProblem CheckCourses(const QList<CoursePair>& pairs)
{
    QMap<qint64, int> seen;  // course number -> row, over the pairs that stay
    // The first row with a number owns it. Hidden pairs are to be deleted and are left out, so
    // their number is free for another row.
    for (const CoursePair& p : pairs)
        if (!p.hidden && courseNumber(p.cosText) != 0 && !seen.contains(courseNumber(p.cosText)))
            seen.insert(courseNumber(p.cosText), p.row);
    for (const CoursePair& p : pairs) {
        if (!p.marked) continue;
        const qint64 n = courseNumber(p.cosText);
        const QString rowText = QString::number(p.row);
        if (!p.hidden && n == 0)
            return {p.row, 3, false, rowText + QStringLiteral("행에 코스번호가 입력되지 않았습니다.")};
        // Only a stored course can have been used in attendance; a new pair has no seq to look
        // for.
        if (p.seq > 0 && GetRecordCount(QStringLiteral("tvattend"), QStringLiteral("cosseq = ?"), {p.seq}) > 0) {
            if (p.hidden)
                return {p.row, 3, true,
                        QString::number(n) + QStringLiteral(" 코스는 이미 출근등록에 사용되어 삭제할 수 없습니다.")};
            // Attendance rows also keep the course number, so a used course may change its
            // stations but not its number. The stored number is read again because the pair
            // carries only the grid's present text.
            const qint64 stored = GetDBValue(QStringLiteral("SELECT cos FROM tvcourse WHERE seq = ?"), {p.seq}).toLongLong();
            if (stored != n)
                return {p.row, 3, false,
                        QString::number(n) + QStringLiteral(" 코스는 이미 출근등록에 사용되어 코스번호를 수정할 수 없습니다.")};
        }
        // A deletion needs no duplicate, station or length check.
        if (p.hidden) continue;
        // With course 101 in rows 2 and 5, row 5 is reported and row 2 named as the place where it
        // already stands.
        if (seen.value(n) != p.row)
            return {p.row, 3, false,
                    rowText + QStringLiteral("행의 ") + QString::number(n) + QStringLiteral(" 코스는 ")
                        + QString::number(seen.value(n)) + QStringLiteral("행에 이미 입력되어 있습니다.")};
        QString names, times;
        // gap is a grid column, so 3 is subtracted to name the station: column 6 is the third.
        int gap = 0;
        if (!CourseLists(p, &names, &times, &gap))
            return {p.row, gap, false,
                    rowText + QStringLiteral("행의 ") + QString::number(gap - 3)
                        + QStringLiteral("번째 정류장 이름이 비어 있습니다.\n정류장을 빈칸 없이 입력하세요.")};
        // The limit applies to each joined text on its own, joiners included.
        if (names.size() > kStationListMax || times.size() > kStationListMax)
            return {p.row, 4, false,
                    rowText + QStringLiteral("행의 정류장 이름이나 시간이 너무 깁니다.\n(각각 합쳐서 ")
                        + QString::number(kStationListMax) + QStringLiteral("자까지 저장할 수 있습니다.)")};
    }
    return {};
}

// Writes all marked pairs in one transaction and returns 0, or the row to point at, with the
// reason in error when that is given. The commit comes only after every statement has worked, so
// an early return leaves without committing.
int SaveCourses(const QList<CoursePair>& pairs, const QString& startdate, QString* error)
{
    SqliteDb& db = Conn();
    Transaction tx(db);
    if (!tx.ok()) {
        if (error) *error = DbFaultReason(tx.error());
        // No pair is at fault when the transaction cannot start, so the first row is named, or row
        // 1 for an empty list.
        return pairs.isEmpty() ? 1 : pairs.first().row;
    }
    // Deletions first, so a number freed by a deleted pair can be taken again.
    QList<const CoursePair*> order;
    for (const CoursePair& p : pairs)
        if (p.marked && p.hidden) order << &p;
    for (const CoursePair& p : pairs)
        if (p.marked && !p.hidden) order << &p;
    for (const CoursePair* p : order) {
        try {
            // Starts at 1 so that a deleted pair that was never stored, which runs no statement,
            // does not look like a lost row.
            qint64 affected = 1;
            if (p->hidden) {
                if (p->seq > 0) affected = db.execOrThrow(QStringLiteral("DELETE FROM tvcourse WHERE seq = ?"), {p->seq});
            } else {
                QString names, times;
                // The result is not tested here: gaps between stations must already have been
                // refused by CheckCourses.
                CourseLists(*p, &names, &times, nullptr);
                const qint64 n = courseNumber(p->cosText);
                // An existing course keeps its own start date; startdate is used only for new
                // ones.
                if (p->seq != 0)
                    affected = db.execOrThrow(
                        QStringLiteral("UPDATE tvcourse SET stnames = ?, sttimes = ?, cos = ? WHERE seq = ?"),
                        {names, times, n, p->seq});
                else
                    affected = db.execOrThrow(
                        QStringLiteral("INSERT INTO tvcourse (startdate, cos, stnames, sttimes) VALUES (?, ?, ?, ?)"),
                        {startdate, n, names, times});
            }
            // No row touched means the course vanished after it was loaded, which is reported
            // instead of passing as saved.
            if (affected == 0) {
                if (error) *error = QStringLiteral("다른 곳에서 삭제된 코스입니다.");
                return p->row;
            }
        } catch (const DbError& e) {
            if (error) *error = DbFaultReason(e);
            return p->row;
        }
    }
    if (!tx.commit()) {
        if (error) *error = DbFaultReason(tx.error());
        return order.isEmpty() ? 1 : order.first()->row;
    }
    return 0;
}

// Wants four digits, a dash and two digits, with year 1 or later and month 01 to 12: "2024-13" and
// "2024-5" fail. The month queries and MonthDays depend on this form.
bool IsMonthText(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch()) return false;
    const int month = m.captured(2).toInt();
    return m.captured(1).toInt() >= 1 && month >= 1 && month <= 12;
}

namespace {

// The same conditions for both slots of a UNION ALL.
QString Twice(const QString& select1, const QString& select2, const QString& conds, const SqlParams& condParams,
              const QString& tail1, const QString& tail2, SqlParams& params, const SqlParams& head)
{
    // Values are bound in the order of the marks, and the text has each select's own marks before
    // the shared conditions. So head and condParams are appended once per slot.
    params += head;
    params += condParams;
    params += head;
    params += condParams;
    return select1 + conds + tail1 + QStringLiteral(" UNION ALL ") + select2 + conds + tail2;
}

// Adds the value at the moment it returns the condition, so it must be called in the order in
// which the text is put together. Without an office there is no condition and nothing is added.
QString OfficeCond(const ReportFilter& f, SqlParams& params)
{
    if (!f.office) return {};
    params << *f.office;
    return QStringLiteral(" AND s.tvocode = ?");
}

// Limits one driver column to the range, both ends included; an empty end leaves that side open.
// col goes into the text as it stands and must be a column name.
QString DriverConds(const ReportFilter& f, SqlParams& params, const QString& col)
{
    QString conds = OfficeCond(f, params);
    if (!f.driverFrom.isEmpty()) {
        conds += QStringLiteral(" AND ") + col + QStringLiteral(" >= ?");
        params << f.driverFrom;
    }
    if (!f.driverTo.isEmpty()) {
        conds += QStringLiteral(" AND ") + col + QStringLiteral(" <= ?");
        params << f.driverTo;
    }
    return conds;
}

}  // namespace

// Totals days per vehicle, apart for first drivers (slot 0) and second drivers (slot 1), so a
// vehicle can come back in two rows. The join leaves out rows whose driver code is not in
// tvinsa_mast, and so slot 1 covers only days with a known second driver. ORDER BY 2 sorts the
// whole union by vehicle number.
QString VehicleDaysQuery(const ReportFilter& f, SqlParams& params)
{
    SqlParams cp;
    QString conds = OfficeCond(f, cp);
    if (!f.carFrom.isEmpty()) {
        conds += QStringLiteral(" AND s.carno >= ?");
        cp << f.carFrom;
    }
    if (!f.carTo.isEmpty()) {
        conds += QStringLiteral(" AND s.carno <= ?");
        cp << f.carTo;
    }
    const auto select = [](int slot) {
        return QStringLiteral("SELECT %1 AS slot, s.carno, SUM(s.days) AS totdays FROM tvattend AS s, tvinsa_mast AS u"
                              " WHERE u.code = s.dvcode%2 AND s.dealdate BETWEEN ? AND ?")
            .arg(slot)
            .arg(slot + 1);
    };
    return Twice(select(0), select(1), conds, cp, QStringLiteral(" GROUP BY s.carno"),
                 QStringLiteral(" GROUP BY s.carno ORDER BY 2"), params, {f.from, f.to});
}

// Totals days per driver, with separate rows for days as first and as second driver; whoever needs
// one figure must add the two slots. Twice does not fit here because the range condition names a
// different column in each half.
QString DriverDaysQuery(const ReportFilter& f, SqlParams& params)
{
    QStringList selects;
    for (int slot = 0; slot < 2; ++slot) {
        const QString col = slot == 0 ? QStringLiteral("s.dvcode1") : QStringLiteral("s.dvcode2");
        // The dates stand before the driver conditions in the text, so they must be added before
        // DriverConds adds its own values.
        params << f.from << f.to;
        selects << QStringLiteral("SELECT %1 AS slot, %2 AS basedv, u.name, SUM(s.days) AS totdays"
                                  " FROM tvattend AS s, tvinsa_mast AS u WHERE u.code = %2"
                                  " AND s.dealdate BETWEEN ? AND ?")
                           .arg(slot)
                           .arg(col)
                       + DriverConds(f, params, col) + QStringLiteral(" GROUP BY u.name, ") + col;
    }
    return selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 2");
}

// Lists single days instead of totals, one row per attendance row and driver. Absences are left
// out by days > 0, and the order by driver, then date, keeps each driver's days together.
QString DriverWorkDaysQuery(const ReportFilter& f, SqlParams& params)
{
    QStringList selects;
    for (int slot = 0; slot < 2; ++slot) {
        const QString col = slot == 0 ? QStringLiteral("s.dvcode1") : QStringLiteral("s.dvcode2");
        params << f.from << f.to;
        selects << QStringLiteral("SELECT %1 AS slot, s.dealdate, %2 AS dcode, u.name, s.days AS totdays"
                                  " FROM tvattend AS s, tvinsa_mast AS u WHERE u.code = %2 AND s.days > 0"
                                  " AND s.dealdate BETWEEN ? AND ?")
                           .arg(slot)
                           .arg(col)
                       + DriverConds(f, params, col);
    }
    return selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY dcode, dealdate");
}

// Rows appear only when their first driver and course revision are both found. The second driver
// is joined with LEFT JOIN, so trips without one stay, with an empty name2.
QString CourseSheetQuery(const ReportFilter& f, SqlParams& params)
{
    QString sql = QStringLiteral(
        "SELECT s.dealdate, s.cosno, c.stnames, c.sttimes, s.carno, s.dvcode1, u.name, s.dvcode2, u2.name AS name2, s.code"
        " FROM tvattend AS s JOIN tvinsa_mast AS u ON s.dvcode1 = u.code JOIN tvcourse AS c ON s.cosseq = c.seq"
        " LEFT JOIN tvinsa_mast AS u2 ON u2.code = s.dvcode2"
        " WHERE s.dealdate BETWEEN ? AND ?");
    params << f.from << f.to;
    sql += OfficeCond(f, params);
    if (f.course) {
        sql += QStringLiteral(" AND s.cosno = ?");
        params << *f.course;
    }
    if (!f.carFrom.isEmpty()) {
        sql += QStringLiteral(" AND s.carno >= ?");
        params << f.carFrom;
    }
    if (!f.carTo.isEmpty()) {
        sql += QStringLiteral(" AND s.carno <= ?");
        params << f.carTo;
    }
    if (!f.driverFrom.isEmpty()) {
        // Either driver may satisfy the limit, so the same value is bound twice.
        sql += QStringLiteral(" AND (s.dvcode1 >= ? OR s.dvcode2 >= ?)");
        params << f.driverFrom << f.driverFrom;
    }
    if (!f.driverTo.isEmpty()) {
        // An empty second driver sorts before any code and would pass every upper limit, so it is
        // excluded. The lower limit needs no such test, since an empty text is never at or above a
        // filled one.
        sql += QStringLiteral(" AND (s.dvcode1 <= ? OR (s.dvcode2 <> '' AND s.dvcode2 <= ?))");
        params << f.driverTo << f.driverTo;
    }
    return sql + QStringLiteral(" ORDER BY s.dealdate, s.cosno, s.code");
}

// "~" sorts after "-", so for 2024-05 the date 2024-05-31 lies below "2024-05~" while 2024-06-01
// lies above it. Each attendance row gives one line per known driver, and the day is the last two
// characters of the date.
QString MonthlyBookQuery(const QString& month, std::optional<qint64> office, SqlParams& params)
{
    // The month is checked as "YYYY-MM": its dates lie between it and it + "~".
    SqlParams cp{month, month + QStringLiteral("~")};
    QString conds;
    if (office) {
        conds = QStringLiteral(" AND s.tvocode = ?");
        cp << *office;
    }
    const auto select = [](int slot) {
        return QStringLiteral("SELECT s.dvcode%1 AS dvcode, u.name, substr(s.dealdate, -2) AS dealday, s.days, s.bigo"
                              " FROM tvattend AS s, tvinsa_mast AS u WHERE u.code = s.dvcode%1"
                              " AND s.dealdate >= ? AND s.dealdate < ?")
            .arg(slot);
    };
    // The dates are already in cp, so head is empty. Sorting by driver code is what lets
    // ReadMonthlyBook collect a driver's rows in one run.
    return Twice(select(1), select(2), conds, cp, QString(), QStringLiteral(" ORDER BY 1"), params, {});
}

// Looks at all workplaces, not just the one being shown; a month without rows gives 0.
int MonthLastDay(const QString& month)
{
    return GetDBValue(QStringLiteral("SELECT MAX(substr(s.dealdate, -2)) FROM tvattend AS s"
                                     " WHERE s.dealdate >= ? AND s.dealdate < ?"),
                      {month, month + QStringLiteral("~")})
        .toString()
        .toInt();
}

// Reads year and month from "YYYY-MM", so "2024-02" gives 29.
int MonthDays(const QString& month) { return QDate(month.left(4).toInt(), month.mid(5, 2).toInt(), 1).daysInMonth(); }

// Reads the month's rows into one line per driver with a cell for each day. An empty cell text
// means that no row has been read for that day; both the check for double entries and the filling
// of absences rest on this. Read errors are thrown, not returned.
MonthlyBook ReadMonthlyBook(const QString& month, std::optional<qint64> office)
{
    MonthlyBook book;
    book.days = MonthDays(month);
    SqlParams params;
    const QString sql = MonthlyBookQuery(month, office, params);
    RowReader rd;
    Conn().readOrThrow(sql, params, &rd);
    QString lastCode;
    BookDriver* driver = nullptr;
    while (rd.next()) {
        const QString code = rd.text(MonthlyBookField::Driver);
        // A new driver starts when the code changes, which is right only because the query sorts
        // by code. Testing the pointer covers the first row, even one with an empty code.
        if (!driver || code != lastCode) {
            lastCode = code;
            book.drivers.append(BookDriver{code, rd.text(MonthlyBookField::Name), QList<BookCell>(book.days), 0, false});
            // Appending can move the list's items, so the pointer is taken again after each
            // append.
            driver = &book.drivers.last();
        }
        const int d = rd.text(MonthlyBookField::Day).toInt();
        if (d < 1 || d > book.days) continue;  // a date that is no day of the month
        BookCell& cell = driver->days[d - 1];
        const double v = rd.toDouble(MonthlyBookField::Days);
        BookCell now;
        // An absence shows its reason, or 결근 when none was entered, so the cell text never stays
        // empty.
        if (v == 0) {
            now.text = rd.text(MonthlyBookField::Reason);
            if (now.text.isEmpty()) now.text = QStringLiteral("결근");
            now.mark = BookMark::Absent;
        } else if (v == 0.5 || v == 1) {
            now.text = v == 1 ? QStringLiteral("출근") : QStringLiteral("출결");
            now.mark = v == 1 ? BookMark::Full : BookMark::Half;
            driver->worked += v;
            driver->anyWorked = true;
        } else {
            // Any other amount is shown as a question and does not count toward the days worked.
            now.text = QStringLiteral("근무?");
            now.mark = BookMark::Unknown;
        }
        // A filled cell means the day was already read for this driver. The later row's text takes
        // the place of the earlier one, and the day is noted for TwiceMessage.
        if (!cell.text.isEmpty()) {
            now.mark = BookMark::Twice;
            book.twice.append({driver->name, d});
        }
        cell = now;
    }
    // next() also ends the loop when reading fails, so without this test a broken read would pass
    // for a complete book.
    if (rd.failed()) throw rd.error();
    book.rows = rd.rowsRead();
    if (book.drivers.isEmpty()) return book;
    // Up to the last day entered anywhere, a day without a row is an absence.
    const int lastDay = qMin(MonthLastDay(month), book.days);
    // If the last day entered is the 20th, gaps up to the 20th become absences and later days stay
    // blank. The limit to book.days keeps an impossible date such as day 31 in a shorter month
    // from running past the cells.
    for (BookDriver& dv : book.drivers)
        for (int d = 1; d <= lastDay; ++d) {
            BookCell& cell = dv.days[d - 1];
            if (cell.text.isEmpty()) cell = {QStringLiteral("결근"), BookMark::Absent};
        }
    return book;
}

// The day is padded to two digits, so 7 is shown as 07.
QString TwiceMessage(const BookTwice& t)
{
    return QStringLiteral("동일일자로 2번 입력된 중복자료가 발견되었습니다!\n사원:") + t.name + QStringLiteral("  일자:")
           + QStringLiteral("%1").arg(t.day, 2, 10, QLatin1Char('0'));
}

}  // namespace attend
