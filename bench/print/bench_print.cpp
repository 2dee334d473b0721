// Prints timings and ratios; never run as a test. Each figure is the median of
// alternating runs of ours and the baseline after a warm-up, with peak memory.
#include "benchutil.h"
#include "excelexport.h"
#include "memorysource.h"
#include "paginator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

// Cells count from 1 and are addressed column first, but setHeader takes the row first, so its 0
// is the header row.
MemoryGrid makeGrid(int cols, int rows)
{
    MemoryGrid g(cols, rows);
    for (int c = 1; c <= cols; ++c) g.setHeader(0, c, QStringLiteral("항목") + QString::number(c));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            // Every third column holds numbers, so both kinds of cell are exercised: column 3 of
            // row 2 gets 2 * 10 + 3 = 23, while column 1 of that row gets a text ending in "2-1".
            if (c % 3 == 0)
                g.setNumber(c, r, r * 10.0 + c, 0);
            else
                g.setText(c, r, QStringLiteral("사원%1-%2").arg(r).arg(c));
        }
    // barePainter has the same width of 50 written into its coordinates; change both together or
    // the two drawings no longer match.
    for (int c = 1; c <= cols; ++c) g.setColWidth(c, 50);
    return g;
}

// barePainter repeats the title, the filter line and the page footer by hand, so a change to these
// strings has to be made there too.
GridPrintSettings reportSettings()
{
    GridPrintSettings s;
    s.header = QStringLiteral("/fn\"굴림체\"/fz\"16\"/fb1/cBenchmark/n/n/fz\"10\"/lfilter/n");
    s.footer = QStringLiteral("/fn\"굴림체\"/fz\"10\"/fb0/n/lPage:/p///pc");
    return s;
}

struct PdfRun {
    double paginateMs = 0, renderMs = 0;
    int pages = 0;
};

// Lays out the grid and prints every page to the given file, overwriting what an earlier run left
// there.
PdfRun printRun(const MemoryGrid& g, const QString& path)
{
    PdfRun out;
    QElapsedTimer t;
    t.start();
    Paginator pg(g, reportSettings());
    out.paginateMs = t.nsecsElapsed() / 1e6;
    out.pages = pg.pageCount();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Restarted after the printer is set up, so that setup counts in neither of the two figures.
    t.restart();
    PrintPages(pg, &printer, 1, pg.pageCount());
    out.renderMs = t.nsecsElapsed() / 1e6;
    return out;
}

// The same texts and grid lines drawn at fixed places, the same number of
// pages, each with the title, the filter line, the column header and the
// page footer the report's settings print; no layout.
double barePainter(const MemoryGrid& g, int pages, const QString& path)
{
    // Started before the printer exists, so setup and fonts count here, as they do when printRun
    // is timed as a whole.
    QElapsedTimer t;
    t.start();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Puts the origin at the corner of the paper instead of the margin, which the fixed
    // coordinates below rely on.
    printer.setFullPage(true);
    QPainter p(&printer);
    BeginPointPainter(p);
    // Qt turns point sizes into device units by dpi / 72, and this factor cancels that. At 1200
    // dpi it is 0.06, so a size of 9 is requested as 0.54 and comes out as 9 units, the same units
    // as the 15-high rows.
    const double pt = 72.0 / printer.logicalDpiY();
    QFont f(MapPrintFontFamily(QStringLiteral("굴림")));
    f.setPointSizeF(9 * pt);
    QFont title(MapPrintFontFamily(QStringLiteral("굴림체")));
    title.setPointSizeF(16 * pt);
    title.setBold(true);
    QFont small(MapPrintFontFamily(QStringLiteral("굴림체")));
    small.setPointSizeF(10 * pt);
    const int rows = g.maxRows(), cols = g.maxCols();
    // Rounded up so the rows never need more than the given pages: 500 rows on 10 pages give 509 /
    // 10 = 50 each. As the divisor, pages must be at least 1.
    const int perPage = (rows + pages - 1) / pages;
    const double width = cols * 50;
    // Leaves the body font set, which the cell drawing in the row loop depends on.
    auto pageTop = [&](int page) {
        p.setFont(title);
        p.drawText(QRectF(70, 10, width, 22), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Benchmark"));
        p.setFont(small);
        p.drawText(QRectF(70, 32, width, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("filter"));
        p.setFont(f);
        // Column c starts at 20 + 50c, so column 1 begins at 70, level with the title's left edge,
        // and column 10 ends at 570.
        for (int c = 1; c <= cols; ++c) {
            p.drawText(QRectF(20 + c * 50, 45, 50, 15), Qt::AlignCenter, g.headerCell(c, 0).text);
            p.drawRect(QRectF(20 + c * 50, 45, 50, 15));
        }
        Q_UNUSED(page);
    };
    auto pageFoot = [&](int page) {
        p.setFont(small);
        // Sits 5 units below the last line of a full page: with 50 rows the grid ends at 810 and
        // the footer starts at 815. A short last page keeps the footer in the same place.
        p.drawText(QRectF(70, 65 + perPage * 15, width, 12), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Page:") + QString::number(page) + QLatin1Char('/') + QString::number(pages));
        p.setFont(f);
    };
    int page = 1;
    pageTop(page);
    for (int r = 1; r <= rows; ++r) {
        // Position on the page from 0: with 50 per page, row 50 gives 49 and row 51 gives 0, which
        // starts a new page. Row 1 is excluded because its page top is already drawn.
        const int onPage = (r - 1) % perPage;
        if (onPage == 0 && r > 1) {
            // The footer has to be drawn before newPage, since the painter can only draw on the
            // current page.
            pageFoot(page);
            printer.newPage();
            pageTop(++page);
        }
        const double y = 60 + onPage * 15;
        for (int c = 1; c <= cols; ++c) {
            p.drawText(QRectF(20 + c * 50, y, 50, 15), Qt::AlignLeft | Qt::AlignVCenter, g.cell(c, r).text);
            p.drawLine(QLineF(20 + c * 50, y, 20 + c * 50, y + 15));
        }
        p.drawLine(QLineF(70, y + 15, 70 + cols * 50, y + 15));
    }
    // The loop draws a footer only when it leaves a page, so the last page gets its own here.
    pageFoot(page);
    // Ending the painter finishes the PDF, so it must happen before the clock is read.
    p.end();
    return t.nsecsElapsed() / 1e6;
}

double bareXlsx(const MemoryGrid& g, const QString& path)
{
    QElapsedTimer t;
    t.start();
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    lxw_format* num = workbook_add_format(wb);
    format_set_num_format(num, "#,##0");
    lxw_format* head = workbook_add_format(wb);
    format_set_bold(head);
    // Horizontal and vertical alignment are kept separately by the library, so the second call
    // does not undo the first.
    format_set_align(head, LXW_ALIGN_CENTER);
    format_set_align(head, LXW_ALIGN_VERTICAL_CENTER);
    for (int c = 1; c <= g.maxCols(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c - 1), g.headerCell(c, 0).text.toUtf8().constData(), head);
    // The library counts from 0 and the grid from 1: the header takes sheet row 0, so grid row r
    // lands on sheet row r, while column c moves to c - 1.
    for (int r = 1; r <= g.maxRows(); ++r)
        for (int c = 1; c <= g.maxCols(); ++c) {
            const CellValue v = g.value(c, r);
            if (v.kind == CellValue::Number)
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c - 1), v.number, num);
            else
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c - 1), v.text.toUtf8().constData(), nullptr);
        }
    // Writes the file and frees the workbook with its sheet and formats, so it belongs inside the
    // timing and none of them may be used afterwards.
    workbook_close(wb);
    return t.nsecsElapsed() / 1e6;
}

