// The repair reports and the purchases report over a small fixture: rows,
// "[소 계]" per key and "[합 계]", merges, filters and the printed header.
#include "exportedsheet.h"
#include "basedataforms.h"
#include "fixture.h"
#include "formregistry.h"
#include "fppreview.h"
#include "globals.h"
#include "lookup.h"
#include "printedpdf.h"
#include "repairforms.h"
#include "repairreports.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "ucfindbox.h"
#include "vehicleforms.h"
#include "znterm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace {

// Joins the displayed text of one column over rows 1 to maxRows(), totals included, so a test can
// compare a whole column in one go. An empty cell leaves an empty entry: a blank total row shows
// as a trailing comma. Amounts bring their own thousands commas, so "2,000,3,000" stands for two
// rows, not four.
QString column(grid::SpreadGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r <= g->maxRows(); ++r) out << g->displayText(col, r);
    return out.join(QLatin1Char(','));
}

// Any name other than the three repair reports yields FR33010, so a misspelt name in a data table
// tests the purchases report instead of failing here.
std::unique_ptr<ReportForm> makeReport(const QString& name)
{
    if (name == QLatin1String("FR32015")) return std::make_unique<FR32015>();
    if (name == QLatin1String("FR32020")) return std::make_unique<FR32020>();
    if (name == QLatin1String("FR32025")) return std::make_unique<FR32025>();
    return std::make_unique<FR33010>();
}

}  // namespace

// QtTest calls init() and cleanup() around every test function and, where a _data slot supplies
// rows, around every row. A test therefore adds its own repair lines or purchases and can't count
// on those of an earlier one.
class TestRepairReports : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void registration();
    void opening_data();
    void opening();
    void byVehicle_data();
    void byVehicle();
    void byRepairer();
    void byDate();
    void workplaces_data();
    void workplaces();
    void rowsOpenNothingAndNoSort();
    void printedHeader_data();
    void printedHeader();
    void purchases();
    void purchaseFilters_data();
    void purchaseFilters();
    void purchasesWithoutStorehouses();

    void exportMatchesScreen_data();
    void exportMatchesScreen();
private:
    // Declared outside the slots section so that QtTest doesn't run it as a test; the tests that
    // need purchases call it themselves.
    void purchaseFixture();
    TestEnv* env = nullptr;
    // Keys of the three vehicles, set anew by init(); the repair lines refer to vehicles through
    // them.
    qint64 car1 = 0, car2 = 0, car3 = 0;
};

// Builds the common fixture: environment, database, globals, lookups, three repairers and three
// vehicles. The environment comes first because the database is opened on it, and the database
// must be open before any row is inserted.
void TestRepairReports::init()
{
    env = new TestEnv;
    dbfix::open(*env);
    g_sUserCode = QStringLiteral("00");
    g_nSubTotalStyle = 1;  // as start-up sets it
    LoadOfficeNames();
    ClearLookupRegistry();
    RegisterBaseDataForms();
    RegisterVehicleForms();
    // Codes 000101 and 000102 share one short name on purpose: a report that grouped by the name
    // shown instead of by the code would run them together, which byRepairer() would notice.
    rfix::repairer(QStringLiteral("000101"), QStringLiteral("한빛정비"), 0);
    rfix::repairer(QStringLiteral("000102"), QStringLiteral("한빛정비"), 2, QStringLiteral("한빛정비 2공장"));
    rfix::repairer(QStringLiteral("000103"), QStringLiteral("가람공업사"), 1);
    // Ordered by number: 경기 before 서울, while the codes order the other way.
    car1 = dbfix::car(QStringLiteral("서울70바1111"), QStringLiteral("1111"), 1);
    car2 = dbfix::car(QStringLiteral("경기11아9999"), QStringLiteral("9999"), 1);
    // The last argument 0 leaves this vehicle without a workplace; workplaces() relies on that to
    // get rows with an empty first column.
    car3 = dbfix::car(QStringLiteral("인천33사5555"), QStringLiteral("5555"), 0);
}

// Undoes init() after each row. The registries are global and would carry over into the next test,
// and the database goes before the environment it was opened on.
void TestRepairReports::cleanup()
{
    ReleaseGlobalPreview();
    ClearLookupRegistry();
    ClearFormRegistry();
    dbfix::close();
    delete env;
    env = nullptr;
}

