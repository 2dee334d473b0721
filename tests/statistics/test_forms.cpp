// The statistics screens over the small register: what each grid shows,
// totals, the yearly filter bar, sorting with the total row, the year box,
// the left-out reports, the band boxes and the printed filter summary.
#include "exportedsheet.h"
#include "fixture.h"
#include "formregistry.h"
#include "fppreview.h"
#include "fr71005.h"
#include "otherpclock.h"
#include "printedpdf.h"
#include "spreadgrid.h"
#include "spreadsheet.h"
#include "statisticsforms.h"
#include "statreport.h"
#include "textentry.h"
#include "zntext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {

// Joins the displayed text of one column from row 1 down, total row included; row 0 holds the
// headers and is left out. A grid without rows gives an empty string. Commas inside a cell are not
// marked off from the joining ones.
QString column(grid::SpreadGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r <= g->maxRows(); ++r) out << g->displayText(col, r);
    return out.join(QLatin1Char(','));
}

// Runs across one row as column() runs down one column. A blank cell leaves nothing between its
// commas, so "1,1,," means two figures and two blank cells, and a displayed 0 is told apart from a
// blank.
QString line(grid::SpreadGrid* g, int row)
{
    QStringList out;
    for (int c = 1; c <= g->maxCols(); ++c) out << g->displayText(c, row);
    return out.join(QLatin1Char(','));
}

// Reads the lowest header row, the one right above the data. Where a screen has stacked headers,
// as FR72010 does, the upper caption has to be read separately with headerText(0, ...).
QString headers(grid::SpreadGrid* g)
{
    QStringList out;
    for (int c = 1; c <= g->maxCols(); ++c) out << g->sheet()->headerText(g->sheet()->colHeaderRows() - 1, c);
    return out.join(QLatin1Char(','));
}

// Any name not tested for falls through to FR72035 without an error, so a misspelt form name in a
// data row would quietly test that screen. FR71005 is not made here;
// refusedRefreshKeepsNoFigures() builds it itself.
std::unique_ptr<YearlyReport> makeYearly(const QString& name)
{
    if (name == QLatin1String("FR72010")) return std::make_unique<FR72010>();
    if (name == QLatin1String("FR72015")) return std::make_unique<FR72015>();
    if (name == QLatin1String("FR72020")) return std::make_unique<FR72020>();
    if (name == QLatin1String("FR72025")) return std::make_unique<FR72025>();
    if (name == QLatin1String("FR72030")) return std::make_unique<FR72030>();
    return std::make_unique<FR72035>();
}

// Counts the message boxes instead of asking whether one was seen, so comparing with 1 also fails
// when a screen tells the same thing twice during a load.
int shownWith(const fake::Messages& m, const QString& fragment)
{
    int n = 0;
    for (const auto& s : m.shown) n += s.text.contains(fragment) ? 1 : 0;
    return n;
}

}  // namespace

// Qt Test runs each private slot as a test, apart from init(), cleanup() and the slots ending in
// _data, which fill the table of rows for the test of the same name. A test with a table runs once
// for each row.
class TestForms : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and again before each data row, so no figures or messages carry over
    // from one to the next. The environment has to exist first because the register is opened on
    // it.
    void init()
    {
        env = new TestEnv;
        sfix::open(*env);
    }
    // Runs after a failed check as well. The shared preview and the register go before the
    // environment they were used with is deleted. The forms are locals of the tests, so they are
    // already destroyed here.
    void cleanup()
    {
        ReleaseGlobalPreview();
        sfix::close();
        delete env;
    }
    void menuOpensThem();
    void yearlyBar();
    void months();
    void injuriesByDate();
    void makers();
    void causes();
    void sortKeepsTotalLast_data();
    void sortKeepsTotalLast();
    void yearBox();
    void yearBoxRefusedDropLeavesSource_data();
    void yearBoxRefusedDropLeavesSource();
    void analysis1();
    void analysis2();
    void overview();
    void bandBoxRebuildsItsGrid();
    void refusedBandChangeKeepsNoFigures_data();
    void refusedBandChangeKeepsNoFigures();
    void printedSummary_data();
    void printedSummary();
    void fixedWindows_data();
    void fixedWindows();
    void failedQueryShownAsFault_data();
    void failedQueryShownAsFault();
    void refusedRefreshKeepsNoFigures_data();
    void refusedRefreshKeepsNoFigures();

    void exportMatchesScreen_data();
    void exportMatchesScreen();
private:
    TestEnv* env = nullptr;
};

void TestForms::menuOpensThem()
{
    // Emptied first so that a name found below can only come from RegisterStatisticsForms().
    ClearFormRegistry();
    RegisterStatisticsForms();
    for (const char* n : {"FR71005", "FR72010", "FR72015", "FR72020", "FR72025", "FR72030", "FR72035"})
        QVERIFY2(IsFormRegistered(QString::fromLatin1(n)), n);
}

