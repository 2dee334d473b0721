/*
 * Keeps two tables of factories, keyed by form name, and runs the record lookups on them. A Select
 * function has SelectFromPicker build a picker, search with the word and show the window when
 * several rows match. Its return value steers the rest: 1 ends the lookup, while 0 leads employees
 * and vehicles on to offerNewRecord. A record travels as one string, key first, cut at NULs on the
 * way back. Pickers have to be registered before a lookup runs, because an unregistered one counts
 * as no match.
 */
#include "lookup.h"

#include "formhelpers.h"
#include "msgbox.h"
#include "rights.h"
#include "seams.h"

#include <QDialog>
#include <QHash>

namespace {
// A function-local static is built on first use, so a registration made during another file's
// static initialisation still finds a constructed table.
QHash<QString, PickerFactory>& pickers()
{
    static QHash<QString, PickerFactory> h;
    return h;
}
QHash<QString, RecordDialogFactory>& recordDialogs()
{
    static QHash<QString, RecordDialogFactory> h;
    return h;
}
// QString keeps its own length, so a NUL inside the text does not end it and can separate the
// fields.
const QChar kNul(QChar::Null);

// Asks whether to register a new employee or vehicle; on Yes runs the record
// dialog and takes the record added there.
QString offerNewRecord(const QString& sKind, const QString& sParticle, const QString& sDialogForm,
                       const QString& sFWord, QString& sCode, QWidget* frmOwner, int nPosMode, bool bPlace)
{
    // The particle brings its own trailing blank, so the verb can follow it directly. An empty
    // word asks about the whole register, any other about the record searched for.
    const QString msg = (sFWord.isEmpty() ? QStringLiteral("등록된 ") : QStringLiteral("검색한 ")) + sKind
        + sParticle + (sFWord.isEmpty() ? QStringLiteral("없습니다.") : QStringLiteral("등록되어 있지 않습니다."))
        + QStringLiteral("\r\n신규 등록하겠습니까?");
    if (AskYesNo(msg, sKind + QStringLiteral(" 검색"), true) != seam::kResYes) return QString();
    // The early returns from here on leave sCode as it came in, which is why both callers clear it
    // first.
    const auto factory = recordDialogs().value(sDialogForm);
    if (!factory) return QString();
    std::unique_ptr<IRecordDialog> dlg = factory();
    if (!dlg) return QString();
    if (!dlg->SetFormMode(1, nullptr, sFWord)) return QString();
    if (bPlace) MoveFormNearControl(dlg->dialog(), frmOwner, nPosMode, ppBelow, 0, 0);
    seam::modal().exec(dlg->dialog());
    // The record is copied out while the dialog still exists; the reset after it destroys the
    // dialog.
    const QString added = dlg->AddedRec();
    dlg.reset();
    if (added.isEmpty()) return QString();
    QString name;
    SplitCodeName(added, sCode, name);
    return name;
}
}  // namespace

void RegisterPicker(const QString& sFormName, PickerFactory factory)
{
    // Registering a name again replaces the earlier factory.
    pickers().insert(sFormName, std::move(factory));
}

void RegisterRecordDialog(const QString& sFormName, RecordDialogFactory factory)
{
    recordDialogs().insert(sFormName, std::move(factory));
}

bool IsPickerRegistered(const QString& sFormName)
{
    return pickers().contains(sFormName);
}

std::unique_ptr<IRecordDialog> CreateRecordDialog(const QString& sFormName)
{
    // An unknown name yields an empty std::function. It tests false, whereas calling it would
    // throw.
    const auto factory = recordDialogs().value(sFormName);
    return factory ? factory() : nullptr;
}

void ClearLookupRegistry()
{
    pickers().clear();
    recordDialogs().clear();
}

void SplitCodeName(const QString& sCodeName, QString& sCode, QString& sRetName)
{
    const qsizetype p = sCodeName.indexOf(kNul);
    // Rejects both -1 (no NUL) and 0 (empty key). Only the first NUL splits: "7 NUL Bolt NUL M8"
    // gives the key "7" and the name "Bolt NUL M8".
    if (p > 0) {
        sCode = sCodeName.left(p);
        sRetName = sCodeName.mid(p + 1);
    }
}

