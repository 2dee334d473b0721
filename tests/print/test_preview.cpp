/*
 * Drives the print preview, its print and page setup windows and the Excel export from start to
 * finish, and checks the settings, jobs, messages and files that come out. A modal window here is
 * answered by a script taken from a queue, so a test queues its scripts first and then calls
 * SpreadPreview, which returns once the windows are done. A click inside one script can open the
 * next window, whose script then runs to its end before the click returns. The global preview, the
 * stored settings and the print state are shared, so they are set up and torn down around each
 * run.
 */
#include "excelexport.h"
#include "fakeseams.h"
#include "filemode.h"
#include "fppreview.h"
#include "frmspprint_pagesetup.h"
#include "frmspprint_preview.h"
#include "frmspprint_printdlg.h"
#include "memorysource.h"
#include "programfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

// Checks inside modal scripts (which return the dialog's result) are collected here.
static QStringList g_fail;
// QVERIFY expands to a bare return, which does not compile in a script that has to return the
// dialog's result. This macro notes the failure and lets the script go on, so the window still
// gets its answer. The do/while(0) makes it one statement, usable after an if without braces.
#define CHECK(x) \
    do { \
        if (!(x)) g_fail << QStringLiteral(#x " at line ") + QString::number(__LINE__); \
    } while (0)
// Unlike QCOMPARE, a failure reports the text of the expression and the line, not the two values
// compared.
#define CHECK_EQ(a, b) CHECK((a) == (b))

// Qt Test calls the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without it. A new test therefore has to be declared here as well
// as defined below.
class TestPreview : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and before each data row, so rows of one test do not see each other's
    // settings, messages or jobs.
    void init();
    // Runs after each test or row, also when a check in it has failed and returned early.
    void cleanup();
    void firstPreviewDefaults();
    void noAppName();
    void separateReports();
    void pagingButtons_data();
    void pagingButtons();
    void printsPdf();
    void pageRangeHeldToPageCount();
    void optionsStoredAtClick();
    void fitToPageUnavailable();
    void pageSetupStores();
    void pageSetupUnderFit();
    void zoomNotANumber();
    void buttonsFollowRebind();
    void disabledButtonKeepsCaption();
    void buttonsFollowKeys_data();
    void buttonsFollowKeys();
    void printToFileAsks_data();
    void printToFileAsks();
    void emptyReportNotPrinted_data();
    void emptyReportNotPrinted();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();
    void waitCursorWhileWorking_data();
    void waitCursorWhileWorking();
    void pagesLaidOutOnceAsItOpens();
    void failedPrintSaysWhy_data();
    void failedPrintSaysWhy();
    void printerSetupHoldsForOnePrint_data();
    void printerSetupHoldsForOnePrint();
    void pageRangePastEnd_data();
    void pageRangePastEnd();
    void noPrinterSavesPdf_data();
    void noPrinterSavesPdf();
    void waitingJobIsTold();

private:
    // Runs SpreadPreview of grid with every caller's arguments; script sees the window.
    void preview(MemoryGrid& g, const QString& key, std::function<void(FrmSPPrint_Preview*)> script,
                 qint16 scaling = 1);
    // SpreadPreview with a short title; the scripts already pushed answer the
    // preview and the dialogs it opens.
    void previewScripted(MemoryGrid& g, const QString& key, qint16 scaling = 1);
    // Pushes a preview script that clicks the toolbar buttons in turn.
    void pushToolbarClicks(std::initializer_list<FrmSPPrint_Preview::Button> buttons);
    // Print in the preview, then 인쇄 in the print window; *closed tells whether the preview closed.
    void pushPrintClicks(bool* closed);
    QString pdfText(const QString& path);
    // Owned by the fixture: created in init and deleted in cleanup, so a pointer or reference into
    // it must not be kept from one test to the next.
    TestEnv* env = nullptr;
};

// The application name becomes the front part of the settings section. The helpers stored and
// store below spell out the same section, so changing the name here without changing them would
// make them look in the wrong place.
void TestPreview::init()
{
    env = new TestEnv;
    CreateGlobalPreview();
    g_oPreview->SetAppName(QStringLiteral("로벤장부II"));
}

// Tears down in the reverse order of init: the preview goes while the environment still exists.
// PrintState is global and outlives both, so it is put back to its defaults by hand; otherwise the
// zoom type left by one test would be there at the start of the next.
void TestPreview::cleanup()
{
    ReleaseGlobalPreview();
    PrintState() = SpreadPrintState{};
    delete env;
    // The failures are copied and the list is cleared before the check, because QVERIFY2 returns
    // from cleanup when it fails. Clearing afterwards would be skipped and the old failures would
    // be blamed on the next test as well.
    const QStringList fails = g_fail;
    g_fail.clear();
    QVERIFY2(fails.isEmpty(), qPrintable(fails.join(QLatin1Char('\n'))));
}

void TestPreview::preview(MemoryGrid& g, const QString& key, std::function<void(FrmSPPrint_Preview*)> script,
                          qint16 scaling)
{
    // The script is captured by value because it runs later, inside SpreadPreview. A window of
    // another type means that the queue and the windows are out of step, so the run is aborted at
    // once instead of going on with a null pointer. The script queued here runs after those the
    // test queued earlier.
    env->modal.push([script](QDialog* d) {
        auto* w = qobject_cast<FrmSPPrint_Preview*>(d);
        if (!w) qFatal("not the preview");
        script(w);
        return w->result();
    });
    // The arguments give portrait (1) and margins of 0.3 and 0.5 inch. They are the defaults for a
    // report key with nothing stored, and a stored value wins over them. The scaling argument
    // decides whether the print window offers fit to page: with 1 the option can be clicked, with
    // 0 it is greyed.
    g_oPreview->SpreadPreview(&g, key, QStringLiteral("사원입사현황"), QStringLiteral("(본사 2026/12)"), QString(), 1,
                              0.3, 0.3, 0.5, 0.5, true, scaling, QString());
}

void TestPreview::previewScripted(MemoryGrid& g, const QString& key, qint16 scaling)
{
    g_oPreview->SpreadPreview(&g, key, QStringLiteral("t"), QString(), QString(), 1, 0.3, 0.3, 0.5, 0.5, true, scaling,
                              QString());
}

void TestPreview::pushToolbarClicks(std::initializer_list<FrmSPPrint_Preview::Button> buttons)
{
    // An initializer_list does not own its elements, and these are gone once the caller's
    // statement ends. The list is copied because the script runs later, when SpreadPreview opens
    // the window.
    const QList<FrmSPPrint_Preview::Button> clicks(buttons);
    env->modal.push([clicks](QDialog* d) {
        auto* w = qobject_cast<FrmSPPrint_Preview*>(d);
        // A click that opens a window returns after that window's script has finished, so the next
        // button in the list is pressed with the window already closed again.
        for (const auto b : clicks) w->ToolbarClick(b);
        return w->result();
    });
}

// Queues two scripts, for the preview and for the print window, in the order in which the windows
// open. The caller's flag is written while SpreadPreview runs, so the variable has to live until
// that call returns.
void TestPreview::pushPrintClicks(bool* closed)
{
    env->modal.push([closed](QDialog* d) {
        auto* w = qobject_cast<FrmSPPrint_Preview*>(d);
        // This click runs the whole print window, including the script queued below, before it
        // returns. Reading the result on the next step therefore tells whether the print closed
        // the preview: Accepted if it did, the untouched 0 if the preview stayed open.
        w->ToolbarClick(FrmSPPrint_Preview::BtnPrint);
        *closed = w->result() == QDialog::Accepted;
        return w->result();
    });
    env->modal.push([](QDialog* d) {
        qobject_cast<FrmSPPrint_PrintDlg*>(d)->printButton()->click();
        return d->result();
    });
}

// Runs pdftotext with "-" as output, so the text comes back through the pipe, and with -layout,
// which keeps words of one printed line together. If the tool is not installed or the file does
// not exist the result is empty, so a test should look for some expected text and not just for the
// absence of other text.
QString TestPreview::pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

