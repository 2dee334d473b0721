// The five detail dialogs of an employee (family, schooling, career,
// licences, personal history): one frame, one way of working, own fields.
#pragma once

#include "recorddialog.h"
#include "sqlitedb.h"

#include <QMap>

class QComboBox;
class ZnDate;
class ZnText;

// Detail kinds in the order of the employee list's tabs.
enum eInsaDetail : int { idFamily = 0, idSchool = 1, idCareer = 2, idLicense = 3, idEvent = 4 };

struct InsaDetailInfo {
    QString form;      // "FBInsa_save_sub1"
    QString word;      // "가족사항"
    QString table;     // "tvinsa_family"
};
const InsaDetailInfo& InsaDetail(int kind);

class InsaDetailDialog : public RecordDialog {
    Q_OBJECT
public:
    InsaDetailDialog(int kind, QWidget* parent = nullptr);
    int kind() const { return kind_; }

    ZnText* htField(int i) const { return ht_.value(i); }
    ZnDate* hdField(int i) const { return hd_.value(i); }
    QComboBox* cmbField(int i) const { return cmb_.value(i); }
    // seq of the row shown or just inserted; 0 before.
    qint64 m_nCode = 0;
    QString m_sUCode;

protected:
    void ConnectOpener(QObject* opener) override;
    void ApplyPreset(const QString& param) override { m_sUCode = param; }
    QVariant KeyFromParam(const QString& param) const override;
    void AfterLoad(const Recordset& rs) override;
    QString LoadFaultForm() const override;
    bool LoadStopsAtFault() const override { return true; }
    bool PrepareSave() override;
    void InsertExtras(QList<QPair<QString, QVariant>>& extras) const override;
    QVariant KeyValue() const override { return m_nCode; }
    bool AfterWrite() override;
    bool ValidateField(QWidget* field) override;

private:
    ZnText* text(int i);
    ZnDate* date(int i);
    QComboBox* combo(int i);
    int kind_;
    QMap<int, ZnText*> ht_;
    QMap<int, ZnDate*> hd_;
    QMap<int, QComboBox*> cmb_;
};

class FBInsa_save_sub1 : public InsaDetailDialog {
    Q_OBJECT
public:
    explicit FBInsa_save_sub1(QWidget* p = nullptr) : InsaDetailDialog(idFamily, p) {}
};
class FBInsa_save_sub2 : public InsaDetailDialog {
    Q_OBJECT
public:
    explicit FBInsa_save_sub2(QWidget* p = nullptr) : InsaDetailDialog(idSchool, p) {}
};
class FBInsa_save_sub3 : public InsaDetailDialog {
    Q_OBJECT
public:
    explicit FBInsa_save_sub3(QWidget* p = nullptr) : InsaDetailDialog(idCareer, p) {}
};
class FBInsa_save_sub4 : public InsaDetailDialog {
    Q_OBJECT
public:
    explicit FBInsa_save_sub4(QWidget* p = nullptr) : InsaDetailDialog(idLicense, p) {}
};
class FBInsa_save_sub5 : public InsaDetailDialog {
    Q_OBJECT
public:
    explicit FBInsa_save_sub5(QWidget* p = nullptr) : InsaDetailDialog(idEvent, p) {}
};

// The dialog of a detail kind.
InsaDetailDialog* NewInsaDetailDialog(int kind, QWidget* parent);
