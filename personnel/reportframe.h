// The frame every list report follows: a filter bar (workplace, optional
// period, employee range, the report's own filters) above a read-only grid;
// the query runs only on request; print preview with the filter summary as
// the left header, Excel export, and a remembered window and column layout.
#pragma once

#include "formlayout.h"
#include "sqlitedb.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class Recordset;
class ZnTerm;
class ucFindBox;
namespace grid { class SpreadGrid; }

class ReportForm : public QWidget {
    Q_OBJECT
public:
    // Heights of the data rows and of the header row, in the grid's units.
    static constexpr double kReportRowHeight = 12;
    static constexpr double kReportHeaderHeight = 13.3;

    struct Design {
        QString formName;   // "FR22015"
        QString caption;    // "사원입사현황"
        bool wide = false;  // 14000 twips instead of 10000
        bool period = false;
        bool periodTicked = false;
    };
    ReportForm(const Design& design, QWidget* parent = nullptr);
    ~ReportForm() override;

    QComboBox* cmbAreaPart = nullptr;
    QCheckBox* chkTerm = nullptr;  // reports with a period
    ZnTerm* hmDate = nullptr;
    ucFindBox* ufDriv[2] = {nullptr, nullptr};
    QPushButton *btnQuery = nullptr, *btnPrint = nullptr, *btnExcel = nullptr, *btnClose = nullptr;
    grid::SpreadGrid* spList = nullptr;

    // Query and fill; the number of rows.
    int Refresh_Sheet();
    void btnPrint_Click();
    QString btnExcel_Click();
    // The left page header: "( workplace[, period], 사원: range[, own] )".
    QString FilterSummary() const;
    // The row action of a double-click or Enter.
    virtual void OpenRow(int row);

protected:
    // Finishes the set-up (own filters added first): grid design, layout file.
    void FinishLoad();
    // The report's statement; frame conditions are added by AddFrameConds.
    virtual QString BuildQuery(SqlParams& params) = 0;
    virtual void FillRow(int row, const Recordset& rs) = 0;
    // Pieces of the summary before " )".
    virtual QString OwnSummary() const { return {}; }
    // Called after the row count is known (count labels).
    virtual void AfterCount(int n) { Q_UNUSED(n); }
    // Column settings after CommonSpreadDesign.
    virtual void InitSheet() {}

    // " AND <workplace> = ?", the code range and the period, values appended.
    QString AddFrameConds(SqlParams& params, const QString& sOfficeCol, const QString& sCodeCol,
                          const QString& sDateCol) const;
    // Opens an employee in the employee dialog (no caller), then re-queries
    // and puts the cursor back on the same row number.
    void OpenInsaRecord(int row, int keyCol);
    // Headers and widths (0 = default, < 0 hidden) of the grid's columns.
    void SetColumns(const QStringList& headers, const QList<double>& widths);
    static QString OfficeName(qint64 code);

    QHBoxLayout* topFilters = nullptr;     // after the period
    QHBoxLayout* bottomFilters = nullptr;  // after the employee range
    Design design_;

    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    FormGeometryMark mark_;
};

// The shared row action of reports whose rows open nothing.
void OpenRowDetail(int row);
