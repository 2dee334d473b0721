/*
 * A search dialog whose derived class supplies the query, the row filling and the result text.
 * FindRecords, called by the lookup, and SearchFromBox, started by the user, both go through
 * Refresh_Sheet, which turns the word and the chosen fields into a condition, gets the SQL from
 * BuildQuery and fills the grid through FillRow. Choosing a row stores its ResultOfRow text and
 * accepts the dialog. failed_ separates a failed query from an empty one, and running_ records
 * that the user has searched. The constructor only makes the controls; FinishLayout has to follow
 * to arrange them.
 */
#include "pickerbase.h"

#include "appglobals.h"
#include "formhelpers.h"
#include "frmfindfldlist.h"
#include "listparts.h"
#include "msgbox.h"
#include "mdbfunc.h"
#include "seams.h"
#include "spreadservices.h"
#include "waitcursor.h"
#include "formlayout.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// ---- picker ---------------------------------------------------------------------

PickerBase::PickerBase(const QString& formName, const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(formName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    fields_ = new FrmFindFldList(this);
    fields_->SetParentName(formName);

    txtinput = new QLineEdit(this);
    txtinput->setObjectName(QStringLiteral("txtinput"));
    txtinput->installEventFilter(this);
    btnShowFindFld = new QPushButton(QStringLiteral("..."), this);
    btnShowFindFld->setToolTip(QStringLiteral("단축키: Shift + F3"));
    btnSel = new QPushButton(QStringLiteral("선택 &S"), this);
    btnClose = new QPushButton(QStringLiteral("닫기 &C"), this);
    // Push buttons in a QDialog are auto-default, so Enter could press one of them; here Enter
    // belongs to the search box and the grid.
    for (QPushButton* b : {btnShowFindFld, btnSel, btnClose}) b->setAutoDefault(false);
    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));
    topRow = new QHBoxLayout;
    CommonSpreadDesign(spList, true, true, true, true, true);

    connect(btnShowFindFld, &QPushButton::clicked, this, &PickerBase::ShowFindFields);
    connect(btnSel, &QPushButton::clicked, this, &PickerBase::btnSel_Click);
    connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(spList, &grid::SpreadGrid::dblClick, this, [this](int, int row) {
        // Only rows from 1 up are records, so a double-click on a header must not choose anything.
        if (row > 0) btnSel_Click();
    });
    connect(spList, &grid::SpreadGrid::keyPress, this, [this](int* key) {
        // 13 is the carriage return. It is overwritten with 0 through the pointer before the
        // selection closes the dialog.
        if (*key == 13 && spList->activeRow() > 0) {
            *key = 0;
            btnSel_Click();
        }
    });
}

PickerBase::~PickerBase() = default;

// Call it once, after the subclass has put its own controls into topRow: widgets are appended, so
// those stay left of the search box. The grid's event filter is installed here too, and row
// wrapping depends on it.
void PickerBase::FinishLayout()
{
    topRow->addWidget(txtinput, 1);
    topRow->addWidget(btnShowFindFld);
    topRow->addWidget(btnSel);
    topRow->addWidget(btnClose);
    auto* main = new QVBoxLayout(this);
    main->addLayout(topRow);
    main->addWidget(spList, 1);
    spList->installEventFilter(this);
    listparts::KeepColWidths(this, spList);
    listparts::AddGridMenu(this, spList);
}

void PickerBase::FinishLayoutWithRecordButtons(QPushButton*& add, QPushButton*& edit)
{
    add = new QPushButton(QStringLiteral("추가 F2"), this);
    edit = new QPushButton(QStringLiteral("수정 &E"), this);
    add->setAutoDefault(false);
    edit->setAutoDefault(false);
    FinishLayout();
    // The layout only appends, so the close button is taken out and added again to end up last; it
    // stays a child of the dialog meanwhile.
    topRow->removeWidget(btnClose);
    topRow->addWidget(add);
    topRow->addWidget(edit);
    topRow->addWidget(btnClose);
}

int PickerBase::FindRecords(const QString& sFWord, const QString& param)
{
    txtinput->setText(sFWord);
    // Applied before the search, so that BuildQuery can already use what the subclass took from
    // param.
    ApplyParam(param);
    const int n = Refresh_Sheet();
    // Tested before the row count, since a failed query must not pass for one without hits.
    if (failed_) return -1;
    // A single hit is taken without showing the dialog; with none or several, m_sResult stays as
    // it was.
    if (n == 1) m_sResult = ResultOfRow(1);
    // ClickFocus takes the grid out of the Tab order but still lets the mouse reach it.
    if (n > 1 && m_bGridOutOfTabOnMany) spList->setFocusPolicy(Qt::ClickFocus);
    return n;
}

