#include "excelexport.h"
#include "exportedsheet.h"
#include "failingsync.h"
#include "fakeseams.h"
#include "filemode.h"
#include "gridprintsource.h"
#include "memorysource.h"
#include "refusedcauses.h"
#include "smalldisk.h"
#include "spreadgrid.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

class TestExcel : public QObject {
    Q_OBJECT
private slots:
    void exportsHeadersNumbersAndText();
    void noData();
    void answeredNo();
    void sameSecondGetsDistinctNames();
    void failedExportLeavesNoFile();
    void headerSpansMerge();
    void diskFullSaysSo_data();
    void diskFullSaysSo();
    void folderNotWritableSaysSo();
    void refusedWriteSaysItsCause_data();
    void refusedWriteSaysItsCause();
    void noViewerShowsPath();
    void formulaTotalRowExported();
    void rowLabelsBecomeFirstColumn_data();
    void rowLabelsBecomeFirstColumn();
    void columnsAsWideAsShown_data();
    void columnsAsWideAsShown();
    void openerExitStatusCounts_data();
    void openerExitStatusCounts();
    void noViewerAnswersLater();
    void exportPrivateToItsUser_data();
    void exportPrivateToItsUser();

private:
    static QString unzip(const QString& file, const QString& member);
};

QString TestExcel::unzip(const QString& file, const QString& member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

namespace {
MemoryGrid reportGrid()
{
    MemoryGrid g(3, 10, 2);
    g.setHeader(0, 1, QStringLiteral("사원"));
    g.setHeader(0, 2, QStringLiteral("급여"));
    g.setHeader(1, 2, QStringLiteral("기본급"));
    g.setHeader(1, 3, QStringLiteral("수당"));
    g.setText(1, 1, QStringLiteral("홍길동"));
    g.setNumber(2, 1, 1234567.5, 1);
    g.setNumber(3, 1, -20);
    g.setText(1, 2, QStringLiteral("=SUM(A1:A9)"));
    g.setText(1, 3, QStringLiteral("A & B <c>"));
    g.hideCol(3);
    return g;
}
}  // namespace

void TestExcel::exportsHeadersNumbersAndText()
{
    TestEnv env;
    MemoryGrid g = reportGrid();
    QVERIFY(!QDir(env.home() + QStringLiteral("/ExpExcel")).exists());
    const QString path = ExportToExcelFile(g, QStringLiteral("Sheet1"), true, false, false, true, true);
    QCOMPARE(path, env.home() + QStringLiteral("/ExpExcel/Exp261214_093000.xlsx"));
    QVERIFY(QFile::exists(path));
    QCOMPARE(env.shell.opened, QStringList{path});
    QVERIFY(env.messages.last().startsWith(QStringLiteral("엑셀로 자료를 내보내기 하시겠습니까?\r\n\r\n※")));
    QCOMPARE(env.messages.shown.last().style, seam::kYesNo | seam::kQuestion);

    const QString sheet = unzip(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString strings = unzip(path, QStringLiteral("xl/sharedStrings.xml"));
    QVERIFY(!sheet.isEmpty());
    // Two header rows first, then the data from row 3.
    QVERIFY(sheet.contains(QStringLiteral("<row r=\"1\"")));
    QVERIFY(sheet.contains(QStringLiteral("<c r=\"A3\"")));
    QVERIFY(sheet.contains(QStringLiteral("<c r=\"B3\" s=\"")));
    QVERIFY(sheet.contains(QStringLiteral("<v>1234567.5</v>")));
    QVERIFY(sheet.contains(QStringLiteral("<v>-20</v>")));
    QVERIFY(!sheet.contains(QStringLiteral("<f>")));  // "=SUM…" stays text
    QVERIFY(sheet.contains(QStringLiteral("hidden=\"1\"")));
    for (const char* s : {"사원", "급여", "기본급", "수당", "홍길동", "=SUM(A1:A9)", "A &amp; B &lt;c&gt;"})
        QVERIFY2(strings.contains(QString::fromUtf8(s)), s);
    const QString styles = unzip(path, QStringLiteral("xl/styles.xml"));
    QVERIFY(styles.contains(QStringLiteral("#,##0.0")));
    QVERIFY(styles.contains(QStringLiteral("<b/>")));
    // Worksheet named as asked.
    QVERIFY(unzip(path, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("name=\"Sheet1\"")));
    // Nothing left beside the workbook.
    QCOMPARE(QDir(env.home() + QStringLiteral("/ExpExcel")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestExcel::noData()
{
    TestEnv env;
    MemoryGrid g(3, 5);
    QCOMPARE(ExportToExcelFile(g, QStringLiteral("Sheet1"), true, false, false, true, true), QString());
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.last(), QStringLiteral("엑셀로 보낼 데이터가 없습니다.\r\n자료 검색후 엑셀로 보내세요."));
    QVERIFY(!QDir(env.home() + QStringLiteral("/ExpExcel")).exists());
}

void TestExcel::answeredNo()
{
    TestEnv env;
    MemoryGrid g = reportGrid();
    env.messages.answer(seam::kResNo);
    QCOMPARE(ExportToExcelFile(g, QStringLiteral("Sheet1"), true, false, false, true, true), QString());
    QVERIFY(!QDir(env.home() + QStringLiteral("/ExpExcel")).exists());
    QVERIFY(env.shell.opened.isEmpty());
}

void TestExcel::sameSecondGetsDistinctNames()
{
    TestEnv env;
    MemoryGrid g = reportGrid();
    QStringList paths;
    for (int i = 0; i < 3; ++i) paths << ExportToExcelFile(g, QStringLiteral("Sheet1"), true, true, false, false, true);
    const QString dir = env.home() + QStringLiteral("/ExpExcel/");
    QCOMPARE(paths, (QStringList{dir + QStringLiteral("Exp261214_093000.xlsx"), dir + QStringLiteral("Exp261214_093000_2.xlsx"),
                                 dir + QStringLiteral("Exp261214_093000_3.xlsx")}));
    for (const QString& p : paths) QVERIFY(QFile::exists(p));
}

void TestExcel::failedExportLeavesNoFile()
{
    TestEnv env;
    MemoryGrid g = reportGrid();
    // A sheet name the workbook refuses makes the export fail.
    QCOMPARE(ExportToExcelFile(g, QStringLiteral("Bad[name]"), true, true, false, true, true), QString());
    QCOMPARE(env.messages.last(), QStringLiteral("엑셀로 내보내기에 실패했습니다."));
    QCOMPARE(env.messages.shown.last().style, seam::kOkOnly | seam::kExclamation);
    QVERIFY(env.messages.shown.first().text.contains(QStringLiteral("in procedure ExportToExcelFile of Module modExcel")));
    // The boxes come once the writing's wait is over.
    QVERIFY(!env.messages.anyUnderWaitCursor());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(env.shell.opened.isEmpty());
    QCOMPARE(QDir(env.home() + QStringLiteral("/ExpExcel")).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

void TestExcel::headerSpansMerge()
{
    TestEnv env;
    MemoryGrid g(3, 2, 2);
    g.setHeader(0, 1, QStringLiteral("사원"));
    g.setHeader(0, 2, QStringLiteral("급여"));
    g.setHeader(1, 2, QStringLiteral("기본급"));
    g.setHeader(1, 3, QStringLiteral("수당"));
    g.addHeaderSpan(QRect(1, 0, 1, 2));   // 사원 over both header rows
    g.addHeaderSpan(QRect(2, 0, 2, 1));   // 급여 over two columns
    g.setText(1, 1, QStringLiteral("홍길동"));
    const QString path = ExportToExcelFile(g, QStringLiteral("Sheet1"), true, true, false, false, true);
    QVERIFY(!path.isEmpty());
    const QString sheet = unzip(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY2(sheet.contains(QStringLiteral("<mergeCell ref=\"A1:A2\"/>")), qPrintable(sheet));
    QVERIFY(sheet.contains(QStringLiteral("<mergeCell ref=\"B1:C1\"/>")));
    const QString strings = unzip(path, QStringLiteral("xl/sharedStrings.xml"));
    QCOMPARE(strings.count(QStringLiteral("급여")), 1);
    QVERIFY(strings.contains(QStringLiteral("기본급")));
}

void TestExcel::diskFullSaysSo_data()
{
    QTest::addColumn<QString>("disk");
    QTest::addColumn<int>("rows");
    QTest::newRow("full while writing") << QStringLiteral("64k") << 6000;
    // A workbook of 6.5 KB fits once (the writer's own file) but not twice: the
    // copy under the target's name is held in the file's buffer and fails
    // only at its final flush.
    QTest::newRow("full at the end") << QStringLiteral("12k") << 20;
}

void TestExcel::diskFullSaysSo()
{
    QFETCH(QString, disk);
    QFETCH(int, rows);
    TestEnv env;
    SmallDisk small(env.home() + QStringLiteral("/ExpExcel"), disk);
    if (!small.mounted()) QSKIP("mounting a small tmpfs needs root");
    MemoryGrid g(6, rows);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 6; ++c) g.setText(c, r, QStringLiteral("%1가%2").arg(r * 7919 % 100003).arg(c * r * 31));
    QCOMPARE(ExportToExcelFile(g, QStringLiteral("Sheet1"), true, true, false, true, true), QString());
    const QString msg = env.messages.last();
    QVERIFY2(msg.startsWith(QStringLiteral("엑셀로 내보내기에 실패했습니다.")), qPrintable(msg));
    // The folder on its own line, as every other cause gives it.
    QVERIFY2(msg.contains(QStringLiteral("디스크 공간이 부족합니다.\r\n") + env.home() + QStringLiteral("/ExpExcel")),
             qPrintable(msg));
    for (const auto& m : env.messages.shown) QVERIFY(!m.text.contains(QStringLiteral("ZIP")));
    QVERIFY(!env.messages.anyUnderWaitCursor());
    QVERIFY(env.shell.opened.isEmpty());
    QCOMPARE(small.files(), QStringList());
}

void TestExcel::folderNotWritableSaysSo()
{
    TestEnv env;
    // A file where the export folder should be: the folder cannot be made.
    QFile block(env.home() + QStringLiteral("/ExpExcel"));
    QVERIFY(block.open(QIODevice::WriteOnly));
    block.close();
    MemoryGrid g = reportGrid();
    QCOMPARE(ExportToExcelFile(g, QStringLiteral("Sheet1"), true, true, false, true, true), QString());
    const QString msg = env.messages.last();
    QVERIFY2(msg.startsWith(QStringLiteral("엑셀로 내보내기에 실패했습니다.\r\n\r\n")), qPrintable(msg));
    QVERIFY(msg.contains(env.home() + QStringLiteral("/ExpExcel")));
    QCOMPARE(env.messages.shown.size(), 1);
}

void TestExcel::refusedWriteSaysItsCause_data()
{
    addRefusedCauseRows();
}

// The disk refuses the workbook with its own cause: the box names that cause
// and the folder, and no file is left.
void TestExcel::refusedWriteSaysItsCause()
{
    QFETCH(int, error);
    QFETCH(QString, cause);
    TestEnv env;
    MemoryGrid g = reportGrid();
    {
        const failingsync::Refusal refusal(error);
        QCOMPARE(ExportToExcelFile(g, QStringLiteral("Sheet1"), true, true, false, true, true), QString());
        QVERIFY(failingsync::refused() >= 1);
    }
    const QString folder = env.home() + QStringLiteral("/ExpExcel");
    QCOMPARE(env.messages.last(), QStringLiteral("엑셀로 내보내기에 실패했습니다.\r\n\r\n") + cause + QStringLiteral("\r\n") + folder);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestExcel::noViewerShowsPath()
{
    TestEnv env;
    env.shell.result = false;
    MemoryGrid g = reportGrid();
    const QString path = ExportToExcelFile(g, QStringLiteral("Sheet1"), true, true, false, true, true);
    QVERIFY(QFile::exists(path));
    QCOMPARE(env.shell.opened, QStringList{path});
    QVERIFY(env.messages.last().contains(path));
    QCOMPARE(env.messages.shown.last().style & seam::kInformation, seam::kInformation);
}

// A total row of formulas only, labelled in its row header, is a row the
// screen shows: the file has it too, after the last row of plain values.
void TestExcel::formulaTotalRowExported()
{
    TestEnv env;
    grid::SpreadGrid g;
    grid::SpreadSheet* s = g.sheet();
    g.setMaxCols(2);
    g.setMaxRows(4);
    s->setHeaderText(0, 1, QStringLiteral("건수"));
    s->setHeaderText(0, 2, QStringLiteral("계"));
    s->applyStyle(-1, -1, grid::StyleType(grid::CellType::Number));
    s->setFormula(2, -1, QStringLiteral("RC1*2"));
    for (int r = 1; r <= 3; ++r) s->setValue(1, r, r);
    s->setText(0, 4, QStringLiteral("계"));
    s->setFormula(1, 4, QStringLiteral("SUM(R1C:R3C)"));
    const QString path = ExportToExcelFile(&g, QStringLiteral("Sheet1"), true, true, false, false, true);
    QVERIFY(!path.isEmpty());
    const testexcel::Table sheet = testexcel::ReadSheet(path);
    QCOMPARE(sheet.size(), 5);
    QCOMPARE(sheet.last(), (QStringList{QStringLiteral("계"), QStringLiteral("6"), QStringLiteral("12")}));
    QCOMPARE(testexcel::Difference(testexcel::ScreenTable(&g), sheet), QString());
}

void TestExcel::rowLabelsBecomeFirstColumn_data()
{
    QTest::addColumn<bool>("labels");
    QTest::addColumn<bool>("rowHeadersHidden");
    QTest::newRow("day labels") << true << false;
    QTest::newRow("running numbers") << false << false;
    QTest::newRow("labels not shown") << true << true;
}

// Row headers that name their rows come first, under the corner text (a span
// over both header rows stays one cell); running numbers and hidden row
// headers stay out of the file.
void TestExcel::rowLabelsBecomeFirstColumn()
{
    QFETCH(bool, labels);
    QFETCH(bool, rowHeadersHidden);
    TestEnv env;
    MemoryGrid g(2, 3, 2);
    g.setHeader(0, 0, QStringLiteral("일자"));
    g.addHeaderSpan(QRect(0, 0, 1, 2));
    g.setHeader(0, 1, QStringLiteral("일계"));
    g.setHeader(0, 2, QStringLiteral("0001"));
    g.setHeader(1, 2, QStringLiteral("경유"));
    for (int r = 1; r <= 3; ++r) {
        g.setNumber(1, r, r * 10);
        g.setNumber(2, r, r * 10);
    }
    if (labels) {
        g.setRowLabel(1, QStringLiteral("05.01"));
        g.setRowLabel(2, QStringLiteral("05.02"));
        g.setRowLabel(3, QStringLiteral("합계"));
    }
    if (rowHeadersHidden) g.hideCol(0);
    const QString path = ExportToExcelFile(g, QStringLiteral("Sheet1"), true, true, false, false, true);
    const testexcel::Table sheet = testexcel::ReadSheet(path);
    const QString xml = unzip(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (labels && !rowHeadersHidden) {
        QCOMPARE(sheet, (testexcel::Table{{QStringLiteral("일자"), QStringLiteral("일계"), QStringLiteral("0001")},
                                          {QString(), QString(), QStringLiteral("경유")},
                                          {QStringLiteral("05.01"), QStringLiteral("10"), QStringLiteral("10")},
                                          {QStringLiteral("05.02"), QStringLiteral("20"), QStringLiteral("20")},
                                          {QStringLiteral("합계"), QStringLiteral("30"), QStringLiteral("30")}}));
        QVERIFY2(xml.contains(QStringLiteral("<mergeCell ref=\"A1:A2\"/>")), qPrintable(xml));
    } else {
        QCOMPARE(sheet, (testexcel::Table{{QStringLiteral("일계"), QStringLiteral("0001")},
                                          {QString(), QStringLiteral("경유")},
                                          {QStringLiteral("10"), QStringLiteral("10")},
                                          {QStringLiteral("20"), QStringLiteral("20")},
                                          {QStringLiteral("30"), QStringLiteral("30")}}));
        QVERIFY(!xml.contains(QStringLiteral("<mergeCell")));
    }
}

void TestExcel::columnsAsWideAsShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("need");      // the text's width in the sheet's character units
    QTest::addColumn<double>("designed");  // the column's width as the form gives it
    QTest::newRow("plate") << QStringLiteral("경기70바1034") << 12.0 << 3.0;
    QTest::newRow("date") << QStringLiteral("2026-11-25") << 10.0 << 3.0;
    QTest::newRow("chassis number") << QStringLiteral("KMHJN81BP7U123456") << 17.0 << 3.0;
    QTest::newRow("wide column, short text") << QStringLiteral("가") << 2.0 << 30.0;
    // Hanja and enclosed marks are wide letters too.
    QTest::newRow("Hanja") << QStringLiteral("漢陽交通") << 8.0 << 3.0;
    QTest::newRow("enclosed marks") << QStringLiteral("㈜토반 ㈜대성") << 13.0 << 3.0;
}

// The sheet shows whole what the screen shows whole: a column is as wide as the
// grid makes it and as its widest text, the row labels' column as its labels;
// columns hidden on the screen (width 0 too) are hidden.
void TestExcel::columnsAsWideAsShown()
{
    QFETCH(QString, text);
    QFETCH(double, need);
    QFETCH(double, designed);
    TestEnv env;
    grid::SpreadGrid g;
    grid::SpreadSheet* s = g.sheet();
    g.setMaxCols(3);
    g.setMaxRows(2);
    s->setHeaderText(0, 1, QStringLiteral("번호"));
    s->setColWidth(1, designed);
    s->setColHidden(2, true);
    s->setColWidth(3, 0);
    for (int c = 1; c <= 3; ++c) s->setText(c, 2, text);
    s->setText(0, 1, QStringLiteral("05.01"));
    s->setText(0, 2, text);
    const QString path = ExportToExcelFile(&g, QStringLiteral("Sheet1"), true, true, false, false, true);
    QVERIFY(!path.isEmpty());
    const QVector<testexcel::Column> cols = testexcel::ReadColumns(path);
    QCOMPARE(cols.size(), 4);
    // Wide enough, and no more than a few letters of room beyond.
    auto fits = [](double width, double want) { return width >= want && width <= want + 3; };
    QVERIFY2(fits(cols[0].width, std::max(need, 5.0)), qPrintable(QString::number(cols[0].width)));  // "05.01"
    QVERIFY2(fits(cols[1].width, std::max(need, designed)), qPrintable(QString::number(cols[1].width)));
    QVERIFY(!cols[0].hidden && !cols[1].hidden);
    QVERIFY(cols[2].hidden);
    QVERIFY(cols[3].hidden);
    QCOMPARE(testexcel::WidthDifference(&g, cols), QString());
}

void TestExcel::openerExitStatusCounts_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("opened");
    // xdg-open: 0 opened; 3 found no program for the file.
    QTest::newRow("opened") << QStringLiteral("xdg-open") << QStringLiteral("exit 0") << true;
    QTest::newRow("no program for the file") << QStringLiteral("xdg-open") << QStringLiteral("exit 3") << false;
    QTest::newRow("no program, found slowly") << QStringLiteral("xdg-open") << QStringLiteral("/bin/sleep 1; exit 3")
                                              << false;
    // Some openers wait until the program they started ends, whatever it then says.
    QTest::newRow("program ran") << QStringLiteral("xdg-open") << QStringLiteral("/bin/sleep 3; exit 1") << true;
    QTest::newRow("gio without a handler") << QStringLiteral("gio") << QStringLiteral("exit 2") << false;
    // An opener that became the program (xdg-open execs some), then killed or
    // ended by the session: the file was opened.
    QTest::newRow("program killed") << QStringLiteral("xdg-open") << QStringLiteral("kill -KILL $$") << true;
    QTest::newRow("program ended by the session") << QStringLiteral("xdg-open") << QStringLiteral("kill -TERM $$")
                                                  << true;
}

// The desktop's opener answers by its exit status, told when it ends: a file
// no program opened is reported as not opened, also when the opener is slow
// to find that out; one ended by a signal was never "no program".
void TestExcel::openerExitStatusCounts()
{
    QFETCH(QString, program);
    QFETCH(QString, script);
    QFETCH(bool, opened);
    QTemporaryDir bin;
    const QString args = bin.filePath(QStringLiteral("args"));
    QFile f(bin.filePath(program));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '%1'; done\n%2\n").arg(args, script).toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    const QString target = bin.filePath(QStringLiteral("엑셀 파일.xlsx"));
    int answers = 0;
    bool result = !opened;
    seam::openWithDesktopThen(target, [&](bool ok) {
        ++answers;
        result = ok;
    }, 2000);
    qputenv("PATH", path);
    QTRY_COMPARE_WITH_TIMEOUT(answers, 1, 10000);
    QCOMPARE(result, opened);
    QFile written(args);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QStringList got = QString::fromUtf8(written.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The target as one argument, blanks and all.
    QStringList expected{target};
    if (program == QLatin1String("gio")) expected.prepend(QStringLiteral("open"));
    QCOMPARE(got, expected);
}

// The export asks the shell to open the file and names it in a box once the
// shell says nothing opened it.
void TestExcel::noViewerAnswersLater()
{
    TestEnv env;
    env.shell.answerLater = true;
    env.shell.result = false;
    MemoryGrid g = reportGrid();
    const QString path = ExportToExcelFile(g, QStringLiteral("Sheet1"), true, true, false, true, true);
    QCOMPARE(env.shell.opened, QStringList{path});
    QVERIFY(env.messages.shown.isEmpty());
    env.shell.answerPending();
    QCOMPARE(env.messages.shown.size(), 1);
    QVERIFY(env.messages.last().contains(path));
}

void TestExcel::exportPrivateToItsUser_data()
{
    QTest::addColumn<bool>("folderOpenBefore");  // as an earlier version made it: 0755
    QTest::newRow("folder made now") << false;
    QTest::newRow("folder made open before") << true;
}

// The exports hold resident numbers: the folder is its user's alone (0700) and
// so is each file (0600).
void TestExcel::exportPrivateToItsUser()
{
    QFETCH(bool, folderOpenBefore);
    TestEnv env;
    const QString dir = env.home() + QStringLiteral("/ExpExcel");
    if (folderOpenBefore) {
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(SetFileMode(dir, 0755));
    }
    MemoryGrid g = reportGrid();
    const QString path = ExportToExcelFile(g, QStringLiteral("Sheet1"), true, true, false, false, true);
    QVERIFY(!path.isEmpty());
    QCOMPARE(FileMode(dir), 0700);
    QCOMPARE(FileMode(path), 0600);
}

QTEST_MAIN(TestExcel)
#include "test_excel.moc"
