// "근무지코드 관리": the list of workplaces with add, edit, delete, print and
// Excel. Every save and delete reloads the workplace names.
#pragma once

#include "listform.h"

class QCheckBox;
class RecordDialog;

class FBOffice_admin : public ListForm {
    Q_OBJECT
public:
    explicit FBOffice_admin(QWidget* parent = nullptr);
    ~FBOffice_admin() override;

    QWidget* pnlTop = nullptr;
    QWidget* pnlBottom = nullptr;
    QCheckBox* chkShowHidden = nullptr;

    void btnAdd_Click() override;
    void btnEdit_Click() override;
    void btnDel_Click() override;

    // Called by FBOffice_save after each save: 1 append a row, 2 rewrite the active row.
    Q_INVOKABLE void SyncUpdateOffice(RecordDialog* frm, int eUpdateMode);

protected:
    QString ListQuery(SqlParams& params, const QString& key) override;
    listparts::RowWriter RowWriterOf(RowReader& rd) override;
    QString CountWhere() const override;
};