int PickerBase::Refresh_Sheet()
{
    WhileWaiting([this] {
        spList->setRedraw(false);
        spList->setMaxRows(0);
        SqlParams condParams;
        QString cond;
        const QString word = txtinput->text();
        // Without a word or a chosen field the condition stays empty, and BuildQuery receives it
        // that way.
        if (!word.isEmpty() && fields_->SelCount() > 0) cond = fields_->GetSQL(word, condParams);
        SqlParams params;
        const QString sql = BuildQuery(cond, condParams, params);
        // Cleared just before the query, so that the check after it does not pick up an earlier
        // error.
        ClearLastError();
        listparts::FillFromQuery(spList, sql, params, [this](int row, const Recordset& rs) { FillRow(row, rs); });
        failed_ = LastErrorRecorded();
        spList->setRedraw(true);
        // The notice waits for running_, so a first search made by FindRecords stays silent and
        // its caller deals with the zero.
        if (spList->maxRows() > 0)
            spList->setActiveCell(m_nFirstCol, 1);
        else if (running_ && !failed_)
            listparts::ShowNoRowsNotice();
    });
    return spList->maxRows();
}

void PickerBase::ShowSavedRecord(int eUpdateMode, const QString& cond, const SqlParams& condParams)
{
    SqlParams params;
    const QString sql = BuildQuery(cond, condParams, params);
    listparts::ShowSavedRow(spList, eUpdateMode, sql, params,
                           listparts::RecordsetWriter([this](int row, const Recordset& rs) { FillRow(row, rs); }));
}

void PickerBase::btnSel_Click()
{
    if (spList->maxRows() < 1 || spList->activeRow() < 1) {
        ShowInfoMsg(QStringLiteral("리스트에서 자료를 선택하세요."));
        return;
    }
    // Stored before accept, because the caller reads Result once the modal run has ended.
    m_sResult = ResultOfRow(spList->activeRow());
    accept();
}

void PickerBase::SearchFromBox()
{
    // Set before the search, as Refresh_Sheet reads it to decide on the empty-result notice.
    running_ = true;
    if (Refresh_Sheet() > 0)
        spList->setFocus();
    else if (!failed_)  // a failed query has said why in its box
        ShowInfoMsg(QStringLiteral("검색된 자료가 없습니다."));
}

// No search is started here; a changed choice of fields counts from the next Refresh_Sheet.
void PickerBase::ShowFindFields()
{
    MoveFormNearControl(fields_, txtinput, ppLeft, ppBelow, 0, 0);
    seam::modal().exec(fields_);
}

void PickerBase::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F3) {
        // An exact comparison: Ctrl+Shift+F3 falls to the other branch and only focuses the search
        // box.
        if (e->modifiers() == Qt::ShiftModifier)
            ShowFindFields();
        else
            txtinput->setFocus();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool PickerBase::eventFilter(QObject* o, QEvent* e)
{
    // The filter sees the key before the grid does. With 5 rows, Down on row 5 goes to row 1 and
    // Up on row 1 goes to row 5, both consumed; elsewhere the grid moves by itself.
    if (o == spList && m_bWrapRows && e->type() == QEvent::KeyPress && spList->maxRows() >= 2) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int col = spList->activeCol() > 0 ? spList->activeCol() : 1;
        if (k->key() == Qt::Key_Down && spList->activeRow() == spList->maxRows()) {
            spList->setActiveCell(col, 1);
            spList->showCell(col, 1);
            return true;
        }
        if (k->key() == Qt::Key_Up && spList->activeRow() == 1) {
            spList->setActiveCell(col, spList->maxRows());
            spList->showCell(col, spList->maxRows());
            return true;
        }
    }
    if (o == txtinput && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            SearchFromBox();
            // Consumed, so the line edit and the dialog do not handle the same Enter again.
            return true;
        }
        if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
            KeyToTab(k);
            return true;
        }
    }
    if (o == txtinput && e->type() == QEvent::FocusIn) txtinput->selectAll();
    return QDialog::eventFilter(o, e);
}

// With an empty grid the focus is left alone, so the user can go on typing a search word.
void PickerBase::changeEvent(QEvent* e)
{
    // Whenever the picker becomes active with rows, the grid takes the focus.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && spList->maxRows() > 0) spList->setFocus();
    QDialog::changeEvent(e);
}

void PickerBase::closeEvent(QCloseEvent* e)
{
    // Closed by the close box: no choice; Result keeps what it had.
    QDialog::closeEvent(e);
}
