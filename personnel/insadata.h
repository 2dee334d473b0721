// The data side of the employee register and the personnel reports, apart
// from their widgets: the statements of the employee list, its detail tabs
// and the five reports, the guarded employee delete and the detail-row
// delete. Values are always bound.
#pragma once

#include "search.h"
#include "sqlitedb.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

namespace insadata {

// ---- the employee list (FBInsa_admin) ---------------------------------------------

// The list's search fields, in combo order.
const SearchKeys& EmployeeListFindKeys();

struct EmployeeListFilter {
    qint64 office = 0;   // 0: every workplace (never an employee without one)
    QString findColumn;  // column of the chosen search field (one of EmployeeListFindKeys)
    QString word;        // empty: no search
    QString modeItem;    // the match-mode combo's item text
    QString code;        // not empty: that employee alone, whatever the filters (a saved row)
};
// SELECT tvocode, code, busu, jikwi, name, indate, outdate, krdate, birthday,
// sex, hpno ... ORDER BY code.
QString EmployeeListQuery(const EmployeeListFilter& f, SqlParams& params);

// Deletes the employee unless a row elsewhere names them; the checks and the
// delete run in one transaction, the in-use message or the not-deleted
// warning is shown. Throws DbError.
InUseDelete DeleteEmployee(const QString& code);

// ---- the detail tabs (0 family, 1 schooling, 2 career, 3 licences, 4 history) -----

// The table of a detail kind ("tvinsa_family" ...).
QString DetailTable(int kind);
// The rows of one kind of an employee by seq: the tab's columns in order,
// seq last; a field named "FKCODEnn" stands for the base-code name (group nn)
// of the code in the field before it. seq not 0: that row alone (a saved row).
QString DetailQuery(int kind, const QString& employeeCode, SqlParams& params, qint64 seq = 0);
// Deletes one detail row: rows deleted, 0 after a failure (its box shown).
qint64 DeleteDetail(int kind, qint64 seq);

// ---- the personnel reports -----------------------------------------------------------

// The report frame's own conditions (workplace, employee range, period) on
// the columns named, each " AND ...", their values appended to params.
using FrameConds = std::function<QString(SqlParams& params, const QString& officeCol, const QString& codeCol,
                                         const QString& dateCol)>;

// 자격면허 현황 (FR22005): licence rows with their employee, of one licence
// code or of all.
QString LicenseReportQuery(const FrameConds& frame, const std::optional<QString>& licenseCode, SqlParams& params);
// 개인이력 현황 (FR22010): history rows with their employee, of one kind or
// of all.
QString HistoryReportQuery(const FrameConds& frame, const std::optional<QString>& eventCode, SqlParams& params);
// 사원입사현황 (FR22015): shown employees by entry date.
QString HiredReportQuery(const FrameConds& frame, SqlParams& params);
// 사원현황(1) (wide: with resident number, address, licence, entry date and
// school, by postcode and address) and 사원현황(2) (the remark, by workplace
// and number); working 0 for every working state.
QString EmployeeReportQuery(bool wide, const FrameConds& frame, qint64 working, SqlParams& params);

}  // namespace insadata
