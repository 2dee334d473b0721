/*
 * Runs the vehicle search list and hands the chosen row back as one string. The constructor sets
 * up the columns and find fields; from then on PickerBase's overrides carry the data, with
 * BuildQuery supplying the SQL, FillRow writing a record into the grid and ResultOfRow reading the
 * pick back out of the cells. Add and edit open the vehicle dialog, and SyncUpdateDCar takes the
 * saved record from it into the list.
 */
#include "fbcar_sel.h"

#include "cardialog.h"
#include "carlogic.h"
#include "formlayout.h"
#include "formsetup.h"
#include "znbase.h"
#include "frmfindfldlist.h"
#include "listparts.h"
#include "msgbox.h"
#include "recorddialog.h"
#include "spreadservices.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FBCar_sel::FBCar_sel(QWidget* parent) : PickerBase(QStringLiteral("FBCar_sel"), QStringLiteral("차량 검색"), parent)
{
    StyleForm(this, true, false);
    topRow->addWidget(new QLabel(QStringLiteral("검색(F3):"), this));
    FinishLayoutWithRecordButtons(btnAdd, btnEdit);
    connect(btnAdd, &QPushButton::clicked, this, &FBCar_sel::btnAdd_Click);
    connect(btnEdit, &QPushButton::clicked, this, &FBCar_sel::btnEdit_Click);

    spList->setMaxCols(7);
    // Keep this order in step with cols in FillRow: GetSelCode and ResultOfRow read columns 1 and
    // 3 by number. A width of 0 only skips setColWidth below.
    const char* const headers[7] = {"일련번호", "차량코드", "차량번호", "차대번호", "차량명", "원동기형식", "최초등록일"};
    const double widths[7] = {7.5, 0, 12.25, 16.37, 17.5, 14.33, 10};
    for (int c = 1; c <= 7; ++c) {
        spList->sheet()->setHeaderText(0, c, QString::fromUtf8(headers[c - 1]));
        if (widths[c - 1] > 0) spList->sheet()->setColWidth(c, widths[c - 1]);
    }
    spList->setRowHeadersShow(false);
    SetSpreadNumberCell(spList, 1, 0, true, -1, true);
    spList->applyLayout();

    findFields().AddFItem(QStringLiteral("차량코드"), QStringLiteral("carcode"), QStringLiteral("="));
    findFields().AddFItem(QStringLiteral("차량번호"), QStringLiteral("carno"), QStringLiteral("="));
    findFields().SelDefFItem(0);
    findFields().SelDefFItem(1);
    findFields().ReadSetting();
    resize(724, 508);
    // The saved grid layout; the lookup places the picker each time.
    LoadFormIni(this, false, QString());
}

QString FBCar_sel::BuildQuery(const QString& sCond, const SqlParams& condParams, SqlParams& params)
{
    return carlogic::CarPickerQuery(sCond, condParams, params);
}

void FBCar_sel::FillRow(int row, const Recordset& rs)
{
    const char* const cols[7] = {"code", "carcode", "carno", "carserial", "carmodel", "wondform", "carmakeyear"};
    for (int c = 1; c <= 7; ++c) spList->setText(c, row, rs.text(QString::fromLatin1(cols[c - 1])));
}

QString FBCar_sel::ResultOfRow(int row) const
{
    // The NUL character parts the key from the vehicle number, so spaces or punctuation in the
    // number cannot be taken for the separator.
    return GetSpreadText(spList, 1, row) + QChar(0) + GetSpreadText(spList, 3, row);
}

qint64 FBCar_sel::GetSelCode() const
{
    if (spList->maxRows() < 1 || spList->activeRow() < 1) return 0;
    QString t = GetSpreadText(spList, 1, -2);
    // The key cell may show digit grouping, which toLongLong would reject: "1,234" becomes 1234.
    // Text that is no number gives 0, the same as no selection.
    return t.remove(QLatin1Char(',')).toLongLong();
}

void FBCar_sel::btnAdd_Click()
{
    vehicles::OpenCarDialog(fmNew, this, QString(), txtinput);
    spList->setFocus();
}

void FBCar_sel::btnEdit_Click()
{
    const qint64 code = GetSelCode();
    if (listparts::EditSelected(code != 0))
        vehicles::OpenCarDialog(fmEdit, this, QString::number(code), txtinput);
    spList->setFocus();
}

void FBCar_sel::SyncUpdateDCar(RecordDialog* frm, int eUpdateMode)
{
    // The key comes through ICarRecordView, so a dialog that doesn't implement it leaves the list
    // as it is.
    if (const auto* view = dynamic_cast<const ICarRecordView*>(frm))
        ShowSavedRecord(eUpdateMode, QStringLiteral("code = ?"), {view->SavedCar().code});
}

void FBCar_sel::keyPressEvent(QKeyEvent* e)
{
    if (zn::FormKey(e) == Qt::Key_F2) {
        btnAdd_Click();
        return;
    }
    PickerBase::keyPressEvent(e);
}
