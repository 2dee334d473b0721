#include "fbcar_admin.h"

#include "cardialog.h"
#include "carlogic.h"
#include "formhelpers.h"
#include "formsetup.h"
#include "globals.h"
#include "listform.h"
#include "matchmodecombo.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "recorddialog.h"
#include "seams.h"
#include "spreadservices.h"
#include "zncombo.h"
#include "zntext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const int kKeyCol = 11;
}

FBCar_admin::FBCar_admin(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FBCar_admin"));
    setWindowTitle(QStringLiteral("차량정보 등록"));
    pnlTop = new QWidget(this);
    pnlBottom = new QWidget(this);
    lblRecCount = new QLabel(QStringLiteral("0"), pnlTop);
    btnPrint = new QPushButton(QStringLiteral("인쇄 F7  "), pnlTop);
    btnExcel = new QPushButton(QStringLiteral("엑셀 F8  "), pnlTop);
    btnClose = new QPushButton(QStringLiteral("닫기 &C   "), pnlTop);
    cmbAreaPart = new QComboBox(pnlBottom);
    cmbAreaPart->setObjectName(QStringLiteral("cmbAreaPart"));
    cmbAreaPart->setStyleSheet(QStringLiteral("QComboBox { background: #FFFF80; font: bold 12pt \"굴림\"; }"));
    cmbFindKey = new ZnCombo(pnlBottom);
    cmbFindKey->setToolTip(QStringLiteral("검색구분(Shift+F3)"));
    cmbFindOP = new ZnCombo(pnlBottom);
    cmbFindOP->setToolTip(QStringLiteral("검색연산(Ctrl+F3)"));
    htName = new ZnText(pnlBottom);
    htName->setObjectName(QStringLiteral("htName"));
    htName->setToolTip(QStringLiteral("검색어(F3)"));
    htName->SetIMEMode(10);
    htName->SetAutoTab(false);
    btnQuery = new QPushButton(QStringLiteral("조회 F5  "), pnlBottom);
    btnAdd = new QPushButton(QStringLiteral("추가 F2  "), pnlBottom);
    btnEdit = new QPushButton(QStringLiteral("수정 &E   "), pnlBottom);
    btnDel = new QPushButton(QStringLiteral("삭제 F4  "), pnlBottom);
    btnDel->setStyleSheet(QStringLiteral("color: red"));
    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));

    auto* top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(new QLabel(QStringLiteral("자료수:"), pnlTop));
    top->addWidget(lblRecCount);
    top->addStretch(1);
    top->addWidget(btnPrint);
    top->addWidget(btnExcel);
    top->addWidget(btnClose);
    auto* bar = new QHBoxLayout(pnlBottom);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(cmbAreaPart);
    bar->addWidget(new QLabel(QStringLiteral("검색(F3):"), pnlBottom));
    bar->addWidget(cmbFindKey);
    bar->addWidget(cmbFindOP);
    bar->addWidget(htName, 1);
    bar->addStretch(1);
    bar->addWidget(btnQuery);
    bar->addWidget(btnAdd);
    bar->addWidget(btnEdit);
    bar->addWidget(btnDel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(pnlTop);
    main->addWidget(pnlBottom);
    main->addWidget(spList, 1);
    setMinimumSize(309, 333);  // 4635 x 5000 twips
    resize(933, 605);          // 14000 x 9075 twips

    StyleForm(this, true, false);
    FillOfficeCombo(cmbAreaPart, 0, true);

    CommonSpreadDesign(spList, true, true, true, true, true);
    spList->setMaxCols(kKeyCol);
    const char* const headers[kKeyCol] = {"등록지", "차량번호", "제작사", "차대번호", "차량명", "원동기형식",
                                          "차종",   "최초등록일", "차령만료일", "특이사항", "코드"};
    const double widths[kKeyCol] = {6.62, 12.08, 0, 16.12, 17.87, 10.58, 0, 10, 10, 8.34, 0};
    for (int c = 1; c <= kKeyCol; ++c) {
        spList->sheet()->setHeaderText(0, c, QString::fromUtf8(headers[c - 1]));
        if (widths[c - 1] > 0) spList->sheet()->setColWidth(c, widths[c - 1]);
    }
    spList->sheet()->setColWidth(0, 3);
    spList->sheet()->setColHidden(kKeyCol, true);
    SetSpreadNumberCol(spList, kKeyCol, true);
    spList->applyLayout();

    LoadFormIni(this);
    mark_ = RecordFormGeometry(this);
    cmbFindKey->Clear();
    for (const carlogic::FindKey& k : carlogic::CarListFindKeys()) cmbFindKey->AddItem(k.shown, -1, k.column);
    cmbFindKey->SetListIndex(0);
    cmbFindKey->SetListSize(1900, 5000);
    FillMatchModeCombo(cmbFindOP, 0);
    ShowRecCount();

    connect(btnQuery, &QPushButton::clicked, this, &FBCar_admin::btnQuery_Click);
    connect(btnAdd, &QPushButton::clicked, this, &FBCar_admin::btnAdd_Click);
    connect(btnEdit, &QPushButton::clicked, this, &FBCar_admin::btnEdit_Click);
    connect(btnDel, &QPushButton::clicked, this, &FBCar_admin::btnDel_Click);
    connect(btnPrint, &QPushButton::clicked, this, &FBCar_admin::btnPrint_Click);
    connect(btnExcel, &QPushButton::clicked, this, &FBCar_admin::btnExcel_Click);
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cmbAreaPart, &QComboBox::activated, this, [this] {
        if (isVisible()) btnQuery_Click();
    });
    connect(htName, &ZnText::KeyDown, this, [this](int& key, int&) {
        if (key == 13) {
            key = 0;
            btnQuery_Click();
        }
    });
    listform::AddGridMenu(this, spList);
    listform::KeepColWidths(this, spList);
    connect(spList, &grid::SpreadGrid::dblClick, this, [this](int, int row) {
        if (row > 0) btnEdit_Click();
    });
    connect(spList, &grid::SpreadGrid::keyPress, this, [this](int* key) {
        if (*key == 13) {
            *key = 0;
            btnEdit_Click();
        }
    });
    Refresh_Sheet();
}

