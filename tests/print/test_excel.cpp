#include "excelexport.h"
#include "fakeseams.h"
#include "memorysource.h"
#include "smalldisk.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

class TestExcel : public QObject {
    Q_OBJECT
private slots:
    void exportsHeadersNumbersAndText();
    void noData();
    void answeredNo();
    void sameSecondGetsDistinctNames();
    void failedExportLeavesNoFile();
    void headerSpansMerge();
    void diskFullSaysSo();
    void folderNotWritableSaysSo();
    void noViewerShowsPath();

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

void TestExcel::diskFullSaysSo()
{
    TestEnv env;
    SmallDisk disk(env.home() + QStringLiteral("/ExpExcel"));
    if (!disk.mounted()) QSKIP("mounting a small tmpfs needs root");
    MemoryGrid g(6, 6000);
    for (int r = 1; r <= 6000; ++r)
        for (int c = 1; c <= 6; ++c) g.setText(c, r, QStringLiteral("%1가%2").arg(r * 7919 % 100003).arg(c * r * 31));
    QCOMPARE(ExportToExcelFile(g, QStringLiteral("Sheet1"), true, true, false, true, true), QString());
    const QString msg = env.messages.last();
    QVERIFY2(msg.startsWith(QStringLiteral("엑셀로 내보내기에 실패했습니다.")), qPrintable(msg));
    QVERIFY2(msg.contains(QStringLiteral("디스크 공간이 부족합니다.")), qPrintable(msg));
    for (const auto& m : env.messages.shown) QVERIFY(!m.text.contains(QStringLiteral("ZIP")));
    QVERIFY(env.shell.opened.isEmpty());
    QCOMPARE(disk.files(), QStringList());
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

QTEST_MAIN(TestExcel)
#include "test_excel.moc"
