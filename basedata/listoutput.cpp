/*
 * Lets the print preview and the Excel export read a grid through one interface. GridSource keeps
 * pointers to the grid and its sheet and answers each question from them on demand, with column 0
 * standing for the row header. PrintList and ExportList each build one for the length of the call
 * and pass it on with fixed arguments.
 */
#include "listoutput.h"

#include "excelexport.h"
#include "fppreview.h"
#include "spreadgrid.h"

#include <QFontMetricsF>

namespace {

// The grid as the printing services read it.
class GridSource : public IPrintGrid {
public:
    explicit GridSource(grid::SpreadGrid* sp) : sp_(sp), sh_(sp->sheet()) {}
    GridPrintSettings& printSettings() override { return settings_; }
    int maxCols() const override { return sh_->maxCols(); }
    int maxRows() const override { return sh_->maxRows(); }
    int dataRowCount() const override { return sh_->dataRowCount(); }
    int headerRowCount() const override { return sh_->colHeaderRows(); }
    // Column 0 is not looked up in the sheet; when row headers are off, colWidth gives it a base
    // width of zero instead.
    bool colHidden(int col) const override { return col > 0 && sh_->colHidden(col); }
    bool rowHidden(int row) const override { return sh_->rowHidden(row); }
    double colWidth(int col) const override
    {
        // Character units: the width of a digit of the sheet's font, in points.
        const QFontMetricsF fm(QFont(sh_->look().fontName, int(sh_->look().fontSize)));
        // Ten characters with a digit 7 pixels wide give 10 * 7 * 72 / 96 + 4 = 56.5.
        const double w = col == 0 ? (sp_->rowHeadersShow() ? sh_->look().rowHeaderWidth : 0) : sh_->colWidth(col);
        return w * fm.horizontalAdvance(QLatin1Char('0')) * 72.0 / 96.0 + 4;
    }
    double rowHeight(int row) const override { return sh_->rowHeight(row); }
    double headerRowHeight(int) const override { return sh_->rowHeight(0); }
    PrintCell cell(int col, int row) const override
    {
        PrintCell c;
        // Column 0 shows the row's number and keeps the default style of PrintCell, as the sheet
        // is asked for styles from column 1 on.
        c.text = col == 0 ? QString::number(row) : sh_->text(col, row);
        if (col > 0) {
            c.align = sh_->alignment(col, row);
            c.font = sh_->cellFont(col, row);
            c.fore = sh_->foreColor(col, row);
        }
        return c;
    }
    PrintCell headerCell(int col, int h) const override
    {
        PrintCell c;
        // The sheet takes the header row first and the column second, the reverse of this method's
        // parameters.
        c.text = sh_->headerText(h, col);
        c.align = Qt::AlignCenter;
        return c;
    }
    CellValue value(int col, int row) const override
    {
        CellValue v;
        // An empty cell goes back as a default CellValue, so it is not turned into a number or a
        // text.
        if (sh_->isEmpty(col, row)) return v;
        if (sh_->isNumberCell(col, row)) {
            v.kind = CellValue::Number;
            // The unformatted number travels with its decimals and separator flag, so the reader
            // can format it without parsing the displayed text.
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

private:
    grid::SpreadGrid* sp_;
    grid::SpreadSheet* sh_;
    // Handed out by reference, so settings written by the reader last as long as this object.
    GridPrintSettings settings_;
};

}  // namespace

void PrintList(grid::SpreadGrid* sp, const QString& sRegKey, const QString& sTitle)
{
    if (!g_oPreview) CreateGlobalPreview();
    GridSource src(sp);
    g_oPreview->SpreadPreview(&src, sRegKey, sTitle, QString(), QString(), 1, 0.3, 0.3, 0.5, 0.5, true, 1, QString());
}

QString ExportList(grid::SpreadGrid* sp)
{
    GridSource src(sp);
    return ExportToExcelFile(src, QStringLiteral("Sheet1"), true, false, false, true, true);
}
