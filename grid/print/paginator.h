// Lays a grid out on printed pages (across and down, repeated headers, hidden rows
// and columns skipped, spans, page breaks, fit to page, margins, orientation) and
// draws one page with QPainter. The preview, the printer and PDF output share it.
#pragma once

#include "headercode.h"
#include "printsource.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QSizeF>
#include <QVector>
#include <memory>

class QPainter;
class QPrinter;

// The installed font that stands for a font name the grid or a header names
// (굴림체 → NanumGothicCoding, 굴림 → NanumGothic); other names stay.
QString MapPrintFontFamily(const QString& name);
QFont MakePrintFont(const HeaderFont& f);

class Paginator {
public:
    // paper: the sheet in points, portrait.
    Paginator(const IPrintSource& source, const GridPrintSettings& settings,
              QSizeF paper = QSizeF(595.28, 841.89));

    int pageCount() const { return int(pages_.size()); }
    // The sheet in points, oriented.
    QSizeF pageSize() const { return page_; }
    double scale() const { return scale_; }
    // Rows (grid numbers) printed on page i (0-based), and its first and last column.
    QVector<int> pageRows(int index) const;
    QPair<int, int> pageColumns(int index) const;
    bool landscape() const { return landscape_; }
    // Printed width of a column in points before any fit-to-page scaling (0 when not printed):
    // at least the grid's width and at least what its widest value and its header texts need.
    double printedColWidth(int col) const;

    // Draws page index (0-based); the painter's unit must be one point
    // (see BeginPointPainter). pageNumber/pageTotal feed /p and /pc.
    void renderPage(QPainter& p, int index) const;

private:
    struct Band { int first; int last; };  // indices into cols_
    struct Page { int band; int rowFirst; int rowLast; };  // rowFirst..rowLast index rows_
    struct LaidLine { double height; const HeaderLine* line; };

    void layoutHeaderFooter();
    void paginate();
    void drawHeaderLines(QPainter& p, const QList<HeaderLine>& lines, double top, int pageNo) const;
    void drawCell(QPainter& p, const QRectF& r, const PrintCell& c, bool header) const;
    QFont deviceFont(QPainter& p, const QFont& f) const;
    // Width in points that a cell's text needs, padding included.
    double textWidth(const PrintCell& c) const;

    const IPrintSource& src_;
    GridPrintSettings set_;
    QSizeF page_;
    bool landscape_ = false;
    double mLeft_ = 0, mRight_ = 0, mTop_ = 0, mBottom_ = 0;
    QList<HeaderLine> header_, footer_;
    double headerH_ = 0, footerH_ = 0;
    double bodyTop_ = 0, bodyH_ = 0, bodyW_ = 0;
    double scale_ = 1;
    double rowHeaderW_ = 0;
    double colHeaderH_ = 0;
    int colFirst_ = 1, colLast_ = 0, rowFirst_ = 1, rowLast_ = 0;
    QVector<int> cols_;
    QVector<double> colW_;
    QVector<int> rows_;
    QVector<double> rowH_;
    QVector<Band> bands_;
    QVector<Page> pages_;
    mutable QFont lastSrcFont_, lastDevFont_;
    mutable double lastDpi_ = 0;
    mutable bool haveFont_ = false;
    mutable QFont measFont_;
    mutable std::unique_ptr<QFontMetricsF> measMetrics_;
};

// Scales a painter on a device so that one unit is one point, times zoom.
void BeginPointPainter(QPainter& p, double zoom = 1.0);

// Prints pages [from, to] (1-based, clamped) on a printer or PDF writer set up as
// the paginator's page. Returns false when there is no page or the device could not be opened.
// A PDF printer (output file set) writes through a temporary file that replaces the
// target only when complete; on failure *error says why in Korean and no file is left.
bool PrintPages(const Paginator& pg, QPrinter* printer, int from, int to, QString* error = nullptr);
// The pages from..to as a PDF file at path, as PrintPages writes one, with no
// printer at all (Qt's printer asks the print service as it is made).
bool PrintPdf(const Paginator& pg, const QString& path, const QString& title, int from, int to,
              QString* error = nullptr);
