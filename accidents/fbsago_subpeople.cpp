/*
 * Edits one person of an accident on top of RecordDialog, whose saving and loading steps are
 * filled in by the overrides here. The controls sit in maps by number, and the field table ties
 * each number to a column of tvsago_people. A person's row needs an accident number, m_nMno, taken
 * from the opener's parameter or from the loaded row. If it is still 0 for a new person and
 * SetParentStore has supplied a callback, ProcSave stores the accident first, inside the same
 * transaction.
 */
#include "fbsago_subpeople.h"

#include "dialogparts.h"
#include "fbsago_save.h"
#include "formsetup.h"
#include "frmzipcode.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "znbase.h"
#include "zndate.h"
#include "zntext.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("FBSaGo_subPeople");

}  // namespace

FBSaGo_subPeople::FBSaGo_subPeople(QWidget* parent)
    : RecordDialog({kForm, QStringLiteral("가(피)해자"),
                    QStringLiteral("FBSaGo_admin"), QStringLiteral("[토반]사고정보등록"), QStringLiteral("tvsago_people"),
                    QStringLiteral("seq"), QSize(11685, 7350)},
                   parent)
{
    setWindowTitle(QStringLiteral("가(피)해자 추가, 수정"));
    StyleForm(this, true, false);
    // Must come first: the later steps look controls up by number, and QMap's operator[] would
    // quietly insert a null pointer for one not made yet.
    MakeControls();
    AddFields();
    LayOut();
    Connect();
    FinishFields();
    ClearFields();
}

// The controls with their lists, limits and looks.
void FBSaGo_subPeople::MakeControls()
{
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}) {
        auto* t = new ZnText(this);
        t->setObjectName(QStringLiteral("htField_") + QString::number(i));
        t->SetIMEMode(10);
        ht_[i] = t;
    }
    // All of these take numbers; the age (3) and 20 go without separators.
    for (int i : {3, 14, 15, 16, 20, 22, 23, 24, 25}) {
        ht_[i]->SetAcceptType(ZnText::atNumber);
        if (i != 3 && i != 20) ht_[i]->SetShowSeparate(true);
    }
    for (int i = 0; i <= 2; ++i) {
        auto* d = new ZnDate(this);
        d->setObjectName(QStringLiteral("hdField_") + QString::number(i));
        d->SetAllowEmpty(true);
        hd_[i] = d;
    }
    for (int i = 0; i <= 3; ++i) {
        auto* c = new QComboBox(this);
        c->setObjectName(QStringLiteral("cmbField_") + QString::number(i));
        cmb_[i] = c;
    }
    // Keep the item order of these lists: AddFields declares them by position, and sagologic tests
    // type1, type2 and sex against the texts "1" and "2".
    cmb_[0]->addItems({QStringLiteral("1 신고"), QStringLiteral("2 미신고")});
    cmb_[1]->addItems({QStringLiteral("1 가해자"), QStringLiteral("2 피해자")});
    QFont bold = cmb_[1]->font();
    bold.setBold(true);
    cmb_[1]->setFont(bold);
    zn::SetBackColor(cmb_[1], QColor(0xFF, 0xFF, 0x80));
    cmb_[2]->addItems({QStringLiteral("1 남자"), QStringLiteral("2 여자")});
    cmb_[3]->addItems({QStringLiteral("무사"), QStringLiteral("경상"), QStringLiteral("중상"), QStringLiteral("사망")});
    for (QComboBox* c : std::as_const(cmb_)) c->setCurrentIndex(0);
    btnZipcode = new QPushButton(QStringLiteral("…"), this);
    btnZipcode->setObjectName(QStringLiteral("btnZipcode"));
    btnZipcode->setFixedSize(20, 22);
    btnZipcode->setAutoDefault(false);
    // A click leaves the focus where it is; Tab still reaches the button.
    btnZipcode->setFocusPolicy(Qt::TabFocus);
    // Columns the dialog never shows; an edit writes them back as stored.
    for (int i : {4, 17, 18, 20, 25, 26}) ht_[i]->setVisible(false);
    ht_[25]->SetDecPlace(2);
}

