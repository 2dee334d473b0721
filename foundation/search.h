// Search conditions of the list screens (search-key combo, match-mode combo,
// search word) and the in-use checks that guard the deletion of a workplace,
// an employee or a vehicle. Search words and checked values are always bound.
#pragma once

#include "sqlitedb.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Match modes, identified by the first three characters of the combo item,
// blanks at both ends removed.
inline const QString mmContains = QStringLiteral("*s*");
inline const QString mmStartsWith = QStringLiteral("s*");
inline const QString mmEndsWith = QStringLiteral("*s");
inline const QString mmEquals = QStringLiteral("=");

// The four items of the match-mode combo, in order.
QStringList MatchModeItems();
// The mode of an item text.
QString MatchModeOf(const QString& sItemText);

// The word as a LIKE pattern part: "\", "%" and "_" escaped with "\" (the
// comparison says ESCAPE '\'), text from the first NUL on dropped.
QString EscapeLikeWord(const QString& sWord);

// The comparison that follows a column name, beginning with a blank, with
// one "?" whose value is appended to params: " LIKE ? ESCAPE '\'" for the
// three LIKE modes, " = ?" for "=". Any other mode searches as "=".
QString MakeMatchExpr(const QString& sMode, const QString& sWord, SqlParams& params);

// The condition for a field list ("name" or "telno1,hpno"), the word and the
// chosen match-mode item: "field<cmp>" or "(f1<cmp> OR f2<cmp>...)". One value
// per field is appended to params, so the condition goes after every "?"
// already in the statement (" AND (" + condition + ")" at the end of the
// WHERE clause). Field names are the program's own texts.
QString MakeSearchCond(const QString& sFields, const QString& sWord, const QString& sModeItem,
                       SqlParams& params);

// The WHERE clause of a register list on one workplace (office 0: every
// workplace, never a row without one), its value appended to params.
QString WorkplaceWhere(qint64 office, SqlParams& params);

// One item of a list's search-key combo: the text shown and the column searched.
struct SearchKey {
    QString shown;
    QString column;
};
using SearchKeys = QList<SearchKey>;
// MakeSearchCond on one of the list's own keys: a column that is none of
// them searches the first key's, so only the list's columns are ever named.
QString MakeKeySearchCond(const SearchKeys& keys, const QString& sColumn, const QString& sWord, const QString& sModeItem,
                          SqlParams& params);

// True when a row of sTable has sColumn = vValue (and sExtraCond, with its
// own values in extraParams, when given); with bShowMsg it then says
// "해당 데이터가 「<place>」에서 사용중이기 때문에 삭제할 수 없습니다.".
// bText binds the value as text (cut at its first NUL). No error trap:
// database faults throw DbError.
bool CheckDataInUse(const QString& sTable, const QString& sColumn, const QVariant& vValue, bool bText,
                    const QString& sPlace, bool bShowMsg = true, const QString& sExtraCond = {},
                    const SqlParams& extraParams = {});

// One in-use check of a deletion.
struct InUseCheck {
    QString table;
    QString column;
    QVariant value;
    bool text = false;
    QString place;
    // The compared value as SQL with one "?" for value (a subquery); empty: value itself.
    QString valueSql;

    InUseCheck() = default;
    InUseCheck(QString t, QString c, QVariant v, bool txt, QString p, QString vSql = {})
        : table(std::move(t)), column(std::move(c)), value(std::move(v)), text(txt), place(std::move(p)),
          valueSql(std::move(vSql))
    {
    }
};

// The checks made before deleting, in order; the first that finds a row stops.
QList<InUseCheck> WorkplaceInUseChecks(qint64 nWorkplace);
QList<InUseCheck> EmployeeInUseChecks(const QString& sEmployeeCode);
QList<InUseCheck> VehicleInUseChecks(qint64 nDelcarCode);

// Runs the checks in order; true (after the message, when bShowMsg) at the first hit.
bool CheckDataInUse(const QList<InUseCheck>& checks, bool bShowMsg = true);

struct SqlStatement {
    QString sql;
    SqlParams params;
};

// Checks and deletes inside one transaction, so no row that names the record
// can be added by another PC between the check and the delete. Returns true
// when the statements ran and were committed; false when a check found the
// record in use (its message shown when bShowMsg). Database faults roll
// everything back and throw DbError.
bool DeleteIfNotInUse(const QList<InUseCheck>& checks, const QList<SqlStatement>& deletes,
                      bool bShowMsg = true);

// "자료를 삭제 할 수 없습니다.\r\n\r\n이미 삭제되었거나, 삭제할 수 없는 경우가
// 발생했습니다.": what a delete says when it removed nothing or failed.
QString NotDeletedText();

enum class InUseDelete { Deleted, InUse, NotFound };
// As DeleteIfNotInUse, for one statement that must remove a row: when it
// removes none, it is rolled back and NotFound returned (after the warning
// NotDeletedText(), when bShowMsg). Database faults throw DbError.
InUseDelete DeleteRowIfNotInUse(const QList<InUseCheck>& checks, const SqlStatement& del, bool bShowMsg = true);
