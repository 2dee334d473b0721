/*
 * Shows, checks and stores one accident, together with the grid of the persons involved in it.
 * AddFields ties database columns to controls, and RecordDialog loads and saves through that
 * table, calling the overrides here for what is special to accidents. m_nMno holds the number of
 * the accident, 0 while it has none, and the persons grid and the expense dialog depend on it. A
 * new accident may be stored early, when its first person is added; stored_ remembers this, so
 * that ProcSave then updates the record instead of inserting it twice. Driver and vehicle lookups
 * fill in further details when a search succeeds.
 */
#include "fbsago_save.h"

#include "basedatalogic.h"
#include "fbsago_admin.h"
#include "fbsago_subpay2.h"
#include "fbsago_submemo.h"
#include "fbsago_subpeople.h"
#include "dialogparts.h"
#include "formhelpers.h"
#include "formsetup.h"
#include "globals.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "sagologic.h"
#include "seams.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "textutil.h"
#include "ucfindbox.h"
#include "waitcursor.h"
#include "znbase.h"
#include "zndate.h"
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
#include <QStyleOptionMenuItem>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("FBSaGo_save");
// The last column holds the person's seq and is hidden; it also serves as the column count, so a
// new visible column must go before it.
constexpr int kSeqCol = 5;

QLabel* detail(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(120);
    return l;
}

// Rows of an editable list as tall as a plain list's: its own rows are only
// the font's height, and a Hangul glyph of a fallback font, taller than that
// font, loses its top.
class ListRowDelegate : public QStyledItemDelegate {
public:
    // The box is both the parent and the remembered pointer: it deletes the delegate with itself,
    // so box_ stays valid as long as the delegate lives.
    explicit ListRowDelegate(QComboBox* box) : QStyledItemDelegate(box), box_(box) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style is asked how tall a menu item with this text and font would be, and the larger
        // of the two heights wins; the width stays as the base class gave it.
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionMenuItem row;
        row.initFrom(box_);
        row.menuItemType = QStyleOptionMenuItem::Normal;
        row.text = index.data().toString();
        row.font = option.font;
        row.fontMetrics = option.fontMetrics;
        const QSize plain = box_->style()->sizeFromContents(QStyle::CT_MenuItem, &row,
                                                            QSize(s.width(), option.fontMetrics.height()), box_);
        s.setHeight(qMax(s.height(), plain.height()));
        return s;
    }

private:
    QComboBox* box_;
};

QComboBox* combo(QWidget* parent, int i, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("cmbField_") + QString::number(i));
    c->setEditable(editable);
    if (editable) {
        // Text typed by the user stays in the edit field and is not added to the list when Enter
        // is pressed.
        c->setInsertPolicy(QComboBox::NoInsert);
        // setItemDelegate does not take ownership, so the delegate gets the box as its parent to
        // be freed with it.
        c->setItemDelegate(new ListRowDelegate(c));
    }
    return c;
}

}  // namespace

FBSaGo_save::FBSaGo_save(QWidget* parent)
    : RecordDialog({kForm, QStringLiteral("교통사고"), QStringLiteral("FBSaGo_admin"),
                    QStringLiteral("[토반]사고정보등록"), QStringLiteral("tvsago_mast"), QStringLiteral("mno"),
                    QSize(14910, 8700)},
                   parent)
{
    setWindowTitle(QStringLiteral("교통사고 추가, 수정"));
    // The order of the steps counts: AddFields, LayOut and Connect use the controls made by
    // MakeControls, and the fields are finished and cleared only when all of them are registered
    // and placed.
    StyleForm(this, true, false);
    MakeControls();
    AddFields();
    LayOut();
    Connect();
    FinishFields();
    ClearFields();
}

