// The data side of the vehicle register, apart from its widgets: the vehicle
// record with its field table, loading and saving a vehicle with its customer
// row, the guarded delete, and the queries of the list, the picker and the
// vehicle reports. Values are always bound.
#pragma once

#include "search.h"
#include "sqlitedb.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace carlogic {

// ---- the vehicle record ----------------------------------------------------------

enum class FieldKind {
    Text,       // one-line text
    Memo,       // multi-line text (bigo2)
    Date,       // "YYYY-MM-DD" or empty
    Number,     // whole number (rounded to the nearest on save)
    List,       // a base-code name chosen from a list (maker, vehicle kind)
    Workplace,  // the workplace code (tvocode)
};

struct CarField {
    QString column;   // delcar column
    QString caption;  // the label without its leading blanks and "*"
    FieldKind kind;
    int maxChars;     // longest text the column takes, in characters; 0 for numbers
    bool required;
};

// Every field the vehicle dialog edits, in the order of the insert statement
// (ocode and regdate are the save's own). Limits of the columns the schema
// adds come from the schema itself; the accounting product's own columns
// (carno, carmodel, carmakeyear, sa_name, sa_item, bigo) carry the dialog's limits.
const QVector<CarField>& CarFields();
// The field of a column; nullptr for an unknown one.
const CarField* FindCarField(const QString& column);

// A vehicle as the dialog shows it: every column of CarFields() as text
// (numbers as their plain decimal text, the workplace as its code).
struct CarRecord {
    qint64 code = 0;  // delcar.code; 0 for a vehicle not stored yet
    QHash<QString, QString> values;
    // Number columns written back as they were read, not as whole numbers:
    // a figure finer than the dialog's box that the user left as it was.
    QHash<QString, QVariant> kept;

    QString value(const QString& column) const { return values.value(column); }
    void set(const QString& column, const QString& text) { values.insert(column, text); }
    QString carno() const { return value(QStringLiteral("carno")); }
    QString carcode() const { return value(QStringLiteral("carcode")); }
};

// The vehicle code a vehicle number suggests: its last four characters (all
// of it when shorter), blanks at both ends removed first.
QString CodeFromCarNo(const QString& sCarNo);

// The pick result of a vehicle: key, NUL, vehicle number.
QString CarPickResult(qint64 code, const QString& sCarNo);

// Reads the vehicle with that key into rec (code set); false when there is no
// such row (rec unchanged) or the read failed (its fault box shown).
bool LoadCar(qint64 code, CarRecord& rec);

enum class SaveOutcome {
    Saved,      // written and committed
    Cancelled,  // the user answered No to a question; nothing written, nothing more said
    Refused,    // a check refused the values (its message shown); focusColumn names the field
    Failed,     // the database refused or nothing changed (message shown); nothing kept
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    QString focusColumn;  // the field to focus after Refused
    bool reusedCustomer = false;  // an orphaned vehicle customer was taken over
};

// Saves the vehicle as the dialog does on "저장 F2". mode 1 adds (rec.code is
// set to the new key), 2 edits the row rec.code. In order: the required code
// and number, each value's length, the duplicate-number question (among
// vehicles with ocode 1, the edited one excepted), on add the vehicle code
// unique in delcar and free in customer (an orphaned vehicle customer is
// reused after a question), then the vehicle with its customer and
// opening-balance rows (add) or its customer's vehicle name and engine type
// (edit) in one transaction. Messages go through the message seam.
SaveResult SaveCar(int mode, CarRecord& rec);

enum class DeleteOutcome { Deleted, InUse, NotFound, Failed };
// Deletes the vehicle unless sales or purchase vouchers name it, by its key or
// (as fuel issues do) by its customer code; the checks
// and the delete (its repair lines go with it) run in one transaction. The
// in-use message, the not-deleted warning or the error box is shown here.
DeleteOutcome DeleteCar(qint64 code);

// ---- the vehicle list (FBCar_admin) -------------------------------------------------

// The list's search fields, in combo order.
const SearchKeys& CarListFindKeys();

