// The fuel report screens over a small fixture: grid contents, header-click
// sort keeping the sum rows in place, and the printed filter summary.
#include "exportedsheet.h"
#include "formregistry.h"
#include "fuelforms.h"
#include <memory>
#include "dbfixture.h"
#include "fakeseams.h"
#include "printedpdf.h"
#include "fppreview.h"
#include "fr61015.h"
#include "fr61020.h"
#include "fr61030.h"
#include "znterm.h"
#include "fuelposting.h"
#include "globals.h"
#include "mdbfunc.h"
#include "programfolder.h"
#include "appglobals.h"
#include "spreadgrid.h"
#include "spreadsheet.h"
#include "zntext.h"

#include <QComboBox>
#include <QtTest>

namespace {

// Adds one sale row, always of product 000001, the product the course screens count.
void line(const QString& vehicle, const QString& date, qint64 tank, double qnt)
{
    // Static, so that the lines of `fixture` and those a test adds later never get the same code.
    static int serial = 0;
    dbfix::exec(QStringLiteral("INSERT INTO sale (code, ccode, dealdate, scode, qnt, pcode) VALUES (?, ?, ?, ?, ?, '000001')"),
                {QStringLiteral("L%1").arg(++serial, 8, 10, QLatin1Char('0')), vehicle, date, tank, qnt});
}

// n vehicles 0001.., each drawing (n + 1 - i) litres from tank 1 in May 2024;
// vehicle 0001 also 5 litres from tank 2.
void fixture(int n)
{
    // Needs the database that `init` has opened. The tanks' names turn up again as column headings
    // and in the filter summary.
    dbfix::exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (1, '주유소'), (2, '제2탱크')"));
    for (int i = 1; i <= n; ++i) {
        // Padding to four digits keeps text order equal to number order, so vehicle i is found in
        // the i-th place.
        const QString code = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        dbfix::exec(QStringLiteral("INSERT INTO delcar (carcode) VALUES (?)"), {code});
        // Quantities fall as codes rise: with three vehicles they are 3, 2 and 1. Rank order then
        // equals code order, and an ascending sort turns the rows round.
        line(code, QStringLiteral("2024-05-03"), 1, n + 1 - i);
    }
    line(QStringLiteral("0001"), QStringLiteral("2024-05-20"), 2, 5);
}

}  // namespace

// `init` and `cleanup` are special names to QtTest and run around every test, and around every row
// of a test with data. Each run therefore starts with a new environment and an empty database, and
// forms are created inside the test, after the environment exists.
class TestScreens : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void monthlyGrid_data();
    void monthlyGrid();
    void monthlyAmountsExact();
    void monthlySortKeepsSums();
    void monthlyPriceSetting();
    void monthlyPrintedSummary();
    void dailyGrid();
    void dailyNothingFound();
    void dailyPrintedSummary();
    void courseLines();
    void courseSummary_data();
    void courseSummary();
    void coursePrintedSummary();

    void exportMatchesScreen_data();
    void exportMatchesScreen();
private:
    // Declared outside the slots so that QtTest does not take it for a test.
    QString printed(ReportForm& f);
    // Owned here: created in `init`, deleted in `cleanup`, and valid only between the two.
    TestEnv* env = nullptr;
};

void TestScreens::init()
{
    env = new TestEnv;
    dbfix::openNew(*env);
    // Fixes today in June while the fixture's lines are in May. The defaults derived from the date
    // can then be checked, and a test that wants data has to set the period itself.
    env->clock.current = QDateTime(QDate(2024, 6, 15), QTime(9, 0));
}

// Also runs after a failed test. The shared preview and the database connection are closed first,
// while the environment they were used with still exists; deleting it has to remain the last step.
void TestScreens::cleanup()
{
    ReleaseGlobalPreview();
    DBTerminate();
    delete env;
    env = nullptr;
}