// The registry is emptied first, so what is found afterwards can only come from
// RegisterRepairForms().
void TestRepairReports::registration()
{
    ClearFormRegistry();
    RegisterRepairForms();
    for (const char* f : {"FSRepair_save", "FR32015", "FR32020", "FR32025", "FR33010"}) {
        QVERIFY(IsFormRegistered(QString::fromLatin1(f)));
        QCOMPARE(RegisteredFormKind(QString::fromLatin1(f)), FormKind::MdiChild);
    }
}

// The label beside the combo box differs because the repair reports filter by workplace and the
// purchases report by storehouse.
void TestRepairReports::opening_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("comboLabel");
    QTest::newRow("FR32015") << QStringLiteral("FR32015") << QStringLiteral("차량별 정비내역 (FR32015)")
                             << QStringLiteral("등록지:");
    QTest::newRow("FR32020") << QStringLiteral("FR32020") << QStringLiteral("업체별 거래내역 (FR32020)")
                             << QStringLiteral("등록지:");
    QTest::newRow("FR32025") << QStringLiteral("FR32025") << QStringLiteral("일자별 정비내역 (FR32025)")
                             << QStringLiteral("등록지:");
    QTest::newRow("FR33010") << QStringLiteral("FR33010") << QStringLiteral("창고별 매입현황 (FR33010)")
                             << QStringLiteral("창고:");
}

// Empty until F5; the period is this month up to today and applies.
void TestRepairReports::opening()
{
    QFETCH(QString, form);
    QFETCH(QString, title);
    QFETCH(QString, comboLabel);
    // One repair line on the first day of the default period, so that F5 finds exactly one data
    // row in each repair report.
    rfix::line(QStringLiteral("000101"), car1, QStringLiteral("2026-12-01"), 1, 100);
    auto f = makeReport(form);
    QCOMPARE(f->windowTitle(), title);
    QCOMPARE(f->spList->maxRows(), 0);
    // The expected dates are fixed, so the test holds only while the forms take 2026-12-14 as
    // today.
    QCOMPARE(f->hmDate->Text1(), QStringLiteral("2026-12-01"));
    QCOMPARE(f->hmDate->Text2(), QStringLiteral("2026-12-14"));
    QVERIFY(f->chkTerm->isChecked());
    // The purchases report hides the check box but leaves it checked, so its period applies
    // without the user being offered a way to switch it off.
    QCOMPARE(f->chkTerm->isHidden(), form == QLatin1String("FR33010"));
    QCOMPARE(f->cmbAreaPart->currentIndex(), 0);
    bool labelled = false;
    for (QLabel* l : f->findChildren<QLabel*>()) labelled = labelled || l->text() == comboLabel;
    QVERIFY(labelled);
    // The purchases report is left out: it has no workplace entry in its combo box, and this test
    // inserts no purchases for it to list.
    if (form != QLatin1String("FR33010")) {
        QCOMPARE(f->cmbAreaPart->currentText(), QStringLiteral("0 전지역"));
        QTest::keyClick(f.get(), Qt::Key_F5);
        QCOMPARE(f->spList->maxRows(), 2);  // the line and "[합 계]"
    }
}

void TestRepairReports::byVehicle_data()
{
    QTest::addColumn<QString>("carFrom");
    QTest::addColumn<QString>("labels");   // column 3
    QTest::addColumn<QString>("cars");     // column 2
    QTest::addColumn<QString>("amounts");  // column 7
    // The three lists describe the same eight rows. The first vehicle gives 2,000 + 3,000 = 5,000,
    // the second 1,234,567 + 100 + 200 = 1,234,867, and the total is 1,239,867. The labels end in
    // a comma because the total row is blank in column 3.
    QTest::newRow("two vehicles") << QString()
                                  << QStringLiteral("2026-12-01,2026-12-03,[소 계],2026-12-01,2026-12-02,2026-12-09,[소 계],")
                                  << QStringLiteral("9999,9999,9999,1111,1111,1111,1111,[합 계]")
                                  << QStringLiteral("2,000,3,000,5,000,1,234,567,100,200,1,234,867,1,239,867");
    // One vehicle: its lines and the total, no subtotal.
    QTest::newRow("one vehicle") << QStringLiteral("서울70바1111")
                                 << QStringLiteral("2026-12-01,2026-12-02,2026-12-09,")
                                 << QStringLiteral("1111,1111,1111,[합 계]")
                                 << QStringLiteral("1,234,567,100,200,1,234,867");
}

