/*
 * Implements the dialogs for the five kinds of detail rows of an employee with one shared class.
 * The kind number selects the form name, caption and table through InsaDetail, and the switch in
 * the constructor builds that kind's fields. A row is identified by its number seq, held in
 * m_nCode, and belongs to the employee code in m_sUCode, which has no control and is added at
 * insert. m_sUCode must therefore hold the employee's code before a new row is saved.
 */
#include "fbinsa_savesub.h"

#include "dialogparts.h"
#include "fbinsa_admin.h"
#include "formhelpers.h"
#include "formsetup.h"
#include "globals.h"
#include "insadata.h"
#include "insafields.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "zndate.h"
#include "zntext.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

// Returns the fixed facts of a kind. The position in the array is the kind number, so the entries
// must not be reordered. An index out of range is clamped, not refused: -1 gives the first entry
// and 7 the last. The array is built on the first call and lives until the program ends, so the
// returned reference stays valid.
const InsaDetailInfo& InsaDetail(int kind)
{
    static const InsaDetailInfo infos[5] = {
        {QStringLiteral("FBInsa_save_sub1"), QStringLiteral("가족사항"), insadata::DetailTable(0)},
        {QStringLiteral("FBInsa_save_sub2"), QStringLiteral("학력사항"), insadata::DetailTable(1)},
        {QStringLiteral("FBInsa_save_sub3"), QStringLiteral("경력사항"), insadata::DetailTable(2)},
        {QStringLiteral("FBInsa_save_sub4"), QStringLiteral("자격면허사항"), insadata::DetailTable(3)},
        {QStringLiteral("FBInsa_save_sub5"), QStringLiteral("개인이력사항"), insadata::DetailTable(4)},
    };
    return infos[qBound(0, kind, 4)];
}

// Unlike InsaDetail, an unknown kind is not clamped here but gives nullptr, which the caller has
// to expect. The dialog belongs to the parent; without one, the caller must delete it.
InsaDetailDialog* NewInsaDetailDialog(int kind, QWidget* parent)
{
    switch (kind) {
    case idFamily: return new FBInsa_save_sub1(parent);
    case idSchool: return new FBInsa_save_sub2(parent);
    case idCareer: return new FBInsa_save_sub3(parent);
    case idLicense: return new FBInsa_save_sub4(parent);
    case idEvent: return new FBInsa_save_sub5(parent);
    default: return nullptr;
    }
}