void TestForms::yearlyBar()
{
    FR72025 f;
    QCOMPARE(f.windowTitle(), QStringLiteral("운전자 사고원인별 교통사고 건수 (FR72025)"));
    QStringList years;
    for (int i = 0; i < f.cmbYear->count(); ++i) years << f.cmbYear->itemText(i);
    QCOMPARE(years.join(QLatin1Char(',')), QStringLiteral("2026,2025,2024,2023,2022"));
    QCOMPARE(f.cmbYear->currentText(), QStringLiteral("2026"));
    QCOMPARE(f.cmbType[0]->currentText(), QStringLiteral("[신고구분]"));
    QCOMPARE(f.cmbType[1]->currentText(), QStringLiteral("[가해/피해]"));
    QCOMPARE(f.FilterSummary(), QStringLiteral("( 년도: 2026, 근무지: 전지역, 가/피해 전체, 신고구분: 전체 )"));
    // Listed at load, while the filters set during the load queried nothing.
    QCOMPARE(column(f.spList, 1), QStringLiteral("공란,과속,신호위반,[합 계]"));
    f.show();
    // Index 2 is 피해, as the summary further down shows. The new figures are two causes with one
    // accident each and their total of 2, read without any F5.
    f.cmbType[1]->setCurrentIndex(2);   // a choice queries at once
    QCOMPARE(column(f.spList, 2), QStringLiteral("1,1,2"));
    f.cmbType[0]->setCurrentIndex(1);
    // The workplace is found by its key, not its place in the list. Key 1 is 솔담. Together with 피해
    // and 신고건 this leaves a single cause, which shows that the three filters narrow each other.
    f.cmbAreaPart->setCurrentIndex(f.cmbAreaPart->findData(1));
    QCOMPARE(column(f.spList, 1), QStringLiteral("과속,[합 계]"));
    QCOMPARE(f.FilterSummary(), QStringLiteral("( 년도: 2026, 근무지: 솔담, 피해, 신고구분: 신고건 )"));
    // Typing a year queries nothing until F5.
    f.cmbType[0]->setCurrentIndex(0);
    f.cmbType[1]->setCurrentIndex(0);
    // Setting the text does not send activated(), so it stands for typing. The grid still lists
    // 2026 for workplace 1 with both type boxes back at their first entry; F5 then reads 2025 and
    // one cause drops out.
    f.cmbYear->setCurrentText(QStringLiteral("2025"));
    QCOMPARE(column(f.spList, 1), QStringLiteral("과속,신호위반,[합 계]"));
    QTest::keyClick(&f, Qt::Key_F5);
    QCOMPARE(column(f.spList, 1), QStringLiteral("과속,[합 계]"));
    f.hide();
}

void TestForms::months()
{
    FR72010 f;
    grid::SpreadGrid* g = f.spList;
    // Twelve months and the total row, there even when a month has no accident.
    QCOMPARE(g->maxRows(), 13);
    QCOMPARE(g->text(0, 13), QStringLiteral("계"));
    QCOMPARE(g->sheet()->headerText(0, 1), QStringLiteral("총발생건수"));
    QCOMPARE(headers(g), QStringLiteral("인사,대물,병합,계,경상,중상,사망,(천원),"));
    // The last comma pair is deceptive: "1,236" is one cell with a thousands separator, so the
    // line has nine cells, matching the nine headers. March has 1 + 1 = 2 accidents.
    QCOMPARE(line(g, 3), QStringLiteral("1,1,,2,1,1,1,1,236,"));
    QCOMPARE(line(g, 7), QStringLiteral(",,1,1,1,1,,0,"));
    // A month without accidents shows 0 in the 계 column and blanks elsewhere, while the total row
    // writes its zeros out.
    QCOMPARE(line(g, 1), QStringLiteral(",,,0,,,,,"));
    // The kinds add up across, 2 + 1 + 1 = 4, and the 계 column adds up down: 2 from March, 1 from
    // July and 1 from another month.
    QCOMPARE(line(g, 13), QStringLiteral("2,1,1,4,2,2,1,1,236,0"));
    // The accident of month 13 is left out and reported, never written below the months.
    QCOMPARE(shownWith(env->messages, QStringLiteral("사고일자가 올바르지 않은 사고가 1건")), 1);
    // Without accidents: empty months, zero totals, no notice.
    f.show();
    f.cmbYear->setCurrentText(QStringLiteral("2023"));
    // setCurrentText() alone sends no activated(), so the user's choice is signalled by hand. The
    // index sent is 0 although the text says 2023; the zero totals show that the screen goes by
    // the text.
    emit f.cmbYear->activated(0);
    QCOMPARE(g->maxRows(), 13);
    QCOMPARE(line(g, 13), QStringLiteral("0,0,0,0,0,0,0,0,0"));
    QVERIFY(env->notice.shown.isEmpty());
    f.hide();
}

