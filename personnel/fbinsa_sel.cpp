/*
 * Lets the user search for an employee and hands the chosen one back as code and name. The
 * constructor lays out the columns and registers the search fields, whose condition BuildQuery
 * adds to the SELECT and whose rows FillRow writes to the grid. Column 1 holds the employee code,
 * and ResultOfRow and GetSelCode both read it back from there. Adding and editing run FBInsa_save
 * with this picker as opener, and SyncUpdateInsa then shows the saved record.
 */
#include "fbinsa_sel.h"

#include "fbinsa_save.h"
#include "formsetup.h"
#include "frmfindfldlist.h"
#include "listparts.h"
#include "msgbox.h"
#include "spreadservices.h"
#include "zndate.h"
#include "zntext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

FBInsa_sel::FBInsa_sel(QWidget* parent) : PickerBase(QStringLiteral("FBInsa_sel"), QStringLiteral("사원 검색"), parent)
{
    StyleForm(this, true, false);
    topRow->addWidget(new QLabel(QStringLiteral("검색(F3):"), this));
    FinishLayoutWithRecordButtons(btnRecAdd, btnRecEdit);
    connect(btnRecEdit, &QPushButton::clicked, this, &FBInsa_sel::btnRecEdit_Click);

    spList->setMaxCols(5);
    const char* const headers[5] = {"코드", "성명", "연락처", "주소", "특이사항"};
    const double widths[5] = {5, 13.25, 12.63, 34.6, 21.37};
    for (int c = 1; c <= 5; ++c) {
        spList->sheet()->setHeaderText(0, c, QString::fromUtf8(headers[c - 1]));
        spList->sheet()->setColWidth(c, widths[c - 1]);
    }
    spList->sheet()->setColWidth(0, 3);
    spList->applyLayout();

    findFields().AddFItem(QStringLiteral("코드"), QStringLiteral("code"), QStringLiteral("="));
    findFields().AddFItem(QStringLiteral("성명"), QStringLiteral("name"), QStringLiteral("*s*"));
    // Two columns in one search field, because FillRow may show either number in the telephone
    // column.
    findFields().AddFItem(QStringLiteral("전화번호"), QStringLiteral("telno1,hpno"), QStringLiteral("*s"));
    findFields().AddFItem(QStringLiteral("번지"), QStringLiteral("addr2"), QStringLiteral("*s*"));
    findFields().AddFItem(QStringLiteral("특이사항"), QStringLiteral("bigo"), QStringLiteral("*s*"));
    findFields().SelDefFItem(0);
    findFields().SelDefFItem(1);
    findFields().ReadSetting();
    resize(724, 508);
}

// With an empty condition every employee not hidden is listed. Otherwise the condition goes in
// parentheses, so that an OR inside it cannot get round hidden = 0, and its values are appended to
// params along with it.
QString FBInsa_sel::BuildQuery(const QString& sCond, const SqlParams& condParams, SqlParams& params)
{
    QString sql = QStringLiteral("SELECT code, name, telno1, hpno, addr1, addr2, bigo FROM tvinsa_mast WHERE hidden = 0");
    if (!sCond.isEmpty()) {
        sql += QStringLiteral(" AND (") + sCond + QLatin1Char(')');
        params += condParams;
    }
    return sql + QStringLiteral(" ORDER BY code, name");
}

void FBInsa_sel::FillRow(int row, const Recordset& rs)
{
    spList->setText(1, row, rs.text(QStringLiteral("code")));
    spList->setText(2, row, rs.text(QStringLiteral("name")));
    const QString tel = rs.text(QStringLiteral("telno1"));
    // The mobile number stands in when telno1 is empty. A row with both numbers shows telno1
    // alone.
    spList->setText(3, row, tel.isEmpty() ? rs.text(QStringLiteral("hpno")) : tel);
    spList->setText(4, row, rs.text(QStringLiteral("addr1")) + QLatin1Char(' ') + rs.text(QStringLiteral("addr2")));
    spList->setText(5, row, rs.text(QStringLiteral("bigo")));
}

QString FBInsa_sel::ResultOfRow(int row) const
{
    // A null character parts code and name, so a name containing spaces stays whole: code 12 and
    // name "Kim" give "12", U+0000, "Kim".
    return GetSpreadText(spList, 1, row) + QChar(0) + GetSpreadText(spList, 2, row);
}

// Empty when the list has no rows or none is active. btnRecEdit_Click passes that on to
// EditSelected as "nothing selected".
QString FBInsa_sel::GetSelCode() const
{
    if (spList->maxRows() < 1 || spList->activeRow() < 1) return {};
    return GetSpreadText(spList, 1, -2);
}

void FBInsa_sel::AddInsaRecord()
{
    FBInsa_save dlg(this);
    // When SetFormMode refuses, the dialog is not shown, but the focus still returns to the list.
    if (dlg.SetFormMode(fmNew, this, QString())) {
        dlg.chkContinueAdd->setVisible(true);
        dlg.ShowModal();
    }
    spList->setFocus();
}

void FBInsa_sel::btnRecEdit_Click()
{
    const QString code = GetSelCode();
    if (listparts::EditSelected(!code.isEmpty())) {
        FBInsa_save dlg(this);
        if (dlg.SetFormMode(fmEdit, this, code)) dlg.ShowModal();
    }
    spList->setFocus();
}

void FBInsa_sel::SyncUpdateInsa(RecordDialog* frm, int eUpdateMode)
{
    // The key comes from the dialog, so a newly added employee is found as well as an edited one.
    if (frm) ShowSavedRecord(eUpdateMode, QStringLiteral("code = ?"), {frm->SavedKey()});
}

void FBInsa_sel::keyPressEvent(QKeyEvent* e)
{
    // F2 is used up here. Other keys go on to the picker base.
    if (zn::FormKey(e) == Qt::Key_F2) {
        AddInsaRecord();
        return;
    }
    PickerBase::keyPressEvent(e);
}
