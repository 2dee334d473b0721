// "교통사고 추가, 수정": one traffic accident (tvsago_mast) with its driver and
// vehicle, and the people grid of its persons involved.
#pragma once

#include "listparts.h"
#include "recorddialog.h"

#include <QMap>

// Declares the accident dialog, which gives other forms and dialogs its controls and the number of
// the accident it holds. RecordDialog drives loading and saving through the protected overrides,
// while the public click and Disp methods serve the persons grid and the lookups. The number and
// the two flags at the end tell together whether the accident already exists in the database.
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class ZnDate;
class ZnText;
class ucFindBox;
namespace grid { class SpreadGrid; }

class FBSaGo_save : public RecordDialog {
    Q_OBJECT
public:
    explicit FBSaGo_save(QWidget* parent = nullptr);

    // A number that has no control gives null, as htField(4) does, because value() returns the
    // default for a missing key; hdField and cmbField behave the same way.
    ZnText* htField(int i) const { return ht_.value(i); }
    ZnDate* hdField(int i) const { return hd_.value(i); }
    QComboBox* cmbField(int i) const { return cmb_.value(i); }
    QPlainTextEdit* txtSub(int i) const { return i == 0 ? txtSub0_ : txtSub1_; }
    // The index must be 0 to 3, as the array is read without a check.
    QLabel* lblUserDetail(int i) const { return lblUser_[i]; }
    QLabel* lblNo = nullptr;
    QComboBox* cmbAreaPart = nullptr;
    ucFindBox* ufDriv = nullptr;
    ucFindBox* ufCar = nullptr;
    QLabel* imgPic = nullptr;
    QPlainTextEdit* txtBigo = nullptr;
    grid::SpreadGrid* spList = nullptr;
    QPushButton *btnDtlAdd = nullptr, *btnDtlEdit = nullptr, *btnDtlDel = nullptr, *btnbigo = nullptr,
                *btnDetailType2 = nullptr;

    qint64 AccidentNo() const { return m_nMno; }
    // Mode 1: whether the new accident has been inserted already.
    bool Stored() const { return stored_; }

    void btnDtlAdd_Click();
    void btnDtlEdit_Click();
    void btnDtlDel_Click();
    void btnDetailType2_Click();
    void btnbigo_Click();
    void DispUserDetails();
    void DispCarDetails();
    void DispPeopleList();

    void SyncUpdateSaGoPeople(RecordDialog* frm, int eUpdateMode);

protected:
    void ConnectOpener(QObject* opener) override;
    void ApplyPreset(const QString& param) override;
    QVariant KeyFromParam(const QString& param) const override;
    void AfterLoad(const Recordset& rs) override;
    bool PrepareSave() override;
    bool ProcSave() override;
    void InsertExtras(QList<QPair<QString, QVariant>>& extras) const override;
    // Is 0 until a new accident has been inserted.
    QVariant KeyValue() const override { return m_nMno; }
    bool AfterWrite() override;
    QString AddedRecText() const override;
    void ClearOther() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MakeControls();
    void AddFields();
    void LayOut();
    void Connect();
    void openPerson(int mode, const QString& param);
    // The persons grid's one row reader (the fill and a saved person's row).
    listparts::RowWriter PersonRowWriter(RowReader& rd);
    qint64 selectedPerson() const;

    QMap<int, ZnText*> ht_;
    QMap<int, ZnDate*> hd_;
    QMap<int, QComboBox*> cmb_;
    // In order: licence number, resident number, date of joining and education, filled by
    // DispUserDetails.
    QLabel* lblUser_[4] = {};
    QPlainTextEdit* txtSub0_ = nullptr;
    QPlainTextEdit* txtSub1_ = nullptr;
    QPushButton* btnClose1_ = nullptr;
    qint64 m_nMno = 0;
    bool stored_ = false;
    // True only while ProcSave runs an insert; AfterWrite reads it to decide whether to fetch the
    // new number.
    bool inserting_ = false;
};