// The controls with their lists, limits and looks.
void FBSaGo_save::MakeControls()
{
    // The numbers are keys, not positions, and have gaps: there is no text field 4, 5 or 7. The
    // same number ends the object name, so htField_6 is ht_[6].
    for (int i : {0, 1, 2, 3, 6, 8}) {
        auto* t = new ZnText(this);
        t->setObjectName(QStringLiteral("htField_") + QString::number(i));
        t->SetIMEMode(i == 8 ? 0 : 10);
        ht_[i] = t;
    }
    ht_[8]->SetAcceptType(ZnText::atTime);
    for (int i = 0; i <= 1; ++i) {
        auto* d = new ZnDate(this);
        d->setObjectName(QStringLiteral("hdField_") + QString::number(i));
        d->SetAllowEmpty(true);
        hd_[i] = d;
    }
    for (int i : {0, 1, 2, 8}) cmb_[i] = combo(this, i, false);
    // These four accept text outside their list, and AddFields registers them as fkCodeName; the
    // four above allow only a choice from the list.
    for (int i : {3, 4, 5, 7}) cmb_[i] = combo(this, i, true);
    cmb_[0]->addItems({QStringLiteral("1 신고"), QStringLiteral("2 미신고")});
    // ApplyPreset relies on this order, as preset 1 selects the first entry, and openPerson reads
    // the index to choose the person's side.
    cmb_[1]->addItems({QStringLiteral("1 가해"), QStringLiteral("2 피해")});
    QFont bold = cmb_[1]->font();
    bold.setBold(true);
    cmb_[1]->setFont(bold);
    zn::SetBackColor(cmb_[1], QColor(0xFF, 0xFF, 0x80));
    cmb_[2]->addItems({QStringLiteral("1 대인"), QStringLiteral("2 대물"), QStringLiteral("3 병합(대인대물)")});
    cmb_[8]->addItems({QStringLiteral("포장"), QStringLiteral("비포장")});
    cmb_[3]->addItems({QStringLiteral("차대차"), QStringLiteral("차대사람"), QStringLiteral("차량단독"), QStringLiteral("차대열차")});
    FillInsaBaseCode2(cmb_[4], 9);
    FillInsaBaseCode2(cmb_[5], 10);
    FillInsaBaseCode2(cmb_[7], 12);
    cmbAreaPart = new QComboBox(this);
    cmbAreaPart->setObjectName(QStringLiteral("cmbAreaPart"));
    zn::SetBackColor(cmbAreaPart, QColor(0xFF, 0xFF, 0x80));
    FillOfficeCombo(cmbAreaPart, 0, false);
    lblNo = new QLabel(QStringLiteral("0"), this);
    lblNo->setObjectName(QStringLiteral("lblNo"));
    lblNo->setFrameShape(QFrame::StyledPanel);
    ufDriv = new ucFindBox(this);
    ufDriv->setObjectName(QStringLiteral("ufDriv"));
    ufDriv->SetFindType(ucFindBox::ftEmployee);
    ufDriv->SetCodeShow(true);
    ufDriv->SetbAddNew(true);
    ufDriv->SetIMEMode(10);
    ufCar = new ucFindBox(this);
    ufCar->setObjectName(QStringLiteral("ufCar"));
    ufCar->SetFindType(ucFindBox::ftVehicle);
    ufCar->SetCodeShow(false);
    ufCar->SetbAddNew(true);
    ufCar->SetIMEMode(10);
    for (int i = 0; i < 4; ++i) lblUser_[i] = detail(this);
    imgPic = new QLabel(this);
    imgPic->setObjectName(QStringLiteral("imgPic"));
    imgPic->setFrameShape(QFrame::Box);
    imgPic->setFixedSize(120, 133);
    // Whatever size the photo has, it is stretched to the fixed 120 by 133 label, so the picture
    // can't push the layout apart.
    imgPic->setScaledContents(true);
    txtSub0_ = new QPlainTextEdit(this);
    txtSub0_->setObjectName(QStringLiteral("txtSub_0"));
    txtSub1_ = new QPlainTextEdit(this);
    txtSub1_->setObjectName(QStringLiteral("txtSub_1"));
    // Tab moves on to the next control here, where a plain text edit would insert a tab character.
    for (QPlainTextEdit* t : {txtSub0_, txtSub1_}) t->setTabChangesFocus(true);
    txtBigo = new QPlainTextEdit(this);
    txtBigo->setObjectName(QStringLiteral("txtBigo"));
    // Stays hidden and only carries the remark text between the record and the memo dialog that
    // btnbigo_Click opens.
    txtBigo->setVisible(false);
    btnbigo = new QPushButton(QStringLiteral("비고"), this);
    btnDetailType2 = new QPushButton(QStringLiteral("지출내역..."), this);
    btnDtlAdd = new QPushButton(QStringLiteral("추가 ^F2"), this);
    btnDtlEdit = new QPushButton(QStringLiteral("수정 &E"), this);
    btnDtlDel = new QPushButton(QStringLiteral("삭제 F4"), this);
    btnDtlDel->setStyleSheet(QStringLiteral("color: red"));
    btnClose1_ = new QPushButton(QStringLiteral("닫기 &C"), this);
    // Alt+C stays the key of the 닫기 below, which closes the same way: two
    // buttons holding one access key would only pass the focus between them.
    btnClose1_->setShortcut(QKeySequence());
    for (QPushButton* b : {btnbigo, btnDetailType2, btnDtlAdd, btnDtlEdit, btnDtlDel, btnClose1_}) {
        // Qt makes push buttons in a dialog auto-default, so Enter in a field could press one of
        // them. With TabFocus a mouse click does not take the focus out of the field being edited.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
    }
    btnbigo->setObjectName(QStringLiteral("btnbigo"));
    btnDetailType2->setObjectName(QStringLiteral("btnDetailType2"));
    for (QPushButton* b : {btnbigo, btnDetailType2}) dialogparts::KeyboardButton(b);
    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));
    CommonSpreadDesign(spList, true, true, true, true, true);
    spList->setMaxCols(kSeqCol);
    const QStringList heads = {QStringLiteral("성명"), QStringLiteral("차량번호"), QStringLiteral("전화번호"),
                               QStringLiteral("차종"), QStringLiteral("seq")};
    const double widths[kSeqCol] = {6, 10.75, 12, 12, 4};
    for (int c = 1; c <= kSeqCol; ++c) {
        spList->sheet()->setHeaderText(0, c, heads[c - 1]);
        spList->sheet()->setColWidth(c, widths[c - 1]);
    }
    spList->sheet()->setColWidth(0, 3);
    // The seq must be in the grid for selectedPerson to read, but is of no use to the user.
    spList->sheet()->setColHidden(kSeqCol, true);
    spList->applyLayout();
}

