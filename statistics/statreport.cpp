/*
 * Shows accident counts in spread grids: the stats functions return plain tables, and the code
 * here lays out headers, cells and sum formulas and writes the counts in. A refresh goes from the
 * filter boxes through Filter to a counting function and into the grid in Fill, followed by the
 * texts about rows left out. The analysis screens hold several grids, spList being number 0;
 * statgrid shapes them, with columns either rebuilt from the result or fixed and refilled. Screen
 * constructors prepare their columns or panel before FinishLoad.
 */
#include "statreport.h"

#include "comboenter.h"
#include "formhelpers.h"
#include "inputfirst.h"
#include "globals.h"
#include "msgbox.h"
#include "seams.h"
#include "spreadgrid.h"
#include "spreadservices.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

using grid::SpreadGrid;

// ---- count grids ------------------------------------------------------------------

namespace statgrid {

// The row headers fix the number of data rows, which the sums and the count writers below read
// back from the grid, so this has to run before them. One row gives a height of 40 + 18 = 58, two
// give 76.
void Design(SpreadGrid* g, const QString& corner, const QStringList& rowHeaders)
{
    CommonSpreadDesign(g, true, false, false, false, true);
    g->setOperationMode(grid::OperationMode::Normal);
    g->setMaxRows(int(rowHeaders.size()));
    g->sheet()->setHeaderText(0, 0, corner);
    for (int r = 1; r <= rowHeaders.size(); ++r) g->setText(0, r, rowHeaders[r - 1]);
    g->sheet()->setRowHeight(-1, ReportForm::kReportRowHeight);
    g->sheet()->setRowHeight(0, ReportForm::kReportHeaderHeight);
    // A header row, the data rows and room for a scroll bar.
    g->setFixedHeight(40 + 18 * int(rowHeaders.size()));
}

namespace {
// Sums columns 1 to totalCol - 1 by formula, so the total follows later counts. Twelve months make
// totalCol 13 and the single row gets SUM(R1C1:R1C12); two rows use the relative RC1:RC12.
// totalCol must be at least 2, or the range would end in column 0.
void SetRowSums(SpreadGrid* g, int totalCol)
{
    grid::SpreadSheet* s = g->sheet();
    const int last = totalCol - 1;
    for (int r = 1; r <= g->maxRows(); ++r)
        s->setFormula(totalCol, r,
                      g->maxRows() == 1 ? QStringLiteral("SUM(R1C1:R1C%1)").arg(last) : QStringLiteral("SUM(RC1:RC%1)").arg(last));
}
}  // namespace

// Rebuilds the columns on each refresh, since the classes found can differ; the rows must come
// from Design. Three classes with a total give four columns, while a table without columns leaves
// none, not even the total.
void ShowColumns(SpreadGrid* g, const stats::CountTable& t, bool total)
{
    grid::SpreadSheet* s = g->sheet();
    g->setRedraw(false);
    g->setMaxCols(0);
    const int k = int(t.cols.size());
    g->setMaxCols(k > 0 && total ? k + 1 : k);
    for (int c = 1; c <= g->maxCols(); ++c) SetSpreadNumberCell(g, c, 0, true, -1, true);
    for (int c = 1; c <= k; ++c) {
        const stats::CountColumn& col = t.cols[c - 1];
        s->setHeaderText(0, c, col.header);
        // The count arrays have slots 0 to 2, hence the stop at row 2. An unset count leaves its
        // cell empty, unlike a written 0.
        for (int r = 1; r <= g->maxRows() && r <= 2; ++r)
            if (col.set[size_t(r)]) s->setValue(c, r, double(col.n[size_t(r)]));
    }
    if (k > 0 && total) {
        s->setHeaderText(0, k + 1, QStringLiteral("계"));
        SetRowSums(g, k + 1);
    }
    g->setRedraw(true);
    g->applyLayout();
}

// Makes columns that last between refreshes, with the total after them; ShowFixedCounts leaves its
// formula alone. Design must have set the rows first, as the sums are made row by row. A width of
// 0 leaves the widths untouched and totalWidth unused.
void MakeFixedColumns(SpreadGrid* g, const QStringList& headers, double width, double totalWidth)
{
    grid::SpreadSheet* s = g->sheet();
    const int k = int(headers.size());
    g->setMaxCols(k + 1);
    for (int c = 1; c <= k + 1; ++c) {
        SetSpreadNumberCell(g, c, 0, true, -1, true);
        s->setHeaderText(0, c, c <= k ? headers[c - 1] : QStringLiteral("계"));
        if (width > 0) s->setColWidth(c, c <= k ? width : totalWidth);
    }
    SetRowSums(g, k + 1);
    g->applyLayout();
}

// The layout is applied first because the header's length is the sum of the column widths at that
// moment.
void ShowAllColumns(SpreadGrid* g)
{
    g->applyLayout();
    g->setMinimumWidth(2 * g->frameWidth() + g->verticalHeader()->minimumWidth() + g->horizontalHeader()->length());
}

void ShowFixedCounts(SpreadGrid* g, const stats::CountTable& t)
{
    grid::SpreadSheet* s = g->sheet();
    // The last column is the total with its formula, so clearing and writing stop before it. A
    // grid without columns gives -1 and stays untouched.
    const int k = g->maxCols() - 1;
    // The loop below skips unset counts, so numbers of the refresh before would stay without this.
    if (k >= 1 && g->maxRows() >= 1) s->clearRange(1, 1, k, g->maxRows());
    for (int c = 1; c <= k && c <= t.cols.size(); ++c)
        for (int r = 1; r <= g->maxRows() && r <= 2; ++r)
            if (t.cols[c - 1].set[size_t(r)]) s->setValue(c, r, double(t.cols[c - 1].n[size_t(r)]));
}

// Reads the codes up to the first empty entry; what follows a gap isn't reached. The part through
// the first blank is cut: "1 고졸" gives "고졸", and an entry without a blank stays whole.
QStringList SchoolNames()
{
    QStringList names;
    for (int j = 0; j < kBaseCodeEntries && !g_sBaseCode[1][j].isEmpty(); ++j) {
        const QString& e = g_sBaseCode[1][j];
        const qsizetype sp = e.indexOf(QLatin1Char(' '));
        names << (sp < 0 ? e : e.mid(sp + 1));
    }
    return names;
}

}  // namespace statgrid

