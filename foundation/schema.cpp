// Version check, upgrade steps and schema change helpers.
#include "schema.h"
#include "schema_internal.h"

#include "appglobals.h"
#include "autocopy.h"
#include "installsettings.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "programfolder.h"
#include "seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <functional>

// A marker, not SQL: AddColumn compares its update argument with this text and then builds the
// fill statement itself. Other non-empty texts are executed as they stand.
const QString DEF_UPDATE = QStringLiteral("DEF_UPDATE");

namespace {

const QString kPatchModule = QStringLiteral("modMain_dbPatch");
const QString kUpdateModule = QStringLiteral("modDBUpdate_ADO");
const QString kModule = QStringLiteral("Module");

// Quotes an identifier with backticks. SQLite may read an unknown name in double quotes as a
// string, which would make a missing column look present to DBChkExistence; a backticked name has
// no such second reading. The name must not contain a backtick, as none is escaped here.
QString q(const QString& name) { return QLatin1Char('`') + name + QLatin1Char('`'); }

// The leading number of a text, as the version check reads it ("" and
// non-numbers give 0).
double leadingNumber(const QString& text)
{
    // Scans an optional sign, digits, and an optional point with more digits, then converts just
    // that prefix: " 12.5abc" gives 12.5, and "1e5" gives 1 because the scan stops at the letter.
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    const int digitsFrom = i;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) ++i;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) ++i;
    }
    // Neither a digit nor a point followed the sign. A lone "." passes this test but fails the
    // conversion below, so it gives 0 as well.
    if (i == digitsFrom) return 0;
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    return ok ? v : 0;
}

// Sets the 'cust' row's version, inserting the row when it is missing. The count and the write are
// separate statements, so they rely on the exclusive transaction runStep holds around them. Faults
// are thrown for runStep to catch.
void writeVersion(int version)
{
    SqliteDb& db = Conn();
    const qint64 rows =
        db.queryOrThrow(QStringLiteral("SELECT COUNT(*) FROM dbversion WHERE dbid = 'cust'")).field(0).toLongLong();
    if (rows == 0)
        db.execOrThrow(QStringLiteral("INSERT INTO dbversion (dbid, ver) VALUES ('cust', ?)"), {version});
    else
        db.execOrThrow(QStringLiteral("UPDATE dbversion SET ver = ? WHERE dbid = 'cust'"), {version});
}

// One upgrade step: one exclusive transaction that re-reads the version, so a
// step another PC has done meanwhile is skipped, and that writes the version
// it reaches together with its changes. Any failure rolls the step back.
bool runStep(int step, const std::function<bool()>& body)
{
    try {
        Transaction tx(Conn(), /*exclusive=*/true);
        if (!tx.ok()) throw tx.error();
        // The caller read its version before this lock was taken. If it saw 2 and another PC has
        // since finished step 3, this read gives 3, and step 3 is reported as done without running
        // its body again.
        if (ReadDBVersion() >= step) return true;
        // A body that returns false leaves before the version write and the commit. It gets no box
        // here; the box below is for faults that arrive as DbError.
        if (!body()) return false;
        // Written before the commit, so the new structure and its number are stored together.
        // Committed separately, a break between them could leave a changed file with the old
        // number.
        writeVersion(step);
        if (!tx.commit()) throw tx.error();
        return true;
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("DBpatch_MDB"), kModule, kPatchModule);
        return false;
    }
}

// A column to add; AddColumn uses the size for ctVarChar alone, so the numeric entries carry 0.
struct NewColumn {
    const char* name;
    int type;
    int size;
};

