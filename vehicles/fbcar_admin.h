// "차량정보 등록": the vehicle list of one or all workplaces with a search;
// adds and edits through the vehicle dialog, deletes vehicles no voucher
// uses, prints and exports the list.
#pragma once

#include "listform.h"

class QComboBox;
class RecordDialog;

class FBCar_admin : public ListForm {
    Q_OBJECT
public:
    explicit FBCar_admin(QWidget* parent = nullptr);
    ~FBCar_admin() override;

    QComboBox* cmbAreaPart = nullptr;
    QWidget* pnlTop = nullptr;
    QWidget* pnlBottom = nullptr;

    void btnAdd_Click() override;
    void btnEdit_Click() override;
    void btnDel_Click() override;
    // The left print header: "등록지: " and the workplace name (전지역 for all).
    QString PrintHeadLeft() const override;

    Q_INVOKABLE void SyncUpdateDCar(RecordDialog* frm, int eUpdateMode);

protected:
    QString ListQuery(SqlParams& params, const QString& key) override;
    listparts::RowWriter RowWriterOf(RowReader& rd) override;
    void AddWhenEmpty() override;
};
