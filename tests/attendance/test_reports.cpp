// The four attendance reports over a small fixture: sums by vehicle and by
// driver, the period question, the two-line rows by course, the monthly book,
// and the approval box in the printed header.
#include "exportedsheet.h"
#include "formregistry.h"
#include "attendanceforms.h"
#include <memory>
#include "afix.h"
#include "attendreports.h"
#include "printedpdf.h"
#include "spreadgrid.h"
#include "ucfindbox.h"
#include "znterm.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>

namespace {
// Joins the cells of one column from row 1 down, so a single comparison fixes the values, their
// order and the number of rows. An empty cell keeps its place: an empty vehicle number in row 1
// gives a leading comma.
QString column(grid::SpreadGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r <= g->maxRows(); ++r) out << g->text(col, r);
    return out.join(QLatin1Char(','));
}
}  // namespace

// Qt Test calls init() and cleanup() around each test and each data row, so the messages and
// attendance rows of one run do not reach the next. A slot ending in _data supplies the rows for
// the slot of the same name without it.
class TestReports : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void byVehicle();
    void byDriver();
    void periodCheck_data();
    void periodCheck();
    void remarkEntry();
    void byCourse();
    void monthlyBook();
    void monthlyBookColoursEachCell();
    void monthlyBookRefusesBadMonth_data();
    void monthlyBookRefusesBadMonth();
    void approvalBoxPrinted_data();
    void approvalBoxPrinted();

    void exportMatchesScreen_data();
    void exportMatchesScreen();
private:
    QString printed(ReportForm* f, const QString& name);
    TestEnv* env = nullptr;
    // Ids of the two versions of course 7, set anew in init(): a starts on 2026-01-01 with three
    // stops, b on 2026-12-10 with two.
    qint64 a = 0, b = 0;
};

void TestReports::init()
{
    env = new TestEnv;
    afix::open(*env);
    afix::employee(QStringLiteral("0004"), QStringLiteral("최라"), 1);
    a = afix::course(QStringLiteral("2026-01-01"), 7, QStringLiteral("차고;시청;역;"), QStringLiteral("06:00;06:30;07:00;"));
    b = afix::course(QStringLiteral("2026-12-10"), 7, QStringLiteral("차고;역;"), QStringLiteral("06:00;06:40;"));
    using afix::attend;
    // The number after the vehicle is the part of a day worked: 1, 0.5, or 0 for an absence. It
    // counts for both drivers of a row, so the half day of the 2nd gives 0001 and 0002 0.5 each.
    // The expected sums below all rest on these rows.
    attend(QStringLiteral("2026-12-01"), a, 7, QStringLiteral("0101"), 1, QStringLiteral("0001"));
    attend(QStringLiteral("2026-12-02"), a, 7, QStringLiteral("0101"), 0.5, QStringLiteral("0001"), QStringLiteral("0002"));
    // The last argument puts this row under workplace 2, so the tests that filter by workplace
    // find driver 0003 alone.
    attend(QStringLiteral("2026-12-02"), a, 7, QStringLiteral("0101"), 1, QStringLiteral("0003"), {}, {}, 2);
    attend(QStringLiteral("2026-12-03"), a, 7, QStringLiteral("0102"), 0, QStringLiteral("0002"), {}, QStringLiteral("병가"));
    attend(QStringLiteral("2026-12-11"), b, 7, QString(), 1, QStringLiteral("0001"));
    attend(QStringLiteral("2026-12-11"), b, 7, QStringLiteral("0103"), 0.5, QStringLiteral("0002"), QStringLiteral("9999"));
    attend(QStringLiteral("2026-12-11"), b, 7, QStringLiteral("0103"), 1, QStringLiteral("0002"));  // twice that day
    // Lies before the default period of 2026-12-01 to 2026-12-14; counted by mistake, it would
    // raise driver 0001 from 2.5 to 3.5.
    attend(QStringLiteral("2026-11-30"), a, 7, QStringLiteral("0101"), 1, QStringLiteral("0001"));
}

void TestReports::cleanup()
{
    // The database was opened on env, so it is closed while env still exists.
    afix::close();
    delete env;
}