// The field table in the designed order; what ClearFields keeps is marked.
void FBSaGo_save::AddFields()
{
    using F = RecordField;
    const int keep = F::ffKeepOnClear;
    AddField(QStringLiteral("type2"), cmb_[1], F::fkListPos1).Flags(keep | F::ffAsText);
    AddField(QStringLiteral("ucode"), ufDriv, F::fkFindCode).Flags(keep);
    // AfterLoad puts the stored workplace in by hand, because DispUserDetails sets this box to the
    // driver's workplace first.
    AddField(QStringLiteral("tvocode"), cmbAreaPart, F::fkWorkplace).Flags(keep | F::ffNoLoad);
    AddField(QStringLiteral("type1"), cmb_[0], F::fkListPos1).Flags(F::ffAsText | F::ffFirstFocus);
    AddField(QStringLiteral("dealdate"), hd_[0], F::fkDate).Flags(keep);
    AddField(QStringLiteral("dealtime"), ht_[8], F::fkText, 5);
    AddField(QStringLiteral("weather"), cmb_[7], F::fkCodeName, 30);
    AddField(QStringLiteral("roaddesc"), cmb_[4], F::fkCodeName, 30);
    AddField(QStringLiteral("roadtype"), cmb_[8], F::fkListPos1).Flags(keep | F::ffAsText);
    AddField(QStringLiteral("carno"), ufCar, F::fkFindText, 20).Flags(keep);
    // The vehicle's name, group, year and maker are columns of the accident itself; DispCarDetails
    // merely proposes values for them.
    AddField(QStringLiteral("carname"), ht_[1], F::fkText, 20);
    AddField(QStringLiteral("cargroup"), ht_[2], F::fkText, 10);
    AddField(QStringLiteral("caryear"), hd_[1], F::fkDate).Flags(keep);
    AddField(QStringLiteral("carmaker"), ht_[0], F::fkText, 20);
    AddField(QStringLiteral("place"), ht_[3], F::fkText, 100).Sample(QString(40, QLatin1Char('0')));
    AddField(QStringLiteral("law"), cmb_[5], F::fkCodeName, 20);
    AddField(QStringLiteral("jong"), cmb_[3], F::fkCodeName, 20);
    AddField(QStringLiteral("type3"), cmb_[2], F::fkListPos1).Flags(F::ffAsText);
    AddField(QStringLiteral("damage"), ht_[6], F::fkText, 50);
    AddField(QStringLiteral("geyomemo"), txtSub0_, F::fkMemo);
    // The limit of 250 is repeated in btnbigo_Click for the memo dialog, and the two must stay
    // equal.
    AddField(QStringLiteral("bigo"), txtBigo, F::fkMemo, 250);
    AddField(QStringLiteral("dealmemo"), txtSub1_, F::fkMemo);
    AddTabStop(txtSub0_, btnbigo);
    AddTabStop(txtSub0_, btnDetailType2);
}

