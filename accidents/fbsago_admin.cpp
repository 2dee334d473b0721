/*
 * Builds the accident list window on top of ListForm and supplies the parts that differ for
 * accidents. The constructor makes the controls, sets up the grid and ends with Refresh_Sheet.
 * ListQuery turns the filter controls into a query, and RowWriterOf gives the function that puts a
 * result row into the grid, with the accident number in column 1. Adding and editing open
 * FBSaGo_save as a modal dialog with this list as its opener; a saved record comes back through
 * SyncUpdateSaGo, while deleting goes through sagologic.
 */
#include "fbsago_admin.h"

#include "fbsago_save.h"
#include "formhelpers.h"
#include "formsetup.h"
#include "globals.h"
#include "listparts.h"
#include "matchmodecombo.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "sagologic.h"
#include "seams.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "ucfindbox.h"
#include "znbase.h"
#include "zncombo.h"
#include "zndate.h"
#include "zntext.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Sizes the width array and drives the heading loop, so the headings, the widths and the cells
// written by RowWriterOf must change together with it.
constexpr int kCols = 12;

ListForm::Design design()
{
    ListForm::Design d;
    d.countTable = QStringLiteral("tvsago_mast");
    d.printTitle = QStringLiteral("교통사고 리스트");
    d.numericKey = true;
    return d;
}
}  // namespace

FBSaGo_admin::FBSaGo_admin(QWidget* parent) : ListForm(design(), parent)
{
    setObjectName(QStringLiteral("FBSaGo_admin"));
    setWindowTitle(QStringLiteral("교통사고 관리"));
    lblRecCount = new QLabel(QStringLiteral("0"), this);
    listparts::MakeOutputButtons(this, btnPrint, btnExcel, btnClose);
    cmbAreaPart = new QComboBox(this);
    cmbAreaPart->setObjectName(QStringLiteral("cmbAreaPart"));
    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    // The positions carry meaning: ListQuery passes the current index on as the side, and
    // RowWriterOf looks up the text for a stored side by the same index. Entry 0 is only the
    // prompt, so the order must stay.
    cmbType->addItems({QStringLiteral("[가/피해 구분]"), QStringLiteral("1 가해"), QStringLiteral("2 피해")});
    // Yellow by palette: a style sheet would paint the open list's current item yellow too.
    for (QComboBox* c : {cmbAreaPart, cmbType}) {
        QFont bold = c->font();
        bold.setBold(true);
        c->setFont(bold);
        zn::SetBackColor(c, QColor(0xFF, 0xFF, 0x80));
    }
    const listparts::SearchFields search = MakeSearchFields(this);
    listparts::MakeActionButtons(this, btnQuery, btnAdd, btnEdit, btnDel);
    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("자료수:"), this));
    top->addWidget(lblRecCount);
    top->addStretch(1);
    top->addWidget(btnPrint);
    top->addWidget(btnExcel);
    top->addWidget(btnClose);
    auto* bar = new QHBoxLayout;
    bar->addWidget(cmbAreaPart);
    bar->addWidget(cmbType);
    bar->addWidget(new QLabel(QStringLiteral("검색(F3):"), this));
    bar->addWidget(cmbFindKey);
    bar->addWidget(cmbFindOP);
    bar->addWidget(htName, 1);
    bar->addWidget(btnQuery);
    bar->addWidget(btnAdd);
    bar->addWidget(btnEdit);
    bar->addWidget(btnDel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(bar);
    main->addWidget(spList, 1);

    StyleForm(this, true, false);
    // Entry 0 of this list means no workplace filter in ListQuery; the real workplaces carry their
    // code as item data.
    FillOfficeCombo(cmbAreaPart, 0, true);
    cmbType->setCurrentIndex(0);
    CommonSpreadDesign(spList, true, true, true, true, true);
    spList->setMaxCols(kCols);
    const QStringList heads = {QStringLiteral("사고번호"), QStringLiteral("가해구분"), QStringLiteral("근무지"),
                               QStringLiteral("사원번호"), QStringLiteral("사원명"),   QStringLiteral("사고일자"),
                               QStringLiteral("시간"),     QStringLiteral("차량명"),   QStringLiteral("차량번호"),
                               QStringLiteral("사고장소"), QStringLiteral("피해정도"), QStringLiteral("법규위반")};
    const double widths[kCols] = {4.75, 4, 5.62, 7.5, 7, 10, 5, 9.83, 11, 18.12, 15.5, 8.83};
    // Grid columns count from 1 and the two lists from 0, hence c - 1; column 0 is the row heading
    // and gets its width below.
    for (int c = 1; c <= kCols; ++c) {
        spList->sheet()->setHeaderText(0, c, heads[c - 1]);
        spList->sheet()->setColWidth(c, widths[c - 1]);
    }
    spList->sheet()->setColWidth(0, 3);
    SetSpreadNumberCol(spList, 1, true);
    spList->applyLayout();
    LoadLayout();
    cmbFindKey->Clear();
    // The shown name goes in together with the database column, which ListQuery reads back through
    // Text2 as the column to search.
    for (const SearchKey& k : sagologic::AccidentFindKeys()) cmbFindKey->AddItem(k.shown, -1, k.column);
    listparts::FinishSearchFields(search);
    ShowRecCount();

    WireList();
    // QComboBox sends activated only when the user picks an entry, so setting an index from code,
    // as above, starts no query.
    for (QComboBox* c : {cmbAreaPart, cmbType})
        connect(c, &QComboBox::activated, this, [this] {
            if (isVisible()) btnQuery_Click();
        });
    // Comes last because the query reads the filter controls and the rows need the finished
    // columns.
    Refresh_Sheet();
}