namespace {
// The print settings the preview stores per report key.
QString stored(const char* key, const char* name)
{
    return SettingsStore::GetSetting(QStringLiteral("로벤장부II_PritSetUp"), QString::fromLatin1(key),
                                     QString::fromLatin1(name));
}
// Writes a setting as if an earlier preview of the report had stored it. It has to be called
// before the preview opens, since the values are read on the way in.
void store(const char* key, const char* name, const QString& value)
{
    SettingsStore::SaveSetting(QStringLiteral("로벤장부II_PritSetUp"), QString::fromLatin1(key), QString::fromLatin1(name),
                               value);
}
// The ten rows taken off leave the last page partly filled, so a page that holds slightly more or
// fewer rows does not change the page count. For 2 pages this gives 78 rows, 44 on the first page
// and about 34 on the second; for 3 pages it gives 122.
int rowsForPages(int pages) { return pages * 44 - 10; }  // about 44 rows per A4 page under the header
}  // namespace

void TestPreview::firstPreviewDefaults()
{
    MemoryGrid g = RowsGrid(3);
    QString counter;
    // The variables start with the opposite of what is expected, here and in the tests below, so a
    // script that did not run fails the checks instead of passing them by accident.
    bool next = true, prev = true;
    int view = -1;
    preview(g, QStringLiteral("FR22015"), [&](FrmSPPrint_Preview* w) {
        counter = w->pageCounterText();
        next = w->buttonEnabled(FrmSPPrint_Preview::BtnNext);
        prev = w->buttonEnabled(FrmSPPrint_Preview::BtnPrevious);
        view = w->previewControl()->viewType();
        w->ToolbarClick(FrmSPPrint_Preview::BtnClose);
    });
    QCOMPARE(counter, QStringLiteral("Page 1 of 1"));
    QVERIFY(!next);
    QVERIFY(!prev);
    QCOMPARE(view, int(FpPreviewControl::ViewPageHeight));
    const GridPrintSettings& s = g.printSettings();
    // Margins are passed in inches and kept in twips, 1440 to the inch: 0.3 x 1440 = 432 and 0.5 x
    // 1440 = 720.
    QCOMPARE(s.marginLeft, 432);
    QCOMPARE(s.marginRight, 432);
    QCOMPARE(s.marginTop, 720);
    QCOMPARE(s.marginBottom, 720);
    QCOMPARE(s.orientation, 1);
    QVERIFY(s.colHeaders && s.rowHeaders && s.gridLines && s.border && s.color && s.shadows);
    // Still 0 although the preview was opened with scaling 1: that argument makes fit to page
    // available, and the method changes to 1 when option 7 of the print window is on.
    QCOMPARE(s.scalingMethod, 0);
    // Nothing stored until the user confirms something.
    QVERIFY(SettingsStore::GetKeys(QStringLiteral("로벤장부II_PritSetUp"), QStringLiteral("FR22015")).isEmpty());
    QVERIFY(env->messages.shown.isEmpty());
}

void TestPreview::noAppName()
{
    g_oPreview->SetAppName(QString());
    MemoryGrid g = RowsGrid(3);
    // With an empty application name the section is just the suffix. Orientation 2 is stored there
    // so that the last check can show two things: the settings are still read, and the missing
    // name leads to a message but does not stop the preview.
    SettingsStore::SaveSetting(QStringLiteral("_PritSetUp"), QStringLiteral("FR1"), QStringLiteral("PrintOrientation"),
                               QStringLiteral("2"));
    preview(g, QStringLiteral("FR1"), [](FrmSPPrint_Preview* w) { w->ToolbarClick(FrmSPPrint_Preview::BtnClose); });
    QCOMPARE(env->messages.last(), QStringLiteral("사용 프로그램이 설정되지 않았습니다."));
    QCOMPARE(g.printSettings().orientation, 2);
}

void TestPreview::separateReports()
{
    // Stored for the first report alone. Its left margin becomes 1 x 1440 = 1440 twips, while the
    // second report keeps the caller's 0.3 inch, 432 twips, even though both go through the same
    // global preview one after the other.
    store("FR_A", "PrintMarginLeft", QStringLiteral("1"));
    MemoryGrid a = RowsGrid(3), b = RowsGrid(3);
    auto close = [](FrmSPPrint_Preview* w) { w->ToolbarClick(FrmSPPrint_Preview::BtnClose); };
    preview(a, QStringLiteral("FR_A"), close);
    preview(b, QStringLiteral("FR_B"), close);
    QCOMPARE(a.printSettings().marginLeft, 1440);
    QCOMPARE(b.printSettings().marginLeft, 432);
}

void TestPreview::pagingButtons_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QList<int>>("nextStops");  // the current page after each "Next"
    QTest::newRow("three pages") << 3 << 8 << QList<int>{2, 3};
    // This zoom type shows four pages at once, so Next moves by four: from page 1 to 5 and then to
    // 9. Pages 9 and 10 are then both on screen, which leaves nothing further to go to and greys
    // the button.
    QTest::newRow("four per screen") << 10 << 12 << QList<int>{5, 9};
    QTest::newRow("no pages") << 0 << 8 << QList<int>{};
}

void TestPreview::pagingButtons()
{
    QFETCH(int, pages);
    QFETCH(int, zoom);
    QFETCH(QList<int>, nextStops);
    store("FR9", "PrintZoomType", QString::number(zoom));
    // Zero pages needs a grid without rows. The formula for rows would give -10 here.
    MemoryGrid g = pages ? RowsGrid(rowsForPages(pages)) : MemoryGrid(4, 0);
    preview(g, QStringLiteral("FR9"), [&](FrmSPPrint_Preview* w) {
        FpPreviewControl* v = w->previewControl();
        // QCOMPARE and QVERIFY work in this script because it returns nothing. A failure leaves
        // the script alone, not the test function, but Qt Test still records the test as failed.
        QCOMPARE(v->pageCount(), pages);
        QCOMPARE(w->buttonEnabled(FrmSPPrint_Preview::BtnNext), !nextStops.isEmpty());
        for (int stop : nextStops) {
            QVERIFY(w->buttonEnabled(FrmSPPrint_Preview::BtnNext));
            w->ToolbarClick(FrmSPPrint_Preview::BtnNext);
            QCOMPARE(v->currentPage(), stop);
            QVERIFY(w->buttonEnabled(FrmSPPrint_Preview::BtnPrevious));
        }
        QVERIFY(!w->buttonEnabled(FrmSPPrint_Preview::BtnNext));
        w->ToolbarClick(FrmSPPrint_Preview::BtnNext);  // greyed: nothing happens
        // The control reports page 1 even for an empty report, while the counter next to it says
        // page 0 of 0. Code that needs to know whether there is anything to show has to ask for
        // the page count.
        QCOMPARE(v->currentPage(), nextStops.isEmpty() ? 1 : nextStops.last());
        // An empty report is on no page.
        QCOMPARE(w->pageCounterText(), QStringLiteral("Page ") + QString::number(pages ? v->currentPage() : 0)
                                           + QStringLiteral(" of ") + QString::number(pages));
        // Goes back as many times as Next moved forward. In the four-page view that is 9 to 5 to
        // 1, so both directions have to use the same step to end on page 1.
        for (int i = nextStops.size() - 1; i >= 0; --i) w->ToolbarClick(FrmSPPrint_Preview::BtnPrevious);
        QCOMPARE(v->currentPage(), 1);
        QVERIFY(!w->buttonEnabled(FrmSPPrint_Preview::BtnPrevious));
        w->ToolbarClick(FrmSPPrint_Preview::BtnClose);
    });
}