// The vehicle columns that step 1 adds, in their order.
const NewColumn kDelcarColumns[] = {
    {"carcode", ctVarChar, 4},   {"enddate", ctVarChar, 10},  {"dg1date1", ctVarChar, 10},
    {"dg1date2", ctVarChar, 10}, {"dg1money", ctDouble, 0},   {"dg1pct", ctDouble, 0},
    {"dg2date1", ctVarChar, 10}, {"dg2date2", ctVarChar, 10}, {"dg2money", ctDouble, 0},
    {"dg2pct", ctDouble, 0},     {"dmdate1", ctVarChar, 10},  {"dmdate2", ctVarChar, 10},
    {"dmmoney", ctDouble, 0},    {"dmpct", ctDouble, 0},      {"i1date1", ctVarChar, 10},
    {"i1date2", ctVarChar, 10},  {"i2date1", ctVarChar, 10},  {"i2date2", ctVarChar, 10},
    {"i3date1", ctVarChar, 10},  {"i3date2", ctVarChar, 10},  {"bigo2", ctVarChar, 250},
    {"tvocode", ctLong, 0},      {"fixnum", ctLong, 0},       {"wondform", ctVarChar, 20},
    {"carform", ctVarChar, 20},  {"carserial", ctVarChar, 20}, {"caruse", ctVarChar, 10},
    {"cargroup", ctVarChar, 10}, {"aircontype", ctVarChar, 50}, {"cc", ctLong, 0},
    {"carmaker", ctVarChar, 20},
};
static_assert(sizeof(kDelcarColumns) / sizeof(kDelcarColumns[0]) == 31, "31 vehicle columns");

// Brings a file to version 1. The columns come before the indexes because both indexes are built
// on columns from the list, tvocode and carcode. The first failure ends the step, and runStep then
// commits nothing of it.
bool step1()
{
    for (const NewColumn& c : kDelcarColumns) {
        // Text columns start as the empty text and numeric ones as 0, in keeping with the NOT NULL
        // that AddColumn puts on each column.
        const QVariant def = c.type == ctVarChar ? QVariant(QString()) : QVariant(0);
        if (!AddColumn(QStringLiteral("delcar"), QString::fromLatin1(c.name), c.type, c.size, def, DEF_UPDATE))
            return false;
    }
    if (!stepExec(QStringLiteral("CREATE INDEX IF NOT EXISTS delcar_tvocode ON delcar(tvocode)"))) return false;
    if (!stepExec(QStringLiteral("CREATE INDEX IF NOT EXISTS delcar_carcode ON delcar(carcode)"))) return false;
    return CreateOfficeTable() && CreateCarRepairTable() && CreateBaseCodeTable() && CreateInsaTables()
           && CreateSagoTables() && CreateCourseTable() && CreateAttendTable();
}

// Adds two vehicle columns to tvsago_mast. AddColumn reports success for a column that already
// exists, so a table that has one or both passes unchanged.
bool step2()
{
    return AddColumn(QStringLiteral("tvsago_mast"), QStringLiteral("carmaker"), ctVarChar, 20, QString(), DEF_UPDATE)
           && AddColumn(QStringLiteral("tvsago_mast"), QStringLiteral("cargroup"), ctVarChar, 10, QString(),
                        DEF_UPDATE);
}

// Gives dispatch rows a workplace of their own. The order matters: the column must exist before it
// can be filled, indexed or named in a trigger. A row whose dvcode1 matches no employee stays at
// 0, because the EXISTS test keeps the subquery from writing NULL into a NOT NULL column.
bool step3()
{
    // The empty update text leaves the filling to the statement below, which takes the value from
    // another table instead of using a constant.
    if (!AddColumn(QStringLiteral("tvattend"), QStringLiteral("tvocode"), ctLong, 0, 0, QString())) return false;
    // The engine gives stored rows the column's default (0), not Null: every
    // row still at 0 takes its first driver's workplace.
    if (!stepExec(QStringLiteral("UPDATE tvattend SET tvocode = (SELECT i.tvocode FROM tvinsa_mast AS i"
                                 " WHERE i.code = tvattend.dvcode1)"
                                 " WHERE tvocode = 0 AND EXISTS (SELECT 1 FROM tvinsa_mast AS i"
                                 " WHERE i.code = tvattend.dvcode1)")))
        return false;
    // Dispatch rows follow a changed employee, workplace or vehicle code.
    const char* const stmts[] = {
        "CREATE INDEX IF NOT EXISTS tvattend_tvocode ON tvattend(tvocode)",
        "CREATE TRIGGER IF NOT EXISTS tvattend_follow_dvcode2 AFTER UPDATE OF code ON tvinsa_mast"
        " FOR EACH ROW WHEN OLD.code <> NEW.code"
        " BEGIN UPDATE tvattend SET dvcode2 = NEW.code WHERE dvcode2 = OLD.code; END",
        "CREATE TRIGGER IF NOT EXISTS tvattend_follow_tvocode AFTER UPDATE OF code ON tvoffice"
        " FOR EACH ROW WHEN OLD.code <> NEW.code"
        " BEGIN UPDATE tvattend SET tvocode = NEW.code WHERE tvocode = OLD.code; END",
        "CREATE TRIGGER IF NOT EXISTS tvattend_follow_carno AFTER UPDATE OF carcode ON delcar"
        " FOR EACH ROW WHEN OLD.carcode <> NEW.carcode AND OLD.carcode <> ''"
        " BEGIN UPDATE tvattend SET carno = NEW.carcode WHERE carno = OLD.carcode; END",
    };
    // The carno trigger skips an empty old code. Without that test, giving one vehicle its first
    // code would write that code into all the dispatch rows whose carno is empty.
    for (const char* s : stmts)
        if (!stepExec(QString::fromLatin1(s))) return false;
    return true;
}

