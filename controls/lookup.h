// The lookups that turn a typed word into one record through a picker: one
// match is taken at once, several open the picker, none is reported or, for
// employees and vehicles, offered for registration in the record dialog.
//
// The pickers and record dialogs belong to the subsystems that own the
// records; they register themselves here by form name.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QObject;
class QWidget;

// What a picker form offers the lookups.
class IPicker {
public:
    virtual ~IPicker() = default;
    // The modal window (run through the modal seam).
    virtual QDialog* dialog() = 0;
    // Puts the word into the picker's search box and searches (an empty word
    // lists everything the picker offers); param is the second search
    // argument, empty for none. With exactly one row, Result is that row's.
    // -1: the query failed and its box has said why.
    virtual int FindRecords(const QString& sFWord, const QString& param) = 0;
    // Key, NUL, display name (products add NUL and their standard, 규격); empty
    // until a row is taken; stays readable after the picker closed itself.
    virtual QString Result() const = 0;
};

// What a record dialog offers for the offer to register a new record.
class IRecordDialog {
public:
    virtual ~IRecordDialog() = default;
    virtual QDialog* dialog() = 0;
    // Mode 1 new; Frm nullptr: nobody is called back; param preset of the new record.
    virtual bool SetFormMode(int Mode, QObject* Frm, const QString& param) = 0;
    // Key, NUL, name of the record added during this showing; empty when none.
    virtual QString AddedRec() const = 0;
};

using PickerFactory = std::function<std::unique_ptr<IPicker>()>;
using RecordDialogFactory = std::function<std::unique_ptr<IRecordDialog>()>;

// Form names: "FBInsa_sel", "FBCar_sel", "FBCust_sel", "FBProd_sel";
// "FBInsa_save", "FBCar_save".
void RegisterPicker(const QString& sFormName, PickerFactory factory);
void RegisterRecordDialog(const QString& sFormName, RecordDialogFactory factory);
bool IsPickerRegistered(const QString& sFormName);
// A new instance of the registered record dialog; nullptr when none is registered.
std::unique_ptr<IRecordDialog> CreateRecordDialog(const QString& sFormName);
void ClearLookupRegistry();

// Menu keys of the registers whose right the offer to register needs.
inline QString InsaRegisterMenuKey() { return QStringLiteral("FBInsa_admin"); }
inline QString CarRegisterMenuKey() { return QStringLiteral("FBCar_admin"); }

// 1 when the lookup is settled (chosen, closed without a choice, the user
// was told nothing matches, or the search failed with its box shown), 0 when
// nothing matches and bAddNew is set.
int SelectFromPicker(const QString& sKind, const QString& sPickerForm, const QString& sFWord,
                     QString& sCode, QString& sRetName, QWidget* frmOwner, int nPosMode, bool bAddNew,
                     const QString& sFindParam = QString());

// Each returns the chosen record's display name and sets sCode to its key
// (both empty when nothing was chosen).
QString SelectInsa(const QString& sFWord, QString& sCode, QWidget* frmOwner, int nPosMode, bool bAddNew);
QString SelectCar(const QString& sFWord, QString& sCode, QWidget* frmOwner, int nPosMode, bool bAddNew);
QString SelectCust(const QString& sFWord, QString& sCode, const QString& sFilter, QWidget* frmOwner,
                   int nPosMode, bool bAddNew);
QString SelectProd(const QString& sFWord, QString& sCode, QWidget* frmOwner, int nPosMode, bool bAddNew);
// No picker exists for program users: always empty, sCode untouched.
QString SelectUser(const QString& sFWord, QString& sCode, QWidget* frmOwner, int nPosMode, bool bAddNew);

// Splits "key NUL name" when the NUL stands after at least one character;
// otherwise both stay unchanged.
void SplitCodeName(const QString& sCodeName, QString& sCode, QString& sRetName);
// The customer kind word from the filter: "외주거래처", "매입거래처", "매출거래처" or "거래처".
QString CustKindWord(const QString& sFilter);
