// The record-dialog contract every add/edit dialog of the program follows:
// the opener loads the dialog, calls SetFormMode (1 new, 2 edit; itself or
// no caller; a preset or the key), runs it modally and, for an add, may read
// AddedRec. The dialog saves in a fixed order, emits Saved (connected by
// ConnectOpener to the opener's SyncUpdate<Kind>(dialog, mode)) and floats
// "자료가 저장되었습니다.".
//
// A dialog lists its fields once, in a field table (AddField): column,
// control, kind, required caption and length. Loading, clearing, the checks
// before a save, the INSERT and UPDATE, the tab order and the box sizes all
// come from that table.
#pragma once

#include "listparts.h"
#include "lookup.h"
#include "sqlitedb.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class ZnText;
class QPushButton;

// One row of a dialog's field table.
struct RecordField {
    enum Kind {
        fkText,       // ZnText: the text as it stands
        fkNumber,     // ZnText of the number type: the value, `decimals` places (0: a whole number)
        fkDate,       // ZnDate: "YYYY-MM-DD" or ""
        fkListPos1,   // QComboBox of a fixed list: stores its position + 1 (0: nothing chosen)
        fkListPos,    // fixed list storing its position from 0 (-1: nothing chosen)
        fkFirstWord,  // items "code name": stores the code before the first blank
        fkCodeName,   // items the names of base codes: stores the name chosen
                      // (an editable combo: the text as it stands, shown as stored)
        fkWorkplace,  // workplace list, item data the workplace code: stores the code
        fkMemo,       // QPlainTextEdit: the whole text
        fkFlag,       // QCheckBox: 1 ticked, 0 not
        fkFindCode,   // ucFindBox: the code of the record found (loaded by FindName)
        fkFindText,   // ucFindBox: the text shown, found or only typed
    };
    enum Flag {
        ffKey = 0x1,          // the record's key: written by the INSERT, the UPDATE's WHERE, never SET
        ffNoSave = 0x2,       // shown only; the dialog writes the column itself, if at all
        ffNoLoad = 0x4,       // the dialog loads it itself (AfterLoad)
        ffKeepOnClear = 0x8,  // ClearFields leaves the value
        ffFirstFocus = 0x10,  // the opening and ClearFields put the focus here
        ffAsText = 0x20,      // list positions stored as text ("1"), not as numbers
    };
    QString column;
    QWidget* control = nullptr;
    Kind kind = fkText;
    int maxLen = 0;        // the column's length in characters (0: none)
    int decimals = 0;      // number fields
    QString required;      // caption of the required check; empty: optional
    int flags = 0;
    QString sample;        // the widest content the box must show whole; "" from maxLen

    RecordField& Required(const QString& caption)
    {
        required = caption;
        return *this;
    }
    RecordField& Flags(int f)
    {
        flags |= f;
        return *this;
    }
    RecordField& Decimals(int n)
    {
        decimals = n;
        return *this;
    }
    RecordField& Sample(const QString& s)
    {
        sample = s;
        return *this;
    }
    bool has(Flag f) const { return (flags & f) != 0; }
};

class RecordDialog : public QDialog, public IRecordDialog {
    Q_OBJECT
public:
    struct Contract {
        QString formName;      // "FBCode_save"
        QString modeWord;      // caption word: "기초코드"
        QString ownerForm;     // the list form that owns the register: "FBCode_admin"
        QString ownerTitle;    // its menu title for the rights check: "[토반]기초코드 관리"
        QString table;         // the table of the record: "tvcode"
        QString keyColumn;     // its key column: "code"
        QSize designTwips;     // the designed window size in twips
    };
    explicit RecordDialog(Contract contract, QWidget* parent = nullptr);
    ~RecordDialog() override;