// The base class is built before kind_ is set, so its arguments come from the kind parameter. The
// fields must all be added before FinishFields and ClearFields at the end.
InsaDetailDialog::InsaDetailDialog(int kind, QWidget* parent)
    : RecordDialog({InsaDetail(kind).form, InsaDetail(kind).word,
                    QStringLiteral("FBInsa_admin"), QStringLiteral("[토반]인사정보 등록"), InsaDetail(kind).table,
                    QStringLiteral("seq"), QSize(8580, 2220)},
                   parent),
      kind_(kind)
{
    setWindowTitle(InsaDetail(kind).word + QStringLiteral(" 추가, 수정"));
    StyleForm(this, true, false);
    auto* g = new QGridLayout;
    // Places a field on the frame's grid of four rows and two sides; the table
    // takes the fields in the same order, row by row.
    const auto place = [&](int row, int side, const QString& caption, const QString& column, QWidget* w,
                           RecordField::Kind k, int maxLen = 0, bool wide = false) -> RecordField& {
        // Each side takes two grid columns, caption then control: side 0 uses 0 and 1, side 1 uses
        // 2 and 3. A wide control runs over columns 1 to 3, so nothing else may be placed on side
        // 1 of its row.
        g->addWidget(dialogparts::FieldLabel(this, caption, 101), row, side * 2);
        g->addWidget(w, row, side * 2 + 1, 1, wide ? 3 : 1);
        // The declared return type matters: without it the lambda would return a copy, and a
        // chained Required, Sample or Flags would change that copy instead of the entry in the
        // field table.
        return AddField(column, w, k, maxLen);
    };
    using F = RecordField;
    switch (kind) {
    case idFamily:
        place(0, 0, QStringLiteral(" 관    계"), QStringLiteral("relate"), text(0), F::fkText, 10);
        place(0, 1, QStringLiteral(" 성    명"), QStringLiteral("name"), text(1), F::fkText, 20).Required(QStringLiteral("성명"));
        place(1, 0, QStringLiteral(" 주민번호"), QStringLiteral("serial"), text(2), F::fkText, 20)
            .Sample(QStringLiteral("000000-0000000"));
        place(1, 1, QStringLiteral(" 학    력"), QStringLiteral("hakryuk"), text(3), F::fkText, 30);
        place(2, 0, QStringLiteral(" 직    업"), QStringLiteral("jikup"), text(4), F::fkText, 30);
        place(3, 0, QStringLiteral(" 비    고"), QStringLiteral("bigo"), text(5), F::fkText, 50, true);
        break;
    case idSchool:
        // The kind keeps its choice for the next row of a continued add.
        place(0, 0, QStringLiteral(" 구   분"), QStringLiteral("kind"), combo(0), F::fkListPos1).Flags(F::ffKeepOnClear);
        place(0, 1, QStringLiteral(" 학 교 명"), QStringLiteral("schoolname"), text(0), F::fkText, 30);
        place(1, 0, QStringLiteral(" 입 학 일"), QStringLiteral("indate"), date(0), F::fkDate);
        place(1, 1, QStringLiteral(" 졸 업 일"), QStringLiteral("outdate"), date(1), F::fkDate);
        place(2, 0, QStringLiteral(" 전    공"), QStringLiteral("jungong"), text(1), F::fkText, 30);
        // "Y" and "N" have no code part: the item itself is stored.
        place(2, 1, QStringLiteral(" 졸    업"), QStringLiteral("grad"), combo(1), F::fkCodeName);
        place(3, 0, QStringLiteral(" 소 재 지"), QStringLiteral("sojeji"), text(2), F::fkText, 100, true);
        // As in the employee dialog, the digits follow the positions counted from 1 for
        // fkListPos1, so new items belong at the end.
        cmb_[0]->addItems({QStringLiteral("1 국민학교"), QStringLiteral("2 중학교"), QStringLiteral("3 고등학교"),
                           QStringLiteral("4 전문대학 "), QStringLiteral("5 대학 "), QStringLiteral("6 대학원 "),
                           QStringLiteral("7 기타")});
        cmb_[0]->setCurrentIndex(0);
        // Cleared first so that the list holds exactly these two items, whatever the new combo
        // came with.
        cmb_[1]->clear();
        cmb_[1]->addItems({QStringLiteral("Y"), QStringLiteral("N")});
        break;
    case idCareer:
        place(0, 0, QStringLiteral(" 회 사 명"), QStringLiteral("compname"), text(0), F::fkText, 40, true)
            .Required(QStringLiteral("회사명"));
        place(1, 0, QStringLiteral(" 직    책"), QStringLiteral("jikcheck"), text(1), F::fkText, 20);
        place(1, 1, QStringLiteral(" 담당업무"), QStringLiteral("damdang"), text(2), F::fkText, 20);
        place(2, 0, QStringLiteral(" 입 사 일"), QStringLiteral("indate"), date(0), F::fkDate);
        place(2, 1, QStringLiteral(" 퇴 사 일"), QStringLiteral("outdate"), date(1), F::fkDate);
        place(3, 0, QStringLiteral(" 비    고"), QStringLiteral("bigo"), text(3), F::fkText, 50, true);
        break;
    case idLicense:
        place(0, 0, QStringLiteral(" 자격면허"), QStringLiteral("mhcode"), combo(0), F::fkFirstWord, 0, true)
            .Required(QStringLiteral("구분"));
        place(1, 0, QStringLiteral(" 취득일자"), QStringLiteral("gotdate"), date(0), F::fkDate);
        // The licence number, not the first field, takes the focus.
        place(2, 0, QStringLiteral(" 자격면허번호"), QStringLiteral("mhno"), text(0), F::fkText, 20)
            .Flags(F::ffFirstFocus);
        // Kinds 6 and 7 of the base codes continue the numbering whose kinds 1 to 5 fill the
        // employee dialog.
        FillInsaBaseCode(cmb_[0], 6);
        break;
    case idEvent:
        place(0, 0, QStringLiteral(" 구    분"), QStringLiteral("evcode"), combo(0), F::fkFirstWord)
            .Required(QStringLiteral("구분"));
        place(1, 0, QStringLiteral(" 발생일자"), QStringLiteral("indate"), date(0), F::fkDate);
        place(1, 1, QStringLiteral(" 종료일자"), QStringLiteral("outdate"), date(1), F::fkDate);
        // The content, not the first field, takes the focus.
        place(2, 0, QStringLiteral(" 내    용"), QStringLiteral("bigo"), text(0), F::fkText, 50, true)
            .Flags(F::ffFirstFocus);
        FillInsaBaseCode(cmb_[0], 7);
        break;
    default: break;
    }
    auto* main = new QVBoxLayout(this);
    main->addLayout(g);
    main->addLayout(MakeButtonRow());
    FinishFields();
    ClearFields();
}

