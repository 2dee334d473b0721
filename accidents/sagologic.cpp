/*
 * Builds the SQL for the accident lists and reports and deletes accidents, without touching any
 * widget. The query functions run nothing: they return text with question marks and append the
 * values to the caller's params. The marks are matched by position, so each condition must add its
 * text and its values in the same order. The aliases m, u and d for accident, employee and person
 * are shared by the helpers, and a query using them must define the ones they name.
 */
#include "sagologic.h"

#include "mdbfunc.h"
#include "msgbox.h"
#include "search.h"

namespace sagologic {

// Built once and returned by reference. The columns carry the aliases m and u, so they fit only a
// query that defines both, as AccidentListQuery does.
const SearchKeys& AccidentFindKeys()
{
    static const SearchKeys keys = {
        {QStringLiteral("사고번호"), QStringLiteral("m.mno")},   {QStringLiteral("사원번호"), QStringLiteral("m.ucode")},
        {QStringLiteral("사원명"), QStringLiteral("u.name")},    {QStringLiteral("사고일자"), QStringLiteral("m.dealdate")},
        {QStringLiteral("차번호"), QStringLiteral("m.carno")},   {QStringLiteral("차종"), QStringLiteral("m.carname")},
    };
    return keys;
}

QString AccidentListQuery(const ListFilter& f, SqlParams& params)
{
    QString sql = QStringLiteral(
        "SELECT m.mno, m.ucode, m.tvocode, m.writer, m.type1, m.dealdate, m.dealtime, m.weather, m.type2, m.roaddesc,"
        " m.carname, m.carno, m.caryear, m.place, m.type3, m.law, m.jong, m.damage, m.bigo, m.regdate, u.name"
        " FROM tvsago_mast AS m, tvinsa_mast AS u WHERE m.ucode = u.code");
    // Returns before the filters, so a row just saved is found even if it does not match them. The
    // join still applies: the accident needs an employee with its code.
    if (f.mno != 0) {
        params << f.mno;
        return sql + QStringLiteral(" AND m.mno = ?");
    }
    if (f.side == 1 || f.side == 2) {
        sql += QStringLiteral(" AND m.type2 = ?");
        // Passed as text, since type2 holds a one-character code.
        params << QString::number(f.side);
    }
    if (f.office != 0) {
        sql += QStringLiteral(" AND m.tvocode = ?");
        params << f.office;
    }
    // The brackets keep the search condition together, so that an OR inside it could not bypass
    // the filters before it. MakeKeySearchCond is handed params to add its own values after those
    // already there.
    if (!f.word.isEmpty())
        sql += QStringLiteral(" AND (") + MakeKeySearchCond(AccidentFindKeys(), f.findColumn, f.word, f.modeItem, params)
               + QLatin1Char(')');
    return sql + QStringLiteral(" ORDER BY m.mno");
}

QString PeopleOfAccidentQuery(qint64 mno, SqlParams& params, qint64 seq)
{
    const QString select = QStringLiteral("SELECT name, carno, telno1, telno2, carname, seq FROM tvsago_people");
    // seq wins over mno, which is then not tested at all.
    if (seq != 0) {
        params << seq;
        return select + QStringLiteral(" WHERE seq = ?");
    }
    params << mno;
    return select + QStringLiteral(" WHERE mno = ? ORDER BY seq");
}

QString ExpenseViewQuery(qint64 mno, SqlParams& params)
{
    // Once for each half of the union.
    params << mno << mno;
    // A person with both totals filled gives two rows, one with neither gives none; a NULL total
    // fails the test as well. The union takes its column names from the first half, so the second
    // needs no aliases but must keep the same column order.
    return QStringLiteral(
        "SELECT seq, dmenddate AS enddate, dmtotmoney AS totmoney, dmdirmoney AS direct, dmindirmoney AS indirect,"
        " dmthing AS detail, dmsuri AS bigo FROM tvsago_people WHERE mno = ? AND dmtotmoney <> 0"
        " UNION ALL"
        " SELECT seq, dienddate, ditotmoney, diagreemoney, dicaremoney, dijindan, dihospital FROM tvsago_people"
        " WHERE mno = ? AND ditotmoney <> 0"
        " ORDER BY enddate, seq");
}

namespace {

// Workplace and the employee range, the conditions every report shares.
QString commonConds(const ReportFilter& f, SqlParams& params)
{
    // Each piece starts with AND, so the result can only follow a query that already has a WHERE.
    QString sql;
    if (f.office != 0) {
        sql += QStringLiteral(" AND m.tvocode = ?");
        params << f.office;
    }
    if (!f.codeFrom.isEmpty()) {
        sql += QStringLiteral(" AND m.ucode >= ?");
        params << f.codeFrom;
    }
    if (!f.codeTo.isEmpty()) {
        sql += QStringLiteral(" AND m.ucode <= ?");
        params << f.codeTo;
    }
    return sql;
}

// BETWEEN includes both dates. col goes into the SQL text itself, so it has to be a fixed column
// name and not input.
QString periodCond(const ReportFilter& f, const QString& col, SqlParams& params)
{
    if (!f.period) return {};
    params << f.date1 << f.date2;
    return QStringLiteral(" AND ") + col + QStringLiteral(" BETWEEN ? AND ?");
}

// A value outside 1 to max sets no condition: with max 2, the value 2 adds a test against "2",
// while 0 or 3 adds nothing.
QString codeCond(int value, int max, const QString& col, SqlParams& params)
{
    if (value < 1 || value > max) return {};
    params << QString::number(value);
    return QStringLiteral(" AND ") + col + QStringLiteral(" = ?");
}

}  // namespace

QString AccidentReportQuery(const ReportFilter& f, AccidentOrder order, SqlParams& params)
{
    QString sql = QStringLiteral(
        "SELECT m.mno, m.ucode, m.tvocode, m.type1, m.type2, m.type3, m.dealdate, m.dealtime, m.carname, m.carno,"
        " m.place, m.damage, m.law, m.bigo, u.name FROM tvsago_mast AS m, tvinsa_mast AS u WHERE m.ucode = u.code");
    sql += commonConds(f, params);
    sql += periodCond(f, QStringLiteral("m.dealdate"), params);
    sql += codeCond(f.side, 2, QStringLiteral("m.type2"), params);
    sql += codeCond(f.report, 2, QStringLiteral("m.type1"), params);
    // Each order ends with mno, so accidents of the same date and time keep a fixed sequence.
    switch (order) {
    case AccidentOrder::ByDate: return sql + QStringLiteral(" ORDER BY m.dealdate, m.dealtime, m.mno");
    case AccidentOrder::ByEmployee: return sql + QStringLiteral(" ORDER BY m.ucode, u.name, m.dealdate, m.dealtime, m.mno");
    case AccidentOrder::ByWorkplace: return sql + QStringLiteral(" ORDER BY m.tvocode, m.dealdate, m.dealtime, m.mno");
    }
    return sql;
}

QString ExpenseReportQuery(const ReportFilter& f, SqlParams& params)
{
    // Builds one half of the report from a column prefix: "dm" gives d.dmenddate and d.dmtotmoney,
    // "di" the injury columns. The other names do not follow the prefix and are chosen one by one.
    // Each call appends a full set of values to params.
    const auto block = [&](const QString& p) {
        const QString agree = p == QLatin1String("dm") ? QStringLiteral("d.dmdirmoney") : QStringLiteral("d.diagreemoney");
        const QString care = p == QLatin1String("dm") ? QStringLiteral("d.dmindirmoney") : QStringLiteral("d.dicaremoney");
        const QString detail = p == QLatin1String("dm") ? QStringLiteral("d.dmthing") : QStringLiteral("d.dijindan");
        const QString bigo = p == QLatin1String("dm") ? QStringLiteral("d.dmsuri") : QStringLiteral("d.dihospital");
        QString sql = QStringLiteral("SELECT m.tvocode, d.") + p + QStringLiteral("enddate AS paydate, m.type3, d.") + p
                      + QStringLiteral("totmoney AS totmoney, ") + agree + QStringLiteral(" AS direct, ") + care
                      + QStringLiteral(" AS indirect, ") + detail + QStringLiteral(" AS detail, ") + bigo
                      + QStringLiteral(" AS bigo, m.dealdate, u.name, d.seq, m.mno"
                                       " FROM tvsago_mast AS m, tvsago_people AS d, tvinsa_mast AS u"
                                       " WHERE m.ucode = u.code AND m.mno = d.mno AND d.")
                      + p + QStringLiteral("totmoney <> 0");
        sql += periodCond(f, QStringLiteral("d.") + p + QStringLiteral("enddate"), params);
        sql += commonConds(f, params);
        sql += codeCond(f.side, 2, QStringLiteral("m.type2"), params);
        sql += codeCond(f.kind, 3, QStringLiteral("m.type3"), params);
        sql += codeCond(f.report, 2, QStringLiteral("m.type1"), params);
        return sql;
    };
    // Two statements on purpose: inside one + expression C++ does not fix which call runs first,
    // and the values in params could end up in the wrong half.
    const QString dm = block(QStringLiteral("dm"));
    const QString di = block(QStringLiteral("di"));
    // 2 is the second output column, the closing date of either block.
    return dm + QStringLiteral(" UNION ALL ") + di + QStringLiteral(" ORDER BY 2, seq");
}

QString PeopleReportQuery(const ReportFilter& f, SqlParams& params)
{
    // The person's name is returned as pname to keep it apart from the employee's name. An
    // accident without persons gives no row.
    QString sql = QStringLiteral(
        "SELECT m.tvocode, m.dealdate, u.name, d.type2, d.name AS pname, d.sex, d.telno1, d.telno2, d.seq, m.mno"
        " FROM tvsago_mast AS m, tvsago_people AS d, tvinsa_mast AS u WHERE m.ucode = u.code AND m.mno = d.mno");
    sql += commonConds(f, params);
    sql += periodCond(f, QStringLiteral("m.dealdate"), params);
    sql += codeCond(f.side, 2, QStringLiteral("d.type2"), params);
    sql += codeCond(f.kind, 3, QStringLiteral("m.type3"), params);
    sql += codeCond(f.report, 2, QStringLiteral("d.type1"), params);
    return sql + QStringLiteral(" ORDER BY m.dealdate, d.seq");
}

QString DamageKindText(const QString& type3)
{
    if (type3 == QLatin1String("1")) return QStringLiteral("대인");
    if (type3 == QLatin1String("2")) return QStringLiteral("대물");
    if (type3 == QLatin1String("3")) return QStringLiteral("병합");
    return {};
}

QString PersonSideText(const QString& type2)
{
    if (type2 == QLatin1String("1")) return QStringLiteral("가해자");
    if (type2 == QLatin1String("2")) return QStringLiteral("피해자");
    return {};
}

QString SexText(const QString& sex)
{
    if (sex == QLatin1String("1")) return QStringLiteral("남");
    if (sex == QLatin1String("2")) return QStringLiteral("여");
    return {};
}

// Three ways out: Deleted after the commit, Gone if no accident row was there, Failed on a
// database fault, a failed commit included.
DeleteOutcome DeleteAccident(qint64 mno, QString* error)
{
    try {
        Transaction tx(Conn());
        if (!tx.ok()) throw tx.error();
        // The persons go with their accident, whether or not the database cascades.
        Conn().execOrThrow(QStringLiteral("DELETE FROM tvsago_people WHERE mno = ?"), {mno});
        Conn().execOrThrow(QStringLiteral("DELETE FROM tvsago_pay WHERE mno = ?"), {mno});
        // This count alone decides between Deleted and Gone; leaving without a commit also undoes
        // the two deletes before it.
        const qint64 n = Conn().execOrThrow(QStringLiteral("DELETE FROM tvsago_mast WHERE mno = ?"), {mno});
        if (n == 0) return DeleteOutcome::Gone;  // rolled back as the guard ends
        if (!tx.commit()) throw tx.error();
        return DeleteOutcome::Deleted;
    } catch (const DbError& e) {
        SetLastError(e);
        // error may be null, and it is written only on failure.
        if (error) *error = DbFaultReason(e);
        return DeleteOutcome::Failed;
    }
}

}  // namespace sagologic
