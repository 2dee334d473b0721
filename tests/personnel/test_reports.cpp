// The personnel reports over a small register: filters, order, names,
// merges, counts, the filter summary and the printed page header.
#include "exportedsheet.h"
#include "fbinsa_save.h"
#include "fixture.h"
#include "formregistry.h"
#include "fppreview.h"
#include "personnelforms.h"
#include "personnelreports.h"
#include "printedpdf.h"
#include "spreadgrid.h"
#include "spreadsheet.h"
#include "ucfindbox.h"
#include "znterm.h"
#include "zntext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace {

// Runs the personnel report forms against a small database and compares grid text, filter
// summaries, printed pages and the Excel export with fixed expectations. Qt Test calls init()
// before a test function or data row and cleanup() after it, so rows start from the same register
// and can change it freely. A typical test builds a form, sets its filters, calls Refresh_Sheet()
// and then reads one grid column as a comma-joined string through column(). Data-driven tests get
// their form by name from makeReport() or from the registry. The TestEnv in env is shared by the
// fixture and the tests, which also use it to script dialogs and read notices.
QString column(grid::SpreadGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r <= g->maxRows(); ++r) out << g->text(col, r);
    return out.join(QLatin1Char(','));
}

// The last return has no test of its own, so a name outside the first four gives an FR22045. A
// report added to the data tables needs its own branch here, or its row would check the wrong
// form.
std::unique_ptr<ReportForm> makeReport(const QString& name)
{
    if (name == QLatin1String("FR22005")) return std::make_unique<FR22005>();
    if (name == QLatin1String("FR22010")) return std::make_unique<FR22010>();
    if (name == QLatin1String("FR22015")) return std::make_unique<FR22015>();
    if (name == QLatin1String("FR22030")) return std::make_unique<FR22030>();
    return std::make_unique<FR22045>();
}

}  // namespace

class TestReports : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newHires();
    void licences();
    void history();
    void employeeLists();
    void employeeRange();
    void emptyResult();
    void printedHeader_data();
    void printedHeader();
    void rowOpensEmployee();
    void gridRowsAndEnter_data();
    void gridRowsAndEnter();
    void exportMatchesScreen_data();
    void exportMatchesScreen();

private:
    TestEnv* env = nullptr;
};

void TestReports::init()
{
    // The environment comes first because pfix::open() works on it. The licence code row is
    // inserted before LoadInsaBaseCode(), and licences() later expects code 02 to show the name
    // from that row.
    env = new TestEnv;
    pfix::open(*env);
    pfix::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('0602', '1종대형')"));
    LoadInsaBaseCode();
    // These column names pair by position with the value lists below, so a column added here needs
    // a value at the same place in the five lists.
    const QString cols = QStringLiteral("busu, jikwi, working, zipcode, addr1, addr2, school, bigo, hidden");
    pfix::employee(QStringLiteral("0001"), QStringLiteral("김가"), 1, QStringLiteral("2026-02-01"), cols,
                   {QStringLiteral("01"), QStringLiteral("01"), 1, QString(), QStringLiteral("서울"), QString(),
                    QStringLiteral("6"), QStringLiteral("메모1"), 0});
    pfix::employee(QStringLiteral("0002"), QStringLiteral("이나"), 1, QStringLiteral("2026-01-10"), cols,
                   {QStringLiteral("09"), QString(), 3, QStringLiteral("12345"), QStringLiteral("부산"), QStringLiteral("b"),
                    QStringLiteral("9"), QString(), 0});
    pfix::employee(QStringLiteral("0003"), QStringLiteral("김가"), 1, QStringLiteral("2025-05-01"), cols,
                   {QString(), QString(), 1, QStringLiteral("12345"), QStringLiteral("부산"), QStringLiteral("a"),
                    QString(), QString(), 0});
    pfix::employee(QStringLiteral("0004"), QStringLiteral("박다"), 2, QString(), cols,
                   {QString(), QString(), 2, QString(), QString(), QString(), QString(), QString(), 0});
    // The hidden employee has a hire date inside the default term, so a query that ignored the
    // hidden flag would show up as an extra row in newHires().
    pfix::employee(QStringLiteral("0005"), QStringLiteral("숨김"), 1, QStringLiteral("2026-03-01"), cols,
                   {QString(), QString(), 1, QString(), QString(), QString(), QString(), QString(), 1});
    // Of the three licences of 0001 one has an unknown code and no date and one is dated 2025, so
    // the term filter and the ordering both have something to separate.
    pfix::exec(QStringLiteral("INSERT INTO tvinsa_license (ucode, mhcode, gotdate, mhno) VALUES "
                              "('0001', '01', '2026-03-01', 'A'), ('0001', '02', '2025-01-01', 'B'),"
                              "('0001', '99', '', 'C'), ('0003', '02', '2026-05-05', 'D')"));
    // The events are not inserted in employee order and one has an empty date, so the order
    // history() expects can't come from the insertion order alone.
    pfix::exec(QStringLiteral("INSERT INTO tvinsa_event (ucode, evcode, outdate, bigo) VALUES "
                              "('0001', '2', '2026-04-01', '지각'), ('0003', '1', '2026-06-01', '전보'),"
                              "('0002', '3', '2025-12-31', '각서'), ('0001', '9', '', '없음')"));
    // The registry is emptied first so that every test begins with the personnel forms registered
    // from scratch.
    ClearLookupRegistry();
    RegisterPersonnelForms();
}

