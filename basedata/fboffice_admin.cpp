/*
 * Lists the workplaces and opens the dialog or runs the delete behind each button. ListForm drives
 * the list; this class supplies the SQL, the row writer and the condition for the count. The same
 * query and writer serve the full list and a single row read by key. A save in FBOffice_save comes
 * back through SyncUpdateOffice, which passes the saved key to ShowSaved. The state of
 * chkShowHidden is shared by the list and the count, so the two have to be refreshed together.
 */
#include "fboffice_admin.h"

#include "basedatalogic.h"
#include "fboffice_save.h"
#include "globals.h"
#include "listparts.h"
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

// Column -1 addresses the whole row. Black is set outright for open workplaces, so a row that was
// red loses the colour when it is rewritten after reopening.
void paintRow(grid::SpreadGrid* sp, int row, bool closed)
{
    grid::CellStyle st = grid::StyleFore(closed ? kClosedRed : QColor(Qt::black));
    sp->sheet()->applyStyle(-1, row, st);
}

ListForm::Design design()
{
    ListForm::Design d;
    d.countTable = QStringLiteral("tvoffice");
    d.printTitle = QStringLiteral("근무지코드 관리");
    // The key is a number, in line with ListQuery, which binds it as a 64-bit integer.
    d.numericKey = true;
    d.keepActiveRow = false;
    d.widthTwips = 10350;
    return d;
}
}  // namespace

FBOffice_admin::FBOffice_admin(QWidget* parent) : ListForm(design(), parent)
{
    setObjectName(QStringLiteral("FBOffice_admin"));
    setWindowTitle(QStringLiteral("근무지코드 관리"));
    lblRecCount = new QLabel(this);
    listparts::MakeOutputButtons(this, btnPrint, btnExcel, btnClose);
    chkShowHidden = new QCheckBox(QStringLiteral("종결자료 보기"), this);
    // Its ticked state counts even while the box is out of view, since ListQuery and CountWhere
    // read it.
    chkShowHidden->setVisible(false);
    listparts::MakeActionButtons(this, btnQuery, btnAdd, btnEdit, btnDel);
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
    // Row -1 addresses the whole code column. st.set names the one property this style carries,
    // the decimals, here 0, so a code reads as "3" and not "3.00".
    spList->sheet()->applyStyle(1, -1, [] {
        grid::CellStyle st;
        st.set = grid::CellStyle::FDecimals;
        st.decimals = 0;
        return st;
    }());
    spList->applyLayout();

    WireList();
    // The box changes both which rows are listed and how many are counted, so the query and the
    // count are both run again.
    connect(chkShowHidden, &QCheckBox::clicked, this, [this] {
        btnQuery_Click();
        ShowRecCount();
    });
    LoadLayout();
    ShowRecCount();
    Refresh_Sheet();
}

FBOffice_admin::~FBOffice_admin() = default;

// With a key it reads that one workplace whatever its hidden flag, so a row just closed in the
// dialog can still be read back. Without a key it gives the list in code order, closed workplaces
// included only when the box is ticked.
QString FBOffice_admin::ListQuery(SqlParams& params, const QString& key)
{
    const QString sql = QStringLiteral("SELECT o.code, o.name, o.bigo, o.hidden FROM tvoffice AS o");
    if (!key.isEmpty()) {
        params << key.toLongLong();
        return sql + QStringLiteral(" WHERE o.code = ?");
    }
    if (!chkShowHidden->isChecked()) return sql + QStringLiteral(" WHERE o.hidden = 0 ORDER BY o.code");
    return sql + QStringLiteral(" ORDER BY o.code");
}

// The field positions are looked up once and copied into the writer, which saves a search by name
// for every row. The reader is held by reference, so the writer must not be used after rd is gone.
listparts::RowWriter FBOffice_admin::RowWriterOf(RowReader& rd)
{
    const int fCode = rd.fieldIndex(QStringLiteral("code")), fName = rd.fieldIndex(QStringLiteral("name")),
              fBigo = rd.fieldIndex(QStringLiteral("bigo")), fHidden = rd.fieldIndex(QStringLiteral("hidden"));
    return [this, &rd, fCode, fName, fBigo, fHidden](int row) {
        spList->setText(1, row, rd.text(fCode));
        spList->setText(2, row, rd.text(fName));
        spList->setText(3, row, rd.text(fBigo));
        paintRow(spList, row, rd.toInt(fHidden) == 1);
    };
}

// Must select the same rows as the full list in ListQuery, or the count and the grid disagree. An
// empty string means no condition.
QString FBOffice_admin::CountWhere() const
{
    return chkShowHidden->isChecked() ? QString() : QStringLiteral("hidden = 0");
}

// The list is passed as the opener, so saves made while the dialog is open reach SyncUpdateOffice.
// When SetFormMode refuses, the dialog is never shown.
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
    const QString code = GetSelCode();
    if (listparts::EditSelected(!code.isEmpty())) {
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
    // An empty or non-numeric code converts to 0, which stands for no selection. The && order
    // matters: DeleteOffice runs only after the confirmation, and the row, the count and the names
    // change only when it reports Deleted.
    const qint64 code = GetSelCode().toLongLong();
    if (listparts::DeleteConfirmed(code != 0) && basedata::DeleteOffice(code) == basedata::DeleteResult::Deleted) {
        listparts::RemoveActiveRow(spList);
        ShowRecCount();
        LoadOfficeNames();
    }
    spList->setFocus();
}

// A null dialog is ignored. The saved key is passed on as text, the form in which ListQuery takes
// it.
void FBOffice_admin::SyncUpdateOffice(RecordDialog* frm, int eUpdateMode)
{
    if (frm) ShowSaved(frm->SavedKey().toString(), eUpdateMode);
}