FBCar_admin::~FBCar_admin() = default;

void FBCar_admin::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (loaded_) return;
    loaded_ = true;
    // An empty register opens the add dialog at once (silently skipped while
    // no vehicle dialog is available).
    listform::AddWhenEmpty(this, spList, [this] {
        const QString w = cmbAreaPart->currentIndex() >= 0 ? QString::number(cmbAreaPart->currentData().toLongLong())
                                                          : QStringLiteral("0");
        vehicles::OpenCarDialog(1, this, w, pnlBottom, false);
        spList->setFocus();
    });
}

void FBCar_admin::closeEvent(QCloseEvent* e)
{
    if (FormGeometryChanged(this, mark_)) SaveFormIni(this);
    QWidget::closeEvent(e);
}

void FBCar_admin::Refresh_Sheet()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    spList->setRedraw(false);
    const int prevRow = spList->activeRow();
    spList->setMaxRows(0);
    carlogic::CarListFilter f;
    f.office = cmbAreaPart->currentIndex() > 0 ? cmbAreaPart->currentData().toLongLong() : 0;
    f.findColumn = cmbFindKey->Text2();
    f.word = htName->Text();
    f.modeItem = cmbFindOP->currentText();
    SqlParams params;
    const QString sql = carlogic::CarListQuery(f, params);
    Recordset rs;
    const int n = OpenRecordset(rs, sql, params);
    if (n > 0) {
        spList->setMaxRows(n);
        const char* const cols[kKeyCol - 1] = {"carno",       "carmaker", "carserial", "carmodel", "wondform",
                                               "cargroup",    "carmakeyear", "enddate", "bigo",    "code"};
        int row = 1;
        for (; !rs.eof(); rs.MoveNext(), ++row) {
            spList->setText(1, row, GetOfficeName(rs.toInt(QStringLiteral("tvocode"))));
            for (int c = 2; c <= kKeyCol; ++c) spList->setText(c, row, rs.text(QString::fromLatin1(cols[c - 2])));
        }
    } else if (isVisible()) {
        listform::ShowNoRowsNotice();
    }
    CloseAdoObject(rs);
    spList->setRedraw(true);
    if (spList->maxRows() > 0)
        spList->setActiveCell(2, prevRow >= 1 && prevRow <= spList->maxRows() ? prevRow : 1);
    QApplication::restoreOverrideCursor();
}

