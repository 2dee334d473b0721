/*
 * Builds the SQL conditions of list searches and decides, by counting rows, whether a record may
 * be deleted. Each search condition comes down to MakeMatchExpr, which appends one value to the
 * caller's params for the "?" it writes, so conditions must be joined in the order they were
 * built. The in-use lists are plain data that inUse turns into row counts. CheckDataInUse only
 * reports the first hit, while deleteGuarded runs the same checks and then the deletes in one
 * transaction.
 */
#include "search.h"

#include "mdbfunc.h"
#include "msgbox.h"

namespace {

// "ab", NUL, "cd" gives "ab"; a text that begins with NUL becomes empty.
QString cutAtNul(const QString& s)
{
    const qsizetype nul = s.indexOf(QChar(0));
    return nul < 0 ? s : s.left(nul);
}

void showInUse(const QString& place)
{
    ShowInfoMsg(QStringLiteral("해당 데이터가 「") + place + QStringLiteral("」에서 사용중이기 때문에 삭제할 수 없습니다."));
}

}  // namespace

QStringList MatchModeItems()
{
    // The blanks before the colon matter: MatchModeOf reads exactly three characters, so "s* :
    // ..." gives "s*" and "=  : ..." gives "=".
    return {
        QStringLiteral("*s*: 검색어를 포함"),
        QStringLiteral("s* : 검색어로 시작"),
        QStringLiteral("*s : 검색어로 끝남"),
        QStringLiteral("=  : 검색어와 일치"),
    };
}

QString MatchModeOf(const QString& sItemText) { return sItemText.left(3).trimmed(); }

