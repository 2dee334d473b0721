/*
 * Reads an exported .xlsx back by unzipping its XML parts and compares it with the grid on the
 * screen. Both sides are turned into the same shape, a Table of texts plus a set of number-cell
 * places, so that plain comparison finds the differences. CompareExportWithScreen ties it
 * together: it checks the total row, presses the export button, then compares texts, cell types
 * and column widths in that order and returns the first difference. Screen and file columns line
 * up only because the functions that place grid cells in the sheet use the same rowLabels test to
 * decide whether the row headers take up column A.
 */
#include "exportedsheet.h"

#include "fakeseams.h"
#include "formregistry.h"
#include "menutable.h"
#include "reportframe.h"
#include "spreadgrid.h"

#include <QProcess>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>

namespace testexcel {

namespace {

QByteArray unzip(const QString& file, const QString& member)
{
    QProcess p;
    // With -p the member goes to standard output and nothing is written to disk. If the program
    // cannot start or the member is missing, the result is empty and the XML loops end without
    // finding anything.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(20000);
    return p.readAllStandardOutput();
}

// Fifteen digits drop binary rounding noise: 0.1 + 0.2 becomes "0.3". Screen and file values both
// pass through here, so equal figures give equal texts.
QString numberText(double v) { return QString::number(v, 'g', 15); }

void trim(QStringList& row)
{
    while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
}

// "BC12" -> column 54 (0-based 54), row 11 (0-based).
void cellRef(const QString& ref, int* col, int* row)
{
    // The letters are digits in base 26 with A as 1: B gives 2, then C gives 2 * 26 + 3 = 55, and
    // taking 1 off leaves 54.
    int c = 0, i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) c = c * 26 + (ref[i].unicode() - 'A' + 1);
    *col = c - 1;
    *row = ref.mid(i).toInt() - 1;
}

// True when the row headers hold texts of their own: the export writes them first.
bool rowLabels(grid::SpreadSheet* s)
{
    if (!s->look().rowHeadersShow) return false;
    for (int r = 1; r <= s->maxRows(); ++r) {
        const QString h = s->headerData(r - 1, Qt::Vertical, Qt::DisplayRole).toString();
        // A header that is blank or just its own row number is no label. A single other text is
        // enough, and it shifts the whole sheet one column to the right.
        if (h != QString::number(r) && !h.trimmed().isEmpty()) return true;
    }
    return false;
}

// A text the screen fits its column to: one word up to 20 characters or any up to 10.
bool shortText(const QString& t)
{
    // "2024-01-15" passes by its length of 10; "2024-01-15 10:30" has 16 characters and a space,
    // so it does not.
    return t.size() <= 10 || (t.size() <= 20 && std::none_of(t.begin(), t.end(), [](QChar c) { return c.isSpace(); }));
}

}  // namespace

QVector<Column> ReadColumns(const QString& xlsx)
{
    QVector<Column> cols;
    QXmlStreamReader x(unzip(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!x.atEnd()) {
        x.readNext();
        // The widths are complete at this end tag, so the cell data after it need not be parsed.
        if (x.isEndElement() && x.name() == QLatin1String("cols")) break;
        if (!x.isStartElement() || x.name() != QLatin1String("col")) continue;
        const auto a = x.attributes();
        Column c;
        c.width = a.value(QLatin1String("width")).toDouble();
        c.hidden = a.value(QLatin1String("hidden")) == QLatin1String("1");
        const int first = a.value(QLatin1String("min")).toInt(), last = a.value(QLatin1String("max")).toInt();
        // A missing min or max reads as 0 and is skipped here, which keeps the index i - 1 below
        // from going negative.
        if (first < 1 || last < first) continue;
        // One element can cover a range: min 3 and max 5 fill indexes 2 to 4. Columns in a gap
        // keep the default, width 0 and not hidden.
        if (cols.size() < last) cols.resize(last);
        for (int i = first; i <= last; ++i) cols[i - 1] = c;
    }
    return cols;
}

double TextChars(const QString& text)
{
    double widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        double n = 0;
        // Code units from U+1100, where the Hangul Jamo begin, count two: "가A1" needs 4.
        for (QChar ch : line.trimmed()) n += ch.unicode() >= 0x1100 ? 2 : 1;
        widest = std::max(widest, n);
    }
    return widest;
}

