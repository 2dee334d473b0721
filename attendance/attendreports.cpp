/*
 * Turns dispatch rows into four printable sheets: days per vehicle, days per driver, courses with
 * their stations, and a monthly attendance book. The first three start from one period and
 * workplace filter, add their own ranges to it, and fold the sorted records of a query into grid
 * rows in Fill. The book takes a month instead and lays out a structure that is already computed.
 * Sums per vehicle and per driver are sheet formulas, so Fill writes only their operands. Each
 * Fill returns the number of records read, which can differ from the number of grid rows.
 */
#include "attendreports.h"

#include "attenddata.h"
#include "dateutil.h"
#include "headercode.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "seams.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "ucfindbox.h"
#include "znterm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

using namespace attend;

namespace {

// Settings the three period reports share. The driver range starts switched off, so a report that
// filters by driver must turn it on itself.
ReportForm::Design periodDesign(const QString& name, const QString& caption, int width)
{
    ReportForm::Design d{name, caption};
    d.period = true;
    d.periodAlways = true;
    d.employeeRange = false;
    d.widthTwips = width;
    d.activateFirstRow = true;
    return d;
}

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 255, 0);

}  // namespace

// ---- period reports -------------------------------------------------------------------

AttendPeriodReport::AttendPeriodReport(const Design& design, QWidget* parent) : ReportForm(design, parent)
{
    // This body runs before that of a derived report, so the period is already set when the
    // derived constructor calls FinishLoad.
    hmDate->ThisMonth();
}

// The part of the filter common to the period reports. Entry 0 of the workplace box, like no
// selection, leaves office unset, which means all workplaces. The ranges stay empty, and so open,
// until a derived report fills them in.
ReportFilter AttendPeriodReport::Filter() const
{
    ReportFilter f;
    f.from = hmDate->Text1();
    f.to = hmDate->Text2();
    if (cmbAreaPart->currentIndex() > 0) f.office = cmbAreaPart->currentData().toLongLong();
    return f;
}

QString AttendPeriodReport::PeriodText() const { return hmDate->Text1() + QStringLiteral(" ~ ") + hmDate->Text2(); }

// ---- FR51032 근태조회(차량별) ---------------------------------------------------------------

FR51032::FR51032(QWidget* parent)
    : AttendPeriodReport(
          [] {
              // The base constructor needs the finished design, so a lambda builds it inside the
              // initialiser list; setting it in the body would come too late.
              Design d = periodDesign(QStringLiteral("FR51032"), QStringLiteral("근태조회(차량별)"), 10000);
              d.vehicleRange = true;
              return d;
          }(),
          parent)
{
    SetColumns({QStringLiteral("차량번호"), QStringLiteral("운행일수"), QStringLiteral("비고"), QStringLiteral("근무1"),
                QStringLiteral("근무2")},
               {8.58, 10.58, 58.25, -1, -1});
    FinishLoad();
}

void FR51032::InitSheet()
{
    for (int c : {2, 4, 5}) SetSpreadNumberCell(spList, c, 1, false, -1, true);
    // R1C1 notation: columns 4 and 5 of the same row. Fill must therefore leave column 2 alone and
    // put the days of driver slots 0 and 1 into columns 4 and 5.
    spList->sheet()->setFormula(2, -1, QStringLiteral("RC4+RC5"));
}

QString FR51032::BuildQuery(SqlParams& params)
{
    ReportFilter f = Filter();
    f.carFrom = txtFind[0]->text();
    f.carTo = txtFind[1]->text();
    return VehicleDaysQuery(f, params);
}