    // Mode 1 or 2; Frm is the opener (nullptr: none).
    // Opened from anywhere but the owning list form, the user needs that
    // form's menu right; without it the refusal is shown and false returned.
    // False too (its box shown) when a statement of an edit's load failed:
    // a record that could not be read is never opened.
    bool SetFormMode(int Mode, QObject* Frm, const QString& param) override;
    QDialog* dialog() override { return this; }
    int Mode() const { return m_nMode; }
    QObject* Caller() const { return m_frmCaller; }
    // After an add: key, NUL, display text (empty when nothing was added).
    QString AddedRec() const override { return m_sAddedRec; }

    // Runs the dialog through the modal seam; 0 without showing when
    // SetFormMode has not put it into a mode.
    int ShowModal();

    // The save button (and F2): leave check of the focused field, every
    // field's own check, the required fields, the dialog's checks, ProcSave,
    // AddedRec, Saved, the notice, then continue-adding (new records
    // only) or close. True when a record was written.
    bool btnSave_Click();
    // The close button: leave check of the focused field, then close unsaved.
    void btnClose_Click();

    // The key of the record shown or just saved (a list re-reads its row by it).
    QVariant SavedKey() const { return KeyValue(); }

    // True after a load step failed: the record is not wholly shown, so
    // nothing may be saved over it.
    bool LoadFailed() const { return loadFailed_; }

    QCheckBox* chkContinueAdd = nullptr;
    QCheckBox* chkAutoCode = nullptr;   // set by dialogs with numbering
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;

    // The user's right to the register of ownerForm, checked as the menu
    // checks it; an opener that is that very form needs no further check.
    static bool MayOpenFrom(QObject* opener, const QString& ownerForm, const QString& ownerTitle);

    // A stored code missing from a combo's list (the empty code where the
    // list has no empty item) is added as "<code> ??" ("??") and selected, so
    // it is shown as it is and saved back unchanged.
    static void ShowStoredCode(QComboBox* cmb, const QString& sCode);

    // Pixels of a length in twips at the screen's logical resolution.
    static QSize TwipsToPixels(const QSize& twips);

    const QVector<RecordField>& Fields() const { return fields_; }

signals:
    // Each written record, before the notice; the opener refreshes from the dialog.
    void Saved(RecordDialog* dlg, int mode);

protected:
    // ---- the field table ----
    // Adds a field; the table's order is the dialog's designed order (tab
    // order, focus, required checks). Text limits go to the box as it is made.
    RecordField& AddField(const QString& column, QWidget* control, RecordField::Kind kind, int maxLen = 0);
    // A button or check box that takes part in the tab order after `after`
    // (nullptr: after the last field, before the bottom row).
    void AddTabStop(QWidget* after, QWidget* w);
    // Once every field is added: box limits and sizes, tab order, window size.
    void FinishFields();
    const RecordField* FieldOf(const QWidget* control) const;
    // The value a field gives to the statement: what was stored while the
    // control still shows what the load put there, else the control's value.
    QVariant FieldValue(const RecordField& f) const;
    // Whether FieldValue gives the value as stored, its control not changed
    // since the load showed what it could not give back.
    bool KeepsStored(const RecordField& f) const;
    // Shows a stored value. A value the control cannot give back as it is (an
    // empty code, a year without a date, a position past a fixed list, a figure
    // finer than its box) is shown as it stands and kept for FieldValue.
    void ShowFieldValue(const RecordField& f, const QVariant& stored);