QString WidthDifference(grid::SpreadGrid* g, const QVector<Column>& columns)
{
    grid::SpreadSheet* s = g->sheet();
    const int first = rowLabels(s) ? 0 : 1;
    for (int c = first; c <= s->maxCols(); ++c) {
        // Past the end of the file's list this is a default Column, so a visible grid column the
        // file sets no width for fails the width check below.
        const Column col = columns.value(c - first);
        const QString name = QStringLiteral("sheet column %1 (grid column %2)").arg(c - first + 1).arg(c);
        // A width of 0 on the screen counts as hidden too. Column 0, the row labels, is never
        // expected to be hidden.
        const bool hidden = c > 0 && (s->colHidden(c) || s->colWidth(c) <= 0);
        if (col.hidden != hidden)
            return name + (hidden ? QStringLiteral(" is not hidden") : QStringLiteral(" is hidden"));
        if (hidden) continue;
        double need = c > 0 ? s->colWidth(c) : 0;
        QString widest = QStringLiteral("the grid's width");
        // Raises need to the widest text so far and remembers that text, so the message can name
        // what does not fit.
        auto take = [&](const QString& text) {
            if (TextChars(text) > need) {
                need = TextChars(text);
                widest = QLatin1Char('"') + text + QLatin1Char('"');
            }
        };
        for (int h = 0; h < s->colHeaderRows(); ++h) {
            const auto& spans = s->headerSpans();
            // A header spread over several columns need not fit into one of them, so it sets no
            // width.
            if (std::none_of(spans.begin(), spans.end(),
                             [&](const grid::Span& sp) { return sp.contains(c, h) && sp.cols > 1; }))
                take(s->headerText(h, c));
        }
        for (int r = 1; r <= s->maxRows(); ++r) {
            if (c == 0) {
                take(s->headerData(r - 1, Qt::Vertical, Qt::DisplayRole).toString());
                continue;
            }
            const grid::Span* sp = s->spanAt(c, r);
            // Cells merged with the one above or spanning several columns say nothing about the
            // width of this one.
            if (s->isEmpty(c, r) || s->mergedWithAbove(c, r) || (sp && sp->cols > 1)) continue;
            const QString text = s->displayText(c, r);
            // Longer texts with spaces are left out, so a remark of many words does not call for a
            // wide column.
            if (s->isNumberCell(c, r) || shortText(text)) take(text);
        }
        if (col.width < need)
            return name + QStringLiteral(": width %1 in the file, %2 needs %3").arg(col.width).arg(widest).arg(need);
    }
    return {};
}

namespace {
// Every cell of the first sheet that holds a value: its place, its type
// attribute ("s" a shared string, "" or "n" a number) and the value's text.
void forEachCell(const QString& xlsx, const std::function<void(int, int, const QString&, const QString&)>& fn)
{
    QXmlStreamReader x(unzip(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    int col = 0, row = 0;
    QString type;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == QLatin1String("c")) {
            // Place and type are kept from the <c> tag until its <v> arrives. A cell without <v>,
            // such as an empty one with only a style, is never reported.
            cellRef(x.attributes().value(QLatin1String("r")).toString(), &col, &row);
            type = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.name() == QLatin1String("v")) {
            fn(col, row, type, x.readElementText());
        }
    }
}

}  // namespace

Table ReadSheet(const QString& xlsx)
{
    QStringList strings;
    {
        QXmlStreamReader x(unzip(xlsx, QStringLiteral("xl/sharedStrings.xml")));
        QString cur;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                cur.clear();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                inSi = false;
                // Stored even when empty, because cells refer to these strings by position; a
                // skipped entry would shift those after it.
                strings << cur;
            } else if (inSi && x.isStartElement() && x.name() == QLatin1String("t")) {
                // A formatted string may be split into several <t> runs within one <si>; they are
                // joined.
                cur += x.readElementText();
            }
        }
    }
    Table t;
    forEachCell(xlsx, [&](int col, int row, const QString& type, const QString& v) {
        // Going through a double makes "12.50" in the file equal to 12.5 on the screen.
        const QString text = type == QLatin1String("s") ? strings.value(v.toInt()) : numberText(v.toDouble());
        // The file may leave out empty rows and cells, so the table grows up to each place as it
        // comes.
        if (t.size() <= row) t.resize(row + 1);
        QStringList& r = t[row];
        while (r.size() <= col) r << QString();
        r[col] = text;
    });
    for (QStringList& r : t) trim(r);
    return t;
}

QSet<QPoint> ReadNumberCells(const QString& xlsx)
{
    QSet<QPoint> out;
    forEachCell(xlsx, [&](int col, int row, const QString& type, const QString&) {
        // In a worksheet a cell without a type attribute is a number.
        if (type.isEmpty() || type == QLatin1String("n")) out.insert(QPoint(col, row));
    });
    return out;
}

QSet<QPoint> ScreenNumberCells(grid::SpreadGrid* g)
{
    grid::SpreadSheet* s = g->sheet();
    const int first = rowLabels(s) ? 0 : 1;
    QSet<QPoint> out;
    for (int r = 1; r <= s->maxRows(); ++r)
        for (int c = 1; c <= s->maxCols(); ++c)
            if (!s->isEmpty(c, r) && s->isNumberCell(c, r)) out.insert(QPoint(c - first, s->colHeaderRows() + r - 1));
    return out;
}