// One course number at most once per revision date, so the version in force
// on a date is one row. A file that already holds such pairs keeps them (the
// dispatch rows point at them) and gets triggers refusing new ones instead.
bool step4()
{
    // Counts the pairs that occur more than once, not their rows: three rows sharing one startdate
    // and cos add 1.
    const qint64 dups = GetDBValue(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM tvcourse"
                                                  " GROUP BY startdate, cos HAVING COUNT(*) > 1)"))
                            .toLongLong();
    // SQLite refuses to build a unique index over existing duplicates, so this way is open only
    // when the count is 0.
    if (dups == 0)
        return stepExec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS tvcourse_date_cos ON tvcourse(startdate, cos)"));
    // The plain index serves the lookups the two triggers make. Their message copies the wording
    // of SQLite's own unique failure, so the error text reads alike in both kinds of file. The
    // update trigger leaves out the row's own seq, so saving a row with its date and number
    // unchanged is not refused by its own entry.
    const char* const stmts[] = {
        "CREATE INDEX IF NOT EXISTS tvcourse_date_cos_nu ON tvcourse(startdate, cos)",
        "CREATE TRIGGER IF NOT EXISTS tvcourse_unique_ins BEFORE INSERT ON tvcourse FOR EACH ROW"
        " WHEN EXISTS (SELECT 1 FROM tvcourse WHERE startdate = NEW.startdate AND cos = NEW.cos)"
        " BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: tvcourse.startdate, tvcourse.cos'); END",
        "CREATE TRIGGER IF NOT EXISTS tvcourse_unique_upd BEFORE UPDATE OF startdate, cos ON tvcourse FOR EACH ROW"
        " WHEN EXISTS (SELECT 1 FROM tvcourse WHERE startdate = NEW.startdate AND cos = NEW.cos AND seq <> NEW.seq)"
        " BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: tvcourse.startdate, tvcourse.cos'); END",
    };
    for (const char* s : stmts)
        if (!stepExec(QString::fromLatin1(s))) return false;
    return true;
}