// ---- StatReport -----------------------------------------------------------------

StatReport::StatReport(const Design& d, QWidget* parent) : ReportForm(d, parent) {}

void StatReport::ShowNothing()
{
    ReportForm::ShowNothing();
    if (!design().gridPanel) return;
    // Every grid of the panel loses the counts of the refresh before.
    for (SpreadGrid* g : findChildren<SpreadGrid*>()) g->setMaxCols(0);
    // Dropping the columns also took the headers and sums of the fixed grids, which Fill doesn't
    // make again; InitSheet restores them without counts.
    InitSheet();
    spList->setMaxRows(0);  // grid 0 lists nothing, as after any failed query
}

// The analysis screens pool the notes of several grids, so a text that occurs twice is shown once,
// at its first place.
void StatReport::ShowNotes(const QStringList& notes)
{
    QStringList shown;
    for (const QString& n : notes) {
        if (shown.contains(n)) continue;
        shown << n;
        ShowInfoMsg(n);
    }
}

void StatReport::ButtonsShown(bool printAndExcel)
{
    btnPrint->setVisible(printAndExcel);
    btnExcel->setVisible(printAndExcel);
    // The filters and four buttons share one bar of a narrow window.
    for (QPushButton* b : {btnQuery, btnPrint, btnExcel, btnClose}) b->setMaximumWidth(80);
}

// Grid 0 is the frame's own list, so what the frame does to spList reaches the first grid. The
// others are children of the form, where ShowNothing finds them.
SpreadGrid* StatReport::NewGrid(int index)
{
    if (index == 0) return spList;
    auto* g = new SpreadGrid(this);
    g->setObjectName(QStringLiteral("spList_") + QString::number(index));
    g->setArrayIndex(index);
    return g;
}

