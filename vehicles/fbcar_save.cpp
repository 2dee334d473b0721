/*
 * Configures RecordDialog as the add and edit dialog for one vehicle. MakeControls creates
 * numbered boxes, AddFields binds them to delcar columns, and LayOut places the same boxes by the
 * same numbers, so a changed index must be changed in both. On save, CurrentCar gathers the fields
 * into a CarRecord and ProcSave hands it to carlogic::SaveCar, which does the checks, the messages
 * and the writing. The key in m_nCode comes from the loaded row or from the last save, and
 * ConnectOpener names the screens to call back afterwards.
 */
#include "fbcar_save.h"

#include "dialogparts.h"
#include "fbcar_admin.h"
#include "fbcar_sel.h"
#include "formhelpers.h"
#include "formsetup.h"
#include "globals.h"
#include "mdbfunc.h"
#include "znbase.h"
#include "zndate.h"
#include "zntext.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Base-code groups of the maker and the vehicle kind.
constexpr int kMakerGroup = 11;
constexpr int kVehicleKindGroup = 13;

// The amount and rate boxes of the three insurance contracts.
constexpr int kMoneyBox[3] = {6, 8, 10};
// Entry k belongs to contract k in both AddFields and LayOut: the second contract (k = 1) has its
// amount in ht_[8] and its rate in ht_[12].
constexpr int kPctBox[3] = {11, 12, 13};

// The column's length in characters: no box takes more than its column stores.
int limitOf(const char* column)
{
    const carlogic::CarField* f = carlogic::FindCarField(QString::fromLatin1(column));
    // An unknown column gives 0, the same value number columns have, so a misspelt name raises no
    // error here.
    return f ? f->maxChars : 0;
}

}  // namespace

FBCar_save::FBCar_save(QWidget* parent)
    : RecordDialog({QStringLiteral("FBCar_save"), QStringLiteral("차량"),
                    QStringLiteral("FBCar_admin"), QStringLiteral("[토반]차량정보등록"), QStringLiteral("delcar"),
                    QStringLiteral("code"), QSize(11685, 7065)},
                   parent)
{
    setWindowTitle(QStringLiteral("차량 추가, 수정"));
    StyleForm(this, true, false);
    // The order counts: AddFields and LayOut use the pointers made here, and FinishFields works on
    // the fields once they are added.
    MakeControls();
    AddFields();
    LayOut();
    FinishFields();
    // The vehicle code is locked in edit mode.
    SetupKeyBox(ht_[19]);
    // The dialog starts as a blank record; a stored vehicle is loaded over it later.
    ClearFields();
}

// The controls with their lists, number formats and looks.
void FBCar_save::MakeControls()
{
    for (int i = 0; i < 20; ++i) {
        // The number is skipped rather than closed up, so ht_[14] has no control and must not be
        // used. A loop over the whole array needs the same check.
        if (i == 14) continue;  // not in the design
        ht_[i] = new ZnText(this);
        ht_[i]->setObjectName(QStringLiteral("htField_") + QString::number(i));
        ht_[i]->SetIMEMode(10);
    }
    // The three amounts, the three rates, the engine size (17) and the seat count (18).
    for (int i : {6, 8, 10, 11, 12, 13, 17, 18}) {
        ht_[i]->SetAcceptType(ZnText::atNumber);
        ht_[i]->SetShowSeparate(true);
        // The boxes show whole numbers. A finer stored figure is not lost by this, because
        // CurrentCar passes on the stored value of a box that was left alone.
        ht_[i]->SetDecPlace(0);
    }
    // Dates 0 and 1 are first registration and expiry, 2 to 7 the contract periods, and 8 to 13
    // the inspection periods, each as a start and end pair.
    for (int i = 0; i < 14; ++i) {
        hd_[i] = new ZnDate(this);
        hd_[i]->setObjectName(QStringLiteral("hdField_") + QString::number(i));
        // A vehicle may lack any of these dates; an empty one is saved as empty text.
        hd_[i]->SetAllowEmpty(true);
    }
    for (int i = 0; i < 2; ++i) {
        cmb_[i] = new QComboBox(this);
        cmb_[i]->setObjectName(QStringLiteral("cmbField_") + QString::number(i));
    }
    cmbAreaPart = new QComboBox(this);
    cmbAreaPart->setObjectName(QStringLiteral("cmbAreaPart"));
    // Yellow by palette: a style sheet would paint the open list's current item yellow too.
    QFont bold = cmbAreaPart->font();
    bold.setBold(true);
    cmbAreaPart->setFont(bold);
    zn::SetBackColor(cmbAreaPart, QColor(0xFF, 0xFF, 0x80));
    txtBigo = new QPlainTextEdit(this);
    txtBigo->setObjectName(QStringLiteral("txtBigo"));
    // Tab moves on to the next control instead of putting a tab character into the remarks.
    txtBigo->setTabChangesFocus(true);
    txtBigo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtBigo->setFixedHeight(48);

    // The lists are filled before any value is set, since ApplyPreset looks for its workplace
    // among the items.
    FillOfficeCombo(cmbAreaPart, 0, false);
    FillInsaBaseCode2(cmb_[0], kMakerGroup);
    FillInsaBaseCode2(cmb_[1], kVehicleKindGroup);
}

