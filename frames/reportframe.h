// The frame every list report follows: a filter bar (workplace, optional
// period, storehouse combo, vehicle and employee ranges, the report's own
// filters) above a read-only
// grid; print preview with the filter summary as the left header, Excel
// export, a remembered window and column layout. A report is a Design (its
// variant) plus the virtuals for its query, fill, totals and summary.
#pragma once

#include "formlayout.h"
#include "sqlitedb.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class Recordset;
class ZnTerm;
class ucFindBox;
namespace grid { class SpreadGrid; }

// The labels of the rows a report adds below or between its data rows.
inline const QString kGrandTotalLabel = QStringLiteral("[합 계]");
inline const QString kSubTotalLabel = QStringLiteral("[소 계]");

class ReportForm : public QWidget {
    Q_OBJECT
public:
    // Heights of the data rows and of the header row, in the grid's units.
    static constexpr double kReportRowHeight = 12;
    static constexpr double kReportHeaderHeight = 13.3;

    // Function keys a report answers (F3 first filter, F5 query, F7 print, F8 Excel).
    enum Key { KeyF3 = 1, KeyF5 = 2, KeyF7 = 4, KeyF8 = 8, AllKeys = 15 };
    // Header-click sorting: off, or data rows only (total and subtotal rows stay put).
    enum class Sort { Off, DataOnly };

    struct Design {
        QString formName;   // "FR22015"
        QString caption;    // "사원입사현황"
        bool wide = false;  // 14000 twips instead of 10000
        bool period = false;
        bool periodTicked = false;
        // The variant's frame-level choices; the defaults are the personnel reports'.
        bool employeeRange = true;   // the ufDriv pair and its summary piece
        bool workplace = true;       // cmbAreaPart and its summary piece
        bool listAtLoad = false;     // query once the window is up
        int keys = AllKeys;
        Sort sort = Sort::DataOnly;
        bool rowOpen = true;         // double-click and Enter call OpenRow
        int widthTwips = 0;          // 0: from `wide`
        int heightTwips = 9195;
        bool activateFirstRow = false;  // after a query: row 1 instead of the last row
        int totalLabelCol = 1;          // where "[합 계]" and "[소 계]" stand
        double printMarginLeftRight = 0.3;  // inches, when no margins are saved
        // A fixed-size window: keeps its design size, reads and writes no
        // layout file, no grid menu and no column-width saving.
        bool fixedSize = false;
        QString workplaceLabel = QStringLiteral("근무지:");  // the combo's label ("등록지:", "창고:"; empty: none)
        bool workplaceStores = false;  // cmbAreaPart lists storehouses instead of workplaces
        // The period's caption: the tick box's, or the label's when it always applies.
        QString periodLabel = QStringLiteral("기간:");
        bool periodAlways = false;  // no tick box: a plain label, and the period always applies
        // The storehouse combo cmbSHouse after the period: picking empties the
        // grid, Enter in it queries.
        bool storehouse = false;
        QString storehouseLabel = QStringLiteral("지역코드:");
        // The vehicle range txtFind[0..1] under "차량번호:", in the second bar
        // (or the top bar, after the storehouse combo); a change empties the grid.
        bool vehicleRange = false;
        bool vehicleRangeTop = false;
        int rangeBoxTwips = 870;  // width of each range box
        // One bar: 조회 and 인쇄 join the top bar before 엑셀 (the second bar stays empty).
        bool oneBar = false;
        // The grid area is the panel listPanel, where the report lays out spList
        // and grids of its own.
        bool gridPanel = false;
    };
    ReportForm(const Design& design, QWidget* parent = nullptr);
    ~ReportForm() override;

    QComboBox* cmbAreaPart = nullptr;
    QCheckBox* chkTerm = nullptr;  // reports with a period
    ZnTerm* hmDate = nullptr;
    ucFindBox* ufDriv[2] = {nullptr, nullptr};
    QComboBox* cmbSHouse = nullptr;  // reports with the storehouse combo
    // The vehicle range (0, 1) and a report's own third range box (2, the course).
    QLineEdit* txtFind[3] = {nullptr, nullptr, nullptr};
    QPushButton *btnQuery = nullptr, *btnPrint = nullptr, *btnExcel = nullptr, *btnClose = nullptr;
    grid::SpreadGrid* spList = nullptr;

    const Design& design() const { return design_; }

    // Query and fill (with totals); the number of records read.
    int Refresh_Sheet();
    // Empties the grid (a filter changed, so the rows no longer match it).
    void ClearList();
    void btnPrint_Click();
    QString btnExcel_Click();
    // The left page header: "( workplace[, period][, 차량: range][, 사원: range][, own] )".
    virtual QString FilterSummary() const;
    // The row action of a double-click or Enter.
    virtual void OpenRow(int row);

