// "기초코드 추가, 수정": adds one base code to a group or renames one.
#pragma once

#include "recorddialog.h"

class QLabel;

class FBCode_save : public RecordDialog {
    Q_OBJECT
public:
    explicit FBCode_save(QWidget* parent = nullptr);

    // htField(0) the sub-code, htField(1) the name.
    ZnText* htField(int i) const { return htField_[i]; }
    QLabel* lblMaxlength = nullptr;
    // The full code of the record shown; set by DispRec and after an insert.
    QString m_sCode;

protected:
    void ConnectOpener(QObject* opener) override;
    void ApplyPreset(const QString& param) override;
    void DispRec(const QString& key) override;
    void AfterLoad(const Recordset& rs) override;
    bool AssignKey() override;
    bool ProcSave() override;
    QVariant KeyValue() const override { return m_sCode; }

private:
    ZnText* htField_[2] = {};
    QString m_sGroup;
    int subLen_ = 0;
};