// The field table in the designed order; what ClearFields keeps is marked.
void FBSaGo_subPeople::AddFields()
{
    using F = RecordField;
    const int keep = F::ffKeepOnClear | F::ffAsText;
    AddField(QStringLiteral("type1"), cmb_[0], F::fkListPos1).Flags(keep | F::ffFirstFocus);
    AddField(QStringLiteral("type2"), cmb_[1], F::fkListPos1).Flags(keep);
    AddField(QStringLiteral("name"), ht_[7], F::fkText, 20).Required(QStringLiteral("성명"));
    AddField(QStringLiteral("sex"), cmb_[2], F::fkListPos1).Flags(keep);
    AddField(QStringLiteral("serial"), ht_[2], F::fkText, 20).Sample(QStringLiteral("000000-0000000"));
    AddField(QStringLiteral("age"), ht_[3], F::fkNumber).Sample(QStringLiteral("000"));
    AddField(QStringLiteral("carno"), ht_[0], F::fkText, 20);
    AddField(QStringLiteral("carname"), ht_[1], F::fkText, 20);
    AddField(QStringLiteral("caryear"), hd_[1], F::fkDate);
    AddField(QStringLiteral("injury"), cmb_[3], F::fkListPos).Flags(keep);
    AddField(QStringLiteral("telno1"), ht_[8], F::fkText, 20).Sample(QStringLiteral("000-0000-0000"));
    AddField(QStringLiteral("telno2"), ht_[9], F::fkText, 20).Sample(QStringLiteral("000-0000-0000"));
    // The zip code before the address: a zip change empties the address.
    AddField(QStringLiteral("zipcode"), ht_[10], F::fkText, 7);
    AddField(QStringLiteral("addr1"), ht_[11], F::fkText, 60);
    AddField(QStringLiteral("addr2"), ht_[12], F::fkText, 40);
    AddField(QStringLiteral("bigo"), ht_[5], F::fkText, 100);
    AddField(QStringLiteral("dmthing"), ht_[6], F::fkText, 20);
    AddField(QStringLiteral("dmsuri"), ht_[13], F::fkText, 40);
    AddField(QStringLiteral("dmenddate"), hd_[0], F::fkDate);
    AddField(QStringLiteral("dmdirmoney"), ht_[15], F::fkNumber).Sample(QStringLiteral("000,000,000"));
    AddField(QStringLiteral("dmindirmoney"), ht_[16], F::fkNumber).Sample(QStringLiteral("000,000,000"));
    // The total is a field of its own, not summed here from the direct and indirect amounts. The
    // expense queries list a block only if its total is not 0, so direct 100,000 with total 0 does
    // not appear there.
    AddField(QStringLiteral("dmtotmoney"), ht_[14], F::fkNumber).Sample(QStringLiteral("000,000,000"));
    AddField(QStringLiteral("dijindan"), ht_[19], F::fkText, 40);
    AddField(QStringLiteral("dihospital"), ht_[21], F::fkText, 40);
    AddField(QStringLiteral("dienddate"), hd_[2], F::fkDate);
    AddField(QStringLiteral("diagreemoney"), ht_[23], F::fkNumber).Sample(QStringLiteral("000,000,000"));
    AddField(QStringLiteral("dicaremoney"), ht_[24], F::fkNumber).Sample(QStringLiteral("000,000,000"));
    AddField(QStringLiteral("ditotmoney"), ht_[22], F::fkNumber).Sample(QStringLiteral("000,000,000"));
    // From here on the entries belong to the boxes hidden in MakeControls.
    AddField(QStringLiteral("dmtype"), ht_[4], F::fkText, 10);
    AddField(QStringLiteral("dmupjong"), ht_[17], F::fkText, 20);
    AddField(QStringLiteral("dmcharge"), ht_[18], F::fkText, 10);
    AddField(QStringLiteral("dichojin"), ht_[20], F::fkNumber);
    AddField(QStringLiteral("dichekim"), ht_[25], F::fkNumber).Decimals(2);
    AddField(QStringLiteral("dicharge"), ht_[26], F::fkText, 10);
    AddTabStop(ht_[10], btnZipcode);
}

