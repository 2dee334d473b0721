// The accident register's data logic without widgets: the queries of the
// accident list, the people grid, the expense view and the five accident
// reports, and the delete of an accident with its persons.
#pragma once

#include "search.h"
#include "sqlitedb.h"

#include <QList>
#include <QString>

namespace sagologic {

// The accident list's search fields, in combo order.
const SearchKeys& AccidentFindKeys();

// The accident list's filters: side 0 all, 1 가해, 2 피해; office 0 all.
struct ListFilter {
    int side = 0;
    qint64 office = 0;
    QString findColumn;  // one of AccidentFindKeys' columns (anything else: the first)
    QString word;
    QString modeItem;    // the match-mode item as shown
    qint64 mno = 0;      // not 0: that accident alone, whatever the filters (a saved row)
};
QString AccidentListQuery(const ListFilter& f, SqlParams& params);

// The persons of one accident in the order they were entered; seq not 0:
// that person alone (a saved row).
QString PeopleOfAccidentQuery(qint64 mno, SqlParams& params, qint64 seq = 0);

// The payment lines of one accident (expense view): both blocks of each
// person with a total other than 0, by closing date, then person.
QString ExpenseViewQuery(qint64 mno, SqlParams& params);

// The filters the accident reports share; 0 / empty sets no condition.
struct ReportFilter {
    qint64 office = 0;
    QString codeFrom, codeTo;   // driver's employee code range, each bound alone
    bool period = false;
    QString date1, date2;
    int side = 0;               // type2: 1 가해, 2 피해
    int report = 0;             // type1: 1 신고, 2 미신고
    int kind = 0;               // type3: 1 대인, 2 대물, 3 병합
};
// FR41015/20/25: the accidents with their driver's name, in the given order.
enum class AccidentOrder { ByDate, ByEmployee, ByWorkplace };
QString AccidentReportQuery(const ReportFilter& f, AccidentOrder order, SqlParams& params);
// FR41033: one row per payment block with a total other than 0; the period
// tests the block's closing date, the side, kind and report kind the accident's.
QString ExpenseReportQuery(const ReportFilter& f, SqlParams& params);
// FR41035: one row per person; side and report kind test the person's columns.
QString PeopleReportQuery(const ReportFilter& f, SqlParams& params);

// Value words of the one-character codes ("" for any other value).
QString DamageKindText(const QString& type3);   // 대인 / 대물 / 병합
QString PersonSideText(const QString& type2);   // 가해자 / 피해자
QString SexText(const QString& sex);            // 남 / 여

enum class DeleteOutcome { Deleted, Gone, Failed };
// Deletes the accident and its persons in one transaction; a fault rolls
// everything back (kept as the last error; its cause in *error).
DeleteOutcome DeleteAccident(qint64 mno, QString* error = nullptr);

}  // namespace sagologic