void TestScreens::monthlyGrid_data()
{
    QTest::addColumn<int>("vehicles");
    QTest::addColumn<double>("price");
    QTest::addColumn<QStringList>("labels");  // column 2 of the rows after the vehicles' first
    QTest::newRow("one page") << 3 << 1000.0
                              << QStringList{QStringLiteral("0002"), QStringLiteral("0003"), QStringLiteral("[합 계]")};
    // The labels stay empty because the two-page layout is checked by fixed row numbers in the
    // test.
    QTest::newRow("two pages") << 43 << 1000.0 << QStringList{};
    // The price a box takes at most: amounts and their sums past what a cell takes typed.
    QTest::newRow("two pages, the highest price") << 43 << 999999999999.0 << QStringList{};
}

void TestScreens::monthlyGrid()
{
    QFETCH(int, vehicles);
    QFETCH(double, price);
    QFETCH(QStringList, labels);
    fixture(vehicles);
    FR61015 f;
    // The list starts at the clock's month and goes back, so entry 11 is eleven months before June
    // 2024.
    QCOMPARE(f.cmbMonth->itemText(0), QStringLiteral("2024-06"));
    QCOMPARE(f.cmbMonth->itemText(11), QStringLiteral("2023-07"));
    f.cmbMonth->setEditText(QStringLiteral("2024-05"));
    // Format 'f' without decimals writes all digits. The default format keeps six significant
    // digits and would turn 999999999999 into 1e+12.
    f.htPrice->SetText(QString::number(price, 'f', 0));
    QCOMPARE(f.Refresh_Sheet(), vehicles);
    grid::SpreadGrid* g = f.spList;
    // The position of the total depends on the number of tanks, so it is asked for and not written
    // down. Amount and rank follow in the next two columns. Grid calls take the column first, then
    // the row.
    const int q = f.TotalQtyCol();
    QCOMPARE(g->sheet()->headerText(0, 3), QStringLiteral("주유소"));
    QCOMPARE(g->sheet()->headerText(0, 4), QStringLiteral("제2탱크"));
    // Vehicle 0001: both tanks in one row, the most litres, rank 1.
    QCOMPARE(g->text(2, 1), QStringLiteral("0001"));
    QCOMPARE(g->sheet()->value(3, 1), double(vehicles));
    QCOMPARE(g->sheet()->value(4, 1), 5.0);
    QCOMPARE(g->sheet()->value(q, 1), vehicles + 5.0);
    QCOMPARE(g->sheet()->value(q + 1, 1), (vehicles + 5.0) * price);
    QCOMPARE(g->text(q + 2, 1), QStringLiteral("1"));
    QCOMPARE(g->text(4, 2), QString());  // no issue from tank 2
    // With 43 vehicles this is 946 + 5 = 951 litres, with 3 vehicles 6 + 5 = 11. The 5 litres from
    // tank 2 are not part of the series.
    const double sumQty = vehicles * (vehicles + 1) / 2.0 + 5;
    QCOMPARE(g->text(2, g->maxRows()), QStringLiteral("[합 계]"));
    QCOMPARE(g->sheet()->value(q, g->maxRows()), sumQty);
    // Every amount is shown, the sums' rows too.
    for (int r = 1; r <= g->maxRows(); ++r) QVERIFY2(!g->sheet()->displayText(q + 1, r).isEmpty(), qPrintable(QString::number(r)));
    QCOMPARE(g->sheet()->value(q + 1, g->maxRows()), sumQty * price);
    // Only the highest price goes on to the export and the print, where a wide amount could be
    // lost even though the screen shows it.
    if (price > 1e6) {
        // The export and the print show them as well.
        const QString diff = testexcel::CompareExportWithScreen(*env, &f, QStringLiteral("[합 계]"));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        const QString total = g->sheet()->displayText(q + 1, g->maxRows());
        // 951 times 999999999999. QCOMPARE on doubles allows a small relative difference, so the
        // digits themselves are pinned down through the displayed text.
        QVERIFY2(total.startsWith(QStringLiteral("950,999,999,999,049")), qPrintable(total));   // 951 litres
        QVERIFY2(printed(f).contains(total), qPrintable(total));
    }
    if (vehicles == 3) {
        // Three vehicles and the grand total: a report of one page has no subtotal row.
        QCOMPARE(g->maxRows(), 4);
        for (int i = 0; i < labels.size(); ++i) QCOMPARE(g->text(2, i + 2), labels[i]);
    } else {
        // 42 vehicles, "[소 계]", page break, the 43rd, "[소 계]", "[합 계]".
        QCOMPARE(g->maxRows(), 46);
        QCOMPARE(g->text(2, 43), QStringLiteral("[소 계]"));
        QCOMPARE(g->text(2, 44), QStringLiteral("0043"));
        QVERIFY(g->sheet()->rowPageBreak(44));
        QCOMPARE(g->text(2, 45), QStringLiteral("[소 계]"));
        QCOMPARE(g->sheet()->value(q, 45), 1.0);
        // The first page has everything except the single litre of 0043, so 950.
        QCOMPARE(g->sheet()->value(q, 43), sumQty - 1);
    }
}