void TestForms::injuriesByDate()
{
    FR72015 f;
    QCOMPARE(column(f.spList, 1), QStringLiteral("2026-03-01,2026-03-15,2026-07-04,[합 계]"));
    // The total row sums the three figure columns and leaves the last column blank.
    QCOMPARE(line(f.spList, 4), QStringLiteral("[합 계],2,2,1,"));
    QCOMPARE(line(f.spList, 2), QStringLiteral("2026-03-15,,,1,"));
    QCOMPARE(f.spList->activeRow(), 1);
    f.show();
    f.cmbYear->setCurrentText(QStringLiteral("2024"));
    QTest::keyClick(&f, Qt::Key_F5);
    // Not even a total row is left when nothing is found, and the notice appears. FR72010 differs:
    // it keeps its 13 rows and stays silent.
    QCOMPARE(f.spList->maxRows(), 0);
    QVERIFY(env->notice.shown.contains(QStringLiteral("검색된 결과가 없습니다.")));
    f.hide();
}

void TestForms::makers()
{
    FR72020 f;
    QCOMPARE(headers(f.spList), QStringLiteral("제작사,2026,2025,2024,2023,2022,2021,2020이전,계"));
    // The seven year columns are this year, the five before it, and one that gathers 2020 and
    // older. A vehicle without a maker is listed as 공란.
    QCOMPARE(line(f.spList, 1), QStringLiteral("공란,,,,,,,1,1"));
    QCOMPARE(line(f.spList, 2), QStringLiteral("현대,1,,,,,1,1,3"));
    // Sums by column: 2020이전 is 1 from 공란 and 1 from 현대, giving 2, and 계 is 1 + 3 = 4. The vehicle
    // with a model year after this year is reported in a message and is not in that 4.
    QCOMPARE(line(f.spList, 3), QStringLiteral("[합 계],1,0,0,0,0,1,2,4"));
    QCOMPARE(shownWith(env->messages, QStringLiteral("연식이 올해 이후인 사고차량이 1건")), 1);
    // An earlier year keeps the columns reckoned from this year.
    f.cmbYear->setCurrentText(QStringLiteral("2025"));
    f.Refresh_Sheet();
    QCOMPARE(headers(f.spList).section(QLatin1Char(','), 1, 1), QStringLiteral("2026"));
    QCOMPARE(line(f.spList, 1), QStringLiteral("현대,,1,,,,,,1"));
}

void TestForms::causes()
{
    FR72025 f;
    // One figure for each cause in the order yearlyBar() lists them, then the total: 1 + 2 + 2 =
    // 5.
    QCOMPARE(column(f.spList, 2), QStringLiteral("1,2,2,5"));
    QCOMPARE(f.spList->sheet()->colWidth(1), 58.35);
}

void TestForms::sortKeepsTotalLast_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("sorted");   // column 1 after a descending sort
    // Column 2 is blank for 2026-03-15, so a descending sort moves that date behind 2026-07-04.
    QTest::newRow("FR72015") << QStringLiteral("FR72015") << 2 << QStringLiteral("2026-03-01,2026-07-04,2026-03-15,[합 계]");
    // Column 9 is 계, with 3 for 현대 and 1 for 공란. The total row holds 4 there and would come first
    // if it were sorted like a data row.
    QTest::newRow("FR72020") << QStringLiteral("FR72020") << 9 << QStringLiteral("현대,공란,[합 계]");
    QTest::newRow("FR72025") << QStringLiteral("FR72025") << 1 << QStringLiteral("신호위반,과속,공란,[합 계]");
}

// A header-click sort keeps "[합 계]" last, with its sums over the data rows.
void TestForms::sortKeepsTotalLast()
{
    QFETCH(QString, form);
    QFETCH(int, col);
    const auto f = makeYearly(form);
    // Taken before the sorts, so the check at the end finds a total row that was moved, mixed up
    // or summed again with itself.
    const QString total = line(f->spList, f->spList->maxRows());
    // Ascending first, then descending: the second sort starts from rows already moved once, and
    // the total has to stay last through both.
    f->spList->userSort(col, true);
    f->spList->userSort(col, false);
    QTEST(column(f->spList, 1), "sorted");
    QCOMPARE(line(f->spList, f->spList->maxRows()), total);
}