Table ScreenTable(grid::SpreadGrid* g)
{
    grid::SpreadSheet* s = g->sheet();
    const int rows = s->maxRows(), cols = s->maxCols();
    const bool labels = rowLabels(s);
    const int first = labels ? 0 : 1;
    Table t;
    for (int h = 0; h < s->colHeaderRows(); ++h) {
        QStringList line;
        for (int c = first; c <= cols; ++c) {
            QString text = s->headerText(h, c);
            for (const grid::Span& sp : s->headerSpans())
                if (sp.contains(c, h)) text = sp.col == c && sp.row == h ? s->headerText(sp.row, sp.col) : QString();
            line << text;
        }
        trim(line);
        t << line;
    }
    for (int r = 1; r <= rows; ++r) {
        QStringList line;
        if (labels) line << s->headerData(r - 1, Qt::Vertical, Qt::DisplayRole).toString();
        for (int c = 1; c <= cols; ++c) {
            if (s->isEmpty(c, r))
                line << QString();
            else
                line << (s->isNumberCell(c, r) ? numberText(s->value(c, r)) : s->text(c, r));
        }
        trim(line);
        t << line;
    }
    return t;
}

QString Difference(const Table& screen, const Table& sheet)
{
    // Runs to the longer table. A row missing on one side reads as an empty list, so extra empty
    // rows at the end make no difference.
    for (int r = 0; r < std::max(screen.size(), sheet.size()); ++r) {
        const QStringList a = screen.value(r), b = sheet.value(r);
        if (a != b)
            return QStringLiteral("sheet row %1: screen [%2], file [%3] (screen %4 rows, file %5)")
                .arg(r + 1)
                .arg(a.join(QLatin1Char('|')), b.join(QLatin1Char('|')))
                .arg(screen.size())
                .arg(sheet.size());
    }
    return {};
}

QStringList RegisteredReports(const std::function<void()>& registerForms)
{
    // Emptied first, so forms registered by an earlier test are not taken for those of
    // registerForms.
    ClearFormRegistry();
    registerForms();
    QStringList names;
    for (const MenuItemDef& m : MainMenuItems())
        if (m.form.startsWith(QStringLiteral("FR")) && IsFormRegistered(m.form) && !names.contains(m.form))
            names << m.form;
    ClearFormRegistry();
    return names;
}

ReportForm* OpenReport(const QString& name)
{
    if (OpenMenuForm(name) != 1) return nullptr;
    QWidget* w = FindOpenForm(name);
    auto* f = qobject_cast<ReportForm*>(w);
    // The caller gets nullptr and could not delete the window, so it is deleted here.
    if (!f) delete w;
    return f;
}

OpenedReport::OpenedReport(const std::function<void()>& registerForms, const QString& name)
{
    ClearFormRegistry();
    registerForms();
    form_.reset(OpenReport(name));
}

OpenedReport::~OpenedReport()
{
    // The form has to go before the registry is emptied; left to the member's own destruction it
    // would go after.
    form_.reset();
    ClearFormRegistry();
}

QString CompareExportWithScreen(TestEnv& env, ReportForm* form, const QString& totalLabel)
{
    grid::SpreadGrid* g = form->spList;
    const int last = g->maxRows();
    if (last == 0) return QStringLiteral("the report listed no rows");
    if (!totalLabel.isEmpty()) {
        bool found = g->sheet()->headerData(last - 1, Qt::Vertical, Qt::DisplayRole).toString() == totalLabel;
        for (int c = 1; c <= g->maxCols() && !found; ++c) found = g->sheet()->text(c, last) == totalLabel;
        if (!found) return QStringLiteral("the screen's last row is not the total row \"%1\"").arg(totalLabel);
        // Its figures are numbers a sheet can sum, not texts.
        for (int c = 1; c <= g->maxCols(); ++c) {
            // A text that parses as a number means the figure was put in as text, which a sheet's
            // SUM would pass over.
            double v = 0;
            if (!g->sheet()->isNumberCell(c, last) && grid::SpreadSheet::parseNumber(g->sheet()->text(c, last), &v))
                return QStringLiteral("the total row's figure \"%1\" in column %2 is a text cell")
                    .arg(g->sheet()->text(c, last))
                    .arg(c);
        }
    }
    // Taken before the export, so that the check below proves this export opened exactly one file.
    const int opened = int(env.shell.opened.size());
    const QString path = form->btnExcel_Click();
    if (path.isEmpty()) return QStringLiteral("nothing exported: ") + env.messages.last();
    if (env.shell.opened.size() != opened + 1) return QStringLiteral("the file was not opened");
    const QString rows = Difference(ScreenTable(g), ReadSheet(path));
    if (!rows.isEmpty()) return rows;
    // The tables hold texts only, so a number 12 and a text "12" look the same there. The places
    // of the number cells are therefore compared as well, in both directions.
    const QSet<QPoint> onScreen = ScreenNumberCells(g), inFile = ReadNumberCells(path);
    for (const QPoint& p : onScreen)
        if (!inFile.contains(p))
            return QStringLiteral("sheet cell (column %1, row %2): a number on the screen, not in the file").arg(p.x() + 1).arg(p.y() + 1);
    for (const QPoint& p : inFile)
        if (!onScreen.contains(p))
            return QStringLiteral("sheet cell (column %1, row %2): a number in the file, a text on the screen").arg(p.x() + 1).arg(p.y() + 1);
    return WidthDifference(g, ReadColumns(path));
}

}  // namespace testexcel