// Creates the control, files it under its index and hands it on to place. The indexes are local to
// a kind: text 2 is the resident number for family rows but the location for school rows, so code
// using ht_ must check kind_ first.
ZnText* InsaDetailDialog::text(int i) { return ht_[i] = NewInsaText(this, i); }

ZnDate* InsaDetailDialog::date(int i) { return hd_[i] = NewInsaDate(this, i); }

QComboBox* InsaDetailDialog::combo(int i) { return cmb_[i] = NewInsaCombo(this, i); }

// The key comes as text and is read as a floating number, then rounded: "12" and "12.0" both give
// 12. Text that is no number gives 0.
QVariant InsaDetailDialog::KeyFromParam(const QString& param) const { return qint64(std::llround(param.toDouble())); }

// Keeps the row's number and its employee, neither of which is shown in a field. InsertExtras
// later writes m_sUCode as it stands.
void InsaDetailDialog::AfterLoad(const Recordset& rs)
{
    m_nCode = rs.toInt(QStringLiteral("seq"));
    m_sUCode = rs.text(QStringLiteral("ucode"));
}

// All five report under one form name.
QString InsaDetailDialog::LoadFaultForm() const { return QStringLiteral("FBInsa_save_subsave"); }

bool InsaDetailDialog::ValidateField(QWidget* field)
{
    // Only family rows have a resident number. value(2) is used for the comparison because, unlike
    // ht_[2], it does not insert an empty entry for kinds without a third text box.
    if (kind_ == idFamily && field == ht_.value(2)) {
        const QString s = ht_[2]->Text();
        if (s.size() == 13) ht_[2]->SetText(s.left(6) + QLatin1Char('-') + s.mid(6));
    }
    return true;
}

bool InsaDetailDialog::PrepareSave()
{
    // The kind has to be tested first: licence and event rows have just one text box, so ht_[2]
    // would be null there. The && keeps it from being touched.
    if (kind_ == idFamily && !IDNo_Check2(ht_[2]->Text())) {
        ht_[2]->setFocus();
        return false;
    }
    return true;
}

void InsaDetailDialog::InsertExtras(QList<QPair<QString, QVariant>>& extras) const
{
    extras << qMakePair(QStringLiteral("ucode"), QVariant(m_sUCode));
}

// A new row gets its number from the database, so it is fetched here; an edited row keeps the one
// from AfterLoad. If fetching fails, the error is shown and m_nCode stays unchanged, but the
// result is still true because the write itself has already been done.
bool InsaDetailDialog::AfterWrite()
{
    if (m_nMode != fmNew) return true;
    try {
        m_nCode = GetIdentity();
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("ProcSave"), QStringLiteral("Form"), objectName());
    }
    return true;
}

void InsaDetailDialog::ConnectOpener(QObject* opener) { OnSavedCall(opener, &FBInsa_admin::SyncUpdateInsaSub); }
