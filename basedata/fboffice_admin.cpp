#include "fboffice_admin.h"

#include "basedatalogic.h"
#include "fboffice_save.h"
#include "globals.h"
#include "listform.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "formhelpers.h"
#include "formlayout.h"
#include "spreadservices.h"
#include "zntext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor kClosedRed(255, 0, 0);

void paintRow(grid::SpreadGrid* sp, int row, bool closed)
{
    grid::CellStyle st = grid::StyleFore(closed ? kClosedRed : QColor(Qt::black));
    sp->sheet()->applyStyle(-1, row, st);
}
}  // namespace

FBOffice_admin::FBOffice_admin(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FBOffice_admin"));
    setWindowTitle(QStringLiteral("근무지코드 관리"));
    lblRecCount = new QLabel(this);
    btnPrint = new QPushButton(QStringLiteral("인쇄 F7  "), this);
    btnExcel = new QPushButton(QStringLiteral("엑셀 F8  "), this);
    btnClose = new QPushButton(QStringLiteral("닫기 &C   "), this);
    chkShowHidden = new QCheckBox(QStringLiteral("종결자료 보기"), this);
    chkShowHidden->setVisible(false);
    btnQuery = new QPushButton(QStringLiteral("조회 F5  "), this);
    btnAdd = new QPushButton(QStringLiteral("추가 F2  "), this);
    btnEdit = new QPushButton(QStringLiteral("수정 &E   "), this);
    btnDel = new QPushButton(QStringLiteral("삭제 F4  "), this);
    btnDel->setStyleSheet(QStringLiteral("color: red"));
    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));

    pnlTop = new QWidget(this);
    pnlBottom = new QWidget(this);
    auto* top = new QHBoxLayout(pnlTop);
    top->addWidget(new QLabel(QStringLiteral("자료수:"), this));
    top->addWidget(lblRecCount);
    top->addStretch(1);
    top->addWidget(btnPrint);
    top->addWidget(btnExcel);
    top->addWidget(btnClose);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addWidget(chkShowHidden);
    bottom->addStretch(1);
    bottom->addWidget(btnQuery);
    bottom->addWidget(btnAdd);
    bottom->addWidget(btnEdit);
    bottom->addWidget(btnDel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(pnlTop);
    main->addWidget(pnlBottom);
    main->addWidget(spList, 1);

    CommonSpreadDesign(spList, true, true, true, true, true);
    spList->setMaxCols(3);
    spList->sheet()->setHeaderText(0, 1, QStringLiteral("코드"));
    spList->sheet()->setHeaderText(0, 2, QStringLiteral("근무지명"));
    spList->sheet()->setHeaderText(0, 3, QStringLiteral("비고"));
    spList->sheet()->setColWidth(1, 11.5);
    spList->sheet()->setColWidth(2, 18.37);
    spList->sheet()->setColWidth(3, 48.35);
    SetSpreadNumberCol(spList, 1, false);
    spList->sheet()->applyStyle(1, -1, [] {
        grid::CellStyle st;
        st.set = grid::CellStyle::FDecimals;
        st.decimals = 0;
        return st;
    }());
    spList->applyLayout();

    connect(btnQuery, &QPushButton::clicked, this, &FBOffice_admin::btnQuery_Click);
    connect(btnAdd, &QPushButton::clicked, this, &FBOffice_admin::btnAdd_Click);
    connect(btnEdit, &QPushButton::clicked, this, &FBOffice_admin::btnEdit_Click);
    connect(btnDel, &QPushButton::clicked, this, &FBOffice_admin::btnDel_Click);
    connect(btnPrint, &QPushButton::clicked, this, &FBOffice_admin::btnPrint_Click);
    connect(btnExcel, &QPushButton::clicked, this, &FBOffice_admin::btnExcel_Click);
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(chkShowHidden, &QCheckBox::clicked, this, [this] {
        btnQuery_Click();
        ShowRecCount();
    });
    connect(spList, &grid::SpreadGrid::dblClick, this, [this](int, int row) {
        if (row > 0) btnEdit_Click();
    });
    connect(spList, &grid::SpreadGrid::keyPress, this, [this](int* key) {
        if (*key == 13) btnEdit_Click();
    });
    listform::AddGridMenu(this, spList);
    listform::KeepColWidths(this, spList);
    setMinimumSize(listform::TwipsToPixels(4635, 5000));
    // Centred across the main window at its top; the saved layout replaces the design.
    listform::PlaceForm(this, -1, 0, 10350, 9075, [this] {
        LoadFormIni(this, false, QString());
        mark_ = RecordFormGeometry(this);
    });
    LoadFormIni(this, false, QString());
    mark_ = RecordFormGeometry(this);
    ShowRecCount();
    Refresh_Sheet();
}

FBOffice_admin::~FBOffice_admin() = default;

void FBOffice_admin::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (loaded_) return;
    loaded_ = true;
    listform::AddWhenEmpty(this, spList, [this] { btnAdd_Click(); });
}

