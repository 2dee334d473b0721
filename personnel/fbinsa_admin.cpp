/*
 * Shows the employee list and, under it, five tabs of detail rows for the selected employee, and
 * lets both be added to, edited and deleted. The overrides give ListForm the list's query and row
 * writer. Moving to another list row, switching tabs or refreshing the list leads to
 * RefreshDetail, which loads one detail grid and marks it with the employee's code in its "tag"
 * property, so a grid that already shows that employee is not queried again. The tab index 0 to 4
 * ties captions, column tables, grids and detail queries together. SyncUpdateInsa and
 * SyncUpdateInsaSub take a save dialog and bring the grids up to date from its saved key.
 */
#include "fbinsa_admin.h"

#include "fbinsa_save.h"
#include "fbinsa_savesub.h"
#include "formhelpers.h"
#include "formsetup.h"
#include "globals.h"
#include "insadata.h"
#include "listparts.h"
#include "matchmodecombo.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "search.h"
#include "seams.h"
#include "spreadservices.h"
#include "waitcursor.h"
#include "znbase.h"
#include "zncombo.h"
#include "zndate.h"
#include "textutil.h"
#include "zntext.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// One column's header, as UTF-8 bytes turned into a QString at use, and its width in character
// units. A width of 0 does not hide the column: the constructor then sets no width and the grid's
// own stays.
struct DetailCol {
    const char* header;
    double width;
};
// Header and width per column; the last column is seq.
const QList<QList<DetailCol>>& detailCols()
{
    // Outer index = tab index, inner index = sheet column - 1. DetailRowWriter fills columns by
    // field position, so each list must keep the field order of the query DetailQuery builds for
    // the same tab; moving a column here alone puts values under the wrong header.
    static const QList<QList<DetailCol>> cols = {
        {{"관계", 7.75}, {"성명", 9}, {"주민등록번호", 13.25}, {"학력", 13.33}, {"직업", 22.12}, {"비고", 42.25}, {"seq", 0}},
        {{"구분", 10.75}, {"학교명", 20.25}, {"입학일", 10}, {"졸업일", 10}, {"전공", 14.33}, {"소재지", 38}, {"졸업", 4},
         {"seq", 0}},
        {{"회사명", 29.62}, {"직책", 14.75}, {"담당업무", 11.33}, {"입사일", 10}, {"퇴사일", 10}, {"비고", 31.62}, {"seq", 0}},
        {{"코드", 10.5}, {"자격,면허명", 59}, {"취득일자", 15.25}, {"자격,면허번호", 22.87}, {"seq", 0}},
        {{"코드", 4}, {"구분", 12.25}, {"발생일", 12}, {"종료일", 12}, {"내용", 67.37}, {"seq", 0}},
    };
    return cols;
}

// In tab order: entry i names spDetail[i] and detailCols()[i], and i is also the kind passed to
// DetailQuery and DeleteDetail.
const char* const kTabCaption[5] = {"가족사항", "학력사항", "경력사항", "자격면허", "개인이력"};

// keyCol 2 is the column into which RowWriterOf writes the employee's code; the two have to change
// together.
ListForm::Design design()
{
    ListForm::Design d;
    d.countTable = QStringLiteral("tvinsa_mast");
    d.printTitle = QStringLiteral("인사정보 등록");
    d.keyCol = 2;
    d.keepActiveRow = false;
    d.addDeleteAnyShift = true;  // Ctrl alone is the detail tabs'
    return d;
}

// A detail grid's one row reader: column f + 1 shows field f; a "FKCODEnn"
// field shows the base-code name (group nn) of the code in the field before it.
listparts::RowWriter DetailRowWriter(grid::SpreadGrid* g, RowReader& rd)
{
    // Worked out once per query, so that the writer does no name parsing per row. A field named
    // FKCODE07 gives group 7 and the writer looks up the code in the field just before it; f > 0
    // is required because field 0 has none before it.
    QList<int> baseGroup;  // per field: the group of an FKCODE field, else -1
    for (int f = 0; f < rd.fieldCount(); ++f) {
        const QString name = rd.fieldName(f);
        baseGroup << (f > 0 && name.left(6).compare(QLatin1String("FKCODE"), Qt::CaseInsensitive) == 0 ? name.mid(6).toInt()
                                                                                                     : -1);
    }
    // baseGroup is copied into the writer, but rd is held by reference: the writer is valid only
    // while the reader lives, and it reads whichever record the reader stands on.
    return [g, &rd, baseGroup](int row) {
        for (int f = 0; f < baseGroup.size(); ++f)
            g->setText(f + 1, row,
                       baseGroup[f] >= 0 ? GetInsaBaseName(baseGroup[f], NullToStr(rd.field(f - 1))) : NullToStr(rd.field(f)));
    };
}

}  // namespace