void TestReports::byVehicle()
{
    FR51032 f;
    QCOMPARE(f.spList->maxRows(), 0);  // opens empty
    QVERIFY(f.Refresh_Sheet() > 0);
    // The empty vehicle number has a row of its own; the header stays as it is.
    QCOMPARE(column(f.spList, 1), QStringLiteral(",0101,0102,0103,[합 계]"));
    QCOMPARE(f.spList->sheet()->headerText(0, 1), QStringLiteral("차량번호"));
    QCOMPARE(f.spList->sheet()->value(2, 2), 3.0);  // 1 + 0.5 + 0.5 (driver 2) + 1
    QCOMPARE(f.spList->sheet()->value(5, 2), 0.5);
    QCOMPARE(f.spList->sheet()->value(2, 3), 0.0);  // only an absence
    QCOMPARE(f.spList->sheet()->value(2, 4), 1.5);  // an unknown driver 2 counts nothing
    // The total row adds 1 for the empty vehicle number, 3 for 0101, 0 for 0102 and 1.5 for 0103.
    QCOMPARE(f.spList->sheet()->value(2, 5), 5.5);
    // Sorting may move the data rows only; the total has to stay in row 5.
    f.SortDataRows(2, false);
    QCOMPARE(f.spList->text(1, 5), QStringLiteral("[합 계]"));
    QCOMPARE(f.spList->sheet()->value(2, 5), 5.5);
    f.cmbAreaPart->setCurrentIndex(f.cmbAreaPart->findData(2));
    f.Refresh_Sheet();
    QCOMPARE(column(f.spList, 1), QStringLiteral("0101,[합 계]"));
    f.txtFind[0]->setText(QStringLiteral("0102"));
    QCOMPARE(f.spList->maxRows(), 0);  // a range change empties the grid
    QCOMPARE(f.FilterSummary(), QStringLiteral("( ") + GetOfficeName(2) + QStringLiteral(", 2026-12-01 ~ 2026-12-14, 차량: 0102 ~  )"));
}

void TestReports::byDriver()
{
    FR51027 f;
    QVERIFY(f.Refresh_Sheet() > 0);
    QCOMPARE(column(f.spList, 1), QStringLiteral("0001,0002,0003,[합 계]"));
    // Column 4 lists the full days and column 5 the half days. Driver 0001 has 1 on the 1st, 0.5
    // on the 2nd and 1 on the 11th, hence 2.5 in column 3.
    QCOMPARE(f.spList->text(4, 1), QStringLiteral("01, 11"));
    QCOMPARE(f.spList->text(5, 1), QStringLiteral("02"));
    QCOMPARE(f.spList->sheet()->value(3, 1), 2.5);
    // Driver 2 of the half day, absent on the 3rd, twice on the 11th.
    QCOMPARE(f.spList->text(4, 2), QStringLiteral("11"));
    QCOMPARE(f.spList->text(5, 2), QStringLiteral("02, 11"));
    QCOMPARE(f.spList->sheet()->value(8, 2), 0.5);
    // 0.5 on the 2nd, 0 on the 3rd, then 0.5 and 1 on the 11th, which is why that day stands in
    // both lists.
    QCOMPARE(f.spList->sheet()->value(3, 2), 2.0);
    QCOMPARE(f.spList->sheet()->value(3, 4), 5.5);
    QCOMPARE(f.FilterSummary(), QStringLiteral("( 전지역, 2026-12-01 ~ 2026-12-14, 기사: 전체 )"));
}

void TestReports::periodCheck_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("answer");   // 0: no question
    QTest::addColumn<QString>("start"); // the start after the query
    QTest::newRow("one month") << "2026-11-01" << "2026-11-30" << 0 << "2026-11-01";
    // The upper limit: the two dates lie 31 days apart and still bring no question.
    QTest::newRow("31 days") << "2026-11-10" << "2026-12-11" << 0 << "2026-11-10";
    // Yes (6) moves the start to the first day of the end date's month, here 2026-12-01. No (7)
    // runs the query with the period as entered.
    QTest::newRow("longer, Yes") << "2026-10-01" << "2026-12-14" << 6 << "2026-12-01";
    QTest::newRow("longer, No") << "2026-10-01" << "2026-12-14" << 7 << "2026-10-01";
    QTest::newRow("reversed, Yes") << "2026-12-20" << "2026-12-14" << 6 << "2026-12-01";
}