    // ---- hooks, in the order of a load and of a save ----
    // The opener given to SetFormMode: a dialog connects Saved to the refresh
    // of each form that opens it (OnSavedCall), so a wrong name does not compile.
    virtual void ConnectOpener(QObject* opener) { Q_UNUSED(opener); }
    template <class Opener>
    void OnSavedCall(QObject* opener, void (Opener::*refresh)(RecordDialog*, int))
    {
        if (auto* o = qobject_cast<Opener*>(opener)) connect(this, &RecordDialog::Saved, o, refresh, Qt::UniqueConnection);
    }
    virtual void ApplyPreset(const QString& param) { Q_UNUSED(param); }
    // The key a mode-2 param names, as the statement binds it.
    virtual QVariant KeyFromParam(const QString& param) const { return param; }
    // Loads the record: SELECT * by the key, every field from its column,
    // then AfterLoad. A failed step is reported and leaves the dialog unable to save.
    virtual void DispRec(const QString& key);
    // Columns the table does not load (keys kept in variables, a photo);
    // may throw DbError, reported like a field's fault.
    virtual void AfterLoad(const Recordset& rs) { Q_UNUSED(rs); }
    // The form named in a load fault box, and whether the load stops at the first fault.
    virtual QString LoadFaultForm() const { return objectName(); }
    virtual bool LoadStopsAtFault() const { return false; }
    // Automatic numbering into the key box, before the key's required check.
    virtual bool AssignKey() { return true; }
    // Checks beyond the table (resident number ...), after the required fields.
    virtual bool PrepareSave() { return true; }
    // Writes the record: BeforeWrite, one INSERT or UPDATE from the table, AfterWrite.
    virtual bool ProcSave();
    // Duplicate checks before the statement; false stops the save (message shown).
    virtual bool BeforeWrite() { return true; }
    // Columns an INSERT adds beyond the table (writer, registration date, parent key).
    virtual void InsertExtras(QList<QPair<QString, QVariant>>& extras) const { Q_UNUSED(extras); }
    // The key of the row an UPDATE changes; by default the key field's value.
    virtual QVariant KeyValue() const;
    // After the statement wrote a row: the new autonumber key, further statements.
    virtual bool AfterWrite() { return true; }
    virtual void AfterProcSave() {}
    // key + NUL + display text for AddedRec after an add; empty: none kept.
    virtual QString AddedRecText() const { return {}; }
    // Empties the fields (each as its kind is emptied), ClearOther, then the first input takes the focus.
    virtual void ClearFields();
    virtual void ClearOther() {}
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
    // Focus to the first input of the table (the field marked first, else the
    // first that can take it), its text selected; only while the dialog shows.
    void FocusFirstInput();
    // Runs the leave check of the focused field.
    bool LeaveCheck();
    // Every field's own check (a date box refuses what it would refuse on leaving).
    bool CheckFields();
    // The required fields of the table; the key's when key is true, the others otherwise.
    bool CheckRequiredFields(bool key);
    // Runs a save's statement and the AfterWrite step inside one transaction
    // (set by dialogs whose save writes more than the record's row).
    bool m_bSaveInTransaction = false;

    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    const Contract contract_;
    int m_nMode = fmNone;
    QPointer<QObject> m_frmCaller;
    QString m_sAddedRec;

private:
    void autoCodeClicked(bool on);
    void applyAutoCodeLock(bool on);
    void clearFieldValue(const RecordField& f);
    void showValue(const RecordField& f, const QVariant& stored);
    QVariant controlValue(const RecordField& f) const;
    // What tells a change of the control since the load: a number box's text, else its value.
    QVariant shownState(const RecordField& f) const;
    bool focusable(const RecordField& f) const;
    void loadFault(const DbError& e);
    bool runStatement(const QString& sql, const SqlParams& params);
    QVector<RecordField> fields_;
    // Per control: the value stored and what the control showed right after
    // it (shownState), where the control does not give the stored value back.
    struct Kept {
        QVariant stored;
        QVariant shown;
    };
    QHash<const QWidget*, Kept> kept_;
    QList<QPair<QWidget*, QWidget*>> tabStops_;  // (after, widget)
    ZnText* keyBox_ = nullptr;
    QLineEdit* keyEdit_ = nullptr;
    bool loading_ = true;
    bool wired_ = false;
    bool loadFailed_ = false;
    bool recordUnread_ = false;
    bool loadStopped_ = false;
};