void FBCar_admin::btnQuery_Click()
{
    Refresh_Sheet();
    if (spList->maxRows() > 0 && isVisible()) spList->setFocus();
}

void FBCar_admin::ShowRecCount()
{
    try {
        lblRecCount->setText(QString::number(GetRecordCount(QStringLiteral("delcar"))));
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("ShowRecCount"), QStringLiteral("Form"), objectName());
    }
}

qint64 FBCar_admin::GetSelCode() const
{
    if (spList->maxRows() < 1 || spList->activeRow() < 1) return 0;
    QString t = GetSpreadText(spList, kKeyCol, -2);
    return t.remove(QLatin1Char(',')).toLongLong();
}

void FBCar_admin::btnAdd_Click()
{
    // "0" for all workplaces keeps the dialog's first workplace.
    const QString w = cmbAreaPart->currentIndex() >= 0 ? QString::number(cmbAreaPart->currentData().toLongLong())
                                                      : QStringLiteral("0");
    vehicles::OpenCarDialog(fmNew, this, w, pnlBottom);
    spList->setFocus();
}

void FBCar_admin::btnEdit_Click()
{
    const qint64 code = GetSelCode();
    if (code == 0)
        ShowInfoMsg(QStringLiteral("먼저 그리드에서 수정할 자료를 선택하세요."));
    else
        vehicles::OpenCarDialog(fmEdit, this, QString::number(code), pnlTop);
    spList->setFocus();
}

void FBCar_admin::btnDel_Click()
{
    const qint64 code = GetSelCode();
    if (code == 0) {
        ShowInfoMsg(QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
    } else if (AskYesNo(QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?"), {}, true) == seam::kResYes) {
        if (carlogic::DeleteCar(code) == carlogic::DeleteOutcome::Deleted) {
            int row = -2;
            DeleteSpreadRow(spList, row, true, true);
            ShowRecCount();
        }
    }
    spList->setFocus();
}

QString FBCar_admin::PrintHeadLeft() const
{
    return QStringLiteral("등록지: ") + cmbAreaPart->currentText().mid(2);
}

void FBCar_admin::btnPrint_Click()
{
    listform::PrintList(spList, objectName(), QStringLiteral("차량등록현황"), PrintHeadLeft());
}

void FBCar_admin::btnExcel_Click() { listform::ExportList(spList); }

void FBCar_admin::SyncUpdateDCar(RecordDialog* frm, int eUpdateMode)
{
    const auto* view = dynamic_cast<const ICarRecordView*>(frm);
    if (!view) return;
    const carlogic::CarRecord rec = view->SavedCar();
    const int row = listform::SavedRow(spList, eUpdateMode);
    if (eUpdateMode == fmNew) ShowRecCount();
    if (row < 1) return;
    const auto v = [&rec](const char* c) { return rec.value(QString::fromLatin1(c)); };
    spList->setText(1, row, GetOfficeName(v("tvocode").toLongLong()));
    spList->setText(2, row, rec.carno());
    spList->setText(3, row, v("carmaker"));
    spList->setText(4, row, v("carserial"));
    spList->setText(5, row, v("carmodel"));
    spList->setText(6, row, v("wondform"));
    spList->setText(7, row, v("cargroup"));
    spList->setText(8, row, v("carmakeyear"));
    spList->setText(9, row, v("enddate"));
    spList->setText(10, row, v("bigo"));
    spList->setText(kKeyCol, row, QString::number(rec.code));
    listform::ShowSavedRow(spList, row);
}

void FBCar_admin::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_F2: btnAdd_Click(); return;
    case Qt::Key_F4: btnDel_Click(); return;
    case Qt::Key_F5: Refresh_Sheet(); return;
    case Qt::Key_F7: btnPrint_Click(); return;
    case Qt::Key_F8: btnExcel_Click(); return;
    case Qt::Key_F3:
        if (m == Qt::ShiftModifier)
            cmbFindKey->setFocus();
        else if (m == Qt::ControlModifier)
            cmbFindOP->setFocus();
        else
            htName->setFocus();
        return;
    case Qt::Key_E:
        if (m == Qt::AltModifier) {
            btnEdit_Click();
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(e);
}
