// "교통사고 관리": the accident list with side, workplace and search filters;
// adds and edits through the accident dialog, deletes accidents with their
// persons, prints and exports the list.
#pragma once

#include "listform.h"

class QComboBox;
class RecordDialog;

class FBSaGo_admin : public ListForm {
    Q_OBJECT
public:
    explicit FBSaGo_admin(QWidget* parent = nullptr);
    ~FBSaGo_admin() override;

    QComboBox* cmbAreaPart = nullptr;
    QComboBox* cmbType = nullptr;

    void btnAdd_Click() override;
    void btnEdit_Click() override;
    void btnDel_Click() override;

    Q_INVOKABLE void SyncUpdateSaGo(RecordDialog* frm, int eUpdateMode);

protected:
    QString ListQuery(SqlParams& params, const QString& key) override;
    listparts::RowWriter RowWriterOf(RowReader& rd) override;
};
