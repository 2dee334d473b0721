// The fuel issue register: a day's fuel sale lines of one product and tank,
// entered in place. Each cell is written when it is left, through the fuel
// posting (fuelposting.h), which keeps the vehicle's balance and the tank's
// stock in step.
#pragma once

#include "entryrowform.h"

class QComboBox;
class QLabel;
class ZnDate;
class ZnText;
class ucFindBox;

class FSCarOil_save : public EntryRowForm {
    Q_OBJECT
public:
    enum Col { cVehicle = 1, cQnt = 2, cPrice = 3, cTotal = 4, cRemark = 5, cCust = 6, cCode = 7 };

    explicit FSCarOil_save(QWidget* parent = nullptr);

    QComboBox* cmbSHouse = nullptr;
    ZnDate* hdDate = nullptr;
    ucFindBox* ufProd = nullptr;
    ZnText* htPrice = nullptr;

    // The default price box left: the entry row takes a changed price.
    void htPrice_LostFocus();
    // Whether Enter was pressed in the grid since the current cell's edit began.
    bool EnterKey() const { return enterKey_; }

protected:
    QString BuildQuery(SqlParams& params) override;
    QString LineQuery(SqlParams& params, const QString& key) override;
    void FillRow(int row, const Recordset& rs) override;
    void PresetEntryRow(int row) override;
    bool CheckCell(CellEdit& e) override;
    bool RuleWithoutChange(int col, int row) const override;
    bool EntryRowReady(int row) const override;
    WriteResult InsertLine(int row) override;
    WriteResult UpdateLine(const QString& key, const CellEdit& e) override;
    WriteResult DeleteLine(const QString& key, int row) override;
    QWidget* FirstFilter() const override;
    QString PrintSummary() const override;
    void closeEvent(QCloseEvent* e) override;

private:
    qint64 Tank() const;
    void OnLeaveCell(int col, int row, int newCol, int newRow, bool* cancel);
    QWidget* header_ = nullptr;
    bool enterKey_ = false;
    QString loadedProduct_, loadedPrice_, priceAtFocus_;
};