FBSaGo_admin::~FBSaGo_admin() = default;

QString FBSaGo_admin::ListQuery(SqlParams& params, const QString& key)
{
    // An empty or non-numeric key becomes mno 0, since toLongLong gives 0 when it can't parse the
    // text.
    sagologic::ListFilter f;
    f.side = cmbType->currentIndex();
    // Index 0 (the first entry) and -1 (no entry) both give office 0; only later entries have
    // their data read.
    f.office = cmbAreaPart->currentIndex() > 0 ? cmbAreaPart->currentData().toLongLong() : 0;
    f.findColumn = cmbFindKey->Text2();
    f.word = htName->Text();
    f.modeItem = cmbFindOP->currentText();
    f.mno = key.toLongLong();
    return sagologic::AccidentListQuery(f, params);
}

listparts::RowWriter FBSaGo_admin::RowWriterOf(RowReader& rd)
{
    // Field positions are looked up once here and reused for each row. The returned function holds
    // rd by reference, so it must not be used after the reader is gone.
    const int fSide = rd.fieldIndex(QStringLiteral("type2")), fNo = rd.fieldIndex(QStringLiteral("mno")),
              fOffice = rd.fieldIndex(QStringLiteral("tvocode"));
    QList<int> rest;
    // The order here is the order of the grid: these nine fields fill columns 4 to 12.
    for (const char* col : {"ucode", "name", "dealdate", "dealtime", "carname", "carno", "place", "damage", "law"})
        rest << rd.fieldIndex(QString::fromLatin1(col));
    return [this, &rd, fSide, fNo, fOffice, rest](int row) {
        const int side = rd.text(fSide).toInt();
        spList->setText(1, row, rd.text(fNo));
        // Side 1 finds "1 가해", and mid(2) drops the digit and the space to leave "가해". A stored 0,
        // 3 or non-number leaves the cell empty, so the prompt at index 0 never shows up in a row.
        spList->setText(2, row, side >= 1 && side <= 2 ? cmbType->itemText(side).mid(2) : QString());
        spList->setText(3, row, GetOfficeName(rd.toInt(fOffice)));
        int c = 4;
        for (int f : rest) spList->setText(c++, row, rd.text(f));
    };
}

void FBSaGo_admin::btnAdd_Click()
{
    FBSaGo_save dlg(this);
    // The side filter travels along as a preset: with "2 피해" chosen the dialog gets "2" and starts
    // on that side, while "0" is ignored by its ApplyPreset.
    if (dlg.SetFormMode(fmNew, this, QString::number(cmbType->currentIndex()))) {
        dlg.chkContinueAdd->setVisible(true);
        dlg.ShowModal();
    }
    if (spList->isVisible()) spList->setFocus();
}

void FBSaGo_admin::btnEdit_Click()
{
    // No usable selection gives 0, which EditSelected is told about as false; the dialog opens
    // only when it returns true.
    const qint64 mno = GetSelCode().toLongLong();
    if (listparts::EditSelected(mno != 0)) {
        FBSaGo_save dlg(this);
        if (dlg.SetFormMode(fmEdit, this, QString::number(mno))) dlg.ShowModal();
    }
    if (spList->isVisible()) spList->setFocus();
}

void FBSaGo_admin::btnDel_Click()
{
    const qint64 mno = GetSelCode().toLongLong();
    if (listparts::DeleteConfirmed(mno != 0)) {
        QString error;
        const QString msg = QStringLiteral("자료를 삭제 할 수 없습니다.\r\n\r\n이미 삭제되었거나, 삭제할 수 없는 경우가 발생했습니다.");
        // Only a Deleted result touches the grid and the count. The other two leave the row in
        // place and show the same text, as a warning or as an error.
        switch (sagologic::DeleteAccident(mno, &error)) {
        case sagologic::DeleteOutcome::Deleted:
            listparts::RemoveActiveRow(spList);
            ShowRecCount();
            break;
        case sagologic::DeleteOutcome::Gone: ShowWarnMsg(msg); break;
        case sagologic::DeleteOutcome::Failed: ShowErrMsg(msg); break;
        }
    }
    if (spList->isVisible()) spList->setFocus();
}

void FBSaGo_admin::SyncUpdateSaGo(RecordDialog* frm, int eUpdateMode)
{
    // Called through the link that FBSaGo_save::ConnectOpener sets up; the key is taken from the
    // dialog, so a null dialog is ignored.
    if (frm) ShowSaved(frm->SavedKey().toString(), eUpdateMode);
}