// Four digits only; a shorter year warns and finds nothing.
void TestForms::yearBox()
{
    FR72025 f;
    QLineEdit* edit = f.cmbYear->lineEdit();
    edit->clear();
    // Typed key by key so that the box's own input check applies. The signs and letters are
    // dropped, 2, 0, 2 and 6 are taken, and 1 and 9 come after the fourth digit and find no room.
    QTest::keyClicks(edit, QStringLiteral("20%_2a6x19"));
    QCOMPARE(f.cmbYear->currentText(), QStringLiteral("2026"));
    // Set from code, a short year does get into the box, so the refresh has to check the length
    // itself. The rows listed at load must go as well, or they would pass for the result of "20".
    f.cmbYear->setCurrentText(QStringLiteral("20"));
    f.Refresh_Sheet();
    QVERIFY(env->messages.saw(QStringLiteral("년도를 네 자리 숫자로 입력해 주세요.")));
    QCOMPARE(f.spList->maxRows(), 0);
}

void TestForms::yearBoxRefusedDropLeavesSource_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::newRow("letters") << QStringLiteral("abcd");
    QTest::newRow("a fifth digit") << QStringLiteral("7");
    QTest::newRow("a second year") << QStringLiteral("2025");
}

// A text from another box let go on 사고분석's year box, which takes none of
// it: the drop is refused, so the box it was dragged from keeps it (its drag
// is told no move happened), and the year stays.
void TestForms::yearBoxRefusedDropLeavesSource()
{
    QFETCH(QString, dragged);
    FR72030 f;
    f.show();
    f.activateWindow();
    // Focus set in a window that is not active does not take effect yet, so the test waits for
    // activation before using the year box.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QLineEdit* year = f.cmbYear->lineEdit();
    year->setFocus();
    QCOMPARE(year->text(), QStringLiteral("2026"));
    // The drop's answer decides what the source does: a source told that its text was moved
    // deletes it. IgnoreAction tells it that nothing was taken.
    QCOMPARE(int(testkeys::dropAsMove(year, dragged)), int(Qt::IgnoreAction));
    QCOMPARE(year->text(), QStringLiteral("2026"));
}

void TestForms::analysis1()
{
    FR72030 f;
    QCOMPARE(line(f.spGrid[0], 1), QStringLiteral("2,2,1,5"));
    QCOMPARE(headers(f.spGrid[0]), QStringLiteral("미결,대형,중형,계"));
    QCOMPARE(headers(f.spGrid[1]), QStringLiteral("미결,차대사람,차대차,차량단독,계"));
    // Twelve months and their sum. It is 4 and not the 5 of the first grid because the accident
    // with the bad date belongs to no month.
    QCOMPARE(line(f.spGrid[2], 1), QStringLiteral(",,2,,,,1,,,,,1,4"));
    // Weekdays start with Sunday: 2026-03-01 and 2026-03-15 are Sundays and give the 2, and
    // 2026-07-04, a Saturday, gives the 1 in the seventh column. The bad date is missing here too.
    QCOMPARE(line(f.spGrid[3], 1), QStringLiteral("2,,1,,,,1,4"));
    // Column 1 takes accidents without a usable time, columns 2 to 25 the hours 0 to 23, and
    // column 26 the sum. An hour h is therefore in column h + 2: 07:45 in 9 and 23:10 in 25.
    QCOMPARE(f.spGrid[4]->maxCols(), 26);
    QCOMPARE(f.spGrid[4]->text(1, 1), QStringLiteral("2"));    // no time and hour 24
    QCOMPARE(f.spGrid[4]->text(9, 1), QStringLiteral("1"));    // 07:45
    QCOMPARE(f.spGrid[4]->text(25, 1), QStringLiteral("1"));   // 23:10
    QCOMPARE(f.spGrid[4]->text(26, 1), QStringLiteral("5"));
    QCOMPARE(f.spGrid[4]->sheet()->headerText(0, 26), QStringLiteral("계"));
    // Two road types and their sum. The two accidents reported for a wrong road condition are left
    // out, so 5 becomes 3.
    QCOMPARE(line(f.spGrid[6], 1), QStringLiteral("2,1,3"));
    QCOMPARE(headers(f.spGrid[7]), QStringLiteral("미결,맑음,비,흐림,계"));
    QCOMPARE(f.spGrid[3]->sheet()->headerText(0, 0), QStringLiteral("요일별"));
    QCOMPARE(f.spGrid[0]->text(0, 1), QStringLiteral("건수"));
    // The same bad date is told once, the road types once.
    QCOMPARE(shownWith(env->messages, QStringLiteral("사고일자가 올바르지 않은 사고가 1건")), 1);
    QCOMPARE(shownWith(env->messages, QStringLiteral("도로조건이 올바르지 않은 사고가 2건")), 1);
    // F7 and F8 do nothing; choosing a year queries nothing until F5.
    QVERIFY(!f.btnPrint->isVisibleTo(&f) && !f.btnExcel->isVisibleTo(&f));
    QTest::keyClick(&f, Qt::Key_F7);
    QTest::keyClick(&f, Qt::Key_F8);
    QVERIFY(env->modal.opened.isEmpty());
    f.show();
    f.cmbYear->setCurrentIndex(4);
    // Signals a user's choice, since setCurrentIndex() does not send activated(). Unlike FR72025,
    // this screen must keep the old figures until F5.
    emit f.cmbYear->activated(4);
    QCOMPARE(line(f.spGrid[0], 1), QStringLiteral("2,2,1,5"));
    QTest::keyClick(&f, Qt::Key_F5);
    // With no accidents, a grid whose columns come from the data has none left, while the month
    // grid keeps its fixed columns and shows a sum of 0.
    QCOMPARE(f.spGrid[0]->maxCols(), 0);
    QCOMPARE(line(f.spGrid[2], 1), QStringLiteral(",,,,,,,,,,,,0"));
    QVERIFY(env->notice.shown.isEmpty());
    f.hide();
}