int SelectFromPicker(const QString& sKind, const QString& sPickerForm, const QString& sFWord, QString& sCode,
                     QString& sRetName, QWidget* frmOwner, int nPosMode, bool bAddNew, const QString& sFindParam)
{
    // An empty sCode on return is how the callers recognise that no row was taken, so a key left
    // from before must go first.
    sCode.clear();
    const auto factory = pickers().value(sPickerForm);
    std::unique_ptr<IPicker> picker = factory ? factory() : nullptr;
    const int count = picker ? picker->FindRecords(sFWord, sFindParam) : 0;
    if (count < 0) return 1;  // a failed search is no "not found"
    if (count == 0) {
        // No message here: 0 hands the miss to the caller, which may ask its own question.
        if (bAddNew) return 0;
        ShowInfoMsg(sFWord.isEmpty()
                        ? QStringLiteral("등록된 ") + sKind + QStringLiteral("이(가) 없습니다.")
                        : QStringLiteral("검색한 ") + sKind + QStringLiteral("이(가) 등록되어 있지 않습니다."),
                    sKind + QStringLiteral(" 검색"));
        return 1;
    }
    // A single match skips the window, since Result already holds that row.
    if (count > 1) {
        MoveFormNearControl(picker->dialog(), frmOwner, nPosMode, ppBelow, 0, 0);
        seam::modal().exec(picker->dialog());
    }
    const QString result = picker->Result();
    picker.reset();
    const qsizetype p = result.indexOf(kNul);
    if (p > 0) {
        sCode = result.left(p);
        sRetName = result.mid(p + 1);
    }
    return 1;
}

QString SelectInsa(const QString& sFWord, QString& sCode, QWidget* frmOwner, int nPosMode, bool bAddNew)
{
    // The offer to register needs the employee register's menu right.
    const bool offer = bAddNew && HasAuthority(InsaRegisterMenuKey());
    QString name;
    // Without the menu right offer is false, so SelectFromPicker reports the miss itself and
    // returns 1; only 0 reaches the registration below.
    if (SelectFromPicker(QStringLiteral("사원"), QStringLiteral("FBInsa_sel"), sFWord, sCode, name, frmOwner,
                         nPosMode, offer)
        == 1)
        return sCode.isEmpty() ? QString() : name;
    sCode.clear();
    return offerNewRecord(QStringLiteral("사원"), QStringLiteral("가 "), QStringLiteral("FBInsa_save"), sFWord,
                          sCode, frmOwner, nPosMode, false);
}

QString SelectCar(const QString& sFWord, QString& sCode, QWidget* frmOwner, int nPosMode, bool bAddNew)
{
    const bool offer = bAddNew && HasAuthority(CarRegisterMenuKey());
    QString name;
    if (SelectFromPicker(QStringLiteral("차량"), QStringLiteral("FBCar_sel"), sFWord, sCode, name, frmOwner,
                         nPosMode, offer)
        == 1)
        return sCode.isEmpty() ? QString() : name;
    sCode.clear();
    // Differs from the employee lookup in the last argument: the vehicle dialog is placed near the
    // owner.
    return offerNewRecord(QStringLiteral("차량"), QStringLiteral("이 "), QStringLiteral("FBCar_save"), sFWord,
                          sCode, frmOwner, nPosMode, true);
}

QString CustKindWord(const QString& sFilter)
{
    // The filter is read as two numbers with a NUL between them. Missing or non-numeric parts
    // count as 0, so an empty filter gives "매입거래처", "0 NUL 1" gives "외주거래처" and "2" just "거래처".
    const QStringList f = sFilter.split(kNul);
    const int part = f.value(0).trimmed().toInt();
    const int make = f.value(1).trimmed().toInt();
    QString word;
    if (part == 0)
        word = make == 1 ? QStringLiteral("외주") : QStringLiteral("매입");
    else if (part == 1)
        word = QStringLiteral("매출");
    return word + QStringLiteral("거래처");
}

QString SelectCust(const QString& sFWord, QString& sCode, const QString& sFilter, QWidget* frmOwner, int nPosMode,
                   bool bAddNew)
{
    QString name;
    // The filter serves twice, for the kind word in the messages and as the picker's second search
    // argument.
    if (SelectFromPicker(CustKindWord(sFilter), QStringLiteral("FBCust_sel"), sFWord, sCode, name, frmOwner,
                         nPosMode, bAddNew, sFilter)
        == 1)
        return sCode.isEmpty() ? QString() : name;
    sCode.clear();
    return QString();
}

QString SelectProd(const QString& sFWord, QString& sCode, QWidget* frmOwner, int nPosMode, bool bAddNew)
{
    QString name;
    if (SelectFromPicker(QStringLiteral("상품"), QStringLiteral("FBProd_sel"), sFWord, sCode, name, frmOwner,
                         nPosMode, bAddNew)
        != 1) {
        sCode.clear();
        return QString();
    }
    if (sCode.isEmpty()) return QString();
    // SelectFromPicker cut off only the key, so the name may still hold a NUL and the standard:
    // "Bolt NUL M8" becomes "Bolt(M8)", and an empty standard adds no brackets.
    const qsizetype p = name.indexOf(kNul);
    if (p < 0) return name;
    const QString prod = name.left(p);
    const QString norm = name.mid(p + 1);
    return norm.isEmpty() ? prod : prod + QLatin1Char('(') + norm + QLatin1Char(')');
}

QString SelectUser(const QString&, QString&, QWidget*, int, bool)
{
    return QString();
}