FBInsa_admin::FBInsa_admin(QWidget* parent) : ListForm(design(), parent)
{
    setObjectName(QStringLiteral("FBInsa_admin"));
    setWindowTitle(QStringLiteral("인사정보 등록"));
    lblRecCount = new QLabel(QStringLiteral("0"), this);
    listparts::MakeOutputButtons(this, btnPrint, btnExcel, btnClose);
    cmbAreaPart = new QComboBox(this);
    cmbAreaPart->setObjectName(QStringLiteral("cmbAreaPart"));
    QFont areaFont(QStringLiteral("굴림"), 12);
    areaFont.setBold(true);
    cmbAreaPart->setFont(areaFont);
    zn::SetBackColor(cmbAreaPart, QColor(0xFF, 0xFF, 0x80));
    const listparts::SearchFields search = MakeSearchFields(this);
    listparts::MakeActionButtons(this, btnQuery, btnAdd, btnEdit, btnDel);
    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));
    TabStrip1 = new QTabBar(this);
    // Adding the first tab makes it current and emits currentChanged. ShowSelectedGrid is
    // connected only further down, because it uses the detail grids, which do not exist yet here.
    for (const char* c : kTabCaption) TabStrip1->addTab(QString::fromUtf8(c));
    btnDtlAdd = new QPushButton(QStringLiteral("추가 ^F2  "), this);
    btnDtlEdit = new QPushButton(QStringLiteral("수정 &D   "), this);
    btnDtlDel = new QPushButton(QStringLiteral("삭제 ^F4  "), this);
    btnDtlDel->setStyleSheet(QStringLiteral("color: red"));
    for (int i = 0; i < 5; ++i) {
        spDetail[i] = new grid::SpreadGrid(this);
        spDetail[i]->setObjectName(QStringLiteral("spDetail_") + QString::number(i));
        spDetail[i]->setArrayIndex(i);
        // Matches the tab bar, whose current index is 0 at this point. The five grids share the
        // layout one below the other, so only one may be visible at a time.
        spDetail[i]->setVisible(i == 0);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("자료수:"), this));
    top->addWidget(lblRecCount);
    top->addStretch(1);
    top->addWidget(btnPrint);
    top->addWidget(btnExcel);
    top->addWidget(btnClose);
    auto* bar = new QHBoxLayout;
    bar->addWidget(cmbAreaPart);
    bar->addWidget(new QLabel(QStringLiteral("검색(F3):"), this));
    bar->addWidget(cmbFindKey);
    bar->addWidget(cmbFindOP);
    bar->addWidget(htName, 1);
    bar->addStretch(1);
    bar->addWidget(btnQuery);
    bar->addWidget(btnAdd);
    bar->addWidget(btnEdit);
    bar->addWidget(btnDel);
    auto* tabRow = new QHBoxLayout;
    tabRow->addWidget(TabStrip1);
    tabRow->addStretch(1);
    auto* bold = new QLabel(QStringLiteral("세부사항:"), this);
    bold->setStyleSheet(QStringLiteral("font-weight: bold"));
    tabRow->addWidget(bold);
    tabRow->addWidget(btnDtlAdd);
    tabRow->addWidget(btnDtlEdit);
    tabRow->addWidget(btnDtlDel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(bar);
    main->addWidget(spList, 3);
    main->addLayout(tabRow);
    for (auto* g : spDetail) main->addWidget(g, 1);

    // Grids.
    CommonSpreadDesign(spList, true, true, true, true, true);
    spList->setMaxCols(11);
    static const DetailCol listCols[11] = {{"근무지", 7.87},   {"사원번호", 8.83}, {"부서명", 9},    {"직위", 9},
                                           {"성명", 0},        {"성별", 4},        {"입사일자", 10}, {"퇴사일자", 10},
                                           {"경력일자", 10},   {"생년월일", 10},   {"휴대폰", 21}};
    // Sheet columns count from 1 and the table from 0. Column 5 has width 0 in the table and so
    // keeps the grid's own width.
    for (int c = 1; c <= 11; ++c) {
        spList->sheet()->setHeaderText(0, c, QString::fromUtf8(listCols[c - 1].header));
        if (listCols[c - 1].width > 0) spList->sheet()->setColWidth(c, listCols[c - 1].width);
    }
    spList->sheet()->setColWidth(0, 3);
    for (int i = 0; i < 5; ++i) {
        grid::SpreadGrid* g = spDetail[i];
        CommonSpreadDesign(g, true, true, true, true, true);
        const auto& cols = detailCols()[i];
        g->setMaxCols(int(cols.size()));
        for (int c = 1; c <= cols.size(); ++c) {
            g->sheet()->setHeaderText(0, c, QString::fromUtf8(cols[c - 1].header));
            if (cols[c - 1].width > 0) g->sheet()->setColWidth(c, cols[c - 1].width);
        }
        g->sheet()->setColWidth(0, 3);
        // The record number sits in the last column, hidden from the user. btnDtlEdit_Click and
        // btnDtlDel_Click find it through maxCols(), so a column added to a detail table must go
        // before it.
        const int last = int(cols.size());
        g->sheet()->setColHidden(last, true);
        SetSpreadNumberCell(g, last, 0, false, -1, false);
        g->applyLayout();
        listparts::ConnectGridEdit(this, g, [this] { btnDtlEdit_Click(); });
    }
    spList->applyLayout();

    FillOfficeCombo(cmbAreaPart, 0, true);
    LoadLayout();
    // Search keys: display text and the column searched.
    cmbFindKey->Clear();
    for (const SearchKey& k : insadata::EmployeeListFindKeys()) cmbFindKey->AddItem(k.shown, -1, k.column);
    listparts::FinishSearchFields(search);
    ShowRecCount();

    WireList();
    connect(btnDtlAdd, &QPushButton::clicked, this, &FBInsa_admin::btnDtlAdd_Click);
    connect(btnDtlEdit, &QPushButton::clicked, this, &FBInsa_admin::btnDtlEdit_Click);
    connect(btnDtlDel, &QPushButton::clicked, this, &FBInsa_admin::btnDtlDel_Click);
    // Qt emits activated only for a choice by the user, so filling the combo or setting its index
    // from code starts no query.
    connect(cmbAreaPart, &QComboBox::activated, this, [this] {
        if (isVisible()) btnQuery_Click();
    });
    // The tab bar's current index alone says which detail grid is shown and
    // acted on; mouse, arrows, Ctrl+Tab and code all change it.
    connect(TabStrip1, &QTabBar::currentChanged, this, &FBInsa_admin::ShowSelectedGrid);
    // The window area takes Ctrl+Tab for itself before any widget sees it;
    // on the tab strip and in the detail grids it steps through the tabs, so
    // this looks first.
    qApp->installEventFilter(this);
    // Moving within a row, or to no body row (newRow 0 or less), loads nothing. The code is taken
    // from the row being entered, passed explicitly, rather than left to the default selection.
    connect(spList, &grid::SpreadGrid::leaveCell, this, [this](int, int row, int, int newRow, bool*) {
        if (newRow > 0 && newRow != row) RefreshDetail(GetSelCode(newRow), -1);
    });
    for (auto* g : spDetail) listparts::KeepColWidths(this, g);
    // Last, when grids, search fields and connections are in place. Virtual calls made from here
    // reach this class's overrides; from the base constructor they would not.
    Refresh_Sheet();
}

