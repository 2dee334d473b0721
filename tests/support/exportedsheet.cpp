#include "exportedsheet.h"

#include "fakeseams.h"
#include "formregistry.h"
#include "menutable.h"
#include "reportframe.h"
#include "spreadgrid.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace testexcel {

namespace {

QByteArray unzip(const QString& file, const QString& member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(20000);
    return p.readAllStandardOutput();
}

QString numberText(double v) { return QString::number(v, 'g', 15); }

void trim(QStringList& row)
{
    while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
}

// "BC12" -> column 54 (0-based 54), row 11 (0-based).
void cellRef(const QString& ref, int* col, int* row)
{
    int c = 0, i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) c = c * 26 + (ref[i].unicode() - 'A' + 1);
    *col = c - 1;
    *row = ref.mid(i).toInt() - 1;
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
                strings << cur;
            } else if (inSi && x.isStartElement() && x.name() == QLatin1String("t")) {
                cur += x.readElementText();
            }
        }
    }
    Table t;
    QXmlStreamReader x(unzip(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    int col = 0, row = 0;
    QString type;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == QLatin1String("c")) {
            cellRef(x.attributes().value(QLatin1String("r")).toString(), &col, &row);
            type = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            const QString text = type == QLatin1String("s") ? strings.value(v.toInt()) : numberText(v.toDouble());
            if (t.size() <= row) t.resize(row + 1);
            QStringList& r = t[row];
            while (r.size() <= col) r << QString();
            r[col] = text;
        }
    }
    for (QStringList& r : t) trim(r);
    return t;
}

Table ScreenTable(grid::SpreadGrid* g)
{
    grid::SpreadSheet* s = g->sheet();
    const int rows = s->maxRows(), cols = s->maxCols();
    bool labels = false;
    if (s->look().rowHeadersShow)
        for (int r = 1; r <= rows && !labels; ++r) {
            const QString h = s->headerData(r - 1, Qt::Vertical, Qt::DisplayRole).toString();
            labels = h != QString::number(r) && !h.trimmed().isEmpty();
        }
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
    }
    const int opened = int(env.shell.opened.size());
    const QString path = form->btnExcel_Click();
    if (path.isEmpty()) return QStringLiteral("nothing exported: ") + env.messages.last();
    if (env.shell.opened.size() != opened + 1) return QStringLiteral("the file was not opened");
    return Difference(ScreenTable(g), ReadSheet(path));
}

}  // namespace testexcel