void TestReports::periodCheck()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, answer);
    QFETCH(QString, start);
    FR51027 f;
    f.hmDate->SetText1(from);
    f.hmDate->SetText2(to);
    // Queued beforehand, because the question comes up inside Refresh_Sheet().
    if (answer) env->messages.answer(answer);
    f.Refresh_Sheet();
    QCOMPARE(env->messages.saw(QStringLiteral("조회기간이 한달이 넘을경우")), answer != 0);
    QCOMPARE(f.hmDate->Text1(), start);
}

void TestReports::remarkEntry()
{
    FR51027 f;
    f.Refresh_Sheet();
    // The handler stands in for the user at the next modal dialog, and its return value becomes
    // the dialog's result. It serves one dialog only, so the second OpenRow() below meets none and
    // counts as cancelled.
    env->modal.push([](QDialog* d) {
        auto* in = qobject_cast<QInputDialog*>(d);
        if (!in) return 0;
        in->setTextValue(QStringLiteral("야간"));
        return int(QDialog::Accepted);
    });
    f.OpenRow(2);
    QCOMPARE(f.spList->text(6, 2), QStringLiteral("야간"));
    f.OpenRow(2);  // cancelled: nothing changes
    QCOMPARE(f.spList->text(6, 2), QStringLiteral("야간"));
    f.Refresh_Sheet();
    QCOMPARE(f.spList->text(6, 2), QString());
}

void TestReports::byCourse()
{
    FR51020 f;
    QVERIFY(f.Refresh_Sheet() > 0);
    // Eight rows are stored, but the one of 2026-11-30 is outside the period. No total row follows
    // the seven.
    QCOMPARE(f.spList->maxRows(), 14);  // seven rows of two lines
    // A half day with two drivers: driver 1 above driver 2.
    QCOMPARE(f.spList->text(4, 3), QStringLiteral("김가"));
    QCOMPARE(f.spList->text(4, 4), QStringLiteral("이나"));
    // One driver: the same name on both lines (merged).
    QCOMPARE(f.spList->text(4, 2), QStringLiteral("김가"));
    QVERIFY(f.spList->sheet()->mergedWithAbove(4, 2));
    QCOMPARE(f.spList->text(2, 1), QStringLiteral("12-01"));
    QCOMPARE(f.spList->text(8, 1), QStringLiteral("역"));
    QCOMPARE(f.spList->text(8, 2), QStringLiteral("07:00"));
    // Rows after the revision show the later version.
    QCOMPARE(f.spList->text(7, 9), QStringLiteral("역"));
    // The version with the most stops sets the width: the three stops of version a end in column
    // 8, while version b ends in column 7.
    QCOMPARE(f.spList->maxCols(), 8);
    // A driver 2 who is no employee leaves the lower line empty.
    int unknown = 0;
    // Steps over the upper lines, which carry the vehicle, and looks at the driver in the line
    // below. Vehicle 0103 has two rows; the one with a single driver repeats the name below, so
    // only the row with 9999 counts.
    for (int r = 1; r < f.spList->maxRows(); r += 2)
        if (f.spList->text(3, r) == QLatin1String("0103") && f.spList->text(4, r + 1).isEmpty()) ++unknown;
    QCOMPARE(unknown, 1);
    // Driver range: either driver on the allowed side.
    f.ufDriv[0]->FindName(QStringLiteral("0002"));
    f.ufDriv[1]->FindName(QStringLiteral("0002"));
    f.Refresh_Sheet();
    // 0002 is second driver on the 2nd and first driver on the 3rd and twice on the 11th, so four
    // rows remain.
    QCOMPARE(f.spList->maxRows(), 2 * 4);
    f.txtFind[2]->setText(QStringLiteral("8"));
    QCOMPARE(f.spList->maxRows(), 0);
}

