// Counting logic of the statistics screens, without widgets: a year and its
// filters (or a workplace and the band settings) in, tables of counts out.
// Rows whose class has no place in a grid are left out and described in
// `notes` (one information text each), never written anywhere else. A query
// that fails throws DbError; the screen's trap shows it.
#pragma once

#include "sqlitedb.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace stats {

// ---- the yearly accident filter --------------------------------------------

struct YearFilter {
    QString year;        // four digits
    int type1 = 0;       // reporting state: 0 all, 1 신고, 2 미신고
    int type2 = 0;       // side: 0 all, 1 가해, 2 피해
    qint64 office = 0;   // workplace, 0 all
};

bool IsFourDigitYear(const QString& text);

// The base condition on tvsago_mast (alias m): the year as the date's first
// four characters, then the reporting state, the side and the workplace, each
// bound. `lead` is " WHERE " or " AND "; `extra` stands right after the year.
QString BaseCondition(const YearFilter& f, SqlParams& params, const QString& lead, const QString& extra = {});

// "<what> N<unit> 존재합니다." with the usual request and "(이 데이터는 집계에서 제외됩니다.)".
QString LeftOutNote(const QString& what, qint64 n, const QString& unit, const QString& field);

// The number a class text begins with (leading blanks skipped); false when it
// begins with no digit.
bool LeadingNumber(const QString& text, int* out);

// ---- counts by class ----------------------------------------------------------

// One grid column: its header and the counts of rows 1 and 2 (one-row grids use [1]).
struct CountColumn {
    QString header;
    std::array<qint64, 3> n{};
    std::array<bool, 3> set{};   // a count was written (empty otherwise)
    void add(int row, qint64 v)
    {
        n[size_t(row)] += v;
        set[size_t(row)] = true;
    }
};

struct CountTable {
    bool anyRows = false;           // the query returned rows
    QVector<CountColumn> cols;      // count columns, in order (no "계")
    QStringList notes;              // rows left out
};

// ---- FR72010: months × kinds and injuries --------------------------------------

struct MonthTable {
    // [month 1..12][column 1..8]; column 8 is the damage in thousands of won.
    std::array<std::array<double, 9>, 13> v{};
    std::array<std::array<bool, 9>, 13> set{};
    QStringList notes;
};
MonthTable CountByMonth(const YearFilter& f);

// ---- FR72015: injuries by date ----------------------------------------------------

struct DateRow {
    QString date;
    std::array<qint64, 5> n{};     // columns 2..4
    std::array<bool, 5> set{};
};
QVector<DateRow> CountInjuriesByDate(const YearFilter& f);

// ---- FR72020: maker × model year ---------------------------------------------------

// The model-year column 2..8 for the year text (first four characters of
// caryear) reckoned from the current year; 0 for a year after the current one.
int ModelYearColumn(const QString& yyyy, int currentYear);

struct MakerRow {
    QString maker;                 // "공란" for an empty maker
    std::array<qint64, 9> n{};     // columns 2..8
    std::array<bool, 9> set{};
};
struct MakerTable {
    QVector<MakerRow> rows;
    QStringList notes;
};
MakerTable CountByMakerYear(const YearFilter& f, int currentYear);

// ---- FR72025: causes -----------------------------------------------------------------

struct CauseRow {
    QString cause;                 // trimmed; "공란" for an empty cause
    qint64 n = 0;
};
// Causes in a fixed order (by the trimmed cause); blanks around a cause merge.
QVector<CauseRow> CountByCause(const YearFilter& f);

// ---- FR72030: one-row class grids ---------------------------------------------------

// A grid of one column per distinct value of the class expression, "미결"
// heading the empty one.
CountTable CountClassColumns(const YearFilter& f, const QString& classExpr);

struct FixedGrid {
    QString classExpr;
    int countCols = 0;     // count columns 1..countCols
    int offset = 0;        // column = leading number + offset
    bool undecided = false;   // column 1 is "미결"
    QString what;          // for the note: "사고일자가 올바르지 않은 사고가"
    QString field;         // "사고일자"
};
// The counts of columns 1..countCols (cols[0] is column 1), in row 1.
CountTable CountFixedColumns(const YearFilter& f, const FixedGrid& g);

// The eight grids of FR72030, in order: class expression and fixed layout.
const FixedGrid& AnalysisFixedGrid(int index);   // 2, 3, 4, 6

// ---- FR72035: sex × class -------------------------------------------------------------

// Drivers' accidents by a date-year class (birthday, krdate): a column per
// distinct class, headed by the counted years and the unit, "미결" first.
CountTable CountDriverYearColumns(const YearFilter& f, const QString& dateCol, const QString& unit, int currentYear);
// Drivers' accidents by schooling: column 1 "미결", then one per entry.
CountTable CountDriverSchool(const YearFilter& f, const QStringList& schoolNames);
// Injured persons by their age.
CountTable CountVictimAges(const YearFilter& f);

// ---- FR71005: vehicles and drivers overview ----------------------------------------

// The workplace (0 all) and today's date.
CountTable CountVehiclesByModel(qint64 office, const QString& today);
CountTable CountVehiclesByYear(qint64 office, const QString& today);

// The band boxes: texts of start, end and step as typed.
struct BandBoxes {
    QString start, end, step;
};
struct Bands {
    int start = 0, end = 0, step = 1;
    bool startSet = false, endSet = false;
    bool open = false;              // end box at 0: an "이상" column after the bands
    QStringList headers;            // band columns (and the "이상" column)
};
// A value above 0 replaces the default, rounded half to even; a step that
// rounds to 0 is 1. The unit is "세" or "년".
Bands MakeBands(const BandBoxes& boxes, int defStart, int defEnd, const QString& unit);

// Age bands by sex (birthday); service bands by sex (krdate); schooling by sex.
CountTable CountAgeBands(qint64 office, int currentYear, const BandBoxes& boxes);
CountTable CountServiceBands(qint64 office, int currentYear, const BandBoxes& boxes);
CountTable CountEmployeeSchool(qint64 office, const QStringList& schoolNames);

}  // namespace stats
