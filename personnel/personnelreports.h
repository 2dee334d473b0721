// The five personnel reports on the report frame.
#pragma once

#include "reportframe.h"

class QLabel;

// Opens the row's employee (code in keyCol) in the employee dialog, without a
// calling form; then the report is queried again.
void OpenInsaRecord(ReportForm* f, int row, int keyCol);

// 자격면허 현황: licences by workplace and employee.
class FR22005 : public ReportForm {
    Q_OBJECT
public:
    explicit FR22005(QWidget* parent = nullptr);
    QComboBox* cmbField0 = nullptr;

protected:
    QString BuildQuery(SqlParams& params) override;
    void FillRow(int row, const Recordset& rs) override;
    QString OwnSummary() const override;
    void InitSheet() override;
};

// 개인이력 현황: personal-history entries by workplace and employee.
class FR22010 : public ReportForm {
    Q_OBJECT
public:
    explicit FR22010(QWidget* parent = nullptr);
    QComboBox* cmbField0 = nullptr;

protected:
    QString BuildQuery(SqlParams& params) override;
    void FillRow(int row, const Recordset& rs) override;
    QString OwnSummary() const override;
    void InitSheet() override;
};

// 사원입사현황: employees hired in a period.
class FR22015 : public ReportForm {
    Q_OBJECT
public:
    explicit FR22015(QWidget* parent = nullptr);
    void OpenRow(int row) override;

protected:
    QString BuildQuery(SqlParams& params) override;
    void FillRow(int row, const Recordset& rs) override;
};

// 사원현황(1) and (2): the employees themselves by working state.
class EmployeeListReport : public ReportForm {
    Q_OBJECT
public:
    EmployeeListReport(const Design& d, bool wide, QWidget* parent);
    QComboBox* cmbField0 = nullptr;
    QLabel* lblCnt = nullptr;
    void OpenRow(int row) override;

protected:
    QString BuildQuery(SqlParams& params) override;
    void FillRow(int row, const Recordset& rs) override;
    QString OwnSummary() const override;
    // Enter in the working-state combo moves on as Tab does.
    void AfterCount(int n) override;

private:
    bool wide_;
};

// 사원현황(1): the employees with resident number, address, mobile, entry date and school, by postcode and address.
class FR22030 : public EmployeeListReport {
    Q_OBJECT
public:
    explicit FR22030(QWidget* parent = nullptr);
};

// 사원현황(2): the employees with their remark only, by workplace and number.
class FR22045 : public EmployeeListReport {
    Q_OBJECT
public:
    explicit FR22045(QWidget* parent = nullptr);
};
