/*
 * Turns a grid into printed sheets, working in points throughout. Construction sets sheet and
 * margins, measures header and footer to find what height is left for the body, then cuts columns
 * into bands and rows into page runs; each page is one band crossed with one run. Rendering reads
 * those stored results, so column widths and row heights are settled before drawing starts. Text
 * is measured on a 72 dpi device and drawn through a painter scaled to the real one, with fonts
 * shrunk to match. The print functions at the end clamp the page range and send pages to a PDF
 * file or a printer.
 */
#include "paginator.h"

#include "filecopy.h"
#include "wholefile.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>

namespace {

constexpr double kTwipsPerPoint = 20.0;
constexpr double kPad = 2.0;          // text inset inside a cell, points
constexpr double kHeaderGap = 4.0;    // between header/footer and the sheet

// A paint device at 72 dpi: font metrics measured on it are in points.
QPaintDevice* measureDevice()
{
    // 2835 dots per metre times 0.0254 is 72.009, which Qt rounds to a logical 72 dpi, so one
    // pixel stands for one point.
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(2835);
        i.setDotsPerMeterY(2835);
        return i;
    }();
    return &img;
}

// Undoes the dpi enlargement Qt applies to point sizes, because BeginPointPainter already scales
// the painter. At 1200 dpi a 10 pt font becomes 0.6 pt, which Qt turns into 10 device units, and
// the painter's scale of 16.67 brings that back to a real 10 pt. Without this step text would be
// enlarged twice. A font given in pixels is converted at 0.75 pt per pixel, so 16 px is 12 pt; a
// font with neither size gets 10 pt.
QFont atDevice(const QFont& f, const QPaintDevice* dev)
{
    QFont g = f;
    const double dpi = dev ? dev->logicalDpiY() : 72.0;
    const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : (f.pixelSize() > 0 ? f.pixelSize() * 0.75 : 10.0);
    g.setPointSizeF(pt * 72.0 / dpi);
    return g;
}

double lineHeight(const HeaderFont& f)
{
    return QFontMetricsF(atDevice(MakePrintFont(f), measureDevice()), measureDevice()).lineSpacing();
}

// Each line is as tall as its tallest run, and an empty line takes the font in force at its end.
// drawHeaderLines computes line heights by the same rule; change both together, or the header and
// footer will no longer fill the space reserved for them here.
double linesHeight(const QList<HeaderLine>& lines)
{
    double h = 0;
    for (const HeaderLine& l : lines) {
        double lh = 0;
        for (const auto& part : l.parts)
            for (const HeaderRun& r : part) lh = std::max(lh, lineHeight(r.font));
        if (lh == 0) lh = lineHeight(l.lineFont);
        h += lh;
    }
    return h;
}

// Draws text with its baseline at origin, each run of non-blank characters where the
// whole text would place it. No blank glyph reaches the page: fonts that give the
// blank and the control characters one glyph make a PDF's text layer read every
// blank back as U+0001; without the glyph, a reader sees the gap as a blank.
void drawWords(QPainter& p, const QFontMetricsF& fm, QPointF origin, const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && text.at(i).isSpace()) ++i;
        qsizetype j = i;
        while (j < n && !text.at(j).isSpace()) ++j;
        // The start is the advance of the full text before the word, blanks included: in "ab  cd"
        // the second word starts after the width of "ab  ". Adding up word widths instead would
        // lose the gaps.
        if (j > i)
            p.drawText(QPointF(origin.x() + fm.horizontalAdvance(text.left(i)), origin.y()), text.mid(i, j - i));
        i = j;
    }
}

}  // namespace

