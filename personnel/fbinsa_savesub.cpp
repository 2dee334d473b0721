#include "fbinsa_savesub.h"

#include "formhelpers.h"
#include "formsetup.h"
#include "globals.h"
#include "insafields.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "textutil.h"
#include "zndate.h"
#include "zntext.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

const InsaDetailInfo& InsaDetail(int kind)
{
    static const InsaDetailInfo infos[5] = {
        {QStringLiteral("FBInsa_save_sub1"), QStringLiteral("가족사항"), QStringLiteral("tvinsa_family"),
         {QStringLiteral("relate"), QStringLiteral("name"), QStringLiteral("serial"), QStringLiteral("hakryuk"),
          QStringLiteral("jikup"), QStringLiteral("bigo")}},
        {QStringLiteral("FBInsa_save_sub2"), QStringLiteral("학력사항"), QStringLiteral("tvinsa_school"),
         {QStringLiteral("kind"), QStringLiteral("schoolname"), QStringLiteral("indate"), QStringLiteral("outdate"),
          QStringLiteral("jungong"), QStringLiteral("sojeji"), QStringLiteral("grad")}},
        {QStringLiteral("FBInsa_save_sub3"), QStringLiteral("경력사항"), QStringLiteral("tvinsa_career"),
         {QStringLiteral("compname"), QStringLiteral("jikcheck"), QStringLiteral("damdang"), QStringLiteral("indate"),
          QStringLiteral("outdate"), QStringLiteral("bigo")}},
        {QStringLiteral("FBInsa_save_sub4"), QStringLiteral("자격면허사항"), QStringLiteral("tvinsa_license"),
         {QStringLiteral("mhcode"), QStringLiteral("gotdate"), QStringLiteral("mhno")}},
        {QStringLiteral("FBInsa_save_sub5"), QStringLiteral("개인이력사항"), QStringLiteral("tvinsa_event"),
         {QStringLiteral("evcode"), QStringLiteral("indate"), QStringLiteral("outdate"), QStringLiteral("bigo")}},
    };
    return infos[qBound(0, kind, 4)];
}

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

namespace {
QLabel* label(QWidget* parent, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setFrameShape(QFrame::Panel);
    l->setMinimumWidth(101);
    return l;
}
}  // namespace

InsaDetailDialog::InsaDetailDialog(int kind, QWidget* parent)
    : RecordDialog({InsaDetail(kind).form, InsaDetail(kind).word, QStringLiteral("SyncUpdateInsaSub"),
                    QStringLiteral("FBInsa_admin"), QStringLiteral("[토반]인사정보 등록")},
                   parent),
      kind_(kind)
{
    setWindowTitle(InsaDetail(kind).word + QStringLiteral(" 추가, 수정"));
    StyleForm(this, true, false);
    auto* g = new QGridLayout;
    const auto place = [&](int row, int side, const QString& caption, QWidget* w, bool wide = false) {
        g->addWidget(label(this, caption), row, side * 2);
        g->addWidget(w, row, side * 2 + 1, 1, wide ? 3 : 1);
    };
    switch (kind) {
    case idFamily:
        place(0, 0, QStringLiteral(" 관    계"), text(0, 10));
        place(0, 1, QStringLiteral(" 성    명"), text(1, 20));
        place(1, 0, QStringLiteral(" 주민번호"), text(2, 20));
        place(1, 1, QStringLiteral(" 학    력"), text(3, 30));
        place(2, 0, QStringLiteral(" 직    업"), text(4, 30));
        place(3, 0, QStringLiteral(" 비    고"), text(5, 50), true);
        break;
    case idSchool:
        place(0, 0, QStringLiteral(" 구   분"), combo(0));
        place(0, 1, QStringLiteral(" 학 교 명"), text(0, 30));
        place(1, 0, QStringLiteral(" 입 학 일"), date(0));
        place(1, 1, QStringLiteral(" 졸 업 일"), date(1));
        place(2, 0, QStringLiteral(" 전    공"), text(1, 30));
        place(2, 1, QStringLiteral(" 졸    업"), combo(1));
        place(3, 0, QStringLiteral(" 소 재 지"), text(2, 100), true);
        cmb_[0]->addItems({QStringLiteral("1 국민학교"), QStringLiteral("2 중학교"), QStringLiteral("3 고등학교"),
                           QStringLiteral("4 전문대학 "), QStringLiteral("5 대학 "), QStringLiteral("6 대학원 "),
                           QStringLiteral("7 기타")});
        cmb_[0]->setCurrentIndex(0);
        cmb_[1]->clear();
        cmb_[1]->addItems({QStringLiteral("Y"), QStringLiteral("N")});
        break;
    case idCareer:
        place(0, 0, QStringLiteral(" 회 사 명"), text(0, 40), true);
        place(1, 0, QStringLiteral(" 직    책"), text(1, 20));
        place(1, 1, QStringLiteral(" 담당업무"), text(2, 20));
        place(2, 0, QStringLiteral(" 입 사 일"), date(0));
        place(2, 1, QStringLiteral(" 퇴 사 일"), date(1));
        place(3, 0, QStringLiteral(" 비    고"), text(3, 50), true);
        break;
    case idLicense:
        place(0, 0, QStringLiteral(" 자격면허"), combo(0), true);
        place(1, 0, QStringLiteral(" 취득일자"), date(0));
        place(2, 0, QStringLiteral(" 자격면허번호"), text(0, 20));
        FillInsaBaseCode(cmb_[0], 6);
        break;
    case idEvent:
        place(0, 0, QStringLiteral(" 구    분"), combo(0));
        place(1, 0, QStringLiteral(" 발생일자"), date(0));
        place(1, 1, QStringLiteral(" 종료일자"), date(1));
        place(2, 0, QStringLiteral(" 내    용"), text(0, 50), true);
        FillInsaBaseCode(cmb_[0], 7);
        break;
    default: break;
    }
    auto* main = new QVBoxLayout(this);
    main->addLayout(g);
    main->addLayout(MakeButtonRow());
    ClearFields();
}

