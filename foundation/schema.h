// The schema of the system's own tables: the accounting product's baseline for
// a new database file, the version check run at every start, the upgrade steps
// and the helpers that change a database which may already hold data.
#pragma once

#include "sqlitedb.h"

#include <QList>
#include <QString>
#include <QVariant>

// The schema version this build expects ('cust' row of dbversion).
constexpr int kDBSchemaVersion = 4;

// Probe modes of DBChkExistence.
enum eExistCheck : int { ceTable = 1, ceColumn = 2 };
// Column kinds of AddColumn.
enum eColType : int { ctSmallInt = 1, ctLong = 2, ctDouble = 3, ctVarChar = 4, ctText = 5, ctDate = 6 };
// Cascade options of AddForeignKey.
enum eCascade : int { caDelete = 1, caUpdate = 2, caBoth = 3 };

// Outcome of AddForeignKey: the relation stands, the user declined the data
// repair (the upgrade stops), or an error interrupted the routine.
enum class FkResult { Added, Declined, Interrupted };

// The back-fill marker of AddColumn.
extern const QString DEF_UPDATE;

// --- baseline (the accounting product's tables) ------------------------------

// Creates the accounting product's tables, as that product would hold them
// before this system ever ran (no 'cust' row, delcar without the added
// columns), with its administrator user "00" / "ADMIN" without a password.
bool CreateBaseline(SqliteDb& db, DbError* err);

// Creates a new database file: the baseline, then the schema brought to the
// current version through the same steps as an old database. Fails when the
// file exists already.
bool CreateNewDatabase(const QString& path, const QString& password, QString* error);

// --- version check and upgrade (run on the global connection) ----------------

// The start-up check: true when the database is at the current version
// (upgraded when older). False ends the start; the reason has been shown.
bool ChkDBpatch();
// Runs the steps still missing for the stored version; each step is one
// transaction that re-reads the version under an exclusive lock, so two PCs
// starting together upgrade once. True when every step ended.
bool DBpatch_MDB(int nVersion);
// The stored version as the check reads it: the leading number of the
// 'cust' row's value, 0 when there is none. Throws DbError.
int ReadDBVersion();
// The same read on another connection (a backup being checked), without a box.
int ReadDBVersion(SqliteDb& db);

// One column the schema adds to a table of the accounting product.
struct SchemaColumn {
    QString name;
    int type = 0;   // eColType
    int size = 0;   // characters of a ctVarChar column (its CHECK(length) limit)
};
// The vehicle columns that step 1 adds to delcar, in their order.
QList<SchemaColumn> DelcarAddedColumns();

// --- schema change helpers ---------------------------------------------------

bool DBChkExistence(int eMode, const QString& sTable, const QString& sColumn = {});
// Adds the column when it is missing; always true (failures are reported).
bool AddColumn(const QString& sTable, const QString& sColumn, int eType, int nSize,
               const QVariant& vDefault, const QString& sUpdateSQL);
// Removes, with the user's consent, the child rows that would break the
// relation, then makes sure the relation is enforced. With bZeroIsNone the
// child value 0 means "no parent" (vehicles without a workplace).
FkResult AddForeignKey(const QString& sName, const QString& sParent, const QString& sChild,
                       const QString& sParentCol, const QString& sChildCol, int eCascadeOpt,
                       bool bZeroIsNone = false);

// --- creators of the own tables (step 1) --------------------------------------
// Each returns false when the user declined a data repair or a statement failed.

bool CreateOfficeTable();
bool CreateCarRepairTable();
bool CreateBaseCodeTable();
bool CreateInsaTables();
bool CreateSagoTables();
bool CreateCourseTable();
bool CreateAttendTable();