// The rows of the main panel, the people panel at the right, the button row.
void FBSaGo_save::LayOut()
{
    auto* g = new QGridLayout;
    int r = 0;
    using dialogparts::AddFieldPair;
    // One label with a control across the four remaining columns; r is captured by reference, so
    // each call moves on to the next row.
    const auto wide = [&](const QString& c, QWidget* w) {
        g->addWidget(dialogparts::FieldLabel(this, c), r, 0);
        g->addWidget(w, r++, 1, 1, 4);
    };
    const auto row2 = [&](QWidget* a, QWidget* b) {
        auto* h = new QHBoxLayout;
        h->addWidget(a);
        h->addWidget(b);
        return h;
    };
    AddFieldPair(this, g, r, QStringLiteral("*사고번호"), lblNo, QStringLiteral("*가해구분"), cmb_[1]);
    // The photo takes column 4 of rows 0 to 3, next to the first four field rows. The position is
    // fixed, so rows inserted above or among them call for a new look at it.
    g->addWidget(imgPic, 0, 4, 4, 1, Qt::AlignTop);
    AddFieldPair(this, g, r, QStringLiteral("*사원번호"), ufDriv, QStringLiteral(" 면허번호"), lblUser_[0]);
    AddFieldPair(this, g, r, QStringLiteral(" 주민번호"), lblUser_[1], QStringLiteral(" 입사일자"), lblUser_[2]);
    AddFieldPair(this, g, r, QStringLiteral(" 최종학력"), lblUser_[3], QStringLiteral(" 근 무 지"), cmbAreaPart);
    AddFieldPair(this, g, r, QStringLiteral(" 신고구분"), cmb_[0]);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 사고일시")), r, 0);
    // Date and time share one cell. The row number moves on only with the last cell of the row,
    // two statements further down.
    g->addLayout(row2(hd_[0], ht_[8]), r, 1);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 날    씨")), r, 2);
    g->addWidget(cmb_[7], r++, 3);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 도로구분")), r, 0);
    g->addLayout(row2(cmb_[4], cmb_[8]), r, 1);
    g->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 차량번호")), r, 2);
    g->addWidget(ufCar, r++, 3);
    AddFieldPair(this, g, r, QStringLiteral("차 량 명"), ht_[1], QStringLiteral(" 차    종"), ht_[2]);
    AddFieldPair(this, g, r, QStringLiteral(" 차량년식"), hd_[1], QStringLiteral(" 제 작 사"), ht_[0]);
    wide(QStringLiteral(" 사고장소"), ht_[3]);
    wide(QStringLiteral(" 사고원인"), cmb_[5]);
    AddFieldPair(this, g, r, QStringLiteral(" 사고종류"), cmb_[3], QStringLiteral(" 사고구분"), cmb_[2]);
    wide(QStringLiteral(" 피해정도"), ht_[6]);
    auto* memoCol = new QVBoxLayout;
    memoCol->addWidget(dialogparts::FieldLabel(this, QStringLiteral(" 발생개요")));
    memoCol->addWidget(btnbigo);
    memoCol->addWidget(btnDetailType2);
    memoCol->addStretch(1);
    g->addLayout(memoCol, r, 0);
    g->addWidget(txtSub0_, r++, 1, 1, 4);
    wide(QStringLiteral(" 사고처리"), txtSub1_);

    auto* people = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("가(피)해자 정보 등록"), this);
    title->setFrameShape(QFrame::Panel);
    title->setAlignment(Qt::AlignCenter);
    people->addWidget(title);
    auto* pb = new QHBoxLayout;
    for (QPushButton* b : {btnDtlAdd, btnDtlEdit, btnDtlDel, btnClose1_}) pb->addWidget(b);
    people->addLayout(pb);
    people->addWidget(spList, 1);
    auto* body = new QHBoxLayout;
    // The fields get two thirds of the spare width and the persons panel one third.
    body->addLayout(g, 2);
    body->addLayout(people, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(body);
    auto* bottom = MakeButtonRow();
    bottom->insertWidget(1, new QLabel(QStringLiteral("『 *는 필수입력』"), this));
    main->addLayout(bottom);
}