void TestReports::cleanup()
{
    // Teardown drops the shared preview while the database and the environment still exist. The
    // forms are locals of the tests and are already destroyed by now. Qt Test also calls cleanup()
    // after a failed check, so nothing here may depend on how far the test came.
    ReleaseGlobalPreview();
    pfix::close();
    delete env;
    env = nullptr;
}

void TestReports::newHires()
{
    FR22015 f;
    QCOMPARE(f.windowTitle(), QStringLiteral("사원입사현황 (FR22015)"));
    QCOMPARE(f.spList->maxRows(), 0);  // opening runs no query
    QVERIFY(f.chkTerm->isChecked());
    QCOMPARE(f.hmDate->Text1(), QStringLiteral("2026-01-01"));
    QCOMPARE(f.hmDate->Text2(), QStringLiteral("2026-12-14"));
    // With the term on, 0003 (2025-05-01) and 0004 (no date) drop out, which leaves 0002 from
    // January ahead of 0001 from February.
    QCOMPARE(f.Refresh_Sheet(), 2);
    QCOMPARE(column(f.spList, 2), QStringLiteral("0002,0001"));
    QCOMPARE(column(f.spList, 3), QStringLiteral("??,솔담"));
    QCOMPARE(column(f.spList, 4), QStringLiteral(",운전원"));
    // After a query the last row is the active one, here row 2 of 2.
    QCOMPARE(f.spList->activeRow(), 2);
    f.chkTerm->setChecked(false);
    f.Refresh_Sheet();
    QCOMPARE(column(f.spList, 2), QStringLiteral("0004,0003,0002,0001"));
    QCOMPARE(column(f.spList, 1), QStringLiteral("벼리,솔담,솔담,솔담"));
    // The workplace is looked up by its stored number with findData(), so the test doesn't depend
    // on the order of the combo entries.
    f.cmbAreaPart->setCurrentIndex(f.cmbAreaPart->findData(2));
    f.Refresh_Sheet();
    QCOMPARE(column(f.spList, 2), QStringLiteral("0004"));
    QCOMPARE(f.FilterSummary(), QStringLiteral("( 벼리, 사원: 전체 )"));
}

