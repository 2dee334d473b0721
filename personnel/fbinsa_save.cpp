/*
 * Builds the entry dialog for one employee row of tvinsa_mast and supplies the steps in which it
 * differs from a plain record form. The constructor creates the controls, binds them to columns,
 * places them, connects them, then fills the lists and clears the fields; later steps use pointers
 * stored by the earlier ones. The field table made in AddFields is what links a control to its
 * column, while the number maps ht_, hd_ and cmb_ are the shared state that the other methods
 * reach controls through. The overrides add checks on the code and resident number, the employee
 * number itself, two extra columns and a photo kept outside the table.
 */
#include "fbinsa_save.h"

#include "basedatalogic.h"
#include "dialogparts.h"
#include "fbinsa_admin.h"
#include "fbinsa_sel.h"
#include "fbsago_submemo.h"
#include "formhelpers.h"
#include "formsetup.h"
#include "frmzipcode.h"
#include "globals.h"
#include "insafields.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "programfolder.h"
#include "seams.h"
#include "textutil.h"
#include "znbase.h"
#include "zndate.h"
#include "znmemo.h"
#include "zntext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The record description, both duplicate checks and both numbering calls take the table from here,
// so they cannot drift apart.
const QString kTable = QStringLiteral("tvinsa_mast");
const QString kForm = QStringLiteral("FBInsa_save");

}  // namespace

FBInsa_save::FBInsa_save(QWidget* parent)
    : RecordDialog({kForm, QStringLiteral("사원"), QStringLiteral("FBInsa_admin"),
                    QStringLiteral("[토반]인사정보 등록"), kTable, QStringLiteral("code"), QSize(11685, 8625)},
                   parent)
{
    setWindowTitle(QStringLiteral("사원 추가, 수정"));
    StyleForm(this, true, false);
    // MakeControls has to come first: the three calls after it dereference the pointers it stores,
    // and a control missing there would be a null pointer in the field table and the layout.
    MakeControls();
    AddFields();
    LayOut();
    Connect();
    // Load: lists, numbering box, cleared fields.
    FillOfficeCombo(cmbAreaPart, 0, false);
    // For combos 1 to 5 the index is also the base-code kind. Combos 0 and 6 to 8 are left out
    // because MakeControls gives them fixed lists; kinds 6 and 7 are used by the detail dialogs,
    // not here.
    for (int i = 1; i <= 5; ++i) FillInsaBaseCode(cmb_[i], i);
    FinishFields();
    SetupKeyBox(ht_[0], autoCode_);
    ClearFields();
}

