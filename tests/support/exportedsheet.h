// Reading an exported workbook back and holding it against the grid it came
// from: the rows a report's Excel file has must be the rows its screen shows.
#pragma once

#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class ReportForm;
class TestEnv;
namespace grid { class SpreadGrid; }

namespace testexcel {

// A worksheet as texts: rows from the top, cells from column A; numbers as
// QString::number(value, 'g', 15), empty cells "", no trailing empty cells.
using Table = QVector<QStringList>;

// The first worksheet of an .xlsx (shared strings resolved).
Table ReadSheet(const QString& xlsx);

// The cells of the first worksheet of an .xlsx written as numbers, each as
// (column, row) from 0 in the places ReadSheet gives.
QSet<QPoint> ReadNumberCells(const QString& xlsx);

// A worksheet column as the file's <cols> sets it: its width in the sheet's
// character units (0 when none is set) and whether it is hidden.
struct Column {
    double width = 0;
    bool hidden = false;
};
// The columns of the first worksheet of an .xlsx, from column A.
QVector<Column> ReadColumns(const QString& xlsx);

// The width a text needs in a sheet, in its character units (the digits of its
// font): wide letters such as Hangul take two; the widest line counts.
double TextChars(const QString& text);

// "" when the file's columns show whole what the screen shows: a column hidden
// on the screen is hidden, every other one at least as wide as the grid makes
// it and as its header texts, numbers and short texts (codes, names, dates,
// plates: one word up to 20 characters or any text up to 10) need, the row
// labels' column as its labels; else the first difference in words.
QString WidthDifference(grid::SpreadGrid* g, const QVector<Column>& columns);

// What the grid shows, as its export must write it: the column-header rows
// (a span's text in its first cell), then every row; when the row headers hold
// texts of their own rather than running numbers, they come first in each row,
// under the corner text.
Table ScreenTable(grid::SpreadGrid* g);

// The places in ScreenTable of the grid's number cells.
QSet<QPoint> ScreenNumberCells(grid::SpreadGrid* g);

// "" when the tables agree, else the first difference in words.
QString Difference(const Table& screen, const Table& sheet);

// The report forms (menu items named FR…) that registerForms makes openable;
// the form registry is left empty.
QStringList RegisteredReports(const std::function<void()>& registerForms);

// Opens a registered report as the menu does; nullptr when the form is not a
// report. The caller deletes it.
ReportForm* OpenReport(const QString& name);

// A report opened as the menu opens it, after registerForms has made its
// subsystem's forms openable; the registry is emptied again when it goes.
class OpenedReport {
public:
    OpenedReport(const std::function<void()>& registerForms, const QString& name);
    ~OpenedReport();
    ReportForm* get() const { return form_.get(); }
    ReportForm* operator->() const { return form_.get(); }
    ReportForm& operator*() const { return *form_; }
    explicit operator bool() const { return form_ != nullptr; }

private:
    std::unique_ptr<ReportForm> form_;
};

// Exports the report's grid with its Excel button (the question answered by
// the test's default, Yes) and compares the file with the screen; when
// totalLabel is not empty, the screen's last row must carry it (row header or
// a cell) and its figures must be number cells. "" when all agree (number
// cells written as numbers, text cells as texts, the columns' widths too),
// else what differs.
QString CompareExportWithScreen(TestEnv& env, ReportForm* form, const QString& totalLabel);

}  // namespace testexcel