void TestReports::licences()
{
    FR22005 f;
    QVERIFY(!f.chkTerm->isChecked());
    QCOMPARE(f.cmbField0->currentText(), QStringLiteral("[전체]"));
    QCOMPARE(f.Refresh_Sheet(), 4);
    // Rows go by employee and then by date. For 0001 the undated 99 leads, then 02 from 2025, then
    // 01 from 2026.
    QCOMPARE(column(f.spList, 2), QStringLiteral("0001,0001,0001,0003"));
    QCOMPARE(column(f.spList, 4), QStringLiteral("99,02,01,02"));
    QCOMPARE(column(f.spList, 5), QStringLiteral("??,1종대형,공란,1종대형"));
    QVERIFY(f.spList->sheet()->colHidden(8));
    grid::SpreadSheet* sh = f.spList->sheet();
    QVERIFY(sh->mergedWithAbove(1, 4));   // the workplace stays merged
    QVERIFY(sh->mergedWithAbove(2, 3));
    QVERIFY(!sh->mergedWithAbove(2, 4));  // next employee
    QVERIFY(!sh->mergedWithAbove(3, 4));  // same name, another employee
    f.chkTerm->setChecked(true);
    f.Refresh_Sheet();
    // A (2026-03-01) and D (2026-05-05) lie in the term. B is from 2025 and C has no date, so a
    // checked term leaves both out.
    QCOMPARE(column(f.spList, 7), QStringLiteral("A,D"));
    f.cmbField0->setCurrentIndex(f.cmbField0->findText(QStringLiteral("02 1종대형")));
    f.chkTerm->setChecked(false);
    f.Refresh_Sheet();
    QCOMPARE(column(f.spList, 7), QStringLiteral("B,D"));
    QCOMPARE(f.FilterSummary(), QStringLiteral("( 전지역, 사원: 전체, 02 1종대형 )"));
}

void TestReports::history()
{
    FR22010 f;
    QVERIFY(f.chkTerm->isChecked());
    QCOMPARE(f.Refresh_Sheet(), 2);
    // Both rows read the same name but belong to 0001 and 0003, which is what makes the merge
    // checks below meaningful.
    QCOMPARE(column(f.spList, 2), QStringLiteral("김가,김가"));
    QCOMPARE(column(f.spList, 3), QStringLiteral("2 시말서,1 발령"));
    // Two people of one name stay two: the name merges by employee.
    QVERIFY(f.spList->sheet()->mergedWithAbove(1, 2));
    QVERIFY(!f.spList->sheet()->mergedWithAbove(2, 2));
    f.chkTerm->setChecked(false);
    f.Refresh_Sheet();
    // The order is by employee code before date: 0001 with its undated event first, then 0002,
    // then 0003. Sorting by date alone would put 각서 from 2025 ahead of 지각.
    QCOMPARE(column(f.spList, 5), QStringLiteral("없음,지각,각서,전보"));
    QCOMPARE(column(f.spList, 3).section(QLatin1Char(','), 0, 0), QStringLiteral("9 ??"));
    // Rows 1 and 2 now both belong to 0001, so the same cell that stayed apart above is merged
    // here.
    QVERIFY(f.spList->sheet()->mergedWithAbove(2, 2));
    f.cmbField0->setCurrentIndex(1);
    f.Refresh_Sheet();
    QCOMPARE(column(f.spList, 5), QStringLiteral("전보"));
    QCOMPARE(f.FilterSummary(), QStringLiteral("( 전지역, 사원: 전체, 구분: 1 발령 )"));
}

void TestReports::employeeLists()
{
    FR22030 wide;
    QCOMPARE(wide.Refresh_Sheet(), 4);
    // The two employees without a zip code come first. The two at 12345 follow with address a
    // (0003) before b (0002).
    QCOMPARE(column(wide.spList, 2), QStringLiteral("0001,0004,0003,0002"));
    QCOMPARE(wide.lblCnt->text(), QStringLiteral("4"));
    // The trailing blank is expected: the two address parts are joined with a space even when the
    // second is empty.
    QCOMPARE(wide.spList->text(6, 1), QStringLiteral("서울 "));
    QCOMPARE(column(wide.spList, 9), QStringLiteral("대졸,,,??"));
    wide.show();
    // No Refresh_Sheet() call stands between the choice and the check, so the new rows can only
    // come from the form reacting to its combo.
    wide.cmbField0->setCurrentIndex(3);  // "3 퇴직" re-queries at once
    QCOMPARE(column(wide.spList, 2), QStringLiteral("0002"));
    QCOMPARE(wide.lblCnt->text(), QStringLiteral("1"));
    QCOMPARE(wide.FilterSummary(), QStringLiteral("( 전지역, 사원: 전체, 근무구분: 퇴직 )"));
    wide.hide();
    FR22045 narrow;
    narrow.Refresh_Sheet();
    QCOMPARE(column(narrow.spList, 2), QStringLiteral("0001,0002,0003,0004"));
    QCOMPARE(narrow.spList->text(4, 1), QStringLiteral("메모1"));
    QCOMPARE(narrow.FilterSummary(), QStringLiteral("( 전지역, 사원: 전체, 근무구분: 전체 )"));
}