// The field table in the designed order, row by row.
void FBCar_save::AddFields()
{
    using F = RecordField;
    // The number and the code are the two required fields, matching the two captions marked with
    // "*" in LayOut.
    AddField(QStringLiteral("carno"), ht_[1], F::fkText, limitOf("carno"))
        .Required(QStringLiteral("차량번호"))
        .Flags(F::ffFirstFocus);
    AddField(QStringLiteral("carcode"), ht_[19], F::fkText, limitOf("carcode")).Required(QStringLiteral("차량코드"));
    // The list fields hold the chosen name, not a number from the base-code table.
    AddField(QStringLiteral("cargroup"), cmb_[1], F::fkCodeName);
    AddField(QStringLiteral("carserial"), ht_[0], F::fkText, limitOf("carserial"));
    AddField(QStringLiteral("carmodel"), ht_[7], F::fkText, limitOf("carmodel"));
    AddField(QStringLiteral("cc"), ht_[17], F::fkNumber).Sample(QStringLiteral("000,000"));
    // Dates and the workplace carry over to the next vehicle of a continued entry.
    AddField(QStringLiteral("carmakeyear"), hd_[0], F::fkDate).Flags(F::ffKeepOnClear);
    AddField(QStringLiteral("enddate"), hd_[1], F::fkDate).Flags(F::ffKeepOnClear);
    AddField(QStringLiteral("fixnum"), ht_[18], F::fkNumber).Sample(QStringLiteral("000,000"));
    AddField(QStringLiteral("wondform"), ht_[2], F::fkText, limitOf("wondform"));
    AddField(QStringLiteral("carform"), ht_[3], F::fkText, limitOf("carform"));
    AddField(QStringLiteral("carmaker"), cmb_[0], F::fkCodeName);
    AddField(QStringLiteral("caruse"), ht_[16], F::fkText, limitOf("caruse"));
    AddField(QStringLiteral("aircontype"), ht_[4], F::fkText, limitOf("aircontype")).Sample(QString(20, QLatin1Char('0')));
    AddField(QStringLiteral("tvocode"), cmbAreaPart, F::fkWorkplace);
    AddField(QStringLiteral("sa_name"), ht_[9], F::fkText, limitOf("sa_name"));
    AddField(QStringLiteral("sa_item"), ht_[15], F::fkText, limitOf("sa_item")).Sample(QString(20, QLatin1Char('0')));
    // One row per contract: start date, end date, amount, rate. The row order must match
    // kMoneyBox, kPctBox and the captions in LayOut.
    const char* const contract[3][4] = {{"dg1date1", "dg1date2", "dg1money", "dg1pct"},
                                        {"dg2date1", "dg2date2", "dg2money", "dg2pct"},
                                        {"dmdate1", "dmdate2", "dmmoney", "dmpct"}};
    for (int k = 0; k < 3; ++k) {
        // Contract k uses dates 2 + 2k and 3 + 2k: 2 and 3 for the first, 6 and 7 for the third.
        AddField(QString::fromLatin1(contract[k][0]), hd_[2 + 2 * k], F::fkDate).Flags(F::ffKeepOnClear);
        AddField(QString::fromLatin1(contract[k][1]), hd_[3 + 2 * k], F::fkDate).Flags(F::ffKeepOnClear);
        AddField(QString::fromLatin1(contract[k][2]), ht_[kMoneyBox[k]], F::fkNumber)
            .Sample(QStringLiteral("000,000,000,000"));
        AddField(QString::fromLatin1(contract[k][3]), ht_[kPctBox[k]], F::fkNumber).Sample(QStringLiteral("0,000"));
    }
    const char* const inspection[3][2] = {{"i1date1", "i1date2"}, {"i2date1", "i2date2"}, {"i3date1", "i3date2"}};
    for (int k = 0; k < 3; ++k) {
        // The inspection dates follow on from the contracts: 8 and 9 for k = 0, up to 12 and 13
        // for k = 2, the end of hd_.
        AddField(QString::fromLatin1(inspection[k][0]), hd_[8 + 2 * k], F::fkDate).Flags(F::ffKeepOnClear);
        AddField(QString::fromLatin1(inspection[k][1]), hd_[9 + 2 * k], F::fkDate).Flags(F::ffKeepOnClear);
    }
    AddField(QStringLiteral("bigo"), ht_[5], F::fkText, limitOf("bigo")).Sample(QString(25, QLatin1Char('0')));
    // A separate column from bigo above: that one is a single line, this one takes several.
    AddField(QStringLiteral("bigo2"), txtBigo, F::fkMemo, limitOf("bigo2"));
}