void TestRepairReports::byVehicle()
{
    QFETCH(QString, carFrom);
    QFETCH(QString, labels);
    QFETCH(QString, cars);
    QFETCH(QString, amounts);
    const QString a = QStringLiteral("000101");
    // The lines go in out of date order and with the later vehicle first, so the expected order
    // can only come from the report's own sorting.
    rfix::line(a, car1, QStringLiteral("2026-12-01"), 1, 1234567, QStringLiteral("엔진"));
    rfix::line(a, car1, QStringLiteral("2026-12-09"), 3, 200);
    rfix::line(a, car1, QStringLiteral("2026-12-02"), 2, 100);
    rfix::line(a, car2, QStringLiteral("2026-12-03"), 1, 3000);
    rfix::line(a, car2, QStringLiteral("2026-12-01"), 4, 2000);
    FR32015 f;
    if (!carFrom.isEmpty()) {
        // Every box of the vehicle range gets the same number, which narrows the range to that one
        // vehicle. ProcFind() turns the typed text into a code; the check after the loop stops the
        // test if the lookup found nothing, as the filter would then not be tested.
        for (ucFindBox* box : f.ufCar) {
            box->SetText(carFrom);
            box->ProcFind();
        }
        QVERIFY(!f.ufCar[1]->code().isEmpty());
    }
    f.Refresh_Sheet();
    QCOMPARE(column(f.spList, 3), labels);
    // The merged vehicle column shows the code; "[합 계]" stands in column 1.
    QStringList shown = cars.split(QLatin1Char(','));
    QStringList col2 = column(f.spList, 2).split(QLatin1Char(','));
    // The last entry of the expected list is a marker for the total row, not a value of column 2.
    // It is taken off both lists, and the label is looked for in column 1 instead.
    if (shown.last() == QStringLiteral("[합 계]")) {
        shown.removeLast();
        col2.removeLast();
        QCOMPARE(f.spList->text(1, f.spList->maxRows()), QStringLiteral("[합 계]"));
    }
    QCOMPARE(col2, shown);
    QStringList money;
    for (int r = 1; r <= f.spList->maxRows(); ++r) money << f.spList->displayText(7, r);
    // Compared as one string, since splitting at commas would cut the amounts apart.
    QCOMPARE(money.join(QLatin1Char(',')), amounts);
    if (carFrom.isEmpty()) {
        // Subtotals: bold, marked, workplace repeated; the total counts the data rows only.
        QVERIFY(IsSubTotalRow(f.spList, 3));
        QCOMPARE(f.spList->text(1, 3), QStringLiteral("솔담"));
        // Row 3 is the first vehicle's subtotal, with quantities 1 + 4 = 5. The second vehicle has
        // 1 + 2 + 3 = 6, so the total in row 8 is 11; adding the subtotals in as well would give
        // 22.
        QCOMPARE(f.spList->text(6, 3), QStringLiteral("5"));
        QCOMPARE(f.spList->text(6, 8), QStringLiteral("11"));
        // Row 2 continues the vehicle of row 1, while row 4 is the first line of the next vehicle
        // and must start a new merged cell.
        QVERIFY(f.spList->sheet()->mergedWithAbove(2, 2));
        QVERIFY(!f.spList->sheet()->mergedWithAbove(2, 4));
    }
}