// An amount past 10^14 is the exact product, on screen, in the print and in the sheet.
void TestScreens::monthlyAmountsExact()
{
    fixture(2);
    // The same vehicle, month and tank as its 2 litres, so the row stays one and only its quantity
    // grows.
    line(QStringLiteral("0001"), QStringLiteral("2024-05-10"), 1, 614);  // 2 + 5 + 614 = 621 litres
    FR61015 f;
    f.cmbMonth->setEditText(QStringLiteral("2024-05"));
    f.htPrice->SetText(QStringLiteral("999999999999"));
    QCOMPARE(f.Refresh_Sheet(), 2);
    grid::SpreadGrid* g = f.spList;
    const int a = f.TotalQtyCol() + 1;
    QCOMPARE(g->sheet()->value(a - 1, 1), 621.0);
    // 621 times 999999999999 is 621000000000000 less 621. That is below 2^53, so a double can hold
    // it exactly, and the text check below shows whether the last digits survived.
    QCOMPARE(g->sheet()->value(a, 1), 620999999999379.0);
    QCOMPARE(g->sheet()->displayText(a, 1), QStringLiteral("620,999,999,999,379"));
    QCOMPARE(g->sheet()->displayText(a, g->maxRows()), QStringLiteral("621,999,999,999,378"));  // + 1 litre
    const QString text = printed(f);
    QVERIFY2(text.contains(QStringLiteral("620,999,999,999,379")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("621,999,999,999,378")), qPrintable(text));
    const QString diff = testexcel::CompareExportWithScreen(*env, &f, QStringLiteral("[합 계]"));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestScreens::monthlySortKeepsSums()
{
    fixture(43);
    FR61015 f;
    f.cmbMonth->setEditText(QStringLiteral("2024-05"));
    f.Refresh_Sheet();
    // The second argument asks for ascending order.
    f.SortDataRows(f.TotalQtyCol(), true);
    grid::SpreadGrid* g = f.spList;
    QCOMPARE(g->text(2, 43), QStringLiteral("[소 계]"));
    QCOMPARE(g->text(2, 45), QStringLiteral("[소 계]"));
    QCOMPARE(g->text(2, 46), QStringLiteral("[합 계]"));
    // 0042 drew 2 litres. 0043 drew only 1 but belongs to the second page, so sorting stays within
    // a page and each subtotal keeps the rows it adds up.
    QCOMPARE(g->text(2, 1), QStringLiteral("0042"));  // the page's smallest first
    QCOMPARE(g->text(2, 42), QStringLiteral("0001"));
}

void TestScreens::monthlyPriceSetting()
{
    {
        // The block ends the first form's life before the setting is read, so the second form can
        // get the price only from what was stored.
        FR61015 f;
        f.show();
        f.htPrice->SetText(QStringLiteral("1500"));
        f.hide();
    }
    // The stored text has four decimals, whatever was typed.
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config_Form"), QStringLiteral("차량별주유집계_단가")),
             QStringLiteral("1500.0000"));
    FR61015 again;
    // Compared as a number, so the way the box formats the price does not matter.
    QCOMPARE(fuel::CellNumber(again.htPrice->Text()), 1500.0);
}