// The lookups, the people panel's buttons and the grid's open keys.
void FBSaGo_save::Connect()
{
    // Details are filled only after a successful search; a failed one leaves those on display as
    // they are.
    connect(ufDriv, &ucFindBox::AfterFind, this, [this](bool& succ) {
        if (succ) DispUserDetails();
    });
    connect(ufCar, &ucFindBox::AfterFind, this, [this](bool& succ) {
        if (succ) DispCarDetails();
    });
    connect(btnDtlAdd, &QPushButton::clicked, this, &FBSaGo_save::btnDtlAdd_Click);
    connect(btnDtlEdit, &QPushButton::clicked, this, &FBSaGo_save::btnDtlEdit_Click);
    connect(btnDtlDel, &QPushButton::clicked, this, &FBSaGo_save::btnDtlDel_Click);
    connect(btnDetailType2, &QPushButton::clicked, this, &FBSaGo_save::btnDetailType2_Click);
    connect(btnbigo, &QPushButton::clicked, this, &FBSaGo_save::btnbigo_Click);
    connect(btnClose1_, &QPushButton::clicked, this, [this] { btnClose_Click(); });
    connect(spList, &grid::SpreadGrid::dblClick, this, [this](int, int row) {
        // Row 0 is the heading, so a double click there opens nothing.
        if (row > 0) btnDtlEdit_Click();
    });
    connect(spList, &grid::SpreadGrid::keyPress, this, [this](int* key) {
        // 13 is the Enter key. It is zeroed through the pointer before the person dialog opens, so
        // the grid finds 0 instead of 13 when the handler returns.
        if (*key == 13) {
            *key = 0;
            btnDtlEdit_Click();
        }
    });
}

void FBSaGo_save::ApplyPreset(const QString& param)
{
    // Positions in the parameter count from 1: "2" selects index 1. An empty text, a non-number,
    // "0" or "3" leaves the current choice alone.
    bool ok = false;
    const int n = param.trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= cmb_[1]->count()) cmb_[1]->setCurrentIndex(n - 1);
}

// A parameter that is not a number gives key 0.
QVariant FBSaGo_save::KeyFromParam(const QString& param) const { return param.trimmed().toLongLong(); }

void FBSaGo_save::AfterLoad(const Recordset& rs)
{
    // Must be set before DispPeopleList, whose query selects the persons by this number.
    m_nMno = rs.toInt(QStringLiteral("mno"));
    lblNo->setText(QString::number(m_nMno));
    DispUserDetails();
    // The accident's own workplace wins over the driver's present one.
    if (const RecordField* f = FieldOf(cmbAreaPart)) ShowFieldValue(*f, rs.field(QStringLiteral("tvocode")));
    DispPeopleList();
}

void FBSaGo_save::DispUserDetails()
{
    const QString code = ufDriv->code();
    // Without a driver code nothing is touched, neither the labels nor the workplace nor the
    // photo.
    if (code.isEmpty()) return;
    Recordset rs;
    if (OpenRecordset(rs, QStringLiteral("SELECT mhno, serial, indate, school, tvocode FROM tvinsa_mast WHERE code = ?"),
                      {code}) > 0) {
        lblUser_[0]->setText(rs.text(QStringLiteral("mhno")));
        lblUser_[1]->setText(rs.text(QStringLiteral("serial")));
        lblUser_[2]->setText(rs.text(QStringLiteral("indate")));
        lblUser_[3]->setText(GetInsaBaseName(1, rs.text(QStringLiteral("school"))));
        // Choosing a driver also moves the accident to the driver's workplace. The user can change
        // it afterwards, and AfterLoad overrides it for a stored accident.
        CmbFindItemData(cmbAreaPart, rs.toInt(QStringLiteral("tvocode")), true);
    }
    CloseAdoObject(rs);
    // The photo is found by listing the folder; code and name never form a path.
    const QString folder = basedata::PhotoFolder();
    const QString file = basedata::FindPhotoFile(folder, code, ufDriv->Text());
    // A driver without a photo must not keep showing the previous driver's, so the label is
    // emptied.
    if (file.isEmpty()) {
        imgPic->clear();
        return;
    }
    const QImage img = QImageReader(QDir(folder).filePath(file)).read();
    if (img.isNull()) {
        ShowFaultBox(481, QStringLiteral("Invalid picture"), QStringLiteral("DispUserDetails"), QStringLiteral("Form"), kForm);
        return;
    }
    imgPic->setPixmap(QPixmap::fromImage(img));
}