    // Opens a row's record: reads the key from keyCol; open(key) shows the
    // record dialog (false when it did not open); then re-queries and puts the
    // cursor back on the same row number.
    void OpenRecordThenRefresh(int row, int keyCol, const std::function<bool(const QString& key)>& open);
    // A total or subtotal row: kept in place by sorting.
    bool IsTotalRow(int row) const;
    // Sorts the data rows by a column; total and subtotal rows stay where they
    // are, and data rows never cross them (each group sorts within itself).
    void SortDataRows(int col, bool ascending);

protected:
    // Finishes the set-up, last in the most derived constructor (own filters
    // added first): grid design, layout file, and the first query of a report
    // listed at load.
    void FinishLoad();
    // The report's statement; frame conditions are added by AddFrameConds.
    virtual QString BuildQuery(SqlParams& params) = 0;
    virtual void FillRow(int row, const Recordset& rs) = 0;
    // Reads and fills the rows; the number of records. Reports that do not
    // fill from one statement override it (the grid is empty on entry); a
    // DbError it throws is shown as Refresh_Sheet's fault and lists nothing.
    virtual int Fill();
    // What a refresh that failed part-way leaves: every grid and figure of the
    // report empty (by default the grid's rows). Reports with more grids or
    // figures than spList empty them too.
    virtual void ShowNothing();
    // Checked before the grid is emptied: false leaves the listing as it is
    // (a filter the report refuses, with its own message).
    virtual bool CanQuery() { return true; }
    // Total and subtotal rows after a fill with rows (AddGrandTotal, InsertSubTotal).
    virtual void AddTotals() {}
    // The print's left header: the escaped filter summary, or a block of
    // header codes of the report's own (ApprovalBoxHeader).
    virtual QString PrintHeadLeft() const;
    // The print's title: the caption without the form name.
    virtual QString PrintTitle() const;
    // Pieces of the summary before " )".
    virtual QString OwnSummary() const { return {}; }
    // Called after the row count is known (count labels).
    virtual void AfterCount(int n) { Q_UNUSED(n); }
    // Column settings after CommonSpreadDesign.
    virtual void InitSheet() {}
    // Where F3 puts the focus: the period's start, else the workplace combo.
    virtual QWidget* FirstFilter() const;

    // " AND <workplace> = ?", the code range and the period, values appended.
    QString AddFrameConds(SqlParams& params, const QString& sOfficeCol, const QString& sCodeCol,
                          const QString& sDateCol) const;
    // AddFrameConds as a callable, for a statement built in a data library.
    using FrameConds = std::function<QString(SqlParams& params, const QString& sOfficeCol, const QString& sCodeCol,
                                             const QString& sDateCol)>;
    FrameConds FrameCondsFn() const;
    // The "[합 계]" row with a sum over every data row in each column given.
    void AddGrandTotal(const QList<int>& sumCols);
    // Headers and widths (0 = default, < 0 hidden) of the grid's columns.
    void SetColumns(const QStringList& headers, const QList<double>& widths);
    static QString OfficeName(qint64 code);
    // "a ~ b", or "전체" when both are empty.
    static QString RangeText(const QString& a, const QString& b);
    // A range box twips wide whose change empties the grid (the course box).
    QLineEdit* AddRangeBox(int twips);
    // Whether the period applies: always, or when its box is ticked.
    bool PeriodOn() const;

    QHBoxLayout* leadFilters = nullptr;    // first in the top bar, before the workplace
    QHBoxLayout* topFilters = nullptr;     // last in the top bar
    QHBoxLayout* rangeFilters = nullptr;   // in the second bar, between the vehicle and the employee range
    QHBoxLayout* bottomFilters = nullptr;  // after the employee range
    QGridLayout* listPanel = nullptr;      // Design::gridPanel: the grids' panel
    Design design_;

    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    FormGeometryMark mark_;
    int givenWidth_ = 0;   // the window width the frame last gave (0: none known)
    int sortCol_ = 0;
    bool sortAsc_ = true;
};

// The seven-line print header with the approval box of seven signature cells
// (담당 … 사장) at the right; leftLines (up to 7, plain text) stand at the left
// of lines 1 to 7, an empty one leaves its line's left part empty.
QString ApprovalBoxHeader(const QStringList& leftLines);

// The shared row action of reports whose rows open nothing.
void OpenRowDetail(int row);