void TestPreview::printsPdf()
{
    const QString pdf = env->home() + QStringLiteral("/out.pdf");
    // Names the file that receives the job handed to the print system, so that the test can read
    // the printed text back.
    env->printSystem.jobFile = pdf;
    MemoryGrid g = RowsGrid(rowsForPages(2));
    bool closedByPrint = false;
    env->modal.push([](QDialog*) { return 0; });  // placeholder replaced below
    env->modal.scripts.clear();
    env->modal.push([&](QDialog* d) {
        auto* w = qobject_cast<FrmSPPrint_Preview*>(d);
        CHECK_EQ(w->previewControl()->pageCount(), 2);
        w->ToolbarClick(FrmSPPrint_Preview::BtnPrint);
        // Has to be read after the click: by then the print window's script below has run, and
        // Accepted means that a successful print closed the preview too.
        closedByPrint = w->result() == QDialog::Accepted;
        return w->result();
    });
    env->modal.push([](QDialog* d) {
        auto* dlg = qobject_cast<FrmSPPrint_PrintDlg*>(d);
        if (!dlg) qFatal("not the print dialog");
        dlg->printButton()->click();
        return dlg->result();
    });
    // The subtitle ends in /n on purpose. The check on the printed text further down shows that
    // EscapeHeaderText carries such a sequence through to the page as plain characters.
    g_oPreview->SpreadPreview(&g, QStringLiteral("FR22015"), QStringLiteral("사원입사현황"),
                              EscapeHeaderText(QStringLiteral("(본사 2026/12/n)")), QString(), 1, 0.3, 0.3, 0.5, 0.5,
                              true, 1, QString());
    QVERIFY(closedByPrint);
    // On the printer the desktop prints on, one copy, named after the report.
    QCOMPARE(env->printSystem.jobs.size(), 1);
    QCOMPARE(env->printSystem.jobs.first().queue, QStringLiteral("Office"));
    QCOMPARE(env->printSystem.jobs.first().copies, 1);
    QCOMPARE(env->printSystem.jobs.first().title, QStringLiteral("사원입사현황"));
    QVERIFY(env->messages.shown.isEmpty());
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("사원입사현황")), qPrintable(text.left(400)));
    // The escaped filter text prints as written (pdftotext may render the blank otherwise).
    QVERIFY2(text.contains(QStringLiteral("(본사")) && text.contains(QStringLiteral("2026/12/n)")),
             qPrintable(text.left(600)));
    QVERIFY(text.contains(QStringLiteral("Page:1/2")));
    QVERIFY(text.contains(QStringLiteral("Page:2/2")));
    QVERIFY(text.contains(QStringLiteral("열1")));
    // The blank after the number matters: without it, rows 10 to 19 would match as well and the
    // check would pass with the first row missing. The next check looks for row 78, the last one,
    // so together they cover both ends of the report.
    QVERIFY(text.contains(QStringLiteral("사원1 ")));
    QVERIFY(text.contains(QStringLiteral("사원") + QString::number(rowsForPages(2))));
}

void TestPreview::pageRangeHeldToPageCount()
{
    const QString pdf = env->home() + QStringLiteral("/range.pdf");
    env->printSystem.jobFile = pdf;
    MemoryGrid g = RowsGrid(rowsForPages(3));
    pushToolbarClicks({FrmSPPrint_Preview::BtnPrint});
    env->modal.push([](QDialog* d) {
        auto* dlg = qobject_cast<FrmSPPrint_PrintDlg*>(d);
        // The page boxes can be filled in once the page range is chosen, so this click has to come
        // before they are used.
        dlg->rangeOption(3)->click();
        CHECK(dlg->pageBox(0)->isEnabled());
        QTest::keyClicks(dlg->pageBox(0), QStringLiteral("x"));  // not a number: "1"
        CHECK_EQ(dlg->pageBox(0)->text(), QStringLiteral("1"));
        dlg->pageBox(0)->setText(QStringLiteral("2"));
        // Far past the end of a three-page report. The range 2 to 30000 is cut to 2 to 3, and the
        // printed pages still count against the whole report, as in "Page:2/3".
        dlg->pageBox(1)->setText(QStringLiteral("30000"));
        dlg->printButton()->click();
        return dlg->result();
    });
    // The null script is queued behind the two above, which answer the two windows that open, so
    // it is not reached. Calling an empty std::function would throw, so the click on Print has to
    // be queued before this call.
    preview(g, QStringLiteral("FR5"), nullptr);
    const QString text = pdfText(pdf);
    QVERIFY(!text.contains(QStringLiteral("Page:1/3")));
    // These two checks also show that the PDF was read at all; on an empty text the check before
    // them would pass by itself.
    QVERIFY(text.contains(QStringLiteral("Page:2/3")));
    QVERIFY(text.contains(QStringLiteral("Page:3/3")));
}

void TestPreview::optionsStoredAtClick()
{
    MemoryGrid g = RowsGrid(3);
    pushToolbarClicks({FrmSPPrint_Preview::BtnPrint});
    env->modal.push([](QDialog* d) {
        auto* dlg = qobject_cast<FrmSPPrint_PrintDlg*>(d);
        for (int i = 0; i < 7; ++i) CHECK(dlg->option(i)->isChecked());
        CHECK(!dlg->option(7)->isChecked());
        CHECK(dlg->option(7)->isEnabled());
        // Option 4 is checked but hidden, so the user cannot change it, yet it keeps its place in
        // the numbering. The options after it keep their numbers, which are also part of the
        // stored names, such as CheckBox_6.
        CHECK(dlg->option(4)->isHidden());
        dlg->option(6)->click();
        dlg->option(7)->click();
        // Leaves the window without printing. The two options changed above must be stored all the
        // same, since each is saved when it is clicked and not when the print starts.
        dlg->closeButton()->click();
        return dlg->result();
    });
    // preview() pushes its own script last; ours run first
    env->modal.scripts.push_back([](QDialog* d) { return d->result(); });
    previewScripted(g, QStringLiteral("FR7"));
    QCOMPARE(stored("FR7", "CheckBox_6"), QStringLiteral("0"));
    QCOMPARE(stored("FR7", "CheckBox_7"), QStringLiteral("1"));
    // Option 6 switches the shadows and option 7 the scaling method, so one click on each gives
    // shadows off and method 1 in the grid's own settings as well as in the store.
    QVERIFY(!g.printSettings().shadows);
    QCOMPARE(g.printSettings().scalingMethod, 1);
    // The next preview of the report reads them.
    MemoryGrid g2 = RowsGrid(3);
    preview(g2, QStringLiteral("FR7"), [](FrmSPPrint_Preview* w) { w->ToolbarClick(FrmSPPrint_Preview::BtnClose); });
    QVERIFY(!g2.printSettings().shadows);
    QCOMPARE(g2.printSettings().scalingMethod, 1);
}

void TestPreview::fitToPageUnavailable()
{
    store("FR8", "CheckBox_7", QStringLiteral("1"));
    MemoryGrid g = RowsGrid(3);
    pushToolbarClicks({FrmSPPrint_Preview::BtnPrint});
    env->modal.push([](QDialog* d) {
        auto* dlg = qobject_cast<FrmSPPrint_PrintDlg*>(d);
        CHECK(!dlg->option(7)->isChecked());
        CHECK(!dlg->option(7)->isEnabled());
        dlg->closeButton()->click();
        return dlg->result();
    });
    env->modal.scripts.push_back([](QDialog* d) { return d->result(); });
    // With scaling 0 the report does not allow fit to page. The stored 1 is then not applied: the
    // box is unchecked and greyed and the method stays 0. The stored value itself must survive, so
    // that the choice is not lost by opening the report this way.
    previewScripted(g, QStringLiteral("FR8"), 0);
    QCOMPARE(g.printSettings().scalingMethod, 0);
    QCOMPARE(stored("FR8", "CheckBox_7"), QStringLiteral("1"));
}