// Folds up to two records per vehicle, one per driver slot, into one row. This relies on the
// query's order by vehicle number. Slot 0 with 20 days and slot 1 with 3.5 give one row holding 20
// and 3.5, and column 2 shows 23.5; the function still returns 2.
int FR51032::Fill()
{
    SqlParams params;
    const QString sql = BuildQuery(params);
    Recordset rs;
    const int n = qMax(0, OpenRecordset(rs, sql, params));
    // An upper bound, since a record opens at most one row; the surplus is cut off after the loop.
    spList->setMaxRows(n);
    int row = 0;
    QString last;
    // Every vehicle number starts its own row, the empty one too: never row 0.
    for (; n > 0 && !rs.eof(); rs.MoveNext()) {
        const QString car = rs.text(QStringLiteral("carno"));
        if (row == 0 || car != last) {
            last = car;
            ++row;
            spList->setText(1, row, car);
        }
        // Slot 0 goes to column 4 and slot 1 to column 5; any other slot value is skipped by the
        // test below.
        const int col = 4 + int(rs.toInt(QStringLiteral("slot")));
        if (row >= 1 && row <= spList->maxRows() && (col == 4 || col == 5))
            spList->sheet()->setValue(col, row, rs.toDouble(QStringLiteral("totdays")));
    }
    CloseAdoObject(rs);
    spList->setMaxRows(row);
    return n;
}

// ---- FR51027 근태조회(기사별) ---------------------------------------------------------------

FR51027::FR51027(QWidget* parent)
    : AttendPeriodReport(
          [] {
              Design d = periodDesign(QStringLiteral("FR51027"), QStringLiteral("근태조회(기사별)"), 10000);
              d.employeeRange = true;
              return d;
          }(),
          parent)
{
    SetColumns({QStringLiteral("기사코드"), QStringLiteral("기사명"), QStringLiteral("근무일수"), QStringLiteral("근무일"),
                QStringLiteral("근무일(0.5)"), QStringLiteral("비고"), QStringLiteral("근무1"), QStringLiteral("근무2")},
               {8.58, 10.33, 10.58, 12, 14, 17.5, -1, -1});
    FinishLoad();
}

void FR51027::InitSheet()
{
    for (int c : {3, 7, 8}) SetSpreadNumberCell(spList, c, 1, false, -1, true);
    spList->sheet()->applyStyle(3, -1, grid::StyleHAlign(grid::HAlign::Center));
    // Total of both driver slots, which Fill writes to columns 7 and 8 of the same row.
    spList->sheet()->setFormula(3, -1, QStringLiteral("RC7+RC8"));
}

QString FR51027::FilterSummary() const
{
    return QStringLiteral("( ") + cmbAreaPart->currentText().mid(2) + QStringLiteral(", ") + PeriodText()
           + QStringLiteral(", 기사: ") + RangeText(ufDriv[0]->Text(), ufDriv[1]->Text()) + QStringLiteral(" )");
}

// Never refuses the query; it only offers to shorten the period. A reversed period or a distance
// above 31 days raises the question: 2024-01-01 to 2024-02-01 is 31 and passes, to 2024-02-02 is
// 32 and asks. Only the answer 6 changes anything, moving the start to the first day of the end's
// month, here 2024-02-01. Any other answer queries the period as entered, and an unreadable date
// skips the question.
bool FR51027::CanQuery()
{
    const QDate d1 = DateFromText(hmDate->Text1()), d2 = DateFromText(hmDate->Text2());
    if (d1.isValid() && d2.isValid() && (hmDate->Text1() > hmDate->Text2() || d1.daysTo(d2) > 31)) {
        if (AskYesNo(QStringLiteral("조회기간이 한달이 넘을경우 검색속도가 지연될수 있으며,\n근무일은 일자로만 표기 됩니다.\n\n"
                                    "기간을 한달로 수정하시겠습니까?\n"),
                     QString(), true)
            == 6)
            hmDate->SetText1(hmDate->Text2().left(7) + QStringLiteral("-01"));
    }
    return true;
}

// Both the totals and the day lists are queried with this filter, so the two always cover the same
// drivers and period.
ReportFilter FR51027::DriverFilter() const
{
    ReportFilter f = Filter();
    f.driverFrom = ufDriv[0]->code();
    f.driverTo = ufDriv[1]->code();
    return f;
}

