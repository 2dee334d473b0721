// "상품 검색": picks a product; Result is code NUL name NUL the product's standard (규격).
#pragma once

#include "pickerbase.h"

class FBProd_sel : public PickerBase {
    Q_OBJECT
public:
    explicit FBProd_sel(QWidget* parent = nullptr);

protected:
    QString BuildQuery(const QString& sCond, const SqlParams& condParams, SqlParams& params) override;
    void FillRow(int row, const Recordset& rs) override;
    QString ResultOfRow(int row) const override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
};
