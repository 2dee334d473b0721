// The data side of the repair register and of the repair and purchase
// reports, apart from their widgets: the repairer's VAT mode and how it
// turns a typed amount into the stored one, the register's list, its line
// writes, and the statements and print summaries of the four reports.
// Values are always bound.
#pragma once

#include "sqlitedb.h"

#include <QHash>
#include <QString>

namespace repairs {

// ---- the repairer's VAT mode (customer.taxmode) ----------------------------------

enum TaxMode { txNone = 0, txIncluded = 1, txSeparate = 2 };

// The repairer's VAT mode; -1 when there is no such customer. Throws DbError.
int TaxModeOf(const QString& sCustCode);
// The VAT label's text for a mode ("( 부가세: 별도 )"); empty for an unknown mode.
QString VatLabelText(int nTaxMode);
// Mode 2 shows its label in red.
inline bool VatLabelRed(int nTaxMode) { return nTaxMode == txSeparate; }

// The amount stored for a typed one: mode 2 adds 10 % VAT (x 1.1); every mode
// rounds half away from zero to the amount's decimals, so what is stored is
// what the whole-number cell shows (10000 x 1.1 is 11000, not 11000.000000000002).
double StoredAmount(double typed, int nTaxMode, int nDecimals);

// ---- the register's lines (carrepair) ------------------------------------------------

struct RepairLine {
    qint64 seq = 0;        // 0 until stored
    QString dealdate;      // "YYYY-MM-DD" or empty
    qint64 cacode = 0;     // delcar.code
    QString carno;         // shown only
    QString details;
    double qnt = 0;
    double total = 0;
    QString bigo;
};

// Reads the line of the current record of a list or line query.
RepairLine LineFromRecord(const Recordset& rs);

struct ListFilter {
    QString custCode;          // the repairer; required
    bool term = false;         // the period applies
    QString dateFrom, dateTo;  // "YYYY-MM-DD"
};
// The repairer's lines with their vehicle numbers, by date and seq.
QString RepairListQuery(const ListFilter& f, SqlParams& params);
// One line by its key, with the columns of the list query.
QString RepairLineQuery(qint64 seq, SqlParams& params);

// The columns of a line that a cell edit changes.
enum class LineField { DealDate, Vehicle, Details, Qnt, Total, Bigo };

// Inserts the line for the repairer; its new seq, 0 when the statement failed
// (the data layer's box shown).
qint64 InsertRepairLine(const RepairLine& line, const QString& sCustCode);

enum class WriteOutcome { Written, NoRow, Failed };
// Writes one field of a stored line. The line must still be as it was listed
// (stored, every column compared): a line deleted or changed elsewhere
// matches nothing and gives NoRow, so a stale screen never overwrites it.
WriteOutcome UpdateRepairLine(const RepairLine& stored, LineField field, const RepairLine& changed);
WriteOutcome DeleteRepairLine(qint64 seq);

// ---- the repair reports (FR32015, FR32020, FR32025) ----------------------------------

enum class RepairReport { FR32015, FR32020, FR32025 };

struct RepairReportFilter {
    qint64 office = 0;        // 0: every workplace (no condition at all)
    QString custCode;         // the found repairer; empty: every repairer
    QString carFromText;      // the vehicle numbers the find boxes show
    QString carFromCode;      // their found keys; empty: no bound
    QString carToText;
    QString carToCode;
    bool term = false;
    QString dateFrom, dateTo;
};
// SELECT ca.tvocode, ca.carcode, ca.carno, s.dealdate, c.code AS ccode,
// c.compalias, s.details, s.qnt, s.total, s.bigo, s.seq ... in the report's order.
QString RepairReportQuery(RepairReport r, const RepairReportFilter& f, SqlParams& params);
// The report's own part of the print summary: ", 차량: " with the range the
// boxes show (or "전체"), then ", " and the repairer's name when one is found.
QString RepairOwnSummary(const QString& sCarFrom, const QString& sCarTo, const QString& sCustName);

// ---- the purchases report (FR33010) ---------------------------------------------------

struct PurchaseFilter {
    QString dateFrom, dateTo;  // always applied
    qint64 store = -1;         // below 0: every storehouse
    QString prodCode;          // empty: every product
};
// The purchase lines (buy, tcode 1) with supplier and product, by date,
// storehouse, supplier and line.
QString PurchaseQuery(const PurchaseFilter& f, SqlParams& params);
// "( 창고: 본창고, 기간: 2004-03-01 ~ 2004-03-31[, 상품: 경유] )".
QString PurchaseSummary(const QString& sStoreText, const QString& sFrom, const QString& sTo, const QString& sProdName);
// "2004-01-31" -> "04-01-31".
QString DateFromThirdChar(const QString& sDate);

}  // namespace repairs