ZnText* InsaDetailDialog::text(int i, int maxLen) { return ht_[i] = NewInsaText(this, i, maxLen); }

ZnDate* InsaDetailDialog::date(int i) { return hd_[i] = NewInsaDate(this, i); }

QComboBox* InsaDetailDialog::combo(int i) { return cmb_[i] = NewInsaCombo(this, i); }

void InsaDetailDialog::ApplyPreset(const QString& param) { m_sUCode = param; }

void InsaDetailDialog::DispRec(const QString& key)
{
    const InsaDetailInfo& info = InsaDetail(kind_);
    const qint64 seq = qRound64(key.toDouble());
    Recordset rs;
    if (OpenRecordset(rs, QStringLiteral("SELECT * FROM ") + info.table + QStringLiteral(" WHERE seq = ?"), {seq}) <= 0)
        return;
    try {
        m_nCode = seq;
        m_sUCode = rs.text(QStringLiteral("ucode"));
        const auto t = [&](const char* c) { return rs.text(QString::fromLatin1(c)); };
        switch (kind_) {
        case idFamily:
            ht_[0]->SetText(t("relate"));
            ht_[1]->SetText(t("name"));
            ht_[2]->SetText(t("serial"));
            ht_[3]->SetText(t("hakryuk"));
            ht_[4]->SetText(t("jikup"));
            ht_[5]->SetText(t("bigo"));
            break;
        case idSchool: {
            const qint64 k = rs.toInt(QStringLiteral("kind"));
            if (k < 0 || k > cmb_[0]->count()) throw DbError(380, QStringLiteral("Invalid property value"));
            cmb_[0]->setCurrentIndex(int(k - 1));
            ht_[0]->SetText(t("schoolname"));
            hd_[0]->SetText(t("indate"));
            hd_[1]->SetText(t("outdate"));
            ht_[1]->SetText(t("jungong"));
            ht_[2]->SetText(t("sojeji"));
            const QString grad = t("grad");
            if (!grad.isEmpty())
                for (int i = 0; i < cmb_[1]->count(); ++i)
                    if (cmb_[1]->itemText(i).startsWith(grad)) {
                        cmb_[1]->setCurrentIndex(i);
                        break;
                    }
            break;
        }
        case idCareer:
            ht_[0]->SetText(t("compname"));
            ht_[1]->SetText(t("jikcheck"));
            ht_[2]->SetText(t("damdang"));
            hd_[0]->SetText(t("indate"));
            hd_[1]->SetText(t("outdate"));
            ht_[3]->SetText(t("bigo"));
            break;
        case idLicense:
            ShowStoredCode(cmb_[0], t("mhcode"));
            hd_[0]->SetText(t("gotdate"));
            ht_[0]->SetText(t("mhno"));
            break;
        case idEvent:
            ShowStoredCode(cmb_[0], t("evcode"));
            hd_[0]->SetText(t("indate"));
            hd_[1]->SetText(t("outdate"));
            ht_[0]->SetText(t("bigo"));
            break;
        default: break;
        }
    } catch (const DbError& e) {
        // All five report under one form name.
        ShowFaultBox(e, QStringLiteral("DispRec"), QStringLiteral("Form"), QStringLiteral("FBInsa_save_subsave"));
    }
    CloseAdoObject(rs);
}

