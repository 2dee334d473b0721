// "사원 검색": the employee picker; may add or edit employees through the
// employee dialog, which calls SyncUpdateInsa back.
#pragma once

#include "pickerbase.h"

class RecordDialog;

class FBInsa_sel : public PickerBase {
    Q_OBJECT
public:
    explicit FBInsa_sel(QWidget* parent = nullptr);

    QPushButton* btnRecAdd = nullptr;
    QPushButton* btnRecEdit = nullptr;

    void AddInsaRecord();
    void btnRecEdit_Click();
    QString GetSelCode() const;

    void SyncUpdateInsa(RecordDialog* frm, int eUpdateMode);

protected:
    QString BuildQuery(const QString& sCond, const SqlParams& condParams, SqlParams& params) override;
    void FillRow(int row, const Recordset& rs) override;
    QString ResultOfRow(int row) const override;
    void keyPressEvent(QKeyEvent* e) override;
};
