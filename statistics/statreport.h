// What the statistics screens share on top of the report frame: one top bar
// with the buttons, several count grids under captions, the count tables of
// the data library written into grids, and the yearly accident filter bar.
#pragma once

#include "reportframe.h"
#include "statdata.h"

class QComboBox;
class QGridLayout;
class QLabel;

namespace statgrid {

// A read-only count grid with its corner text and row headers.
void Design(grid::SpreadGrid* g, const QString& corner, const QStringList& rowHeaders);
// Columns from the table (headers, number cells, counts), then "계" with each
// row's sum when `total`; no columns at all for a table without columns.
void ShowColumns(grid::SpreadGrid* g, const stats::CountTable& t, bool total);
// Fixed count columns with their headers and widths, then "계" with its sums.
void MakeFixedColumns(grid::SpreadGrid* g, const QStringList& headers, double width, double totalWidth);
// The grid is never narrower than its columns: all of them show without scrolling.
void ShowAllColumns(grid::SpreadGrid* g);
// Clears the count columns and writes the table's counts (cols[0] = column 1).
void ShowFixedCounts(grid::SpreadGrid* g, const stats::CountTable& t);
// The names of base-code group 01 (schooling), in cache order.
QStringList SchoolNames();

}  // namespace statgrid

class StatReport : public ReportForm {
    Q_OBJECT
public:
    // Information boxes for the rows a fill left out (each text once).
    static void ShowNotes(const QStringList& notes);

protected:
    // Designs with Design::oneBar; several grids with Design::gridPanel.
    explicit StatReport(const Design& d, QWidget* parent = nullptr);
    // The print and Excel buttons are hidden unless the variant has them.
    void ButtonsShown(bool printAndExcel);
    // Grid 0 is spList; the others are made here, for the frame's listPanel (Design::gridPanel).
    grid::SpreadGrid* NewGrid(int index);
    QLabel* Caption(const QString& text, bool heading = false);

    // A failed refresh: the count grids of a panel as the window opened them.
    void ShowNothing() override;
    // Not used: the statistics fill through Fill().
    QString BuildQuery(SqlParams&) override { return {}; }
    void FillRow(int, const Recordset&) override {}
};

// The yearly accident filter bar: year, side, reporting state, workplace.
class YearlyReport : public StatReport {
    Q_OBJECT
public:
    QComboBox* cmbYear = nullptr;
    QComboBox* cmbType[2] = {nullptr, nullptr};   // 0 reporting state, 1 side

    stats::YearFilter Filter() const;
    QString FilterSummary() const override;
    // The year box holds four digits; otherwise a warning and false.
    bool CheckYear();

protected:
    // labels: "년도:" and "지역:"; yearClick: choosing a year queries.
    YearlyReport(const Design& d, bool labels, bool yearClick, QWidget* parent);
    QWidget* FirstFilter() const override;
};

// 총 교통사고 현황: months by kind, injury and damage.
class FR72010 : public YearlyReport {
    Q_OBJECT
public:
    explicit FR72010(QWidget* parent = nullptr);

protected:
    void InitSheet() override;
    int Fill() override;
    void AddTotals() override;
};

// 전년도 교통사고 현황: injured persons by date.
class FR72015 : public YearlyReport {
    Q_OBJECT
public:
    explicit FR72015(QWidget* parent = nullptr);

protected:
    void InitSheet() override;
    int Fill() override;
    void AddTotals() override { AddGrandTotal({2, 3, 4}); }
};

// 교통사고차량 제작사별 연식별 현황: makers by model year.
class FR72020 : public YearlyReport {
    Q_OBJECT
public:
    explicit FR72020(QWidget* parent = nullptr);

protected:
    void InitSheet() override;
    int Fill() override;
    void AddTotals() override { AddGrandTotal({2, 3, 4, 5, 6, 7, 8}); }
};

// 운전자 사고원인별 교통사고 건수: accidents by cause.
class FR72025 : public YearlyReport {
    Q_OBJECT
public:
    explicit FR72025(QWidget* parent = nullptr);

protected:
    void InitSheet() override;
    int Fill() override;
    void AddTotals() override { AddGrandTotal({2}); }
};

// 인명사상 교통사고 분석1: eight one-row grids.
class FR72030 : public YearlyReport {
    Q_OBJECT
public:
    explicit FR72030(QWidget* parent = nullptr);
    grid::SpreadGrid* spGrid[8] = {};

protected:
    void InitSheet() override;
    int Fill() override;
};

// 인명사상 교통사고 분석2: four sex × class grids.
class FR72035 : public YearlyReport {
    Q_OBJECT
public:
    explicit FR72035(QWidget* parent = nullptr);
    grid::SpreadGrid* spGrid[4] = {};

protected:
    void InitSheet() override;
    int Fill() override;
};
