/*
 * Builds two reports of fuel use by course from one shared form: a listing with a row per issue
 * line and a summary with a row per course. The two small constructors at the end pass their own
 * name, caption, total label column and summary flag, and that flag later picks the column widths
 * and the branch taken in Fill. Fill turns the filter boxes into a CourseFilter, leaves reading
 * and summing to the fuel query functions and writes the grid itself, which is why the frame's
 * row-by-row hooks stay empty.
 */
#include "fr61030.h"

#include "fuelposting.h"
#include "fuelreports.h"
#include "globals.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "znterm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// totalLabelCol must match the column where Fill writes the grand total label: 2 (cDate) for the
// listing, 1 (cCourse) for the summary.
ReportForm::Design courseDesign(const QString& form, const QString& caption, int totalLabelCol)
{
    ReportForm::Design d{form, caption};
    d.employeeRange = false;
    d.workplace = false;
    d.period = true;
    d.periodAlways = true;
    d.storehouse = true;
    d.vehicleRange = true;
    d.vehicleRangeTop = true;
    d.rangeBoxTwips = 690;
    d.rowOpen = false;
    d.widthTwips = 14000;
    d.activateFirstRow = true;
    d.sort = ReportForm::Sort::Off;
    d.totalLabelCol = totalLabelCol;
    d.printMarginLeftRight = 0.5;
    return d;
}

}  // namespace

CourseFuelReport::CourseFuelReport(const Design& design, bool summary, QWidget* parent)
    : ReportForm(design, parent), summary_(summary)
{
    txtFind[2] = AddRangeBox(690);
    txtFind[2]->setAlignment(Qt::AlignRight);
    topFilters->addWidget(new QLabel(QStringLiteral("코스:"), this));
    topFilters->addWidget(txtFind[2]);

    // Both branches name the same six columns in the same order, so the Col numbers serve either
    // report; only the widths differ.
    if (summary)
        SetColumns({QStringLiteral("코스"), QStringLiteral("운행일자"), QStringLiteral("차량번호"), QStringLiteral("사용량"),
                    QStringLiteral("비고"), QStringLiteral("findkey")},
                   {9.00, -1, -1, 13.00, 48.25, -1});
    else
        SetColumns({QStringLiteral("코스"), QStringLiteral("운행일자"), QStringLiteral("차량번호"), QStringLiteral("사용량"),
                    QStringLiteral("비고"), QStringLiteral("findkey")},
                   {6.37, 11.58, 9.08, 9.25, 44.25, -1});
    SetSpreadNumberCell(spList, cQnt, g_nQtyDecPlaces, false, -1, true);

    FinishLoad();
    hmDate->ThisMonth();
}

int CourseFuelReport::Fill()
{
    fuel::CourseFilter f;
    f.from = hmDate->Text1();
    f.to = hmDate->Text2();
    f.codeFrom = txtFind[0]->text().trimmed();
    f.codeTo = txtFind[1]->text().trimmed();
    f.course = txtFind[2]->text().trimmed();
    // Index 0 and no selection (-1) both leave the filter's storehouse at its default.
    if (cmbSHouse->currentIndex() > 0) f.storehouse = cmbSHouse->currentData().toLongLong();
    if (summary_) {
        // Summed while the lines are read: one row per course, also when
        // there is only one, then the grand total.
        const fuel::CourseSums sums = fuel::QueryCourseSums(f);
        // A failed query and an empty one both end here with 0, before the grid's row count is
        // touched.
        if (!sums.ok || sums.lineCount == 0) return 0;
        spList->setMaxRows(int(sums.sums.size()) + 1);
        int row = 0;
        for (const fuel::CourseSum& s : sums.sums) {
            ++row;
            spList->setText(cCourse, row, s.courseText);
            spList->setText(cDate, row, kSubTotalLabel);
            spList->setText(cQnt, row, fuel::PlainNumberText(s.qnt));
        }
        spList->setText(cCourse, row + 1, kGrandTotalLabel);
        spList->setText(cQnt, row + 1, fuel::PlainNumberText(sums.total));
        spList->sheet()->applyStyle(-1, row + 1, grid::StyleBold(true));
        spList->sheet()->applyStyle(-1, -1, grid::StyleBack(Qt::white));
        // Counts the lines read, not the rows shown: 40 lines over 3 courses fill 4 rows and
        // return 40.
        return sums.lineCount;
    }
    const fuel::CourseReport rep = fuel::QueryCourseUse(f);
    if (!rep.ok || rep.lines.isEmpty()) return 0;
    const QString total = fuel::PlainNumberText(rep.total);
    const int n = int(rep.lines.size());
    spList->setMaxRows(n + 1);
    // The list counts from 0 and the grid from 1, so lines[i] goes to row i + 1 and the total to
    // row n + 1, which the returned n leaves out.
    for (int i = 0; i < n; ++i) {
        const fuel::CourseLine& l = rep.lines[i];
        spList->setText(cCourse, i + 1, l.courseText);
        spList->setText(cDate, i + 1, l.dealDate);
        spList->setText(cVehicle, i + 1, l.vehicle);
        spList->setText(cQnt, i + 1, fuel::PlainNumberText(l.qnt));
        spList->setText(cFindKey, i + 1, l.findKey);
    }
    spList->setText(cDate, n + 1, kGrandTotalLabel);
    spList->setText(cQnt, n + 1, total);
    spList->sheet()->applyStyle(-1, n + 1, grid::StyleBold(true));
    return n;
}

QString CourseFuelReport::FilterSummary() const
{
    QString s = QStringLiteral("( 기간: ") + hmDate->Text1() + QStringLiteral(" ~ ") + hmDate->Text2()
                + QStringLiteral(", 지역: ") + cmbSHouse->currentText() + QStringLiteral(", 차량: ")
                + RangeText(txtFind[0]->text().trimmed(), txtFind[1]->text().trimmed());
    // The course appears only when one was entered; the period, storehouse and vehicle range are
    // printed even when they are not narrowed.
    if (!txtFind[2]->text().trimmed().isEmpty()) s += QStringLiteral(", 코스: ") + txtFind[2]->text().trimmed();
    return s + QStringLiteral(" )");
}

FR61030::FR61030(QWidget* parent)
    : CourseFuelReport(courseDesign(QStringLiteral("FR61030"), QStringLiteral("코스별 유류사용현황"), 2), false, parent)
{
}

FR61035::FR61035(QWidget* parent)
    : CourseFuelReport(courseDesign(QStringLiteral("FR61035"), QStringLiteral("코스별 유류사용 집계"), 1), true, parent)
{
}