void TestPreview::pageSetupStores()
{
    MemoryGrid g = RowsGrid(3);
    int viewAfter = -1, across = 0, down = 0;
    env->modal.push([&](QDialog* d) {
        auto* w = qobject_cast<FrmSPPrint_Preview*>(d);
        // Returns after the page setup window has been confirmed by the script below, so the view
        // type and the page layout read next are those of the new settings.
        w->ToolbarClick(FrmSPPrint_Preview::BtnSetup);
        viewAfter = w->previewControl()->viewType();
        across = w->previewControl()->pagesAcross();
        down = w->previewControl()->pagesDown();
        w->ToolbarClick(FrmSPPrint_Preview::BtnClose);
        return w->result();
    });
    env->modal.push([](QDialog* d) {
        auto* dlg = qobject_cast<FrmSPPrint_PageSetup*>(d);
        if (!dlg) qFatal("not the page setup");
        CHECK_EQ(dlg->margin(0)->text(), QStringLiteral("0.30"));
        CHECK_EQ(dlg->margin(3)->text(), QStringLiteral("0.50"));
        CHECK(dlg->orientation(0)->isChecked());
        CHECK_EQ(dlg->zoom()->currentText(), QStringLiteral("Page Height"));
        // The buttons count from 0 and the stored orientation from 1, so button 1 is stored as 2,
        // which is landscape.
        dlg->orientation(1)->setChecked(true);
        dlg->margin(2)->clear();  // emptied to its prompt characters
        dlg->margin(0)->setText(QStringLiteral("1.00"));
        // Entry 13 is the view of several pages, three across and two down. The index is stored as
        // it is, so entries cannot be moved in the list without changing what stored settings
        // mean.
        dlg->zoom()->setCurrentIndex(13);
        dlg->okButton()->click();
        return dlg->result();
    });
    previewScripted(g, QStringLiteral("FR6"));
    QCOMPARE(viewAfter, int(FpPreviewControl::ViewMultiplePages));
    QCOMPARE(across, 3);
    QCOMPARE(down, 2);
    QCOMPARE(stored("FR6", "PrintMarginTop"), QStringLiteral("0"));
    QCOMPARE(stored("FR6", "PrintMarginLeft"), QStringLiteral("1"));
    // The window shows margins with two decimals, "0.30", but they are stored in the shortest
    // form, "0.3"; in the same way "1.00" is stored as "1", and an emptied box as "0".
    QCOMPARE(stored("FR6", "PrintMarginRight"), QStringLiteral("0.3"));
    QCOMPARE(stored("FR6", "PrintMarginBottom"), QStringLiteral("0.5"));
    QCOMPARE(stored("FR6", "PrintOrientation"), QStringLiteral("2"));
    QCOMPARE(stored("FR6", "PrintZoomType"), QStringLiteral("13"));
    QCOMPARE(g.printSettings().orientation, 2);
    QCOMPARE(g.printSettings().marginTop, 0);
}

void TestPreview::pageSetupUnderFit()
{
    store("FR4", "CheckBox_7", QStringLiteral("1"));
    MemoryGrid g = RowsGrid(3);
    pushToolbarClicks({FrmSPPrint_Preview::BtnSetup, FrmSPPrint_Preview::BtnClose});
    env->modal.push([](QDialog* d) {
        auto* dlg = qobject_cast<FrmSPPrint_PageSetup*>(d);
        CHECK(!dlg->orientation(0)->isEnabled());
        CHECK(!dlg->margin(0)->isEnabled());
        dlg->okButton()->click();
        return dlg->result();
    });
    previewScripted(g, QStringLiteral("FR4"));
    // OK stores the margins even though their boxes are greyed under fit to page, so the caller's
    // 0.3 inch ends up in the store although the user could not type anything.
    QCOMPARE(stored("FR4", "PrintMarginLeft"), QStringLiteral("0.3"));
}

void TestPreview::zoomNotANumber()
{
    store("FR3", "PrintZoomType", QStringLiteral("abc"));
    MemoryGrid g = RowsGrid(3);
    int view = -1, pct = 0;
    preview(g, QStringLiteral("FR3"), [&](FrmSPPrint_Preview* w) {
        view = w->previewControl()->viewType();
        pct = w->previewControl()->zoomPercent();
        w->ToolbarClick(FrmSPPrint_Preview::BtnClose);
    });
    // Text that is not a number counts as 0, and zoom type 0 is a view at a fixed percentage, 200.
    // A damaged setting thus still gives a usable preview, though not the page height view used
    // when nothing is stored.
    QCOMPARE(PrintState().m_nZoomType, qint16(0));
    QCOMPARE(view, int(FpPreviewControl::ViewPercentage));
    QCOMPARE(pct, 200);
}

void TestPreview::buttonsFollowRebind()
{
    MemoryGrid g = RowsGrid(rowsForPages(3));
    int before = 0, after = 0;
    bool nextBefore = false, nextAfter = true, prevAfter = true;
    preview(g, QStringLiteral("FR22015"), [&](FrmSPPrint_Preview* w) {
        before = w->previewControl()->pageCount();
        nextBefore = w->buttonEnabled(FrmSPPrint_Preview::BtnNext);
        // As the page setup does: settings that leave a single page, then the rebind.
        for (int r = 1; r <= g.maxRows(); ++r) g.setRowHeight(r, 1);
        // The grid has changed behind the window's back: 122 rows of height 1 now fit on one page.
        // Rebind lays out the pages again and has to refresh the buttons too; otherwise Next would
        // stay enabled with no page to go to.
        w->Rebind();
        after = w->previewControl()->pageCount();
        nextAfter = w->buttonEnabled(FrmSPPrint_Preview::BtnNext);
        prevAfter = w->buttonEnabled(FrmSPPrint_Preview::BtnPrevious);
        w->ToolbarClick(FrmSPPrint_Preview::BtnClose);
    });
    QCOMPARE(before, 3);
    QVERIFY(nextBefore);
    QCOMPARE(after, 1);
    QVERIFY(!nextAfter);
    QVERIFY(!prevAfter);
}

void TestPreview::disabledButtonKeepsCaption()
{
    MemoryGrid g = RowsGrid(3);
    QString text;
    QColor disabledText, bar;
    preview(g, QStringLiteral("FR22015"), [&](FrmSPPrint_Preview* w) {
        // Previous is greyed on the first page, which gives a disabled button without further
        // steps.
        QToolButton* b = w->button(FrmSPPrint_Preview::BtnPrevious);
        text = b->text();
        disabledText = b->palette().color(QPalette::Disabled, QPalette::ButtonText);
        bar = b->parentWidget()->palette().color(QPalette::Window);
        CHECK_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        CHECK(!b->isEnabled());
        w->ToolbarClick(FrmSPPrint_Preview::BtnClose);
    });
    QCOMPARE(text, QStringLiteral("Previous"));
    QCOMPARE(disabledText, QColor(128, 128, 128));
    // The grey caption must differ from the bar behind it, or a disabled button would look empty.
    // Both colours are read from palettes, so nothing has to be painted for this check.
    QVERIFY(disabledText != bar);
}

namespace {
// Negative values cannot meet a Qt::Key, which is positive, so wheel turns and keys can share one
// list in the table below.
constexpr int kWheelDown = -1, kWheelUp = -2;  // not keys: a turn of the mouse wheel
}

void TestPreview::buttonsFollowKeys_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("page");
    QTest::newRow("PgDn to the last page") << 2 << QList<int>{Qt::Key_PageDown} << 2;
    QTest::newRow("PgDn, PgUp") << 2 << QList<int>{Qt::Key_PageDown, Qt::Key_PageUp} << 1;
    QTest::newRow("PgDn in the middle") << 3 << QList<int>{Qt::Key_PageDown} << 2;
    QTest::newRow("End") << 3 << QList<int>{Qt::Key_End} << 3;
    QTest::newRow("End, Home") << 3 << QList<int>{Qt::Key_End, Qt::Key_Home} << 1;
    QTest::newRow("wheel past the page") << 2 << QList<int>{kWheelDown} << 2;
    // Page 1 to 2 and back to 1, after which Previous must be grey and Next enabled again. The
    // rows with a way back catch a button that is switched on and not off again.
    QTest::newRow("wheel back") << 2 << QList<int>{kWheelDown, kWheelUp} << 1;
}