// The controls with their lists and looks.
void FBInsa_save::MakeControls()
{
    // There is no box 5 or 14. htField(5) therefore returns nullptr, and ht_[5] on the non-const
    // map would quietly insert a null entry, so a new use of either number needs the control
    // created here first.
    for (int i : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15}) ht_[i] = NewInsaText(this, i);
    ht_[0]->SetBackColor(0x80FFFF);
    ht_[0]->SetIMEMode(8);
    for (int i = 0; i <= 10; ++i) hd_[i] = NewInsaDate(this, i);
    for (int i = 0; i <= 8; ++i) cmb_[i] = NewInsaCombo(this, i);
    // The digit in each item equals its position counted from 1, and AddFields binds this list and
    // the three below as fkListPos1. Append new items at the end; inserting or reordering would
    // put the digits and positions of existing choices out of step.
    cmb_[0]->addItems({QStringLiteral("1 재직"), QStringLiteral("2 휴직"), QStringLiteral("3 퇴직")});
    cmb_[6]->addItems({QStringLiteral("1 정규"), QStringLiteral("2 수습")});
    cmb_[7]->addItems({QStringLiteral("1 음"), QStringLiteral("2 양")});
    cmb_[8]->addItems({QStringLiteral("1 남자"), QStringLiteral("2 여자")});
    cmbAreaPart = new QComboBox(this);
    cmbAreaPart->setObjectName(QStringLiteral("cmbAreaPart"));
    QFont bold = cmbAreaPart->font();
    bold.setBold(true);
    cmbAreaPart->setFont(bold);
    zn::SetBackColor(cmbAreaPart, QColor(0xFF, 0xFF, 0x80));
    txtSub0_ = new ZnMemo(this);
    txtSub0_->setObjectName(QStringLiteral("txtSub_0"));
    // btnTxtZoom_Click reads this property to build the title of the memo window, here "퇴직구분 등록".
    txtSub0_->setProperty("tag", QStringLiteral("퇴직구분"));
    txtSub1_ = new ZnMemo(this);
    txtSub1_->setObjectName(QStringLiteral("txtSub_1"));
    txtSub1_->setProperty("tag", QStringLiteral("특이사항"));
    for (QPlainTextEdit* t : {txtSub0_, txtSub1_}) {
        // Long lines scroll sideways instead of wrapping, and Tab leaves the memo instead of
        // putting a tab character into the text, so the tab order is not trapped here.
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        t->setTabChangesFocus(true);
    }
    imgPic = new QLabel(this);
    imgPic->setObjectName(QStringLiteral("imgPic"));
    imgPic->setFrameShape(QFrame::Box);
    imgPic->setFixedSize(120, 133);
    // The pixmap is stretched to the fixed 120 by 133 label without keeping its proportions, so a
    // photo of any size fits and the grid around it never moves.
    imgPic->setScaledContents(true);
    autoCode_ = new QCheckBox(QStringLiteral("자동(&A)"), this);
    autoCode_->setObjectName(QStringLiteral("chkAutoCode"));
    btnHelpPicture = new QPushButton(QStringLiteral("사진등록방법?"), this);
    // Index 0 is the current address and the first memo (F11), index 1 the registered domicile and
    // the second memo (F12). Connect, LayOut and the click handlers rely on this pairing.
    for (int i = 0; i < 2; ++i) {
        btnZipcode[i] = new QPushButton(QStringLiteral("…"), this);
        btnZipcode[i]->setObjectName(QStringLiteral("btnZipcode_") + QString::number(i));
        btnZipcode[i]->setFixedSize(20, 22);
        btnTxtZoom[i] = new QPushButton(i == 0 ? QStringLiteral("확대(F11) >>") : QStringLiteral("확대(F12) >>"), this);
    }
    for (QPushButton* b : {btnHelpPicture, btnZipcode[0], btnZipcode[1], btnTxtZoom[0], btnTxtZoom[1]}) {
        // In a dialog, Enter can press an auto-default button, which would clash with Enter as
        // handled in the zip boxes. With TabFocus a mouse click does not take the focus either, so
        // the field being edited still has it when the click handler runs.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
    }
}

