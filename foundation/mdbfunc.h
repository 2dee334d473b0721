// The one program-wide connection and the query and statement procedures every
// screen uses. Values always travel as bound parameters ("?" in the SQL text);
// table, field and condition texts are written by the program, never typed.
#pragma once

#include "sqlitedb.h"

#include <QString>
#include <QVariant>
#include <functional>

// The one connection; nullptr before DBConnect and after DBTerminate.
extern SqliteDb* g_oConn;
extern bool g_bDBReadOnly;
extern bool g_bSqlLog;

// The connection, or DbError 91 when there is none.
SqliteDb& Conn();

// Whether a statement on the one connection failed since the watch began,
// whoever reported it: work of several statements (a list's fill, a
// record's load) that must be read whole asks it after.
class ConnFaultWatch {
public:
    ConnFaultWatch() : start_(g_oConn ? g_oConn->faultCount() : 0) {}
    bool faulted() const { return g_oConn && g_oConn->faultCount() != start_; }

private:
    quint64 start_;
};

bool DBConnect(const QString& sDataSource, const QString& sPassword, bool bReadOnly = false,
               bool bSqlLog = false);
void DBTerminate();
bool AdoConnect(SqliteDb& oConn, const QString& sDataSource, const QString& sPassword);
// Why the program's database file did not open with the installation's key
// (it belongs to another installation or is damaged), and how a backup is
// brought back (the admin tool's restore; a server's on the server, by its
// account).
QString ForeignDatabaseText(const QString& sFile);
// The same for a file the engine finds damaged (SQLITE_CORRUPT).
QString DamagedDatabaseText(const QString& sFile);
// The program's database missing from its folder (a lost disk, a file
// deleted): the restore command, and init for a new database; a server's
// said as the server's, both run on the server by its account.
QString MissingDatabaseText(const QString& sFile);
// The file at the database's path is not the one the program opened (a
// restore replaced it): nothing was read, saved or backed up; start again.
QString ReplacedDatabaseText(const QString& sFile);
// Version of the linked database engine (SQLCipher); empty when it is not SQLCipher.
QString GetMDACVersion();

// Row count, or -1 after its own error box. The query procedures' boxes
// leave their fault in LastError().
int OpenRecordset(Recordset& oRS, const QString& sSQL, const SqlParams& params = {});
bool AdoOpenRecordset(SqliteDb& oConn, Recordset& oRS, const QString& sSQL,
                      const SqlParams& params = {});
// Forward-only rows on the one connection: false after its own error box; a
// step that fails later shows the same box and ends the rows (failed()).
bool OpenReader(RowReader& oRd, const QString& sSQL, const SqlParams& params = {});

struct ExecResult {
    bool ok = false;
    qint64 affected = 0;
};
// Records affected; 0 after an error (its box shown unless bNoMsg).
// With bRaise the error is thrown as DbError after the box.
qint64 ExecuteSQL(const QString& sSQL, const SqlParams& params = {}, bool bNoMsg = false,
                  bool bRaise = false);
// The same, telling a failure apart from "no row matched".
ExecResult ExecuteSQLEx(const QString& sSQL, const SqlParams& params = {}, bool bNoMsg = false);

// These have no error trap of their own: faults throw DbError to the caller.
QVariant GetDBValue(const QString& sSQL, const SqlParams& params = {});
qint64 GetRecordCount(const QString& sTable, const QString& sWhere = {}, const SqlParams& params = {});
qint64 GetIdentity();
QString GetNextCode(const QString& sTable, const QString& sField, int nLen,
                    const QString& sWhere = {}, const SqlParams& params = {});
QString GetNextPrefixCode(const QString& sTable, const QString& sField, int nLen,
                          const QString& sPrefix, const QString& sWhere = {},
                          const SqlParams& params = {});
// GetNextLikeCode without its box: "" and *pbOverflow set when the serials of
// the prefix are used up (for callers that must not show a box inside a write lock).
QString NextLikeCode(const QString& sTable, const QString& sField, int nLen, const QString& sPrefix,
                     bool* pbOverflow, const QString& sWhere = {}, const SqlParams& params = {});
QString GetNextLikeCode(const QString& sTable, const QString& sField, int nLen,
                        const QString& sPrefix, const QString& sWhere = {},
                        const SqlParams& params = {});
bool CheckDupValue(const QString& sTable, const QString& sField, const QString& sValue,
                   const QString& sWhere, bool bAsk, const QString& sKindName,
                   const QString& sShowValue = {}, const SqlParams& params = {});
bool CheckDupNumber(const QString& sTable, const QString& sField, qint64 nValue,
                    const QString& sWhere = {}, const SqlParams& params = {});

// Cuts at the first NUL and doubles apostrophes (kept for the few places that
// must write a literal, such as schema scripts; everything else binds values).
QString SQLStr(const QString& sValue);
void CloseAdoObject(Recordset& oRS);
void CloseAdoObject(SqliteDb*& oConn);

// True when the error is a refused duplicate key (a code taken meanwhile by another PC).
bool IsKeyCollision(const DbError& e);

// Runs a save that takes a next code and inserts it (GetNextCode and its
// INSERT, with the throwing forms) in one transaction. When another PC took
// the same key meanwhile, the transaction is rolled back and the save runs
// once more with a fresh code. Any other fault, or a second collision, is
// thrown as DbError with nothing saved.
void RunWithKeyRetry(const std::function<void()>& save);
