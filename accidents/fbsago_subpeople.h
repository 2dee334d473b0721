// "가(피)해자 추가, 수정": one person involved in an accident (tvsago_people),
// with the property-damage and injury payment blocks.
#pragma once

#include "recorddialog.h"

#include <QMap>
#include <functional>

class QComboBox;
class QPushButton;
class ZnDate;
class ZnText;

class FBSaGo_subPeople : public RecordDialog {
    Q_OBJECT
public:
    explicit FBSaGo_subPeople(QWidget* parent = nullptr);

    ZnText* htField(int i) const { return ht_.value(i); }
    ZnDate* hdField(int i) const { return hd_.value(i); }
    QComboBox* cmbField(int i) const { return cmb_.value(i); }
    QPushButton* btnZipcode = nullptr;

    // The person's key: 0 for a new person, the new autonumber after an insert.
    qint64 m_nSeq = 0;
    qint64 AccidentNo() const { return m_nMno; }

    // A new accident not stored yet: the first person's save stores it
    // through storeParent (the new accident number, 0 on failure) in the
    // same transaction as the person; when the person's insert fails,
    // everything is rolled back and parentRolledBack runs.
    void SetParentStore(std::function<qint64()> storeParent, std::function<void()> parentRolledBack);

    void btnZipcode_Click();

protected:
    void ConnectOpener(QObject* opener) override;
    void ApplyPreset(const QString& param) override;
    QVariant KeyFromParam(const QString& param) const override;
    void AfterLoad(const Recordset& rs) override;
    bool PrepareSave() override;
    bool ProcSave() override;
    bool BeforeWrite() override;
    void InsertExtras(QList<QPair<QString, QVariant>>& extras) const override;
    QVariant KeyValue() const override { return m_nSeq; }
    bool AfterWrite() override;
    void ClearOther() override { m_nSeq = 0; }
    bool ValidateField(QWidget* field) override;

private:
    void MakeControls();
    void AddFields();
    void LayOut();
    void Connect();
    void zipEnter();

    QMap<int, ZnText*> ht_;
    QMap<int, ZnDate*> hd_;
    QMap<int, QComboBox*> cmb_;
    qint64 m_nMno = 0;
    bool nameChecked_ = false;
    std::function<qint64()> storeParent_;
    std::function<void()> parentRolledBack_;
};