void FBOffice_admin::closeEvent(QCloseEvent* e)
{
    if (FormGeometryChanged(this, mark_)) SaveFormIni(this, QString());
    QWidget::closeEvent(e);
}

void FBOffice_admin::Refresh_Sheet()
{
    spList->setRedraw(false);
    spList->setMaxRows(0);
    QString sql = QStringLiteral("SELECT o.code, o.name, o.bigo, o.hidden FROM tvoffice AS o");
    if (!chkShowHidden->isChecked()) sql += QStringLiteral(" WHERE o.hidden = 0");
    sql += QStringLiteral(" ORDER BY o.code");
    Recordset rs;
    const int n = OpenRecordset(rs, sql);
    if (n > 0) {
        spList->setMaxRows(n);
        int row = 1;
        for (; !rs.eof(); rs.MoveNext(), ++row) {
            spList->setText(1, row, rs.text(QStringLiteral("code")));
            spList->setText(2, row, rs.text(QStringLiteral("name")));
            spList->setText(3, row, rs.text(QStringLiteral("bigo")));
            if (rs.toInt(QStringLiteral("hidden")) == 1) paintRow(spList, row, true);
        }
    }
    spList->setRedraw(true);
    if (spList->maxRows() > 0)
        spList->setActiveCell(1, 1);
    else if (isVisible())
        listform::ShowNoRowsNotice();
}

void FBOffice_admin::btnQuery_Click()
{
    Refresh_Sheet();
    if (spList->maxRows() > 0 && isVisible()) spList->setFocus();
}

void FBOffice_admin::ShowRecCount()
{
    try {
        const qint64 n = chkShowHidden->isChecked() ? GetRecordCount(QStringLiteral("tvoffice"))
                                                    : GetRecordCount(QStringLiteral("tvoffice"), QStringLiteral("hidden = 0"));
        lblRecCount->setText(QString::number(n));
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("ShowRecCount"), QStringLiteral("Form"), objectName());
    }
}

QString FBOffice_admin::GetSelCode(int row) const
{
    if (spList->maxRows() < 1) return QStringLiteral("0");
    const QString t = GetSpreadText(spList, 1, row);
    return QString::number(t.toLongLong());
}

void FBOffice_admin::btnAdd_Click()
{
    FBOffice_save dlg(this);
    if (!dlg.SetFormMode(fmNew, this, {})) return;
    dlg.chkContinueAdd->setVisible(true);
    MoveFormNearControl(&dlg, pnlBottom, ppCenterH, ppBelow, 0, 0);
    dlg.ShowModal();
    spList->setFocus();
}

void FBOffice_admin::btnEdit_Click()
{
    const QString code = GetSelCode(-2);
    if (code == QLatin1String("0")) {
        ShowInfoMsg(QStringLiteral("먼저 그리드에서 수정할 자료를 선택하세요."));
    } else {
        FBOffice_save dlg(this);
        if (dlg.SetFormMode(fmEdit, this, code)) {
            MoveFormNearControl(&dlg, pnlTop, ppCenterH, ppBelow, 0, 0);
            dlg.ShowModal();
        }
    }
    spList->setFocus();
}

void FBOffice_admin::btnDel_Click()
{
    const qint64 code = GetSelCode(-2).toLongLong();
    if (code == 0) {
        ShowInfoMsg(QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
        spList->setFocus();
        return;
    }
    if (AskYesNo(QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?"), {}, true) != 6) {
        spList->setFocus();
        return;
    }
    if (basedata::DeleteOffice(code) == basedata::DeleteResult::Deleted) {
        int row = -2;
        DeleteSpreadRow(spList, row, true, true);
        ShowRecCount();
        LoadOfficeNames();
    }
    spList->setFocus();
}

void FBOffice_admin::btnPrint_Click()
{
    listform::PrintList(spList, objectName(), QStringLiteral("근무지코드 관리"));
}

void FBOffice_admin::btnExcel_Click()
{
    listform::ExportList(spList);
}

void FBOffice_admin::SyncUpdateOffice(RecordDialog* frm, int eUpdateMode)
{
    auto* dlg = qobject_cast<FBOffice_save*>(frm);
    if (!dlg) return;
    const int row = listform::SavedRow(spList, eUpdateMode);
    if (eUpdateMode == fmNew) ShowRecCount();
    if (row < 1) return;
    spList->setText(1, row, dlg->htField(0)->Text());
    spList->setText(2, row, dlg->htField(1)->Text());
    spList->setText(3, row, dlg->htField(13)->Text());
    paintRow(spList, row, dlg->chkHidden->isChecked());
    listform::ShowSavedRow(spList, row);
}

void FBOffice_admin::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2: btnAdd_Click(); return;
    case Qt::Key_F4: btnDel_Click(); return;
    case Qt::Key_F5: Refresh_Sheet(); return;
    case Qt::Key_F7: btnPrint_Click(); return;
    case Qt::Key_F8: btnExcel_Click(); return;
    default: break;
    }
    QWidget::keyPressEvent(e);
}
