// The seven vehicle reports over a small register: order, filters, the
// period column format, FR31035's totals and sort, and the filter summary
// in the printed page.
#include "exportedsheet.h"
#include "formregistry.h"
#include "vehicleforms.h"
#include <memory>
#include "fixture.h"
#include "globals.h"
#include "printedpdf.h"
#include "spreadgrid.h"
#include "spreadsheet.h"
#include "ucfindbox.h"
#include "vehiclereports.h"
#include "zndate.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include "formhelpers.h"
#include "formini.h"
#include <QPushButton>

using carlogic::CarReport;

namespace {

// Joins one column over the rows 1 to maxRows() with commas, so a single compare checks row count,
// order and text together. An empty cell leaves an empty field: ",2026-03-01,2030-01-01" is three
// rows, the first one blank. An empty grid gives an empty string.
QString column(grid::SpreadGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r <= g->maxRows(); ++r) out << g->text(col, r);
    return out.join(QLatin1Char(','));
}

// Turns the form name of a data row into the enum value the VehicleReport constructor takes. The
// lookup's result is not tested here; in listing() the compare of objectName() with the form name
// shows whether the right report was reached.
CarReport reportOf(const QString& form)
{
    // Given a value up front because the lookup writes through a reference.
    CarReport r = CarReport::FR31015;
    carlogic::ReportOfForm(form, r);
    return r;
}

}  // namespace

// Qt Test calls init() before and cleanup() after each data row, so every row starts from the same
// freshly built register and may add vehicles or change filters without touching the next. A slot
// ending in _data fills the table that the slot of the same name reads with QFETCH, and both must
// agree on column names and types.
class TestCarReports : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listing_data();
    void listing();
    void filters_data();
    void filters();
    void vehicleRange();
    void contractTotalsAndSort();
    void contractKindEmptiesGrid();
    void printedHeader_data();
    void printedHeader();

    void exportMatchesScreen_data();
    void exportMatchesScreen();
    void remarkShowsWhole_data();
    void remarkShowsWhole();
private:
    // Owned by the fixture: made in init(), deleted in cleanup(). Tests reach the recorded modal
    // windows and the printing helpers through it.
    TestEnv* env = nullptr;
};

void TestCarReports::init()
{
    // The environment comes first because opening the test database takes it, and the vehicles can
    // only be added once that database is open.
    env = new TestEnv;
    dbfix::open(*env);
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    const QString cols = QStringLiteral("carserial, carmodel, carmakeyear, enddate, i1date1, i1date2, i3date2,"
                                        " dg1date2, dg1money, dg1pct, dmdate2, dmmoney, bigo");
    // The values follow the order of cols. The third argument is the workplace, so this vehicle
    // belongs to 1. It has both a dg1 and a dm contract, ending in different years (2024-03-31 and
    // 2025-02-01), which lets the contract kinds be told apart.
    dbfix::car(QStringLiteral("서울70바1234"), QStringLiteral("1234"), 1, cols,
               {QStringLiteral("KMJ1"), QStringLiteral("유니버스"), QStringLiteral("2015-03-02"), QStringLiteral("2026-03-01"),
                QStringLiteral("2024-01-01"), QStringLiteral("2024-05-31"), QStringLiteral("2024-06-30"),
                QStringLiteral("2024-03-31"), 1000000, 80, QStringLiteral("2025-02-01"), 500000, QStringLiteral("메모")});
    // The only vehicle of workplace 2, with no enddate and no inspection dates: it supplies the
    // blank cells and the empty-date cases of the filters. Its contract years are the reverse of
    // the first vehicle's: dg1 ends in 2025, dm in 2024.
    dbfix::car(QStringLiteral("경기11아1111"), QStringLiteral("1111"), 2, cols,
               {QStringLiteral("KMJ2"), QStringLiteral("그랜버드"), QStringLiteral("2019-07-01"), QString(), QString(),
                QString(), QString(), QStringLiteral("2025-01-31"), 2000000, 100, QStringLiteral("2024-08-01"), 300000,
                QString()});
    // Has inspection dates but no contract, so it adds nothing to the totals of FR31035 and has an
    // empty period there.
    dbfix::car(QStringLiteral("서울70바5678"), QStringLiteral("5678"), 1, cols,
               {QStringLiteral("KMJ3"), QStringLiteral("에어로"), QStringLiteral("2021-11-11"), QStringLiteral("2030-01-01"),
                QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"), QStringLiteral("2025-06-30"), QString(), 0,
                0, QString(), 0, QString()});
    // No workplace: never listed.
    dbfix::car(QStringLiteral("서울70바0001"), QStringLiteral("0001"), 0);
}