void FBSaGo_save::DispCarDetails()
{
    const QString carno = ufCar->Text();
    if (carno.isEmpty()) return;
    Recordset rs;
    // A number unknown to delcar leaves the four fields as typed. AfterLoad does not call this
    // method, so opening an accident keeps the vehicle data stored with it even if delcar has
    // changed since.
    if (OpenRecordset(rs, QStringLiteral("SELECT carmodel, cargroup, carmakeyear, carmaker FROM delcar WHERE carno = ?"),
                      {carno}) > 0) {
        ht_[1]->SetText(rs.text(QStringLiteral("carmodel")));
        ht_[2]->SetText(rs.text(QStringLiteral("cargroup")));
        hd_[1]->SetText(rs.text(QStringLiteral("carmakeyear")));
        ht_[0]->SetText(rs.text(QStringLiteral("carmaker")));
    }
    CloseAdoObject(rs);
}

void FBSaGo_save::DispPeopleList()
{
    WhileWaiting([this] {
        // Painting is off while the rows are removed and filled again, and must be switched on at
        // the end on the same path.
        spList->setRedraw(false);
        spList->setMaxRows(0);
        SqlParams params;
        const QString sql = sagologic::PeopleOfAccidentQuery(m_nMno, params);
        // The count returned decides whether a cell is made active; an accident without persons
        // has no row for it.
        if (listparts::FillRows(spList, sql, params, [this](RowReader& rd) { return PersonRowWriter(rd); }) > 0)
            spList->setActiveCell(2, 1);
        spList->setRedraw(true);
    });
}

bool FBSaGo_save::PrepareSave()
{
    // The driver counts as given only when the search has found a code; a name typed without a
    // search is not enough. btnDtlAdd_Click runs the same check before a person can be added.
    if (ufDriv->code().isEmpty()) {
        ShowInfoMsg(QStringLiteral("사원번호를 입력하지 않았습니다.(사원입력후 엔터를 치세요.)"), QStringLiteral("필수입력"));
        if (ufDriv->isVisible()) ufDriv->setFocus();
        return false;
    }
    return true;
}

bool FBSaGo_save::ProcSave()
{
    // Decided before the base class runs, because AfterWrite needs to know whether this write
    // created the record. New and not stored is an insert; new and stored, or edit mode, is an
    // update.
    inserting_ = m_nMode == fmNew && !stored_;
    // A new accident already stored (by adding a person) is updated from now on.
    const int mode = m_nMode;
    if (!inserting_) m_nMode = fmEdit;
    const bool ok = RecordDialog::ProcSave();
    // The dialog goes back to its new mode after the update: btnDtlAdd_Click and
    // btnDetailType2_Click still tell a new accident from an opened one by it.
    m_nMode = mode;
    inserting_ = false;
    return ok;
}

void FBSaGo_save::InsertExtras(QList<QPair<QString, QVariant>>& extras) const
{
    // These two columns have no control in AddFields: the user signed in and today's date. The
    // date comes from the seam clock, so a replaced clock changes it too.
    extras << qMakePair(QStringLiteral("writer"), QVariant(g_sUserCode))
           << qMakePair(QStringLiteral("regdate"), QVariant(seam::clock().today().toString(QStringLiteral("yyyy-MM-dd"))));
}

bool FBSaGo_save::AfterWrite()
{
    // The identity belongs to the insert just made. On an update it is not read, since the
    // accident keeps the number it already has.
    if (inserting_) {
        m_nMno = GetIdentity();
        lblNo->setText(QString::number(m_nMno));
    }
    return true;
}

// Two parts joined by a null character, the accident number and the vehicle name: number 15 gives
// "15", the null, then the name.
QString FBSaGo_save::AddedRecText() const { return lblNo->text() + QChar(0) + ht_[1]->Text(); }