// Presses the form's own print button and returns the text of the resulting PDF. `OneBlank` is
// applied to it, so expected text with blanks in it has to go through `OneBlank` too before it is
// searched for. It takes the base class, which lets one helper serve all the report forms.
QString TestScreens::printed(ReportForm& f)
{
    return testprint::OneBlank(
        testprint::PrintedPdfText(*env, f.design().formName, [&f] { f.btnPrint_Click(); }));
}

void TestScreens::monthlyPrintedSummary()
{
    fixture(3);
    FR61015 f;
    f.cmbMonth->setEditText(QStringLiteral("2024-05"));
    // The first two boxes are the lower and upper vehicle code, both ends included, so two of the
    // three vehicles remain.
    f.txtFind[0]->setText(QStringLiteral("0001"));
    f.txtFind[1]->setText(QStringLiteral("0002"));
    QCOMPARE(f.Refresh_Sheet(), 2);
    QCOMPARE(f.FilterSummary(), QStringLiteral("( 2024-05, 차량: 0001 ~ 0002, 품목: 전체 )"));
    const QString text = printed(f);
    // The summary is compared in two steps: its wording above, and here its presence on paper.
    // Cutting to 600 characters only shortens the failure message.
    QVERIFY2(text.contains(testprint::OneBlank(f.FilterSummary())), qPrintable(text.left(600)));
    QVERIFY2(text.contains(testprint::OneBlank(QStringLiteral("[합 계]"))), qPrintable(text.left(600)));
}

void TestScreens::dailyGrid()
{
    fixture(3);
    line(QStringLiteral("0002"), QStringLiteral("2024-05-03"), 2, 4);  // same day, summed
    line(QStringLiteral("0003"), QStringLiteral("2024-06-01"), 1, 9);  // outside the period
    FR61020 f;
    // The period starts on the first of the clock's month by default, which would miss every May
    // line.
    QCOMPARE(f.hmDate->Text1(), QStringLiteral("2024-06-01"));
    f.hmDate->SetText1(QStringLiteral("2024-05-01"));
    f.hmDate->SetText2(QStringLiteral("2024-05-31"));
    QCOMPARE(f.Refresh_Sheet(), 3);
    grid::SpreadGrid* g = f.spList;
    // 31 days and the total row. The four columns are the sum over all vehicles, then one for each
    // of the three vehicles; column 0 holds the day labels.
    QCOMPARE(g->maxRows(), 32);
    QCOMPARE(g->maxCols(), 4);
    QCOMPARE(g->text(0, 1), QStringLiteral("05.01"));
    QCOMPARE(g->text(0, 31), QStringLiteral("05.31"));
    QCOMPARE(g->text(0, 32), QStringLiteral("합계"));
    QCOMPARE(g->sheet()->headerText(0, 0), QStringLiteral("일자"));
    QCOMPARE(g->sheet()->headerText(0, 2), QStringLiteral("0001"));
    QCOMPARE(g->sheet()->value(1, 3), 3.0 + 2 + 4 + 1);  // 05.03: every vehicle
    // 0002's 2 litres and the 4 added above, although they come from different tanks.
    QCOMPARE(g->sheet()->value(3, 3), 6.0);
    QCOMPARE(g->sheet()->value(2, 20), 5.0);
    // 0003 has nothing on that day, and the cell is blank instead of showing 0.
    QCOMPARE(g->text(2, 4), QString());
    // 15 litres in all. The 9 litres of 1 June would make it 24.
    QCOMPARE(g->sheet()->value(1, 32), 3.0 + 2 + 4 + 1 + 5);
    QCOMPARE(g->sheet()->value(2, 32), 8.0);
}