void TestReports::employeeRange()
{
    FR22045 f;
    f.ufDriv[0]->SetText(QStringLiteral("이나"));
    f.ufDriv[0]->Setcode(QStringLiteral("0002"));
    f.Refresh_Sheet();
    // With only the lower end set the range is open upwards, and the summary prints nothing after
    // the tilde.
    QCOMPARE(column(f.spList, 2), QStringLiteral("0002,0003,0004"));
    QCOMPARE(f.FilterSummary(), QStringLiteral("( 전지역, 사원: 이나 ~ , 근무구분: 전체 )"));
    // The range runs over codes, not names: 김가 sorts before 이나, so a range by name would be empty,
    // while 0002 to 0003 gives two rows.
    f.ufDriv[1]->SetText(QStringLiteral("김가"));
    f.ufDriv[1]->Setcode(QStringLiteral("0003"));
    f.Refresh_Sheet();
    QCOMPARE(column(f.spList, 2), QStringLiteral("0002,0003"));
}

void TestReports::emptyResult()
{
    FR22030 f;
    f.show();
    f.cmbAreaPart->setCurrentIndex(f.cmbAreaPart->findData(3));  // a workplace with nobody
    QCOMPARE(f.spList->maxRows(), 0);
    QCOMPARE(f.lblCnt->text(), QStringLiteral("0"));
    // An empty result clears the grid and the counter and also tells the user through a notice,
    // which the environment records.
    QVERIFY(env->notice.shown.contains(QStringLiteral("검색된 결과가 없습니다.")));
    f.hide();
}

void TestReports::printedHeader_data()
{
    // The pieces mix text from the filter summary with text from the grid rows, so a page that
    // printed only its header or only its body would fail.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("FR22005") << QStringLiteral("FR22005") << QStringLiteral("자격면허 현황")
                             << QStringList{QStringLiteral("전지역"), QStringLiteral("1종대형"), QStringLiteral("0003")};
    QTest::newRow("FR22010") << QStringLiteral("FR22010") << QStringLiteral("개인이력 현황")
                             << QStringList{QStringLiteral("2026-01-01"), QStringLiteral("2026-12-14"), QStringLiteral("시말서")};
    QTest::newRow("FR22015") << QStringLiteral("FR22015") << QStringLiteral("사원입사현황")
                             << QStringList{QStringLiteral("2026-01-01"), QStringLiteral("전체"), QStringLiteral("0002")};
    QTest::newRow("FR22030") << QStringLiteral("FR22030") << QStringLiteral("사원현황(1)")
                             << QStringList{QStringLiteral("근무구분:"), QStringLiteral("12345")};
    QTest::newRow("FR22045") << QStringLiteral("FR22045") << QStringLiteral("사원현황(2)")
                             << QStringList{QStringLiteral("근무구분:"), QStringLiteral("메모1")};
}

void TestReports::printedHeader()
{
    QFETCH(QString, form);
    QFETCH(QString, title);
    QFETCH(QStringList, pieces);
    std::unique_ptr<ReportForm> f = makeReport(form);
    // Printing needs rows, so an empty query stops the test here instead of failing later with a
    // puzzling text mismatch.
    QVERIFY(f->Refresh_Sheet() > 0);
    const auto oneBlank = testprint::OneBlank;
    // The expected strings go through the same OneBlank call as the PDF text, so both sides are
    // compared in the same form.
    const QString text = oneBlank(testprint::PrintedPdfText(*env, form, [&f] { f->btnPrint_Click(); }));
    title = oneBlank(title);
    QVERIFY2(text.contains(title), qPrintable(text.left(400)));
    // The window title ends in the form code in brackets, but the printed title must leave it out.
    QVERIFY2(!text.contains(QStringLiteral("(") + form + QStringLiteral(")")), qPrintable(text.left(400)));
    QVERIFY2(text.contains(QStringLiteral("사원:")), qPrintable(text.left(400)));
    QVERIFY2(text.contains(oneBlank(f->FilterSummary())), qPrintable(f->FilterSummary() + QLatin1Char('\n') + text.left(600)));
    for (const QString& piece : pieces) QVERIFY2(text.contains(oneBlank(piece)), qPrintable(piece + QLatin1Char('\n') + text.left(600)));
}