// Substitutes the Korean font names used in grids: the three fixed-pitch names go to a fixed-pitch
// family, the proportional ones and an empty name to a proportional one, and other names pass
// unchanged. Measuring and drawing both go through this mapping; if one skipped it, column widths
// would be computed for a different font than the one printed.
QString MapPrintFontFamily(const QString& name)
{
    if (name == QStringLiteral("굴림체") || name == QStringLiteral("돋움체") || name == QStringLiteral("바탕체"))
        return QStringLiteral("NanumGothicCoding");
    if (name == QStringLiteral("굴림") || name == QStringLiteral("돋움") || name == QStringLiteral("바탕")
        || name.isEmpty())
        return QStringLiteral("NanumGothic");
    return name;
}

QFont MakePrintFont(const HeaderFont& f)
{
    QFont font(MapPrintFontFamily(f.name));
    font.setPointSizeF(f.size > 0 ? f.size : 10.0);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strike);
    return font;
}

// The header and footer must be laid out before paginate, which divides the body size found there.
// Margins arrive in twips, so 1440 becomes 72 points, and negative ones count as 0. The paper size
// is expected upright; landscape swaps its sides here. Fit to page ignores the orientation and
// margin settings.
Paginator::Paginator(const IPrintSource& source, const GridPrintSettings& settings, QSizeF paper)
    : src_(source), set_(settings)
{
    // Fit to page takes the sheet as the page gives it: portrait, half-inch margins.
    const bool fit = set_.scalingMethod == 1;
    landscape_ = !fit && set_.orientation == 2;
    page_ = landscape_ ? QSizeF(paper.height(), paper.width()) : paper;
    if (fit) {
        mLeft_ = mRight_ = mTop_ = mBottom_ = 36.0;
    } else {
        mLeft_ = std::max(0, set_.marginLeft) / kTwipsPerPoint;
        mRight_ = std::max(0, set_.marginRight) / kTwipsPerPoint;
        mTop_ = std::max(0, set_.marginTop) / kTwipsPerPoint;
        mBottom_ = std::max(0, set_.marginBottom) / kTwipsPerPoint;
    }
    layoutHeaderFooter();
    paginate();
}

void Paginator::layoutHeaderFooter()
{
    header_ = LayoutHeaderCodes(set_.header);
    footer_ = LayoutHeaderCodes(set_.footer);
    headerH_ = linesHeight(header_);
    footerH_ = linesHeight(footer_);
    // With a 36 pt top margin and a 12 pt header, the body starts at 36 + 12 + 4 = 52. The gap is
    // added just when there are header or footer lines. The floor of 10 points below keeps body
    // height and width positive when margins or header use up the sheet, so the scale in paginate
    // never becomes zero or negative.
    bodyTop_ = mTop_ + headerH_ + (header_.isEmpty() ? 0 : kHeaderGap);
    const double bodyBottom = page_.height() - mBottom_ - footerH_ - (footer_.isEmpty() ? 0 : kHeaderGap);
    bodyH_ = std::max(10.0, bodyBottom - bodyTop_);
    bodyW_ = std::max(10.0, page_.width() - mLeft_ - mRight_);
}

