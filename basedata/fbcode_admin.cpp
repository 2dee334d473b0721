/*
 * Lists the codes of one group at a time and opens FBCode_save to add or edit them. The combo's
 * position gives the group, and its item data the sub-code length. ListQuery and RowWriterOf serve
 * both the full list and the single row that SyncUpdateCode shows after a save, so both look the
 * same. Edit and delete work on the full code in the hidden third column. When the window closes,
 * the cached base codes are loaded again, once.
 */
#include "fbcode_admin.h"

#include "basedatalogic.h"
#include "fbcode_save.h"
#include "formhelpers.h"
#include "globals.h"
#include "listparts.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "spreadservices.h"
#include "zntext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

FBCode_admin::FBCode_admin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FBCode_admin"));
    setWindowTitle(QStringLiteral("기초코드 관리"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    cmbSect = new QComboBox(this);
    cmbSect->setObjectName(QStringLiteral("cmbSect"));
    for (const basedata::CodeGroup& g : basedata::CodeGroups()) cmbSect->addItem(g.text, g.subLen);
    cmbSect->setCurrentIndex(0);
    btnClose = new QPushButton(QStringLiteral("닫기 &C   "), this);
    btnAdd = new QPushButton(QStringLiteral("추가 F2  "), this);
    btnEdit = new QPushButton(QStringLiteral("수정 &E   "), this);
    btnDel = new QPushButton(QStringLiteral("삭제 F4  "), this);
    btnDel->setStyleSheet(QStringLiteral("color: red"));
    // In a QDialog, push buttons are auto-default and would take the Enter that the grid uses for
    // editing.
    for (QPushButton* b : {btnAdd, btnEdit, btnDel, btnClose}) b->setAutoDefault(false);
    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));

    pnlTop = new QWidget(this);
    pnlBottom = new QWidget(this);
    auto* top = new QHBoxLayout(pnlTop);
    top->addWidget(cmbSect, 1);
    top->addWidget(btnClose);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addWidget(btnAdd);
    bottom->addWidget(btnEdit);
    bottom->addWidget(btnDel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(pnlTop);
    main->addWidget(pnlBottom);
    main->addWidget(spList, 1);

    // Grid: sub-code, name, the full code hidden.
    CommonSpreadDesign(spList, true, true, true, true, true);
    spList->setMaxCols(3);
    spList->sheet()->setHeaderText(0, 1, QStringLiteral("코드"));
    spList->sheet()->setHeaderText(0, 2, QStringLiteral("코드명"));
    spList->sheet()->setHeaderText(0, 3, QStringLiteral("realcode"));
    spList->sheet()->setColWidth(1, 4);
    spList->sheet()->setColWidth(2, 22.25);
    spList->sheet()->setColHidden(3, true);
    spList->setRowHeadersShow(false);
    spList->applyLayout();

    // activated fires only on the user's own choice, also when the same group is picked again,
    // which then reloads the list.
    connect(cmbSect, &QComboBox::activated, this, [this] { Refresh_Sheet(); });
    connect(btnAdd, &QPushButton::clicked, this, &FBCode_admin::btnAdd_Click);
    connect(btnEdit, &QPushButton::clicked, this, &FBCode_admin::btnEdit_Click);
    connect(btnDel, &QPushButton::clicked, this, &FBCode_admin::btnDel_Click);
    connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
    // As every list: the Enter that edits ends there, so the edited code stays active.
    listparts::ConnectGridEdit(this, spList, [this] { btnEdit_Click(); });
    resize(listparts::TwipsToPixels(3600, 8670));
    CmbSetSize(cmbSect, 240 * 15, 4000);
    // The window is not visible yet, so an empty first group does not bring up the no-rows notice.
    Refresh_Sheet();
}

// Covers a window destroyed without passing through done(); after done() the flag makes this call
// do nothing.
FBCode_admin::~FBCode_admin() { reloadCache(); }

void FBCode_admin::reloadCache()
{
    if (reloaded_) return;
    reloaded_ = true;
    LoadInsaBaseCode();
}

// Position 0 gives "01" and position 12 gives "13", which holds only while the combo follows the
// order of CodeGroups().
QString FBCode_admin::groupCode() const { return QStringLiteral("%1").arg(cmbSect->currentIndex() + 1, 2, 10, QLatin1Char('0')); }

int FBCode_admin::groupSubLen() const { return cmbSect->currentData().toInt(); }

QString FBCode_admin::ListQuery(SqlParams& params, const QString& key) const
{
    const QString sql = QStringLiteral("SELECT code, name FROM tvcode");
    // With a key the group is not looked at, and at most that one code is returned.
    if (!key.isEmpty()) {
        params << key;
        return sql + QStringLiteral(" WHERE code = ?");
    }
    params << groupCode();
    return sql + QStringLiteral(" WHERE substr(code, 1, 2) = ? ORDER BY code");
}