// Collects each driver's days as two texts, keyed by driver code. The map is emptied first, so a
// failed or empty query leaves no lists from an earlier run.
void FR51027::LoadWorkDays()
{
    workDays_.clear();
    SqlParams params;
    const QString sql = DriverWorkDaysQuery(DriverFilter(), params);
    Recordset rs;
    if (OpenRecordset(rs, sql, params) <= 0) return;
    for (; !rs.eof(); rs.MoveNext()) {
        QPair<QString, QString>& lists = workDays_[rs.text(QStringLiteral("dcode"))];
        // Exactly 1 goes to the full-day list, every other value to the second one. Days 04 (1),
        // 05 (0.5) and 06 (1) become "04, 06" and "05".
        QString& list = rs.toDouble(QStringLiteral("totdays")) == 1 ? lists.first : lists.second;
        if (!list.isEmpty()) list += QStringLiteral(", ");
        // Only the day of the month is kept, so over a longer period the same number can stand for
        // different months.
        list += rs.text(QStringLiteral("dealdate")).right(2);
    }
    CloseAdoObject(rs);
}

QString FR51027::FindWorkDays(const QString& code, QString* half) const
{
    // value() gives two empty lists for an unknown code and, unlike operator[], adds no entry to
    // the map.
    const QPair<QString, QString> lists = workDays_.value(code);
    if (half) *half = lists.second;
    return lists.first;
}

QString FR51027::BuildQuery(SqlParams& params) { return DriverDaysQuery(DriverFilter(), params); }

int FR51027::Fill()
{
    // Must run before the loop, which takes the day lists from workDays_ through FindWorkDays.
    LoadWorkDays();
    SqlParams params;
    const QString sql = BuildQuery(params);
    Recordset rs;
    const int n = qMax(0, OpenRecordset(rs, sql, params));
    spList->setMaxRows(n);
    int row = 0;
    QString last;
    for (; n > 0 && !rs.eof(); rs.MoveNext()) {
        const QString code = rs.text(QStringLiteral("basedv"));
        // The row == 0 test is needed because a null QString equals an empty one: a first record
        // with an empty code would otherwise open no row.
        if (row == 0 || code != last) {
            last = code;
            ++row;
            spList->setText(1, row, code);
            spList->setText(2, row, rs.text(QStringLiteral("name")));
            QString half;
            // The lists cover both driver slots, so they are written once, with the driver's first
            // record.
            spList->setText(4, row, FindWorkDays(code, &half));
            spList->setText(5, row, half);
        }
        const int col = 7 + int(rs.toInt(QStringLiteral("slot")));
        if (row >= 1 && row <= spList->maxRows() && (col == 7 || col == 8))
            spList->sheet()->setValue(col, row, rs.toDouble(QStringLiteral("totdays")));
    }
    CloseAdoObject(rs);
    spList->setMaxRows(row);
    return n;
}

// Edits the remark in column 6 of the grid only. Row 0 and rows past the end are ignored, and a
// cancelled dialog leaves the cell as it was.
void FR51027::OpenRow(int row)
{
    if (row <= 0 || row > spList->maxRows()) return;
    QInputDialog dlg(this);
    dlg.setObjectName(QStringLiteral("InputBox"));
    dlg.setWindowTitle(QStringLiteral("비고입력"));
    dlg.setLabelText(QStringLiteral("비고를 입력하세요.\n\n※ 입력된 비고는 저장되지 않으며, 인쇄용도로 사용가능합니다."));
    dlg.setTextValue(spList->text(6, row));
    if (seam::modal().exec(&dlg) != QDialog::Accepted) return;
    if (dlg.textValue() != spList->text(6, row)) spList->setText(6, row, dlg.textValue());
}

// ---- FR51020 근태조회(코스별) ---------------------------------------------------------------

namespace {
// Five fixed columns and 40 for stations: column 6 is headed 1, column 45 is headed 40.
constexpr int kCourseCols = 45;
}