void TestScreens::dailyNothingFound()
{
    fixture(1);
    FR61020 f;
    f.show();
    f.hmDate->SetText1(QStringLiteral("2024-01-01"));
    f.hmDate->SetText2(QStringLiteral("2024-01-03"));
    // Zero vehicles found is reported by a notice and by the return value; the test then checks
    // that the three days of the period are still listed.
    QCOMPARE(f.Refresh_Sheet(), 0);
    QCOMPARE(f.spList->maxRows(), 3);  // the day rows stay, no "합계"
    QCOMPARE(env->notice.shown.value(0), QStringLiteral("검색된 결과가 없습니다."));
    f.hide();
}

void TestScreens::dailyPrintedSummary()
{
    fixture(2);
    FR61020 f;
    f.hmDate->SetText1(QStringLiteral("2024-05-01"));
    f.hmDate->SetText2(QStringLiteral("2024-05-31"));
    // Entry 1 is the first tank. The summary has to show its name, not its code or list position.
    f.cmbSHouse->setCurrentIndex(1);
    QCOMPARE(f.Refresh_Sheet(), 2);
    QCOMPARE(f.FilterSummary(), QStringLiteral("( 기간: 2024-05-01 ~ 2024-05-31, 지역: 주유소, 차량: 전체, 품목: 전체 )"));
    const QString text = printed(f);
    QVERIFY2(text.contains(testprint::OneBlank(f.FilterSummary())), qPrintable(text.left(600)));
}

namespace {

// Vehicle 0001 runs courses 3 then 7 on 05-03, vehicle 0002 course 5 on 05-04;
// lines on those days and one of 0002 on a day without attendance.
void courseFixture(bool oneCourse)
{
    fixture(2);  // 0001: 2 litres (05-03) and 5 from tank 2 (05-20); 0002: 1 litre (05-03)
    dbfix::exec(QStringLiteral("INSERT INTO tvinsa_mast (code, name) VALUES ('0001', '김기사')"));
    auto attend = [](int code, const QString& date, int course, const QString& car) {
        dbfix::exec(QStringLiteral("INSERT INTO tvattend (code, dealdate, cosno, carno, dvcode1) VALUES (?, ?, ?, ?, '0001')"),
                    {code, date, course, car});
    };
    attend(1, QStringLiteral("2024-05-03"), 3, QStringLiteral("0001"));
    // The second run of the same day has the higher attendance code, so course 3 counts for the
    // fuel line and no course 7 appears in the expected rows.
    attend(2, QStringLiteral("2024-05-03"), 7, QStringLiteral("0001"));
    attend(3, QStringLiteral("2024-05-20"), 3, QStringLiteral("0001"));
    // This choice decides the number of groups. With course 5, the sums are 2 + 5 = 7 for course 3
    // and 1 for course 5; with course 3, all 8 litres fall into one group.
    if (!oneCourse) attend(4, QStringLiteral("2024-05-03"), 5, QStringLiteral("0002"));
    else attend(4, QStringLiteral("2024-05-03"), 3, QStringLiteral("0002"));
}

// A template because the forms passed in have different types; it needs nothing from them but an
// `hmDate` with these two setters.
template <typename F> void setMay(F& f)
{
    f.hmDate->SetText1(QStringLiteral("2024-05-01"));
    f.hmDate->SetText2(QStringLiteral("2024-05-31"));
}

// The cell texts of one column from row 1 to the last, so the sum row is part of the list and the
// heading in row 0 is not.
QStringList col(grid::SpreadGrid* g, int c)
{
    QStringList out;
    for (int r = 1; r <= g->maxRows(); ++r) out << g->text(c, r);
    return out;
}

}  // namespace