// The grid of labelled rows: the vehicle, the insurance contracts, the
// inspections, the remarks; then the button row.
void FBCar_save::LayOut()
{
    // Made without a parent; the main layout takes ownership when it is added at the end.
    auto* g = new QGridLayout;
    int r = 0;
    // Places three label and control pairs across the six grid columns. It holds r by reference
    // and moves it on, so each call fills the next row.
    const auto row3 = [&](const QString& a, QWidget* wa, const QString& b, QWidget* wb, const QString& c, QWidget* wc) {
        g->addWidget(dialogparts::FieldLabel(this, a), r, 0);
        g->addWidget(wa, r, 1);
        g->addWidget(dialogparts::FieldLabel(this, b), r, 2);
        g->addWidget(wb, r, 3);
        g->addWidget(dialogparts::FieldLabel(this, c), r, 4);
        g->addWidget(wc, r, 5);
        ++r;
    };
    row3(QStringLiteral("*차량번호"), ht_[1], QStringLiteral("*차량코드"), ht_[19], QStringLiteral(" 차  종"), cmb_[1]);
    row3(QStringLiteral(" 차대번호"), ht_[0], QStringLiteral(" 차량명"), ht_[7], QStringLiteral(" 배기량"), ht_[17]);
    row3(QStringLiteral("  최초등록일"), hd_[0], QStringLiteral(" 차령만료일"), hd_[1], QStringLiteral(" 승차정원"), ht_[18]);
    row3(QStringLiteral(" 원동기형식"), ht_[2], QStringLiteral(" 차량형식"), ht_[3], QStringLiteral(" 제 작 사"), cmb_[0]);
    row3(QStringLiteral(" 용  도"), ht_[16], QStringLiteral(" 에어컨"), ht_[4], QStringLiteral(" 등록지"), cmbAreaPart);
    g->addWidget(dialogparts::Rule(this), r++, 0, 1, 6);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 보험회사")), r, 0);
    g->addWidget(ht_[9], r, 1);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 보험업종")), r, 2);
    // Spans the last three columns, as this row has two pairs instead of three.
    g->addWidget(ht_[15], r, 3, 1, 3);
    ++r;
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral("구분")), r, 0);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral("계약기간")), r, 1, 1, 3);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral("보험금액")), r, 4);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral("적용율")), r, 5);
    ++r;
    const char* const kinds[3] = {"대인공제(1)", "대인공제(2)", "대물공제"};
    // The loop advances r along with k, so r stands on the next free row when it ends and the rule
    // below can use it directly.
    for (int k = 0; k < 3; ++k, ++r) {
        auto* kind = new QLabel(QString::fromUtf8(kinds[k]), this);
        kind->setObjectName(QStringLiteral("Label2_") + QString::number(k));
        g->addWidget(kind, r, 0);
        // Both dates share one cell over three columns, and the stretch at its end keeps them
        // together at the left.
        auto* period = new QHBoxLayout;
        period->addWidget(hd_[2 + 2 * k]);
        period->addWidget(new QLabel(QStringLiteral("~"), this));
        period->addWidget(hd_[3 + 2 * k]);
        period->addStretch(1);
        g->addLayout(period, r, 1, 1, 3);
        g->addWidget(ht_[kMoneyBox[k]], r, 4);
        g->addWidget(ht_[kPctBox[k]], r, 5);
    }
    g->addWidget(dialogparts::Rule(this), r++, 0, 1, 6);
    const char* const checks[3] = {" 계속검사", " 정기점검", " 정밀검사"};
    for (int k = 0; k < 3; ++k, ++r) {
        g->addWidget(dialogparts::FieldLabel(this, QString::fromUtf8(checks[k])), r, 0);
        auto* period = new QHBoxLayout;
        // The same index formula as in AddFields; if the two differ, a date is saved under another
        // inspection's column.
        period->addWidget(hd_[8 + 2 * k]);
        period->addWidget(new QLabel(QStringLiteral("~"), this));
        period->addWidget(hd_[9 + 2 * k]);
        period->addStretch(1);
        g->addLayout(period, r, 1, 1, 3);
    }
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 특이사항")), r, 0);
    g->addWidget(ht_[5], r, 1, 1, 5);
    ++r;
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 비    고")), r, 0, Qt::AlignTop);
    g->addWidget(txtBigo, r, 1, 1, 5);
    ++r;
    auto* main = new QVBoxLayout(this);
    main->addLayout(g);
    auto* note = new QLabel(QStringLiteral("『 *는 필수입력』"), this);
    main->addWidget(note);
    main->addLayout(MakeButtonRow());
}