FBInsa_admin::~FBInsa_admin() = default;

// Empties the detail grids before the list is reloaded. The tags must be cleared with the rows:
// with the old tag left, RefreshDetail would take an emptied grid as already loaded when the same
// employee is selected again.
void FBInsa_admin::Fill()
{
    for (auto* g : spDetail) {
        g->setMaxRows(0);
        g->setProperty("tag", QString());
    }
    ListForm::Fill();
}

// Collects the search fields into a filter and lets insadata build the SQL. A key, when given,
// goes into the filter as the employee code, along with the other search fields.
QString FBInsa_admin::ListQuery(SqlParams& params, const QString& key)
{
    insadata::EmployeeListFilter f;
    // Office 0 stands for the first combo entry as well as for no selection; entries after the
    // first give their own data.
    f.office = cmbAreaPart->currentIndex() > 0 ? cmbAreaPart->currentData().toLongLong() : 0;
    f.findColumn = cmbFindKey->Text2();
    f.word = htName->Text();
    f.modeItem = cmbFindOP->currentText();
    f.code = key;
    return insadata::EmployeeListQuery(f, params);
}

// Looks fields up by name, so the order of the query's select list does not matter here, unlike in
// DetailRowWriter. The target columns 1 to 11 follow listCols in the constructor.
listparts::RowWriter FBInsa_admin::RowWriterOf(RowReader& rd)
{
    const int fOffice = rd.fieldIndex(QStringLiteral("tvocode")), fCode = rd.fieldIndex(QStringLiteral("code")),
              fBusu = rd.fieldIndex(QStringLiteral("busu")), fJikwi = rd.fieldIndex(QStringLiteral("jikwi")),
              fName = rd.fieldIndex(QStringLiteral("name")), fSex = rd.fieldIndex(QStringLiteral("sex")),
              fIn = rd.fieldIndex(QStringLiteral("indate")), fOut = rd.fieldIndex(QStringLiteral("outdate")),
              fKr = rd.fieldIndex(QStringLiteral("krdate")), fBirth = rd.fieldIndex(QStringLiteral("birthday")),
              fHp = rd.fieldIndex(QStringLiteral("hpno"));
    // The indexes are copied since they are locals of a function that has returned by the time
    // rows are written; rd is a reference and must outlive the writer.
    return [=, this, &rd](int row) {
        spList->setText(1, row, GetOfficeName(rd.toInt(fOffice)));
        spList->setText(2, row, rd.text(fCode));
        spList->setText(3, row, GetInsaBaseName(3, rd.text(fBusu)));
        spList->setText(4, row, GetInsaBaseName(2, rd.text(fJikwi)));
        spList->setText(5, row, rd.text(fName));
        spList->setText(6, row, rd.text(fSex));
        spList->setText(7, row, rd.text(fIn));
        spList->setText(8, row, rd.text(fOut));
        spList->setText(9, row, rd.text(fKr));
        spList->setText(10, row, rd.text(fBirth));
        spList->setText(11, row, rd.text(fHp));
    };
}