FR51020::FR51020(QWidget* parent)
    : AttendPeriodReport(
          [] {
              Design d = periodDesign(QStringLiteral("FR51020"), QStringLiteral("근태조회(코스별)"), 14000);
              // Each dispatch fills two adjacent rows, names above times, which sorting by a
              // column could pull apart.
              d.sort = Sort::Off;
              d.printMarginLeftRight = 0.1;
              d.vehicleRange = true;
              d.employeeRange = true;
              return d;
          }(),
          parent)
{
    // The course box stands between the vehicle and the driver range.
    txtFind[2] = AddRangeBox(690);
    txtFind[2]->setAlignment(Qt::AlignRight);
    rangeFilters->addWidget(new QLabel(QStringLiteral("코스:"), this));
    rangeFilters->addWidget(txtFind[2]);
    SetColumns({QStringLiteral("code"), QStringLiteral("일자"), QStringLiteral("차량번호"), QStringLiteral("기사명"),
                QStringLiteral("코스"), QStringLiteral("1")},
               {-1, 6, 8, 8, 5, 0});
    FinishLoad();
}

void FR51020::InitSheet()
{
    SetSpreadNumberCell(spList, 1, 0, false, -1, true);
    SetSpreadNumberCell(spList, 5, 0, true, -1, true);
    grid::SpreadSheet* sh = spList->sheet();
    // Fill repeats code, date, vehicle and course in both rows of a dispatch, so those cells are
    // equal and can merge. The driver cells are equal only when both rows carry the same name.
    sh->setColMerge(1, grid::MergeMode::Always);
    for (int c = 2; c <= 5; ++c) sh->setColMerge(c, grid::MergeMode::Restricted);
    spList->setFrozenCols(5);
}

QString FR51020::BuildQuery(SqlParams& params)
{
    ReportFilter f = Filter();
    // Only an empty box means all courses. The leading number counts, so "12abc" filters on 12,
    // while "abc" gives 0 and filters on course 0.
    if (!txtFind[2]->text().isEmpty()) f.course = qint64(CellNumber(txtFind[2]->text()));
    f.carFrom = txtFind[0]->text();
    f.carTo = txtFind[1]->text();
    f.driverFrom = ufDriv[0]->code();
    f.driverTo = ufDriv[1]->code();
    return CourseSheetQuery(f, params);
}

int FR51020::Fill()
{
    grid::SpreadSheet* sh = spList->sheet();
    // An earlier run may have trimmed the sheet to its used columns, so only the columns added
    // back here need their alignment and number again.
    const int before = spList->maxCols();
    spList->setMaxCols(kCourseCols);
    for (int k = before + 1; k <= kCourseCols; ++k) {
        sh->applyStyle(k, -1, grid::StyleHAlign(grid::HAlign::Center));
        sh->setHeaderText(0, k, QString::number(k - 5));
    }
    SqlParams params;
    const QString sql = BuildQuery(params);
    Recordset rs;
    const int n = qMax(0, OpenRecordset(rs, sql, params));
    spList->setMaxRows(2 * n);
    int row = 1;
    // Testing row < maxRows guarantees that row + 1 exists as well: three records give six rows,
    // and the pairs start at 1, 3 and 5.
    for (; n > 0 && !rs.eof() && row < spList->maxRows(); rs.MoveNext(), row += 2) {
        const QString date = rs.text(QStringLiteral("dealdate")).mid(5);
        const QString dv2 = rs.text(QStringLiteral("dvcode2"));
        // The lower row names driver 2, or repeats driver 1 when there is no second driver.
        const QString lower = dv2.isEmpty() ? rs.text(QStringLiteral("name")) : rs.text(QStringLiteral("name2"));
        // Reads the current record through the captured rs, so both calls must come before
        // MoveNext.
        const auto line = [&](int r, const QString& driver, const QString& list) {
            spList->setText(1, r, rs.text(QStringLiteral("code")));
            spList->setText(2, r, date);
            spList->setText(3, r, rs.text(QStringLiteral("carno")));
            spList->setText(4, r, driver);
            spList->setText(5, r, rs.text(QStringLiteral("cosno")));
            // Splitting "a;b;" leaves an empty item after the last joiner, which is dropped; "a;b"
            // has none. Gaps inside the list are kept, so each time stays under its station. Items
            // past column 45 are not shown.
            QStringList items = list.split(QLatin1Char(';'));
            if (list.endsWith(QLatin1Char(';'))) items.removeLast();
            for (int i = 0; i < items.size() && 6 + i <= kCourseCols; ++i) spList->setText(6 + i, r, items[i]);
        };
        line(row, rs.text(QStringLiteral("name")), rs.text(QStringLiteral("stnames")));
        line(row + 1, lower, rs.text(QStringLiteral("sttimes")));
    }
    CloseAdoObject(rs);
    if (n > 0) {
        // Cuts the unused station columns but keeps the five fixed ones, then fits each station
        // column to its text with a minimum width of 1.
        const int last = qMax(5, spList->dataColCnt());
        spList->setMaxCols(last);
        for (int c = 6; c <= last; ++c) sh->setColWidth(c, qMax(1.0, spList->maxTextColWidth(c) - 0.5));
        spList->applyLayout();
    }
    return n;
}