bool relationDeclared(const QString& parent, const QString& child, const QString& parentCol, const QString& childCol)
{
    const Recordset rs = Conn().queryOrThrow(QStringLiteral("PRAGMA foreign_key_list(") + q(child) + QLatin1Char(')'));
    for (const QVariantList& row : rs.rows()) {
        const int iTable = rs.fieldIndex(QStringLiteral("table"));
        const int iFrom = rs.fieldIndex(QStringLiteral("from"));
        const int iTo = rs.fieldIndex(QStringLiteral("to"));
        if (row.value(iTable).toString().compare(parent, Qt::CaseInsensitive) == 0
            && row.value(iFrom).toString().compare(childCol, Qt::CaseInsensitive) == 0
            && row.value(iTo).toString().compare(parentCol, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The relation enforced by triggers, for a table whose rows existed before
// (no declared key can be added to it).
bool createRelationTriggers(const QString& name, const QString& parent, const QString& child,
                            const QString& parentCol, const QString& childCol, int eCascadeOpt, bool zeroIsNone)
{
    const QString raise = QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'FOREIGN KEY constraint failed'); END");
    // The condition for refusing a child row: its value is set and no parent has it. NULL passes,
    // and with zeroIsNone so does 0; a value of 7 needs a parent row whose key is 7.
    const QString childRef = [&] {
        QString w = QStringLiteral(" FOR EACH ROW WHEN NEW.") + q(childCol) + QStringLiteral(" IS NOT NULL");
        if (zeroIsNone) w += QStringLiteral(" AND NEW.") + q(childCol) + QStringLiteral(" <> 0");
        return w + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + q(parent) + QStringLiteral(" WHERE ")
               + q(parentCol) + QStringLiteral(" = NEW.") + q(childCol) + QLatin1Char(')');
    }();
    // When 0 means "no parent", a parent row that happens to have key 0 must not act on its
    // supposed children: a cascading delete of it would otherwise remove all the child rows that
    // have no parent.
    const QString oldGuard = zeroIsNone ? QStringLiteral(" AND OLD.") + q(parentCol) + QStringLiteral(" <> 0") : QString();
    const QString hasChildren = QStringLiteral(" AND EXISTS (SELECT 1 FROM ") + q(child) + QStringLiteral(" WHERE ")
                                + q(childCol) + QStringLiteral(" = OLD.") + q(parentCol) + QLatin1Char(')');
    // An option that is neither caDelete, caUpdate nor caBoth leaves both flags false, and the
    // parent triggers then refuse the change while children exist.
    const bool cascadeDelete = eCascadeOpt == caDelete || eCascadeOpt == caBoth;
    const bool cascadeUpdate = eCascadeOpt == caUpdate || eCascadeOpt == caBoth;
    QStringList stmts;
    // Triggers are recognised by name alone. Running this again is harmless, but a changed
    // definition under the same relation name does not replace a trigger the file already has.
    const QString head = QStringLiteral("CREATE TRIGGER IF NOT EXISTS ");
    stmts << head + q(name + QStringLiteral("_ins")) + QStringLiteral(" BEFORE INSERT ON ") + q(child) + childRef + raise;
    stmts << head + q(name + QStringLiteral("_upd")) + QStringLiteral(" BEFORE UPDATE OF ") + q(childCol)
                 + QStringLiteral(" ON ") + q(child) + childRef + raise;
    // The constant WHEN 1 gives the optional guards, which begin with AND, something to attach to.
    // A cascade acts after the delete, while a refusal has to come before it.
    if (cascadeDelete)
        stmts << head + q(name + QStringLiteral("_del")) + QStringLiteral(" AFTER DELETE ON ") + q(parent)
                     + QStringLiteral(" FOR EACH ROW WHEN 1") + oldGuard + QStringLiteral(" BEGIN DELETE FROM ")
                     + q(child) + QStringLiteral(" WHERE ") + q(childCol) + QStringLiteral(" = OLD.") + q(parentCol)
                     + QStringLiteral("; END");
    else
        stmts << head + q(name + QStringLiteral("_del")) + QStringLiteral(" BEFORE DELETE ON ") + q(parent)
                     + QStringLiteral(" FOR EACH ROW WHEN 1") + oldGuard + hasChildren + raise;
    // Rewriting a parent with the same key value is no key change, so it neither cascades nor gets
    // refused.
    const QString changed = QStringLiteral(" FOR EACH ROW WHEN OLD.") + q(parentCol) + QStringLiteral(" <> NEW.")
                            + q(parentCol) + oldGuard;
    // The cascade must run AFTER the parent update. Writing the children fires the relation's own
    // _upd trigger, which looks for a parent with the new key; before the update that parent would
    // not exist yet and the change would be refused.
    if (cascadeUpdate)
        stmts << head + q(name + QStringLiteral("_key")) + QStringLiteral(" AFTER UPDATE OF ") + q(parentCol)
                     + QStringLiteral(" ON ") + q(parent) + changed + QStringLiteral(" BEGIN UPDATE ") + q(child)
                     + QStringLiteral(" SET ") + q(childCol) + QStringLiteral(" = NEW.") + q(parentCol)
                     + QStringLiteral(" WHERE ") + q(childCol) + QStringLiteral(" = OLD.") + q(parentCol)
                     + QStringLiteral("; END");
    else
        stmts << head + q(name + QStringLiteral("_key")) + QStringLiteral(" BEFORE UPDATE OF ") + q(parentCol)
                     + QStringLiteral(" ON ") + q(parent) + changed + hasChildren + raise;
    for (const QString& s : stmts)
        if (!stepExec(s)) return false;
    return true;
}

}  // namespace

// Builds the list from the same table step 1 works through, so names, types, sizes and order agree
// with what the upgrade adds.
QList<SchemaColumn> DelcarAddedColumns()
{
    QList<SchemaColumn> cols;
    for (const NewColumn& c : kDelcarColumns) cols.append({QString::fromLatin1(c.name), c.type, c.size});
    return cols;
}

// Runs one statement with messages left on and reduces the result to success or failure, so the
// steps can simply stop at the first false.
bool stepExec(const QString& sql, const SqlParams& params)
{
    return ExecuteSQLEx(sql, params, /*bNoMsg=*/false).ok;
}

namespace {
// The stored version as a whole number in the range of the check's integer.
int versionOf(const QString& stored)
{
    // Rounds first, then clamps, so the conversion to int stays in range: "3.6" gives 4 and
    // "99999" gives 32767.
    double n = std::round(leadingNumber(stored));
    if (n > 32767) n = 32767;
    if (n < -32768) n = -32768;
    return int(n);
}
}  // namespace

// Reads through the program's current connection. A missing row yields an empty text and so
// version 0, from which DBpatch_MDB runs all its steps.
int ReadDBVersion()
{
    return versionOf(GetDBValue(QStringLiteral("SELECT ver FROM dbversion WHERE dbid='cust'")).toString());
}

// The same reading on a connection the caller passes in, without touching the program's own. An
// absent row gives 0 and a failed query throws.
int ReadDBVersion(SqliteDb& db)
{
    const Recordset rs = db.queryOrThrow(QStringLiteral("SELECT ver FROM dbversion WHERE dbid='cust'"));
    return rs.eof() ? 0 : versionOf(rs.field(0).toString());
}

// Compares the file's version with the one this program expects. An equal version passes at once;
// a newer file is refused with a message, as there are no steps downwards; an older one goes
// through AutoCopyOldVerDB and then the upgrade steps. False means the database is not at the
// expected version.
bool ChkDBpatch()
{
    try {
        const int version = ReadDBVersion();
        if (version == kDBSchemaVersion) return true;
        if (version > kDBSchemaVersion) {
            InstallSettings inst;
            InstallSettings::load(ProgramFolder::path(), &inst);
            QString text = QStringLiteral("데이터베이스 구조가 업그레이드 되었습니다.\r\n\r\n"
                                          "프로그램을 재설치하시기 바랍니다.\r\n\r\n"
                                          "문의전화: %0\r\n\r\n"
                                          "오르벨Soft");
            text.replace(QStringLiteral("%0"), inst.supportPhone);
            ShowWarnMsg(text);
            return false;
        }
        // Comes before the first step, so a false result ends the check with the structure still
        // as it was.
        if (!AutoCopyOldVerDB(Conn().path())) return false;
        return DBpatch_MDB(version);
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("ChkDBpatch"), kModule, kPatchModule);
        return false;
    }
}

// Runs the outstanding steps in ascending order: from version 2 it runs 3 and 4. Each step commits
// by itself, so if 4 fails the file stays a valid version 3 and the next start resumes there. A
// new step needs a line here and a matching kDBSchemaVersion, since CreateNewDatabase requires the
// two to agree.
bool DBpatch_MDB(int nVersion)
{
    if (nVersion < 1 && !runStep(1, step1)) return false;
    if (nVersion < 2 && !runStep(2, step2)) return false;
    if (nVersion < 3 && !runStep(3, step3)) return false;
    if (nVersion < 4 && !runStep(4, step4)) return false;
    return true;
}

// Tests a table or column by running a SELECT on it with LIMIT 0: a missing name fails when SQLite
// compiles the statement, and no rows are fetched. An unknown mode gives false.
bool DBChkExistence(int eMode, const QString& sTable, const QString& sColumn)
{
    QString sql;
    if (eMode == ceTable)
        sql = QStringLiteral("SELECT * FROM ") + q(sTable) + QStringLiteral(" LIMIT 0");
    else if (eMode == ceColumn)
        sql = QStringLiteral("SELECT ") + q(sColumn) + QStringLiteral(" FROM ") + q(sTable) + QStringLiteral(" LIMIT 0");
    else
        return false;
    try {
        Conn().queryOrThrow(sql);
        return true;
    } catch (const DbError& e) {
        // Absence is told from other faults by the beginning of SQLite's English message, so the
        // description must arrive here without a prefix or translation.
        if (e.description.startsWith(QLatin1String("no such table"))
            || e.description.startsWith(QLatin1String("no such column")))
            return false;
        ShowFaultBox(e, QStringLiteral("DBChkExistence"), kModule, kUpdateModule);
        return true;
    }
}

// Adds a NOT NULL column with a default, then runs the requested fill. An existing column returns
// early, so neither its definition nor its data is touched, and sUpdateSQL is not run.
bool AddColumn(const QString& sTable, const QString& sColumn, int eType, int nSize, const QVariant& vDefault,
               const QString& sUpdateSQL)
{
    if (DBChkExistence(ceColumn, sTable, sColumn)) return true;
    // Dates count as text: they get a TEXT column and a quoted default.
    const bool isText = eType == ctVarChar || eType == ctText || eType == ctDate;
    QString type;
    switch (eType) {
    case ctSmallInt:
    case ctLong: type = QStringLiteral("INTEGER"); break;
    case ctDouble: type = QStringLiteral("REAL"); break;
    default: type = QStringLiteral("TEXT"); break;
    }
    QString def;
    if (isText) {
        QString t = vDefault.isNull() ? QString() : vDefault.toString();
        // A default made up solely of double quotes, such as "", stands for the empty text and is
        // not stored as quote characters.
        if (QString(t).remove(QLatin1Char('"')).isEmpty()) t.clear();
        def = QLatin1Char('\'') + SQLStr(t) + QLatin1Char('\'');
    } else {
        def = QString::number(vDefault.isNull() ? 0.0 : vDefault.toDouble(), 'g', 15);
    }
    // SQLite accepts a NOT NULL column on an existing table only with a default that is not NULL,
    // so one is written for each type.
    QString sql = QStringLiteral("ALTER TABLE ") + q(sTable) + QStringLiteral(" ADD COLUMN ") + q(sColumn)
                  + QLatin1Char(' ') + type + QStringLiteral(" NOT NULL DEFAULT ") + def;
    // The size limit exists only as this CHECK, as SQLite does not enforce a declared length.
    // Column carcode with size 4 gets CHECK(length(`carcode`) <= 4); a size of 0 or less becomes
    // 255.
    if (eType == ctVarChar)
        sql += QStringLiteral(" CHECK(length(") + q(sColumn) + QStringLiteral(") <= ")
               + QString::number(nSize > 0 ? nSize : 255) + QLatin1Char(')');
    if (!stepExec(sql)) return false;
    // The marker's fill replaces NULL with '' or 0 according to the type, whatever vDefault holds.
    if (sUpdateSQL == DEF_UPDATE)
        return stepExec(QStringLiteral("UPDATE ") + q(sTable) + QStringLiteral(" SET ") + q(sColumn)
                        + QStringLiteral(" = ") + (isText ? QStringLiteral("''") : QStringLiteral("0"))
                        + QStringLiteral(" WHERE ") + q(sColumn) + QStringLiteral(" IS NULL"));
    if (!sUpdateSQL.isEmpty()) return stepExec(sUpdateSQL);
    return true;
}

// Makes existing rows fit the relation before enforcing it. Child values without a parent are
// looked up and, with the user's consent, their rows deleted; then the relation is taken as
// declared or built from triggers. Declined means the user said no, Interrupted that a statement
// failed.
FkResult AddForeignKey(const QString& sName, const QString& sParent, const QString& sChild,
                       const QString& sParentCol, const QString& sChildCol, int eCascadeOpt, bool bZeroIsNone)
{
    try {
        // The left join leaves the parent's column NULL where no parent matches, which picks out
        // the orphans. Grouping lists each orphan value once: five rows pointing at a missing 12
        // give one result row.
        QString sql = QStringLiteral("SELECT ") + q(sChild) + QLatin1Char('.') + q(sChildCol) + QStringLiteral(" FROM ")
                      + q(sChild) + QStringLiteral(" LEFT JOIN ") + q(sParent) + QStringLiteral(" ON ") + q(sChild)
                      + QLatin1Char('.') + q(sChildCol) + QStringLiteral(" = ") + q(sParent) + QLatin1Char('.')
                      + q(sParentCol) + QStringLiteral(" WHERE ") + q(sParent) + QLatin1Char('.') + q(sParentCol)
                      + QStringLiteral(" IS NULL");
        if (bZeroIsNone) sql += QStringLiteral(" AND ") + q(sChild) + QLatin1Char('.') + q(sChildCol) + QStringLiteral(" <> 0");
        sql += QStringLiteral(" GROUP BY ") + q(sChild) + QLatin1Char('.') + q(sChildCol);
        Recordset rs;
        const int n = OpenRecordset(rs, sql);
        // A negative count means the recordset did not open; throwing sends it to the same handler
        // as the other database faults.
        if (n < 0) throw DbError(3704, QStringLiteral("개체가 닫혀 있으면 작업이 허용되지 않습니다."));
        if (n > 0) {
            const QString text = QStringLiteral("프로그램 업그레이드 중 데이터에서 문제가 발견했습니다.\r\n"
                                                "문제해결을 위해 자동 복구가 진행됩니다.\r\n"
                                                "먼저, 프로그램 종료후 데이터 백업을 해 주세요.\r\n\r\n"
                                                "백업을 하셨습니까? 자동 복구를 진행해도 되겠습니까?");
            // Deleting rows loses data, so No is the default button, and nothing has been changed
            // when the user declines.
            if (AskYesNo(text, QString(), /*bYesDefault=*/false) != seam::kResYes) {
                ShowInfoMsg(QStringLiteral("데이터백업 후 다시 시작해 주세요."));
                return FkResult::Declined;
            }
            // Deletes by value, so one statement removes all the child rows that share an orphan
            // value.
            for (; !rs.eof(); rs.MoveNext())
                if (!stepExec(QStringLiteral("DELETE FROM ") + q(sChild) + QStringLiteral(" WHERE ") + q(sChildCol)
                                  + QStringLiteral(" = ?"),
                              {rs.field(0)}))
                    return FkResult::Interrupted;
        }
        // A key declared with the table is already the relation, and triggers beside it would do
        // the same work twice.
        if (relationDeclared(sParent, sChild, sParentCol, sChildCol)) return FkResult::Added;
        return createRelationTriggers(sName, sParent, sChild, sParentCol, sChildCol, eCascadeOpt, bZeroIsNone)
                   ? FkResult::Added
                   : FkResult::Interrupted;
    } catch (const DbError& e) {
        seam::messages().show(QStringLiteral("오류번호 : ") + QString::number(e.number) + QStringLiteral("\r\n오류내용 : ")
                                  + DbFaultReason(e),
                              g_sAppName, seam::kOkOnly);
        return FkResult::Interrupted;
    }
}

// Creates a database file at a path where none exists and brings it to the current version.
// Failure returns false with the reason in error, if the caller passed one, and removes the file
// begun here.
bool CreateNewDatabase(const QString& path, const QString& password, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // Refusing an existing file first is what allows the cleanup at the end to delete by path. The
    // test follows links, so a link whose target is missing gets past it and is dealt with in that
    // cleanup.
    if (QFileInfo::exists(path)) return fail(QStringLiteral("이미 있는 파일입니다: ") + path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("폴더를 만들 수 없습니다: ") + QFileInfo(path).absolutePath());
    bool ok = false;
    QString why;
    {
        // The connection lives in this inner block so that it is closed and gone before a failed
        // file is removed.
        SqliteDb db;
        DbError e;
        if (!db.open(path, password, false, /*create=*/true, &e)) {
            why = e.description;
        } else if (!CreateBaseline(db, &e)) {
            why = e.description;
        } else {
            // The new file reaches the current version through the same steps
            // as an old database.
            SqliteDb* saved = g_oConn;
            // The upgrade steps take no connection argument, so the program's connection is
            // pointed at the new file while they run.
            g_oConn = &db;
            try {
                // The version is read back from the file, so success means the steps really
                // reached the version this program expects.
                ok = DBpatch_MDB(ReadDBVersion()) && ReadDBVersion() == kDBSchemaVersion;
                if (!ok) why = QStringLiteral("schema upgrade failed");
            } catch (const DbError& ex) {
                why = ex.description;
            }
            // Reached after success, failure and a caught DbError alike. Left out, the global
            // would point at a local object that is about to be destroyed.
            g_oConn = saved;
        }
        db.close();
    }
    if (!ok) {
        // Only what this call made goes: a link met at the name (the engine
        // refused to open it) stays, to be said as a link.
        if (!QFileInfo(path).isSymLink()) QFile::remove(path);
        return fail(why);
    }
    return true;
}