void TestForms::analysis2()
{
    FR72035 f;
    // Columns exist only for ages that occur, oldest first, after 미결 for drivers of unknown age.
    // The schooling grid below has a fixed set of columns instead.
    QCOMPARE(headers(f.spGrid[0]), QStringLiteral("미결,57세,37세,21세,계"));
    QCOMPARE(line(f.spGrid[0], 1), QStringLiteral("1,1,,,2"));
    // Row 2 is the women. Both rows sum to 2, which makes 4 of the 5 accidents; the fifth has a
    // driver without a valid sex and appears in a message instead.
    QCOMPARE(line(f.spGrid[0], 2), QStringLiteral(",,1,1,2"));
    QCOMPARE(headers(f.spGrid[1]), QStringLiteral("미결,무학,초졸,중졸,고졸,전문대,대졸,대학원,기타,계"));
    QCOMPARE(line(f.spGrid[1], 1), QStringLiteral("1,,,,1,,,,,2"));
    QCOMPARE(line(f.spGrid[1], 2), QStringLiteral(",,,,,,1,,1,2"));
    QCOMPARE(headers(f.spGrid[2]), QStringLiteral("17년,7년,3년,1년,계"));
    QCOMPARE(headers(f.spGrid[3]), QStringLiteral("0세,30세,45세,계"));
    QCOMPARE(line(f.spGrid[3], 1), QStringLiteral("1,2,,3"));
    QCOMPARE(f.spGrid[3]->text(0, 2), QStringLiteral("여"));
    QCOMPARE(shownWith(env->messages, QStringLiteral("성별이 올바르지 않은 운전자의 사고가 1건")), 1);
    QCOMPARE(shownWith(env->messages, QStringLiteral("성별이 올바르지 않은 피해자가 1명")), 1);
    // A workplace: only its accidents.
    f.cmbAreaPart->setCurrentIndex(f.cmbAreaPart->findData(2));
    f.Refresh_Sheet();
    // The one accident of this workplace has a driver of unknown age, so no age column remains.
    QCOMPARE(headers(f.spGrid[0]), QStringLiteral("미결,계"));
    QCOMPARE(line(f.spGrid[1], 1), QStringLiteral("1,,,,,,,,,1"));
}

void TestForms::overview()
{
    FR71005 f;
    QCOMPARE(f.windowTitle(), QStringLiteral("차량,운전자 종합현황 (FR71005)"));
    QCOMPARE(f.htField[2]->Text(), QStringLiteral("10"));
    QCOMPARE(f.spGrid[0]->text(1, 1), QStringLiteral("2"));
    QCOMPARE(f.spGrid[0]->sheet()->headerText(0, 1), QStringLiteral("유니버스"));
    QCOMPARE(f.spGrid[0]->text(4, 1), QStringLiteral("4"));
    QCOMPARE(headers(f.spGrid[1]), QStringLiteral("2020,2018,,계"));
    // The bands follow from the boxes: a step of 10 gives 21~30, 31~40 and 41~50, then one open
    // band for everyone older.
    QCOMPARE(headers(f.spGrid[2]), QStringLiteral("21~30세,31~40세,41~50세,51세 이상,계"));
    QCOMPARE(line(f.spGrid[2], 1), QStringLiteral("1,,,1,2"));
    QCOMPARE(line(f.spGrid[2], 2), QStringLiteral("1,1,,,2"));
    QCOMPARE(line(f.spGrid[3], 2), QStringLiteral(",,,,,1,,1,2"));
    QCOMPARE(headers(f.spGrid[4]), QStringLiteral("0~2년,3~5년,6~8년,9~11년,12~14년,15~17년,18~20년,21년 이상,계"));
    QCOMPARE(line(f.spGrid[4], 1), QStringLiteral(",,1,,,1,,,2"));
    QVERIFY(env->messages.saw(QStringLiteral("생년월일이 입력되어 있지 않아 나이를 알수 없는 직원이 1명 존재합니다.(성별:1)")));
    QVERIFY(env->messages.saw(QStringLiteral("경력기준일이 입력되어 않은 직원이 1명 존재합니다.(성별:1)")));
    QVERIFY(env->messages.saw(QStringLiteral("학력이 입력되어 있지 않거나 올바르지 않은 직원이 2명 존재합니다.(성별:1)")));
    QVERIFY(!f.btnPrint->isVisibleTo(&f) && !f.btnExcel->isVisibleTo(&f));
    // A workplace without anyone: vehicle grids without columns, bands without "계".
    f.cmbAreaPart->setCurrentIndex(f.cmbAreaPart->findData(3));
    // The load has already reported the incomplete staff records, so the list is emptied to see
    // what the F5 alone reports.
    env->messages.shown.clear();
    QTest::keyClick(&f, Qt::Key_F5);
    QCOMPARE(f.spGrid[0]->maxCols(), 0);
    QCOMPARE(headers(f.spGrid[2]), QStringLiteral("21~30세,31~40세,41~50세,51세 이상"));
    QVERIFY(env->messages.shown.isEmpty());
}