// The field table, row by row as designed: the tab order, the load, the save.
void FBInsa_save::AddFields()
{
    using F = RecordField;
    const QString resident = QStringLiteral("000000-0000000");
    // The limit of 4 characters belongs together with the 4 passed to GetNextPrefixCode and the
    // size test in ValidateCode; a longer code means changing all of them.
    AddField(QStringLiteral("code"), ht_[0], F::fkText, 4).Required(QStringLiteral("사원번호")).Flags(F::ffKey);
    AddField(QStringLiteral("name"), ht_[7], F::fkText, 20).Required(QStringLiteral("성명"));
    AddField(QStringLiteral("namehanja"), ht_[1], F::fkText, 20);
    AddField(QStringLiteral("working"), cmb_[0], F::fkListPos1);
    AddField(QStringLiteral("indate"), hd_[0], F::fkDate);
    AddField(QStringLiteral("sex"), cmb_[8], F::fkListPos1).Flags(F::ffAsText);
    AddField(QStringLiteral("school"), cmb_[1], F::fkFirstWord);
    // An employee must belong to a workplace.
    AddField(QStringLiteral("tvocode"), cmbAreaPart, F::fkWorkplace).Required(QStringLiteral("근무지"));
    AddField(QStringLiteral("krdate"), hd_[2], F::fkDate);
    AddField(QStringLiteral("jikwi"), cmb_[2], F::fkFirstWord);
    AddField(QStringLiteral("busu"), cmb_[3], F::fkFirstWord);
    AddField(QStringLiteral("jikjong"), cmb_[4], F::fkFirstWord);
    AddField(QStringLiteral("firstindate"), hd_[3], F::fkDate);
    AddField(QStringLiteral("susub"), cmb_[6], F::fkListPos1);
    AddField(QStringLiteral("gubho"), cmb_[5], F::fkFirstWord);
    AddField(QStringLiteral("birthday"), hd_[4], F::fkDate);
    AddField(QStringLiteral("birthdaytype"), cmb_[7], F::fkListPos1);
    AddField(QStringLiteral("serial"), ht_[2], F::fkText, 20).Sample(resident);
    AddField(QStringLiteral("outdate"), hd_[1], F::fkDate);
    // Each zip code before its first address line: a zip change empties that line.
    AddField(QStringLiteral("bonjukzip"), ht_[3], F::fkText, 7);
    AddField(QStringLiteral("bonjuk1"), ht_[4], F::fkText, 60);
    AddField(QStringLiteral("bonjuk2"), ht_[6], F::fkText, 40);
    AddField(QStringLiteral("zipcode"), ht_[10], F::fkText, 7);
    AddField(QStringLiteral("addr1"), ht_[11], F::fkText, 60);
    AddField(QStringLiteral("addr2"), ht_[12], F::fkText, 40);
    AddField(QStringLiteral("telno1"), ht_[8], F::fkText, 20).Sample(QStringLiteral("000-0000-0000"));
    AddField(QStringLiteral("hpno"), ht_[9], F::fkText, 20).Sample(QStringLiteral("000-0000-0000"));
    AddField(QStringLiteral("telno2"), ht_[13], F::fkText, 20).Sample(QStringLiteral("000-0000-0000"));
    AddField(QStringLiteral("mhno"), ht_[15], F::fkText, 20).Sample(QStringLiteral("0000-000000-00"));
    AddField(QStringLiteral("juksungdate1"), hd_[5], F::fkDate);
    AddField(QStringLiteral("juksungdate2"), hd_[6], F::fkDate);
    AddField(QStringLiteral("outbigo"), txtSub0_, F::fkMemo);
    AddField(QStringLiteral("bigo"), txtSub1_, F::fkMemo);
    AddField(QStringLiteral("inout1date1"), hd_[7], F::fkDate);
    AddField(QStringLiteral("inout1date2"), hd_[8], F::fkDate);
    AddField(QStringLiteral("inout2date1"), hd_[9], F::fkDate);
    AddField(QStringLiteral("inout2date2"), hd_[10], F::fkDate);
    // These six controls hold no column, so they enter the tab order separately. Each zip button
    // is paired with the box it searches from: button 1 with ht_[3], button 0 with ht_[10].
    AddTabStop(ht_[0], autoCode_);
    AddTabStop(ht_[3], btnZipcode[1]);
    AddTabStop(ht_[10], btnZipcode[0]);
    AddTabStop(nullptr, btnTxtZoom[0]);
    AddTabStop(nullptr, btnTxtZoom[1]);
    AddTabStop(nullptr, btnHelpPicture);
}