void TestReports::rowOpensEmployee()
{
    FR22015 f;
    f.chkTerm->setChecked(false);
    f.Refresh_Sheet();
    // The handler has to be queued before OpenRow(), which opens the dialog. It plays the user: it
    // types a new name, saves and returns 1, or returns 0 if some other dialog appears.
    env->modal.push([](QDialog* d) {
        auto* dlg = qobject_cast<FBInsa_save*>(d);
        if (!dlg) return 0;
        dlg->htField(7)->SetText(QStringLiteral("새이름"));
        dlg->btnSave_Click();
        return 1;
    });
    f.OpenRow(2);  // 0003
    // The grid shows the new name without a query from the test, and the opened row is still the
    // active one.
    QCOMPARE(f.spList->text(5, 2), QStringLiteral("새이름"));
    QCOMPARE(f.spList->activeRow(), 2);
    // Without the register's right the dialog does not open.
    pfix::exec(QStringLiteral("INSERT INTO local_user (code, loginid, name) VALUES ('05', 'KIM', '김')"));
    g_sUserCode = QStringLiteral("05");
    // The record of opened dialogs still holds the one from the first half, so it is emptied
    // before checking that nothing opens.
    env->modal.opened.clear();
    f.OpenRow(1);
    QVERIFY(env->modal.opened.isEmpty());
    QVERIFY(env->messages.saw(QStringLiteral("사용권한이 없습니다.")));
    // Rows of the licence report open nothing.
    FR22005 l;
    l.Refresh_Sheet();
    l.OpenRow(1);
    QVERIFY(env->modal.opened.isEmpty());
}


void TestReports::gridRowsAndEnter_data()
{
    QTest::addColumn<QString>("name");
    for (const char* n : {"FR22005", "FR22010", "FR22015", "FR22030", "FR22045"}) QTest::newRow(n) << QString::fromLatin1(n);
}

// Rows are 12 high and the header row 13.3, also for rows a query adds; Enter
// in the working-state combo of the employee lists moves on like Tab.
void TestReports::gridRowsAndEnter()
{
    QFETCH(QString, name);
    const auto f = makeReport(name);
    f->Refresh_Sheet();
    grid::SpreadSheet* sh = f->spList->sheet();
    QCOMPARE(sh->rowHeight(0), 13.3);
    // qMax makes the loop look at row 1 even when the query found nothing.
    for (int r = 1; r <= qMax(1, f->spList->maxRows()); ++r) QCOMPARE(sh->rowHeight(r), 12.0);

    // Only the employee lists have this Enter behaviour, so the other reports end here after the
    // height checks.
    auto* list = qobject_cast<EmployeeListReport*>(f.get());
    if (!list) return;
    f->show();
    f->activateWindow();
    // A widget only reports focus while its window is active, so the focus checks below would be
    // unreliable without this wait.
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    list->cmbField0->setCurrentIndex(2);
    list->cmbField0->setFocus();
    QVERIFY(list->cmbField0->hasFocus());
    QTest::keyClick(list->cmbField0, Qt::Key_Return);
    QVERIFY(!list->cmbField0->hasFocus());
    // Enter must move the focus without changing the chosen entry.
    QCOMPARE(list->cmbField0->currentIndex(), 2);
    f->hide();
}

void TestReports::exportMatchesScreen_data()
{
    QTest::addColumn<QString>("form");
    // Qt Test runs this data function before init(), so env is still null here and the
    // registration function is passed in. A newly registered personnel report is covered without
    // an edit to this test.
    for (const QString& f : testexcel::RegisteredReports(RegisterPersonnelForms)) QTest::newRow(qPrintable(f)) << f;
}

// The Excel file has the rows, row labels and header rows the screen shows.
void TestReports::exportMatchesScreen()
{
    QFETCH(QString, form);
    std::unique_ptr<ReportForm> f(testexcel::OpenReport(form));
    QVERIFY(f);
    f->Refresh_Sheet();
    // The comparison returns a description of the difference, and an empty string means that the
    // file and the screen agree.
    const QString diff = testexcel::CompareExportWithScreen(*env, f.get(), QString());
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

QTEST_MAIN(TestReports)
#include "test_reports.moc"
