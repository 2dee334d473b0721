// The three repair reports and the purchases-by-storehouse report on the
// report frame.
#pragma once

#include "reportframe.h"
#include "repairlogic.h"

#include <QHash>

// 차량별 / 업체별 / 일자별 정비내역: the repair lines with their vehicle and
// repairer, one "[소 계]" per key and the "[합 계]" at the end. The members
// differ in their order, their column places and their key.
class RepairReportForm : public ReportForm {
    Q_OBJECT
public:
    RepairReportForm(repairs::RepairReport r, QWidget* parent);

    ucFindBox* ufCar[2] = {nullptr, nullptr};
    ucFindBox* ufCust = nullptr;

    repairs::RepairReport report() const { return r_; }
    // Grid columns of the values shown in every member.
    static constexpr int ColDetails = 5, ColQnt = 6, ColTotal = 7, ColBigo = 8, ColSeq = 9;
    // FR32020's hidden column holding the repairer's code.
    static constexpr int ColCustCode = 10;

protected:
    QString BuildQuery(SqlParams& params) override;
    void FillRow(int row, const Recordset& rs) override;
    void AddTotals() override;
    QString OwnSummary() const override;
    void InitSheet() override;

private:
    repairs::RepairReport r_;
    // Columns of 등록지, 차량번호, 정비일자 and 거래처 in this member.
    int colOffice_ = 1, colCar_ = 2, colDate_ = 3, colCust_ = 4;
};

// 차량별 정비내역: the repair lines of each vehicle by workplace and number plate, a subtotal per vehicle.
class FR32015 : public RepairReportForm {
    Q_OBJECT
public:
    explicit FR32015(QWidget* parent = nullptr) : RepairReportForm(repairs::RepairReport::FR32015, parent) {}
};

// 업체별 거래내역: the repair lines of each repairer by short name, a subtotal per repairer.
class FR32020 : public RepairReportForm {
    Q_OBJECT
public:
    explicit FR32020(QWidget* parent = nullptr) : RepairReportForm(repairs::RepairReport::FR32020, parent) {}
};

// 일자별 정비내역: the repair lines by date, a subtotal per day.
class FR32025 : public RepairReportForm {
    Q_OBJECT
public:
    explicit FR32025(QWidget* parent = nullptr) : RepairReportForm(repairs::RepairReport::FR32025, parent) {}
};

// 창고별 매입현황: the accounting product's purchase lines of a period, of one
// storehouse and product when chosen, with a "[합 계]".
class FR33010 : public ReportForm {
    Q_OBJECT
public:
    explicit FR33010(QWidget* parent = nullptr);
    ucFindBox* ufProd = nullptr;
    QString FilterSummary() const override;

protected:
    QString BuildQuery(SqlParams& params) override;
    void FillRow(int row, const Recordset& rs) override;
    void AddTotals() override;
    void InitSheet() override;

private:
    // Storehouse names by code, as the combo listed them at opening.
    QHash<qint64, QString> storeNames_;
};
