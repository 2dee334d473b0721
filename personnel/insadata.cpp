/*
 * Builds the SQL of the employee list, its detail tabs and the personnel reports, and runs the two
 * deletes. Each query function returns the statement text and appends the bound values to params,
 * so the caller has to run both together. Placeholders are positional: a condition and its value
 * must be added at the same point, in the same order. Table and column names cannot be bound and
 * are put into the text, while values travel through params. Report queries take the frame's
 * conditions as a callback and add their own filter after it.
 */
#include "insadata.h"

#include "mdbfunc.h"

#include <QtGlobal>

namespace insadata {

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const SearchKeys& EmployeeListFindKeys()
{
    static const SearchKeys keys = {
        {QStringLiteral("사원번호"), QStringLiteral("code")},    {QStringLiteral("부서명"), QStringLiteral("busu")},
        {QStringLiteral("직위"), QStringLiteral("jikwi")},       {QStringLiteral("성명"), QStringLiteral("name")},
        {QStringLiteral("입사일자"), QStringLiteral("indate")},  {QStringLiteral("퇴사일자"), QStringLiteral("outdate")},
        {QStringLiteral("성별"), QStringLiteral("sex")},         {QStringLiteral("근무구분"), QStringLiteral("working")},
    };
    return keys;
}

QString EmployeeListQuery(const EmployeeListFilter& f, SqlParams& params)
{
    QString sql = QStringLiteral(
        "SELECT tvocode, code, busu, jikwi, name, indate, outdate, krdate, birthday, sex, hpno FROM tvinsa_mast");
    // A given code overrides workplace and search word, so a saved row is found even if the
    // current filters would leave it out. Returning here keeps params to that single value.
    if (!f.code.isEmpty()) {
        params << f.code;
        return sql + QStringLiteral(" WHERE code = ?");
    }
    // WorkplaceWhere has to supply the WHERE itself, for office 0 too, because the search
    // condition below starts with AND.
    sql += WorkplaceWhere(f.office, params);
    if (!f.word.isEmpty())
        sql += QStringLiteral(" AND (") + MakeKeySearchCond(EmployeeListFindKeys(), f.findColumn, f.word, f.modeItem, params)
               + QLatin1Char(')');
    return sql + QStringLiteral(" ORDER BY code");
}

InUseDelete DeleteEmployee(const QString& code)
{
    // The checks and the delete in one transaction, so nothing can start
    // naming the employee in between.
    return DeleteRowIfNotInUse(EmployeeInUseChecks(code), {QStringLiteral("DELETE FROM tvinsa_mast WHERE code = ?"), {code}});
}

QString DetailTable(int kind)
{
    static const char* const tables[5] = {"tvinsa_family", "tvinsa_school", "tvinsa_career", "tvinsa_license",
                                          "tvinsa_event"};
    // A kind out of range is clamped rather than rejected: -1 gives tvinsa_family and 9 gives
    // tvinsa_event.
    return QString::fromLatin1(tables[qBound(0, kind, 4)]);
}

QString DetailQuery(int kind, const QString& employeeCode, SqlParams& params, qint64 seq)
{
    // Indexed by kind like the list in DetailTable, so both lists must keep the same order. The
    // empty FKCODE columns hold the place of a name that the statement itself does not look up.
    static const char* const selects[5] = {
        "SELECT d.relate, d.name, d.serial, d.hakryuk, d.jikup, d.bigo, d.seq FROM tvinsa_family AS d",
        "SELECT d.kind, d.schoolname, d.indate, d.outdate, d.jungong, d.sojeji, d.grad, d.seq FROM tvinsa_school AS d",
        "SELECT d.compname, d.jikcheck, d.damdang, d.indate, d.outdate, d.bigo, d.seq FROM tvinsa_career AS d",
        "SELECT d.mhcode, '' AS FKCODE06, d.gotdate, d.mhno, d.seq FROM tvinsa_license AS d",
        "SELECT d.evcode, '' AS FKCODE07, d.indate, d.outdate, d.bigo, d.seq FROM tvinsa_event AS d",
    };
    const QString select = QString::fromLatin1(selects[qBound(0, kind, 4)]);
    // With a seq the employee code is not used at all. seq 0 means the whole tab, so 0 cannot be
    // asked for as a row.
    if (seq != 0) {
        params << seq;
        return select + QStringLiteral(" WHERE d.seq = ?");
    }
    params << employeeCode;
    return select + QStringLiteral(" WHERE d.ucode = ? ORDER BY d.seq");
}

qint64 DeleteDetail(int kind, qint64 seq)
{
    // The table name comes from DetailTable's fixed list, and seq is bound.
    return ExecuteSQL(QStringLiteral("DELETE FROM ") + DetailTable(kind) + QStringLiteral(" WHERE seq = ?"), {seq});
}

// The join on m.code = d.ucode gives one row for each licence, so an employee with three licences
// appears three times and one with none does not appear.
QString LicenseReportQuery(const FrameConds& frame, const std::optional<QString>& licenseCode, SqlParams& params)
{
    QString sql = QStringLiteral("SELECT m.tvocode, m.code, m.name, d.mhcode, d.gotdate, d.mhno, d.seq"
                                 " FROM tvinsa_mast AS m, tvinsa_license AS d WHERE m.code = d.ucode");
    // The frame's values enter params first, and the licence code must follow, as its placeholder
    // does in the text.
    sql += frame(params, QStringLiteral("m.tvocode"), QStringLiteral("m.code"), QStringLiteral("d.gotdate"));
    // No value means all licences. An empty string is still a value and would match rows whose
    // mhcode is empty.
    if (licenseCode) {
        sql += QStringLiteral(" AND d.mhcode = ?");
        params << *licenseCode;
    }
    return sql + QStringLiteral(" ORDER BY m.tvocode, m.code, d.gotdate, d.seq");
}

QString HistoryReportQuery(const FrameConds& frame, const std::optional<QString>& eventCode, SqlParams& params)
{
    QString sql = QStringLiteral("SELECT m.tvocode, m.code, m.name, d.evcode, d.outdate, d.bigo, d.seq"
                                 " FROM tvinsa_mast AS m, tvinsa_event AS d WHERE m.code = d.ucode");
    // The period is applied to the end date of an entry, not its start, and the rows are sorted by
    // the same date.
    sql += frame(params, QStringLiteral("m.tvocode"), QStringLiteral("m.code"), QStringLiteral("d.outdate"));
    if (eventCode) {
        sql += QStringLiteral(" AND d.evcode = ?");
        params << *eventCode;
    }
    return sql + QStringLiteral(" ORDER BY m.tvocode, m.code, d.outdate, d.seq");
}

QString HiredReportQuery(const FrameConds& frame, SqlParams& params)
{
    QString sql = QStringLiteral("SELECT m.tvocode, m.code, m.busu, m.jikwi, m.name, m.indate, m.outdate"
                                 " FROM tvinsa_mast AS m WHERE m.hidden = 0");
    // The WHERE on hidden is already there, so the frame's conditions can each begin with AND.
    sql += frame(params, QStringLiteral("m.tvocode"), QStringLiteral("m.code"), QStringLiteral("m.indate"));
    return sql + QStringLiteral(" ORDER BY m.indate, m.tvocode, m.code");
}

QString EmployeeReportQuery(bool wide, const FrameConds& frame, qint64 working, SqlParams& params)
{
    QString sql = wide ? QStringLiteral("SELECT m.tvocode, m.code, m.name, m.serial, m.zipcode, m.addr1, m.addr2, m.mhno,"
                                        " m.indate, m.school FROM tvinsa_mast AS m WHERE m.hidden = 0")
                       : QStringLiteral("SELECT m.tvocode, m.code, m.name, m.bigo FROM tvinsa_mast AS m WHERE m.hidden = 0");
    // No date column is named here, unlike in the other report queries.
    sql += frame(params, QStringLiteral("m.tvocode"), QStringLiteral("m.code"), QString());
    // Zero or less adds no condition. Other values are compared with the stored working code as
    // they are.
    if (working > 0) {
        sql += QStringLiteral(" AND m.working = ?");
        params << working;
    }
    return sql + (wide ? QStringLiteral(" ORDER BY m.zipcode, m.addr2, m.code") : QStringLiteral(" ORDER BY m.tvocode, m.code"));
}

}  // namespace insadata