QString FR51020::PrintHeadLeft() const
{
    return ApprovalBoxHeader({QString(), QString(),
                              QStringLiteral("근 무 지: ") + cmbAreaPart->currentText().mid(2),
                              QStringLiteral("조회기간: ") + PeriodText(),
                              QStringLiteral("코    스: ") + (txtFind[2]->text().isEmpty() ? QStringLiteral("전체") : txtFind[2]->text()),
                              QStringLiteral("차    량: ") + RangeText(txtFind[0]->text(), txtFind[1]->text()),
                              QStringLiteral("기    사: ") + RangeText(ufDriv[0]->Text(), ufDriv[1]->Text())});
}

// ---- FR51040 출근부 -------------------------------------------------------------------------

FR51040::FR51040(QWidget* parent)
    : ReportForm(
          [] {
              Design d{QStringLiteral("FR51040"), QStringLiteral("출근부")};
              d.employeeRange = false;
              d.sort = Sort::Off;
              d.widthTwips = 15300;
              d.activateFirstRow = true;
              return d;
          }(),
          parent)
{
    cmbMonth = new QComboBox(this);
    cmbMonth->setObjectName(QStringLiteral("cmbMonth"));
    cmbMonth->setEditable(true);
    // Steps back to the first of the current month: on the 31st, 1 - 31 moves 30 days back. The
    // list then runs from this month to eleven months earlier; older ones can be typed.
    const QDate first = seam::clock().now().date().addDays(1 - seam::clock().now().date().day());
    for (int i = 0; i < 12; ++i) cmbMonth->addItem(first.addMonths(-i).toString(QStringLiteral("yyyy-MM")));
    cmbMonth->setCurrentIndex(0);
    topFilters->addWidget(new QLabel(QStringLiteral("조회기간:"), this));
    topFilters->addWidget(cmbMonth);
    connect(cmbMonth, &QComboBox::activated, this, [this] {
        if (isVisible()) Refresh_Sheet();
    });
    connect(cmbMonth->lineEdit(), &QLineEdit::returnPressed, this, [this] { Refresh_Sheet(); });
    FinishLoad();
}

QWidget* FR51040::FirstFilter() const { return cmbMonth; }

void FR51040::InitSheet()
{
    grid::SpreadSheet* sh = spList->sheet();
    // Two header rows because Fill puts the driver's code above the name; the corner cell spans
    // both.
    sh->setColHeaderRows(2);
    sh->setHeaderText(0, 0, QStringLiteral("일자"));
    sh->addHeaderSpan(0, 0, 1, 2);
}

// The month box is editable, so its text is checked here; Fill passes it on to MonthDays and
// ReadMonthlyBook without another check.
bool FR51040::CanQuery()
{
    if (IsMonthText(cmbMonth->currentText())) return true;
    ShowInfoMsg(QStringLiteral("기간 입력형식이 잘못되었습니다.\n[년도4자리 - 월2자리]로 입력하세요.(예: 2007-05)"));
    return false;
}

std::optional<qint64> FR51040::Office() const
{
    if (cmbAreaPart->currentIndex() > 0) return cmbAreaPart->currentData().toLongLong();
    return std::nullopt;
}