void Paginator::paginate()
{
    colFirst_ = 1;
    colLast_ = src_.maxCols();
    rowFirst_ = 1;
    rowLast_ = src_.maxRows();
    // A block range is cut to the grid's own limits, with rows and columns counted from 1. Column
    // 0 and the header rows are not part of the range and are added separately.
    if (set_.rangeKind == 1 && set_.block.isValid()) {
        colFirst_ = std::max(1, set_.block.left());
        colLast_ = std::min(colLast_, set_.block.right());
        rowFirst_ = std::max(1, set_.block.top());
        rowLast_ = std::min(rowLast_, set_.block.bottom());
    }
    cols_.clear();
    colW_.clear();
    double tableW = 0;
    // Printed rows first: the columns must be as wide as their widest printed value.
    QVector<int> printed;
    for (int r = rowFirst_; r <= rowLast_; ++r)
        if (!src_.rowHidden(r)) printed.append(r);
    // Hidden rows don't count, so a long text in a row that isn't printed can't widen its column.
    auto widest = [&](int c) {
        double w = 0;
        for (int r : printed) {
            const QRect sp = src_.span(c, r);
            if (sp.isValid() && sp.width() > 1) continue;   // a span shares its width
            w = std::max(w, textWidth(src_.cell(c, r)));
        }
        return w;
    };
    // Header texts too, the repeated ones on every page; a span shares its width.
    auto widestHeader = [&](int c) {
        double w = 0;
        if (!set_.colHeaders) return w;
        for (int h = 0; h < src_.headerRowCount(); ++h) {
            const QRect sp = src_.headerSpan(c, h);
            if (sp.isValid() && sp.width() > 1) continue;
            w = std::max(w, textWidth(src_.headerCell(c, h)));
        }
        return w;
    };
    for (int c = colFirst_; c <= colLast_; ++c) {
        if (src_.colHidden(c)) continue;
        double w = std::max(0.0, src_.colWidth(c));
        // Tested before widening, so a column of width zero stays out of the print like a hidden
        // one, even if its cells hold text.
        if (w <= 0) continue;
        w = std::max({w, widest(c), widestHeader(c)});
        cols_.append(c);
        colW_.append(w);
        tableW += w;
    }
    rowHeaderW_ = set_.rowHeaders && !src_.colHidden(0) ? std::max(0.0, src_.colWidth(0)) : 0.0;
    if (rowHeaderW_ > 0) rowHeaderW_ = std::max(rowHeaderW_, widest(0));
    colHeaderH_ = 0;
    if (set_.colHeaders)
        for (int h = 0; h < src_.headerRowCount(); ++h) colHeaderH_ += std::max(0.0, src_.headerRowHeight(h));

    // Only shrinks, and looks at width alone; rows still run on over as many pages as they need.
    // With a 500 pt body, 960 pt of columns and a 40 pt row header the scale is 0.5. The available
    // sizes below are in unscaled table units: 500 / 0.5 - 40 = 960, so the columns just fit in
    // one band. The 1e-6 allowance in the comparisons keeps rounding from pushing the last column
    // onto another page.
    scale_ = 1;
    if (set_.scalingMethod == 1 && tableW + rowHeaderW_ > bodyW_)
        scale_ = bodyW_ / (tableW + rowHeaderW_);
    const double availW = bodyW_ / scale_ - rowHeaderW_;
    const double availH = bodyH_ / scale_ - colHeaderH_;

    bands_.clear();
    // Fills each band from the left until the next column no longer fits. With 300 available,
    // widths 100, 150, 80 and 200 give bands of 100 + 150 and 80 + 200. A band takes its first
    // column untested, so a column wider than the page still gets printed and the loop moves on.
    // Bands hold inclusive indices into cols_, not grid column numbers.
    for (int i = 0; i < cols_.size();) {
        double w = colW_[i];
        int j = i + 1;
        while (j < cols_.size() && w + colW_[j] <= availW + 1e-6) w += colW_[j++];
        bands_.append({i, j - 1});
        i = j;
    }

    rows_.clear();
    rowH_.clear();
    QVector<int> rowStarts;  // indices into rows_ where a page begins
    double used = 0;
    bool pendingBreak = false;  // a break on a hidden row passes to the next printed row
    for (int r = rowFirst_; r <= rowLast_; ++r) {
        const bool brk = src_.pageBreakBefore(r) || pendingBreak;
        if (src_.rowHidden(r)) {
            pendingBreak = brk;
            continue;
        }
        pendingBreak = false;
        const double h = std::max(0.0, src_.rowHeight(r));
        // The first printed row opens a page whether or not it carries a break, so a leading break
        // makes no blank page. With 100 available, three rows of 40 start pages at indices 0 and
        // 2. A row taller than the page starts one of its own and runs past its end.
        if (rows_.isEmpty() || brk || used + h > availH + 1e-6) {
            rowStarts.append(rows_.size());
            used = 0;
        }
        rows_.append(r);
        rowH_.append(h);
        used += h;
    }

    pages_.clear();
    if (bands_.isEmpty() || rows_.isEmpty()) return;
    // Pages run down first, then across: with two bands and three row runs, pages 1 to 3 show the
    // left columns and 4 to 6 the right ones.
    for (int b = 0; b < bands_.size(); ++b)
        for (int k = 0; k < rowStarts.size(); ++k) {
            const int first = rowStarts[k];
            const int last = (k + 1 < rowStarts.size() ? rowStarts[k + 1] : rows_.size()) - 1;
            if (last >= first) pages_.append({b, first, last});
        }
}

