/*
 * Checks how Paginator cuts a grid into pages and how the pages are drawn and written as PDF. The
 * grid is a MemoryGrid with 60 pt columns and 15 pt rows by default, so the expected page counts
 * can be worked out by hand. Drawing tests paint pages into images and look for grid lines or
 * compare pixels. The PDF failure tests check the message given and that no file stays behind.
 * Some tests need outside help: root rights to mount a small disk, pdftotext, and the NanumGothic
 * font.
 */
#include "failingsync.h"
#include "fakeseams.h"
#include "memorysource.h"
#include "paginator.h"
#include "refusedcauses.h"

#include "smalldisk.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

// A4 portrait in points with zero margins and no header/footer unless a test sets them.
class TestPaginate : public QObject {
    Q_OBJECT
private slots:
    void widthsAcrossPages_data();
    void widthsAcrossPages();
    void rowBreaks();
    void hiddenRowsAndColumns();
    void pageBreaks();
    void fitToPage();
    void landscapeAndMargins();
    void headerTakesRoom();
    void cellBlock();
    void spansRender();
    void emptyGrid();
    void columnsHoldWidestValue_data();
    void columnsHoldWidestValue();
    void cornerSpansHeaderRows();
    void mergedRunPrintsAsOne();
    void pdfWriteFailure_data();
    void pdfWriteFailure();
    void pdfSyncRefused_data();
    void pdfSyncRefused();
    void wordsLandWhereTheTextDid_data();
    void wordsLandWhereTheTextDid();
    void pdfTextKeepsBlanks();
};

namespace {
// Without margins and headings the whole paper is left for cells. Grid lines and border keep their
// defaults, so a test that wants only text has to turn them off.
GridPrintSettings bare()
{
    GridPrintSettings s;
    s.marginTop = s.marginBottom = s.marginLeft = s.marginRight = 0;
    s.rowHeaders = false;
    s.colHeaders = false;
    return s;
}
const QSizeF kPaper(600, 800);
}  // namespace

void TestPaginate::widthsAcrossPages_data()
{
    QTest::addColumn<int>("cols");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("bands");
    QTest::newRow("fits") << 10 << 60.0 << 1;       // 600 of 600
    QTest::newRow("one over") << 11 << 60.0 << 2;
    QTest::newRow("three bands") << 25 << 60.0 << 3;
    // A column wider than the paper still gets a page of its own, so two of 900 pt make two bands.
    QTest::newRow("wider than a page") << 2 << 900.0 << 2;
}

void TestPaginate::widthsAcrossPages()
{
    QFETCH(int, cols);
    QFETCH(double, width);
    QFETCH(int, bands);
    MemoryGrid g(cols, 10);
    for (int c = 1; c <= cols; ++c) g.setColWidth(c, width);
    Paginator pg(g, bare(), kPaper);
    QCOMPARE(pg.pageCount(), bands);
    // Every column printed once, in order.
    int next = 1;
    for (int i = 0; i < pg.pageCount(); ++i) {
        QCOMPARE(pg.pageColumns(i).first, next);
        // pageColumns gives the first and last column, both included, so the next band has to
        // start one after the last. A gap or an overlap breaks the chain, and the final check
        // catches columns left off the end.
        next = pg.pageColumns(i).second + 1;
    }
    QCOMPARE(next, cols + 1);
}

void TestPaginate::rowBreaks()
{
    MemoryGrid g(3, 120);  // 15 pt rows: 53 rows per 800 pt page
    Paginator pg(g, bare(), kPaper);
    QCOMPARE(pg.pageCount(), 3);
    QCOMPARE(pg.pageRows(0).size(), 53);
    // 120 rows split into 53, 53 and 14, so the pages start at rows 1, 54 and 107.
    QCOMPARE(pg.pageRows(1).first(), 54);
    QCOMPARE(pg.pageRows(2).last(), 120);
    // With column headers repeated on each page fewer rows fit.
    GridPrintSettings s = bare();
    s.colHeaders = true;
    Paginator withHead(g, s, kPaper);
    QCOMPARE(withHead.pageRows(0).size(), 52);
}

