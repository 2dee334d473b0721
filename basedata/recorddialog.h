// The record-dialog contract every add/edit dialog of the program follows:
// the opener loads the dialog, calls SetFormMode (1 new, 2 edit; itself or
// no caller; a preset or the key), runs it modally and, for an add, may read
// AddedRec. The dialog saves in a fixed order, calls the opener back by name
// (SyncUpdate<Kind>(dialog, mode)) and floats "자료가 저장되었습니다.".
#pragma once

#include "lookup.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class ZnText;
class QPushButton;

enum eFormMode : int { fmNone = 0, fmNew = 1, fmEdit = 2 };

class RecordDialog : public QDialog, public IRecordDialog {
    Q_OBJECT
public:
    struct Contract {
        QString formName;      // "FBCode_save"
        QString modeWord;      // caption word: "기초코드"
        QString callback;      // opener's method: "SyncUpdateCode"
        QString ownerForm;     // the list form that owns the register: "FBCode_admin"
        QString ownerTitle;    // its menu title for the rights check: "[토반]기초코드 관리"
    };
    explicit RecordDialog(Contract contract, QWidget* parent = nullptr);
    ~RecordDialog() override;

    // Mode 1 or 2; Frm is called back after each save (nullptr: nobody).
    // Opened from anywhere but the owning list form, the user needs that
    // form's menu right; without it the refusal is shown and false returned.
    bool SetFormMode(int Mode, QObject* Frm, const QString& param) override;
    QDialog* dialog() override { return this; }
    int Mode() const { return m_nMode; }
    QObject* Caller() const { return m_frmCaller; }
    // After an add: key, NUL, display text (empty when nothing was added).
    QString AddedRec() const override { return m_sAddedRec; }

    // Runs the dialog through the modal seam; 0 without showing when
    // SetFormMode has not put it into a mode.
    int ShowModal();

    // The save button (and F2): leave check of the focused field, the
    // dialog's checks, ProcSave, AddedRec, the callback, the notice, then
    // continue-adding (new records only) or close. True when a record was written.
    bool btnSave_Click();
    // The close button: leave check of the focused field, then close unsaved.
    void btnClose_Click();

    QCheckBox* chkContinueAdd = nullptr;
    QCheckBox* chkAutoCode = nullptr;   // set by dialogs with numbering
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;

    // The user's right to the register of ownerForm, checked as the menu
    // checks it; an opener that is that very form needs no further check.
    static bool MayOpenFrom(QObject* opener, const QString& ownerForm, const QString& ownerTitle);

    // A stored code missing from a combo's list is added as "<code> ??" and
    // selected, so it is shown as it is and saved back unchanged.
    static void ShowStoredCode(class QComboBox* cmb, const QString& sCode);

protected:
    virtual void ApplyPreset(const QString& param) { Q_UNUSED(param); }
    virtual void DispRec(const QString& key) = 0;
    // The dialog's own preparation and checks before ProcSave, in its order.
    virtual bool PrepareSave() = 0;
    virtual bool ProcSave() = 0;
    virtual void AfterProcSave() {}
    // key + NUL + display text for AddedRec after an add; empty: none kept.
    virtual QString AddedRecText() const { return {}; }
    virtual void ClearFields() = 0;
    // The leave check of one field of the dialog; false keeps the focus there.
    virtual bool ValidateField(QWidget* field)
    {
        Q_UNUSED(field);
        return true;
    }
    // Message for a key typed into the locked key box.
    virtual QString LockedKeyMessage() const;

    // The row of check box and buttons at the bottom.
    QHBoxLayout* MakeButtonRow();
    // The key box (typed keys) and the numbering box, when the dialog has them.
    void SetupKeyBox(ZnText* keyBox, QCheckBox* autoCode = nullptr);
    ZnText* KeyBox() const { return keyBox_; }
    // CheckRequired on a text box: true when it is missing (message shown, focus there).
    static bool Missing(ZnText* box, const QString& sCaption, bool bZeroIsEmpty = false);
    bool AutoCodeOn() const;
    // Focus to the first input: the key box, or the next field when it is locked.
    void FocusFirstInput(QWidget* afterKey);
    // Runs the leave check of the focused field.
    bool LeaveCheck();

    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    const Contract contract_;
    int m_nMode = fmNone;
    QPointer<QObject> m_frmCaller;
    QString m_sAddedRec;

private:
    void autoCodeClicked(bool on);
    void applyAutoCodeLock(bool on);
    ZnText* keyBox_ = nullptr;
    QLineEdit* keyEdit_ = nullptr;
    bool loading_ = true;
    bool wired_ = false;
};