// The index counts from 0 and the result holds grid row numbers, so hidden rows are absent. An
// index out of range gives an empty list.
QVector<int> Paginator::pageRows(int index) const
{
    if (index < 0 || index >= pages_.size()) return {};
    const Page& pg = pages_[index];
    return rows_.mid(pg.rowFirst, pg.rowLast - pg.rowFirst + 1);
}

// Takes a grid column number and gives the widened width before scaling, or 0 for a column that
// isn't printed.
double Paginator::printedColWidth(int col) const
{
    const int i = cols_.indexOf(col);
    return i < 0 ? 0.0 : colW_[i];
}

double Paginator::textWidth(const PrintCell& c) const
{
    if (c.text.isEmpty()) return 0;
    // The metrics of the last font are kept, since neighbouring cells often share one and building
    // metrics for each cell of a large grid is slow. The key is the cell's own font, before the
    // family is mapped.
    if (!measMetrics_ || !(c.font == measFont_)) {
        QFont m = c.font;
        m.setFamily(MapPrintFontFamily(c.font.family()));
        measFont_ = c.font;
        measMetrics_ = std::make_unique<QFontMetricsF>(atDevice(m, measureDevice()), measureDevice());
    }
    // The padding matches the inset drawCell takes off both sides, plus one spare point for ink
    // and rounding: an advance of 30 asks for 35, which leaves a text box of 31.
    return measMetrics_->horizontalAdvance(c.text) + 2 * kPad + 1.0;
}

QPair<int, int> Paginator::pageColumns(int index) const
{
    // The pair {0, -1} is an empty range: a loop from first to last does nothing.
    if (index < 0 || index >= pages_.size()) return {0, -1};
    const Band& b = bands_[pages_[index].band];
    return {cols_[b.first], cols_[b.last]};
}

QFont Paginator::deviceFont(QPainter& p, const QFont& f) const
{
    const double dpi = p.device() ? p.device()->logicalDpiY() : 72.0;
    // The dpi belongs to the key because one paginator can draw on devices of different
    // resolution, and the font size depends on it.
    if (haveFont_ && dpi == lastDpi_ && f == lastSrcFont_) return lastDevFont_;
    QFont m = f;
    m.setFamily(MapPrintFontFamily(f.family()));
    lastSrcFont_ = f;
    lastDevFont_ = atDevice(m, p.device());
    lastDpi_ = dpi;
    haveFont_ = true;
    return lastDevFont_;
}