void TestPaginate::hiddenRowsAndColumns()
{
    MemoryGrid g(12, 60);
    for (int r = 2; r <= 60; r += 2) g.hideRow(r);
    g.hideCol(3);
    g.hideCol(4);
    Paginator pg(g, bare(), kPaper);
    QCOMPARE(pg.pageCount(), 1);  // 30 rows, 10 columns of 60 pt
    const QVector<int> rows = pg.pageRows(0);
    QCOMPARE(rows.size(), 30);
    QVERIFY(!rows.contains(2));
    // The pair names only the ends of the band, so hidden columns 3 and 4 lie inside it, whereas
    // pageRows lists just the printed rows.
    QCOMPARE(pg.pageColumns(0), qMakePair(1, 12));
}

void TestPaginate::pageBreaks()
{
    // 20 rows are 300 pt and would fit on one page, so the second and third page come from the
    // breaks: rows 1 to 5, 6 to 11 and 13 to 20.
    MemoryGrid g(3, 20);
    g.breakBefore(6);
    g.hideRow(12);
    g.breakBefore(12);  // on a hidden row: the next printed row starts the page
    g.breakBefore(1);   // before the first row: no empty page
    Paginator pg(g, bare(), kPaper);
    QCOMPARE(pg.pageCount(), 3);
    QCOMPARE(pg.pageRows(0), (QVector<int>{1, 2, 3, 4, 5}));
    QCOMPARE(pg.pageRows(1).first(), 6);
    QCOMPARE(pg.pageRows(1).last(), 11);
    QCOMPARE(pg.pageRows(2).first(), 13);
}

void TestPaginate::fitToPage()
{
    MemoryGrid g(20, 200);  // 1200 pt wide: two bands without fitting
    GridPrintSettings s = bare();
    s.orientation = 2;      // not applied while fitting
    // Fitting scales the columns to the page width and takes half-inch margins although bare() set
    // them to 0.
    s.scalingMethod = 1;
    Paginator pg(g, s, kPaper);
    QVERIFY(!pg.landscape());
    // Half-inch margins: 528 pt for 1200 pt of columns.
    QCOMPARE(pg.scale(), 528.0 / 1200.0);
    QCOMPARE(pg.pageColumns(0), qMakePair(1, 20));
    // The 728 pt of height left, divided by the scale 0.44, are about 1654 pt in the grid's own
    // measure, or 110 rows of 15 pt. The page count below is the division rounded up: (200 + 109)
    // / 110 is 2.
    const int rowsPerPage = int((800 - 72) / 0.44 / 15);
    QCOMPARE(pg.pageRows(0).size(), rowsPerPage);
    QCOMPARE(pg.pageCount(), (200 + rowsPerPage - 1) / rowsPerPage);
    // A sheet narrower than the page is not enlarged.
    MemoryGrid narrow(2, 5);
    QCOMPARE(Paginator(narrow, s, kPaper).scale(), 1.0);
}

void TestPaginate::landscapeAndMargins()
{
    MemoryGrid g(12, 10);  // 720 pt wide
    GridPrintSettings s = bare();
    s.orientation = 2;
    Paginator land(g, s, kPaper);
    QCOMPARE(land.pageSize(), QSizeF(800, 600));
    QCOMPARE(land.pageCount(), 1);
    // Margin values count 1440 to the inch. The 656 pt hold ten columns of 60, and the other two
    // need a second page.
    s.marginLeft = s.marginRight = 1440;  // one inch each side: 656 pt left
    QCOMPARE(Paginator(g, s, kPaper).pageCount(), 2);
}

void TestPaginate::headerTakesRoom()
{
    // 53 rows use 795 of the 800 pt, so a header line needs more than the 5 pt left and pushes
    // rows to a second page.
    MemoryGrid g(3, 53);
    GridPrintSettings s = bare();
    QCOMPARE(Paginator(g, s, kPaper).pageCount(), 1);
    s.header = QStringLiteral("/fz\"16\"/cTitle/n");
    QCOMPARE(Paginator(g, s, kPaper).pageCount(), 2);
}

