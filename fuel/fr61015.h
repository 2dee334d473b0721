// 차량별 주유집계: a month of fuel issues per vehicle, a column per tank,
// with amount at the screen's unit price, rank, and page groups.
#pragma once

#include "fuelreports.h"
#include "reportframe.h"

class QComboBox;
class ZnText;

class FR61015 : public ReportForm {
    Q_OBJECT
public:
    explicit FR61015(QWidget* parent = nullptr);

    QComboBox* cmbMonth = nullptr;
    QComboBox* cmbField[2] = {nullptr, nullptr};  // 0 maker, 1 size
    ucFindBox* ufProd = nullptr;
    ZnText* htPrice = nullptr;

    // The storehouse columns start here; the three sum columns follow them.
    static constexpr int kFirstTankCol = 3;
    int TotalQtyCol() const { return kFirstTankCol + int(tanks_.size()); }
    QString FilterSummary() const override;

protected:
    QString BuildQuery(SqlParams&) override { return {}; }
    void FillRow(int, const Recordset&) override {}
    int Fill() override;
    QWidget* FirstFilter() const override;

private:
    QList<fuel::Storehouse> tanks_;
};