void Paginator::drawHeaderLines(QPainter& p, const QList<HeaderLine>& lines, double top, int pageNo) const
{
    double y = top;
    const double left = mLeft_;
    const double width = page_.width() - mLeft_ - mRight_;
    for (const HeaderLine& l : lines) {
        double lh = 0;
        for (const auto& part : l.parts)
            for (const HeaderRun& r : part) lh = std::max(lh, lineHeight(r.font));
        if (lh == 0) lh = lineHeight(l.lineFont);
        for (int a = 0; a < 3; ++a) {
            const QList<HeaderRun>& runs = l.parts[a];
            if (runs.isEmpty()) continue;
            QVector<QString> texts;
            QVector<QFont> fonts;
            QVector<double> widths;
            double total = 0;
            // Widths are collected before anything is drawn, because centred and right-aligned
            // parts need the total to find their start. With 500 points of width and runs
            // totalling 100, the centre part starts 200 from the left margin and the right part
            // 400. Page number and count become text only here, when pagination is done and the
            // total is known.
            for (const HeaderRun& r : runs) {
                const QString t = r.kind == HeaderRun::PageNumber ? QString::number(pageNo)
                                  : r.kind == HeaderRun::PageCount ? QString::number(pageCount())
                                                                    : r.text;
                const QFont f = atDevice(MakePrintFont(r.font), p.device());
                const double w = QFontMetricsF(f, p.device()).horizontalAdvance(t);
                texts.append(t);
                fonts.append(f);
                widths.append(w);
                total += w;
            }
            double x = a == 0 ? left : a == 1 ? left + (width - total) / 2 : left + width - total;
            for (int i = 0; i < texts.size(); ++i) {
                p.setFont(fonts[i]);
                const QFontMetricsF fm(fonts[i], p.device());
                drawWords(p, fm, QPointF(x, y + lh - fm.descent()), texts[i]);
                x += widths[i];
            }
        }
        y += lh;
    }
}

void Paginator::drawCell(QPainter& p, const QRectF& r, const PrintCell& c, bool header) const
{
    // With colour on, a cell's own background wins over the header shading; with colour off it is
    // ignored. White isn't painted, since renderPage has already filled the sheet with it.
    QColor back;
    if (set_.color && c.back.isValid()) back = c.back;
    else if (header && set_.shadows) back = QColor(224, 224, 224);
    if (back.isValid() && back != Qt::white) p.fillRect(r, back);
    if (set_.gridLines) {
        p.setPen(QPen(QColor(128, 128, 128), 0.5));
        p.drawRect(r);
    }
    if (c.text.isEmpty()) return;
    p.setPen(set_.color && c.fore.isValid() ? c.fore : QColor(Qt::black));
    const QFont font = deviceFont(p, c.font);
    p.setFont(font);
    Qt::Alignment al = c.align;
    // An alignment without a vertical or horizontal part gets a default for the missing one:
    // centred vertically, left horizontally.
    if (!(al & Qt::AlignVertical_Mask)) al |= Qt::AlignVCenter;
    if (!(al & Qt::AlignHorizontal_Mask)) al |= Qt::AlignLeft;
    // Placed and clipped as drawText(rect) places and clips the whole text (the
    // bounds take the ink, the place takes the advance), then drawn word by word.
    const QRectF box = r.adjusted(kPad, 0, -kPad, 0);
    const QFontMetricsF fm(font, p.device());
    const QRectF bounds = fm.boundingRect(box, int(al) | Qt::TextSingleLine, c.text);
    const double advance = fm.horizontalAdvance(c.text);
    double x = box.left();
    // Text wider than its box gets a start left of the box when right-aligned or centred, so the
    // clip below cuts its beginning, or both ends.
    if (al & Qt::AlignRight) x = box.left() + box.width() - advance;
    else if (al & Qt::AlignHCenter) x = box.left() + (box.width() - advance) / 2;
    const bool clip = !box.contains(bounds);
    if (clip) {
        p.save();
        p.setClipRect(box, Qt::IntersectClip);
    }
    drawWords(p, fm, QPointF(x, bounds.top() + fm.ascent()), c.text);
    if (clip) p.restore();
}