// The grid of labelled rows with the photo at the right, the button row.
void FBInsa_save::LayOut()
{
    auto* g = new QGridLayout;
    // The first item of each grid row advances r and the rest of that row reuses it. A new row
    // therefore needs exactly one ++r, and everything below shifts by itself.
    int r = 0;
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral("*사원번호"), 101), r, 0);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(ht_[0]);
    codeRow->addWidget(autoCode_);
    codeRow->addStretch(1);
    codeRow->addWidget(btnHelpPicture);
    g->addLayout(codeRow, r, 1, 1, 5);
    g->addWidget(dialogparts::Rule(this), ++r, 0, 1, 6);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral("*성    명"), 101), ++r, 0);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(ht_[7]);
    nameRow->addWidget(ht_[1]);
    g->addLayout(nameRow, r, 1);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 근무구분"), 101), r, 2);
    g->addWidget(cmb_[0], r, 3);
    // The photo covers columns 4 and 5 of six rows. The name row is row 2, so it takes rows 2 to
    // 7; row 8, the birthday row, is the first that may use those columns again, and does so for
    // the leaving date. Adding a row in between means raising the span.
    g->addWidget(imgPic, r, 4, 6, 2, Qt::AlignTop);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 입 사 일"), 101), ++r, 0);
    auto* inRow = new QHBoxLayout;
    inRow->addWidget(hd_[0]);
    inRow->addWidget(cmb_[8]);
    g->addLayout(inRow, r, 1);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 학력구분"), 101), r, 2);
    g->addWidget(cmb_[1], r, 3);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral("*근 무 지"), 101), ++r, 0);
    g->addWidget(cmbAreaPart, r, 1);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 경력기준일"), 101), r, 2);
    g->addWidget(hd_[2], r, 3);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 직    위"), 101), ++r, 0);
    g->addWidget(cmb_[2], r, 1);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 근무부서"), 101), r, 2);
    g->addWidget(cmb_[3], r, 3);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 직    종"), 101), ++r, 0);
    g->addWidget(cmb_[4], r, 1);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 최초입사일"), 101), r, 2);
    g->addWidget(hd_[3], r, 3);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 수습여부"), 101), ++r, 0);
    g->addWidget(cmb_[6], r, 1);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 급    호"), 101), r, 2);
    g->addWidget(cmb_[5], r, 3);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 생년월일"), 101), ++r, 0);
    auto* birthRow = new QHBoxLayout;
    birthRow->addWidget(hd_[4]);
    birthRow->addWidget(cmb_[7]);
    g->addLayout(birthRow, r, 1);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 주민번호"), 101), r, 2);
    g->addWidget(ht_[2], r, 3);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 퇴 사 일"), 101), r, 4);
    g->addWidget(hd_[1], r, 5);
    g->addWidget(dialogparts::Rule(this), ++r, 0, 1, 6);
    // Takes indexes, not controls: the zip box, its button and the two address lines. It captures
    // r by reference, so each call claims the next row and the rows after it carry on from there.
    const auto addrRow = [&](const QString& caption, int zip, int btn, int a1, int a2) {
        g->addWidget(dialogparts::FieldLabel(this, caption, 101), ++r, 0);
        auto* row = new QHBoxLayout;
        row->addWidget(ht_[zip]);
        row->addWidget(btnZipcode[btn]);
        row->addWidget(ht_[a1], 2);
        row->addWidget(ht_[a2], 2);
        g->addLayout(row, r, 1, 1, 5);
    };
    addrRow(QStringLiteral(" 본    적"), 3, 1, 4, 6);
    addrRow(QStringLiteral(" 현 주 소"), 10, 0, 11, 12);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 전화번호"), 101), ++r, 0);
    g->addWidget(ht_[8], r, 1);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 휴대전화"), 101), r, 2);
    g->addWidget(ht_[9], r, 3);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 기타번호"), 101), r, 4);
    g->addWidget(ht_[13], r, 5);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 면허번호"), 101), ++r, 0);
    g->addWidget(ht_[15], r, 1);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 적성검사기간"), 101), r, 2);
    auto* juk = new QHBoxLayout;
    juk->addWidget(hd_[5]);
    juk->addWidget(new QLabel(QStringLiteral("~"), this));
    juk->addWidget(hd_[6]);
    juk->addStretch(1);
    g->addLayout(juk, r, 3, 1, 3);
    g->addWidget(dialogparts::Rule(this), ++r, 0, 1, 6);
    // Each memo takes one row, with its caption and zoom button stacked in column 0 and the text
    // box across the other five columns.
    for (int i = 0; i < 2; ++i) {
        auto* col = new QVBoxLayout;
        col->addWidget(dialogparts::FieldLabel(this, i == 0 ? QStringLiteral(" 퇴직구분") : QStringLiteral(" 특이사항"), 101));
        col->addWidget(btnTxtZoom[i]);
        col->addStretch(1);
        g->addLayout(col, ++r, 0);
        g->addWidget(txtSub(i), r, 1, 1, 5);
    }
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 입퇴사일"), 101), ++r, 0);
    auto* inout = new QHBoxLayout;
    inout->addWidget(hd_[7]);
    inout->addWidget(new QLabel(QStringLiteral("~"), this));
    inout->addWidget(hd_[8]);
    inout->addWidget(new QLabel(QStringLiteral("(1차)"), this));
    inout->addWidget(hd_[9]);
    inout->addWidget(new QLabel(QStringLiteral("~"), this));
    inout->addWidget(hd_[10]);
    inout->addWidget(new QLabel(QStringLiteral("(2차)"), this));
    inout->addStretch(1);
    g->addLayout(inout, r, 1, 1, 5);

    auto* main = new QVBoxLayout(this);
    main->addLayout(g);
    auto* bottom = MakeButtonRow();
    bottom->insertWidget(1, new QLabel(QStringLiteral("『 *는 필수입력』"), this));
    main->addLayout(bottom);
}