void TestPaginate::cellBlock()
{
    MemoryGrid g(20, 200);
    GridPrintSettings s = bare();
    s.rangeKind = 1;
    // The rectangle holds columns across and rows down, and a QRect built from two corner points
    // includes both: columns 3 to 5 and rows 10 to 19.
    s.block = QRect(QPoint(3, 10), QPoint(5, 19));
    Paginator pg(g, s, kPaper);
    QCOMPARE(pg.pageCount(), 1);
    QCOMPARE(pg.pageColumns(0), qMakePair(3, 5));
    QCOMPARE(pg.pageRows(0).first(), 10);
    QCOMPARE(pg.pageRows(0).last(), 19);
}

void TestPaginate::spansRender()
{
    // A spacer row spanning every column and a span that crosses a page break.
    MemoryGrid g(12, 80);
    g.addSpan(QRect(1, 5, 12, 1));
    // The heading row leaves room for 52 rows on the first page, so the span over rows 50 to 59 is
    // cut after row 52. The spacer is cut too: twelve columns are 720 pt against a 600 pt page.
    g.addSpan(QRect(2, 50, 1, 10));
    g.setText(1, 5, QStringLiteral("spacer"));
    GridPrintSettings s = bare();
    s.colHeaders = true;
    s.rowHeaders = true;
    Paginator pg(g, s, kPaper);
    // The pixels are not looked at: the test is that drawing cut spans runs to the end.
    QImage img(600, 800, QImage::Format_ARGB32);
    img.setDotsPerMeterX(2835);
    img.setDotsPerMeterY(2835);
    for (int i = 0; i < pg.pageCount(); ++i) {
        QPainter p(&img);
        BeginPointPainter(p);
        pg.renderPage(p, i);
    }
    QVERIFY(pg.pageCount() >= 2);
}

void TestPaginate::emptyGrid()
{
    MemoryGrid g(3, 0);
    Paginator pg(g, bare(), kPaper);
    QCOMPARE(pg.pageCount(), 0);
    // Nothing to print is a failure with its reason, and no file.
    QTemporaryDir tmp;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = tmp.filePath(QStringLiteral("empty.pdf"));
    printer.setOutputFileName(path);
    QString error;
    // Page 1 is asked for although there are 0 pages; the call must refuse and leave no output
    // file.
    QVERIFY(!PrintPages(pg, &printer, 1, 1, &error));
    QCOMPARE(error, QStringLiteral("인쇄할 자료가 없습니다."));
    QVERIFY(!QFile::exists(path));
}

namespace {
// 2835 dots per metre are 72 to the inch, so pixel coordinates are points. The white fill is
// needed because a new QImage has undefined content, which frameGrey could take for a line.
QImage render(const Paginator& pg, int page)
{
    QImage img(600, 800, QImage::Format_ARGB32);
    img.setDotsPerMeterX(2835);
    img.setDotsPerMeterY(2835);
    img.fill(Qt::white);
    QPainter p(&img);
    BeginPointPainter(p);
    pg.renderPage(p, page);
    return img;
}
// A grid line (grey, drawn half a point wide) as against white cells and the header's light fill.
bool frameGrey(QRgb c) { return qGray(c) < 200; }
}  // namespace

void TestPaginate::columnsHoldWidestValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inSpan");
    QTest::addColumn<bool>("header");
    QTest::newRow("resident number") << QStringLiteral("880101-1234567") << false << false;
    QTest::newRow("hangul name") << QStringLiteral("대한운수주식회사 정비부") << false << false;
    QTest::newRow("spanning text keeps the width") << QStringLiteral("880101-1234567 880101-1234567") << true << false;
    QTest::newRow("header text") << QStringLiteral("수원공영차고지 경유탱크") << false << true;
    QTest::newRow("header spanning columns") << QStringLiteral("수원공영차고지 경유탱크") << true << true;
}

