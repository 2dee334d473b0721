// The five accident reports on the report frame.
#pragma once

#include "reportframe.h"
#include "sagologic.h"

// The filters the accident reports share beyond the frame's: 가/피해 and
// 신고구분 (and 사고구분 where the report has it), each clearing the list.
class SagoReport : public ReportForm {
    Q_OBJECT
public:
    SagoReport(const Design& d, bool withKind, const QString& reportAll, QWidget* parent);
    // [0] 신고구분, [1] 가/피해, [2] 사고구분 (nullptr without it).
    QComboBox* cmbType[3] = {nullptr, nullptr, nullptr};
    sagologic::ReportFilter Filter() const;

protected:
    QString PrintTitle() const override;
    QString OwnSummary() const override;
};

// Opens the accident of the row (number in keyCol) for editing, without a
// caller; the report is queried again afterwards.
void OpenSaGoRecord(ReportForm* f, int row, int keyCol);

// 사고정보현황(일자별/사원별/근무지별): accidents in three orders.
class AccidentListReport : public SagoReport {
    Q_OBJECT
public:
    AccidentListReport(const Design& d, sagologic::AccidentOrder order, QWidget* parent);
    void OpenRow(int row) override;
    int NumberCol() const;

protected:
    QString BuildQuery(SqlParams& params) override;
    void FillRow(int row, const Recordset& rs) override;
    void InitSheet() override;

private:
    sagologic::AccidentOrder order_;
};

// 사고정보현황(일자별): every accident of the period by date and time, with its remark.
class FR41015 : public AccidentListReport {
    Q_OBJECT
public:
    explicit FR41015(QWidget* parent = nullptr);
};
// 사고정보현황(사원별): the accidents grouped by the employee involved, each by date and time.
class FR41020 : public AccidentListReport {
    Q_OBJECT
public:
    explicit FR41020(QWidget* parent = nullptr);
};
// 사고정보현황(근무지별): the accidents grouped by workplace, each by date and time.
class FR41025 : public AccidentListReport {
    Q_OBJECT
public:
    explicit FR41025(QWidget* parent = nullptr);
};

// 지출내역현황: payment blocks with a "[합 계]" row.
class FR41033 : public SagoReport {
    Q_OBJECT
public:
    explicit FR41033(QWidget* parent = nullptr);
    void OpenRow(int row) override;

protected:
    QString BuildQuery(SqlParams& params) override;
    void FillRow(int row, const Recordset& rs) override;
    void AddTotals() override { AddGrandTotal({4, 5, 6}); }
    void InitSheet() override;
};

// 가(피)해자 정보현황: the persons involved.
class FR41035 : public SagoReport {
    Q_OBJECT
public:
    explicit FR41035(QWidget* parent = nullptr);
    void OpenRow(int row) override;

protected:
    QString BuildQuery(SqlParams& params) override;
    void FillRow(int row, const Recordset& rs) override;
    void InitSheet() override;
};