void TestReports::monthlyBook()
{
    FR51040 f;
    QCOMPARE(f.cmbMonth->count(), 12);
    QCOMPARE(f.cmbMonth->itemText(0), QStringLiteral("2026-12"));
    QCOMPARE(f.cmbMonth->itemText(11), QStringLiteral("2026-01"));
    QVERIFY(f.Refresh_Sheet() > 0);
    grid::SpreadSheet* sh = f.spList->sheet();
    // Rows 1 to 31 are the days and row 32 the sums, so a day's number is also its row.
    QCOMPARE(f.spList->maxRows(), 32);
    QCOMPARE(sh->text(0, 32), QStringLiteral("계"));
    // 0004 has no attendance this month and 9999 is no employee, so neither gets a column.
    QCOMPARE(f.spList->maxCols(), 3);
    QCOMPARE(sh->headerText(0, 2), QStringLiteral("0002"));
    QCOMPARE(sh->headerText(1, 2), QStringLiteral("이나"));
    // The book's texts (the rules are the data library's), coloured by their mark.
    QCOMPARE(f.spList->text(1, 1), QStringLiteral("출근"));
    QCOMPARE(sh->foreColor(1, 1), QColor(0, 0, 255));
    QCOMPARE(f.spList->text(2, 3), QStringLiteral("병가"));
    QCOMPARE(sh->foreColor(2, 3), QColor(255, 0, 0));
    QCOMPARE(f.spList->text(1, 4), QStringLiteral("결근"));
    // The 4th has no entry either, yet reads as an absence; the 12th comes after the last stored
    // attendance, the 11th, and stays blank.
    QCOMPARE(f.spList->text(1, 12), QString());
    // Twice on the 11th: green, black, the later text, its message shown.
    QCOMPARE(f.spList->text(2, 11), QStringLiteral("출근"));
    QCOMPARE(sh->backColor(2, 11), QColor(0, 255, 0));
    QCOMPARE(sh->foreColor(2, 11), QColor(0, 0, 0));
    QVERIFY(env->messages.saw(QStringLiteral("동일일자로 2번 입력된 중복자료가 발견되었습니다!\n사원:이나  일자:11")));
    // The sums in "계": numbers, right-aligned as every total, a half day with its decimal.
    QCOMPARE(f.spList->text(2, 32), QStringLiteral("2"));
    QCOMPARE(f.spList->text(1, 32), QStringLiteral("2.5"));
    for (int c : {1, 2}) {
        QVERIFY(sh->isNumberCell(c, 32));
        QVERIFY(sh->alignment(c, 32) & Qt::AlignRight);
    }
    QCOMPARE(sh->value(1, 32), 2.5);
    // With a workplace: its drivers only.
    f.cmbAreaPart->setCurrentIndex(f.cmbAreaPart->findData(2));
    f.Refresh_Sheet();
    QCOMPARE(f.spList->maxCols(), 1);
}

void TestReports::monthlyBookColoursEachCell()
{
    // The 5th: three drivers absent, one at work; the 6th: only one driver has a row.
    using afix::attend;
    // Comparing with a QByteArray compares the characters; two plain char pointers would compare
    // addresses. Only 0003 is stored under workplace 2.
    for (const char* dv : {"0001", "0002", "0003"})
        attend(QStringLiteral("2026-12-05"), a, 7, QString(), 0, QLatin1String(dv), {}, {}, dv == QByteArray("0003") ? 2 : 1);
    attend(QStringLiteral("2026-12-05"), a, 7, QString(), 1, QStringLiteral("0004"));
    // 7 is no valid part of a day, so the cell is marked as doubtful instead of being shown as
    // work.
    attend(QStringLiteral("2026-12-06"), a, 7, QString(), 7, QStringLiteral("0004"));
    FR51040 f;
    QVERIFY(f.Refresh_Sheet() > 0);
    grid::SpreadSheet* sh = f.spList->sheet();
    QCOMPARE(f.spList->maxCols(), 4);
    for (int c = 1; c <= 3; ++c) QCOMPARE(sh->foreColor(c, 5), QColor(255, 0, 0));
    QCOMPARE(sh->foreColor(4, 5), QColor(0, 0, 255));
    QCOMPARE(f.spList->text(4, 6), QStringLiteral("근무?"));
    QCOMPARE(sh->backColor(4, 6), QColor(0, 255, 0));
    QCOMPARE(sh->foreColor(4, 6), QColor(255, 0, 0));
    // Driver 0001 has no entry on the 6th and gets the plain absence colour; the green of the
    // doubtful cell in the same row must not spread to it.
    QCOMPARE(sh->foreColor(1, 6), QColor(255, 0, 0));
    QVERIFY(sh->backColor(1, 6) != QColor(0, 255, 0));
    // Workplace 2 alone: its driver's absence keeps its own colour.
    f.cmbAreaPart->setCurrentIndex(f.cmbAreaPart->findData(2));
    f.Refresh_Sheet();
    QCOMPARE(f.spList->maxCols(), 1);
    QCOMPARE(sh->foreColor(1, 2), QColor(0, 0, 255));
    QCOMPARE(sh->foreColor(1, 5), QColor(255, 0, 0));
    QCOMPARE(f.spList->text(1, 32), QStringLiteral("1"));
}