// However the page shown changes, "Previous" and "Next" and the counter follow it.
void TestPreview::buttonsFollowKeys()
{
    QFETCH(int, pages);
    QFETCH(QList<int>, keys);
    QFETCH(int, page);
    MemoryGrid g = RowsGrid(rowsForPages(pages));
    preview(g, QStringLiteral("FR22015"), [&](FrmSPPrint_Preview* w) {
        FpPreviewControl* v = w->previewControl();
        CHECK_EQ(v->pageCount(), pages);
        for (int k : keys) {
            if (k == kWheelDown || k == kWheelUp) {
                const QPointF at(v->viewport()->rect().center());
                // 120 units are one notch of an ordinary wheel, and a negative value turns towards
                // the user, which scrolls down. The constructor needs the position twice, in the
                // viewport's coordinates and on the screen.
                QWheelEvent e(at, v->viewport()->mapToGlobal(at), QPoint(), QPoint(0, k == kWheelDown ? -120 : 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(v->viewport(), &e);
            } else {
                QTest::keyClick(v, Qt::Key(k));
            }
        }
        CHECK_EQ(v->currentPage(), page);
        CHECK_EQ(w->pageCounterText(), QStringLiteral("Page %1 of %2").arg(page).arg(pages));
        // Compared with the position and not with a fixed value: on page 2 of 3 both buttons are
        // enabled, on page 2 of 2 just Previous.
        CHECK_EQ(w->buttonEnabled(FrmSPPrint_Preview::BtnPrevious), page > 1);
        CHECK_EQ(w->buttonEnabled(FrmSPPrint_Preview::BtnNext), page < pages);
        w->ToolbarClick(FrmSPPrint_Preview::BtnClose);
    });
}

namespace {
// The file dialog as the print sees it: what it proposed, answered from a list.
class AskedFiles : public seam::IFileDialogs {
public:
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString& dir, const QString&) override
    {
        // Keeps the path that the program proposes, folder and name together. When the answers run
        // out an empty string is returned, which counts as a cancel, so an unexpected extra
        // question ends the print instead of hanging the test.
        proposed << dir;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString folder(QWidget*, const QString&, const QString&) override { return {}; }
    QStringList proposed;
    QStringList answers;
};
// 프린터 설정 in the print dialog, answered with a print to the file.
void choosePrintToFile(FrmSPPrint_PrintDlg* dlg, fake::Modal& modal, const QString& file)
{
    // Pushed to the front because the printer dialog is the next window to open, ahead of scripts
    // that may already be waiting. It must be queued before the click, which opens the dialog and
    // returns after the script has answered it.
    modal.scripts.push_front([file](QDialog* d) {
        auto* pd = qobject_cast<QPrintDialog*>(d);
        if (!pd) qFatal("not the printer dialog");
        pd->printer()->setOutputFileName(file);
        return int(QDialog::Accepted);
    });
    dlg->printerButton()->click();
}
// Five bytes are the length of "%PDF-", the mark at the start of a PDF, and also of the word
// "first" that a test puts in its older file. A file that cannot be opened gives an empty array,
// which equals neither.
QByteArray fileHead(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(5) : QByteArray();
}
}  // namespace

void TestPreview::printToFileAsks_data()
{
    QTest::addColumn<QStringList>("files");  // the file dialog's answers ("" cancels)
    QTest::addColumn<QList<int>>("replace");  // the answers to "replace the file?"
    QTest::addColumn<QString>("written");     // the file printed, "" for none
    QTest::newRow("a new file") << QStringList{QStringLiteral("new.pdf")} << QList<int>{} << QStringLiteral("new.pdf");
    QTest::newRow("no extension") << QStringList{QStringLiteral("new")} << QList<int>{} << QStringLiteral("new.pdf");
    QTest::newRow("cancelled") << QStringList{QString()} << QList<int>{} << QString();
    QTest::newRow("replace: yes") << QStringList{QStringLiteral("old.pdf")} << QList<int>{seam::kResYes}
                                  << QStringLiteral("old.pdf");
    // Refusing to replace the file leads back to the file dialog and does not give up the print,
    // so this row needs two answers from it and one to the question.
    QTest::newRow("replace: no, then another")
        << QStringList{QStringLiteral("old.pdf"), QStringLiteral("other.pdf")} << QList<int>{seam::kResNo}
        << QStringLiteral("other.pdf");
    QTest::newRow("replace: no, then cancelled")
        << QStringList{QStringLiteral("old.pdf"), QString()} << QList<int>{seam::kResNo} << QString();
}

// A print to a file asks for the file each time, proposing a name not taken, and
// replaces an existing file only when told to; a cancelled print prints nothing
// and leaves the preview open.
void TestPreview::printToFileAsks()
{
    QFETCH(QStringList, files);
    QFETCH(QList<int>, replace);
    QFETCH(QString, written);
    const QString home = env->home() + QLatin1Char('/');
    // The last print went to old.pdf (or the printer dialog named it).
    const QString old = home + QStringLiteral("old.pdf");
    {
        // Known content makes a replacement visible: afterwards the file starts either with
        // "first" or with the PDF mark.
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("first");
    }
    AskedFiles dialogs;
    for (const QString& f : files) dialogs.answers << (f.isEmpty() ? QString() : home + f);
    seam::Bindings b;
    b.fileDialogs = &dialogs;
    // Puts this file dialog in place of the environment's for the rest of the function. It is
    // declared after the dialog object, so it is destroyed first and the binding does not outlive
    // the object it points to.
    seam::ScopedBindings bound(b);
    for (int a : replace) env->messages.answer(a);
    bool closed = false, dialogOpen = false;
    env->modal.push([&](QDialog* d) {
        auto* w = qobject_cast<FrmSPPrint_Preview*>(d);
        w->ToolbarClick(FrmSPPrint_Preview::BtnPrint);
        closed = w->result() == QDialog::Accepted;
        return w->result();
    });
    env->modal.push([&](QDialog* d) {
        auto* dlg = qobject_cast<FrmSPPrint_PrintDlg*>(d);
        // Naming a file in the printer dialog turns the print into a print to a file, but does not
        // settle which one: its folder is used for the proposal, and the user is asked when Print
        // is clicked.
        choosePrintToFile(dlg, env->modal, old);  // the printer dialog named the last file
        dlg->printButton()->click();
        dialogOpen = dlg->result() != QDialog::Accepted;
        return dlg->result();
    });
    MemoryGrid g = RowsGrid(3);
    g_oPreview->SpreadPreview(&g, QStringLiteral("FR22015"), QStringLiteral("사원/입사현황"), QString(), QString(), 1, 0.3,
                              0.3, 0.5, 0.5, true, 1, QString());

    // One proposal for each expected answer, so the file dialog came up exactly as often as the
    // row says.
    QCOMPARE(dialogs.proposed.size(), files.size());
    // A new name in the folder of the last file: the title, made fit for a file name, and the time.
    QCOMPARE(dialogs.proposed.first(), home + QStringLiteral("사원_입사현황_20261214_093000.pdf"));
    // Looked at after the print, when a proposed name may exist because it has just been written;
    // the second half of the condition allows for that. Any other existing file must not be
    // proposed.
    for (const QString& p : dialogs.proposed) QVERIFY2(!QFile::exists(p) || p == home + written, qPrintable(p));
    QCOMPARE(env->messages.shown.size(), replace.size());
    for (const auto& m : env->messages.shown) {
        QVERIFY(m.text.startsWith(old));
        QVERIFY(m.style & seam::kDefaultButton2);  // "no" unless the user says otherwise
    }
    QCOMPARE(closed, !written.isEmpty());
    QCOMPARE(dialogOpen, written.isEmpty());
    QCOMPARE(fileHead(old), written == QStringLiteral("old.pdf") ? QByteArray("%PDF-") : QByteArray("first"));
    if (!written.isEmpty()) {
        QCOMPARE(fileHead(home + written), QByteArray("%PDF-"));
        QCOMPARE(FileMode(home + written), UmaskedFileMode());  // a file the user places is left to the umask
    }
    const QStringList pdfs = QDir(home).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    // Counts the PDFs left in the folder, which would show a stray or half-written file. There is
    // one when nothing was written or old.pdf was replaced, and two when a new file stands beside
    // it.
    QCOMPARE(pdfs.size(), written.isEmpty() || written == QStringLiteral("old.pdf") ? 1 : 2);
}

void TestPreview::emptyReportNotPrinted_data()
{
    QTest::addColumn<int>("range");  // the print range chosen in the dialog
    QTest::addColumn<bool>("toFile");
    QTest::newRow("whole report, to a file") << 0 << true;
    QTest::newRow("current page, to a file") << 2 << true;
    QTest::newRow("pages, to a file") << 3 << true;
    QTest::newRow("whole report, on the printer") << 0 << false;
}

// An empty report prints nothing: the user is told so, no file is asked for or
// written, and the print dialog and the preview stay open.
void TestPreview::emptyReportNotPrinted()
{
    QFETCH(int, range);
    QFETCH(bool, toFile);
    const QString pdf = env->home() + QStringLiteral("/empty.pdf");
    // An answer is laid out although the file dialog must not appear. Finding it still in the list
    // at the end proves that nobody asked.
    env->fileDialogs.answers.push_back(pdf);
    bool previewClosed = true, dialogClosed = true;
    env->modal.push([&](QDialog* d) {
        auto* w = qobject_cast<FrmSPPrint_Preview*>(d);
        CHECK_EQ(w->pageCounterText(), QStringLiteral("Page 0 of 0"));
        w->ToolbarClick(FrmSPPrint_Preview::BtnPrint);
        previewClosed = w->result() == QDialog::Accepted;
        return w->result();
    });
    env->modal.push([&](QDialog* d) {
        auto* dlg = qobject_cast<FrmSPPrint_PrintDlg*>(d);
        // Chosen before the range, so the row covers a print to a file that stops for lack of
        // pages and not for lack of a destination.
        if (toFile) choosePrintToFile(dlg, env->modal, pdf);
        dlg->rangeOption(range)->click();
        dlg->printButton()->click();
        dialogClosed = dlg->result() == QDialog::Accepted;
        return dlg->result();
    });
    MemoryGrid g(4, 0);
    previewScripted(g, QStringLiteral("FR22010"));
    QVERIFY(!previewClosed);
    QVERIFY(!dialogClosed);
    QCOMPARE(env->messages.last(), QStringLiteral("인쇄할 자료가 없습니다."));
    // The mask keeps the icon part of the message style, so the buttons asked for do not affect
    // the comparison.
    QCOMPARE(env->messages.shown.last().style & 0x70, int(seam::kInformation));
    QCOMPARE(env->fileDialogs.answers.size(), size_t(1));  // no file asked for
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(env->printSystem.handed.isEmpty());
}

void TestPreview::enterPressesFocusedButton_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("page");       // the page shown afterwards
    QTest::addColumn<QString>("opened");  // the window it opened, "" for none
    QTest::addColumn<bool>("closed");
    QTest::newRow("Next") << int(FrmSPPrint_Preview::BtnNext) << 2 << QString() << false;
    QTest::newRow("Print") << int(FrmSPPrint_Preview::BtnPrint) << 1 << QStringLiteral("FrmSPPrint_PrintDlg") << false;
    QTest::newRow("Close") << int(FrmSPPrint_Preview::BtnClose) << 1 << QString() << true;
}

// Enter on the preview's focused button presses it, as Space does and as in
// the program's dialogs.
void TestPreview::enterPressesFocusedButton()
{
    QFETCH(int, button);
    QFETCH(int, page);
    QFETCH(QString, opened);
    QFETCH(bool, closed);
    MemoryGrid g = RowsGrid(rowsForPages(3));
    bool finished = false;
    int shown = 0;
    env->modal.push([&](QDialog* d) {
        auto* w = qobject_cast<FrmSPPrint_Preview*>(d);
        // The result cannot tell a rejected window from one still open, since it is 0 in both
        // cases. The finished signal can, and the spy has to exist before the key is pressed to
        // catch it.
        QSignalSpy done(w, &QDialog::finished);
        QToolButton* b = w->button(button);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        finished = done.count() > 0;
        shown = w->previewControl()->currentPage();
        return w->result();
    });
    // Queued just for the row that opens the print window. The script closes it again, so that the
    // Enter key's call can return to the preview's script.
    if (!opened.isEmpty())
        env->modal.push([](QDialog* d) {
            qobject_cast<FrmSPPrint_PrintDlg*>(d)->closeButton()->click();
            return d->result();
        });
    previewScripted(g, QStringLiteral("FR22015"));
    QCOMPARE(finished, closed);
    QCOMPARE(shown, page);
    // The first entry is the preview itself and is skipped. What remains must be exactly the
    // expected window, which also rules out that Enter opened it twice.
    QCOMPARE(env->modal.opened.mid(1), opened.isEmpty() ? QStringList() : QStringList{opened});
}

namespace {
// A grid that notes the cursor shown whenever the print or the export reads a cell.
class CursorWatchingGrid : public MemoryGrid {
public:
    using MemoryGrid::MemoryGrid;
    PrintCell cell(int c, int r) const override
    {
        note();
        return MemoryGrid::cell(c, r);
    }
    CellValue value(int c, int r) const override
    {
        note();
        return MemoryGrid::value(c, r);
    }
    // Mutable because the reads that note the cursor are const. A set is enough: what counts is
    // which cursors occurred, not how often.
    mutable QSet<int> shapes;  // -1: none set

private:
    void note() const
    {
        const QCursor* c = QApplication::overrideCursor();
        shapes.insert(c ? int(c->shape()) : -1);
    }
};
}  // namespace

void TestPreview::waitCursorWhileWorking_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("preview") << QStringLiteral("preview");
    QTest::newRow("print to a file") << QStringLiteral("print");
    QTest::newRow("Excel export") << QStringLiteral("export");
}

