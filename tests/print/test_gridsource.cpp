/*
 * Runs a spread grid through the print and export code and checks what comes out: workbook XML,
 * page splits, the composed header and the preview's page counter. fill() builds the list for the
 * first three tests, while the one-row test builds its own. Dialogs are answered by callbacks
 * pushed to TestEnv's modal queue before the preview is called. The preview tests also use state
 * that lives outside the grid, PrintState and the global preview, and both call
 * ReleaseGlobalPreview once the dialog has returned.
 */
#include "fakeseams.h"
#include "fppreview.h"
#include "frmspprint_preview.h"
#include "gridprintsource.h"
#include "paginator.h"
#include "printhooks.h"
#include "spreadgrid.h"
#include "spreadmenu.h"
#include "spreadservices.h"

#include <QProcess>
#include <QtTest>

class TestGridSource : public QObject {
    Q_OBJECT
private slots:
    void exportLeavesGridUntouched();
    void paginatesTheGrid();
    void hooksReachPreviewAndExport();
    void oneRowListPreviewsOnePage_data();
    void oneRowListPreviewsOnePage();
};

namespace {
// Column 1 holds names, column 2 the number r * 100, and row index -1 applies a style to the whole
// column. With 5 rows the largest number is 500, which the export test looks for.
void fill(grid::SpreadGrid& sp, int rows)
{
    grid::SpreadSheet* sh = sp.sheet();
    sh->setMaxCols(3);
    sh->setColHeaderRows(2);
    sh->setHeaderText(0, 1, QStringLiteral("성명"));
    sh->setHeaderText(1, 2, QStringLiteral("금액"));
    sh->setMaxRows(rows);
    sh->applyStyle(2, -1, grid::StyleType(grid::CellType::Number));
    for (int r = 1; r <= rows; ++r) {
        sh->setText(1, r, QStringLiteral("사원") + QString::number(r));
        sh->setText(2, r, QString::number(r * 100));
    }
    // Text that looks like a formula; the export test expects no formula element for it.
    sh->setText(3, 1, QStringLiteral("=1+1"));
}
// The -p switch sends the member to standard output, so nothing is unpacked to disk. If unzip
// cannot run the result is empty, so only checks that expect some content prove that the member
// was read.
QString unzip(const QString& file, const QString& member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

void TestGridSource::exportLeavesGridUntouched()
{
    TestEnv env;
    grid::SpreadGrid sp;
    fill(sp, 5);
    // An entry register: column 1 locked, the rest editable.
    sp.sheet()->applyStyle(1, -1, grid::StyleLock(true));
    sp.sheet()->applyStyle(2, -1, grid::StyleLock(false));
    const QString path = ExportToExcelFile(&sp, QStringLiteral("Sheet1"), true, false, false, true, true);
    QVERIFY(!path.isEmpty());
    QCOMPARE(sp.sheet()->maxRows(), 5);
    QCOMPARE(sp.sheet()->text(1, 1), QStringLiteral("사원1"));
    QVERIFY(sp.sheet()->isLocked(1, 3));
    QVERIFY(!sp.sheet()->isLocked(2, 3));
    const QString sheet = unzip(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY(sheet.contains(QStringLiteral("<c r=\"B3\" s=\"")));  // first data row after two header rows
    QVERIFY(sheet.contains(QStringLiteral("<v>500</v>")));
    QVERIFY(!sheet.contains(QStringLiteral("<f>")));
    QVERIFY(unzip(path, QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("금액")));
}

void TestGridSource::paginatesTheGrid()
{
    grid::SpreadGrid sp;
    fill(sp, 200);
    sp.sheet()->setRowHidden(3, true);
    sp.sheet()->setRowPageBreak(100, true);
    SpreadGridPrintSource src(&sp);
    GridPrintSettings s;
    const Paginator pg(src, s);
    QVERIFY(pg.pageCount() >= 3);
    QVERIFY(!pg.pageRows(0).contains(3));
    bool startsAt100 = false;
    // first() needs a non-empty list, so this loop relies on no page being without rows.
    for (int i = 0; i < pg.pageCount(); ++i) startsAt100 |= pg.pageRows(i).first() == 100;
    QVERIFY(startsAt100);
    // The settings stay with the grid.
    src.printSettings().orientation = 2;
    // A second source built on the same grid reads the 2 written through src, so the settings
    // cannot be held in the source object.
    QCOMPARE(SpreadGridPrintSource(&sp).printSettings().orientation, 2);
}

void TestGridSource::hooksReachPreviewAndExport()
{
    TestEnv env;
    RegisterPrintHooks();
    grid::SpreadGrid sp;
    fill(sp, 3);
    QWidget form;
    form.setObjectName(QStringLiteral("FR22015"));
    form.setWindowTitle(QStringLiteral("사원입사현황 (FR22015)"));
    QString header;
    // The grid pointer is null again once preview() returns, so the header is copied while the
    // dialog is up.
    env.modal.push([&](QDialog* d) {
        header = PrintState().m_oPrintGrid->printSettings().header;
        return d->result();
    });
    GridPrintHooksInUse().preview(&sp, &form);
    // The title loses its bracketed key and is centred in recalled font 1.
    QVERIFY(header.contains(QStringLiteral("/f1/c사원입사현황/n")));
    QCOMPARE(PrintState().m_sPrintRegKey, QStringLiteral("FR22015"));
    QVERIFY(PrintState().m_oPrintGrid == nullptr);
    QVERIFY(!GridPrintHooksInUse().exportExcel(&sp).isEmpty());
    ReleaseGlobalPreview();
}

void TestGridSource::oneRowListPreviewsOnePage_data()
{
    QTest::addColumn<int>("headerRows");
    QTest::newRow("one header row") << 1;
    QTest::newRow("two header rows") << 2;
}

void TestGridSource::oneRowListPreviewsOnePage()
{
    QFETCH(int, headerRows);
    TestEnv env;
    CreateGlobalPreview(QStringLiteral("로벤장부II"));
    grid::SpreadGrid sp;
    sp.setMaxCols(6);
    CommonSpreadDesign(&sp, true, true, true, true, true);
    sp.sheet()->setColHeaderRows(headerRows);
    sp.setMaxRows(1);
    for (int c = 1; c <= 6; ++c) sp.setText(c, 1, QStringLiteral("값") + QString::number(c));
    QString counter;
    env.modal.push([&](QDialog* d) {
        auto* w = qobject_cast<FrmSPPrint_Preview*>(d);
        if (!w) return int(QDialog::Rejected);
        counter = w->pageCounterText();
        return int(QDialog::Rejected);
    });
    SpreadPreview(&sp, QStringLiteral("FR22015"), QStringLiteral("사원현황"), QStringLiteral("(본사)"), QString(), 1, 0.3,
                  0.3, 0.5, 0.5, true, 1, QString());
    // QCOMPARE returns from the test on a mismatch, so the preview is released before it.
    ReleaseGlobalPreview();
    QCOMPARE(counter, QStringLiteral("Page 1 of 1"));
}

QTEST_MAIN(TestGridSource)
#include "test_gridsource.moc"