// Leaving a band box rebuilds its own grid when its text changed, nothing else.
void TestForms::bandBoxRebuildsItsGrid()
{
    FR71005 f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // No count in this register reaches 99 or 98, so a marker that is still there proves its grid
    // was not filled again.
    f.spGrid[3]->sheet()->setValue(1, 1, 99);   // marks the schooling grid
    f.spGrid[4]->sheet()->setValue(1, 1, 98);   // and the service grid
    env->messages.shown.clear();
    f.htField[2]->setFocus();
    f.htField[3]->setFocus();                    // left without a change
    QCOMPARE(f.spGrid[2]->maxCols(), 5);
    QVERIFY(env->messages.shown.isEmpty());
    f.htField[2]->setFocus();
    f.htField[2]->SetText(QStringLiteral("5"));
    f.htField[3]->setFocus();                    // left after a change
    // A step of 5 splits each band of ten in two. The man counted under 21~30 in overview() now
    // shows under 26~30.
    QCOMPARE(headers(f.spGrid[2]), QStringLiteral("21~25세,26~30세,31~35세,36~40세,41~45세,46~50세,51세 이상,계"));
    QCOMPARE(line(f.spGrid[2], 1), QStringLiteral(",1,,,,,1,2"));
    QCOMPARE(f.spGrid[3]->text(1, 1), QStringLiteral("99"));
    QCOMPARE(f.spGrid[4]->text(1, 1), QStringLiteral("98"));
    QCOMPARE(env->messages.shown.size(), 2);     // the age grid's own reports only
    // Only the start of the service bands changes, from 0 to 1, so the first band moves from 0~2
    // to 1~3. The schooling grid has to keep its marker.
    f.htField[3]->SetText(QStringLiteral("1"));
    f.htField[4]->setFocus();
    QCOMPARE(headers(f.spGrid[4]).section(QLatin1Char(','), 0, 0), QStringLiteral("1~3년"));
    QCOMPARE(f.spGrid[3]->text(1, 1), QStringLiteral("99"));
    f.hide();
}

void TestForms::refusedBandChangeKeepsNoFigures_data()
{
    QTest::addColumn<int>("box");   // the band box changed
    QTest::addColumn<int>("grid");  // the grid of its bands
    QTest::newRow("age from") << 0 << 2;
    QTest::newRow("age step") << 2 << 2;
    QTest::newRow("service from") << 3 << 4;
    QTest::newRow("service step") << 5 << 4;
}