bool InsaDetailDialog::ValidateField(QWidget* field)
{
    if (kind_ == idFamily && field == ht_.value(2)) {
        const QString s = ht_[2]->Text();
        if (s.size() == 13) ht_[2]->SetText(s.left(6) + QLatin1Char('-') + s.mid(6));
    }
    return true;
}

bool InsaDetailDialog::PrepareSave()
{
    switch (kind_) {
    case idFamily:
        if (Missing(ht_[1], QStringLiteral("성명"))) return false;
        if (!IDNo_Check2(ht_[2]->Text())) {
            ht_[2]->setFocus();
            return false;
        }
        return true;
    case idCareer: return !Missing(ht_[0], QStringLiteral("회사명"));
    case idLicense:
    case idEvent:
        if (cmb_[0]->currentIndex() < 0) {
            ShowInfoMsg(QStringLiteral("[구분]은(는) 필수 입력 사항입니다."), QStringLiteral("필수입력"));
            cmb_[0]->setFocus();
            return false;
        }
        return true;
    default: return true;
    }
}

SqlParams InsaDetailDialog::values() const
{
    switch (kind_) {
    case idFamily:
        return {ht_[0]->Text(), ht_[1]->Text(), ht_[2]->Text(), ht_[3]->Text(), ht_[4]->Text(), ht_[5]->Text()};
    case idSchool:
        return {qint64(cmb_[0]->currentIndex() + 1), ht_[0]->Text(), hd_[0]->Text(), hd_[1]->Text(), ht_[1]->Text(),
                ht_[2]->Text(), cmb_[1]->currentText().left(1)};
    case idCareer:
        return {ht_[0]->Text(), ht_[1]->Text(), ht_[2]->Text(), hd_[0]->Text(), hd_[1]->Text(), ht_[3]->Text()};
    case idLicense: return {GetFirstWord(cmb_[0]->currentText()), hd_[0]->Text(), ht_[0]->Text()};
    case idEvent: return {GetFirstWord(cmb_[0]->currentText()), hd_[0]->Text(), hd_[1]->Text(), ht_[0]->Text()};
    default: return {};
    }
}

bool InsaDetailDialog::ProcSave()
{
    const InsaDetailInfo& info = InsaDetail(kind_);
    QString sql;
    SqlParams params;
    if (m_nMode == fmNew) {
        QStringList marks;
        for (int i = 0; i <= info.cols.size(); ++i) marks << QStringLiteral("?");
        sql = QStringLiteral("INSERT INTO ") + info.table + QStringLiteral(" (ucode, ") + info.cols.join(QStringLiteral(", "))
              + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        params << m_sUCode;
        params += values();
    } else {
        QStringList sets;
        for (const QString& c : info.cols) sets << c + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE ") + info.table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
              + QStringLiteral(" WHERE seq = ?");
        params = values();
        params << m_nCode;
    }
    const ExecResult r = ExecuteSQLEx(sql, params);
    if (r.ok && r.affected > 0) {
        if (m_nMode == fmNew) m_nCode = GetIdentity();
        return true;
    }
    ShowInfoMsg(QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
    return false;
}

void InsaDetailDialog::ClearFields()
{
    for (ZnText* t : std::as_const(ht_)) t->SetText(QString());
    for (ZnDate* d : std::as_const(hd_)) d->SetText(QString());
    QWidget* focus = nullptr;
    switch (kind_) {
    case idSchool:
        cmb_[1]->setCurrentIndex(0);
        focus = cmb_[0];
        break;
    case idLicense:
    case idEvent:
        if (cmb_[0]->count() > 0) cmb_[0]->setCurrentIndex(0);
        focus = ht_[0];
        break;
    default: focus = ht_[0]; break;
    }
    if (isVisible() && focus) focus->setFocus();
}

void InsaDetailDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2) {
        // Saves whatever the Shift state; the focused field's leave check runs first.
        btnSave_Click();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && qobject_cast<QComboBox*>(focusWidget())) {
        focusNextChild();
        return;
    }
    RecordDialog::keyPressEvent(e);
}
