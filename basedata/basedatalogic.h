// The data side of the base-data screens, apart from their widgets: the code
// groups, numbering, saving and guarded deleting of base codes and
// workplaces, and the queries of the customer and product pickers.
#pragma once

#include "sqlitedb.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

namespace basedata {

// ---- base codes (tvcode) ------------------------------------------------------

struct CodeGroup {
    QString code;   // "01" .. "13"
    QString text;   // the group combo's text
    int subLen;     // length of a numbered sub-code
};
// The 13 groups in combo order (group code = position + 1).
const QVector<CodeGroup>& CodeGroups();
// The group's sub-code length; 0 for an unknown group.
int GroupSubLength(const QString& sGroup);

// The next numbered sub-code of a group: the largest numeric full-length code
// plus one, zero-padded. Empty (after the overflow message) when the next
// number does not fit the length. Throws DbError.
QString NextSubCode(const QString& sGroup, int nSubLen);

// Where a group's codes are stored: employees, their licences and history,
// dispatch rows, accidents and vehicles. Groups 01-07 store the sub-code,
// groups 08-13 the name.
struct CodeUse {
    QString table;
    QString column;
    QString place;
    bool byName = false;
};
QList<CodeUse> CodeUsePlaces(const QString& sGroup);

enum class SaveResult { Saved, Duplicate, Overflow, Failed };
// Adds a code. With bAutoNumber the sub-code is numbered afresh inside the
// write lock (another PC may have taken the shown one) and written back to
// sSubCode. An existing key is refused at once with "『x』는 이미 등록된
// 코드입니다."; a failed or empty insert says "수정된 내용이 없거나,
// 자료저장을 실패하였습니다.".
SaveResult InsertBaseCode(const QString& sGroup, int nSubLen, QString& sSubCode, const QString& sName,
                          bool bAutoNumber);
// Renames a code; the code itself never changes.
SaveResult UpdateBaseCodeName(const QString& sCode, const QString& sName);

enum class DeleteResult { Deleted, InUse, NotFound, Failed };
// Deletes a code unless records of its group use it; the check and the delete
// run in one transaction. Shows the in-use message, the not-deleted warning or
// the fault box itself.
DeleteResult DeleteBaseCode(const QString& sCode);

// ---- workplaces (tvoffice) ----------------------------------------------------

struct Office {
    qint64 code = 0;
    QString name;
    QString bigo;
    bool hidden = false;
};
// "『x』는 이미 존재하는 사무실코드입니다." when the code exists (shown), true then.
bool RefuseExistingOffice(qint64 nCode, const QString& sShown);
SaveResult InsertOffice(const Office& o);
SaveResult UpdateOffice(const Office& o);
// Refused while vehicles, employees, accidents or dispatch rows use it.
DeleteResult DeleteOffice(qint64 nCode);

// ---- picker queries -------------------------------------------------------------

struct CustFilter {
    qint64 kind = 0;       // wanted customer part
    qint64 makeType = -1;  // above 0: only that make type
    qint64 office = 1;     // 0: every office
};
// Applies the picker's parameter: fields split at NUL, kind, make type, office;
// a missing or empty field keeps the current value.
void ApplyCustParam(CustFilter& f, const QString& sParam);
// The customer picker's query; sSearchCond (with its values in params) is the
// search-field list's condition, empty for none.
QString CustQuery(const CustFilter& f, const QString& sSearchCond, const SqlParams& searchParams, bool bByCode,
                  SqlParams& params);
QString ProdQuery(const QString& sSearchCond);

// The employees' photos: the folder 사원사진 of the program folder, and the
// first file in it whose name is code + name + "." + anything (no part of
// code or name is ever used as a path or a pattern).
QString PhotoFolder();
QString FindPhotoFile(const QString& sFolder, const QString& sCode, const QString& sName);

}  // namespace basedata
