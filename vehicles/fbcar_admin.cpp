/*
 * Sets up the vehicle list screen as a ListForm: the constructor builds the bars and the grid,
 * then runs the first query. ListQuery turns the workplace and search boxes into a bound
 * statement, and RowWriterOf copies each record into a grid row whose hidden last column holds the
 * vehicle key. Edit and delete start from that key. Add and edit open the vehicle dialog, and a
 * save there comes back through SyncUpdateDCar with the key of the row to show.
 */
#include "fbcar_admin.h"

#include "cardialog.h"
#include "carlogic.h"
#include "formhelpers.h"
#include "formsetup.h"
#include "globals.h"
#include "listparts.h"
#include "matchmodecombo.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "recorddialog.h"
#include "seams.h"
#include "spreadservices.h"
#include "znbase.h"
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
// Both the hidden key column and the column count. The header, width and field arrays are sized
// from it, so a new column must be added to all three and the key must stay last.
const int kKeyCol = 11;

ListForm::Design design()
{
    ListForm::Design d;
    d.countTable = QStringLiteral("delcar");
    d.printTitle = QStringLiteral("차량등록현황");
    d.keyCol = kKeyCol;
    d.numericKey = true;
    d.activeCol = 2;
    return d;
}
}  // namespace

FBCar_admin::FBCar_admin(QWidget* parent) : ListForm(design(), parent)
{
    setObjectName(QStringLiteral("FBCar_admin"));
    setWindowTitle(QStringLiteral("차량정보 등록"));
    pnlTop = new QWidget(this);
    pnlBottom = new QWidget(this);
    lblRecCount = new QLabel(QStringLiteral("0"), pnlTop);
    listparts::MakeOutputButtons(pnlTop, btnPrint, btnExcel, btnClose);
    cmbAreaPart = new QComboBox(pnlBottom);
    cmbAreaPart->setObjectName(QStringLiteral("cmbAreaPart"));
    // Yellow by palette: a style sheet would paint the open list's current item yellow too.
    QFont areaFont(QStringLiteral("굴림"), 12);
    areaFont.setBold(true);
    cmbAreaPart->setFont(areaFont);
    zn::SetBackColor(cmbAreaPart, QColor(0xFF, 0xFF, 0x80));
    // Kept until the search keys are filled further down, because FinishSearchFields needs the
    // same set of controls.
    const listparts::SearchFields search = MakeSearchFields(pnlBottom);
    listparts::MakeActionButtons(pnlBottom, btnQuery, btnAdd, btnEdit, btnDel);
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

    StyleForm(this, true, false);
    FillOfficeCombo(cmbAreaPart, 0, true);

    CommonSpreadDesign(spList, true, true, true, true, true);
    spList->setMaxCols(kKeyCol);
    const char* const headers[kKeyCol] = {"등록지", "차량번호", "제작사", "차대번호", "차량명", "원동기형식",
                                          "차종",   "최초등록일", "차령만료일", "특이사항", "코드"};
    // A width of 0 means no width is set here; it does not hide the column. The key column is
    // hidden by its own call below.
    const double widths[kKeyCol] = {6.62, 12.08, 0, 16.12, 17.87, 10.58, 0, 10, 10, 8.34, 0};
    for (int c = 1; c <= kKeyCol; ++c) {
        spList->sheet()->setHeaderText(0, c, QString::fromUtf8(headers[c - 1]));
        if (widths[c - 1] > 0) spList->sheet()->setColWidth(c, widths[c - 1]);
    }
    spList->sheet()->setColWidth(0, 3);
    spList->sheet()->setColHidden(kKeyCol, true);
    SetSpreadNumberCol(spList, kKeyCol, true);
    spList->applyLayout();

    LoadLayout();
    cmbFindKey->Clear();
    // The second text of each item is the database column, which ListQuery reads back through
    // Text2().
    for (const SearchKey& k : carlogic::CarListFindKeys()) cmbFindKey->AddItem(k.shown, -1, k.column);
    listparts::FinishSearchFields(search);
    ShowRecCount();

    WireList();
    // The activated signal comes from a user's choice and not from filling the combo in code, so
    // FillOfficeCombo starts no query.
    connect(cmbAreaPart, &QComboBox::activated, this, [this] {
        if (isVisible()) btnQuery_Click();
    });
    // Comes last because the query reads the workplace and search controls, which must be filled
    // by then.
    Refresh_Sheet();
}