void TestReports::monthlyBookRefusesBadMonth_data()
{
    QTest::addColumn<QString>("month");
    // Each value fails in its own way: 5 is a real month but lacks its leading zero, 13 has two
    // digits but is no month, and 2026-1' has the right length but ends in a quote.
    QTest::newRow("one-digit month") << "2026-5";
    QTest::newRow("no month") << "2026-13";
    QTest::newRow("quote") << "2026-1'";
}

void TestReports::monthlyBookRefusesBadMonth()
{
    QFETCH(QString, month);
    FR51040 f;
    f.Refresh_Sheet();
    const int cols = f.spList->maxCols();
    f.cmbMonth->setEditText(month);
    QCOMPARE(f.Refresh_Sheet(), 0);
    QVERIFY(env->messages.saw(QStringLiteral("기간 입력형식이 잘못되었습니다.")));
    QCOMPARE(f.spList->maxCols(), cols);  // the grid is left as it was
    QCOMPARE(f.spList->maxRows(), 32);
}

QString TestReports::printed(ReportForm* f, const QString& name)
{
    // Callers must pass their expected text through OneBlank as well, so that both sides are
    // compared in the same form.
    return testprint::OneBlank(testprint::PrintedPdfText(*env, name, [f] { f->btnPrint_Click(); }));
}

void TestReports::approvalBoxPrinted_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("FR51020") << QStringLiteral("FR51020")
                             << QStringList{QStringLiteral("근태조회(코스별)"), QStringLiteral("조회기간: 2026-12-01 ~ 2026-12-14"),
                                            QStringLiteral("코    스: 전체"), QStringLiteral("근 무 지: 전지역")};
    QTest::newRow("FR51040") << QStringLiteral("FR51040")
                             << QStringList{QStringLiteral("출근부"), QStringLiteral("조회기간: 2026-12"),
                                            QStringLiteral("근 무 지: 전지역")};
    QTest::newRow("FR51032") << QStringLiteral("FR51032")
                             << QStringList{QStringLiteral("근태조회(차량별)"), QStringLiteral("차량: 전체")};
}

void TestReports::approvalBoxPrinted()
{
    QFETCH(QString, form);
    QFETCH(QStringList, pieces);
    std::unique_ptr<ReportForm> f;
    // The last branch takes every other name, so a further data row for another form needs its own
    // branch here.
    if (form == QLatin1String("FR51020")) f = std::make_unique<FR51020>();
    else if (form == QLatin1String("FR51040")) f = std::make_unique<FR51040>();
    else f = std::make_unique<FR51032>();
    QVERIFY(f->Refresh_Sheet() > 0);
    const QString text = printed(f.get(), form);
    for (const QString& piece : pieces) QVERIFY2(text.contains(testprint::OneBlank(piece)), qPrintable(piece + QLatin1Char('\n') + text.left(600)));
    const bool box = form != QLatin1String("FR51032");
    QCOMPARE(text.contains(testprint::OneBlank(QStringLiteral("│ 담당 │ 계장 │ 과장 │ 부장 │ 상무 │ 전무 │ 사장 │"))), box);
}

void TestReports::exportMatchesScreen_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("total");  // the label of the report's total row
    const QHash<QString, QString> totals{{QStringLiteral("FR51027"), QStringLiteral("[합 계]")},
                                         {QStringLiteral("FR51032"), QStringLiteral("[합 계]")},
                                         {QStringLiteral("FR51040"), QStringLiteral("계")}};
    // The rows come from the form registry, so a newly registered report is compared without a
    // change here. A report with no entry in totals gets an empty label; one that has a total row
    // must be added to the hash.
    for (const QString& f : testexcel::RegisteredReports(RegisterAttendanceForms))
        QTest::newRow(qPrintable(f)) << f << totals.value(f);
}

// The Excel file has the rows (the total row among them), row labels and
// header rows the screen shows.
void TestReports::exportMatchesScreen()
{
    QFETCH(QString, form);
    QFETCH(QString, total);
    testexcel::OpenedReport f(RegisterAttendanceForms, form);
    QVERIFY(f);
    f->Refresh_Sheet();
    const QString diff = testexcel::CompareExportWithScreen(*env, f.get(), total);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

QTEST_MAIN(TestReports)
#include "test_reports.moc"