// Two repairers sharing a short name keep their own subtotals; the name still shows.
void TestRepairReports::byRepairer()
{
    rfix::line(QStringLiteral("000101"), car1, QStringLiteral("2026-12-05"), 1, 100);
    rfix::line(QStringLiteral("000102"), car1, QStringLiteral("2026-12-01"), 1, 1000);
    rfix::line(QStringLiteral("000101"), car2, QStringLiteral("2026-12-02"), 1, 200);
    rfix::line(QStringLiteral("000102"), car2, QStringLiteral("2026-12-03"), 1, 2000);
    rfix::line(QStringLiteral("000103"), car1, QStringLiteral("2026-12-04"), 1, 7);
    FR32020 f;
    f.Refresh_Sheet();
    // The name decides the order first, which puts 000103 on top, and then the code, which keeps
    // the two repairers of the same name apart. Lines within a repairer run by date.
    QCOMPARE(column(f.spList, 1), QStringLiteral("가람공업사,가람공업사,한빛정비,한빛정비,한빛정비,한빛정비,한빛정비,"
                                                 "한빛정비,[합 계]"));
    QCOMPARE(column(f.spList, 2), QStringLiteral("2026-12-04,[소 계],2026-12-02,2026-12-05,[소 계],2026-12-01,"
                                                 "2026-12-03,[소 계],"));
    // The subtotals are 7, 200 + 100 = 300 and 1,000 + 2,000 = 3,000, making 3,307. Grouping by
    // name would show a single 3,300 for the last two.
    QCOMPARE(column(f.spList, 7), QStringLiteral("7,7,200,100,300,1,000,2,000,3,000,3,307"));
    // Row 5 is a subtotal, and it too carries the repairer's code, so that it can merge with the
    // lines above it.
    QCOMPARE(f.spList->text(RepairReportForm::ColCustCode, 5), QStringLiteral("000101"));
    // The merge keys on the code: the second repairer's run starts anew.
    QVERIFY(f.spList->sheet()->mergedWithAbove(1, 4));
    QVERIFY(!f.spList->sheet()->mergedWithAbove(1, 6));
}

// Here the date is the key: it repeats on the subtotal rows, and the subtotal label moves to
// column 2. A date with a single line still gets a subtotal, as 2026-12-02 shows with 40 and 40.
void TestRepairReports::byDate()
{
    rfix::line(QStringLiteral("000101"), car1, QStringLiteral("2026-12-03"), 1, 10);
    rfix::line(QStringLiteral("000103"), car2, QStringLiteral("2026-12-01"), 1, 20);
    rfix::line(QStringLiteral("000101"), car2, QStringLiteral("2026-12-01"), 2, 30);
    rfix::line(QStringLiteral("000101"), car1, QStringLiteral("2026-12-02"), 1, 40);
    FR32025 f;
    f.Refresh_Sheet();
    QCOMPARE(column(f.spList, 1), QStringLiteral("2026-12-01,2026-12-01,2026-12-01,2026-12-02,2026-12-02,2026-12-03,"
                                                 "2026-12-03,[합 계]"));
    QCOMPARE(column(f.spList, 2), QStringLiteral("가람공업사,한빛정비,[소 계],한빛정비,[소 계],한빛정비,[소 계],"));
    // Quantities on the first date are 1 + 2 = 3; with 1 for each of the other two dates the total
    // is 5. The amounts work the same way: 50 + 40 + 10 = 100.
    QCOMPARE(column(f.spList, 6), QStringLiteral("1,2,3,1,1,1,1,5"));
    QCOMPARE(column(f.spList, 7), QStringLiteral("20,30,50,40,40,10,10,100"));
    QCOMPARE(column(f.spList, 4), QStringLiteral("9999,9999,,1111,,1111,,"));
}

void TestRepairReports::workplaces_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("term");
    QTest::addColumn<QString>("offices");
    // The vehicle without a workplace comes first, with an empty cell for its line and another for
    // its subtotal. Workplace 1 leaves one vehicle and so no subtotal, and dropping the period
    // adds one more empty row for the November line.
    QTest::newRow("every workplace") << 0 << true << QStringLiteral(",,솔담,솔담,[합 계]");
    QTest::newRow("workplace 1") << 1 << true << QStringLiteral("솔담,[합 계]");
    QTest::newRow("every date") << 0 << false << QStringLiteral(",,,솔담,솔담,[합 계]");
}