void FBSaGo_save::ClearOther()
{
    for (QLabel* l : lblUser_) l->clear();
    lblNo->setText(QStringLiteral("0"));
    m_nMno = 0;
    // Together with the zero number this makes the next ProcSave insert again; left true, it would
    // turn the next new accident into an update.
    stored_ = false;
    // A new accident has no persons: the previous accident's are not shown,
    // so they cannot be edited or deleted from here.
    spList->setMaxRows(0);
}

void FBSaGo_save::openPerson(int mode, const QString& param)
{
    FBSaGo_subPeople dlg(this);
    // When the mode can't be set up, for example because loading fails, the dialog is dropped
    // without being shown.
    if (!dlg.SetFormMode(mode, this, param)) return;
    if (mode == fmNew) {
        // The accident's report kind; one kept as stored ("9 ??") is the person's too.
        if (cmb_[0]->currentIndex() < dlg.cmbField(0)->count())
            dlg.cmbField(0)->setCurrentIndex(cmb_[0]->currentIndex());
        else
            ShowStoredCode(dlg.cmbField(0), GetFirstWord(cmb_[0]->currentText()));
        // The person starts on the opposite position from the accident: index 0 here selects 1
        // there, and otherwise 0 is selected. The user can still change it.
        dlg.cmbField(1)->setCurrentIndex(cmb_[1]->currentIndex() == 0 ? 1 : 0);
        dlg.chkContinueAdd->setVisible(true);
        dlg.chkContinueAdd->setChecked(true);
        // Number 0 means that no accident row exists yet for the person to refer to. With a
        // number, as in edit mode or after an earlier person, the dialog needs no such callbacks.
        if (m_nMno == 0) {
            // Stored with the first person, in one transaction with it.
            dlg.SetParentStore(
                [this]() -> qint64 {
                    // ProcSave has set m_nMno through AfterWrite by the time it is returned; 0
                    // tells the person dialog that the accident could not be stored.
                    if (!ProcSave()) return 0;
                    stored_ = true;
                    return m_nMno;
                },
                [this] {
                    // Takes back what the first callback set, so the window again shows an
                    // accident without a number and the next attempt inserts it afresh.
                    stored_ = false;
                    m_nMno = 0;
                    lblNo->setText(QStringLiteral("0"));
                });
        }
    }
    dlg.ShowModal();
}

void FBSaGo_save::btnDtlAdd_Click()
{
    if (m_nMode == fmNew) {
        // The accident must be complete before its first person, since storing that person stores
        // the accident as well. The first check that fails ends the action.
        if (!LeaveCheck() || !CheckFields() || !PrepareSave()) return;
        // An accident stored earlier is written again, so changes made to its fields since then
        // are kept; one not yet stored waits for openPerson's callback.
        if (stored_ && !ProcSave()) return;
    }
    openPerson(fmNew, QString::number(m_nMno));
    if (spList->isVisible()) spList->setFocus();
}

qint64 FBSaGo_save::selectedPerson() const
{
    // 0 stands for no selection; both callers test for it before they act.
    if (spList->maxRows() < 1 || spList->activeRow() < 1) return 0;
    // Commas are removed first because toLongLong does not accept them: "1,234" would give 0, the
    // value for no selection, instead of 1234.
    return GetSpreadText(spList, kSeqCol, -2).remove(QLatin1Char(',')).toLongLong();
}

void FBSaGo_save::btnDtlEdit_Click()
{
    const qint64 seq = selectedPerson();
    if (seq == 0)
        ShowInfoMsg(QStringLiteral("먼저 그리드에서 수정할 자료를 선택하세요."));
    else
        openPerson(fmEdit, QString::number(seq));
    if (spList->isVisible()) spList->setFocus();
}

