/*
 * Turns the base-data screens' requests into SQL and reports the outcome as SaveResult or
 * DeleteResult, showing the message boxes for refusals and failures itself. Saves treat an error
 * and a statement that touched no row alike. Deletes first build a list of places where the value
 * may be stored, then pass it with the DELETE to guardedDelete. The picker part only assembles
 * query text and its bound values; running it is left to the caller.
 */
#include "basedatalogic.h"

#include "appglobals.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "programfolder.h"
#include "search.h"

#include <QDir>

namespace basedata {

namespace {

const QString kSaveFailed = QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다.");

// Check and delete under one write lock; faults go to the standard fault box.
DeleteResult guardedDelete(const QList<InUseCheck>& checks, const QString& sql, const SqlParams& params,
                           const QString& proc, const QString& form)
{
    // The three outcomes are mapped one to one. A DbError is recorded as the last error before its
    // box is shown, and the caller then sees Failed, so no exception leaves this function from the
    // delete.
    try {
        switch (DeleteRowIfNotInUse(checks, {sql, params})) {
        case InUseDelete::Deleted: return DeleteResult::Deleted;
        case InUseDelete::InUse: return DeleteResult::InUse;
        case InUseDelete::NotFound: return DeleteResult::NotFound;
        }
        return DeleteResult::Failed;
    } catch (const DbError& e) {
        SetLastError(e);
        ShowFaultBox(e, proc, QStringLiteral("Form"), form);
        return DeleteResult::Failed;
    }
}

}  // namespace

// ---- base codes ---------------------------------------------------------------

const QVector<CodeGroup>& CodeGroups()
{
    // The order matters: FBCode_admin derives the group code from the combo position, so an entry
    // inserted in the middle would shift the groups after it onto wrong codes. Append new groups
    // at the end.
    static const QVector<CodeGroup> groups = {
        {QStringLiteral("01"), QStringLiteral("학력"), 1},     {QStringLiteral("02"), QStringLiteral("직책"), 2},
        {QStringLiteral("03"), QStringLiteral("근무부서"), 2}, {QStringLiteral("04"), QStringLiteral("직종"), 1},
        {QStringLiteral("05"), QStringLiteral("급호"), 2},     {QStringLiteral("06"), QStringLiteral("자격면허"), 2},
        {QStringLiteral("07"), QStringLiteral("개인이력"), 1}, {QStringLiteral("08"), QStringLiteral("결근사유"), 2},
        {QStringLiteral("09"), QStringLiteral("사고도로"), 2}, {QStringLiteral("10"), QStringLiteral("사고원인"), 2},
        {QStringLiteral("11"), QStringLiteral("제작사"), 1},   {QStringLiteral("12"), QStringLiteral("날씨"), 1},
        {QStringLiteral("13"), QStringLiteral("차종"), 1},
    };
    return groups;
}

int GroupSubLength(const QString& sGroup)
{
    for (const CodeGroup& g : CodeGroups())
        if (g.code == sGroup) return g.subLen;
    return 0;
}

// The count runs over the whole code, group digits included, hence nSubLen + 2. With group "03"
// and length 2, a largest code "0312" gives "0313", and the group digits are cut off to return
// "13".
QString NextSubCode(const QString& sGroup, int nSubLen)
{
    const QString full = GetNextCode(QStringLiteral("tvcode"), QStringLiteral("code"), nSubLen + 2,
                                     QStringLiteral("substr(code, 1, 2) = ?"), {sGroup});
    if (full.isEmpty()) return {};
    // Past the last number of the length the count would run into the next
    // group's digits ("019" + 1 = "020").
    const bool firstOfGroup = full == QString(nSubLen + 1, QLatin1Char('0')) + QLatin1Char('1');
    // A group without codes is expected to come back as "0001" for length 2; it does not start
    // with the group but is accepted and yields "01". After "0399" the count gives "0400", which
    // no longer starts with "03", so the message appears and nothing is returned.
    if (!firstOfGroup && !full.startsWith(sGroup)) {
        ShowInfoMsg(QStringLiteral("해당 순번이 최대값을 넘어 자동으로 값을 구할 수가 없습니다.(tvcode.code)"), AppTitle());
        return {};
    }
    return full.mid(2);
}

QList<CodeUse> CodeUsePlaces(const QString& sGroup)
{
    const QString insa = QStringLiteral("인사");
    const QString sago = QStringLiteral("사건정보");
    const QString car = QStringLiteral("차량");
    // Built on the first call and shared afterwards. The last value marks columns that hold the
    // code's name rather than its sub-code; DeleteBaseCode picks the value to search for by it.
    static const QHash<QString, QList<CodeUse>> places = {
        {QStringLiteral("01"), {{QStringLiteral("tvinsa_mast"), QStringLiteral("school"), insa}}},
        {QStringLiteral("02"), {{QStringLiteral("tvinsa_mast"), QStringLiteral("jikwi"), insa}}},
        {QStringLiteral("03"), {{QStringLiteral("tvinsa_mast"), QStringLiteral("busu"), insa}}},
        {QStringLiteral("04"), {{QStringLiteral("tvinsa_mast"), QStringLiteral("jikjong"), insa}}},
        {QStringLiteral("05"), {{QStringLiteral("tvinsa_mast"), QStringLiteral("gubho"), insa}}},
        {QStringLiteral("06"), {{QStringLiteral("tvinsa_license"), QStringLiteral("mhcode"), QStringLiteral("자격면허")}}},
        {QStringLiteral("07"), {{QStringLiteral("tvinsa_event"), QStringLiteral("evcode"), QStringLiteral("개인이력")}}},
        {QStringLiteral("08"), {{QStringLiteral("tvattend"), QStringLiteral("bigo"), QStringLiteral("배차/출근정보"), true}}},
        {QStringLiteral("09"), {{QStringLiteral("tvsago_mast"), QStringLiteral("roaddesc"), sago, true}}},
        {QStringLiteral("10"), {{QStringLiteral("tvsago_mast"), QStringLiteral("law"), sago, true}}},
        {QStringLiteral("11"),
         {{QStringLiteral("delcar"), QStringLiteral("carmaker"), car, true},
          {QStringLiteral("tvsago_mast"), QStringLiteral("carmaker"), sago, true}}},
        {QStringLiteral("12"), {{QStringLiteral("tvsago_mast"), QStringLiteral("weather"), sago, true}}},
        {QStringLiteral("13"),
         {{QStringLiteral("delcar"), QStringLiteral("cargroup"), car, true},
          {QStringLiteral("tvsago_mast"), QStringLiteral("cargroup"), sago, true}}},
    };
    // A group absent from the table gives an empty list, which means no use check on delete, so a
    // new group needs its entry here.
    return places.value(sGroup);
}

SaveResult InsertBaseCode(const QString& sGroup, int nSubLen, QString& sSubCode, const QString& sName,
                          bool bAutoNumber)
{
    try {
        SqliteDb& db = Conn();
        Transaction tx(db);
        // Thrown so that a transaction that could not start ends in the same fault box as other
        // database errors.
        if (!tx.ok()) throw tx.error();
        if (bAutoNumber) {
            const QString next = NextSubCode(sGroup, nSubLen);
            // NextSubCode returns empty after its own overflow message, so none is added here.
            if (next.isEmpty()) return SaveResult::Overflow;
            // The caller's sub-code is replaced before the duplicate check and the insert, so it
            // may have changed even when the result is not Saved.
            sSubCode = next;
        }
        const QString full = sGroup + sSubCode;
        if (CheckDupValue(QStringLiteral("tvcode"), QStringLiteral("code"), full, {}, false, QStringLiteral("코드"))) {
            // Rolled back before the message box, so the write lock is not held while the user
            // reads it.
            tx.rollback();
            ShowInfoMsg(QStringLiteral("『") + full + QStringLiteral("』는 이미 등록된 코드입니다."),
                        QStringLiteral("동일 코드 발견"));
            return SaveResult::Duplicate;
        }
        const ExecResult r =
            ExecuteSQLEx(QStringLiteral("INSERT INTO tvcode (code, name) VALUES (?, ?)"), {full, sName});
        // The commit is tried only after a row was really inserted; a failed commit is handled
        // like a failed insert.
        if (!r.ok || r.affected < 1 || !tx.commit()) {
            tx.rollback();
            // The general message is left out only when the statement itself failed and the last
            // error is a database state.
            if (r.ok || !LastErrorIsDatabaseState()) ShowInfoMsg(kSaveFailed);
            return SaveResult::Failed;
        }
        return SaveResult::Saved;
    } catch (const DbError& e) {
        SetLastError(e);
        ShowFaultBox(e, QStringLiteral("ProcSave"), QStringLiteral("Form"), QStringLiteral("FBCode_save"));
        return SaveResult::Failed;
    }
}

SaveResult UpdateBaseCodeName(const QString& sCode, const QString& sName)
{
    const ExecResult r =
        ExecuteSQLEx(QStringLiteral("UPDATE tvcode SET name = ? WHERE code = ?"), {sName, sCode});
    // No affected row, as when the code has been deleted meanwhile, counts as a failure and not as
    // a silent success.
    if (!r.ok || r.affected < 1) {
        if (r.ok || !LastErrorIsDatabaseState()) ShowInfoMsg(kSaveFailed);
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

DeleteResult DeleteBaseCode(const QString& sCode)
{
    const QString group = sCode.left(2);
    QList<InUseCheck> checks;
    QString name;
    bool nameShared = false;
    try {
        // The name is read before the delete because groups 08 to 13 are searched by name in the
        // records that use them.
        name = GetDBValue(QStringLiteral("SELECT name FROM tvcode WHERE code = ?"), {sCode}).toString();
        // A name kept by another code of the group stays valid after the delete.
        nameShared = GetRecordCount(QStringLiteral("tvcode"),
                                    QStringLiteral("substr(code, 1, 2) = ? AND name = ? AND code <> ?"),
                                    {group, name, sCode})
                     > 0;
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("DeleteCode"), QStringLiteral("Form"), QStringLiteral("FBCode_admin"));
        return DeleteResult::Failed;
    }
    for (const CodeUse& u : CodeUsePlaces(group)) {
        if (u.byName) {
            // With "0803" and "0805" both carrying the same name, deleting "0803" leaves the
            // stored name valid through "0805", so the check is skipped. An empty name gives
            // nothing to search for.
            if (name.isEmpty() || nameShared) continue;
            checks << InUseCheck{u.table, u.column, name, true, u.place};
        } else {
            // Groups 01 to 07 are stored without the group digits: for "0312" the employees' busu
            // column is searched for "12".
            checks << InUseCheck{u.table, u.column, sCode.mid(2), true, u.place};
        }
    }
    return guardedDelete(checks, QStringLiteral("DELETE FROM tvcode WHERE code = ?"), {sCode},
                         QStringLiteral("DeleteCode"), QStringLiteral("FBCode_admin"));
}

// ---- workplaces -------------------------------------------------------------------

bool RefuseExistingOffice(qint64 nCode, const QString& sShown)
{
    bool exists = false;
    try {
        exists = CheckDupNumber(QStringLiteral("tvoffice"), QStringLiteral("code"), nCode);
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("ProcSave"), QStringLiteral("Form"), QStringLiteral("FBOffice_save"));
        // A lookup that failed also answers true, so the caller does not insert without knowing
        // whether the code is free. InsertOffice therefore returns Duplicate in this case too.
        return true;
    }
    if (exists) ShowInfoMsg(QStringLiteral("『") + sShown + QStringLiteral("』는 이미 존재하는 사무실코드입니다."));
    return exists;
}

SaveResult InsertOffice(const Office& o)
{
    if (RefuseExistingOffice(o.code, QString::number(o.code))) return SaveResult::Duplicate;
    const ExecResult r = ExecuteSQLEx(QStringLiteral("INSERT INTO tvoffice (code, name, bigo, hidden) VALUES (?, ?, ?, ?)"),
                                      {o.code, o.name, o.bigo, o.hidden ? 1 : 0});
    if (!r.ok || r.affected < 1) {
        if (r.ok || !LastErrorIsDatabaseState()) ShowInfoMsg(kSaveFailed);
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

SaveResult UpdateOffice(const Office& o)
{
    // The code serves only as the key and is not changed; if no row has it, the save is reported
    // as failed.
    const ExecResult r = ExecuteSQLEx(QStringLiteral("UPDATE tvoffice SET name = ?, bigo = ?, hidden = ? WHERE code = ?"),
                                      {o.name, o.bigo, o.hidden ? 1 : 0, o.code});
    if (!r.ok || r.affected < 1) {
        if (r.ok || !LastErrorIsDatabaseState()) ShowInfoMsg(kSaveFailed);
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

DeleteResult DeleteOffice(qint64 nCode)
{
    // WorkplaceInUseChecks supplies the places to search, so this delete follows the same check,
    // transaction and messages as a base code.
    return guardedDelete(WorkplaceInUseChecks(nCode), QStringLiteral("DELETE FROM tvoffice WHERE code = ?"), {nCode},
                         QStringLiteral("btnDel_Click"), QStringLiteral("FBOffice_admin"));
}

// ---- picker queries -------------------------------------------------------------

void ApplyCustParam(CustFilter& f, const QString& sParam)
{
    if (sParam.isEmpty()) return;
    // Empty parts are kept by split, so each value stays in its position: "3", an empty part and
    // "5" set kind 3 and office 5 and leave the make type alone.
    const QStringList parts = sParam.split(QChar(0));
    qint64* fields[] = {&f.kind, &f.makeType, &f.office};
    // Parts after the third are ignored. A part that is not a number becomes 0, which for the
    // office means no office condition.
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        if (parts[i].trimmed().isEmpty()) continue;
        *fields[i] = parts[i].trimmed().toLongLong();
    }
}

QString CustQuery(const CustFilter& f, const QString& sSearchCond, const SqlParams& searchParams, bool bByCode,
                  SqlParams& params)
{
    QString sql = QStringLiteral(
        "SELECT c.code, c.compname, c.compalias, c.ceoname, c.telno1, c.addr1, c.addr2, c.bigo, u.name AS rname,"
        " c.gcode, g.name AS gname"
        " FROM (customer AS c LEFT JOIN local_user AS u ON c.charge = u.code)"
        " LEFT JOIN custgroup AS g ON c.gcode = g.code"
        " WHERE c.hidden = 0");
    // Values must be added in the order of their question marks in the text. searchParams must not
    // be the same object as params, or it would be emptied here.
    params.clear();
    if (f.office != 0) {
        sql += QStringLiteral(" AND c.ocode = ?");
        params << f.office;
    }
    // Part 2 is listed along with the lower kinds: kind 1 gives parts 1 and 2, kind 2 gives
    // everything up to 2, while kind 3 gives part 3 alone.
    if (f.kind == 2) {
        sql += QStringLiteral(" AND c.part <= 2");
    } else if (f.kind >= 3) {
        sql += QStringLiteral(" AND c.part = ?");
        params << f.kind;
    } else {
        sql += QStringLiteral(" AND (c.part = 2 OR c.part = ?)");
        params << f.kind;
    }
    if (f.makeType > 0) {
        sql += QStringLiteral(" AND c.maketype = ?");
        params << f.makeType;
    }
    if (!sSearchCond.isEmpty()) {
        // The brackets keep an OR inside the search condition from undoing the hidden, office and
        // part conditions before it.
        sql += QStringLiteral(" AND (") + sSearchCond + QLatin1Char(')');
        params += searchParams;
    }
    // Customers without a group are kept by the LEFT JOIN and come first, as SQLite sorts NULL
    // lowest. The code at the end settles the order between equal names.
    sql += QStringLiteral(" ORDER BY g.name, c.gcode");
    sql += bByCode ? QStringLiteral(", c.code") : QStringLiteral(", c.compalias, c.compname, c.code");
    return sql;
}

QString ProdQuery(const QString& sSearchCond)
{
    // The join drops products whose class does not exist. Values for question marks in the search
    // condition are not handled here; the caller has to bind them.
    QString sql = QStringLiteral(
        "SELECT c.name AS cname, p.code, p.code2, p.name AS pname, norm, p.unit"
        " FROM product_m AS p, pclass AS c"
        " WHERE p.classcode = c.code AND p.hidden = 0");
    if (!sSearchCond.isEmpty()) sql += QStringLiteral(" AND (") + sSearchCond + QLatin1Char(')');
    sql += QStringLiteral(" ORDER BY c.code, p.code");
    return sql;
}

QString PhotoFolder() { return ProgramFolder::path() + QStringLiteral("/사원사진"); }

QString FindPhotoFile(const QString& sFolder, const QString& sCode, const QString& sName)
{
    // The names are compared, never put into a path or a wildcard pattern.
    const QString stem = sCode + sName + QLatin1Char('.');
    // The dot is always there, so a size below 2 means that code and name are both empty; going on
    // would match files whose names begin with a dot.
    if (stem.size() < 2) return {};
    // Sorted by name, so the choice between several matches is fixed: with the same stem, a .bmp
    // is found before a .jpg. The result is a bare file name without its folder.
    const QStringList files = QDir(sFolder).entryList(QDir::Files, QDir::Name);
    for (const QString& f : files)
        if (f.size() > stem.size() && f.startsWith(stem, Qt::CaseInsensitive)) return f;
    return {};
}

}  // namespace basedata