// A vehicle without a workplace is listed under 전지역 with an empty 등록지.
void TestRepairReports::workplaces()
{
    QFETCH(int, index);
    QFETCH(bool, term);
    QFETCH(QString, offices);
    rfix::line(QStringLiteral("000101"), car1, QStringLiteral("2026-12-01"), 1, 10);
    rfix::line(QStringLiteral("000101"), car3, QStringLiteral("2026-12-02"), 1, 20);
    // Lies before the default period, so it shows up only in the row that unchecks chkTerm.
    rfix::line(QStringLiteral("000101"), car3, QStringLiteral("2026-11-02"), 1, 20);
    FR32015 f;
    f.chkTerm->setChecked(term);
    f.show();
    f.cmbAreaPart->setCurrentIndex(index);  // chosen while the window shows: queried at once
    // The combo box opens at index 0, and setting the index it already has emits no change signal,
    // so this case must query by itself.
    if (index == 0) f.Refresh_Sheet();
    QCOMPARE(column(f.spList, 1), offices);
    f.hide();
}

void TestRepairReports::rowsOpenNothingAndNoSort()
{
    rfix::line(QStringLiteral("000101"), car1, QStringLiteral("2026-12-01"), 1, 10);
    rfix::line(QStringLiteral("000101"), car2, QStringLiteral("2026-12-02"), 1, 20);
    FR32025 f;
    f.Refresh_Sheet();
    const QString before = column(f.spList, 1);
    // Emits the signal for every row, subtotals and the total among them, as none of them may open
    // a window.
    for (int r = 1; r <= f.spList->maxRows(); ++r) emit f.spList->dblClick(1, r);
    // Asks for a sort by the amount column; the dates in column 1 must stay in their order, or the
    // subtotals would lose their place under their lines.
    f.spList->userSort(7, false);
    QCOMPARE(column(f.spList, 1), before);
    QVERIFY(env->modal.opened.isEmpty());
}

// An unchecked period drops the dates from the header, and a chosen repairer adds its name at the
// end. The purchases report words its header differently and names the storehouse.
void TestRepairReports::printedHeader_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("term");
    QTest::addColumn<bool>("cust");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("header");
    QTest::newRow("FR32015") << QStringLiteral("FR32015") << true << false << QStringLiteral("차량별 정비내역")
                             << QStringLiteral("( 전지역, 2026-12-01 ~ 2026-12-14, 차량: 전체 )");
    QTest::newRow("FR32020, repairer") << QStringLiteral("FR32020") << false << true
                                       << QStringLiteral("업체별 거래내역")
                                       << QStringLiteral("( 전지역, 차량: 전체, 가람공업사 )");
    QTest::newRow("FR32025") << QStringLiteral("FR32025") << true << true << QStringLiteral("일자별 정비내역")
                             << QStringLiteral("( 전지역, 2026-12-01 ~ 2026-12-14, 차량: 전체, 가람공업사 )");
    QTest::newRow("FR33010") << QStringLiteral("FR33010") << true << false << QStringLiteral("창고별 매입현황")
                             << QStringLiteral("( 창고: 전체창고, 기간: 2026-12-01 ~ 2026-12-14 )");
}

void TestRepairReports::printedHeader()
{
    QFETCH(QString, form);
    QFETCH(bool, term);
    QFETCH(bool, cust);
    QFETCH(QString, title);
    QFETCH(QString, header);
    // This line belongs to repairer 000103, the one the filter picks, so the rows with a repairer
    // still find data. The purchases report takes its data from purchaseFixture().
    rfix::line(QStringLiteral("000103"), car1, QStringLiteral("2026-12-01"), 1, 10);
    purchaseFixture();
    auto f = makeReport(form);
    f->chkTerm->setChecked(term);
    if (cust) {
        // The cast holds only for forms derived from RepairReportForm. The data rows that set cust
        // are FR32020 and FR32025; setting it for another form needs a check of its type first.
        auto* box = static_cast<RepairReportForm*>(f.get())->ufCust;
        box->SetText(QStringLiteral("가람"));
        box->ProcFind();
    }
    QVERIFY(f->Refresh_Sheet() > 0);
    QCOMPARE(f->FilterSummary(), header);
    // F7 starts the printing, from inside the callback that PrintedPdfText() receives. Both sides
    // of each comparison go through OneBlank(), so they are compared in the same form.
    const QString text =
        testprint::OneBlank(testprint::PrintedPdfText(*env, f->objectName(), [&f] { QTest::keyClick(f.get(), Qt::Key_F7); }));
    QVERIFY2(text.contains(testprint::OneBlank(title)), qPrintable(text.left(400)));
    QVERIFY2(text.contains(testprint::OneBlank(header)), qPrintable(text.left(600)));
    QVERIFY2(text.contains(testprint::OneBlank(QStringLiteral("[합 계]"))), qPrintable(text.left(600)));
}