double gridXlsx(const MemoryGrid& g, const QString& path)
{
    QElapsedTimer t;
    t.start();
    QString error;
    // A failed export is reported, but its time is still returned.
    if (!WriteGridWorkbook(g, path, QStringLiteral("Sheet1"), true, &error))
        std::printf("export failed: %s\n", qPrintable(error));
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::steadyHeap();
    // Set only when the user has not chosen a platform, and before QApplication, which reads it on
    // construction.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Removed with all its files when main returns; the repeated runs overwrite the same few names
    // inside it.
    QTemporaryDir dir;
    const QString d = dir.path();

    {  // warm-up: font loading and the PDF engine's first use
        const MemoryGrid w = makeGrid(10, 500);
        printRun(w, d + QStringLiteral("/warm.pdf"));
        barePainter(w, 10, d + QStringLiteral("/warm2.pdf"));
    }
    constexpr int kRuns = 7;
    std::printf("== paginate and render to PDF (10 columns; aim 1.5), median of %d alternating runs ==\n", kRuns);
    double prev = 0;
    for (int rows : {10000, 20000}) {
        const MemoryGrid g = makeGrid(10, rows);
        // An untimed run to learn the page count, which barePainter needs to spread the same rows
        // over its pages.
        int pages = printRun(g, d + QStringLiteral("/grid.pdf")).pages;
        // The times returned by both functions are ignored here; compare measures each call whole,
        // so ours includes pagination as well as rendering.
        const bench::Pair t = bench::compare(
            kRuns, [&] { printRun(g, d + QStringLiteral("/grid.pdf")); },
            [&] { barePainter(g, pages, d + QStringLiteral("/bare.pdf")); });
        std::printf("%6d rows: %4d pages  ours %8.1f ms  bare painter %8.1f ms  ratio %.2f%s  growth %s%.2f  peak RSS %.0f MB\n",
                    rows, pages, t.ours, t.base, t.ratio(), t.ratio() > 1.5 ? "!" : "", prev > 0 ? "" : "-",
                    prev > 0 ? t.ours / prev : 0.0, bench::peakRssMb());
        // Kept for the next size, which has twice the rows, so linear work shows a growth near 2:
        // 400 ms followed by 820 ms prints 2.05.
        prev = t.ours;
    }

    std::printf("\n== export to xlsx (12 columns; aim 1.2), median of %d alternating runs ==\n", kRuns);
    // Cleared so the first export is not set against the last PDF time; with no earlier figure the
    // growth column shows a dash before 0.00.
    prev = 0;
    for (int rows : {50000, 100000}) {
        const MemoryGrid g = makeGrid(12, rows);
        const bench::Pair t = bench::compare(
            kRuns, [&] { gridXlsx(g, d + QStringLiteral("/grid.xlsx")); },
            [&] { bareXlsx(g, d + QStringLiteral("/bare.xlsx")); });
        std::printf("%6d rows: export %8.1f ms  bare libxlsxwriter %8.1f ms  ratio %.2f%s  growth %s%.2f  peak RSS %.0f MB\n",
                    rows, t.ours, t.base, t.ratio(), t.ratio() > 1.2 ? "!" : "", prev > 0 ? "" : "-",
                    prev > 0 ? t.ours / prev : 0.0, bench::peakRssMb());
        prev = t.ours;
    }
    return 0;
}
