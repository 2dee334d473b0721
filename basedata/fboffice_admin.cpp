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
    listform::MakeOutputButtons(this, btnPrint, btnExcel, btnClose);
    chkShowHidden = new QCheckBox(QStringLiteral("종결자료 보기"), this);
    chkShowHidden->setVisible(false);
    listform::MakeActionButtons(this, btnQuery, btnAdd, btnEdit, btnDel);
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

    listform::ConnectButtons(this, actions(), btnQuery, btnAdd, btnEdit, btnDel, btnPrint, btnExcel, btnClose);
    connect(chkShowHidden, &QCheckBox::clicked, this, [this] {
        btnQuery_Click();
        ShowRecCount();
    });
    listform::ConnectGridEdit(this, spList, [this] { btnEdit_Click(); }, false);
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

listform::ListActions FBOffice_admin::actions() { return listform::ActionsOf(this); }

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
    if (listform::EditSelected(code != QLatin1String("0"))) {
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
    if (listform::DeleteConfirmed(code != 0) && basedata::DeleteOffice(code) == basedata::DeleteResult::Deleted) {
        listform::RemoveActiveRow(spList);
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
    if (listform::HandleListKey(e, actions())) return;
    QWidget::keyPressEvent(e);
}