// Five purchases, each with its own purpose: B5 names storehouse 2, which has no record, and B4
// has tcode 2, which the report leaves out. Changing a quantity or total here changes the sums
// expected in purchases() and purchaseFilters().
void TestRepairReports::purchaseFixture()
{
    dbfix::exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (1, '본창고'), (3, '정비창고')"));
    dbfix::exec(QStringLiteral("INSERT INTO pclass (code, name) VALUES ('01', '유류')"));
    dbfix::exec(QStringLiteral("INSERT INTO product_m (code, code2, name, norm, classcode) VALUES"
                               " ('P01', 'K-1', '경유', '0.1L', '01'), ('P02', 'U-2', '요소수', '', '01')"));
    dbfix::exec(QStringLiteral(
        "INSERT INTO buy (code, dealdate, scode, ccode, pcode, pname, pnorm, qnt, price, total, prnbigo, tcode) VALUES"
        " ('B1', '2026-12-01', 1, '000103', 'P01', '경유', '0.1L', 10, 1500, 15000, '월초', 1),"
        " ('B2', '2026-12-01', 3, '000103', 'P02', '요소수', '', 1, 900, 900, '', 1),"
        " ('B3', '2026-12-01', 1, '000101', 'P01', '경유', '0.1L', 1, 1500, 1500, '', 1),"
        " ('B4', '2026-12-01', 1, '000101', 'P01', '경유', '0.1L', 5, 1500, 7500, '반품', 2),"
        " ('B5', '2026-12-07', 2, '000103', 'P01', '경유', '', 2, 1500, 3000, '', 1)"));
}

void TestRepairReports::purchases()
{
    purchaseFixture();
    FR33010 f;
    // The entry for all storehouses plus the two records.
    QCOMPARE(f.cmbAreaPart->count(), 3);
    QCOMPARE(f.cmbAreaPart->itemText(0), QStringLiteral("전체창고"));
    // The return value counts data rows only: 4, while the sheet has a fifth row for the total.
    QCOMPARE(f.Refresh_Sheet(), 4);
    QCOMPARE(column(f.spList, 1), QStringLiteral("26-12-01,26-12-01,26-12-01,26-12-07,[합 계]"));
    QCOMPARE(column(f.spList, 2), QStringLiteral("본창고,본창고,정비창고,,"));  // code 2: no storehouse
    // Within the first date the storehouses run 1, then 3. In storehouse 1 the purchase from
    // 000101 precedes the one from 000103, so suppliers aren't ordered by name here, unlike in the
    // report by repairer.
    QCOMPARE(column(f.spList, 3), QStringLiteral("한빛정비,가람공업사,가람공업사,가람공업사,"));
    // The bracketed part comes from the purchase itself: the last row is product P01, whose
    // product record has 0.1L, yet it shows no brackets because its own pnorm is empty.
    QCOMPARE(column(f.spList, 5), QStringLiteral("경유(0.1L),경유(0.1L),요소수,경유,"));
    QCOMPARE(column(f.spList, 6), QStringLiteral("1,10,1,2,14"));
    QCOMPARE(column(f.spList, 7), QStringLiteral("1,500,1,500,900,1,500,"));  // no unit price in the total
    // 1,500 + 15,000 + 900 + 3,000 = 20,400. The 7,500 of B4 is neither listed nor subtracted.
    QCOMPARE(column(f.spList, 8), QStringLiteral("1,500,15,000,900,3,000,20,400"));
    QCOMPARE(column(f.spList, 4), QStringLiteral("K-1,K-1,U-2,K-1,"));
    QVERIFY(f.spList->sheet()->mergedWithAbove(1, 2));
    // The date merges on into row 3 although the storehouse changes there.
    QVERIFY(f.spList->sheet()->mergedWithAbove(1, 3));
    QVERIFY(f.spList->sheet()->mergedWithAbove(2, 2));
    QVERIFY(!f.spList->sheet()->mergedWithAbove(3, 2));
}