// An empty code means the selected employee and -1 the tab shown; the other grids wait until their
// tab is opened.
void FBInsa_admin::AfterRefresh() { RefreshDetail(QString(), -1); }

void FBInsa_admin::btnAdd_Click()
{
    FBInsa_save dlg(this);
    // A new record is given the office chosen in the combo, not an employee code. Here the first
    // entry passes its own data, where ListQuery turns it into 0.
    const QString w = cmbAreaPart->currentIndex() >= 0 ? QString::number(cmbAreaPart->currentData().toLongLong())
                                                      : QStringLiteral("0");
    if (dlg.SetFormMode(fmNew, this, w)) {
        dlg.chkContinueAdd->setVisible(true);
        dlg.chkContinueAdd->setChecked(true);
        dlg.ShowModal();
    }
    spList->setFocus();
}

void FBInsa_admin::btnEdit_Click()
{
    const QString code = GetSelCode();
    if (listparts::EditSelected(!code.isEmpty())) {
        FBInsa_save dlg(this);
        if (dlg.SetFormMode(fmEdit, this, code)) dlg.ShowModal();
    }
    spList->setFocus();
}

// True only when the employee was really deleted. A database error is recorded and reported here;
// any other outcome than Deleted returns false without a message from this method.
bool FBInsa_admin::DeleteInsa(const QString& code)
{
    try {
        return insadata::DeleteEmployee(code) == InUseDelete::Deleted;
    } catch (const DbError& e) {
        SetLastError(e);
        ShowErrMsg(NotDeletedText());
        return false;
    }
}

