// "거래처 검색": picks a trading partner; the find parameter tells the side
// wanted (kind NUL make type NUL office).
#pragma once

#include "basedatalogic.h"
#include "pickerbase.h"

class QCheckBox;
class QComboBox;

class FBCust_sel : public PickerBase {
    Q_OBJECT
public:
    explicit FBCust_sel(QWidget* parent = nullptr);

    QComboBox* cmbOrderBy = nullptr;
    QCheckBox* chkViewCName = nullptr;

protected:
    void ApplyParam(const QString& param) override;
    QString BuildQuery(const QString& sCond, const SqlParams& condParams, SqlParams& params) override;
    void FillRow(int row, const Recordset& rs) override;
    QString ResultOfRow(int row) const override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void viewCNameClicked();
    basedata::CustFilter filter_;
};