// The zip-code and memo buttons and the zip-code boxes' own keys.
void FBInsa_save::Connect()
{
    connect(btnHelpPicture, &QPushButton::clicked, this, &FBInsa_save::btnHelpPicture_Click);
    for (int i = 0; i < 2; ++i) {
        connect(btnZipcode[i], &QPushButton::clicked, this, [this, i] { btnZipcode_Click(i); });
        // The click first asks LeaveCheck about the field being left, and the memo window opens
        // only if that returns true.
        connect(btnTxtZoom[i], &QPushButton::clicked, this, [this, i] {
            if (LeaveCheck()) btnTxtZoom_Click(i);
        });
    }
    // A changed zip code empties the first address line of its row.
    connect(ht_[10], &ZnText::Change, this, [this] { ht_[11]->SetText(QString()); });
    connect(ht_[3], &ZnText::Change, this, [this] { ht_[4]->SetText(QString()); });
    // The key arrives by reference. Enter (13) is set to 0 before zipEnter runs, so whoever raised
    // the signal finds no key left to act on and the focus moves once, to where zipEnter sends it.
    connect(ht_[10], &ZnText::KeyDown, this, [this](int& key, int&) {
        if (key == 13) {
            key = 0;
            zipEnter(0);
        }
    });
    connect(ht_[3], &ZnText::KeyDown, this, [this](int& key, int&) {
        if (key == 13) {
            key = 0;
            zipEnter(1);
        }
    });
}

// Looks the file up by the code and name as they stand in the boxes now, not as last saved. The
// result is a name relative to the photo folder, which is why loadPhoto joins the two again.
QString FBInsa_save::PhotoFile() const { return basedata::FindPhotoFile(basedata::PhotoFolder(), ht_[0]->Text(), ht_[7]->Text()); }

bool FBInsa_save::HasPhoto() const { return !imgPic->pixmap().isNull(); }

// Shows the photo when one is found. Neither early return touches the label, so emptying it is
// left to ClearOther.
void FBInsa_save::loadPhoto()
{
    const QString f = PhotoFile();
    if (f.isEmpty()) return;
    QImageReader reader(QDir(basedata::PhotoFolder()).filePath(f));
    const QImage img = reader.read();
    if (img.isNull()) {
        ShowFaultBox(481, QStringLiteral("Invalid picture"), QStringLiteral("DispRec"), QStringLiteral("Form"), kForm);
        return;
    }
    imgPic->setPixmap(QPixmap::fromImage(img));
}

// One parameter serves two purposes. Text that reads as a whole number, such as "12" or " 12 ", is
// looked up as the item data of a workplace; anything else goes untrimmed into the name box. A
// name made up of digits alone would be taken for a workplace, and an empty parameter changes
// nothing.
void FBInsa_save::ApplyPreset(const QString& param)
{
    if (param.isEmpty()) return;
    bool numeric = false;
    const qint64 n = param.trimmed().toLongLong(&numeric);
    if (numeric)
        CmbFindItemData(cmbAreaPart, n, true);
    else
        ht_[7]->SetText(param);
}

void FBInsa_save::AfterLoad(const Recordset&)
{
    // The photo is not a column: a file that is no picture is reported, the record stays saveable.
    loadPhoto();
}

