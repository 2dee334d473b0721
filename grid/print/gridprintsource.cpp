/*
 * Presents a live grid through the interface that the preview and the Excel export read, so
 * neither needs the grid classes. An adapter is made on the stack for a single preview or export
 * call and forwards its questions to the grid's sheet, turning widths into points and grid spans
 * into rectangles. Print settings are the exception to that short life: they sit in a table keyed
 * by sheet and last until the sheet is destroyed.
 */
#include "gridprintsource.h"

#include "excelexport.h"
#include "fppreview.h"
#include "paginator.h"
#include "spreadgrid.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QObject>

namespace {

// The sheet pointer serves as a key and is not dereferenced through the table. An entry has to go
// when its sheet does, since a later sheet could be allocated at the same address and would
// inherit the settings.
QHash<const grid::SpreadSheet*, GridPrintSettings>& settingsTable()
{
    static QHash<const grid::SpreadSheet*, GridPrintSettings> t;
    return t;
}

double digitWidthPoints(const QString& family, double size)
{
    // At 2835 dots per metre (2835 × 0.0254 ≈ 72 dots per inch) one pixel of this image is one
    // point, so the advance measured against it is already in points. The screen's resolution has
    // no part in it.
    QImage img(1, 1, QImage::Format_ARGB32);
    img.setDotsPerMeterX(2835);
    img.setDotsPerMeterY(2835);
    QFont f(MapPrintFontFamily(family));
    f.setPointSizeF(size > 0 ? size : 9);
    return QFontMetricsF(f, &img).horizontalAdvance(QLatin1Char('0'));
}

}  // namespace

SpreadGridPrintSource::SpreadGridPrintSource(grid::SpreadGrid* sp) : sp_(sp), sh_(sp->sheet())
{
    // Measured once here: a change of the sheet's font during the adapter's life does not reach
    // colWidth().
    charWidth_ = digitWidthPoints(sh_->look().fontName, sh_->look().fontSize);
}

GridPrintSettings& SpreadGridPrintSource::printSettings()
{
    auto& t = settingsTable();
    // This test must come before t[sh_], which inserts a default entry. That way the cleanup is
    // connected once per entry and not at each call.
    if (!t.contains(sh_))
        QObject::connect(sh_, &QObject::destroyed, [key = static_cast<const grid::SpreadSheet*>(sh_)] {
            settingsTable().remove(key);
        });
    return t[sh_];
}

int SpreadGridPrintSource::maxCols() const { return sh_->maxCols(); }
int SpreadGridPrintSource::maxRows() const { return sh_->maxRows(); }
int SpreadGridPrintSource::dataRowCount() const { return sh_->dataRowCount(); }
int SpreadGridPrintSource::headerRowCount() const { return sh_->colHeaderRows(); }

bool SpreadGridPrintSource::colHidden(int col) const
{
    // Column 0 is the row header column, whose visibility comes from the sheet's look and not from
    // a column flag.
    return col == 0 ? !sh_->look().rowHeadersShow : sh_->colHidden(col);
}

bool SpreadGridPrintSource::rowHidden(int row) const { return sh_->rowHidden(row); }

double SpreadGridPrintSource::colWidth(int col) const
{
    // The sheet gives the width in characters. With a digit 5 points wide, a width of 10 becomes
    // 10 × 5 + 3 = 53 points; a width of zero or less stays 0 and gets no 3 point margin.
    const double w = sh_->colWidth(col);
    return w > 0 ? w * charWidth_ + 3.0 : 0.0;
}

IPrintSource::ShownColumn SpreadGridPrintSource::shownColumn(int col) const
{
    ShownColumn s;
    // The range is this one column, so the first entry is its own. With no entry, widestRows keeps
    // its default and is still handed to shownColWidth().
    const auto rows = sp_->widestShownRows(col, col);
    if (!rows.empty()) s.widestRows = rows.front();
    s.chars = sp_->shownColWidth(col, s.widestRows);
    return s;
}

double SpreadGridPrintSource::rowHeight(int row) const { return sh_->rowHeight(row); }
// The header row asked for is ignored: each one has the height of sheet row 0.
double SpreadGridPrintSource::headerRowHeight(int) const { return sh_->rowHeight(0); }

