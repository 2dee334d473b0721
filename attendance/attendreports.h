// The attendance reports on the report frame: by course (FR51020), by driver
// (FR51027), by vehicle (FR51032) and the monthly attendance book (FR51040).
#pragma once

#include "attenddata.h"
#include "reportframe.h"

#include <QHash>

// Reports over a period of dispatch rows: "기간:" (always applied) with this month.
class AttendPeriodReport : public ReportForm {
    Q_OBJECT
public:
    explicit AttendPeriodReport(const Design& design, QWidget* parent = nullptr);

protected:
    // The period and the workplace chosen.
    attend::ReportFilter Filter() const;
    QString PeriodText() const;
};

class FR51032 : public AttendPeriodReport {
    Q_OBJECT
public:
    explicit FR51032(QWidget* parent = nullptr);

protected:
    QString BuildQuery(SqlParams& params) override;
    void FillRow(int, const Recordset&) override {}
    int Fill() override;
    void AddTotals() override { AddGrandTotal({4, 5}); }
    void InitSheet() override;
};

class FR51027 : public AttendPeriodReport {
    Q_OBJECT
public:
    explicit FR51027(QWidget* parent = nullptr);
    QString FilterSummary() const override;
    void OpenRow(int row) override;  // the remark entry
    // Full-day and half-day lists of a driver ("03, 05").
    QString FindWorkDays(const QString& code, QString* half) const;

protected:
    bool CanQuery() override;  // the period check
    QString BuildQuery(SqlParams& params) override;
    void FillRow(int, const Recordset&) override {}
    int Fill() override;
    void AddTotals() override { AddGrandTotal({7, 8}); }
    void InitSheet() override;

private:
    attend::ReportFilter DriverFilter() const;
    void LoadWorkDays();
    QHash<QString, QPair<QString, QString>> workDays_;
};

class FR51020 : public AttendPeriodReport {
    Q_OBJECT
public:
    explicit FR51020(QWidget* parent = nullptr);

protected:
    QString BuildQuery(SqlParams& params) override;
    void FillRow(int, const Recordset&) override {}
    int Fill() override;
    void InitSheet() override;
    QString PrintHeadLeft() const override;
};

class FR51040 : public ReportForm {
    Q_OBJECT
public:
    explicit FR51040(QWidget* parent = nullptr);
    QComboBox* cmbMonth = nullptr;

protected:
    bool CanQuery() override;  // the month's form
    // The book is read by the data library (ReadMonthlyBook).
    QString BuildQuery(SqlParams&) override { return {}; }
    void FillRow(int, const Recordset&) override {}
    int Fill() override;
    void InitSheet() override;
    QString PrintHeadLeft() const override;
    QWidget* FirstFilter() const override;

private:
    std::optional<qint64> Office() const;
};