void FBInsa_admin::btnDel_Click()
{
    const QString code = GetSelCode();
    // The order matters: confirmation first, then the database, and only after success the grid
    // row, so a refused or failed delete leaves the list as it was.
    if (listparts::DeleteConfirmed(!code.isEmpty()) && DeleteInsa(code)) {
        listparts::RemoveActiveRow(spList);
        ShowRecCount();
        if (spList->maxRows() > 0) RefreshDetail(QString(), -1);
    }
    spList->setFocus();
}

void FBInsa_admin::SyncUpdateInsa(RecordDialog* frm, int eUpdateMode)
{
    if (!frm) return;
    const QString code = frm->SavedKey().toString();
    ShowSaved(code, eUpdateMode);
    // The new employee's code is passed explicitly, so the details shown are those of the record
    // just saved whichever row is selected. An edit skips this step.
    if (eUpdateMode == fmNew) RefreshDetail(code, -1);
}

// ---- detail tabs ------------------------------------------------------------

int FBInsa_admin::SelectedGrid() const { return TabStrip1->currentIndex(); }

// Out-of-range indexes are ignored. Showing and loading the grid follow from the tab bar's
// currentChanged signal, which is not emitted when the tab is already current.
void FBInsa_admin::SelectTab(int index)
{
    if (index >= 0 && index < TabStrip1->count()) TabStrip1->setCurrentIndex(index);
}

// Makes the grid of the current tab the only visible one and loads it if its tag is not the
// selected employee.
void FBInsa_admin::ShowSelectedGrid()
{
    const int gi = SelectedGrid();
    // The tab bar's index is -1 when no tab is current; nothing is then shown or loaded.
    if (gi < 0 || gi > 4) return;
    // A hidden grid that had the focus (or an editor in it) hands it to the one shown.
    const QWidget* focused = QApplication::focusWidget();
    bool hadFocus = false;
    for (int i = 0; i < 5; ++i)
        if (i != gi) {
            // Has to be found out before setVisible(false), since Qt takes the focus away from a
            // widget being hidden. An open cell editor is a descendant of the grid, hence the
            // second test.
            hadFocus = hadFocus || (focused && (focused == spDetail[i] || spDetail[i]->isAncestorOf(focused)));
            spDetail[i]->setVisible(false);
        }
    spDetail[gi]->setVisible(true);
    RefreshDetail(QString(), gi);
    if (hadFocus) spDetail[gi]->setFocus();
}

// Loads one detail grid for an employee. An empty code means the selected one, a negative
// gridIndex the current tab. Only that grid is loaded: with tabs 0 and 1 both tagged A, moving to
// employee B on tab 0 reloads tab 0; tab 1 keeps A until it is opened, then differs from B and is
// queried. Going back to tab 0 finds B and does nothing.
void FBInsa_admin::RefreshDetail(const QString& code, int gridIndex)
{
    const int gi = gridIndex < 0 ? SelectedGrid() : gridIndex;
    if (gi < 0 || gi > 4) return;
    const QString c = code.isEmpty() ? GetSelCode() : code;
    grid::SpreadGrid* g = spDetail[gi];
    // A grid never loaded has no tag, which reads as an empty string, so having no employee
    // selected causes no query on it.
    if (g->property("tag").toString() == c) return;
    WhileWaiting([&] {
        g->setProperty("tag", c);
        // Painting is held back while the old rows are removed and the new ones written, and
        // turned on again once the grid is complete.
        g->setRedraw(false);
        g->setMaxRows(0);
        // Counts the detail queries really sent; calls answered by the tag test above do not reach
        // it.
        ++detailQueries_;
        SqlParams params;
        const QString sql = insadata::DetailQuery(gi, c, params);
        listparts::FillRows(g, sql, params, [g](RowReader& rd) { return DetailRowWriter(g, rd); });
        g->setRedraw(true);
        // Gives edit and delete an active row at once; an employee without detail rows has no cell
        // to activate.
        if (g->maxRows() > 0) g->setActiveCell(1, 1);
    });
}