struct CarListFilter {
    qint64 office = 0;   // 0: every workplace (never a vehicle without one)
    QString findColumn;  // column of the chosen search field
    QString word;        // empty: no search
    QString modeItem;    // the match-mode combo's item text
    qint64 code = 0;     // not 0: that vehicle alone, whatever the filters (a saved row)
};
// SELECT tvocode, code, carno, carmaker, carserial, carmodel, wondform,
// cargroup, enddate, carmakeyear, bigo ... ORDER BY carno, code.
QString CarListQuery(const CarListFilter& f, SqlParams& params);

// ---- the vehicle picker (FBCar_sel) ---------------------------------------------------

// Vehicles with ocode 1; sSearchCond (values in condParams) from the
// search-field list, empty for none. Columns: code, carcode, carno,
// carserial, carmodel, wondform, carmakeyear; ORDER BY carno, code.
QString CarPickerQuery(const QString& sSearchCond, const SqlParams& condParams, SqlParams& params);

// ---- the vehicle reports -------------------------------------------------------------

enum class CarReport { FR31015, FR31020, FR31023, FR31025, FR31030, FR31032, FR31035 };

struct ReportColumn {
    QString header;  // first header row ("" under a group header's span)
    QString sub;     // second header row (FR31035 only)
    double width;    // grid character units; 0: the grid's default
    bool number;     // whole-number cell
    bool hidden;
};

struct CarReportInfo {
    QString form;         // "FR31025"
    QString caption;      // "계속검사 만기현황" (also the print title)
    QString rightsTitle;  // "[토반]계속검사만기현황"
    bool wide;            // 14000 twips wide, else 10000
    QString dateLabel;    // "계속검사:"; empty without a date filter (FR31015, FR31035)
    QString dateColumn;   // column the date range tests (FR31035: by contract kind)
    QString dateItem;     // ", 계속검사일: " of the print summary
    bool periodLayout;    // FR31025/30/32: the period columns
    bool shortDates;      // dates shown from their third character
    int keyColumn;        // grid column holding the vehicle key
};
const CarReportInfo& ReportInfo(CarReport r);
// The report of a form name; false when none.
bool ReportOfForm(const QString& sForm, CarReport& r);
const QVector<ReportColumn>& ReportColumns(CarReport r);

// FR31035's contract kinds ("대인공제1", "대인공제2", "대물공제").
QStringList ContractKinds();

struct CarReportFilter {
    qint64 office = 0;        // 0: every workplace (never a vehicle without one)
    QString officeText;       // the workplace item's name part: "전지역" or the name
    QString carFromText;      // what the vehicle find boxes show
    QString carFromCode;      // their found key; empty: no bound
    QString carToText;
    QString carToCode;
    QString dateFrom;         // "YYYY-MM-DD" or empty
    QString dateTo;
    int contractKind = 0;     // FR31035: index into ContractKinds()
};

// The report's statement with its filters bound.
QString CarReportQuery(CarReport r, const CarReportFilter& f, SqlParams& params);
// Runs it; the row count, or -1 after the data layer's box.
int OpenCarReport(CarReport r, const CarReportFilter& f, Recordset& rs);
// The cell texts of the current record, columns 1 to the last; column 1 is
// officeName (the workplace name of tvocode, which the screen looks up).
QStringList CarReportCells(CarReport r, const Recordset& rs, const QString& officeName);
// The left print header: "( 근무지: 전지역, 차량: 전체 )" and its date part.
QString CarReportSummary(CarReport r, const CarReportFilter& f);
// A stored date from its third character on ("2024-05-31" -> "24-05-31").
QString ShortDate(const QString& sDate);

// The sums of FR31035's three amount columns over the listed vehicles, as
// its "[합 계]" row shows them.
struct ContractTotals {
    double dg1 = 0;
    double dg2 = 0;
    double dm = 0;
};
ContractTotals SumContracts(const Recordset& rs);

}  // namespace carlogic

// What a vehicle dialog offers the screens it calls back after a save
// (SyncUpdateDCar): the values just saved, with the key.
class ICarRecordView {
public:
    virtual ~ICarRecordView() = default;
    virtual carlogic::CarRecord SavedCar() const = 0;
};
