/*
 * Counts accidents, drivers, victims, vehicles and employees by class for the statistics reports.
 * The counts build their SQL from shared condition helpers, which push each value as they write
 * its placeholder, and then sort the grouped rows into columns in C++, where odd stored values can
 * be judged one by one. Several counts report rows that fit no column as a total in the table's
 * notes. No results are kept between calls, and a DbError passes through to the caller. Rows and
 * columns are numbered from 1, hence the `col - 1` wherever a column vector is indexed.
 */
#include "statdata.h"

#include "mdbfunc.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace stats {

namespace {

const QString kUndecided = QStringLiteral("미결");

// The stored sex is also the row number in the grids. Anything but "1" or "2", an empty text
// included, gives 0, which EachBySex adds up as bad.
int SexRow(const QString& sex)
{
    const QString s = sex.trimmed();
    if (s == QLatin1String("1")) return 1;
    if (s == QLatin1String("2")) return 2;
    return 0;
}

// Pushes the office as it returns the placeholder, so the call must come where no earlier
// placeholder is still waiting for its value. An office of 0 or less means all offices and adds
// neither text nor value.
QString OfficeCond(const QString& col, qint64 office, SqlParams& params)
{
    if (office <= 0) return {};
    params << office;
    return QStringLiteral(" AND ") + col + QStringLiteral(" = ?");
}

double BoxValue(const QString& text)
{
    bool ok = false;
    const double v = QString(text).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// Columns of a class grid in the order the classes come, the undecided one first.
struct ColumnBuilder {
    QVector<CountColumn>& cols;
    QMap<QString, int> index;
    int undecided = -1;
    // Returns a place in `cols`, counted from 0, and not a reference, since a later append may
    // move the columns. The header is used just the first time a key is seen.
    int column(const QString& key, const QString& header)
    {
        auto it = index.find(key);
        if (it != index.end()) return it.value();
        cols.append(CountColumn{header, {}, {}});
        return index[key] = int(cols.size()) - 1;
    }
};

// Runs a count query and hands every row with its "data" count to `take`;
// `t.anyRows` says whether it returned rows. Throws DbError.
template <class Take>
void EachRow(CountTable& t, const QString& sql, const SqlParams& p, Take take)
{
    for (Recordset rs = Conn().queryOrThrow(sql, p); !rs.eof(); rs.MoveNext()) {
        // Set before `take` judges the row, so a result whose rows are all left out still counts
        // as having rows.
        t.anyRows = true;
        take(rs, rs.toInt(QStringLiteral("data")));
    }
}

// Each row's "class" text and count.
template <class Take>
void EachClass(CountTable& t, const QString& sql, const SqlParams& p, Take take)
{
    EachRow(t, sql, p, [&](const Recordset& rs, qint64 n) { take(rs.text(QStringLiteral("class")), n); });
}

// One column per class row in the query's order, headed by the class
// (`emptyHeader` for an empty one), its count in row 1.
void ColumnPerClass(CountTable& t, const QString& sql, const SqlParams& p, const QString& emptyHeader)
{
    // The query must group by the class: nothing is merged here, so two rows of one class would
    // give two columns.
    EachClass(t, sql, p, [&](const QString& cls, qint64 n) {
        t.cols.append(CountColumn{cls.isEmpty() ? emptyHeader : cls, {}, {}});
        t.cols.last().add(1, n);
    });
}

// Rows of a class × sex count: `takeOut(rs, n)` may claim a row first; rows
// of sex 1 or 2 go to `take(rs, sex, n)`. Returns the count of the rows whose
// sex is neither, which no column takes.
template <class TakeOut, class Take>
qint64 EachBySex(CountTable& t, const QString& sql, const SqlParams& p, const QString& sexCol, TakeOut takeOut, Take take)
{
    qint64 badSex = 0;
    EachRow(t, sql, p, [&](const Recordset& rs, qint64 n) {
        // A claimed row is finished here. An employee with neither a date nor a valid sex is
        // therefore reported once, under the missing date, and not again under the bad sex.
        if (takeOut(rs, n)) return;
        const int sex = SexRow(rs.text(sexCol));
        if (sex == 0)
            badSex += n;
        else
            take(rs, sex, n);
    });
    return badSex;
}

template <class Take>
qint64 EachBySex(CountTable& t, const QString& sql, const SqlParams& p, const QString& sexCol, Take take)
{
    return EachBySex(t, sql, p, sexCol, [](const Recordset&, qint64) { return false; }, take);
}

}  // namespace

bool IsFourDigitYear(const QString& text)
{
    // The test is against '0' to '9' because QChar::isDigit would also accept the digits of other
    // scripts. Blanks are not trimmed, so " 2024" fails.
    if (text.size() != 4) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Values are pushed in the order of their placeholders: year, type1, type2, office. `lead` joins
// the first condition to the caller's text, " WHERE " or " AND ". `extra` lands behind the year
// and must hold no placeholder, because no value is pushed for it. A type of 0 or less does not
// filter.
QString BaseCondition(const YearFilter& f, SqlParams& params, const QString& lead, const QString& extra)
{
    // The year is compared as the date's first four characters: LIKE would
    // let a typed % or _ match other years.
    QString sql = lead + QStringLiteral("substr(m.dealdate, 1, 4) = ?");
    params << f.year;
    sql += extra;
    if (f.type1 > 0) {
        sql += QStringLiteral(" AND m.type1 = ?");
        params << QString::number(f.type1);
    }
    if (f.type2 > 0) {
        sql += QStringLiteral(" AND m.type2 = ?");
        params << QString::number(f.type2);
    }
    return sql + OfficeCond(QStringLiteral("m.tvocode"), f.office, params);
}

// `what` arrives with its particle attached, because the number and its unit follow after one
// blank to form the sentence.
QString LeftOutNote(const QString& what, qint64 n, const QString& unit, const QString& field)
{
    return what + QLatin1Char(' ') + QString::number(n) + unit + QStringLiteral(" 존재합니다.\n정확한 데이터집계를 위해 ") + field
           + QStringLiteral("을(를) 확인해 주세요.(이 데이터는 집계에서 제외됩니다.)");
}

bool LeadingNumber(const QString& text, int* out)
{
    // Reads the digits at the front and ignores the rest: "07" gives 7 and "2019-05" gives 2019.
    // Text without a leading digit, "-5" included, returns false and leaves *out as it was. The
    // loop stops once v reaches 100000000, so the result stays below 1000000000 and fits an int.
    const QString t = text.trimmed();
    int i = 0;
    qint64 v = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128 && v < 100000000) v = v * 10 + t[i++].digitValue();
    if (i == 0) return false;
    *out = int(v);
    return true;
}

// ---- FR72010 -------------------------------------------------------------------

MonthTable CountByMonth(const YearFilter& f)
{
    // Two queries fill one table: accidents by kind go to columns 1 to 3, victims by injury to
    // columns 5 to 7 and payments to column 8. `set` marks the cells that had rows, which tells a
    // counted zero from no data.
    MonthTable t;
    qint64 badDate = 0;
    {
        SqlParams p;
        const QString sql = QStringLiteral("SELECT substr(m.dealdate, 6, 2) AS mon, m.type3, COUNT(*) AS data"
                                           " FROM tvsago_mast AS m")
                            + BaseCondition(f, p, QStringLiteral(" WHERE "))
                            + QStringLiteral(" GROUP BY substr(m.dealdate, 6, 2), m.type3");
        for (Recordset rs = Conn().queryOrThrow(sql, p); !rs.eof(); rs.MoveNext()) {
            int mon = 0, kind = 0;
            // The month becomes an array index, so it has to be 1 to 12. A date such as
            // "2024-13-05" gives 13 and is added to the note instead.
            if (!LeadingNumber(rs.text(QStringLiteral("mon")), &mon) || mon < 1 || mon > 12) {
                badDate += rs.toInt(QStringLiteral("data"));
                continue;
            }
            // Kinds other than 1 to 3 count in no column.
            if (!LeadingNumber(rs.text(QStringLiteral("type3")), &kind) || kind < 1 || kind > 3) continue;
            t.v[size_t(mon)][size_t(kind)] += double(rs.toInt(QStringLiteral("data")));
            t.set[size_t(mon)][size_t(kind)] = true;
        }
    }
    {
        SqlParams p;
        // The join yields one row per victim, so COUNT(*) counts people here, not accidents.
        const QString sql = QStringLiteral("SELECT substr(m.dealdate, 6, 2) AS mon, d.injury, COUNT(*) AS data1,"
                                           " SUM(d.dmtotmoney + d.ditotmoney) AS data2"
                                           " FROM tvsago_mast AS m, tvsago_people AS d WHERE m.mno = d.mno")
                            + BaseCondition(f, p, QStringLiteral(" AND "))
                            + QStringLiteral(" GROUP BY substr(m.dealdate, 6, 2), d.injury");
        for (Recordset rs = Conn().queryOrThrow(sql, p); !rs.eof(); rs.MoveNext()) {
            int mon = 0, injury = 0;
            // Not added to badDate: the first query has already counted these accidents, and this
            // one would add them again once per victim.
            if (!LeadingNumber(rs.text(QStringLiteral("mon")), &mon) || mon < 1 || mon > 12) continue;
            if (LeadingNumber(rs.text(QStringLiteral("injury")), &injury) && injury >= 1 && injury <= 3) {
                // Injury 1 goes to column 5 and injury 3 to column 7.
                t.v[size_t(mon)][size_t(4 + injury)] += double(rs.toInt(QStringLiteral("data1")));
                t.set[size_t(mon)][size_t(4 + injury)] = true;
            }
            // Payments count whatever the injury, in thousands of won.
            t.v[size_t(mon)][8] += rs.toDouble(QStringLiteral("data2")) / 1000.0;
            t.set[size_t(mon)][8] = true;
        }
    }
    if (badDate > 0)
        t.notes << LeftOutNote(QStringLiteral("사고일자가 올바르지 않은 사고가"), badDate, QStringLiteral("건"),
                               QStringLiteral("사고일자"));
    return t;
}

// ---- FR72015 -------------------------------------------------------------------

QVector<DateRow> CountInjuriesByDate(const YearFilter& f)
{
    SqlParams p;
    // The order by date is needed, since the loop opens a new row whenever the date differs from
    // the one before. Unsorted rows would split a date.
    const QString sql = QStringLiteral("SELECT m.dealdate, d.injury, COUNT(*) AS data1"
                                       " FROM tvsago_mast AS m, tvsago_people AS d WHERE m.mno = d.mno")
                        + BaseCondition(f, p, QStringLiteral(" AND "), QStringLiteral(" AND d.injury <> '0'"))
                        + QStringLiteral(" GROUP BY m.dealdate, d.injury ORDER BY m.dealdate");
    QVector<DateRow> out;
    bool first = true;
    QString prev;
    for (Recordset rs = Conn().queryOrThrow(sql, p); !rs.eof(); rs.MoveNext()) {
        const QString date = rs.text(QStringLiteral("dealdate"));
        if (first || date != prev) {
            first = false;
            prev = date;
            out.append(DateRow{date, {}, {}});
        }
        int injury = 0;
        if (LeadingNumber(rs.text(QStringLiteral("injury")), &injury) && injury >= 1 && injury <= 3) {
            // Injuries 1 to 3 go to places 2 to 4. The row was opened before this test, so a date
            // with other injury codes alone still appears, with no place marked.
            out.last().n[size_t(injury + 1)] += rs.toInt(QStringLiteral("data1"));
            out.last().set[size_t(injury + 1)] = true;
        }
    }
    return out;
}

// ---- FR72020 -------------------------------------------------------------------

int ModelYearColumn(const QString& yyyy, int currentYear)
{
    int year = 0;
    if (!LeadingNumber(yyyy, &year)) year = 0;
    // For 2024 as the current year, model year 2024 gives 2, 2019 gives 7, and 2018 or older gives
    // 8. An unreadable year was set to 0 and so also ends in 8. A model year of 2025 gives 1,
    // which is returned as 0, the sign for a year still to come.
    const qint64 col = qint64(currentYear) + 2 - year;
    if (col > 8) return 8;
    return col < 2 ? 0 : int(col);
}

MakerTable CountByMakerYear(const YearFilter& f, int currentYear)
{
    MakerTable t;
    SqlParams p;
    // Makers are grouped and ordered trimmed, so blanks around a maker never
    // split its row.
    const QString sql = QStringLiteral("SELECT trim(m.carmaker) AS carmaker, substr(m.caryear, 1, 4) AS yyyy,"
                                       " COUNT(*) AS data1 FROM tvsago_mast AS m")
                        + BaseCondition(f, p, QStringLiteral(" WHERE "))
                        + QStringLiteral(" GROUP BY trim(m.carmaker), substr(m.caryear, 1, 4) ORDER BY trim(m.carmaker)");
    qint64 future = 0;
    bool first = true;
    QString prev;
    for (Recordset rs = Conn().queryOrThrow(sql, p); !rs.eof(); rs.MoveNext()) {
        const qint64 n = rs.toInt(QStringLiteral("data1"));
        const int col = ModelYearColumn(rs.text(QStringLiteral("yyyy")), currentYear);
        // Tested before a row is opened, so a maker with nothing but future model years gets no
        // row, just its share of the note.
        if (col == 0) {
            future += n;
            continue;
        }
        const QString maker = rs.text(QStringLiteral("carmaker")).trimmed();
        // `first` is needed beside `prev`: an empty maker equals the initial empty `prev` and
        // would otherwise be added to a row that does not exist yet.
        if (first || maker != prev) {
            first = false;
            prev = maker;
            t.rows.append(MakerRow{maker.isEmpty() ? QStringLiteral("공란") : maker, {}, {}});
        }
        // Added, not assigned, because all the oldest model years of a maker share column 8.
        t.rows.last().n[size_t(col)] += n;
        t.rows.last().set[size_t(col)] = true;
    }
    if (future > 0)
        t.notes << LeftOutNote(QStringLiteral("연식이 올해 이후인 사고차량이"), future, QStringLiteral("건"),
                               QStringLiteral("사고차량의 연식"));
    return t;
}

// ---- FR72025 -------------------------------------------------------------------

QVector<CauseRow> CountByCause(const YearFilter& f)
{
    SqlParams p;
    const QString sql = QStringLiteral("SELECT trim(m.law) AS law, COUNT(*) AS data1 FROM tvsago_mast AS m")
                        + BaseCondition(f, p, QStringLiteral(" WHERE "))
                        + QStringLiteral(" GROUP BY trim(m.law) ORDER BY trim(m.law)");
    QVector<CauseRow> out;
    bool first = true;
    QString prev;
    for (Recordset rs = Conn().queryOrThrow(sql, p); !rs.eof(); rs.MoveNext()) {
        const QString cause = rs.text(QStringLiteral("law")).trimmed();
        if (first || cause != prev) {
            first = false;
            prev = cause;
            out.append(CauseRow{cause.isEmpty() ? QStringLiteral("공란") : cause, 0});
        }
        // SQL trim() removes blanks alone, while trimmed() also removes tabs and line ends. Two
        // neighbouring groups can thus become the same cause here, and their counts are then added
        // in one row.
        out.last().n += rs.toInt(QStringLiteral("data1"));
    }
    return out;
}

// ---- FR72030 -------------------------------------------------------------------

CountTable CountClassColumns(const YearFilter& f, const QString& classExpr)
{
    CountTable t;
    SqlParams p;
    // `classExpr` goes into the SQL text twice, for the result and for the grouping, so it must be
    // an expression over m without placeholders. ORDER BY 1 sorts by the class itself, which puts
    // an empty class, headed as undecided, first.
    const QString sql = QStringLiteral("SELECT ") + classExpr + QStringLiteral(" AS class, COUNT(*) AS data FROM tvsago_mast AS m")
                        + BaseCondition(f, p, QStringLiteral(" WHERE ")) + QStringLiteral(" GROUP BY ") + classExpr
                        + QStringLiteral(" ORDER BY 1");
    ColumnPerClass(t, sql, p, kUndecided);
    return t;
}

// Indexes 2 to 4 choose months, weekdays and hours; every other index gives the roads. The grids
// are static, so the returned reference stays valid after the call.
const FixedGrid& AnalysisFixedGrid(int index)
{
    static const FixedGrid months{QStringLiteral("substr(m.dealdate, 6, 2)"), 12, 0, false,
                                  QStringLiteral("사고일자가 올바르지 않은 사고가"), QStringLiteral("사고일자")};
    // SQLite's weekday counts from 0 = Sunday; the grid from 1 = Sunday.
    static const FixedGrid weekdays{QStringLiteral("CAST(strftime('%w', m.dealdate) AS INTEGER) + 1"), 7, 0, false,
                                    QStringLiteral("사고일자가 올바르지 않은 사고가"), QStringLiteral("사고일자")};
    // The offset of 2 keeps column 1 for undecided hours: hour 0 goes to column 2 and hour 23 to
    // column 25. No hour is left out, so the two note texts stay empty.
    static const FixedGrid hours{QStringLiteral("substr(m.dealtime, 1, 2)"), 25, 2, true, {}, {}};
    static const FixedGrid roads{QStringLiteral("m.roadtype"), 2, 0, false,
                                 QStringLiteral("도로조건이 올바르지 않은 사고가"), QStringLiteral("도로조건")};
    switch (index) {
    case 2: return months;
    case 3: return weekdays;
    case 4: return hours;
    default: return roads;
    }
}

CountTable CountFixedColumns(const YearFilter& f, const FixedGrid& g)
{
    CountTable t;
    // All columns are made before the query, so a class without accidents keeps its place. Their
    // headers stay empty here.
    t.cols.resize(g.countCols);
    SqlParams p;
    const QString sql = QStringLiteral("SELECT ") + g.classExpr + QStringLiteral(" AS class, COUNT(*) AS data FROM tvsago_mast AS m")
                        + BaseCondition(f, p, QStringLiteral(" WHERE ")) + QStringLiteral(" GROUP BY ") + g.classExpr
                        + QStringLiteral(" ORDER BY 1");
    qint64 bad = 0;
    EachClass(t, sql, p, [&](const QString& cls, qint64 n) {
        // Month "07" with offset 0 gives column 7, hour "09" with offset 2 gives column 11. Hour
        // "24" gives 26, past the last column, and is moved to the undecided column 1. A class
        // that cannot be read keeps col at 0.
        int num = 0, col = 0;
        if (LeadingNumber(cls, &num)) col = num + g.offset;
        // Only count columns take a class; anything else is undecided or left out.
        if (col < (g.undecided ? 2 : 1) || col > g.countCols) col = g.undecided ? 1 : 0;
        if (col == 0)
            bad += n;
        else
            t.cols[col - 1].add(1, n);
    });
    if (bad > 0) t.notes << LeftOutNote(g.what, bad, QStringLiteral("건"), g.field);
    return t;
}

// ---- FR72035 -------------------------------------------------------------------

namespace {

// Brings its own WHERE, so BaseCondition has to be led in with " AND ". The join keeps just the
// accidents whose ucode matches a tvinsa_mast code.
const QString kDriverJoin = QStringLiteral(" FROM tvsago_mast AS m, tvinsa_mast AS i WHERE m.ucode = i.code");

QString BadDriverSexNote(qint64 n)
{
    return LeftOutNote(QStringLiteral("성별이 올바르지 않은 운전자의 사고가"), n, QStringLiteral("건"),
                       QStringLiteral("운전자의 성별"));
}

}  // namespace

CountTable CountDriverYearColumns(const YearFilter& f, const QString& dateCol, const QString& unit, int currentYear)
{
    CountTable t;
    SqlParams p;
    const QString cls = QStringLiteral("substr(") + dateCol + QStringLiteral(", 1, 4)");
    const QString sql = QStringLiteral("SELECT ") + cls + QStringLiteral(" AS class, i.sex AS sex, COUNT(*) AS data") + kDriverJoin
                        + BaseCondition(f, p, QStringLiteral(" AND ")) + QStringLiteral(" GROUP BY i.sex, ") + cls
                        + QStringLiteral(" ORDER BY 1");
    struct Row {
        QString key;
        int sex;
        qint64 n;
    };
    // The rows are collected first because the undecided column must stand in front, and whether
    // it is needed is known only after the last row.
    QVector<Row> rows;
    bool anyUndecided = false;
    const qint64 badSex = EachBySex(t, sql, p, QStringLiteral("sex"), [&](const Recordset& rs, int sex, qint64 n) {
        // An empty or unreadable year is undecided.
        int year = 0;
        const QString key = rs.text(QStringLiteral("class")).trimmed();
        // Writing the number back as text gives each year a single key, so the rows for both
        // sexes, and any year stored with odd characters behind it, meet in one column.
        const QString k = LeadingNumber(key, &year) ? QString::number(year) : QString();
        anyUndecided = anyUndecided || k.isEmpty();
        rows.append(Row{k, sex, n});
    });
    ColumnBuilder b{t.cols, {}};
    if (anyUndecided) b.column(QString(), kUndecided);
    for (const Row& r : rows) {
        int year = 0;
        // The comma expression reads the year before the header uses it. The first year counts as
        // 1: with 2024 as the current year, 1990 is headed 35.
        const QString header = r.key.isEmpty() ? kUndecided
                                               : (LeadingNumber(r.key, &year), QString::number(currentYear - year + 1) + unit);
        t.cols[b.column(r.key, header)].add(r.sex, r.n);
    }
    if (badSex > 0) t.notes << BadDriverSexNote(badSex);
    return t;
}

CountTable CountDriverSchool(const YearFilter& f, const QStringList& schoolNames)
{
    CountTable t;
    // The undecided column always exists here, even when it stays empty, so every schooling code
    // sits one column further on.
    t.cols.append(CountColumn{kUndecided, {}, {}});
    for (const QString& name : schoolNames) t.cols.append(CountColumn{name, {}, {}});
    SqlParams p;
    const QString sql = QStringLiteral("SELECT i.school AS class, i.sex AS sex, COUNT(*) AS data") + kDriverJoin
                        + BaseCondition(f, p, QStringLiteral(" AND ")) + QStringLiteral(" GROUP BY i.sex, i.school ORDER BY 1");
    const qint64 badSex = EachBySex(t, sql, p, QStringLiteral("sex"), [&](const Recordset& rs, int sex, qint64 n) {
        int num = 0;
        // Code 1 goes to column 2, and code 0 lands in the undecided column 1 by itself. With five
        // names the last column is 6, so a code of 6 gives 7 and falls back to 1.
        int col = LeadingNumber(rs.text(QStringLiteral("class")), &num) ? num + 1 : 1;
        if (col < 1 || col > schoolNames.size() + 1) col = 1;   // no such schooling: undecided
        t.cols[col - 1].add(sex, n);
    });
    if (badSex > 0) t.notes << BadDriverSexNote(badSex);
    return t;
}

CountTable CountVictimAges(const YearFilter& f)
{
    CountTable t;
    SqlParams p;
    const QString sql = QStringLiteral("SELECT d.age AS class, d.sex AS sex, COUNT(*) AS data"
                                       " FROM tvsago_mast AS m, tvsago_people AS d WHERE m.mno = d.mno")
                        + BaseCondition(f, p, QStringLiteral(" AND "), QStringLiteral(" AND d.injury <> '0'"))
                        + QStringLiteral(" GROUP BY d.sex, d.age ORDER BY d.age");
    ColumnBuilder b{t.cols, {}};
    const qint64 badSex = EachBySex(t, sql, p, QStringLiteral("sex"), [&](const Recordset& rs, int sex, qint64 n) {
        const QString age = rs.text(QStringLiteral("class")).trimmed();
        // The query groups by sex as well, so an age can come twice; the builder finds its column
        // again by the trimmed age. An age seen only with a bad sex gets no column.
        t.cols[b.column(age, age + QStringLiteral("세"))].add(sex, n);
    });
    if (badSex > 0)
        t.notes << LeftOutNote(QStringLiteral("성별이 올바르지 않은 피해자가"), badSex, QStringLiteral("명"),
                               QStringLiteral("피해자의 성별"));
    return t;
}

// ---- FR71005 -------------------------------------------------------------------

namespace {

CountTable CountVehicles(qint64 office, const QString& today, const QString& cls, const QString& order)
{
    CountTable t;
    // The date is pushed first because its placeholder stands before the one for the office.
    SqlParams p{today};
    // A vehicle counts while its end date is empty or later than today, so one ending today is
    // already out. `order` must begin with its own blank, since it follows the grouping directly.
    const QString sql = QStringLiteral("SELECT ") + cls
                        + QStringLiteral(" AS class, COUNT(*) AS data FROM delcar AS c WHERE (c.enddate = '' OR c.enddate > ?)")
                        + OfficeCond(QStringLiteral("c.tvocode"), office, p) + QStringLiteral(" GROUP BY ") + cls + order;
    ColumnPerClass(t, sql, p, QString());
    return t;
}

QString BadEmployeeSexNote(qint64 n)
{
    return QStringLiteral("성별이 입력되어 있지 않거나 올바르지 않은 직원이 ") + QString::number(n)
           + QStringLiteral("명 존재합니다.\n정확한 데이터집계를 위해 모든 직원의 성별을 입력해 주세요.(이 데이터는 집계에서 제외됩니다.)");
}

// Employees in service counted into bands by the year of a date column.
CountTable CountBands(qint64 office, int currentYear, const Bands& bands, const QString& dateCol, bool limits,
                      const QString& missingHead, const QString& missingTail, const QString& badWhat,
                      const QString& badField, const QString& rangeName)
{
    CountTable t;
    for (const QString& h : bands.headers) t.cols.append(CountColumn{h, {}, {}});
    // Leaving before the query also protects the clamp below, which needs at least one column as
    // its upper bound.
    if (t.cols.isEmpty()) {
        // A start above the end leaves no band: nothing has a column.
        t.notes << rangeName + QStringLiteral("의 시작이 끝보다 커서 집계할 구간이 없습니다.\n") + rangeName
                       + QStringLiteral("를 확인해 주세요.");
        return t;
    }
    const QString cls = QStringLiteral("substr(") + dateCol + QStringLiteral(", 1, 4)");
    SqlParams p;
    QString sql = QStringLiteral("SELECT ") + cls
                  + QStringLiteral(" AS class, i.sex AS class2, COUNT(*) AS data FROM tvinsa_mast AS i WHERE i.outdate = ''");
    if (limits && bands.startSet) {
        sql += QStringLiteral(" AND ") + dateCol + QStringLiteral(" <= ?");
        // The start limits the latest year: in 2024 a start of 21 admits dates up to 2004-12-31,
        // since 2024 - 2004 + 1 is 21. The year is padded to four digits because the dates are
        // compared as text.
        p << QStringLiteral("%1-12-31").arg(currentYear - bands.start + 1, 4, 10, QLatin1Char('0'));
    }
    if (limits && bands.endSet) {
        sql += QStringLiteral(" AND ") + dateCol + QStringLiteral(" >= ?");
        // The end limits the earliest year: in 2024 an end of 50 admits dates from 1975-01-01 on.
        p << QStringLiteral("%1-01-01").arg(currentYear - bands.end + 1, 4, 10, QLatin1Char('0'));
    }
    sql += OfficeCond(QStringLiteral("i.tvocode"), office, p) + QStringLiteral(" GROUP BY ") + cls + QStringLiteral(", i.sex");
    if (limits) sql += QStringLiteral(" ORDER BY 1 DESC");
    qint64 badDate = 0;
    const int ncols = int(t.cols.size());
    // The grouping includes the sex, so an empty year can come once for each stored sex. Each gets
    // its own note, showing the sex as stored.
    const auto missing = [&](const Recordset& rs, qint64 n) {
        if (!rs.text(QStringLiteral("class")).isEmpty()) return false;
        t.notes << missingHead + QString::number(n) + QStringLiteral("명 존재합니다.(성별:") + rs.text(QStringLiteral("class2"))
                       + QStringLiteral(")\n") + missingTail;
        return true;
    };
    const qint64 badSex = EachBySex(t, sql, p, QStringLiteral("class2"), missing, [&](const Recordset& rs, int sex, qint64 n) {
        int year = 0;
        if (!LeadingNumber(rs.text(QStringLiteral("class")), &year)) {
            badDate += n;
            return;
        }
        const int counted = currentYear - year + 1;
        // With start 21 and step 10, a count of 35 gives (35 - 21) / 10 + 1 = 2, the band 31 to
        // 40. The clamp puts anyone below the start into the first band and anyone past the end
        // into the last. The step is at least 1, as MakeBands ensures.
        const int col = std::clamp((counted - bands.start) / bands.step + 1, 1, ncols);
        t.cols[col - 1].add(sex, n);
    });
    if (badSex > 0) t.notes << BadEmployeeSexNote(badSex);
    if (badDate > 0) t.notes << LeftOutNote(badWhat, badDate, QStringLiteral("명"), badField);
    return t;
}

}  // namespace

CountTable CountVehiclesByModel(qint64 office, const QString& today)
{
    // Sorts by the second result column, the count, so the most frequent model comes first.
    return CountVehicles(office, today, QStringLiteral("c.carmodel"), QStringLiteral(" ORDER BY 2 DESC"));
}

CountTable CountVehiclesByYear(qint64 office, const QString& today)
{
    // Sorts by the class, so the newest make year comes first.
    return CountVehicles(office, today, QStringLiteral("substr(c.carmakeyear, 1, 4)"), QStringLiteral(" ORDER BY 1 DESC"));
}

Bands MakeBands(const BandBoxes& boxes, int defStart, int defEnd, const QString& unit)
{
    Bands b;
    const double v0 = BoxValue(boxes.start), v1 = BoxValue(boxes.end), v2 = BoxValue(boxes.step);
    // Half to the even neighbour, as the boxes have always rounded.
    b.startSet = v0 > 0;
    b.start = b.startSet ? int(std::nearbyint(v0)) : defStart;
    b.endSet = v1 > 0;
    b.end = b.endSet ? int(std::nearbyint(v1)) : defEnd;
    // A step of 0.4 would round to 0 and the loop below would never end, so it is raised to 1.
    b.step = v2 > 0 ? std::max(1, int(std::nearbyint(v2))) : 1;
    b.open = !b.endSet;
    int a = b.start;
    // Start 21, end 50 and step 10 give 21~30, 31~40 and 41~50. The last band keeps its full width
    // even past the end: 0 to 19 in threes finishes with 18~20.
    for (; a <= b.end; a += b.step)
        b.headers << (b.step == 1 ? QString::number(a) + unit
                                  : QString::number(a) + QLatin1Char('~') + QString::number(a + b.step - 1) + unit);
    // `a` is now the first number after the last band, 51 in the age example. With a start above
    // the default end and no end typed, this is the only band; with an end typed, no header
    // remains and CountBands reports that.
    if (b.open) b.headers << QString::number(a) + unit + QStringLiteral(" 이상");
    return b;
}

CountTable CountAgeBands(qint64 office, int currentYear, const BandBoxes& boxes)
{
    // With limits on, a typed start or end also keeps employees outside it out of the query.
    return CountBands(office, currentYear, MakeBands(boxes, 21, 50, QStringLiteral("세")), QStringLiteral("i.birthday"), true,
                      QStringLiteral("생년월일이 입력되어 있지 않아 나이를 알수 없는 직원이 "),
                      QStringLiteral("정확한 데이터집계를 위해 모든 직원의 생년월일을 입력해 주세요.(이 데이터는 집계에서 제외됩니다.)"),
                      QStringLiteral("생년월일이 올바르지 않은 직원이"), QStringLiteral("생년월일"), QStringLiteral("나이범위"));
}

CountTable CountServiceBands(qint64 office, int currentYear, const BandBoxes& boxes)
{
    // Without limits the boxes only shape the columns: everyone in service is fetched, and those
    // outside the range go to the first or last band.
    return CountBands(office, currentYear, MakeBands(boxes, 0, 19, QStringLiteral("년")), QStringLiteral("i.krdate"), false,
                      QStringLiteral("경력기준일이 입력되어 않은 직원이 "),
                      QStringLiteral("정확한 데이터집계를 위해 모든 직원의 경력기준일을 입력해 주세요.(이 데이터는 집계에서 제외됩니다.)"),
                      QStringLiteral("경력기준일이 올바르지 않은 직원이"), QStringLiteral("경력기준일"), QStringLiteral("경력범위"));
}

CountTable CountEmployeeSchool(qint64 office, const QStringList& schoolNames)
{
    CountTable t;
    // Unlike in CountDriverSchool there is no undecided column, so schooling code 1 belongs to the
    // first column.
    for (const QString& name : schoolNames) t.cols.append(CountColumn{name, {}, {}});
    SqlParams p;
    const QString sql = QStringLiteral("SELECT i.school AS class, i.sex AS class2, COUNT(*) AS data FROM tvinsa_mast AS i"
                                       " WHERE i.outdate = ''")
                        + OfficeCond(QStringLiteral("i.tvocode"), office, p) + QStringLiteral(" GROUP BY i.school, i.sex");
    QMap<QString, qint64> noSchool;   // by the stored sex
    const qint64 badSex = EachBySex(t, sql, p, QStringLiteral("class2"), [&](const Recordset& rs, int sex, qint64 n) {
        int col = 0;
        // Different unusable codes of one sex are added together, giving one note per sex and not
        // one per code. Rows with a bad sex never get here, so the keys are just "1" and "2".
        if (!LeadingNumber(rs.text(QStringLiteral("class")), &col) || col < 1 || col > schoolNames.size())
            noSchool[rs.text(QStringLiteral("class2")).trimmed()] += n;
        else
            t.cols[col - 1].add(sex, n);
    });
    for (auto it = noSchool.cbegin(); it != noSchool.cend(); ++it)
        t.notes << QStringLiteral("학력이 입력되어 있지 않거나 올바르지 않은 직원이 ") + QString::number(it.value())
                       + QStringLiteral("명 존재합니다.(성별:") + it.key()
                       + QStringLiteral(")\n정확한 데이터집계를 위해 모든 직원의 학력을 입력해 주세요.(이 데이터는 집계에서 제외됩니다.)");
    if (badSex > 0) t.notes << BadEmployeeSexNote(badSex);
    return t;
}

}  // namespace stats