void TestScreens::courseLines()
{
    courseFixture(false);
    line(QStringLiteral("0002"), QStringLiteral("2024-05-09"), 1, 4);  // no attendance that day
    FR61030 f;
    setMay(f);
    // The count is of fuel lines only; the grid has a fifth row for the sum.
    QCOMPARE(f.Refresh_Sheet(), 4);
    grid::SpreadGrid* g = f.spList;
    // The line without a course comes first, then the courses in ascending order. The sum row
    // leaves this column blank and has its label in column 2.
    QCOMPARE(col(g, 1), (QStringList{QStringLiteral("?"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("5"), QString()}));
    QCOMPARE(col(g, 2).last(), QStringLiteral("[합 계]"));
    QCOMPARE(g->text(6, 2), QStringLiteral("2024-05-030001"));
    // 12 litres, with the 4 litres of the line that found no course included.
    QCOMPARE(g->sheet()->value(4, 5), 2.0 + 5 + 1 + 4);
}

void TestScreens::courseSummary_data()
{
    QTest::addColumn<bool>("oneCourse");
    QTest::addColumn<QStringList>("courses");
    QTest::addColumn<QStringList>("qty");
    QTest::newRow("three courses") << false << QStringList{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("[합 계]")}
                                   << QStringList{QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("8")};
    // A single course still shows its own row above the total.
    QTest::newRow("one course") << true << QStringList{QStringLiteral("3"), QStringLiteral("[합 계]")}
                                << QStringList{QStringLiteral("8"), QStringLiteral("8")};
}

void TestScreens::courseSummary()
{
    QFETCH(bool, oneCourse);
    QFETCH(QStringList, courses);
    QFETCH(QStringList, qty);
    courseFixture(oneCourse);
    FR61035 f;
    setMay(f);
    QVERIFY(f.Refresh_Sheet() > 0);
    // In this form the sum row's label stands in the course column itself, unlike in `FR61030`.
    QCOMPARE(col(f.spList, 1), courses);
    // Compared as displayed text, so the format counts too: whole litres appear without decimals.
    QCOMPARE(col(f.spList, 4), qty);
}

void TestScreens::coursePrintedSummary()
{
    courseFixture(false);
    FR61035 f;
    setMay(f);
    // The third box is the course. With no tank chosen the summary names all storehouses, and its
    // last entry is the course where the other forms have the product.
    f.txtFind[2]->setText(QStringLiteral("3"));
    QVERIFY(f.Refresh_Sheet() > 0);
    QCOMPARE(f.FilterSummary(), QStringLiteral("( 기간: 2024-05-01 ~ 2024-05-31, 지역: 전체창고, 차량: 전체, 코스: 3 )"));
    const QString text = printed(f);
    QVERIFY2(text.contains(testprint::OneBlank(f.FilterSummary())), qPrintable(text.left(600)));
}

void TestScreens::exportMatchesScreen_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("total");  // the label of the report's total row
    const QHash<QString, QString> totals{{QStringLiteral("FR61015"), QStringLiteral("[합 계]")},
                                         {QStringLiteral("FR61020"), QStringLiteral("합계")},
                                         {QStringLiteral("FR61030"), QStringLiteral("[합 계]")},
                                         {QStringLiteral("FR61035"), QStringLiteral("[합 계]")}};
    // The rows come from the registration, not from the map, so a newly registered report is
    // tested without a change to the loop. Its total label has to be added to the map, as `value`
    // gives an empty string for an unknown form.
    for (const QString& f : testexcel::RegisteredReports(RegisterFuelForms)) QTest::newRow(qPrintable(f)) << f << totals.value(f);
}

// The Excel file has the rows (the total row among them), the day labels and
// header rows the screen shows.
void TestScreens::exportMatchesScreen()
{
    QFETCH(QString, form);
    QFETCH(QString, total);
    // The course forms need attendance besides fuel lines; the other forms use the same lines and
    // are not affected by it.
    courseFixture(false);
    testexcel::OpenedReport f(RegisterFuelForms, form);
    // Stops the test if the form could not be opened, before it is dereferenced.
    QVERIFY(f);
    // The monthly form is chosen by a month box and the others by a period, so it is the one that
    // has to be told apart. Either way the choice is moved to May, where the lines are.
    if (auto* monthly = qobject_cast<FR61015*>(f.get()))
        monthly->cmbMonth->setEditText(QStringLiteral("2024-05"));
    else
        setMay(*f);
    f->Refresh_Sheet();
    const QString diff = testexcel::CompareExportWithScreen(*env, f.get(), total);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

QTEST_MAIN(TestScreens)
#include "test_screens.moc"
