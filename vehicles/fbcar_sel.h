// "차량 검색": the vehicle picker behind the vehicle lookup; may add or edit
// vehicles in the vehicle dialog, which calls SyncUpdateDCar back.
#pragma once

#include "pickerbase.h"

class RecordDialog;

class FBCar_sel : public PickerBase {
    Q_OBJECT
public:
    explicit FBCar_sel(QWidget* parent = nullptr);

    QPushButton* btnAdd = nullptr;
    QPushButton* btnEdit = nullptr;

    void btnAdd_Click();
    void btnEdit_Click();
    // The key of the active row; 0 when the list is empty.
    qint64 GetSelCode() const;

    void SyncUpdateDCar(RecordDialog* frm, int eUpdateMode);

protected:
    QString BuildQuery(const QString& sCond, const SqlParams& condParams, SqlParams& params) override;
    void FillRow(int row, const Recordset& rs) override;
    QString ResultOfRow(int row) const override;
    void keyPressEvent(QKeyEvent* e) override;
};
