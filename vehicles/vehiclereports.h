// The seven vehicle reports on the report frame: one declaration driven by
// the report's description in the data logic (carlogic::ReportInfo/ReportColumns).
#pragma once

#include "carlogic.h"
#include "reportframe.h"

class ZnDate;

class VehicleReport : public ReportForm {
    Q_OBJECT
public:
    explicit VehicleReport(carlogic::CarReport report, QWidget* parent = nullptr);

    carlogic::CarReport report() const { return report_; }
    // hdField(0), hdField(1): the date range (none in FR31015).
    ZnDate* hdField(int i) const { return hd_[i]; }
    ucFindBox* ufCar(int i) const { return uf_[i]; }
    QComboBox* cmbDate = nullptr;  // FR31035: the contract kind

    // The filters as the data logic takes them.
    carlogic::CarReportFilter Filter() const;
    QString FilterSummary() const override;
    // Opens the row's vehicle in the vehicle dialog (edit, no caller); no re-query.
    void OpenRow(int row) override;
    int KeyColumn() const;

protected:
    QString BuildQuery(SqlParams& params) override;
    void FillRow(int row, const Recordset& rs) override;
    void AddTotals() override;
    void InitSheet() override;
    QWidget* FirstFilter() const override;

private:
    carlogic::CarReport report_;
    ZnDate* hd_[2] = {nullptr, nullptr};
    ucFindBox* uf_[2] = {nullptr, nullptr};
};

// Registers the seven reports with the menu's form registry.
void RegisterVehicleReports();