// A column grows to the widest text that sits in it alone, plus 4 pt, and a text spanning several
// columns does not count. Column 1 starts at 30 pt, too narrow for these texts, so the span cases
// must stay at exactly 30.
void TestPaginate::columnsHoldWidestValue()
{
    QFETCH(QString, text);
    QFETCH(bool, inSpan);
    QFETCH(bool, header);
    MemoryGrid g(3, 5);
    g.setColWidth(1, 30);
    GridPrintSettings s = bare();
    if (header) {
        s.colHeaders = true;
        // Headers take row then column and count rows from 0; setText takes column then row, with
        // rows from 1.
        g.setHeader(0, 1, text);
        if (inSpan) g.addHeaderSpan(QRect(1, 0, 3, 1));
    } else {
        g.setText(1, 2, text);
        if (inSpan) g.addSpan(QRect(1, 2, 3, 1));
    }
    g.setText(2, 3, QStringLiteral("짧음"));
    Paginator pg(g, s, kPaper);
    // Metrics taken on a device of 72 dots per inch come out in points, the unit of the column
    // widths.
    QImage dev(1, 1, QImage::Format_ARGB32);
    dev.setDotsPerMeterX(2835);
    dev.setDotsPerMeterY(2835);
    QFont f(MapPrintFontFamily(QStringLiteral("굴림")));
    f.setPointSizeF(9);
    f.setBold(header);
    const double need = QFontMetricsF(f, &dev).horizontalAdvance(text);
    if (inSpan) {
        QCOMPARE(pg.printedColWidth(1), 30.0);
    } else {
        QVERIFY2(pg.printedColWidth(1) >= need + 4, qPrintable(QString::number(pg.printedColWidth(1))));
    }
    QCOMPARE(pg.printedColWidth(2), 60.0);   // wide enough already
}

void TestPaginate::cornerSpansHeaderRows()
{
    MemoryGrid g(2, 3, 2);
    g.setHeader(0, 0, QStringLiteral("No"));
    // Column 0 is the row heading, so this joins the corner over both header rows. The frame
    // between them would be at y = 15, hence the scan from 13 to 17; x = 4 is in the corner and x
    // = 45 in column 1, which runs from 30 to 90.
    g.addHeaderSpan(QRect(0, 0, 1, 2));
    GridPrintSettings s = bare();
    s.colHeaders = true;
    s.rowHeaders = true;
    const QImage img = render(Paginator(g, s, kPaper), 0);
    // Corner 30 wide, header rows 15 high each: no frame between the two rows.
    for (int y = 13; y <= 17; ++y) QVERIFY2(!frameGrey(img.pixel(4, y)), qPrintable(QString::number(y)));
    // The column headers beside it keep their two rows.
    bool line = false;
    for (int y = 13; y <= 17; ++y) line = line || frameGrey(img.pixel(45, y));
    QVERIFY(line);
}

void TestPaginate::mergedRunPrintsAsOne()
{
    MemoryGrid g(2, 4);
    for (int r = 1; r <= 3; ++r) g.setText(1, r, QStringLiteral("운수부"));
    g.mergeWithAbove(1, 2);
    g.mergeWithAbove(1, 3);
    const QImage img = render(Paginator(g, bare(), kPaper), 0);
    // A half-point line can fall on a neighbouring pixel, so two pixels to either side count. Row
    // ends are at y = 15, 30 and 45; x = 45 is in column 1 and x = 90 in column 2.
    auto lineNear = [&](int x, int y) {
        for (int k = y - 2; k <= y + 2; ++k)
            if (frameGrey(img.pixel(x, k))) return true;
        return false;
    };
    QVERIFY(!lineNear(45, 15));   // rows 1 and 2 of the run
    QVERIFY(!lineNear(45, 30));   // rows 2 and 3
    QVERIFY(lineNear(45, 45));    // the run's end
    QVERIFY(lineNear(90, 15));    // the next column is not merged
}

void TestPaginate::pdfWriteFailure_data()
{
    QTest::addColumn<QString>("disk");  // the size of the small disk, "" for none (a missing folder), or a folder
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("reason");
    const QString full = QStringLiteral("디스크 공간이 부족합니다.");
    QTest::newRow("disk full") << QStringLiteral("64k") << 2000 << full;
    // A PDF a little larger than the room left: the writer's buffered tail
    // fails only when the file is flushed at its end.
    QTest::newRow("16 KiB free, full at the end") << QStringLiteral("16k") << 130 << full;
    QTest::newRow("20 KiB free, full at the end") << QStringLiteral("20k") << 130 << full;
    QTest::newRow("missing folder") << QString() << 2000 << QStringLiteral("폴더가 없습니다.");
    // A folder that is there but takes no file answers "no such file" as a missing one does.
    QTest::newRow("folder taking no file") << QStringLiteral("/proc") << 20
                                           << QStringLiteral("이 폴더에는 파일을 만들 수 없습니다.");
}

