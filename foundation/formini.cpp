/*
 * Keeps window positions, grid layouts and report-column choices as text in one ini file per form.
 * The writers turn their values into key/value pairs and hand them to WriteKeys, which loads the
 * file, sets just those keys and saves it. The readers open the file anew on each call and share
 * no state. A missing or unloadable file gives them empty results, or the default of printed for a
 * report column.
 */
#include "formini.h"

#include "inifile.h"
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cmath>

namespace FormIni {

void WriteKeys(const QString& formName, const QString& suffix, const QString& section,
               const QList<QPair<QString, QString>>& values)
{
    ProgramFolder::makePrivateFolder(Folder());
    IniFile ini(FilePath(formName, suffix));
    // Loaded before setting, so that the other sections and keys of the form's file are still
    // there when it is saved.
    ini.load();
    for (const auto& kv : values) ini.setValue(section, kv.first, kv.second);
    ini.save(/*ownerOnly=*/true);
}

QString Folder() { return ProgramFolder::file(QStringLiteral("FormIni")); }

QString FilePath(const QString& formName, const QString& suffix)
{
    return ProgramFolder::file(QStringLiteral("FormIni/") + formName + suffix + QStringLiteral(".ini"));
}

// The cut comes before the trim, so leading blanks use up part of the 9 characters: "1234567.125"
// is read as 1234567.1.
std::optional<double> ParseIniNumber(const QString& raw)
{
    // The profile buffer holds 9 characters of a value.
    const QString v = raw.left(9).trimmed();
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(v).hasMatch()) return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Text of the right form can still be out of range, such as "1e999".
    if (!ok) return std::nullopt;
    return d;
}

std::optional<double> ReadNumber(const QString& file, const QString& section, const QString& key)
{
    IniFile ini(file);
    if (!QFile::exists(file) || !ini.load()) return std::nullopt;
    if (!ini.contains(section, key)) return std::nullopt;
    return ParseIniNumber(ini.value(section, key));
}

// Each value stands alone: an unreadable Width leaves only width empty.
FormPosition ReadFormPosition(const QString& file)
{
    FormPosition p;
    IniFile ini(file);
    if (!QFile::exists(file) || !ini.load()) return p;
    auto num = [&](const char* key) -> std::optional<double> {
        const QString k = QString::fromLatin1(key);
        if (!ini.contains(kPosSection, k)) return std::nullopt;
        return ParseIniNumber(ini.value(kPosSection, k));
    };
    p.left = num("Left");
    p.top = num("Top");
    p.width = num("Width");
    p.height = num("Height");
    // The fraction is dropped, so "1.9" gives 1.
    if (const auto ws = num("WindowState")) p.windowState = int(*ws);
    return p;
}

void WriteFormPosition(const QString& formName, const QString& suffix, int windowState, double left, double top,
                       double width, double height)
{
    // WriteKeys leaves unlisted keys as they are, so a short list preserves the earlier position.
    QList<QPair<QString, QString>> values = {{QStringLiteral("WindowState"), QString::number(windowState)}};
    // A maximized form keeps the last normal position and size in the file.
    if (windowState != wsMaximized) {
        values << qMakePair(QStringLiteral("Left"), NumberText(left)) << qMakePair(QStringLiteral("Top"), NumberText(top))
               << qMakePair(QStringLiteral("Width"), NumberText(width))
               << qMakePair(QStringLiteral("Height"), NumberText(height));
    }
    WriteKeys(formName, suffix, kPosSection, values);
}

// The header grows with the rows up to 20: 15 gives 17, while 18 and 30 both give 20.
double HeaderRowHeightFor(double rowHeight) { return rowHeight >= 18 ? 20 : rowHeight + 2; }

GridLayout ReadGridLayout(const QString& file, const QString& grid, int lastCol)
{
    GridLayout g;
    IniFile ini(file);
    if (!QFile::exists(file) || !ini.load()) return g;
    const QString cols = ColsWidthSection(grid);
    for (int c = 1; c <= lastCol; ++c) {
        const QString key = QString::number(c);
        if (!ini.contains(cols, key)) continue;
        // Unlike the font size and row height below, a width of 0 or less is kept.
        if (const auto w = ParseIniNumber(ini.value(cols, key))) g.colWidths.insert(c, *w);
    }
    const QString gen = GeneralSection(grid);
    if (ini.contains(gen, QStringLiteral("FontSize"))) {
        const auto f = ParseIniNumber(ini.value(gen, QStringLiteral("FontSize")));
        if (f && *f > 0) g.fontSize = *f;
    }
    if (ini.contains(gen, QStringLiteral("RowHeight"))) {
        const auto h = ParseIniNumber(ini.value(gen, QStringLiteral("RowHeight")));
        if (h && *h > 0) {
            g.rowHeight = *h;
            g.headerRowHeight = HeaderRowHeightFor(*h);
        }
    }
    return g;
}

void WriteColWidth(const QString& formName, const QString& suffix, const QString& grid, int col, double width)
{
    WriteKeys(formName, suffix, ColsWidthSection(grid), {{QString::number(col), NumberText(width)}});
}

// The value is stored as given; ReadGridLayout later ignores a FontSize or RowHeight that is not a
// number above 0.
void WriteGridGeneral(const QString& formName, const QString& suffix, const QString& grid, const QString& key,
                      const QString& value)
{
    WriteKeys(formName, suffix, GeneralSection(grid), {{key, value}});
}

bool IsReportColumn(const QString& formName, const QString& grid, int col, const QString& suffix)
{
    const QString file = FilePath(formName, suffix);
    IniFile ini(file);
    // With nothing saved, every column is printed.
    if (!QFile::exists(file) || !ini.load()) return true;
    return ini.value(ReportColSection(grid), QString::number(col), QStringLiteral("1")).trimmed()
           != QLatin1String("0");
}

void SetReportColumn(const QString& formName, const QString& grid, int col, bool printed, const QString& suffix)
{
    WriteKeys(formName, suffix, ReportColSection(grid),
              {{QString::number(col), printed ? QStringLiteral("1") : QStringLiteral("0")}});
}

bool DeleteFile(const QString& formAndSuffix)
{
    const QString file = FilePath(formAndSuffix);
    if (!QFile::exists(file)) return true;
    return QFile::remove(file);
}

QString NumberText(double v)
{
    // Single precision, as the files have always held (1230, 12.75).
    const double f = double(float(v));
    // The bound keeps infinity and huge values away from the integer conversion.
    if (f == std::trunc(f) && std::fabs(f) < 1e9) return QString::number(qint64(f));
    // Seven digits hide the single-precision remainder: 0.1 is held as about 0.100000001 and
    // written as "0.1".
    return QString::number(f, 'g', 7);
}

}  // namespace FormIni