// The pagination, the print and the export show the wait cursor while they
// work, and none is left while the user looks at the preview or afterwards.
void TestPreview::waitCursorWhileWorking()
{
    QFETCH(QString, action);
    CursorWatchingGrid g(4, rowsForPages(2));
    for (int r = 1; r <= g.maxRows(); ++r) g.setText(1, r, QStringLiteral("사원") + QString::number(r));
    auto noCursor = [] { return QApplication::overrideCursor() == nullptr; };
    if (action == QLatin1String("export")) {
        // The export reads the grid directly and opens no window, so no script is queued for it.
        QVERIFY(!ExportToExcelFile(g, QStringLiteral("Sheet1"), true, true, false, false, true).isEmpty());
    } else {
        const bool print = action == QLatin1String("print");
        env->printSystem.jobFile = env->home() + QStringLiteral("/wait.pdf");
        env->modal.push([&](QDialog* d) {
            // Checked while the window waits for the user, that is between the layout and the
            // print. A wait cursor still set here would stay on screen for as long as the preview
            // is open.
            CHECK(noCursor());
            if (print) qobject_cast<FrmSPPrint_Preview*>(d)->ToolbarClick(FrmSPPrint_Preview::BtnPrint);
            return d->result();
        });
        if (print)
            env->modal.push([&](QDialog* d) {
                CHECK(noCursor());
                qobject_cast<FrmSPPrint_PrintDlg*>(d)->printButton()->click();
                return d->result();
            });
        previewScripted(g, QStringLiteral("FR22015"));
        QCOMPARE(QFile::exists(env->home() + QStringLiteral("/wait.pdf")), print);
    }
    // Equal to the wait cursor alone. A single read without an override cursor would add -1, and a
    // run that read no cell would leave the set empty; either way the check fails.
    QCOMPARE(g.shapes, QSet<int>{int(Qt::WaitCursor)});
    QVERIFY(noCursor());
}

namespace {
// A grid that counts the paginations: each one starts from its print settings.
class PaginationCountingGrid : public MemoryGrid {
public:
    using MemoryGrid::MemoryGrid;
    GridPrintSettings& printSettings() override
    {
        // Counts calls of the non-const accessor, so further code that fetches the settings this
        // way while the window is shown would count as a layout too.
        ++reads;
        return MemoryGrid::printSettings();
    }
    int reads = 0;
};
}  // namespace