PrintCell SpreadGridPrintSource::cell(int col, int row) const
{
    PrintCell c;
    c.font = sh_->cellFont(col, row);
    if (col == 0) {
        // Grid rows count from 1 and header sections from 0, so row 1 reads section 0.
        c.text = sh_->headerData(row - 1, Qt::Vertical, Qt::DisplayRole).toString();
        c.align = Qt::AlignCenter;
        c.back = sh_->look().shadowColor;
        c.fore = sh_->look().shadowText;
        return c;
    }
    // A cell merged with the one above shows no text of its own.
    if (!sh_->mergedWithAbove(col, row)) c.text = sh_->displayText(col, row);
    // Alignment and colours are set for merged cells too; just their text is left out.
    c.align = sh_->alignment(col, row);
    c.fore = sh_->foreColor(col, row);
    c.back = sh_->backColor(col, row);
    return c;
}

PrintCell SpreadGridPrintSource::headerCell(int col, int h) const
{
    PrintCell c;
    c.text = sh_->headerText(h, col);
    c.font = sh_->cellFont(col, 0);
    c.align = Qt::AlignCenter;
    c.back = sh_->look().shadowColor;
    c.fore = sh_->look().shadowText;
    return c;
}

QRect SpreadGridPrintSource::span(int col, int row) const
{
    const grid::Span* s = sh_->spanAt(col, row);
    // The rectangle counts cells: x and width are columns, y and height rows. A span of 3 columns
    // by 2 rows at column 2, row 5 is QRect(2, 5, 3, 2). A null rectangle means no span.
    return s ? QRect(s->col, s->row, s->cols, s->rows) : QRect();
}

QRect SpreadGridPrintSource::headerSpan(int col, int h) const
{
    for (const grid::Span& s : sh_->headerSpans())
        if (s.contains(col, h)) return QRect(s.col, s.row, s.cols, s.rows);
    return {};
}

bool SpreadGridPrintSource::pageBreakBefore(int row) const { return sh_->rowPageBreak(row); }

// The row header column is answered here without asking the sheet.
bool SpreadGridPrintSource::mergedWithAbove(int col, int row) const { return col >= 1 && sh_->mergedWithAbove(col, row); }

CellValue SpreadGridPrintSource::value(int col, int row) const
{
    CellValue v;
    if (sh_->isEmpty(col, row)) return v;
    if (sh_->isNumberCell(col, row)) {
        v.kind = CellValue::Number;
        // The number goes out unformatted, with its decimals and separator flag beside it, so the
        // reader can keep it as a number instead of display text.
        v.number = sh_->value(col, row);
        const grid::CellStyle st = sh_->style(col, row);
        v.decimals = st.decimals;
        v.thousands = st.showSep;
    } else {
        v.kind = CellValue::Text;
        v.text = sh_->text(col, row);
    }
    return v;
}

bool SpreadGridPrintSource::rowHeaderOwnText(int row) const
{
    // Text made of blanks alone counts as none.
    return !sh_->isEmpty(0, row) && !sh_->text(0, row).trimmed().isEmpty();
}

QRect SpreadGridPrintSource::selectedBlock() const
{
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    if (!sp_->selectedBlock(&c1, &r1, &c2, &r2)) return {};
    // The two-point constructor includes both corners: columns 2 to 4 give a width of 3.
    return QRect(QPoint(c1, r1), QPoint(c2, r2));
}

void SpreadPreview(grid::SpreadGrid* obj, const QString& sRegKey, const QString& sTitle, const QString& sHeadLeft,
                   const QString& sHeadCenter, int printOT, double fLeft, double fRight, double fTop, double fBottom,
                   bool bPrintFoot, qint16 iPrintScalingMethod, const QString& sPrintFootText)
{
    if (!obj) return;
    // Created at the first preview and used again by later ones.
    if (!g_oPreview) CreateGlobalPreview();
    SpreadGridPrintSource src(obj);
    g_oPreview->SpreadPreview(&src, sRegKey, sTitle, sHeadLeft, sHeadCenter, printOT, fLeft, fRight, fTop, fBottom,
                              bPrintFoot, iPrintScalingMethod, sPrintFootText);
    // The preview state must not outlive the adapter.
    if (PrintState().m_oPrintGrid == &src) PrintState().m_oPrintGrid = nullptr;
}

QString ExportToExcelFile(grid::SpreadGrid* obj, const QString& sSheetName, bool bUnlock, bool bNoAsk, bool bBook,
                          bool bOpen, bool bWithHeaders)
{
    if (!obj) return QString();
    // Being const, the adapter can't reach printSettings(), so an export adds no entry to the
    // settings table. Passing the object rather than the grid pointer selects the other overload.
    const SpreadGridPrintSource src(obj);
    return ExportToExcelFile(src, sSheetName, bUnlock, bNoAsk, bBook, bOpen, bWithHeaders);
}