void TestCarReports::cleanup()
{
    // The database is closed while the environment it was opened with still exists.
    dbfix::close();
    delete env;
    env = nullptr;
}

// Each row names a form, the grid column holding its date, and the texts expected in vehicle
// number order, which is not the order of insertion. "Shortened" reports show 2024-05-31 as
// 24-05-31, "whole" ones keep four digits of the year.
void TestCarReports::listing_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("dateCol");
    QTest::addColumn<QString>("dates");
    QTest::newRow("FR31015") << QStringLiteral("FR31015") << 6 << QStringLiteral("2019-07-01,2015-03-02,2021-11-11");
    QTest::newRow("FR31020") << QStringLiteral("FR31020") << 7 << QStringLiteral(",2026-03-01,2030-01-01");
    QTest::newRow("FR31023") << QStringLiteral("FR31023") << 6 << QStringLiteral("2019-07-01,2015-03-02,2021-11-11");
    QTest::newRow("FR31025 shortened") << QStringLiteral("FR31025") << 6 << QStringLiteral(",24-05-31,25-12-31");
    // No vehicle from init() sets an i2 date, so the expected text is three blank cells.
    QTest::newRow("FR31030 shortened") << QStringLiteral("FR31030") << 6 << QStringLiteral(",,");
    QTest::newRow("FR31032 whole") << QStringLiteral("FR31032") << 6 << QStringLiteral(",2024-06-30,2025-06-30");
    // The fourth entry is the label of the total row. It stands in column 1, not in the date
    // column, so listing() checks it apart from the dates.
    QTest::newRow("FR31035 shortened") << QStringLiteral("FR31035") << 5 << QStringLiteral("25-01-31,24-03-31,,[합 계]");
}

void TestCarReports::listing()
{
    QFETCH(QString, form);
    QFETCH(int, dateCol);
    QFETCH(QString, dates);
    VehicleReport r(reportOf(form));
    QCOMPARE(r.objectName(), form);
    QVERIFY(r.windowTitle().endsWith(QStringLiteral(" (") + form + QLatin1Char(')')));
    // Empty until queried.
    QCOMPARE(r.spList->maxRows(), 0);
    // The result counts vehicles only: three for FR31035 as well, although its grid then has a
    // fourth row for the total.
    QCOMPARE(r.Refresh_Sheet(), 3);
    // Only the first three fields are compared, which leaves out the total row FR31035 adds.
    QCOMPARE(column(r.spList, 2).section(QLatin1Char(','), 0, 2), QStringLiteral("경기11아1111,서울70바1234,서울70바5678"));
    if (form == QStringLiteral("FR31035"))
        QCOMPARE(column(r.spList, 1).section(QLatin1Char(','), 3), QStringLiteral("[합 계]"));
    else
        QCOMPARE(column(r.spList, dateCol), dates);
    // Both sides are cut to the three vehicle rows: "25-01-31,24-03-31," with the last one blank.
    if (form == QStringLiteral("FR31035")) QCOMPARE(column(r.spList, 5).section(QLatin1Char(','), 0, 2), dates.section(QLatin1Char(','), 0, 2));
    // The first row is the vehicle of workplace 2. The text is checked for FR31015 too, where the
    // column is filled but hidden.
    QCOMPARE(column(r.spList, 1).section(QLatin1Char(','), 0, 0), GetOfficeName(2));
    QCOMPARE(r.spList->sheet()->colHidden(1), form == QStringLiteral("FR31015"));
    QVERIFY(r.spList->sheet()->colHidden(r.KeyColumn()));
    QCOMPARE(r.spList->sheet()->isNumberCell(r.KeyColumn(), 1), true);
}

