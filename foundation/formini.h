// Per-form layout files FormIni/<form><suffix>.ini in the program folder:
// the form's position and size, each grid's column widths, font size, row
// height and report-column choice. Windows-profile format (UTF-8) through
// IniFile. Reading never creates anything; writing makes the folder.
#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <optional>

namespace FormIni {

// Sections and keys as the files name them.
inline const QString kPosSection = QStringLiteral("FormPosition");
inline QString ColsWidthSection(const QString& grid) { return grid + QStringLiteral("_ColsWidth"); }
inline QString GeneralSection(const QString& grid) { return grid + QStringLiteral("_General"); }
inline QString ReportColSection(const QString& grid) { return grid + QStringLiteral("_RPTCOL"); }

// Window states as stored.
enum WindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

// FormIni/<form><suffix>.ini below the program folder.
QString FilePath(const QString& formName, const QString& suffix = {});
QString Folder();

// A stored value as a number: at most its first 9 characters are seen, blanks
// at both ends removed; a value that is not numeric as a whole is no number.
std::optional<double> ParseIniNumber(const QString& raw);
std::optional<double> ReadNumber(const QString& file, const QString& section, const QString& key);

// What a form's file holds; absent values are empty.
struct FormPosition {
    std::optional<double> left, top, width, height;
    std::optional<int> windowState;
};
FormPosition ReadFormPosition(const QString& file);
// Writes WindowState, and Left/Top/Width/Height unless maximized.
void WriteFormPosition(const QString& formName, const QString& suffix, int windowState, double left,
                       double top, double width, double height);

// A grid's saved layout, already filtered: only numbers, font size and row
// height only when greater than 0.
struct GridLayout {
    QMap<int, double> colWidths;          // column number (1..lastCol) -> width
    std::optional<double> fontSize;       // cells; the header row stays at kHeaderFontSize
    std::optional<double> rowHeight;      // all rows
    std::optional<double> headerRowHeight;  // from rowHeight: 20 when 18 or more, else rowHeight + 2
};
inline constexpr double kHeaderFontSize = 10;
GridLayout ReadGridLayout(const QString& file, const QString& grid, int lastCol);
double HeaderRowHeightFor(double rowHeight);

void WriteColWidth(const QString& formName, const QString& suffix, const QString& grid, int col,
                   double width);
// One key of the grid's _General section (FontSize, RowHeight).
void WriteGridGeneral(const QString& formName, const QString& suffix, const QString& grid,
                      const QString& key, const QString& value);

// Writes keys of one section into the form's file, the folder made when
// missing; the folder and the file are the user's alone (0700, 0600). As with
// the platform's profile functions, a file that cannot be written is not updated.
void WriteKeys(const QString& formName, const QString& suffix, const QString& section,
               const QList<QPair<QString, QString>>& values);

// Report-column choice: a missing key counts as printed.
bool IsReportColumn(const QString& formName, const QString& grid, int col, const QString& suffix = {});
void SetReportColumn(const QString& formName, const QString& grid, int col, bool printed,
                     const QString& suffix = {});

// Deletes FormIni/<formAndSuffix>.ini when it exists; false only when an
// existing file could not be removed.
bool DeleteFile(const QString& formAndSuffix);

// Numbers as the files write them: whole numbers without decimals.
QString NumberText(double v);

}  // namespace FormIni