void FBInsa_admin::placeDialog(QWidget* dlg)
{
    // Its bottom on the tab row, centred on the row's whole width (the grid's):
    // the tab bar itself is only as wide as its tabs, and a dialog centred on
    // it would stick out to the left of the form.
    MoveFormNearControl(dlg, TabStrip1, ppCenterH, ppAbove, 0, 0);
    // Replaces only the horizontal position and keeps the height set by the call above, so it must
    // come second. With a grid 1000 pixels wide starting at screen x 200, the centre is 700, and a
    // dialog 400 wide goes to x 500.
    const QWidget* row = spDetail[SelectedGrid()];
    dlg->move(row->mapToGlobal(QPoint(row->width() / 2, 0)).x() - dlg->width() / 2, dlg->y());
}

void FBInsa_admin::btnDtlAdd_Click()
{
    const QString code = GetSelCode();
    // A detail row belongs to an employee, so nothing can be added until one is selected.
    if (code.isEmpty()) {
        ShowInfoMsg(QStringLiteral("먼저 인사 기본정보부터 입력하세요."));
        return;
    }
    // Remembered before the dialog takes the focus. QPointer turns null if the widget, such as a
    // cell editor, is destroyed in the meantime, and FocusBack then falls back to the grid.
    const QPointer<QWidget> from = focusWidget();
    // The unique_ptr destroys the dialog when the method ends, also when SetFormMode returns false
    // and it is never shown.
    std::unique_ptr<InsaDetailDialog> dlg(NewInsaDetailDialog(SelectedGrid(), this));
    // In fmNew mode the key is the employee's code; btnDtlEdit_Click passes the detail record's
    // number instead.
    if (dlg->SetFormMode(fmNew, this, code)) {
        dlg->setWindowTitle(dlg->windowTitle() + QStringLiteral(" - ") + code + QLatin1Char(' ') + GetSpreadText(spList, 5, -2));
        dlg->chkContinueAdd->setVisible(true);
        dlg->chkContinueAdd->setChecked(true);
        placeDialog(dlg.get());
        dlg->ShowModal();
    }
    FocusBack(from);
}

void FBInsa_admin::FocusBack(QWidget* from)
{
    // Where the key or click came from (a detail grid, the button), so that the
    // arrows go on there; the shown grid when that control is gone or hidden.
    if (from && from->isVisibleTo(this) && from->isEnabled())
        from->setFocus();
    else
        spDetail[SelectedGrid()]->setFocus();
}

// Edits the active row of the tab shown. It needs both the record number, which is the dialog's
// key, and the employee's code, which goes into the window title.
void FBInsa_admin::btnDtlEdit_Click()
{
    grid::SpreadGrid* g = spDetail[SelectedGrid()];
    // Without rows or an active row the number stays empty, so the grid is not read and the
    // message below is shown.
    const QString seq = g->maxRows() > 0 && g->activeRow() > 0 ? GetSpreadText(g, g->maxCols(), -2) : QString();
    if (seq.isEmpty()) {
        ShowInfoMsg(QStringLiteral("먼저 그리드에서 수정할 자료를 선택하세요."));
        spList->setFocus();
        return;
    }
    const QString code = GetSelCode();
    if (code.isEmpty()) {
        ShowInfoMsg(QStringLiteral("사원번호를 찾을 수 없습니다."));
        return;
    }
    const QPointer<QWidget> from = focusWidget();
    std::unique_ptr<InsaDetailDialog> dlg(NewInsaDetailDialog(SelectedGrid(), this));
    if (dlg->SetFormMode(fmEdit, this, seq)) {
        dlg->setWindowTitle(dlg->windowTitle() + QStringLiteral(" - ") + code + QLatin1Char(' ') + GetSpreadText(spList, 5, -2));
        placeDialog(dlg.get());
        dlg->ShowModal();
    }
    FocusBack(from);
}

