// "차량 추가, 수정": adds or edits one vehicle. Saving goes through the data
// logic (carlogic::SaveCar), which writes the vehicle with its customer and
// opening-balance rows in one transaction.
#pragma once

#include "carlogic.h"
#include "recorddialog.h"

class QComboBox;
class QPlainTextEdit;
class ZnDate;
class ZnText;

class FBCar_save : public RecordDialog, public ICarRecordView {
    Q_OBJECT
public:
    explicit FBCar_save(QWidget* parent = nullptr);

    // The numbering of the designed controls: htField(0..19), hdField(0..13),
    // cmbField(0) maker, cmbField(1) vehicle kind.
    ZnText* htField(int i) const { return ht_[i]; }
    ZnDate* hdField(int i) const { return hd_[i]; }
    QComboBox* cmbField(int i) const { return cmb_[i]; }
    QComboBox* cmbAreaPart = nullptr;
    QPlainTextEdit* txtBigo = nullptr;

    // The key of the vehicle shown; 0 until loaded or added.
    qint64 m_nCode = 0;

    // The values as the dialog would save them now.
    carlogic::CarRecord CurrentCar() const;
    carlogic::CarRecord SavedCar() const override { return saved_; }

protected:
    void ConnectOpener(QObject* opener) override;
    void ApplyPreset(const QString& param) override;
    QVariant KeyFromParam(const QString& param) const override { return param.trimmed().toLongLong(); }
    void AfterLoad(const Recordset& rs) override;
    bool ProcSave() override;
    QString AddedRecText() const override { return carlogic::CarPickResult(m_nCode, saved_.carno()); }
    bool ValidateField(QWidget* field) override;

private:
    void MakeControls();
    void AddFields();
    void LayOut();

    ZnText* ht_[20] = {};
    ZnDate* hd_[14] = {};
    QComboBox* cmb_[2] = {};
    carlogic::CarRecord saved_;
};