// A year's report takes seconds to lay out: showing the preview must not lay
// its pages out a second time.
void TestPreview::pagesLaidOutOnceAsItOpens()
{
    PaginationCountingGrid g(4, rowsForPages(3));
    for (int r = 1; r <= g.maxRows(); ++r) g.setText(1, r, QStringLiteral("사원") + QString::number(r));
    int onShow = -1;
    env->modal.push([&](QDialog* d) {
        const int before = g.reads;
        // The scripts take the place of the modal loop, so the window is really shown here.
        // Handling the pending events lets the show, resize and paint work happen, which is where
        // a second layout could be triggered.
        d->show();
        QCoreApplication::processEvents();
        onShow = g.reads - before;
        auto* w = qobject_cast<FrmSPPrint_Preview*>(d);
        CHECK(w->pageCounterText() == QStringLiteral("Page 1 of 3"));  // the pages are shown
        d->hide();
        return d->result();
    });
    previewScripted(g, QStringLiteral("FR22015"));
    // The counter starts at -1, so 0 means both that the script ran and that showing the window
    // read no print settings.
    QCOMPARE(onShow, 0);
}

void TestPreview::failedPrintSaysWhy_data()
{
    QTest::addColumn<QString>("refuse");   // the queue refuses the job before its pages
    QTest::addColumn<QString>("drop");     // the queue drops the job after its pages
    QTest::addColumn<QString>("service");  // the print service does not answer
    const QString rejecting = QStringLiteral("프린터가 인쇄 작업을 받지 않도록 설정되어 있습니다.");
    const QString gone = QStringLiteral("프린터가 없습니다. 삭제되었거나 이름이 바뀌었습니다.");
    const QString down = QStringLiteral("인쇄 서비스(CUPS)가 응답하지 않습니다.");
    // Each row fills one of the three columns and leaves the others empty, so a row fails at one
    // stage: before the pages, after them, or at the service itself.
    QTest::newRow("not accepting jobs") << rejecting << QString() << QString();
    QTest::newRow("queue deleted") << gone << QString() << QString();
    QTest::newRow("service stopped while sending") << QString() << down << QString();
    QTest::newRow("service stopped") << QString() << QString() << down;
}

// A print the printer did not get says so in Korean, naming the printer and
// the cause; the print window and the preview stay open, and 인쇄 once the
// printer takes jobs again prints and closes them.
void TestPreview::failedPrintSaysWhy()
{
    QFETCH(QString, refuse);
    QFETCH(QString, drop);
    QFETCH(QString, service);
    fake::PrintSystem& ps = env->printSystem;
    ps.refuse = refuse;
    ps.drop = drop;
    ps.serviceError = service;
    bool openAfterFailure = false, closedAfterRetry = false;
    QList<fake::PrintSystem::Job> jobsAfterFailure;
    env->modal.push([&](QDialog* d) {
        auto* w = qobject_cast<FrmSPPrint_Preview*>(d);
        w->ToolbarClick(FrmSPPrint_Preview::BtnPrint);
        closedAfterRetry = w->result() == QDialog::Accepted;
        return w->result();
    });
    env->modal.push([&](QDialog* d) {
        auto* dlg = qobject_cast<FrmSPPrint_PrintDlg*>(d);
        dlg->printButton()->click();
        openAfterFailure = dlg->result() != QDialog::Accepted;
        // Copied now, because the second click below adds its job to the same list and would hide
        // whether the failed print had left one.
        jobsAfterFailure = ps.jobs;
        // Only the service error is cleared by hand. The retry has to succeed in the other rows as
        // well, so a refused or dropped job must fail just once.
        ps.serviceError.clear();  // the printer is put right
        dlg->printButton()->click();
        return dlg->result();
    });
    MemoryGrid g = RowsGrid(3);
    previewScripted(g, QStringLiteral("FR22015"));

    QVERIFY(openAfterFailure);
    QVERIFY(jobsAfterFailure.isEmpty());
    QCOMPARE(env->messages.shown.size(), 1);
    const fake::ShownMessage& m = env->messages.shown.first();
    QCOMPARE(m.style & 0x70, int(seam::kExclamation));
    // One of the three texts is filled in per row, so joined together they are simply the expected
    // cause.
    QVERIFY2(m.text.contains(refuse + drop + service), qPrintable(m.text));
    if (service.isEmpty())  // the printer is known only when the service answers
        QVERIFY2(m.text.startsWith(QStringLiteral("프린터 \"Office\"에 인쇄하지 못했습니다.")), qPrintable(m.text));
    QVERIFY(closedAfterRetry);
    QCOMPARE(ps.jobs.size(), 1);
    QCOMPARE(ps.jobs.first().queue, QStringLiteral("Office"));
}

void TestPreview::printerSetupHoldsForOnePrint_data()
{
    QTest::addColumn<bool>("openSetup");  // the second print opens 프린터 설정 and cancels it
    QTest::newRow("setup not opened") << false;
    QTest::newRow("setup opened and cancelled") << true;
}

// What 프린터 설정 chose for one print (a file, two copies) is not where the
// next report prints: that print starts on the desktop's printer with one
// copy, as its printer dialog shows, and the earlier file stays as it was.
void TestPreview::printerSetupHoldsForOnePrint()
{
    QFETCH(bool, openSetup);
    const QString a = env->home() + QStringLiteral("/A.pdf");
    bool setupAsNew = false;
    env->fileDialogs.answers.push_back(a);
    auto setupScript = [&](bool first) {
        // The flag is captured by value because it is a parameter and is gone when the outer
        // function returns, while the script runs later. The rest is captured by reference and
        // belongs to the test function, which outlives the script.
        return [&, first](QDialog* d) {
            auto* pd = qobject_cast<QPrintDialog*>(d);
            if (!pd) qFatal("not the printer dialog");
            QPrinter* p = pd->printer();
            // Each print's dialog shows one copy and no file; its own page range is not offered.
            setupAsNew = p->copyCount() == 1 && p->outputFileName().isEmpty()
                         && !pd->testOption(QAbstractPrintDialog::PrintPageRange)
                         && !pd->testOption(QAbstractPrintDialog::PrintSelection)
                         && !pd->testOption(QAbstractPrintDialog::PrintCurrentPage);
            // Its own print range (Qt's, with CUPS page ranges) is not shown either.
            pd->show();
            // Found by the object name Qt gives it inside its own dialog. If no such widget exists
            // the pointer is null and the check fails, so a Qt that names it differently is
            // noticed. The dialog is shown first, so that isHidden reflects its state as the user
            // would see it.
            QWidget* range = pd->findChild<QWidget*>(QStringLiteral("gbPrintRange"));
            setupAsNew = setupAsNew && range && range->isHidden();
            pd->hide();
            if (!first) return int(QDialog::Rejected);
            p->setCopyCount(2);
            p->setOutputFileName(a);
            return int(QDialog::Accepted);
        };
    };
    // The first report: to A.pdf, two copies.
    pushToolbarClicks({FrmSPPrint_Preview::BtnPrint});
    env->modal.push([&](QDialog* d) {
        auto* dlg = qobject_cast<FrmSPPrint_PrintDlg*>(d);
        // The setup dialog opens from within this script, so its script goes to the front of the
        // queue just before the click.
        env->modal.scripts.push_front(setupScript(true));
        dlg->printerButton()->click();
        dlg->printButton()->click();
        return dlg->result();
    });
    MemoryGrid first = RowsGrid(3);
    first.setText(1, 1, QStringLiteral("첫보고서"));
    previewScripted(first, QStringLiteral("FR41015"));
    QVERIFY(setupAsNew);
    QVERIFY(pdfText(a).contains(QStringLiteral("첫보고서")));
    // A print to a file must not reach the print system at all.
    QVERIFY(env->printSystem.handed.isEmpty());

    // The next report.
    setupAsNew = false;
    pushToolbarClicks({FrmSPPrint_Preview::BtnPrint});
    env->modal.push([&](QDialog* d) {
        auto* dlg = qobject_cast<FrmSPPrint_PrintDlg*>(d);
        if (openSetup) {
            env->modal.scripts.push_front(setupScript(false));
            dlg->printerButton()->click();
        }
        dlg->printButton()->click();
        return dlg->result();
    });
    MemoryGrid second = RowsGrid(3);
    second.setText(1, 1, QStringLiteral("둘째보고서"));
    g_oPreview->SpreadPreview(&second, QStringLiteral("FR61020"), QStringLiteral("차량별 주유집계"), QString(), QString(),
                              1, 0.3, 0.3, 0.5, 0.5, true, 1, QString());
    // The flag was reset before the second print. Without the setup dialog it stays false; with
    // it, the dialog has to show one copy and no file again. Comparing it with the row's value
    // covers both cases.
    QCOMPARE(setupAsNew, openSetup);
    QVERIFY(env->fileDialogs.answers.empty());  // one file asked for, by the first print only
    // A.pdf is read again after the second print: it must still hold the first report, which shows
    // that the file chosen there was not written to again.
    QVERIFY(pdfText(a).contains(QStringLiteral("첫보고서")));
    QCOMPARE(env->printSystem.jobs.size(), 1);
    const fake::PrintSystem::Job& job = env->printSystem.jobs.first();
    QCOMPARE(job.queue, QStringLiteral("Office"));
    QCOMPARE(job.copies, 1);
    QCOMPARE(job.title, QStringLiteral("차량별 주유집계"));
    QVERIFY(pdfText(job.file).contains(QStringLiteral("둘째보고서")));
    QVERIFY(env->messages.shown.isEmpty());
}