listparts::RowWriter FBCode_admin::RowWriterOf(RowReader& rd)
{
    // The field positions are looked up once per query, not per row. The returned writer holds rd
    // by reference and must not be used after the reader is gone.
    const int fCode = rd.fieldIndex(QStringLiteral("code")), fName = rd.fieldIndex(QStringLiteral("name"));
    return [this, &rd, fCode, fName](int row) {
        const QString code = rd.text(fCode);
        spList->setText(1, row, code.mid(2));
        spList->setText(2, row, rd.text(fName));
        spList->setText(3, row, code);
    };
}

void FBCode_admin::Refresh_Sheet()
{
    spList->setRedraw(false);
    spList->setMaxRows(0);
    SqlParams params;
    const QString sql = ListQuery(params, {});
    // Cleared first so that LastErrorRecorded() below speaks of this query alone; otherwise an
    // older error would suppress the notice, and a failed query must not be shown as an empty
    // list.
    ClearLastError();
    listparts::FillRows(spList, sql, params, [this](RowReader& rd) { return RowWriterOf(rd); });
    spList->setRedraw(true);
    if (spList->maxRows() > 0)
        spList->setActiveCell(1, 1);
    else if (isVisible() && !LastErrorRecorded())
        listparts::ShowNoRowsNotice();
}

QString FBCode_admin::GetSelCode() const
{
    // An empty list or no active row gives an empty code, which the edit and delete buttons answer
    // with a message.
    if (spList->maxRows() < 1 || spList->activeRow() < 1) return {};
    return GetSpreadText(spList, 3, -2);
}

void FBCode_admin::btnAdd_Click()
{
    FBCode_save dlg(this);
    // The new-record parameter is group and sub-code length joined by a semicolon, such as "03;2".
    // If the dialog refuses the mode, it is not shown.
    if (!dlg.SetFormMode(fmNew, this, groupCode() + QLatin1Char(';') + QString::number(groupSubLen()))) return;
    dlg.chkContinueAdd->setVisible(true);
    dlg.chkContinueAdd->setChecked(true);
    MoveFormNearControl(&dlg, pnlBottom, ppCenterH, ppBelow, 0, 0);
    dlg.ShowModal();
    spList->setFocus();
}

void FBCode_admin::btnEdit_Click()
{
    const QString code = GetSelCode();
    if (code.isEmpty()) {
        ShowInfoMsg(QStringLiteral("먼저 그리드에서 수정할 자료를 선택하세요."));
        return;
    }
    FBCode_save dlg(this);
    if (!dlg.SetFormMode(fmEdit, this, code)) return;
    MoveFormNearControl(&dlg, pnlTop, ppCenterH, ppBelow, 0, 0);
    dlg.ShowModal();
    spList->setFocus();
}

void FBCode_admin::btnDel_Click()
{
    const QString code = GetSelCode();
    if (code.isEmpty()) {
        ShowInfoMsg(QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
        return;
    }
    if (AskYesNo(QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?"), {}, true) != 6) return;
    // The row leaves the grid only when the record is really gone; for the other results
    // DeleteBaseCode has already told the user why, and the row stays.
    if (basedata::DeleteBaseCode(code) == basedata::DeleteResult::Deleted) {
        int row = -2;
        DeleteSpreadRow(spList, row, true, true);
    }
    spList->setFocus();
}

void FBCode_admin::SyncUpdateCode(RecordDialog* frm, int eUpdateMode)
{
    // A missing dialog or an empty saved key means there is no row to show, and the list stays as
    // it is.
    const QString key = frm ? frm->SavedKey().toString() : QString();
    if (key.isEmpty()) return;
    SqlParams params;
    const QString sql = ListQuery(params, key);
    listparts::ShowSavedRow(spList, eUpdateMode, sql, params, [this](RowReader& rd) { return RowWriterOf(rd); });
}

void FBCode_admin::keyPressEvent(QKeyEvent* e)
{
    // Handled keys return at once, so they do not reach the base class as well.
    switch (zn::FormKey(e)) {
    case Qt::Key_F2: btnAdd_Click(); return;
    case Qt::Key_F3: cmbSect->setFocus(); return;
    case Qt::Key_F4: btnDel_Click(); return;
    case Qt::Key_F5: Refresh_Sheet(); return;
    default: break;
    }
    // A list window, modal only to block the main window: its keys are those
    // of the other list windows, not a dialog's (whose Escape would close it).
    QWidget::keyPressEvent(e);
}

void FBCode_admin::done(int r)
{
    // Other screens see the changes from now on.
    reloadCache();
    QDialog::done(r);
}