// The person's rows, the address line, the damage and injury blocks, the button row.
void FBSaGo_subPeople::LayOut()
{
    auto* g = new QGridLayout;
    // The next free grid row; lines built by hand advance it with r++ on their last item.
    int r = 0;
    using dialogparts::AddFieldPair;
    AddFieldPair(this, g, r, QStringLiteral(" 신고구분"), cmb_[0], QStringLiteral(" 가해구분"), cmb_[1]);
    AddFieldPair(this, g, r, QStringLiteral("*성    명"), ht_[7], QStringLiteral(" 성    별"), cmb_[2]);
    AddFieldPair(this, g, r, QStringLiteral(" 주민번호"), ht_[2], QStringLiteral(" 나    이"), ht_[3]);
    AddFieldPair(this, g, r, QStringLiteral(" 차량번호"), ht_[0], QStringLiteral(" 차 량 명"), ht_[1]);
    AddFieldPair(this, g, r, QStringLiteral(" 차량년식"), hd_[1], QStringLiteral(" 사상구분"), cmb_[3]);
    AddFieldPair(this, g, r, QStringLiteral(" 전화번호"), ht_[8], QStringLiteral(" 기타번호"), ht_[9]);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 현 주 소")), r, 0);
    auto* addr = new QHBoxLayout;
    addr->addWidget(ht_[10]);
    addr->addWidget(btnZipcode);
    addr->addWidget(ht_[11], 2);
    addr->addWidget(ht_[12], 2);
    g->addLayout(addr, r++, 1, 1, 3);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 참고사항")), r, 0);
    g->addWidget(ht_[5], r++, 1, 1, 3);
    // Lays out one payment block. The numbers are control numbers, date into hd_ and the rest into
    // ht_: the first call below puts hd_[0] beside ht_[13], then 15, 16 and 14 as direct, indirect
    // and total.
    const auto block = [&](const QString& title, int thing, int place, const QString& placeCaption, int date, int dir,
                           int indir, int tot) {
        auto* t = new QLabel(title, this);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        g->addWidget(t, r++, 0, 1, 4);
        g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 지출내용")), r, 0);
        g->addWidget(ht_[thing], r++, 1, 1, 3);
        AddFieldPair(this, g, r, placeCaption, ht_[place], QStringLiteral(" 종결일자"), hd_[date]);
        auto* money = new QHBoxLayout;
        for (auto [caption, i] : {std::pair{QStringLiteral(" 직접손해"), dir}, std::pair{QStringLiteral(" 간접손해"), indir},
                                  std::pair{QStringLiteral(" 총지급액"), tot}}) {
            money->addWidget(dialogparts::FieldLabel(this, caption));
            money->addWidget(ht_[i]);
        }
        g->addLayout(money, r++, 0, 1, 4);
    };
    block(QStringLiteral("< 대물사고 정보 >"), 6, 13, QStringLiteral(" 수리공장"), 0, 15, 16, 14);
    block(QStringLiteral("< 대인사고 정보 >"), 19, 21, QStringLiteral(" 병 원 명"), 2, 23, 24, 22);
    auto* main = new QVBoxLayout(this);
    main->addLayout(g);
    auto* bottom = MakeButtonRow();
    bottom->insertWidget(1, new QLabel(QStringLiteral("『 *는 필수입력』"), this));
    main->addLayout(bottom);
}

// The zip-code button and the zip code's change and Enter.
void FBSaGo_subPeople::Connect()
{
    connect(btnZipcode, &QPushButton::clicked, this, &FBSaGo_subPeople::btnZipcode_Click);
    // Any change of the zip code drops the address that belonged to the old one, also when a
    // record is being filled in; the second address part stays.
    connect(ht_[10], &ZnText::Change, this, [this] { ht_[11]->SetText(QString()); });
    connect(ht_[10], &ZnText::KeyDown, this, [this](int& key, int&) {
        if (key == 13) {
            // key is a reference: zeroing it consumes the Enter before zipEnter moves the focus.
            key = 0;
            zipEnter();
        }
    });
}

// Has to be called before the first save of a person whose accident is not stored yet; without
// storeParent, ProcSave takes the ordinary path.
void FBSaGo_subPeople::SetParentStore(std::function<qint64()> storeParent, std::function<void()> parentRolledBack)
{
    storeParent_ = std::move(storeParent);
    parentRolledBack_ = std::move(parentRolledBack);
}

// For a new person the parameter is the accident number. Text that is no number gives 0, the same
// as an accident not stored yet.
void FBSaGo_subPeople::ApplyPreset(const QString& param) { m_nMno = param.trimmed().toLongLong(); }

// Here the parameter is the person's seq, not the accident number as in ApplyPreset.
QVariant FBSaGo_subPeople::KeyFromParam(const QString& param) const { return param.trimmed().toLongLong(); }

// An edit is opened by seq alone, so the accident number has to come from the row; BeforeWrite
// needs it for the duplicate check.
void FBSaGo_subPeople::AfterLoad(const Recordset& rs)
{
    m_nSeq = rs.toInt(QStringLiteral("seq"));
    m_nMno = rs.toInt(QStringLiteral("mno"));
}