void Paginator::renderPage(QPainter& p, int index) const
{
    p.fillRect(QRectF(QPointF(0, 0), page_), Qt::white);
    // A page index out of range, as with a grid that has nothing to print, still yields a white
    // sheet with the header.
    if (index < 0 || index >= pages_.size()) {
        drawHeaderLines(p, header_, mTop_, index + 1);
        return;
    }
    const Page& pg = pages_[index];
    const Band& band = bands_[pg.band];
    drawHeaderLines(p, header_, mTop_, index + 1);
    drawHeaderLines(p, footer_, page_.height() - mBottom_ - footerH_, index + 1);

    p.save();
    // Translating before scaling keeps the margins at full size, and save and restore confine the
    // scale to the table; header and footer are already drawn unscaled. From here on (0, 0) is the
    // table's top left corner.
    p.translate(mLeft_, bodyTop_);
    p.scale(scale_, scale_);

    // Column positions of this band, by grid column number.
    const int nCols = band.last - band.first + 1;
    // Holds column edges, one more than there are columns: a 30 pt row header and widths 50 and 70
    // give 30, 80, 150. Column i lies between x[i] and x[i + 1].
    QVector<double> x(nCols + 1);
    x[0] = rowHeaderW_;
    for (int i = 0; i < nCols; ++i) x[i + 1] = x[i] + colW_[band.first + i];
    const int firstCol = cols_[band.first], lastCol = cols_[band.last];
    auto colIndexFrom = [&](int col) {  // first band column at or after col
        int i = 0;
        while (i < nCols && cols_[band.first + i] < col) ++i;
        return i;
    };
    auto colIndexTo = [&](int col) {  // last band column at or before col
        int i = nCols - 1;
        while (i >= 0 && cols_[band.first + i] > col) --i;
        return i;
    };

    // Column headers, repeated on every page.
    double y = 0;
    if (set_.colHeaders) {
        for (int h = 0; h < src_.headerRowCount(); ++h) {
            const double hh = std::max(0.0, src_.headerRowHeight(h));
            if (rowHeaderW_ > 0) {
                // The corner may span both header rows: one box, drawn from its first row.
                const QRect sp = src_.headerSpan(0, h);
                if (sp.isValid() && sp.height() > 1) {
                    if (h == std::max(sp.top(), 0)) {
                        double spanH = 0;
                        for (int k = h; k <= std::min(sp.bottom(), src_.headerRowCount() - 1); ++k)
                            spanH += src_.headerRowHeight(k);
                        drawCell(p, QRectF(0, y, rowHeaderW_, spanH), src_.headerCell(0, sp.top()), true);
                    }
                } else {
                    drawCell(p, QRectF(0, y, rowHeaderW_, hh), src_.headerCell(0, h), true);
                }
            }
            for (int i = 0; i < nCols; ++i) {
                const int col = cols_[band.first + i];
                // A header span cut by a band edge is drawn on both pages with its text repeated.
                // If columns 1 to 4 and 5 to 8 form two bands, a span over 3 to 6 covers 3 and 4
                // on the first page and 5 and 6 on the second.
                const QRect sp = src_.headerSpan(col, h);
                if (sp.isValid() && (sp.width() > 1 || sp.height() > 1)) {
                    // Draw a header span once, from its first column on this page.
                    if (col != std::max(sp.left(), firstCol) || h != std::max(sp.top(), 0)) continue;
                    const int i2 = colIndexTo(sp.right());
                    double spanH = 0;
                    for (int k = h; k <= std::min(sp.bottom(), src_.headerRowCount() - 1); ++k)
                        spanH += src_.headerRowHeight(k);
                    drawCell(p, QRectF(x[i], y, x[i2 + 1] - x[i], spanH), src_.headerCell(sp.left(), sp.top()), true);
                    continue;
                }
                drawCell(p, QRectF(x[i], y, x[i + 1] - x[i], hh), src_.headerCell(col, h), true);
            }
            y += hh;
        }
    }
    const double bodyStart = y;

    // Row positions of this page.
    const int nRows = pg.rowLast - pg.rowFirst + 1;
    QVector<double> yy(nRows + 1);
    yy[0] = bodyStart;
    for (int k = 0; k < nRows; ++k) yy[k + 1] = yy[k] + rowH_[pg.rowFirst + k];
    // The binary searches below rely on rows_ being in ascending order, which paginate ensures.
    // Hidden rows have no entry: on a page with rows 5, 6, 8 and 9, a span over rows 7 to 8 gives
    // k1 = k2 = 2, a box of row 8 alone.
    const int* rowBegin = rows_.constData() + pg.rowFirst;
    const int* rowEnd = rowBegin + nRows;

    QVector<QPoint> drawnSpans;
    for (int k = 0; k < nRows; ++k) {
        const int row = rows_[pg.rowFirst + k];
        const double top = yy[k], hgt = yy[k + 1] - yy[k];
        if (rowHeaderW_ > 0) drawCell(p, QRectF(0, top, rowHeaderW_, hgt), src_.cell(0, row), true);
        for (int i = 0; i < nCols; ++i) {
            const int col = cols_[band.first + i];
            const QRect sp = src_.span(col, row);
            if (sp.isValid() && (sp.width() > 1 || sp.height() > 1)) {
                // The anchor names the span even when it lies on an earlier page or is hidden. The
                // first cell met draws the part of the span on this page with the anchor's
                // content, and the other cells are skipped.
                const QPoint anchor = sp.topLeft();
                if (drawnSpans.contains(anchor)) continue;
                drawnSpans.append(anchor);
                const int i1 = colIndexFrom(std::max(sp.left(), firstCol));
                const int i2 = colIndexTo(std::min(sp.right(), lastCol));
                const int k1 = int(std::lower_bound(rowBegin, rowEnd, sp.top()) - rowBegin);
                const int k2 = int(std::upper_bound(rowBegin, rowEnd, sp.bottom()) - rowBegin) - 1;
                if (i1 > i2 || k1 > k2) continue;
                drawCell(p, QRectF(x[i1], yy[k1], x[i2 + 1] - x[i1], yy[k2 + 1] - yy[k1]),
                         src_.cell(anchor.x(), anchor.y()), false);
                continue;
            }
            if (src_.mergedWithAbove(col, row)) {
                if (k > 0) continue;   // drawn with the run it belongs to
            }
            // A merged run of the column is one cell; on a page it starts in the run's
            // middle, the run's text is shown again.
            int k2 = k;
            while (k2 + 1 < nRows && src_.mergedWithAbove(col, rows_[pg.rowFirst + k2 + 1])) ++k2;
            PrintCell c = src_.cell(col, row);
            // For a run over rows 10 to 14 on a page starting at 12, the box covers 12 to 14 and
            // the walk back 12, 11, 10 fetches the text of row 10. Colours, font and alignment
            // stay those of row 12. The walk may go above the printed range.
            if (k == 0 && src_.mergedWithAbove(col, row)) {
                int a = row;
                while (a > 1 && src_.mergedWithAbove(col, a)) --a;
                c.text = src_.cell(col, a).text;
            }
            drawCell(p, QRectF(x[i], top, x[i + 1] - x[i], yy[k2 + 1] - top), c, false);
        }
    }
    // Drawn last, so the cells' backgrounds and grid lines don't cover it.
    if (set_.border) {
        p.setPen(QPen(Qt::black, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0, 0, x[nCols], yy[nRows]));
    }
    p.restore();
}