void FBCar_save::ApplyPreset(const QString& param)
{
    bool ok = false;
    const qint64 office = param.trimmed().toLongLong(&ok);
    // The vehicle list passes "0" when every workplace is chosen. That, like text that is not a
    // number, leaves the combo on its current item.
    if (ok && office != 0) CmbFindItemData(cmbAreaPart, office, true);
}

void FBCar_save::AfterLoad(const Recordset& rs)
{
    // CurrentCar puts this key into the record, and an edit writes to the row it names.
    m_nCode = rs.toInt(QStringLiteral("code"));
}

carlogic::CarRecord FBCar_save::CurrentCar() const
{
    carlogic::CarRecord rec;
    rec.code = m_nCode;
    for (const RecordField& f : Fields()) {
        const QVariant v = FieldValue(f);
        // Every field goes in as text, numbers included, as CarRecord expects.
        rec.set(f.column, v.toString());
        // A number the user left alone is also passed on unrounded. If 12.5 is stored, the box has
        // no decimals, but the save writes 12.5 back instead of a whole number.
        if (f.kind == RecordField::fkNumber && KeepsStored(f)) rec.kept.insert(f.column, v);
    }
    return rec;
}

bool FBCar_save::ProcSave()
{
    // A working copy, because SaveCar puts the new key into it on an add. The dialog's own key
    // changes only after a successful save.
    carlogic::CarRecord rec = CurrentCar();
    const carlogic::SaveResult r = carlogic::SaveCar(m_nMode, rec);
    // Cancelled, Refused and Failed all end here with no message, since SaveCar has shown whatever
    // was needed.
    if (r.outcome != carlogic::SaveOutcome::Saved) {
        if (!r.focusColumn.isEmpty()) {
            // Finds the control of the refused column and puts the cursor there; a disabled
            // control is passed over.
            for (const RecordField& f : Fields())
                if (f.column == r.focusColumn && f.control->isEnabled()) f.control->setFocus();
        }
        return false;
    }
    // After an add this is the new row's key; after an edit it is the same as before.
    m_nCode = rec.code;
    // Keeps the values as saved, key included, apart from later typing in the controls.
    saved_ = rec;
    return true;
}

// With an empty code box, the number "12가3456" suggests the code "3456". A code already typed is
// kept, and a locked one is left alone in edit mode.
bool FBCar_save::ValidateField(QWidget* field)
{
    // Leaving the vehicle number fills an empty code from it; the focus moves on regardless.
    if (field == ht_[1] && ht_[19]->Text().isEmpty() && !ht_[19]->Locked())
        ht_[19]->SetText(carlogic::CodeFromCarNo(ht_[1]->Text()));
    return true;
}

void FBCar_save::ConnectOpener(QObject* opener)
{
    // The opener arrives as a plain QObject, so the handler of each screen class is named here.
    // Another screen that wants the saved vehicle needs its own line.
    OnSavedCall(opener, &FBCar_admin::SyncUpdateDCar);
    OnSavedCall(opener, &FBCar_sel::SyncUpdateDCar);
}