// Checks or completes a code typed for a new employee; editing and automatic numbering pass
// straight through. A code of 4 or more characters is only tested for duplicates. A shorter one is
// treated as a prefix: "10" has 2 characters, so it is replaced by what GetNextPrefixCode returns
// for "10" at width 4, and an empty box takes the same path with an empty prefix. A database error
// is shown and counts as not valid.
bool FBInsa_save::ValidateCode()
{
    if (m_nMode != fmNew || AutoCodeOn()) return true;
    ZnText* box = ht_[0];
    const QString code = box->Text();
    try {
        if (code.size() >= 4) {
            if (CheckDupValue(kTable, QStringLiteral("code"), code, QString(), false, QStringLiteral("사원번호"))) {
                ShowInfoMsg(QStringLiteral("『") + code + QStringLiteral("』는 이미 존재하는 코드입니다."));
                return false;
            }
            return true;
        }
        box->SetText(GetNextPrefixCode(kTable, QStringLiteral("code"), 4, code));
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("htField_Validate"), QStringLiteral("Form"), kForm);
        return false;
    }
    return true;
}

// Only the code can be refused here; the other branches tidy the text and accept it. They run on
// every pass, so each has a condition that stops it from changing its own result again.
bool FBInsa_save::ValidateField(QWidget* field)
{
    if (field == ht_[0]) return ValidateCode();
    if (field == ht_[7]) {
        // The name is copied into the second name box only while that one is empty, so text
        // already entered there survives a later change of the name.
        if (!ht_[7]->Text().isEmpty() && ht_[1]->Text().isEmpty()) ht_[1]->SetText(ht_[7]->Text());
    } else if (field == ht_[2]) {
        const QString s = ht_[2]->Text();
        // Thirteen characters mean the hyphen was left out: "0000000000000" becomes
        // "000000-0000000". The result has 14 characters, so the next pass leaves it alone, as it
        // does any other length.
        if (s.size() == 13) ht_[2]->SetText(s.left(6) + QLatin1Char('-') + s.mid(6));
    } else if (field == ht_[15]) {
        const QString s = ht_[15]->Text();
        // Twelve characters are split 4-6-2: "123456789012" becomes "1234-567890-12", which again
        // is 14 characters long and is not split twice.
        if (s.size() == 12)
            ht_[15]->SetText(s.left(4) + QLatin1Char('-') + s.mid(4, 6) + QLatin1Char('-') + s.mid(10));
    }
    return true;
}

// Draws the number when automatic numbering is on, the case ValidateCode skips. Whatever stands in
// the box is passed as the prefix. If the database fails, the box keeps its text and false is
// returned.
bool FBInsa_save::AssignKey()
{
    if (!AutoCodeOn()) return true;
    try {
        ht_[0]->SetText(GetNextPrefixCode(kTable, QStringLiteral("code"), 4, ht_[0]->Text()));
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("btnSave_Click"), QStringLiteral("Form"), kForm);
        return false;
    }
    return true;
}

// A resident number refused by IDNo_Check2 stops the save, with the focus put on the box to be
// corrected.
bool FBInsa_save::PrepareSave()
{
    if (!IDNo_Check2(ht_[2]->Text())) {
        ht_[2]->setFocus();
        return false;
    }
    return true;
}

// Looks for the code once more just before the insert. Another user may have taken it since
// ValidateCode ran, and codes produced by GetNextPrefixCode never went through that method's
// duplicate test. An edit skips the check, because the record would find its own code.
bool FBInsa_save::BeforeWrite()
{
    if (m_nMode != fmNew) return true;
    const QString code = ht_[0]->Text();
    try {
        // The code is the register's key: an existing one is refused, not asked
        // about, since the insert could never succeed.
        if (CheckDupValue(kTable, QStringLiteral("code"), code, QString(), false, QStringLiteral("사원번호"))) {
            ShowInfoMsg(QStringLiteral("『") + code + QStringLiteral("』는 이미 등록된 사원번호입니다."),
                        QStringLiteral("동일 사원번호 발견"));
            return false;
        }
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("ProcSave"), QStringLiteral("Form"), kForm);
        return false;
    }
    return true;
}