// The office and kind columns are combo box indexes. Office 0 is all workplaces; kind matters only
// to a report that has cmbDate. An empty from or to leaves that side of the period open.
void TestCarReports::filters_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("office");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("carnos");
    QTest::newRow("workplace 1") << QStringLiteral("FR31015") << 1 << QString() << QString() << 0
                                 << QStringLiteral("서울70바1234,서울70바5678");
    // An empty date passes an upper bound, so the vehicle without inspections stays. Both i1 dates
    // of 서울70바5678 lie in 2025, past the bound, and it drops out.
    QTest::newRow("upper bound takes empty dates") << QStringLiteral("FR31025") << 0 << QString()
                                                   << QStringLiteral("2024-12-31") << 0
                                                   << QStringLiteral("경기11아1111,서울70바1234");
    QTest::newRow("lower bound drops them") << QStringLiteral("FR31025") << 0 << QStringLiteral("2024-01-01") << QString()
                                            << 0 << QStringLiteral("서울70바1234,서울70바5678");
    // The period works on carmakeyear, not on the enddate shown in column 7: of 2015-03-02,
    // 2019-07-01 and 2021-11-11 only the second lies between 2016 and 2020.
    QTest::newRow("first registration") << QStringLiteral("FR31020") << 0 << QStringLiteral("2016-01-01")
                                        << QStringLiteral("2020-12-31") << 0 << QStringLiteral("경기11아1111");
    // Here the period works on enddate. Workplace 1 has 2026-03-01 and 2030-01-01, and only the
    // latter is on or after 2027-01-01.
    QTest::newRow("vehicle age") << QStringLiteral("FR31023") << 1 << QStringLiteral("2027-01-01") << QString() << 0
                                 << QStringLiteral("서울70바5678");
    // Kind 2 takes the dm contract: 2024-08-01 is inside the year, 2025-02-01 is not. The total
    // row is listed whatever the filter leaves out.
    QTest::newRow("property contract in 2024") << QStringLiteral("FR31035") << 0 << QStringLiteral("2024-01-01")
                                               << QStringLiteral("2024-12-31") << 2
                                               << QStringLiteral("경기11아1111,[합 계]");
    // The same year with kind 0 takes the dg1 contract and gives the other vehicle: 2024-03-31 is
    // inside, 2025-01-31 is not. The vehicle with no contract fails the lower bound.
    QTest::newRow("personal contract 1") << QStringLiteral("FR31035") << 0 << QStringLiteral("2024-01-01")
                                         << QStringLiteral("2024-12-31") << 0
                                         << QStringLiteral("서울70바1234,[합 계]");
}

void TestCarReports::filters()
{
    QFETCH(QString, form);
    QFETCH(int, office);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, kind);
    QFETCH(QString, carnos);
    VehicleReport r(reportOf(form));
    r.cmbAreaPart->setCurrentIndex(office);
    // Not every report has a period; FR31015 returns null here, as vehicleRange() checks.
    if (r.hdField(0)) {
        r.hdField(0)->SetText(from);
        r.hdField(1)->SetText(to);
    }
    if (r.cmbDate) r.cmbDate->setCurrentIndex(kind);
    r.Refresh_Sheet();
    // The total row has its label in column 1, so for FR31035 the text is taken from column 1
    // there and from the vehicle number column elsewhere.
    const QString shown = form == QStringLiteral("FR31035") ? [&] {
        QStringList out;
        for (int row = 1; row <= r.spList->maxRows(); ++row)
            out << (r.IsTotalRow(row) ? r.spList->text(1, row) : r.spList->text(2, row));
        return out.join(QLatin1Char(','));
    }() : column(r.spList, 2);
    QCOMPARE(shown, carnos);
}

void TestCarReports::vehicleRange()
{
    VehicleReport r(CarReport::FR31015);
    QCOMPARE(r.hdField(0), nullptr);
    r.ufCar(0)->SetText(QStringLiteral("서울70바1234"));
    // A vehicle field bounds the listing once it has a code beside its text. The bound includes
    // the vehicle itself, and the empty second field leaves the upper end open.
    r.ufCar(0)->Setcode(QStringLiteral("1"));
    r.Refresh_Sheet();
    QCOMPARE(column(r.spList, 2), QStringLiteral("서울70바1234,서울70바5678"));
    // A typed number that found no vehicle sets no bound, but the summary shows it.
    r.ufCar(1)->SetText(QStringLiteral("서울70바2"));
    r.Refresh_Sheet();
    // Used as a bound, 서울70바2 would cut off 서울70바5678 and leave one row, so two rows show it was
    // ignored.
    QCOMPARE(r.spList->maxRows(), 2);
    QCOMPARE(r.FilterSummary(), QStringLiteral("( 근무지: 전지역, 차량: 서울70바1234 ~ 서울70바2 )"));
    r.ufCar(1)->SetText(QStringLiteral("서울70바1234"));
    r.ufCar(1)->Setcode(QStringLiteral("1"));
    r.Refresh_Sheet();
    QCOMPARE(column(r.spList, 2), QStringLiteral("서울70바1234"));
}