// Another PC holds the database when a band box is left changed: the wait
// given up, the band grid shows no figure of the old bands as if they were
// the new ones'; the other grids keep theirs.
void TestForms::refusedBandChangeKeepsNoFigures()
{
    QFETCH(int, box);
    // This local has the same name as the namespace. grid::SpreadGrid below still works because a
    // name before :: is looked up only among namespaces, types and templates.
    QFETCH(int, grid);
    FR71005 f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // The counts a grid shows ("0" and the blank stand for none).
    const auto figures = [](const grid::SpreadGrid* g) {
        QStringList all;
        for (int r = 1; r <= g->maxRows(); ++r)
            for (int c = 1; c <= g->maxCols(); ++c)
                if (const QString t = g->text(c, r); !t.isEmpty() && t != QLatin1String("0"))
                    all << QString::number(r) + QLatin1Char(',') + QString::number(c) + QLatin1Char('=') + t;
        return all.join(QLatin1Char(' '));
    };
    QStringList before;
    for (const grid::SpreadGrid* g : f.spGrid) before << figures(g);
    // Without figures to begin with, finding none at the end would prove nothing.
    QVERIFY(!before[grid].isEmpty());
    f.htField[box]->setFocus();
    // The focus lands on a child widget inside the field, and the keys have to be sent to that
    // child.
    QWidget* typing = QApplication::focusWidget();
    QVERIFY(typing && f.htField[box]->isAncestorOf(typing));
    // End and two Backspaces clear up to two digits before the 5 is typed, so a step of "10"
    // becomes "5". The value has to differ, since a box left unchanged rebuilds nothing.
    QTest::keyClick(typing, Qt::Key_End);
    QTest::keyClick(typing, Qt::Key_Backspace);
    QTest::keyClick(typing, Qt::Key_Backspace);
    QTest::keyClicks(typing, QStringLiteral("5"));
    env->messages.shown.clear();
    {
        OtherPcLock other;
        QVERIFY(other.held());
        // The answer is set before Tab is pressed, because the question comes up while that key is
        // still being handled.
        env->messages.answer(seam::kResCancel);
        QTest::keyClick(typing, Qt::Key_Tab);
    }
    // Giving up the wait does not hold the user in the box; the focus moves on.
    QVERIFY(!typing->hasFocus());
    QCOMPARE(env->messages.shown.size(), 2);
    QCOMPARE(env->messages.shown.first().text, DbBusyQuestion(true));
    QVERIFY(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 읽지 못했습니다.")));
    for (int i = 0; i < 5; ++i) {
        if (i == grid)
            QVERIFY2(figures(f.spGrid[i]).isEmpty(), qPrintable(figures(f.spGrid[i])));
        else
            QCOMPARE(figures(f.spGrid[i]), before[i]);
    }
    f.hide();
}

void TestForms::printedSummary_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("piece");
    // The amount total as the grid displays it, with its thousands separator; months() checks the
    // same figure.
    QTest::newRow("FR72010") << QStringLiteral("FR72010") << QStringLiteral("총 교통사고 현황") << QStringLiteral("1,236");
    QTest::newRow("FR72015") << QStringLiteral("FR72015") << QStringLiteral("전년도 교통사고 현황") << QStringLiteral("2026-07-04");
    QTest::newRow("FR72020") << QStringLiteral("FR72020") << QStringLiteral("교통사고차량 제작사별 연식별 현황")
                             << QStringLiteral("2020이전");
    QTest::newRow("FR72025") << QStringLiteral("FR72025") << QStringLiteral("운전자 사고원인별 교통사고 건수")
                             << QStringLiteral("신호위반");
}

void TestForms::printedSummary()
{
    QFETCH(QString, form);
    QFETCH(QString, title);
    QFETCH(QString, piece);
    const auto f = makeYearly(form);
    // Each filter is changed and put back, so the printed summary must follow the present state of
    // the boxes and not an earlier choice. The refresh then lists the unfiltered year.
    f->cmbType[1]->setCurrentIndex(2);
    f->cmbType[0]->setCurrentIndex(1);
    f->cmbAreaPart->setCurrentIndex(f->cmbAreaPart->findData(1));
    f->cmbType[1]->setCurrentIndex(0);
    f->cmbType[0]->setCurrentIndex(0);
    f->cmbAreaPart->setCurrentIndex(0);
    f->Refresh_Sheet();
    const auto oneBlank = testprint::OneBlank;
    const QString text = oneBlank(testprint::PrintedPdfText(*env, form, [&f] { QTest::keyClick(f.get(), Qt::Key_F7); }));
    QVERIFY2(text.contains(oneBlank(title)), qPrintable(text.left(400)));
    // The window title carries the form name in brackets; the printed title must not.
    QVERIFY2(!text.contains(QStringLiteral("(") + form + QStringLiteral(")")), qPrintable(text.left(400)));
    QVERIFY2(text.contains(oneBlank(QStringLiteral("( 년도: 2026, 근무지: 전지역, 가/피해 전체, 신고구분: 전체 )"))),
             qPrintable(text.left(600)));
    QVERIFY2(text.contains(oneBlank(piece)), qPrintable(text.left(600)));
}

void TestForms::fixedWindows_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("FR72010") << QStringLiteral("FR72010") << true;
    QTest::newRow("FR72015") << QStringLiteral("FR72015") << false;
    QTest::newRow("FR72030") << QStringLiteral("FR72030") << true;
    QTest::newRow("FR72035") << QStringLiteral("FR72035") << true;
}

// Fixed-size screens keep their size and write no placement; sizable ones
// write it when moved.
void TestForms::fixedWindows()
{
    QFETCH(QString, form);
    QFETCH(bool, fixed);
    const auto f = makeYearly(form);
    // Qt treats a window with equal minimum and maximum size as fixed.
    QCOMPARE(f->minimumSize() == f->maximumSize(), fixed);
    f->show();
    f->move(f->pos() + QPoint(40, 30));
    f->close();
    QCOMPARE(QFile::exists(env->home() + QStringLiteral("/FormIni/") + form + QStringLiteral(".ini")), !fixed);
}