// Adds the columns that have no control and so no entry in the field table: the current user's
// code and today's date as yyyy-MM-dd text. The date is taken through seam::clock(), not from the
// system directly.
void FBInsa_save::InsertExtras(QList<QPair<QString, QVariant>>& extras) const
{
    extras << qMakePair(QStringLiteral("writer"), QVariant(g_sUserCode))
           << qMakePair(QStringLiteral("regdate"), QVariant(seam::clock().today().toString(QStringLiteral("yyyy-MM-dd"))));
}

// Code and name travel in one string with a NUL character between them, so a 4-character code and
// a 3-character name give 8 characters. The receiver has to split at the NUL; treating the text as
// a C string would lose the name.
QString FBInsa_save::AddedRecText() const { return ht_[0]->Text() + QChar(0) + ht_[7]->Text(); }

void FBInsa_save::ClearOther() { imgPic->clear(); }

// F11 and F12 open the memos and end here; every other key must reach the base class or its own
// handling is lost.
void FBInsa_save::keyPressEvent(QKeyEvent* e)
{
    switch (zn::FormKey(e)) {
    case Qt::Key_F11: btnTxtZoom_Click(0); return;
    case Qt::Key_F12: btnTxtZoom_Click(1); return;
    default: break;
    }
    RecordDialog::keyPressEvent(e);
}

// Enter in a zip box either searches or moves on. Since a changed zip empties the first address
// line, an empty line beside a filled zip means the address still has to be looked up; afterwards
// the focus goes to the second line, whatever the search did. Otherwise the focus goes to the next
// group: from the current address (row 0) to the phone number, from the domicile (row 1) to the
// current address's zip.
void FBInsa_save::zipEnter(int row)
{
    ZnText* zip = row == 0 ? ht_[10] : ht_[3];
    ZnText* a1 = row == 0 ? ht_[11] : ht_[4];
    ZnText* a2 = row == 0 ? ht_[12] : ht_[6];
    if (a1->Text().isEmpty() && !zip->Text().isEmpty()) {
        SearchZipcode(zip, a1, a2);
        a2->setFocus();
    } else {
        (row == 0 ? ht_[8] : ht_[10])->setFocus();
    }
}

// Unlike zipEnter, the button searches whatever the boxes contain, so it also works with an empty
// zip or an address already filled in.
void FBInsa_save::btnZipcode_Click(int i)
{
    if (i == 0)
        SearchZipcode(ht_[10], ht_[11], ht_[12]);
    else
        SearchZipcode(ht_[3], ht_[4], ht_[6]);
}

// The memo window edits a copy of the text, and the copy is written back only when m_bOK is set,
// so closing it any other way leaves the field as it was. An index other than 0 or 1 has no box
// and does nothing.
void FBInsa_save::btnTxtZoom_Click(int i)
{
    QPlainTextEdit* box = txtSub(i);
    if (!box) return;
    FBSaGo_subMemo memo(this);
    // The window lies 33 pixels inside this dialog on all four sides: a dialog 700 wide gives a
    // memo 634 wide.
    memo.setGeometry(geometry().adjusted(33, 33, -33, -33));
    memo.setWindowTitle(box->property("tag").toString() + QStringLiteral(" 등록"));
    memo.txtMemo->setPlainText(box->toPlainText());
    seam::modal().exec(&memo);
    if (memo.m_bOK) box->setPlainText(memo.txtMemo->toPlainText());
}

// PhotoFile looks up a photo by the same number and name that this text tells the user to put in
// the file name, so the two have to change together.
void FBInsa_save::btnHelpPicture_Click()
{
    ShowInfoMsg(QStringLiteral("[") + basedata::PhotoFolder() + QStringLiteral("] 폴더안에 이미지 파일을 복사후\r\n")
                    + QStringLiteral("파일이름에 사원번호+사원이름을 입력하면 됩니다.\r\n예: 1000한가람.jpg"),
                QStringLiteral("사진등록방법"));
}

// The opener arrives as a bare QObject, so the handler of each class that takes back a saved
// employee is named here. A further kind of opener with its own handler needs its own line.
void FBInsa_save::ConnectOpener(QObject* opener)
{
    OnSavedCall(opener, &FBInsa_admin::SyncUpdateInsa);
    OnSavedCall(opener, &FBInsa_sel::SyncUpdateInsa);
}