void TestPreview::pageRangePastEnd_data()
{
    QTest::addColumn<int>("pages");  // of the report
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("said");
    QTest::newRow("3 to 5 of one page") << 1 << QStringLiteral("3") << QStringLiteral("5")
                                        << QStringLiteral("3쪽부터 5쪽까지에는 인쇄할 쪽이 없습니다. 이 보고서는 1쪽입니다.");
    // A range typed backwards is put in order first, so 5 to 3 gives the same message as 3 to 5.
    QTest::newRow("5 to 3 of one page") << 1 << QStringLiteral("5") << QStringLiteral("3")
                                        << QStringLiteral("3쪽부터 5쪽까지에는 인쇄할 쪽이 없습니다. 이 보고서는 1쪽입니다.");
    // Page 0 lies before the first page, so the range holds no page at either end and is refused
    // and not moved up to page 1.
    QTest::newRow("0 to 0 of one page") << 1 << QStringLiteral("0") << QStringLiteral("0")
                                        << QStringLiteral("0쪽부터 0쪽까지에는 인쇄할 쪽이 없습니다. 이 보고서는 1쪽입니다.");
    QTest::newRow("4 to 4 of three pages") << 3 << QStringLiteral("4") << QStringLiteral("4")
                                           << QStringLiteral("4쪽부터 4쪽까지에는 인쇄할 쪽이 없습니다. 이 보고서는 3쪽입니다.");
}

// A page range wholly past the report's end (or before its first page) prints nothing and says so; the
// print window and the preview stay open.
void TestPreview::pageRangePastEnd()
{
    QFETCH(int, pages);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, said);
    bool dialogOpen = false, previewOpen = false;
    env->modal.push([&](QDialog* d) {
        auto* w = qobject_cast<FrmSPPrint_Preview*>(d);
        CHECK_EQ(w->previewControl()->pageCount(), pages);
        w->ToolbarClick(FrmSPPrint_Preview::BtnPrint);
        previewOpen = w->result() != QDialog::Accepted;
        return w->result();
    });
    env->modal.push([&](QDialog* d) {
        auto* dlg = qobject_cast<FrmSPPrint_PrintDlg*>(d);
        dlg->rangeOption(3)->click();
        for (int i = 0; i < 2; ++i) {
            // Selecting the text first makes the typed digits replace what the box holds;
            // otherwise they would be added to it. Typing also sends the digits through the box's
            // own input handling, which setText does not do in the same way.
            dlg->pageBox(i)->selectAll();
            QTest::keyClicks(dlg->pageBox(i), i == 0 ? from : to);
        }
        dlg->printButton()->click();
        dialogOpen = dlg->result() != QDialog::Accepted;
        return dlg->result();
    });
    MemoryGrid g = RowsGrid(pages == 1 ? 3 : rowsForPages(pages));
    previewScripted(g, QStringLiteral("FR22015"));
    QVERIFY(dialogOpen);
    QVERIFY(previewOpen);
    QCOMPARE(env->messages.last(), said);
    QVERIFY(env->printSystem.handed.isEmpty());
    QVERIFY(env->fileDialogs.answers.empty());
}

void TestPreview::noPrinterSavesPdf_data()
{
    QTest::addColumn<QString>("file");  // the file dialog's answer, "" cancels
    QTest::newRow("saved") << QStringLiteral("report.pdf");
    QTest::newRow("cancelled") << QString();
}

// With no printer installed, 인쇄 first says that the report is saved as a PDF,
// then asks for the file.
void TestPreview::noPrinterSavesPdf()
{
    QFETCH(QString, file);
    // Both the list of printers and the default are emptied, so no printer can be found by either
    // route.
    env->printSystem.queues.clear();
    env->printSystem.defaultQueue.clear();
    const QString path = file.isEmpty() ? QString() : env->home() + QLatin1Char('/') + file;
    // In the cancel row this is an empty answer, not a missing one, so the check that the list is
    // used up holds in both rows: the file is asked for whether or not the user goes on.
    env->fileDialogs.answers.push_back(path);
    size_t unaskedWhenTold = 0;
    // Runs at the moment a message is shown and notes how many answers are still unused. One left
    // means that the file dialog has not appeared yet, which gives the order of the two windows
    // that the final state alone could not show.
    env->messages.onShow = [&](const fake::ShownMessage&) { unaskedWhenTold = env->fileDialogs.answers.size(); };
    bool closed = false;
    pushPrintClicks(&closed);
    MemoryGrid g = RowsGrid(3);
    previewScripted(g, QStringLiteral("FR22015"));
    QCOMPARE(env->messages.shown.size(), 1);
    QCOMPARE(env->messages.last(), QStringLiteral("설치된 프린터가 없습니다. 보고서를 PDF 파일로 저장합니다."));
    QCOMPARE(env->messages.shown.last().style & 0x70, int(seam::kInformation));
    QCOMPARE(unaskedWhenTold, size_t(1));  // told before the file was asked for
    QVERIFY(env->fileDialogs.answers.empty());
    QCOMPARE(closed, !file.isEmpty());
    // Row 3 is the last of the report, so the saved file holds the report's data and not just a
    // heading.
    if (!file.isEmpty()) QVERIFY(pdfText(path).contains(QStringLiteral("사원3")));
    QVERIFY(env->printSystem.handed.isEmpty());
}

// A job the queue took while its printer is stopped waits there: the print is
// done (the preview closes) and the clerk is told why nothing comes out yet.
void TestPreview::waitingJobIsTold()
{
    // Unlike a refusal this leaves the print a success: the job is counted and the windows close,
    // and the note is shown in addition.
    env->printSystem.note = QStringLiteral("프린터가 멈춰 있어 인쇄 작업이 대기열에서 기다립니다.");
    bool closed = false;
    pushPrintClicks(&closed);
    MemoryGrid g = RowsGrid(3);
    previewScripted(g, QStringLiteral("FR22015"));
    QVERIFY(closed);
    QCOMPARE(env->printSystem.jobs.size(), 1);
    QCOMPARE(env->messages.last(), QStringLiteral("프린터가 멈춰 있어 인쇄 작업이 대기열에서 기다립니다."));
}

// Creates the QApplication that the windows need and runs the slots. The class is declared in a
// .cpp file, so its generated meta-object code is included after it; without that include the
// program would not link.
QTEST_MAIN(TestPreview)
#include "test_preview.moc"