void TestRepairReports::purchaseFilters_data()
{
    QTest::addColumn<int>("store");
    QTest::addColumn<bool>("product");
    QTest::addColumn<QString>("amounts");
    QTest::addColumn<QString>("header");
    // Index 1 is storehouse 1, with 1,500 + 15,000 = 16,500. The product case keeps index 0 and
    // finds the single purchase of P02, so line and total are both 900.
    QTest::newRow("본창고") << 1 << false << QStringLiteral("1,500,15,000,16,500")
                         << QStringLiteral("( 창고: 본창고, 기간: 2026-12-01 ~ 2026-12-14 )");
    QTest::newRow("요소수") << 0 << true << QStringLiteral("900,900")
                         << QStringLiteral("( 창고: 전체창고, 기간: 2026-12-01 ~ 2026-12-14, 상품: 요소수 )");
}

void TestRepairReports::purchaseFilters()
{
    QFETCH(int, store);
    QFETCH(bool, product);
    QFETCH(QString, amounts);
    QFETCH(QString, header);
    purchaseFixture();
    FR33010 f;
    if (product) {
        f.ufProd->SetText(QStringLiteral("요소"));
        f.ufProd->ProcFind();
        QCOMPARE(f.ufProd->code(), QStringLiteral("P02"));
    }
    f.show();
    f.cmbAreaPart->setCurrentIndex(store);  // a storehouse chosen queries at once
    // As index 0 is already current, choosing it triggers no query.
    if (store == 0) f.Refresh_Sheet();
    QCOMPARE(column(f.spList, 8), amounts);
    QCOMPARE(f.FilterSummary(), header);
    f.hide();
}

// With no storehouse records the combo box offers only the entry for all of them, and a purchase
// must still be listed, with an empty storehouse name. The lone comma expected in column 2 is that
// row and the total, both blank.
void TestRepairReports::purchasesWithoutStorehouses()
{
    dbfix::exec(QStringLiteral("INSERT INTO product_m (code, code2, name) VALUES ('P01', 'K-1', '경유')"));
    dbfix::exec(QStringLiteral("INSERT INTO buy (code, dealdate, scode, ccode, pcode, pname, qnt, total, tcode)"
                               " VALUES ('B1', '2026-12-02', 1, '000103', 'P01', '경유', 1, 10, 1)"));
    FR33010 f;
    QCOMPARE(f.cmbAreaPart->count(), 1);
    QCOMPARE(f.Refresh_Sheet(), 1);
    QCOMPARE(column(f.spList, 2), QStringLiteral(","));
}

void TestRepairReports::exportMatchesScreen_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("total");  // the label of the report's total row
    // The rows come from what RegisterRepairForms() registers, so a report added there is tested
    // without a change here, provided its total row has the same label.
    for (const QString& f : testexcel::RegisteredReports(RegisterRepairForms)) QTest::newRow(qPrintable(f)) << f << QStringLiteral("[합 계]");
}

// The Excel file has the rows (subtotals and the total row among them), row
// labels and header rows the screen shows.
void TestRepairReports::exportMatchesScreen()
{
    QFETCH(QString, form);
    QFETCH(QString, total);
    const QString a = QStringLiteral("000101");
    // Two vehicles, two repairers and three dates, so that each repair report has more than one
    // group and puts subtotal rows into the export.
    rfix::line(a, car1, QStringLiteral("2026-12-01"), 1, 1234567, QStringLiteral("엔진"));
    rfix::line(a, car1, QStringLiteral("2026-12-09"), 3, 200);
    rfix::line(QStringLiteral("000103"), car2, QStringLiteral("2026-12-03"), 1, 3000);
    purchaseFixture();
    testexcel::OpenedReport f(RegisterRepairForms, form);
    // Ends the test here if the form could not be opened, before it is used below.
    QVERIFY(f);
    f->Refresh_Sheet();
    // An empty result means that file and screen agree; otherwise the text describes the
    // difference and becomes the failure message.
    const QString diff = testexcel::CompareExportWithScreen(*env, f.get(), total);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// The test class is declared in a .cpp file, so the moc code for its slots has to be included
// after it.
QTEST_MAIN(TestRepairReports)
#include "test_reports.moc"