void TestForms::failedQueryShownAsFault_data()
{
    QTest::addColumn<QString>("form");
    for (const char* f : {"FR72010", "FR72015", "FR72020", "FR72025", "FR72030", "FR72035"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

// The data library throws; the screen's query shows the fault box naming
// itself and lists nothing.
void TestForms::failedQueryShownAsFault()
{
    QFETCH(QString, form);
    const std::unique_ptr<YearlyReport> f = makeYearly(form);
    // Renamed after the form is built, because building it already queries the table. Nothing
    // renames it back, so each data row relies on init() opening the register anew.
    dbfix::exec(QStringLiteral("ALTER TABLE tvsago_mast RENAME TO tvsago_gone"));
    env->messages.shown.clear();
    f->Refresh_Sheet();
    QVERIFY2(env->messages.saw(QStringLiteral(") in procedure Refresh_Sheet of Form ") + form), qPrintable(env->messages.last()));
    QCOMPARE(f->spList->maxRows(), 0);
}

void TestForms::refusedRefreshKeepsNoFigures_data()
{
    QTest::addColumn<QString>("form");
    for (const char* f : {"FR71005", "FR72030", "FR72035"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

// Another PC holds the database when a report of several grids refreshes:
// the wait given up, no grid keeps the figures of the refresh before as if
// they were current. Once the other PC is done the refresh shows them again.
void TestForms::refusedRefreshKeepsNoFigures()
{
    QFETCH(QString, form);
    // Held by the base class because makeYearly() does not know FR71005 and would return FR72035
    // for it.
    std::unique_ptr<StatReport> f;
    if (form == QLatin1String("FR71005"))
        f = std::make_unique<FR71005>();
    else
        f = makeYearly(form);
    // Every count shown, grid by grid ("0" and the blank stand for none).
    const auto figures = [&f] {
        QStringList all;
        // Finds the grids by type at any depth, so one check serves reports with different numbers
        // of grids. The object name in each entry keeps equal cells of different grids apart.
        for (const grid::SpreadGrid* g : f->findChildren<grid::SpreadGrid*>())
            for (int r = 1; r <= g->maxRows(); ++r)
                for (int c = 1; c <= g->maxCols(); ++c)
                    if (const QString t = g->text(c, r); !t.isEmpty() && t != QLatin1String("0"))
                        all << g->objectName() + QLatin1Char(':') + QString::number(r) + QLatin1Char(',')
                                   + QString::number(c) + QLatin1Char('=') + t;
        return all;
    };
    f->Refresh_Sheet();
    const QStringList before = figures();
    QVERIFY(!before.isEmpty());
    env->messages.shown.clear();
    env->notice.shown.clear();
    {
        OtherPcLock other;
        QVERIFY(other.held());
        env->messages.answer(seam::kResCancel);
        f->Refresh_Sheet();
    }
    QVERIFY2(figures().isEmpty(), qPrintable(figures().join(QLatin1Char(' '))));
    // The question whether to keep waiting, then the note that nothing was read. The "no results"
    // notice must stay away, since a refused read is not an empty result.
    QCOMPARE(env->messages.shown.size(), 2);
    QVERIFY(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 읽지 못했습니다.")));
    QVERIFY(env->notice.shown.isEmpty());
    // The lock ended with the block above, so this refresh can read again and must bring back the
    // same figures in the same cells.
    f->Refresh_Sheet();
    QCOMPARE(figures(), before);
}

void TestForms::exportMatchesScreen_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("total");  // the label of the report's total row
    const QHash<QString, QString> totals{{QStringLiteral("FR72010"), QStringLiteral("계")},
                                         {QStringLiteral("FR72015"), QStringLiteral("[합 계]")},
                                         {QStringLiteral("FR72020"), QStringLiteral("[합 계]")},
                                         {QStringLiteral("FR72025"), QStringLiteral("[합 계]")}};
    // The rows come from the registry, so a newly registered report is tested without a change
    // here. One that is missing from the table above gets an empty total label.
    for (const QString& f : testexcel::RegisteredReports(RegisterStatisticsForms))
        QTest::newRow(qPrintable(f)) << f << totals.value(f);
}

// The Excel file has the rows (the total row among them), row labels and
// header rows the screen shows.
void TestForms::exportMatchesScreen()
{
    QFETCH(QString, form);
    QFETCH(QString, total);
    testexcel::OpenedReport f(RegisterStatisticsForms, form);
    QVERIFY(f);
    // Reports without the F8 key have no export to compare and are counted as skipped, not passed.
    if (!(f->design().keys & ReportForm::KeyF8)) QSKIP("no Excel export");
    f->Refresh_Sheet();
    // Returns a description of the differences, empty when file and screen agree, which doubles as
    // the failure message.
    const QString diff = testexcel::CompareExportWithScreen(*env, f.get(), total);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

QTEST_MAIN(TestForms)
#include "test_forms.moc"