void FBInsa_admin::btnDtlDel_Click()
{
    const int gi = SelectedGrid();
    grid::SpreadGrid* g = spDetail[gi];
    // Becomes 0 without rows, without an active row, and when the hidden column does not read as a
    // number, so one test covers all three.
    const qint64 seq = g->maxRows() > 0 && g->activeRow() > 0 ? GetSpreadText(g, g->maxCols(), -2).toLongLong() : 0;
    if (seq == 0) {
        ShowInfoMsg(QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
    } else if (AskYesNo(QStringLiteral("선택된 [") + TabStrip1->tabText(gi) + QStringLiteral("]자료를 정말로 삭제 하시겠습니까?"),
                        {}, true)
               == seam::kResYes) {
        // The grid row goes only when at least one record was deleted; otherwise it stays and a
        // warning is shown.
        if (insadata::DeleteDetail(gi, seq) > 0) {
            int row = -2;
            DeleteSpreadRow(g, row, true, true);
        } else {
            ShowWarnMsg(NotDeletedText());
        }
    }
    g->setFocus();
}

// Puts one saved detail record into its grid without reloading the others. A dialog of another
// class, a null one or one without a saved number ends here with seq 0.
void FBInsa_admin::SyncUpdateInsaSub(RecordDialog* frm, int eUpdateMode)
{
    auto* dlg = qobject_cast<InsaDetailDialog*>(frm);
    const qint64 seq = dlg ? dlg->SavedKey().toLongLong() : 0;
    if (seq == 0) return;
    // The grid of the table the row was saved into.
    grid::SpreadGrid* g = spDetail[qBound(0, dlg->kind(), 4)];
    SqlParams params;
    // The employee code is left empty, as the record number alone picks the row. The same query
    // builder and row writer as in RefreshDetail keep the columns alike.
    const QString sql = insadata::DetailQuery(dlg->kind(), {}, params, seq);
    listparts::ShowSavedRow(g, eUpdateMode, sql, params, [g](RowReader& rd) { return DetailRowWriter(g, rd); });
}

// Installed on the application, so it sees the events of every widget, other windows' included.
// The cheap type test comes first, and isWidgetType() must precede the cast to QWidget. Everything
// but Ctrl+Tab on the detail tabs goes on to ListForm.
bool FBInsa_admin::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || !o->isWidgetType() || !OnDetailTabs(static_cast<QWidget*>(o)))
        return ListForm::eventFilter(o, e);
    const auto* k = static_cast<QKeyEvent*>(e);
    // The keypad flag says only where the key sits, so it is dropped before the modifiers are
    // tested.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if (!(m & Qt::ControlModifier) || (m & Qt::AltModifier) || (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab))
        return ListForm::eventFilter(o, e);
    // Ctrl+Tab forward, Ctrl+Shift+Tab back, round.
    const int n = TabStrip1->count();
    // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift, so both mean back. Adding n -
    // 1 steps back without a negative remainder: with 5 tabs, from 0 it gives 4 % 5 = 4, and
    // forward from 4 it gives 5 % 5 = 0.
    const int step = k->key() == Qt::Key_Backtab || (m & Qt::ShiftModifier) ? n - 1 : 1;
    SelectTab((TabStrip1->currentIndex() + step) % n);
    // Consumes the key, so the window area does not switch windows as well. ShowSelectedGrid has
    // by then moved the focus to the new grid if the old one had it, so repeated Ctrl+Tab keeps
    // stepping.
    return true;
}

// True for the tab bar, the detail grids and anything inside them, such as a cell editor.
// isAncestorOf does not count the grid itself, so that is compared separately.
bool FBInsa_admin::OnDetailTabs(const QWidget* w) const
{
    if (w == TabStrip1) return true;
    for (const grid::SpreadGrid* g : spDetail)
        if (w == g || g->isAncestorOf(w)) return true;
    return false;
}

// Returns true when the key was taken. The modifiers are compared for equality, so Ctrl+Shift+F2
// or a plain F2 is not taken here.
bool FBInsa_admin::OwnKey(QKeyEvent* e, Qt::KeyboardModifiers m)
{
    // Ctrl+F2 and Ctrl+F4 act on the detail tab, Alt+D edits its row.
    const bool ctrl = m == Qt::ControlModifier;
    if (ctrl && e->key() == Qt::Key_F2) {
        btnDtlAdd_Click();
        return true;
    }
    if (ctrl && e->key() == Qt::Key_F4) {
        btnDtlDel_Click();
        return true;
    }
    if (e->key() == Qt::Key_D && m == Qt::AltModifier) {
        btnDtlEdit_Click();
        return true;
    }
    return false;
}
