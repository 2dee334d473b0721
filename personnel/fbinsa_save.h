// "사원 추가, 수정": adds or edits one employee of tvinsa_mast.
#pragma once

#include "recorddialog.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class ZnDate;
class ZnText;

class FBInsa_save : public RecordDialog {
    Q_OBJECT
public:
    explicit FBInsa_save(QWidget* parent = nullptr);

    // The controls the callers read, by their indexes.
    ZnText* htField(int i) const { return ht_.value(i); }
    ZnDate* hdField(int i) const { return hd_.value(i); }
    QComboBox* cmbField(int i) const { return cmb_.value(i); }
    QPlainTextEdit* txtSub(int i) const { return i == 0 ? txtSub0_ : i == 1 ? txtSub1_ : nullptr; }
    QComboBox* cmbAreaPart = nullptr;
    QLabel* imgPic = nullptr;
    QPushButton* btnZipcode[2] = {nullptr, nullptr};
    QPushButton* btnTxtZoom[2] = {nullptr, nullptr};
    QPushButton* btnHelpPicture = nullptr;

    // The memo editor for txtSub(i) (buttons, F11, F12).
    void btnTxtZoom_Click(int i);
    void btnZipcode_Click(int i);
    void btnHelpPicture_Click();
    // The photo file of the shown employee inside 사원사진 ("" when none).
    QString PhotoFile() const;
    // Whether a photo is shown.
    bool HasPhoto() const;

protected:
    void ConnectOpener(QObject* opener) override;
    void ApplyPreset(const QString& param) override;
    void AfterLoad(const Recordset& rs) override;
    bool AssignKey() override;
    bool PrepareSave() override;
    bool BeforeWrite() override;
    void InsertExtras(QList<QPair<QString, QVariant>>& extras) const override;
    QString AddedRecText() const override;
    void ClearOther() override;
    bool ValidateField(QWidget* field) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MakeControls();
    void AddFields();
    void LayOut();
    void Connect();
    void zipEnter(int row);
    void loadPhoto();
    bool ValidateCode();

    QMap<int, ZnText*> ht_;
    QMap<int, ZnDate*> hd_;
    QMap<int, QComboBox*> cmb_;
    QPlainTextEdit* txtSub0_ = nullptr;
    QPlainTextEdit* txtSub1_ = nullptr;
    QCheckBox* autoCode_ = nullptr;
};
