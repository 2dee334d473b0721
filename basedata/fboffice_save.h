// "사업장 추가, 수정": adds or edits one workplace.
#pragma once

#include "recorddialog.h"

// Dialog for one workplace in which RecordDialog runs the load and save, while these overrides add
// the duplicate check, the reload of names and the link to the list.
class FBOffice_save : public RecordDialog {
    Q_OBJECT
public:
    explicit FBOffice_save(QWidget* parent = nullptr);

    // htField(0) code, htField(1) name, htField(13) remark.
    ZnText* htField(int i) const;
    QCheckBox* chkHidden = nullptr;

protected:
    void ConnectOpener(QObject* opener) override;
    // Text that is empty or not a number gives key 0.
    QVariant KeyFromParam(const QString& param) const override { return param.toLongLong(); }
    bool BeforeWrite() override;
    void AfterProcSave() override;
    QString AddedRecText() const override;
    bool ValidateField(QWidget* field) override;
    QString LockedKeyMessage() const override;

private:
    ZnText* code_ = nullptr;
    ZnText* name_ = nullptr;
    ZnText* bigo_ = nullptr;
};