QLabel* StatReport::Caption(const QString& text, bool heading)
{
    auto* l = new QLabel(text, this);
    QFont f = l->font();
    f.setBold(true);
    if (heading) f.setPointSize(12);
    l->setFont(f);
    return l;
}

// ---- YearlyReport -------------------------------------------------------------

namespace {
// "지역:" before the workplace with labels, else no label.
ReportForm::Design Labelled(ReportForm::Design d, bool labels)
{
    d.workplaceLabel = labels ? QStringLiteral("지역:") : QString();
    return d;
}
}  // namespace

// Builds the filter bar of the yearly screens. FinishLoad is left to the derived constructors,
// because their overrides can't be reached while this one runs. With yearClick, picking a year
// refreshes at once; the analysis screens pass false.
YearlyReport::YearlyReport(const Design& d, bool labels, bool yearClick, QWidget* parent)
    : StatReport(Labelled(d, labels), parent)
{
    cmbYear = new QComboBox(this);
    cmbYear->setObjectName(QStringLiteral("cmbYear"));
    cmbYear->setEditable(true);
    cmbYear->setInsertPolicy(QComboBox::NoInsert);
    // Four digits only: the year is compared as the date's first four characters.
    cmbYear->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), cmbYear));
    GuardDrops(cmbYear->lineEdit());
    const int year = seam::clock().today().year();
    for (int i = 0; i < 5; ++i) cmbYear->addItem(QString::number(year - i));
    cmbYear->setCurrentText(QString::number(year));
    cmbYear->setMinimumContentsLength(4);
    cmbYear->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The position is the code: Filter passes the index on as type1 or type2, 0 being no
    // restriction. FilterSummary cuts the digit and blank in front with mid(2).
    const QStringList items[2] = {{QStringLiteral("[신고구분]"), QStringLiteral("1 신고"), QStringLiteral("2 미신고")},
                                  {QStringLiteral("[가해/피해]"), QStringLiteral("1 가해"), QStringLiteral("2 피해")}};
    for (int i = 0; i < 2; ++i) {
        cmbType[i] = new QComboBox(this);
        cmbType[i]->setObjectName(QStringLiteral("cmbType_") + QString::number(i));
        cmbType[i]->addItems(items[i]);
        cmbType[i]->setCurrentIndex(0);
        cmbType[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        comboenter::MovesOn(cmbType[i]);
        // Changes made before the screen is visible start no query.
        connect(cmbType[i], &QComboBox::currentIndexChanged, this, [this] {
            if (isVisible()) Refresh_Sheet();
        });
    }
    if (yearClick)
        connect(cmbYear, &QComboBox::activated, this, [this] {
            if (isVisible()) Refresh_Sheet();
        });

    if (labels) leadFilters->addWidget(new QLabel(QStringLiteral("년도:"), this));
    leadFilters->addWidget(cmbYear);
    leadFilters->addWidget(cmbType[1]);
    leadFilters->addWidget(cmbType[0]);
    // Print and excel follow the F7 key; the analysis designs set KeyF5 alone and so hide both.
    ButtonsShown(d.keys & KeyF7);
    cmbAreaPart->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

stats::YearFilter YearlyReport::Filter() const
{
    stats::YearFilter f;
    f.year = cmbYear->currentText();
    f.type1 = cmbType[0]->currentIndex();
    f.type2 = cmbType[1]->currentIndex();
    // Entry 0 means all workplaces, and no selection (-1) is treated the same.
    f.office = cmbAreaPart->currentIndex() > 0 ? cmbAreaPart->currentData().toLongLong() : 0;
    return f;
}

// The validator also accepts fewer than four digits, so "202" or an empty box has to be caught
// here.
bool YearlyReport::CheckYear()
{
    if (stats::IsFourDigitYear(cmbYear->currentText())) return true;
    ShowWarnMsg(QStringLiteral("년도를 네 자리 숫자로 입력해 주세요."));
    cmbYear->setFocus();
    return false;
}

// Cuts the first two characters of the box texts, the workplace included, so entries need a
// two-character lead. Side 1 with state 0 ends in ", 가해, 신고구분: 전체 )"; state 1 would read "신고건".
QString YearlyReport::FilterSummary() const
{
    QString s = QStringLiteral("( 년도: ") + cmbYear->currentText() + QStringLiteral(", 근무지: ") + cmbAreaPart->currentText().mid(2);
    s += cmbType[1]->currentIndex() == 0 ? QStringLiteral(", 가/피해 전체") : QStringLiteral(", ") + cmbType[1]->currentText().mid(2);
    s += QStringLiteral(", 신고구분: ");
    s += cmbType[0]->currentIndex() == 0 ? QStringLiteral("전체") : cmbType[0]->currentText().mid(2) + QStringLiteral("건");
    return s + QStringLiteral(" )");
}

QWidget* YearlyReport::FirstFilter() const { return cmbYear; }

// ---- FR72010 ------------------------------------------------------------------

namespace {
ReportForm::Design YearlyDesign(const char* name, const char* caption)
{
    ReportForm::Design d{QString::fromUtf8(name), QString::fromUtf8(caption)};
    d.oneBar = true;
    d.employeeRange = false;
    d.listAtLoad = true;
    d.activateFirstRow = true;
    d.rowOpen = false;
    return d;
}
}  // namespace

FR72010::FR72010(QWidget* parent)
    : YearlyReport(
          [] {
              Design d = YearlyDesign("FR72010", "총 교통사고 현황");
              d.widthTwips = 9885;
              d.heightTwips = 8340;
              d.fixedSize = true;
              d.sort = Sort::Off;
              d.rowOpen = true;   // the empty row-open hook
              return d;
          }(),
          false, true, parent)
{
    FinishLoad();
}

void FR72010::InitSheet()
{
    grid::SpreadSheet* s = spList->sheet();
    spList->setOperationMode(grid::OperationMode::Normal);
    s->setColHeaderRows(2);
    spList->setMaxCols(9);
    s->setHeaderText(0, 0, QStringLiteral("구분"));
    // Header text takes row, then column, but a span takes column, row, columns, rows: (0, 0, 1,
    // 2) joins both header rows of column 0, and (5, 0, 3, 1) below joins columns 5 to 7.
    s->addHeaderSpan(0, 0, 1, 2);
    const char* upper[] = {"총발생건수", "인명사상사고", "재산피해", "비고"};
    s->setHeaderText(0, 1, QString::fromUtf8(upper[0]));
    s->addHeaderSpan(1, 0, 4, 1);
    s->setHeaderText(0, 5, QString::fromUtf8(upper[1]));
    s->addHeaderSpan(5, 0, 3, 1);
    s->setHeaderText(0, 8, QString::fromUtf8(upper[2]));
    s->setHeaderText(0, 9, QString::fromUtf8(upper[3]));
    s->addHeaderSpan(9, 0, 1, 2);
    const char* lower[] = {"인사", "대물", "병합", "계", "경상", "중상", "사망", "(천원)"};
    for (int c = 1; c <= 8; ++c) s->setHeaderText(1, c, QString::fromUtf8(lower[c - 1]));
    s->setColWidth(0, 5.87);
    s->setColWidth(8, 9.75);
    SetSpreadNumberCell(spList, -1, 0, true, -1, true);
    // Row -1 means the whole column, so one formula serves the rows Fill makes later: 3, 2 and 1
    // show 6.
    s->setFormula(4, -1, QStringLiteral("SUM(RC1:RC3)"));
    s->applyStyle(4, -1, grid::StyleBold(true));
}

int FR72010::Fill()
{
    CheckYear();
    spList->setMaxRows(12);
    const stats::MonthTable t = stats::CountByMonth(Filter());
    for (int m = 1; m <= 12; ++m)
        for (int c = 1; c <= 8; ++c)
            if (t.set[size_t(m)][size_t(c)]) spList->sheet()->setValue(c, m, t.v[size_t(m)][size_t(c)]);
    ShowNotes(t.notes);
    // The twelve month rows always stand, with or without accidents.
    return 12;
}

// The total lands in row 13 because Fill makes twelve rows whatever the result; the fixed 13 and
// R1C:R12C depend on that.
void FR72010::AddTotals()
{
    AddSpreadTotalRow(spList, 0, true, QStringLiteral("계"));
    for (int c = 1; c <= 9; ++c) spList->sheet()->setFormula(c, 13, QStringLiteral("SUM(R1C:R12C)"));
}

// ---- FR72015 ------------------------------------------------------------------

FR72015::FR72015(QWidget* parent) : YearlyReport(YearlyDesign("FR72015", "전년도 교통사고 현황"), false, true, parent)
{
    SetColumns({QStringLiteral("일자"), QStringLiteral("경상(명)"), QStringLiteral("중상(명)"), QStringLiteral("사망(명)"),
                QStringLiteral("사고지수")},
               {10, 14, 14, 14, 17.5});
    FinishLoad();
}

void FR72015::InitSheet()
{
    spList->sheet()->setColWidth(0, 3);
    for (int c = 2; c <= 4; ++c) SetSpreadNumberCell(spList, c, 0, false, -1, true);
}

int FR72015::Fill()
{
    CheckYear();
    const QVector<stats::DateRow> rows = stats::CountInjuriesByDate(Filter());
    spList->setMaxRows(int(rows.size()));
    for (int r = 1; r <= rows.size(); ++r) {
        const stats::DateRow& d = rows[r - 1];
        spList->setText(1, r, d.date);
        // DateRow numbers its counts by grid column: n[2] is 경상 and goes to column 2.
        for (int c = 2; c <= 4; ++c)
            if (d.set[size_t(c)]) spList->sheet()->setValue(c, r, double(d.n[size_t(c)]));
    }
    return int(rows.size());
}

// ---- FR72020 ------------------------------------------------------------------

FR72020::FR72020(QWidget* parent)
    : YearlyReport(YearlyDesign("FR72020", "교통사고차량 제작사별 연식별 현황"), false, true, parent)
{
    // Model years are reckoned from this year, whatever year is chosen.
    const int y = seam::clock().today().year();
    QStringList headers{QStringLiteral("제작사")};
    // Column 2 is the current year and column 8 gathers the oldest: in 2024 the headers run from
    // 2024 to 2019, then "2018이전". They have to match the numbers ModelYearColumn gives.
    for (int c = 2; c <= 8; ++c) headers << QString::number(y - (c - 2)) + (c == 8 ? QStringLiteral("이전") : QString());
    headers << QStringLiteral("계");
    SetColumns(headers, {9.33, 0, 0, 0, 0, 0, 0, 0, 9});
    FinishLoad();
}

void FR72020::InitSheet()
{
    for (int c = 2; c <= 9; ++c) SetSpreadNumberCell(spList, c, 0, false, -1, true);
    spList->sheet()->setFormula(9, -1, QStringLiteral("SUM(RC2:RC8)"));
}

int FR72020::Fill()
{
    CheckYear();
    const stats::MakerTable t = stats::CountByMakerYear(Filter(), seam::clock().today().year());
    spList->setMaxRows(int(t.rows.size()));
    for (int r = 1; r <= t.rows.size(); ++r) {
        const stats::MakerRow& m = t.rows[r - 1];
        spList->setText(1, r, m.maker);
        for (int c = 2; c <= 8; ++c)
            if (m.set[size_t(c)]) spList->sheet()->setValue(c, r, double(m.n[size_t(c)]));
    }
    ShowNotes(t.notes);
    return int(t.rows.size());
}

// ---- FR72025 ------------------------------------------------------------------

FR72025::FR72025(QWidget* parent)
    : YearlyReport(YearlyDesign("FR72025", "운전자 사고원인별 교통사고 건수"), false, true, parent)
{
    SetColumns({QStringLiteral("위반항목"), QStringLiteral("건수")}, {58.35, 9});
    FinishLoad();
}

void FR72025::InitSheet()
{
    spList->sheet()->setColWidth(0, 3);
    SetSpreadNumberCell(spList, 2, 0, false, -1, true);
}

int FR72025::Fill()
{
    CheckYear();
    const QVector<stats::CauseRow> rows = stats::CountByCause(Filter());
    spList->setMaxRows(int(rows.size()));
    for (int r = 1; r <= rows.size(); ++r) {
        spList->setText(1, r, rows[r - 1].cause);
        // CauseRow has no flag for an unset count, so the number is written for each row.
        spList->sheet()->setValue(2, r, double(rows[r - 1].n));
    }
    return int(rows.size());
}

// ---- FR72030 / FR72035 --------------------------------------------------------

namespace {
ReportForm::Design AnalysisDesign(const char* name, const char* caption)
{
    ReportForm::Design d = YearlyDesign(name, caption);
    d.widthTwips = 13875;
    d.heightTwips = 8820;
    d.fixedSize = true;
    d.sort = ReportForm::Sort::Off;
    d.rowOpen = false;
    d.keys = ReportForm::KeyF5;
    d.gridPanel = true;
    return d;
}

// Captions, corners and class expressions share their index with spGrid and AnalysisFixedGrid, so
// a grid must move in all of them together.
const char* const kAnalysisCaptions[8] = {
    "< 차종별 교통사고 현황 >",  "< 사고유형별 교통사고 현황 >", "< 월별 교통사고 현황 >",     "< 요일별 교통사고 현황 >",
    "< 시간대별 교통사고 현황 >", "< 장소별 교통사고 현황 >",     "< 도로조건별 교통사고 현황 >", "< 기상조건별 교통사고 현황 >"};
const char* const kAnalysisCorners[8] = {"차종", "구분", "월별", "요일별", "시간대", "장소", "구분", "날씨"};
const char* const kAnalysisClasses[8] = {"m.cargroup", "m.jong", "", "", "", "m.roaddesc", "", "m.weather"};
}  // namespace

FR72030::FR72030(QWidget* parent) : YearlyReport(AnalysisDesign("FR72030", "인명사상 교통사고 분석1"), true, false, parent)
{
    QGridLayout* g = listPanel;
    // Grids 2 and 3, and 6 and 7, share a line.
    const int rowOf[8] = {0, 2, 4, 4, 6, 8, 10, 10};
    // A grid takes two layout rows, caption above counts, and the paired grids are one column wide
    // instead of two: grid 3 has its caption in row 4, column 1, and itself in row 5.
    for (int i = 0; i < 8; ++i) {
        spGrid[i] = NewGrid(i);
        const bool half = i == 2 || i == 3 || i == 6 || i == 7;
        const int col = i == 3 || i == 7 ? 1 : 0;
        g->addWidget(Caption(QString::fromUtf8(kAnalysisCaptions[i])), rowOf[i], col, 1, half ? 1 : 2);
        g->addWidget(spGrid[i], rowOf[i] + 1, col, 1, half ? 1 : 2);
    }
    g->setRowStretch(12, 1);
    FinishLoad();
}

void FR72030::InitSheet()
{
    // Design comes before MakeFixedColumns, whose sums go by its rows. Grids 0, 1, 5 and 7 get
    // their columns in Fill.
    for (int i = 0; i < 8; ++i) statgrid::Design(spGrid[i], QString::fromUtf8(kAnalysisCorners[i]), {QStringLiteral("건수")});
    QStringList months, days, hours{QStringLiteral("미결")};
    for (int m = 1; m <= 12; ++m) months << QString::number(m);
    // Abbreviated weekday names of the locale, Sunday first.
    const QLocale loc;
    // QLocale counts Monday as 1 and Sunday as 7, so 0 becomes 7 and Saturday ends up in column 7.
    for (int d = 0; d < 7; ++d) days << loc.dayName(d == 0 ? 7 : d, QLocale::ShortFormat);
    // With "미결" in column 1, hour h stands in column h + 2: hour 23 in 25, the total in 26.
    for (int h = 0; h < 24; ++h) hours << QString::number(h);
    statgrid::MakeFixedColumns(spGrid[2], months, 4, 5);
    statgrid::MakeFixedColumns(spGrid[3], days, 5.5, 6);
    statgrid::MakeFixedColumns(spGrid[4], hours, 4, 4.5);
    statgrid::MakeFixedColumns(spGrid[6], {QStringLiteral("포장"), QStringLiteral("비포장")}, 6, 6);
    // The months and the days share a line; both show whole, as do the hours.
    for (int i : {2, 3, 4}) statgrid::ShowAllColumns(spGrid[i]);
}

int FR72030::Fill()
{
    CheckYear();
    const stats::YearFilter f = Filter();
    // The frame emptied grid 0: its one row comes back first.
    statgrid::Design(spList, QString::fromUtf8(kAnalysisCorners[0]), {QStringLiteral("건수")});
    QStringList notes;
    for (int i = 0; i < 8; ++i) {
        // A class expression gives columns from the values found; the other grids keep the columns
        // of InitSheet and just have their counts replaced.
        if (*kAnalysisClasses[i]) {
            const stats::CountTable t = stats::CountClassColumns(f, QString::fromLatin1(kAnalysisClasses[i]));
            statgrid::ShowColumns(spGrid[i], t, true);
        } else {
            const stats::CountTable t = stats::CountFixedColumns(f, stats::AnalysisFixedGrid(i));
            statgrid::ShowFixedCounts(spGrid[i], t);
            notes += t.notes;
        }
    }
    ShowNotes(notes);
    // Grid 0 has its one count row even for a year without accidents.
    return 1;
}

FR72035::FR72035(QWidget* parent) : YearlyReport(AnalysisDesign("FR72035", "인명사상 교통사고 분석2"), true, false, parent)
{
    QGridLayout* g = listPanel;
    const char* const captions[4] = {"< 운전자 연령별 교통사고 현황 >", "< 운전자 학력별 교통사고 현황 >",
                                     "< 운전자 경력별 교통사고 현황 >", "< 인명사상피해자 성별 및 연령별 교통사고 현황 >"};
    auto* unit = new QLabel(QStringLiteral("(단위:건)"), this);
    g->addWidget(unit, 0, 0, Qt::AlignRight);
    // Row 0 holds the unit, so the captions stand in rows 1, 3, 5 and 7, and row 9 takes the spare
    // height.
    for (int i = 0; i < 4; ++i) {
        spGrid[i] = NewGrid(i);
        g->addWidget(Caption(QString::fromUtf8(captions[i])), 1 + 2 * i, 0);
        g->addWidget(spGrid[i], 2 + 2 * i, 0);
    }
    g->setRowStretch(9, 1);
    FinishLoad();
}

namespace {
const char* const kSexCorners[4] = {"연령", "학력", "경력", "연령"};
}

void FR72035::InitSheet()
{
    for (int i = 0; i < 4; ++i)
        statgrid::Design(spGrid[i], QString::fromUtf8(kSexCorners[i]), {QStringLiteral("남"), QStringLiteral("여")});
    // The schooling columns are made once, from the codes of the moment.
    statgrid::MakeFixedColumns(spGrid[1], QStringList{QStringLiteral("미결")} + statgrid::SchoolNames(), 0, 0);
}

int FR72035::Fill()
{
    CheckYear();
    const stats::YearFilter f = Filter();
    const int year = seam::clock().today().year();
    statgrid::Design(spList, QString::fromUtf8(kSexCorners[0]), {QStringLiteral("남"), QStringLiteral("여")});
    QStringList notes;
    // One table serves the four counts, so it must be shown and its notes taken before the next
    // count overwrites it.
    stats::CountTable t = stats::CountDriverYearColumns(f, QStringLiteral("i.birthday"), QStringLiteral("세"), year);
    statgrid::ShowColumns(spGrid[0], t, true);
    notes += t.notes;
    // Besides the names the grid has "미결" and the total, hence maxCols - 2: 7 columns take 5 names
    // at most. Codes added since the columns were made are cut off, as they have no column.
    t = stats::CountDriverSchool(f, statgrid::SchoolNames().mid(0, spGrid[1]->maxCols() - 2));
    statgrid::ShowFixedCounts(spGrid[1], t);
    notes += t.notes;
    t = stats::CountDriverYearColumns(f, QStringLiteral("i.krdate"), QStringLiteral("년"), year);
    statgrid::ShowColumns(spGrid[2], t, true);
    notes += t.notes;
    t = stats::CountVictimAges(f);
    statgrid::ShowColumns(spGrid[3], t, true);
    notes += t.notes;
    ShowNotes(notes);
    return 1;
}