void TestPaginate::pdfWriteFailure()
{
    QFETCH(QString, disk);
    QFETCH(int, rows);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    // An absolute path is used as it stands, an empty value gives a folder that was not created,
    // and a size gives the mount point of the small disk.
    const QString dir = disk.startsWith(QLatin1Char('/')) ? disk
                        : tmp.path() + (disk.isEmpty() ? QStringLiteral("/missing/folder") : QStringLiteral("/small"));
    // Declared after tmp, so it is destroyed before tmp removes the folder that holds the mount
    // point.
    std::unique_ptr<SmallDisk> small;
    if (!disk.isEmpty() && dir != disk) {
        small = std::make_unique<SmallDisk>(dir, disk);
        if (!small->mounted()) QSKIP("mounting a small tmpfs needs root");
    }
    MemoryGrid g(8, rows);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 8; ++c) g.setText(c, r, QStringLiteral("가나다%1라마바%2").arg(r * 31 + c).arg(c * r));
    Paginator pg(g, bare(), kPaper);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = dir + QStringLiteral("/report.pdf");
    printer.setOutputFileName(path);
    QString error;
    QVERIFY(!PrintPages(pg, &printer, 1, pg.pageCount(), &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(error.startsWith(QStringLiteral("PDF 파일을 저장하지 못했습니다.")));
    QVERIFY2(error.endsWith(QStringLiteral("\r\n") + dir + QStringLiteral("\r\n\r\n") + path), qPrintable(error));
    QVERIFY(!QFile::exists(path));
    if (small) QCOMPARE(small->files(), QStringList());
}

void TestPaginate::pdfSyncRefused_data()
{
    // Adds the shared causes and with them the columns, which must exist before the row below is
    // added.
    addRefusedCauseRows();
    QTest::newRow("disk full") << int(ENOSPC) << QStringLiteral("디스크 공간이 부족합니다.");
}

// A disk that refuses the PDF with its own cause (a read-only file system, a
// folder marked unchangeable, a full disk) is said with that cause and the
// folder, not as a missing right; with a printer and without one alike.
void TestPaginate::pdfSyncRefused()
{
    QFETCH(int, error);
    QFETCH(QString, cause);
    QTemporaryDir tmp;
    MemoryGrid g(3, 5);
    for (int r = 1; r <= 5; ++r) g.setText(1, r, QStringLiteral("행%1").arg(r));
    Paginator pg(g, bare(), kPaper);
    for (const bool withPrinter : {true, false}) {
        const QString path = tmp.filePath(QStringLiteral("report.pdf"));
        QString said;
        {
            // The refusal object lives to the end of this block, and the message and the folder
            // are checked after it is gone.
            const failingsync::Refusal refusal(error);
            if (withPrinter) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(path);
                QVERIFY(!PrintPages(pg, &printer, 1, pg.pageCount(), &said));
            } else {
                QVERIFY(!PrintPdf(pg, path, QStringLiteral("보고서"), 1, pg.pageCount(), &said));
            }
            // Shows that the refused call was reached, so the save did not fail earlier for some
            // other reason.
            QVERIFY(failingsync::refused() >= 1);
        }
        QCOMPARE(said, QStringLiteral("PDF 파일을 저장하지 못했습니다.\r\n") + cause + QStringLiteral("\r\n") + tmp.path()
                           + QStringLiteral("\r\n\r\n") + path);
        // Hidden files are listed too, so a leftover temporary file with a leading dot would be
        // seen.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

void TestPaginate::wordsLandWhereTheTextDid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("align");
    QTest::addColumn<double>("rowHeight");
    QTest::newRow("left") << QStringLiteral("서울시 중구 1 2") << int(Qt::AlignLeft | Qt::AlignVCenter) << 15.0;
    QTest::newRow("centre") << QStringLiteral("서울시  중구 1 2") << int(Qt::AlignHCenter | Qt::AlignVCenter) << 15.0;
    QTest::newRow("right, blanks at both ends") << QStringLiteral(" 1,234 원 ") << int(Qt::AlignRight | Qt::AlignVCenter) << 15.0;
    // A 6 pt row is lower than 9 pt text, so the cell must cut it at the same edge as drawText
    // does.
    QTest::newRow("top, clipped below") << QStringLiteral("가 나 다") << int(Qt::AlignLeft | Qt::AlignTop) << 6.0;
    QTest::newRow("bottom, clipped above") << QStringLiteral("가 나 다") << int(Qt::AlignRight | Qt::AlignBottom)
                                           << 6.0;
    QTest::newRow("right, ink past the advance") << QStringLiteral("가 나 다") << int(Qt::AlignRight | Qt::AlignVCenter)
                                                 << 15.0;
    QTest::newRow("no blank") << QStringLiteral("880101-1234567") << int(Qt::AlignHCenter | Qt::AlignVCenter) << 15.0;
}

// A cell drawn word by word looks as the whole text drawn into the cell did:
// same place, same alignment, same clipping.
void TestPaginate::wordsLandWhereTheTextDid()
{
    QFETCH(QString, text);
    QFETCH(int, align);
    QFETCH(double, rowHeight);
    MemoryGrid g(1, 2);
    g.setColWidth(1, 200);
    // Row 1 is 20 pt high and empty, so the text's row starts at y = 20, where the reference
    // rectangle starts.
    g.setRowHeight(1, 20);
    g.setRowHeight(2, rowHeight);
    g.setText(1, 2, text);
    g.setAlign(1, 2, Qt::Alignment(align));
    GridPrintSettings s = bare();
    s.gridLines = false;
    s.border = false;
    Paginator pg(g, s, QSizeF(220, 60));
    auto canvas = [] {
        // Four pixels to the point: 880 by 240 for the 220 by 60 pt page, matching the 4.0 given
        // to BeginPointPainter.
        QImage img(880, 240, QImage::Format_ARGB32);
        img.setDotsPerMeterX(2835);
        img.setDotsPerMeterY(2835);
        img.fill(Qt::white);
        return img;
    };
    QImage drawn = canvas();
    {
        QPainter p(&drawn);
        BeginPointPainter(p, 4.0);
        pg.renderPage(p, 0);
    }
    QImage whole = canvas();
    {
        QPainter p(&whole);
        BeginPointPainter(p, 4.0);
        QFont f(QStringLiteral("NanumGothic"));
        f.setPointSizeF(9);
        p.setFont(f);
        p.setPen(Qt::black);
        // The cell text is inset by 2 pt at left and right, and drawText clips to its rectangle by
        // default.
        p.drawText(QRectF(0, 20, 200, rowHeight).adjusted(2, 0, -2, 0), align | Qt::TextSingleLine, text);
    }
    // Two blank images would be equal as well, so first make sure that something was drawn.
    QVERIFY(drawn != canvas());
    QCOMPARE(drawn, whole);
}

// The PDF's text layer gives a cell's and the header's blanks as blanks.
void TestPaginate::pdfTextKeepsBlanks()
{
    MemoryGrid g(2, 2);
    g.setText(1, 1, QStringLiteral("서울시 중구 1 2"));
    g.setText(2, 2, QStringLiteral("1,234 원"));
    g.setAlign(2, 2, Qt::AlignRight | Qt::AlignVCenter);
    GridPrintSettings s = bare();
    s.header = QStringLiteral("/fn\"굴림체\"/fz\"16\"/c차량 정비 내역");
    Paginator pg(g, s, kPaper);
    QTemporaryDir tmp;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = tmp.filePath(QStringLiteral("blanks.pdf"));
    printer.setOutputFileName(path);
    // printer is still alive when pdftotext reads the file, so PrintPages must have finished
    // writing it on return.
    QVERIFY(PrintPages(pg, &printer, 1, 1));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // A blank must not come out as character U+0001 in the text layer.
    QVERIFY2(!text.contains(QChar(1)), qPrintable(text));
    for (const QString& piece : {QStringLiteral("서울시 중구 1 2"), QStringLiteral("1,234 원"), QStringLiteral("차량 정비 내역")})
        QVERIFY2(text.contains(piece), qPrintable(piece + QLatin1Char('\n') + text));
}

QTEST_MAIN(TestPaginate)
#include "test_paginate.moc"