void TestCarReports::contractTotalsAndSort()
{
    VehicleReport r(CarReport::FR31035);
    QCOMPARE(r.Refresh_Sheet(), 3);
    QCOMPARE(r.spList->maxRows(), 4);
    QCOMPARE(r.spList->displayText(1, 4), QStringLiteral("[합 계]"));
    // 1,000,000 + 2,000,000 + 0 from the three vehicles; column 12 likewise gives 500,000 +
    // 300,000.
    QCOMPARE(r.spList->sheet()->value(6, 4), 3000000.0);
    QCOMPARE(r.spList->sheet()->value(12, 4), 800000.0);
    QCOMPARE(r.spList->displayText(6, 2), QStringLiteral("1,000,000"));
    // Column 7 is not summed, so its cell in the total row stays blank.
    QVERIFY(r.spList->text(7, 4).isEmpty());
    QCOMPARE(r.spList->sheet()->colHeaderRows(), 2);
    QCOMPARE(r.spList->sheet()->headerText(0, 5), QStringLiteral("대인공제1"));
    QCOMPARE(r.spList->sheet()->headerText(1, 6), QStringLiteral("보험금액"));
    // A header-click sort moves data rows only: the total stays last with the same sums.
    for (bool asc : {false, true}) {
        // Both directions are needed: ascending, 3,000,000 would come last even if the total were
        // sorted with the data, but descending it would move to the top.
        r.SortDataRows(6, asc);
        QCOMPARE(r.spList->displayText(1, 4), QStringLiteral("[합 계]"));
        QCOMPARE(r.spList->sheet()->value(6, 4), 3000000.0);
        QCOMPARE(r.spList->sheet()->value(9, 4), 0.0);
    }
    // The loop ends with the ascending sort, so the rows now hold 0, 1,000,000 and 2,000,000 above
    // the total.
    QCOMPARE(r.spList->displayText(6, 3), QStringLiteral("2,000,000"));
    // The total row opens nothing.
    r.OpenRow(4);
    QVERIFY(env->modal.opened.isEmpty());
}

void TestCarReports::contractKindEmptiesGrid()
{
    VehicleReport r(CarReport::FR31035);
    r.show();
    r.Refresh_Sheet();
    QVERIFY(r.spList->maxRows() > 0);
    r.cmbDate->setCurrentIndex(1);
    // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test sends it itself. Rows queried for one contract kind must not stay under the name of
    // another.
    emit r.cmbDate->activated(1);
    QCOMPARE(r.spList->maxRows(), 0);
    r.hide();
}

// The summary names the period only when a bound is set, and an open upper end still prints the
// tilde. FR31023 has a period too, but with both ends empty its summary ends at the vehicles.
void TestCarReports::printedHeader_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("summary");
    QTest::newRow("FR31015") << QStringLiteral("FR31015") << QString() << QStringLiteral("( 근무지: 전지역, 차량: 전체 )");
    QTest::newRow("FR31020") << QStringLiteral("FR31020") << QStringLiteral("2010-01-01")
                             << QStringLiteral("( 근무지: 전지역, 차량: 전체, 최초등록일: 2010-01-01 ~  )");
    QTest::newRow("FR31023") << QStringLiteral("FR31023") << QString() << QStringLiteral("( 근무지: 전지역, 차량: 전체 )");
    QTest::newRow("FR31025") << QStringLiteral("FR31025") << QStringLiteral("2024-01-01")
                             << QStringLiteral("( 근무지: 전지역, 차량: 전체, 계속검사일: 2024-01-01 ~  )");
    QTest::newRow("FR31030") << QStringLiteral("FR31030") << QString() << QStringLiteral("( 근무지: 전지역, 차량: 전체 )");
    QTest::newRow("FR31032") << QStringLiteral("FR31032") << QStringLiteral("2024-01-01")
                             << QStringLiteral("( 근무지: 전지역, 차량: 전체, 정밀검사일: 2024-01-01 ~  )");
    QTest::newRow("FR31035") << QStringLiteral("FR31035") << QStringLiteral("2024-01-01")
                             << QStringLiteral("( 근무지: 전지역, 차량: 전체, 대인공제1: 2024-01-01 ~  )");
}