QString EscapeLikeWord(const QString& sWord)
{
    QString out;
    for (QChar c : cutAtNul(sWord)) {
        // The backslash is escaped too, or one typed by the user would act as the escape of the
        // next character. "5%_a" becomes "5\%\_a".
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString MakeMatchExpr(const QString& sMode, const QString& sWord, SqlParams& params)
{
    // A mode none of the combo's items gives (a stale or edited setting) is
    // taken as "=": it finds the fewest rows, never more than was asked for.
    if (sMode != mmContains && sMode != mmStartsWith && sMode != mmEndsWith) {
        // Bound unescaped: "=" knows no wildcards, so an added backslash would be compared
        // literally.
        params << cutAtNul(sWord);
        return QStringLiteral(" = ?");
    }
    // An empty word leaves only wildcards, which match every value except NULL.
    const QString w = EscapeLikeWord(sWord);
    if (sMode == mmStartsWith) params << (w + QLatin1Char('%'));
    else if (sMode == mmEndsWith) params << (QLatin1Char('%') + w);
    else params << (QLatin1Char('%') + w + QLatin1Char('%'));
    return QStringLiteral(" LIKE ? ESCAPE '\\'");
}

QString MakeSearchCond(const QString& sFields, const QString& sWord, const QString& sModeItem,
                       SqlParams& params)
{
    const QString mode = MatchModeOf(sModeItem);
    if (!sFields.contains(QLatin1Char(','))) return sFields + MakeMatchExpr(mode, sWord, params);
    const QStringList fields = sFields.split(QLatin1Char(','));
    QString cond = QStringLiteral("(");
    // "telno1,hpno" with "s*" and "02" gives two LIKE terms joined by OR and appends "02%" twice.
    // The parentheses keep the OR together when the caller adds an AND.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) cond += QStringLiteral(" OR ");
        cond += fields.at(i) + MakeMatchExpr(mode, sWord, params);
    }
    return cond + QLatin1Char(')');
}

bool CheckDataInUse(const QString& sTable, const QString& sColumn, const QVariant& vValue, bool bText,
                    const QString& sPlace, bool bShowMsg, const QString& sExtraCond,
                    const SqlParams& extraParams)
{
    QString where = sColumn + QStringLiteral(" = ?");
    SqlParams params;
    params << (bText ? QVariant(cutAtNul(vValue.toString())) : vValue);
    // The extra values go in only together with the condition that holds their "?", after the
    // compared value, as the text has them.
    if (!sExtraCond.isEmpty()) {
        where += QStringLiteral(" AND ") + sExtraCond;
        params += extraParams;
    }
    if (GetRecordCount(sTable, where, params) <= 0) return false;
    if (bShowMsg) showInUse(sPlace);
    return true;
}

QList<InUseCheck> WorkplaceInUseChecks(qint64 nWorkplace)
{
    return {
        {QStringLiteral("delcar"), QStringLiteral("tvocode"), nWorkplace, false, QStringLiteral("차량")},
        {QStringLiteral("tvinsa_mast"), QStringLiteral("tvocode"), nWorkplace, false, QStringLiteral("인사")},
        // The relations would delete these rows along with the workplace.
        {QStringLiteral("tvsago_mast"), QStringLiteral("tvocode"), nWorkplace, false, QStringLiteral("사건정보")},
        {QStringLiteral("tvattend"), QStringLiteral("tvocode"), nWorkplace, false, QStringLiteral("배차/출근정보")},
    };
}

QList<InUseCheck> EmployeeInUseChecks(const QString& sEmployeeCode)
{
    return {
        {QStringLiteral("tvsago_mast"), QStringLiteral("ucode"), sEmployeeCode, true, QStringLiteral("사건정보")},
        {QStringLiteral("tvattend"), QStringLiteral("dvcode1"), sEmployeeCode, true, QStringLiteral("배차/출근정보")},
        // A second driver has no relation; deleting would leave the row naming nobody.
        {QStringLiteral("tvattend"), QStringLiteral("dvcode2"), sEmployeeCode, true, QStringLiteral("배차/출근정보")},
    };
}

QList<InUseCheck> VehicleInUseChecks(qint64 nDelcarCode)
{
    // Fuel issues name the vehicle only by its customer code (delcarcode 0);
    // the code is read in the same statement, so inside the delete's transaction.
    const QString customerCode = QStringLiteral("(SELECT carcode FROM delcar WHERE code = ? AND carcode <> '')");
    return {
        {QStringLiteral("sale"), QStringLiteral("delcarcode"), nDelcarCode, false, QStringLiteral("매출전표")},
        {QStringLiteral("sale"), QStringLiteral("ccode"), nDelcarCode, false, QStringLiteral("매출전표"), customerCode},
        {QStringLiteral("buy"), QStringLiteral("delcarcode"), nDelcarCode, false, QStringLiteral("매입전표")},
        {QStringLiteral("buy"), QStringLiteral("ccode"), nDelcarCode, false, QStringLiteral("매입전표"), customerCode},
    };
}

namespace {

bool inUse(const InUseCheck& c, bool bShowMsg)
{
    if (c.valueSql.isEmpty()) return CheckDataInUse(c.table, c.column, c.value, c.text, c.place, bShowMsg);
    // The value is bound to the "?" inside valueSql, not compared with the column itself; the text
    // flag plays no part here.
    if (GetRecordCount(c.table, c.column + QStringLiteral(" = ") + c.valueSql, {c.value}) <= 0) return false;
    if (bShowMsg) showInUse(c.place);
    return true;
}

}  // namespace

// Takes no lock of its own, so a row may be added right after a false answer; an empty list gives
// false.
bool CheckDataInUse(const QList<InUseCheck>& checks, bool bShowMsg)
{
    for (const InUseCheck& c : checks)
        if (inUse(c, bShowMsg)) return true;
    return false;
}

namespace {

// Checks and deletes under one write lock; with bRequireRow the first delete
// must remove a row or everything is rolled back.
InUseDelete deleteGuarded(const QList<InUseCheck>& checks, const QList<SqlStatement>& deletes, bool bRequireRow,
                          bool bShowMsg)
{
    SqliteDb& db = Conn();
    // The write lock is taken first, so the counts stay true until the commit.
    Transaction tx(db);
    if (!tx.ok()) throw tx.error();
    for (const InUseCheck& c : checks) {
        // Asked silently, because a message box here would keep the write lock, and other PCs
        // waiting, until the user closed it.
        if (inUse(c, false)) {
            tx.rollback();
            // The message comes after the lock is given back.
            if (bShowMsg) showInUse(c.place);
            return InUseDelete::InUse;
        }
    }
    for (qsizetype i = 0; i < deletes.size(); ++i) {
        // A fault thrown here leaves through tx's destructor, which rolls back the deletes already
        // made.
        const qint64 n = db.execOrThrow(deletes[i].sql, deletes[i].params);
        // Only the first statement's count is judged, so the one that must remove a row has to
        // stand first.
        if (bRequireRow && i == 0 && n < 1) {
            tx.rollback();
            if (bShowMsg) ShowWarnMsg(NotDeletedText());
            return InUseDelete::NotFound;
        }
    }
    // When the connection was already in a transaction, tx is a savepoint, and the rows are gone
    // for good only with the outer commit.
    if (!tx.commit()) throw tx.error();
    return InUseDelete::Deleted;
}

}  // namespace

bool DeleteIfNotInUse(const QList<InUseCheck>& checks, const QList<SqlStatement>& deletes, bool bShowMsg)
{
    // NotFound cannot arise without bRequireRow, so false means in use, and true may also mean
    // that no row matched.
    return deleteGuarded(checks, deletes, false, bShowMsg) == InUseDelete::Deleted;
}

QString NotDeletedText()
{
    return QStringLiteral("자료를 삭제 할 수 없습니다.\r\n\r\n이미 삭제되었거나, 삭제할 수 없는 경우가 발생했습니다.");
}

InUseDelete DeleteRowIfNotInUse(const QList<InUseCheck>& checks, const SqlStatement& del, bool bShowMsg)
{
    return deleteGuarded(checks, {del}, true, bShowMsg);
}

QString MakeKeySearchCond(const SearchKeys& keys, const QString& sColumn, const QString& sWord, const QString& sModeItem,
                          SqlParams& params)
{
    // The column put into the SQL is taken from keys, never from sColumn. keys must not be empty,
    // or the condition would lack its column name.
    QString column = keys.isEmpty() ? QString() : keys.first().column;
    for (const SearchKey& k : keys)
        if (k.column == sColumn) column = k.column;
    return MakeSearchCond(column, sWord, sModeItem, params);
}

QString WorkplaceWhere(qint64 office, SqlParams& params)
{
    // Nothing is appended to params here. Rows whose tvocode is NULL drop out too, since NULL <> 0
    // is not true.
    if (office == 0) return QStringLiteral(" WHERE tvocode <> 0");
    params << office;
    return QStringLiteral(" WHERE tvocode = ?");
}