// Adds the hyphen to a number typed without one: "1234561234567" becomes "123456-1234567". Text of
// any other length stays as typed, and the field is never refused here.
bool FBSaGo_subPeople::ValidateField(QWidget* field)
{
    if (field == ht_[2]) {
        const QString s = ht_[2]->Text();
        if (s.size() == 13) ht_[2]->SetText(s.left(6) + QLatin1Char('-') + s.mid(6));
    }
    return true;
}

bool FBSaGo_subPeople::PrepareSave()
{
    if (!IDNo_Check2(ht_[2]->Text())) {
        ht_[2]->setFocus();
        return false;
    }
    return true;
}

// Checks the name for duplicates within the same accident only, so another accident may hold the
// same name. An edit leaves out its own row, which would otherwise match itself. The values in
// params follow the order of the question marks in where. A database fault is shown and stops the
// save.
bool FBSaGo_subPeople::BeforeWrite()
{
    if (nameChecked_) return true;
    QString where = QStringLiteral("mno = ?");
    SqlParams params{m_nMno};
    if (m_nMode == fmEdit) {
        where += QStringLiteral(" AND seq <> ?");
        params << m_nSeq;
    }
    try {
        return !CheckDupValue(QStringLiteral("tvsago_people"), QStringLiteral("name"), ht_[7]->Text(), where, true,
                              QStringLiteral("가(피)해자명"), QString(), params);
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("ProcSave"), QStringLiteral("Form"), kForm);
        return false;
    }
}

bool FBSaGo_subPeople::ProcSave()
{
    // An edit, a known accident number or no storeParent_ means there is no accident to store
    // along with the person.
    if (m_nMode != fmNew || m_nMno != 0 || !storeParent_) return RecordDialog::ProcSave();
    // The accident and its first person are stored together or not at all;
    // the question comes before the transaction, which holds no box open.
    if (!BeforeWrite()) return false;
    bool saved = false;
    try {
        Transaction tx(Conn());
        if (!tx.ok()) throw tx.error();
        const qint64 mno = storeParent_();
        // With 0 from storeParent_ nothing is committed, and the guard rolls back as it goes out
        // of scope.
        if (mno > 0) {
            // Set before the person is saved, because InsertExtras writes it into the new row.
            m_nMno = mno;
            nameChecked_ = true;
            // The commit is tried only after the person is stored, and a failed commit counts as
            // not saved.
            saved = RecordDialog::ProcSave() && tx.commit();
            nameChecked_ = false;
        }
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("ProcSave"), QStringLiteral("Form"), kForm);
        saved = false;
    }
    // Repeated because an exception skips the reset above; left true, it would switch off the
    // duplicate check for later saves.
    nameChecked_ = false;
    // Both numbers may already hold values of rows that were rolled back. Back at 0, a second try
    // stores the accident again. The callback runs after the transaction has ended, also when
    // storeParent_ itself failed.
    if (!saved) {
        m_nMno = 0;
        m_nSeq = 0;
        if (parentRolledBack_) parentRolledBack_();
    }
    return saved;
}

// mno is not in the field table, so an insert gets it from here.
void FBSaGo_subPeople::InsertExtras(QList<QPair<QString, QVariant>>& extras) const
{
    extras << qMakePair(QStringLiteral("mno"), QVariant(m_nMno));
}

// The new key has to be read before another insert on the connection replaces it; an edit keeps
// the seq it was loaded with.
bool FBSaGo_subPeople::AfterWrite()
{
    if (m_nMode == fmNew) m_nSeq = GetIdentity();
    return true;
}

// An empty address beside a filled zip code means the code was just typed, so Enter searches and
// goes on to the second address part. Otherwise it moves on to the remarks.
void FBSaGo_subPeople::zipEnter()
{
    if (ht_[11]->Text().isEmpty() && !ht_[10]->Text().isEmpty()) {
        SearchZipcode(ht_[10], ht_[11], ht_[12]);
        ht_[12]->setFocus();
    } else {
        ht_[5]->setFocus();
    }
}

void FBSaGo_subPeople::btnZipcode_Click() { SearchZipcode(ht_[10], ht_[11], ht_[12]); }

void FBSaGo_subPeople::ConnectOpener(QObject* opener) { OnSavedCall(opener, &FBSaGo_save::SyncUpdateSaGoPeople); }