void TestCarReports::printedHeader()
{
    QFETCH(QString, form);
    QFETCH(QString, from);
    QFETCH(QString, summary);
    VehicleReport r(reportOf(form));
    if (r.hdField(0)) r.hdField(0)->SetText(from);
    QVERIFY(r.Refresh_Sheet() > 0);
    QCOMPARE(r.FilterSummary(), summary);
    const auto oneBlank = testprint::OneBlank;
    // Expected and printed texts go through the same OneBlank step before the search, so both are
    // compared in the same form.
    const QString text = oneBlank(testprint::PrintedPdfText(*env, form, [&r] { r.btnPrint_Click(); }));
    QVERIFY2(text.contains(oneBlank(carlogic::ReportInfo(reportOf(form)).caption)), qPrintable(text.left(400)));
    QVERIFY2(text.contains(oneBlank(summary)), qPrintable(summary + QLatin1Char('\n') + text.left(600)));
    // The lower bounds in the data rows are chosen so that this vehicle passes each of them, which
    // lets one number prove that rows were printed as well as the heading.
    QVERIFY2(text.contains(oneBlank(QStringLiteral("서울70바1234"))), qPrintable(text.left(600)));
}

void TestCarReports::exportMatchesScreen_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("total");  // the label of the report's total row
    // The rows come from the registration itself, so a report registered later is tested without a
    // change here. Only FR31035 is given a total label.
    for (const QString& f : testexcel::RegisteredReports(RegisterVehicleForms))
        QTest::newRow(qPrintable(f)) << f << (f == QLatin1String("FR31035") ? QStringLiteral("[합 계]") : QString());
}

// The Excel file has the rows (the total row among them), row labels and
// header rows the screen shows.
void TestCarReports::exportMatchesScreen()
{
    QFETCH(QString, form);
    QFETCH(QString, total);
    testexcel::OpenedReport f(RegisterVehicleForms, form);
    QVERIFY(f);
    f->Refresh_Sheet();
    const QString diff = testexcel::CompareExportWithScreen(*env, f.get(), total);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Six forms, each opened and reopened, make twelve rows; two single cases follow. FR31035 is not
// among them.
void TestCarReports::remarkShowsWhole_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("before");  // before the query: "opened", "reopened" (with the layout
                                          // saved at closing), "narrowed" by the user or opened in
                                          // an area just as wide as the window ("area full")
    for (const char* f : {"FR31015", "FR31020", "FR31023", "FR31025", "FR31030", "FR31032"})
        for (const char* before : {"opened", "reopened"})
            QTest::newRow((QByteArray(f) + ' ' + before).constData()) << QString::fromLatin1(f) << QString::fromLatin1(before);
    QTest::newRow("FR31025 narrowed") << QStringLiteral("FR31025") << QStringLiteral("narrowed");
    QTest::newRow("FR31030 area full") << QStringLiteral("FR31030") << QStringLiteral("area full");
}