int FR51040::Fill()
{
    grid::SpreadSheet* sh = spList->sheet();
    const QString month = cmbMonth->currentText();
    const int days = MonthDays(month);
    // Row d is day d, and the sums take the row below: row 32 in a month of 31 days.
    const int total = days + 1;
    // Removes the previous month's driver columns before reading. If ReadMonthlyBook throws, the
    // sheet is left with its day rows and no drivers.
    spList->setMaxCols(0);
    spList->setMaxRows(total);
    sh->setText(0, total, QStringLiteral("계"));
    const MonthlyBook book = ReadMonthlyBook(month, Office());  // the frame traps a fault
    for (const BookTwice& t : book.twice) ShowInfoMsg(TwiceMessage(t));

    const int cols = int(book.drivers.size());
    spList->setMaxCols(cols);
    sh->setColWidth(-1, 6);
    // Full days blue, half days and doubled entries black, the rest red;
    // doubtful and doubled entries on green.
    const auto fore = [](BookMark m) {
        switch (m) {
        case BookMark::Full: return kBlue;
        case BookMark::Half:
        case BookMark::Twice: return kBlack;
        default: return kRed;
        }
    };
    const auto green = [](BookMark m) { return m == BookMark::Unknown || m == BookMark::Twice; };
    for (int c = 1; c <= cols; ++c) {
        const BookDriver& dv = book.drivers[c - 1];
        sh->setHeaderText(0, c, dv.code);
        sh->setHeaderText(1, c, dv.name);
        for (int d = 1; d <= days; ++d)
            if (!dv.days[d - 1].text.isEmpty()) sh->setText(c, d, dv.days[d - 1].text);
        // The sums are numbers (right-aligned, numbers in an exported sheet):
        // whole days without decimals, a half day with its one.
        if (dv.anyWorked) {
            // A sum of 21 shows no decimals, 20.5 shows one. A driver without a worked day keeps
            // an empty sum instead of 0.
            SetSpreadNumberCell(spList, c, dv.worked == std::trunc(dv.worked) ? 0 : 1, false, total, false);
            sh->setValue(c, total, dv.worked);
        }
    }
    // A day filled for every driver takes its most frequent colour as the row's
    // look; the other cells get their own.
    for (int d = 1; d <= days; ++d) {
        int blue = 0, red = 0, black = 0, filled = 0;
        for (const BookDriver& dv : book.drivers) {
            const BookCell& cell = dv.days[d - 1];
            if (cell.text.isEmpty()) continue;
            ++filled;
            const QColor f = fore(cell.mark);
            if (f == kBlue) ++blue;
            else if (f == kRed) ++red;
            else ++black;
        }
        if (filled == 0) continue;
        QColor rowFore;
        if (filled == cols) {
            // Ties go to blue, then to red: 2 blue, 2 red and 1 black give blue, while 1 blue, 2
            // red and 2 black give red.
            rowFore = blue >= red && blue >= black ? kBlue : (red >= black ? kRed : kBlack);
            sh->applyStyle(-1, d, grid::StyleFore(rowFore));
        }
        for (int c = 1; c <= cols; ++c) {
            const BookCell& cell = book.drivers[c - 1].days[d - 1];
            if (cell.text.isEmpty()) continue;
            if (green(cell.mark)) sh->applyStyle(c, d, grid::StyleBack(kGreen));
            // rowFore stays invalid when some driver has no entry that day, so every filled cell
            // then gets its own colour. Otherwise only cells that differ from the row's colour do,
            // and they must be styled after the row.
            if (!rowFore.isValid() || fore(cell.mark) != rowFore) sh->applyStyle(c, d, grid::StyleFore(fore(cell.mark)));
        }
    }
    spList->applyLayout();
    return book.rows;
}

QString FR51040::PrintHeadLeft() const
{
    return ApprovalBoxHeader({QString(), QString(), QString(), QString(), QString(),
                              QStringLiteral("조회기간: ") + cmbMonth->currentText(),
                              QStringLiteral("근 무 지: ") + cmbAreaPart->currentText().mid(2)});
}