FBCar_admin::~FBCar_admin() = default;

// An empty register opens the add dialog at once (silently skipped while no
// vehicle dialog is available).
void FBCar_admin::AddWhenEmpty()
{
    const QString w = cmbAreaPart->currentIndex() >= 0 ? QString::number(cmbAreaPart->currentData().toLongLong())
                                                      : QStringLiteral("0");
    vehicles::OpenCarDialog(1, this, w, pnlBottom, false);
    spList->setFocus();
}

QString FBCar_admin::ListQuery(SqlParams& params, const QString& key)
{
    carlogic::CarListFilter f;
    // Index 0 (every workplace) and -1 (nothing chosen) both give 0, which CarListQuery takes as
    // no workplace filter.
    f.office = cmbAreaPart->currentIndex() > 0 ? cmbAreaPart->currentData().toLongLong() : 0;
    f.findColumn = cmbFindKey->Text2();
    f.word = htName->Text();
    f.modeItem = cmbFindOP->currentText();
    // An empty key converts to 0 and gives the filtered list. A saved row's key, such as "57",
    // selects that vehicle alone, even when the filters would leave it out.
    f.code = key.toLongLong();
    return carlogic::CarListQuery(f, params);
}

listparts::RowWriter FBCar_admin::RowWriterOf(RowReader& rd)
{
    // In grid order from column 2 on; column 1 is the workplace name and is written separately.
    const char* const cols[kKeyCol - 1] = {"carno",       "carmaker", "carserial", "carmodel", "wondform",
                                           "cargroup",    "carmakeyear", "enddate", "bigo",    "code"};
    const int fOffice = rd.fieldIndex(QStringLiteral("tvocode"));
    QList<int> fields;
    for (const char* c : cols) fields << rd.fieldIndex(QString::fromLatin1(c));
    // The field positions are looked up once and copied into the writer, but the reader is held by
    // reference and must outlive it.
    return [this, &rd, fOffice, fields](int row) {
        spList->setText(1, row, GetOfficeName(rd.toInt(fOffice)));
        // Column 2 takes fields[0] (carno) and column 11 takes fields[9] (code).
        for (int c = 2; c <= kKeyCol; ++c) spList->setText(c, row, rd.text(fields[c - 2]));
    };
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
    // With no usable key in the selected row this is 0, which EditSelected receives as nothing
    // selected.
    const qint64 code = GetSelCode().toLongLong();
    if (listparts::EditSelected(code != 0))
        vehicles::OpenCarDialog(fmEdit, this, QString::number(code), pnlTop);
    spList->setFocus();
}

void FBCar_admin::btnDel_Click()
{
    const qint64 code = GetSelCode().toLongLong();
    // The delete runs only after the confirmation. On any result but Deleted the row stays in the
    // grid, and DeleteCar has already shown the reason.
    if (listparts::DeleteConfirmed(code != 0) && carlogic::DeleteCar(code) == carlogic::DeleteOutcome::Deleted) {
        listparts::RemoveActiveRow(spList);
        ShowRecCount();
    }
    spList->setFocus();
}

QString FBCar_admin::PrintHeadLeft() const
{
    // Drops the first two characters of the combo text so that the workplace name remains.
    return QStringLiteral("등록지: ") + cmbAreaPart->currentText().mid(2);
}

void FBCar_admin::SyncUpdateDCar(RecordDialog* frm, int eUpdateMode)
{
    // A cast across to an interface that RecordDialog itself does not declare. A dialog without
    // it, or a null pointer, gives null and the list stays as it is.
    if (const auto* view = dynamic_cast<const ICarRecordView*>(frm))
        ShowSaved(QString::number(view->SavedCar().code), eUpdateMode);
}
