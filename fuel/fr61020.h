// 차량별 주유명세서: a period's fuel issues, one row per day and one column
// per vehicle, the day totals in column 1 and the period's in "합계".
#pragma once

#include "reportframe.h"

class FR61020 : public ReportForm {
    Q_OBJECT
public:
    explicit FR61020(QWidget* parent = nullptr);

    ucFindBox* ufProd = nullptr;
    QString FilterSummary() const override;

protected:
    QString BuildQuery(SqlParams&) override { return {}; }
    void FillRow(int, const Recordset&) override {}
    int Fill() override;
};