// The last column, a short remark, shows whole at the width the window opens
// with, beside long numbers and names in the other columns: the window grows
// to the columns the listing widened, unless the user has sized it or the
// main window's area has no room for them.
void TestCarReports::remarkShowsWhole()
{
    QFETCH(QString, form);
    QFETCH(QString, before);
    const QString cols = QStringLiteral("carserial, carmodel, wondform, carmakeyear, enddate, i1date1, i1date2,"
                                        " i2date1, i2date2, i3date1, i3date2, bigo");
    const QString d1 = QStringLiteral("2024-01-01"), d2 = QStringLiteral("2025-12-31");
    // More vehicles than the window shows: the grid scrolls.
    for (int i = 0; i < 40; ++i) {
        // Codes 9000 to 9039 give 40 distinct numbers. Even ones carry the remark 마을, odd ones 저상,
        // and the model names alternate between short and long.
        const QString code = QString::number(9000 + i);
        dbfix::car(QStringLiteral("경기70바") + code, code, 1, cols,
                   {QStringLiteral("KMJRD37FPJK51") + code, i % 2 ? QStringLiteral("유니버스엑스프레스노블골드") : QStringLiteral("그린시티"),
                    QStringLiteral("D6CB-TI380"), d1, d2, d1, d2, d1, d2, d1, d2,
                    i % 2 ? QStringLiteral("저상") : QStringLiteral("마을")});
    }
    QMdiArea area;
    area.resize(1580, 860);
    area.show();
    const auto open = [&area, &form] {
        auto* r = new VehicleReport(reportOf(form));
        // Closing the report deletes it, so r must not be used after close() until open() has
        // given a new one.
        r->setAttribute(Qt::WA_DeleteOnClose);
        area.addSubWindow(r);
        FormFocus(r);
        QApplication::processEvents();
        return r;
    };
    VehicleReport* r = open();
    if (before == QLatin1String("reopened")) {
        // Moved, so the layout is written at closing.
        r->parentWidget()->move(r->parentWidget()->pos() + QPoint(10, 10));
        r->close();
        QApplication::processEvents();
        // Without the saved layout this case would only repeat "opened".
        QVERIFY(QFile::exists(FormIni::FilePath(form)));
        r = open();
    }
    QWidget* frame = r->parentWidget();
    // Taken before the query, as the query may widen the window. The narrowed case expects exactly
    // this width afterwards.
    const int sized = frame->width() - 40;
    if (before == QLatin1String("narrowed")) frame->resize(sized, frame->height());
    if (before == QLatin1String("area full")) {
        frame->move(0, frame->y());
        // The width of the area outside its viewport is kept and the window's width added, so the
        // viewport becomes just as wide as the window. With 1580 and a viewport of 1576, a window
        // of 1000 needs an area of 1004.
        area.resize(area.width() - area.viewport()->width() + frame->width(), area.height());
        QApplication::processEvents();
        QCOMPARE(area.viewport()->width(), frame->width());
    }
    QVERIFY(r->Refresh_Sheet() > 0);
    // The layout changes that follow the query may be queued and may queue others, so events are
    // run several times before anything is measured.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    grid::SpreadGrid* g = r->spList;
    if (before == QLatin1String("narrowed")) {
        QCOMPARE(frame->width(), sized);
        r->close();
        return;
    }
    if (before == QLatin1String("area full")) {
        // The listing's columns need more than the area has: the window stays inside it.
        QVERIFY2(frame->x() >= 0 && frame->geometry().right() < area.viewport()->width(),
                 qPrintable(QStringLiteral("%1 .. %2 in %3").arg(frame->x()).arg(frame->geometry().right()).arg(area.viewport()->width())));
        // Shows that the case is a real one: the columns together are wider than the grid can
        // show, yet the window did not leave the area.
        QVERIFY(g->horizontalHeader()->length() + g->verticalHeader()->width() > g->viewport()->width());
        r->close();
        return;
    }
    // The remark is the last visible column, directly before the hidden key column.
    const int remark = r->KeyColumn() - 1;
    QCOMPARE(g->sheet()->headerText(0, remark), QStringLiteral("비고"));
    // Row 1 is 경기11아1111 from init(); row 2 is 경기70바9000, the first vehicle added above, whose
    // even index gives it 마을.
    QCOMPARE(g->text(remark, 2), QStringLiteral("마을"));
    // The model counts from 0 and the grid's own calls from 1, so this is the same cell as
    // text(remark, 2).
    const QRect cell = g->visualRect(g->model()->index(1, remark - 1));
    // QRect::right() is the last pixel inside the cell, hence the strict compare: a cell 80 wide
    // at 700 ends at 779 and just fits a viewport of 780.
    QVERIFY2(cell.left() >= 0 && cell.right() < g->viewport()->width(),
             qPrintable(QStringLiteral("%1 .. %2 in %3").arg(cell.left()).arg(cell.right()).arg(g->viewport()->width())));
    r->close();
    QApplication::processEvents();
}

QTEST_MAIN(TestCarReports)
#include "test_reports.moc"
