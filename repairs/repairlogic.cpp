/*
 * Builds the SQL for the repair lines, the repair reports and the purchase report, and runs the
 * single-line writes itself. The list and line queries return text and fill params for the caller
 * to execute; LineFromRecord then turns a record into a RepairLine through the same column table
 * that produced the SELECT. Placeholders are matched by position, so a condition and its value
 * have to be appended together and in the same order. The writes report their outcome by return
 * value, telling a failed statement from one that matched no row.
 */
#include "repairlogic.h"

#include "linereader.h"
#include "mdbfunc.h"
#include "numutil.h"
#include "textutil.h"

namespace repairs {

int TaxModeOf(const QString& sCustCode)
{
    const QVariant v = GetDBValue(QStringLiteral("SELECT taxmode FROM customer WHERE code = ?"), {sCustCode});
    // Tested as text first, because toInt would turn an empty value into 0, which is txNone, and
    // an unknown customer would pass for one without VAT.
    if (v.toString().isEmpty()) return -1;
    return v.toInt();
}

QString VatLabelText(int nTaxMode)
{
    switch (nTaxMode) {
    case txNone: return QStringLiteral("( 부가세: 계산안함 )");
    case txIncluded: return QStringLiteral("( 부가세: 포함 )");
    case txSeparate: return QStringLiteral("( 부가세: 별도 )");
    default: return {};
    }
}

double StoredAmount(double typed, int nTaxMode, int nDecimals)
{
    // Modes other than 2 leave the amount as typed, apart from the rounding. In mode 2 without
    // decimals, 12345 becomes 13579.5 and is stored as 13580.
    const double v = nTaxMode == txSeparate ? typed * 1.1 : typed;
    return RoundOff(v, nDecimals);
}

// ---- lines ---------------------------------------------------------------------

namespace {
// The line's columns; every statement of lines selects them first, in this order.
const LineReader<RepairLine> kLine = {
    {QStringLiteral("s.seq"), &RepairLine::seq},         {QStringLiteral("s.dealdate"), &RepairLine::dealdate},
    {QStringLiteral("s.cacode"), &RepairLine::cacode},   {QStringLiteral("s.details"), &RepairLine::details},
    {QStringLiteral("s.qnt"), &RepairLine::qnt},         {QStringLiteral("s.total"), &RepairLine::total},
    {QStringLiteral("s.bigo"), &RepairLine::bigo},       {QStringLiteral("c.carno"), &RepairLine::carno},
};
// Has to stay below kLine, since objects of one source file are initialized in the order of their
// definition and this one calls kLine. The text already ends inside a WHERE, so callers add their
// conditions with AND. The join drops a line whose vehicle is not in delcar.
const QString kLineColumns = QStringLiteral("SELECT ") + kLine.SelectList()
                             + QStringLiteral(" FROM carrepair AS s, delcar AS c WHERE s.cacode = c.code");
}  // namespace

RepairLine LineFromRecord(const Recordset& rs) { return kLine.Read(rs); }

QString RepairListQuery(const ListFilter& f, SqlParams& params)
{
    QString sql = kLineColumns + QStringLiteral(" AND s.ccode = ?");
    params << f.custCode;
    // BETWEEN includes both end dates, and dates written as YYYY-MM-DD compare as text in calendar
    // order. A line with an empty date is left out once a period applies, but is listed without
    // one.
    if (f.term) {
        sql += QStringLiteral(" AND s.dealdate BETWEEN ? AND ?");
        params << f.dateFrom << f.dateTo;
    }
    return sql + QStringLiteral(" ORDER BY s.dealdate, s.seq");
}

QString RepairLineQuery(qint64 seq, SqlParams& params)
{
    params << seq;
    return kLineColumns + QStringLiteral(" AND s.seq = ?");
}

qint64 InsertRepairLine(const RepairLine& l, const QString& sCustCode)
{
    const ExecResult r = ExecuteSQLEx(
        QStringLiteral("INSERT INTO carrepair (dealdate, cacode, ccode, details, qnt, total, bigo)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {l.dealdate, l.cacode, sCustCode, l.details, l.qnt, l.total, l.bigo});
    if (!r.ok || r.affected == 0) return 0;
    // Asked directly after the INSERT, before another statement can produce a newer identity.
    return GetIdentity();
}

WriteOutcome UpdateRepairLine(const RepairLine& stored, LineField field, const RepairLine& changed)
{
    QString column;
    QVariant value;
    switch (field) {
    case LineField::DealDate: column = QStringLiteral("dealdate"), value = changed.dealdate; break;
    case LineField::Vehicle: column = QStringLiteral("cacode"), value = changed.cacode; break;
    case LineField::Details: column = QStringLiteral("details"), value = changed.details; break;
    case LineField::Qnt: column = QStringLiteral("qnt"), value = changed.qnt; break;
    case LineField::Total: column = QStringLiteral("total"), value = changed.total; break;
    case LineField::Bigo: column = QStringLiteral("bigo"), value = changed.bigo; break;
    }
    // A placeholder cannot stand for a column name, so the name comes from the fixed texts of the
    // switch. The first value is for SET, the other seven for the conditions, in the order
    // written. If another screen has changed qnt from 1 to 2, the condition qnt = 1 matches
    // nothing, affected is 0 and the result is NoRow. carno is not compared, as it belongs to
    // delcar.
    const ExecResult r = ExecuteSQLEx(
        QStringLiteral("UPDATE carrepair SET ") + column
            + QStringLiteral(" = ? WHERE seq = ? AND dealdate = ? AND cacode = ? AND details = ? AND qnt = ?"
                             " AND total = ? AND bigo = ?"),
        {value, stored.seq, stored.dealdate, stored.cacode, stored.details, stored.qnt, stored.total, stored.bigo});
    if (!r.ok) return WriteOutcome::Failed;
    return r.affected > 0 ? WriteOutcome::Written : WriteOutcome::NoRow;
}

// Goes by seq alone, without the comparison an update makes, so a line changed elsewhere is still
// deleted.
WriteOutcome DeleteRepairLine(qint64 seq)
{
    const ExecResult r = ExecuteSQLEx(QStringLiteral("DELETE FROM carrepair WHERE seq = ?"), {seq});
    if (!r.ok) return WriteOutcome::Failed;
    return r.affected > 0 ? WriteOutcome::Written : WriteOutcome::NoRow;
}

// ---- repair reports ------------------------------------------------------------

QString RepairReportQuery(RepairReport r, const RepairReportFilter& f, SqlParams& params)
{
    QString sql = QStringLiteral(
        "SELECT ca.tvocode, ca.carcode, ca.carno, s.dealdate, c.code AS ccode, c.compalias, s.details, s.qnt,"
        " s.total, s.bigo, s.seq FROM carrepair AS s, delcar AS ca, customer AS c"
        " WHERE s.cacode = ca.code AND s.ccode = c.code");
    if (f.office > 0) {
        sql += QStringLiteral(" AND ca.tvocode = ?");
        params << f.office;
    }
    if (!f.custCode.isEmpty()) {
        sql += QStringLiteral(" AND c.code = ?");
        params << f.custCode;
    }
    // The key tells whether a vehicle was found, but the bound compares the number shown in the
    // box. The two ends are independent, so a range may be open on either side.
    if (!f.carFromCode.isEmpty()) {
        sql += QStringLiteral(" AND ca.carno >= ?");
        params << f.carFromText;
    }
    if (!f.carToCode.isEmpty()) {
        sql += QStringLiteral(" AND ca.carno <= ?");
        params << f.carToText;
    }
    if (f.term) {
        sql += QStringLiteral(" AND s.dealdate BETWEEN ? AND ?");
        params << f.dateFrom << f.dateTo;
    }
    // The leading sort columns bring the rows of a group together for the report's subtotals; seq
    // at the end gives rows that are otherwise equal a fixed order.
    switch (r) {
    case RepairReport::FR32015:
        return sql + QStringLiteral(" ORDER BY ca.tvocode, ca.carno, s.dealdate, s.seq");
    case RepairReport::FR32020:
        // The code right after the short name: two repairers of one short name
        // stay two consecutive groups.
        return sql + QStringLiteral(" ORDER BY c.compalias, c.code, s.dealdate, ca.tvocode, ca.carno, s.seq");
    case RepairReport::FR32025: return sql + QStringLiteral(" ORDER BY s.dealdate, s.seq");
    }
    return sql;
}

QString RepairOwnSummary(const QString& sCarFrom, const QString& sCarTo, const QString& sCustName)
{
    QString s = QStringLiteral(", 차량: ");
    if (!sCarFrom.isEmpty() || !sCarTo.isEmpty())
        s += sCarFrom + QStringLiteral(" ~ ") + sCarTo;
    else
        s += QStringLiteral("전체");
    if (!sCustName.isEmpty()) s += QStringLiteral(", ") + sCustName;
    return s;
}

// ---- purchases -----------------------------------------------------------------

QString PurchaseQuery(const PurchaseFilter& f, SqlParams& params)
{
    QString sql = QStringLiteral(
        "SELECT s.dealdate, s.scode, c.compalias, p.code2, s.pname, s.pnorm, s.qnt, s.price, s.total, s.prnbigo"
        " FROM buy AS s, customer AS c, product_m AS p WHERE s.ccode = c.code AND s.pcode = p.code"
        " AND s.dealdate BETWEEN ? AND ?");
    params << f.dateFrom << f.dateTo;
    // Zero is a storehouse code like the others here, unlike the office of the repair reports,
    // where 0 means no condition.
    if (f.store >= 0) {
        sql += QStringLiteral(" AND s.scode = ?");
        params << f.store;
    }
    if (!f.prodCode.isEmpty()) {
        sql += QStringLiteral(" AND s.pcode = ?");
        params << f.prodCode;
    }
    return sql + QStringLiteral(" AND s.tcode = 1 ORDER BY s.dealdate, s.scode, s.ccode, s.code");
}

QString PurchaseSummary(const QString& sStoreText, const QString& sFrom, const QString& sTo, const QString& sProdName)
{
    QString s = QStringLiteral("( 창고: ") + sStoreText + QStringLiteral(", 기간: ") + sFrom + QStringLiteral(" ~ ") + sTo;
    if (!sProdName.isEmpty()) s += QStringLiteral(", 상품: ") + sProdName;
    return s + QStringLiteral(" )");
}

// A text of two characters or fewer gives an empty result, so a missing date stays blank.
QString DateFromThirdChar(const QString& sDate) { return sDate.mid(2); }

}  // namespace repairs