// After this call one painter unit is one point times the zoom. It multiplies the scale already
// set, so callers drawing several pages must restore the painter in between, as renderRange does.
void BeginPointPainter(QPainter& p, double zoom)
{
    const double k = (p.device() ? p.device()->logicalDpiX() : 72.0) / 72.0 * zoom;
    p.scale(k, k);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

namespace {
void renderRange(QPainter& p, QPagedPaintDevice& dev, const Paginator& pg, int from, int to)
{
    for (int i = from; i <= to; ++i) {
        // Beginning the painter already opened the first page, so a new one is asked for only from
        // the second on. Page numbers count from 1 here, and renderPage takes them from 0.
        if (i > from) dev.newPage();
        p.save();
        BeginPointPainter(p);
        pg.renderPage(p, i - 1);
        p.restore();
    }
}

// The page layout the paginator's pages are drawn on: the whole sheet, no margins.
QPageLayout sheetLayout(const Paginator& pg)
{
    // The paginator's size is already turned, while QPageSize wants the upright sheet and turns it
    // by the orientation. A landscape sheet of 842 by 595 is therefore handed over as 595 by 842.
    const QSizeF sz = pg.pageSize();
    return QPageLayout(QPageSize(pg.landscape() ? QSizeF(sz.height(), sz.width()) : sz, QPageSize::Point),
                       pg.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

// Written under a temporary name and renamed when complete: a full disk leaves
// no cut-off file behind.
bool writePdf(const Paginator& pg, const QString& path, int resolution, const QString& creator, const QString& title,
              int from, int to, QString* error)
{
    const QPageLayout layout = sheetLayout(pg);
    const QString dir = QFileInfo(path).absolutePath();
    QSaveFile file(path);
    // Without the fallback, opening fails if no temporary file can be created, instead of writing
    // straight over the existing target.
    file.setDirectWriteFallback(false);
    // Cleared so that an error number left by earlier work isn't reported as the cause of a
    // failure here.
    errno = 0;
    auto fail = [&](int saved) {
        // The error text is read before the file is cancelled, and callers pass errno as it stood
        // at the failure, since later calls may change it.
        const int e = WriteErrnoOf(file.errorString(), saved);
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("PDF 파일을 저장하지 못했습니다.\r\n") + FileWriteFailureReason(dir, e)
                     + QStringLiteral("\r\n\r\n") + path;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return fail(errno);
    int saved = 0;
    {
        QPdfWriter w(&file);
        w.setResolution(resolution);
        w.setPageLayout(layout);
        w.setCreator(creator);
        w.setTitle(title);
        QPainter p;
        if (!p.begin(&w)) return fail(errno);
        renderRange(p, w, pg, from, to);
        const bool ended = p.end();
        saved = errno;
        if (!ended) return fail(saved);
    }
    // The writer keeps its last bytes in the file's buffer: a disk that fills up
    // there fails only at the flush, which the painter never hears of.
    int commitErrno = 0;
    if (!CommitWholeFile(file, &commitErrno)) return fail(commitErrno ? commitErrno : saved);
    return true;
}

}  // namespace

bool PrintPdf(const Paginator& pg, const QString& path, const QString& title, int from, int to, QString* error)
{
    if (pg.pageCount() == 0) {
        if (error) *error = QStringLiteral("인쇄할 자료가 없습니다.");
        return false;
    }
    // The empty case has to return first, as std::clamp needs a lower bound no greater than the
    // upper. With 5 pages, 0 to 99 becomes 1 to 5, and 4 to 2 becomes page 4 alone.
    from = std::clamp(from, 1, pg.pageCount());
    to = std::clamp(to, from, pg.pageCount());
    return writePdf(pg, path, 1200, QString(), title, from, to, error);
}

bool PrintPages(const Paginator& pg, QPrinter* printer, int from, int to, QString* error)
{
    if (pg.pageCount() == 0) {
        if (error) *error = QStringLiteral("인쇄할 자료가 없습니다.");
        return false;
    }
    from = std::clamp(from, 1, pg.pageCount());
    to = std::clamp(to, from, pg.pageCount());
    // The origin must be the paper's corner, because page coordinates already include the margins.
    // The layout is set before the painter begins, so that it holds from the first page.
    printer->setFullPage(true);
    printer->setPageLayout(sheetLayout(pg));
    // A printer set to write a PDF file goes through writePdf too, with its own resolution and
    // names, and so gets the same temporary file and error reasons.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        return writePdf(pg, printer->outputFileName(), printer->resolution(), printer->creator(), printer->docName(),
                        from, to, error);
    QPainter p;
    if (!p.begin(printer)) {
        if (error) *error = QStringLiteral("프린터를 열 수 없습니다.");
        return false;
    }
    renderRange(p, *printer, pg, from, to);
    // Ending the painter can fail after the pages were drawn, so success is reported only once it
    // has worked.
    if (!p.end()) {
        if (error) *error = QStringLiteral("인쇄하지 못했습니다.");
        return false;
    }
    return true;
}