void FBSaGo_save::btnDtlDel_Click()
{
    const qint64 seq = selectedPerson();
    if (seq == 0) {
        ShowInfoMsg(QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
    } else if (AskYesNo(QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?"), {}, true) == seam::kResYes) {
        // Only a person of this accident is ever deleted from its grid.
        const ExecResult r = ExecuteSQLEx(QStringLiteral("DELETE FROM tvsago_people WHERE seq = ? AND mno = ?"), {seq, m_nMno});
        // The row leaves the grid only if the database really removed one. Success with no row
        // affected gets the warning, and so does a failure, unless it is one that the database box
        // has already reported.
        if (r.ok && r.affected > 0) {
            int row = -2;
            DeleteSpreadRow(spList, row, true, true);
        } else if (r.ok || !LastErrorIsDatabaseState()) {  // the database's own state its box has said
            ShowWarnMsg(QStringLiteral("자료를 삭제 할 수 없습니다.\r\n\r\n이미 삭제되었거나, 삭제할 수 없는 경우가 발생했습니다."));
        }
    }
    if (spList->isVisible()) spList->setFocus();
}

void FBSaGo_save::btnDetailType2_Click()
{
    // Expenses hang on the accident number, so they open for an existing accident or for a new one
    // already stored with its first person. Otherwise a message says that there are none.
    if (m_nMode == fmEdit || (m_nMode == fmNew && stored_)) {
        FBSaGo_subPay2 pay(this);
        pay.lblMno->setText(QString::number(m_nMno));
        seam::modal().exec(&pay);
    } else {
        ShowInfoMsg(QStringLiteral("입력된 지출내용 자료가 없습니다."));
    }
}

void FBSaGo_save::btnbigo_Click()
{
    FBSaGo_subMemo memo(this);
    memo.setWindowTitle(btnbigo->text() + QStringLiteral(" 등록"));
    memo.SetMaxLength(250);
    // The memo dialog works on a copy, and only its OK brings the text back; after a cancel
    // txtBigo is unchanged. The remark reaches the database with the next save of the accident.
    memo.txtMemo->setPlainText(txtBigo->toPlainText());
    seam::modal().exec(&memo);
    if (memo.m_bOK) txtBigo->setPlainText(memo.txtMemo->toPlainText());
}

listparts::RowWriter FBSaGo_save::PersonRowWriter(RowReader& rd)
{
    // Found once per query and copied into the returned function, while rd is held by reference
    // and must outlive it. DispPeopleList and SyncUpdateSaGoPeople share this writer, so a saved
    // row looks just like a filled one.
    const int fName = rd.fieldIndex(QStringLiteral("name")), fCar = rd.fieldIndex(QStringLiteral("carno")),
              fTel = rd.fieldIndex(QStringLiteral("telno1")), fCarName = rd.fieldIndex(QStringLiteral("carname")),
              fSeq = rd.fieldIndex(QStringLiteral("seq"));
    return [=, this, &rd](int row) {
        spList->setText(1, row, rd.text(fName));
        spList->setText(2, row, rd.text(fCar));
        spList->setText(3, row, rd.text(fTel));
        spList->setText(4, row, rd.text(fCarName));
        spList->setText(kSeqCol, row, rd.text(fSeq));
    };
}

void FBSaGo_save::SyncUpdateSaGoPeople(RecordDialog* frm, int eUpdateMode)
{
    // A null dialog or a key of 0 means that there is nothing to show.
    const qint64 seq = frm ? frm->SavedKey().toLongLong() : 0;
    if (seq == 0) return;
    SqlParams params;
    // The same query as for the whole list, narrowed to the saved person. It needs m_nMno, which
    // for a first person was set when the accident was stored along with it.
    const QString sql = sagologic::PeopleOfAccidentQuery(m_nMno, params, seq);
    listparts::ShowSavedRow(spList, eUpdateMode, sql, params, [this](RowReader& rd) { return PersonRowWriter(rd); });
}

void FBSaGo_save::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    // Control is tested before Shift, so Ctrl+Shift+F2 adds a person as well. The early return
    // keeps the key from RecordDialog.
    if (e->key() == Qt::Key_F2 && (m & Qt::ControlModifier)) {
        btnDtlAdd_Click();
        return;
    }
    // Shift+F2 is swallowed here and does nothing in this window.
    if (e->key() == Qt::Key_F2 && (m & Qt::ShiftModifier)) return;
    if (e->key() == Qt::Key_F4) {
        btnDtlDel_Click();
        return;
    }
    RecordDialog::keyPressEvent(e);
}

// Has the list that opened the dialog called after a save, so it can show the new or changed row.
void FBSaGo_save::ConnectOpener(QObject* opener) { OnSavedCall(opener, &FBSaGo_admin::SyncUpdateSaGo); }
