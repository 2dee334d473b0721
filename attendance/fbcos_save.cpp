/*
 * Edits the courses of one revision date in a grid where two rows make one course: odd rows hold
 * station names, the even rows below them the times. Refresh_Sheet reads the selected date into
 * the grid and keeps the lists as read in loaded_. Edits set a mark in hidden column 1 and raise
 * m_bModified; nothing is written until ProcSave gathers the pairs, has them checked and then
 * stored. Reloading, opening a new date and closing go through AskToSave first. loading_ silences
 * the date box while code, not the user, changes it.
 */
#include "fbcos_save.h"

#include "attenddata.h"
#include "dialogparts.h"
#include "dateutil.h"
#include "formsetup.h"
#include "inputfirst.h"
#include "listparts.h"
#include "znbase.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "popnotice.h"
#include "seams.h"
#include "spreadgrid.h"
#include "spreadmenu.h"
#include "spreadservices.h"
#include "waitcursor.h"

#include <QCloseEvent>
#include <optional>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

using namespace attend;

namespace {

// A station's name or time never takes the joiner of the stored lists: a
// typed one is dropped without a word; text that brings one (a paste, a
// drop, an input method) is refused whole and the form says why.
class NoJoiner : public QValidator {
public:
    // The line edit is both parent and watched object, so the validator lives as long as the
    // editor it guards. The event filter catches typed keys; validate sees text that gets in by
    // other ways.
    NoJoiner(QLineEdit* le, std::function<void()> refused) : QValidator(le), refused_(std::move(refused))
    {
        le->installEventFilter(this);
    }
    State validate(QString& text, int&) const override
    {
        if (!text.contains(QChar(kStationJoiner))) return Acceptable;
        // Invalid makes the line edit take back the whole change: pasting "A;B" leaves the text as
        // it was, not "AB". Repeated calls for one paste do no harm, as JoinerRefused folds them
        // into one message.
        refused_();
        return Invalid;
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override
    {
        // Returning true swallows the key before the line edit sees it, so a typed joiner does not
        // reach validate and brings up no message.
        if (ev->type() != QEvent::KeyPress) return false;
        return static_cast<QKeyEvent*>(ev)->text().contains(QChar(kStationJoiner));
    }

private:
    std::function<void()> refused_;
};

}  // namespace

// The sheet is set up and loaded before the signals are connected, so filling the date box and the
// grid here triggers no handler of this form.
FBCos_save::FBCos_save(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FBCos_save"));
    setWindowTitle(QStringLiteral("코스관리"));
    btnNewCos = new QPushButton(QStringLiteral("코스개편"), this);
    dialogparts::KeyboardButton(btnNewCos);
    cmbDate = new QComboBox(this);
    cmbDate->setObjectName(QStringLiteral("cmbDate"));
    cmbDate->setMinimumWidth(110);
    btnSave = new QPushButton(QStringLiteral("저장 F2  "), this);
    btnDel = new QPushButton(QStringLiteral("삭제 F4  "), this);
    btnQuery = new QPushButton(QStringLiteral("조회 F5  "), this);
    btnClose = new QPushButton(QStringLiteral("닫기 &C   "), this);
    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));
    auto* top = new QHBoxLayout;
    top->addWidget(btnNewCos);
    top->addWidget(new QLabel(QStringLiteral("개편일:"), this));
    top->addWidget(cmbDate);
    top->addStretch(1);
    for (QPushButton* b : {btnSave, btnDel, btnQuery, btnClose}) top->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(spList, 1);
    // Centred at the top of the main window; no saved layout.
    listparts::PlaceForm(this, -1, 0, 14000, 9075);
    // Twips to pixels at 15 twips each: 4635 / 15 = 309 and, by integer division, 5000 / 15 = 333.
    setMinimumSize(4635 / 15, 5000 / 15);
    StyleForm(this, true, false);

    loading_ = true;
    SetModified(false);
    FillRevisionDates();
    InitSheet();
    Refresh_Sheet();
    loading_ = false;

    // Each action first takes the cell still being typed, as leaving it would.
    connect(btnSave, &QPushButton::clicked, this, spList->committing([this] { ProcSave(true); }));
    connect(btnDel, &QPushButton::clicked, this, spList->committing([this] { btnDel_Click(); }));
    connect(btnQuery, &QPushButton::clicked, this, spList->committing([this] { Refresh_Sheet(); }));
    connect(btnNewCos, &QPushButton::clicked, this, spList->committing([this] { btnNewCos_Click(); }));
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cmbDate, &QComboBox::currentIndexChanged, this, [this] {
        if (loading_) return;
        // SetModified disables the box while there are changes, so a date picked here has no edits
        // to ask about.
        SetModified(false);
        Refresh_Sheet();
    });
    connect(spList, &grid::SpreadGrid::change, this, &FBCos_save::spList_Change);
    // A joiner typed on the grid itself opens no editor with it.
    connect(spList, &grid::SpreadGrid::keyPress, this, [](int* key) {
        if (*key == kStationJoiner) *key = 0;
    });
    connect(spList, &grid::SpreadGrid::editMode, this, [this](int col, int row, int mode, bool) {
        if (mode == 1) GuardJoiner(col, row);
    });
}

// Puts a NoJoiner on the editor open in the cell. The grid counts cells from 1 and the model from
// 0, hence the minus one. Columns 1 to 3 hold the mark, the seq and the course number, which do
// not go into a joined list. An editor that already has a validator is left alone.
void FBCos_save::GuardJoiner(int col, int row)
{
    if (col < 4) return;
    auto* le = qobject_cast<QLineEdit*>(spList->indexWidget(spList->model()->index(row - 1, col - 1)));
    if (!le || le->validator()) return;
    le->setValidator(new NoJoiner(le, [this] { JoinerRefused(); }));
}

void FBCos_save::JoinerRefused()
{
    // Said once the paste is over: the box takes the focus and the editor
    // closes, so the cell is opened again afterwards.
    if (joinerNotice_) return;
    // Several refusals before the queued call runs give one message. The flag is cleared before
    // the box opens, so a later refusal can be announced again.
    joinerNotice_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            joinerNotice_ = false;
            ShowInfoMsg(StationJoinerMessage());
            const QModelIndex cell = spList->currentIndex();
            // The cell is not reopened when none is current, when an editor is already open there,
            // or when the form was hidden while the message stood.
            if (!cell.isValid() || spList->indexWidget(cell) || !isVisible()) return;
            spList->setFocus();
            static_cast<QAbstractItemView*>(spList)->edit(cell);
        },
        Qt::QueuedConnection);
}

// The date box is locked while there are changes, because ProcSave stores them under the date it
// shows; another date chosen meanwhile would put the edits under the wrong revision.
void FBCos_save::SetModified(bool b)
{
    m_bModified = b;
    cmbDate->setEnabled(!b);
}

// Fills the box newest first and selects the newest. The former loading_ is put back rather than
// false, so a caller that has it set, such as the constructor, stays silenced. With no stored
// revision today's date is offered, so the box is not left empty.
void FBCos_save::FillRevisionDates()
{
    const bool was = loading_;
    loading_ = true;
    cmbDate->clear();
    Recordset rs;
    if (OpenRecordset(rs, QStringLiteral("SELECT DISTINCT startdate FROM tvcourse ORDER BY startdate DESC")) > 0)
        for (; !rs.eof(); rs.MoveNext()) cmbDate->addItem(rs.text(QStringLiteral("startdate")));
    CloseAdoObject(rs);
    if (cmbDate->count() == 0) cmbDate->addItem(DateToText(seam::clock().now().date()));
    cmbDate->setCurrentIndex(0);
    loading_ = was;
}

// Column 1 is the change mark and column 2 the seq, both hidden. Column 3 is the course number,
// and columns 4 to 41 are stations 1 to 38, as the header c - 3 shows.
void FBCos_save::InitSheet()
{
    spList->setMaxCols(kCols);
    spList->setMaxRows(kRows);
    spList->setNoBeep(true);
    spList->setTextTip(true);
    spList->setBlockSelection(true);
    spList->setEditModePermanent(true);
    spList->setEditModeReplace(true);
    // F2 and F4 belong to the form (save, delete), also with no cell being typed.
    for (int a = 0; a < 3; ++a) spList->setActionKeyEnabled(a, false);
    grid::SheetLook& look = spList->sheet()->look();
    look.shadowColor = QColor(185, 220, 185);
    look.shadowText = QColor(3, 55, 6);
    spList->sheet()->setHeaderText(0, 1, QStringLiteral("DirtyFlag"));
    spList->sheet()->setHeaderText(0, 2, QStringLiteral("일련번호"));
    spList->sheet()->setHeaderText(0, 3, QStringLiteral("코스번호"));
    for (int c = 4; c <= kCols; ++c) spList->sheet()->setHeaderText(0, c, QString::number(c - 3));
    for (int c : {1, 2}) {
        spList->sheet()->setColHidden(c, true);
        LockSpreadCol(spList, c, false, true);
    }
    for (int r = 2; r <= kRows; r += 2) spList->sheet()->applyStyle(-1, r, grid::StyleBack(QColor(243, 249, 251)));
    SetSpreadNumberCell(spList, 3, 0, true, -1, false);
    spList->sheet()->setColWidth(3, 8);
    // A station's name or time with the ";" after it fits its course's list.
    for (int c = 4; c <= kCols; ++c) {
        spList->sheet()->setColWidth(c, 8);
        SetSpreadMaxLen(spList, c, kStationListMax - 1);
    }
    spList->applyLayout();
}

// Answer 6 is Yes and 7 is No; anything else, such as Cancel, gives false. Yes saves without a
// reload, as the callers reload or close themselves, and a save that fails also gives false. No
// leaves m_bModified set: the caller clears it once it really goes on.
bool FBCos_save::AskToSave()
{
    if (!m_bModified) return true;
    const int a = AskYesNoCancel(QStringLiteral("수정된 자료가 저장되지 않았습니다.\n지금 저장 하시겠습니까?"));
    if (a == 6) return ProcSave(false);
    return a == 7;
}

bool FBCos_save::Refresh_Sheet()
{
    if (!AskToSave()) return false;
    SetModified(false);
    const int ac = spList->activeCol(), ar = spList->activeRow();
    WhileWaiting([this] {
        spList->setRedraw(false);
        // Going to 0 rows and back discards the old contents, so courses of the former load do not
        // show through when the new date has fewer. The text colour is set back to black below
        // because a failed save paints a row red.
        spList->setMaxRows(0);
        spList->setMaxRows(kRows);
        loaded_.clear();
        spList->sheet()->applyStyleBlock(1, 1, kCols, kRows, grid::StyleFore(QColor(0, 0, 0)));
        for (int r = 2; r <= kRows; r += 2)
            spList->sheet()->applyStyle(-1, r, grid::StyleBack(QColor(243, 249, 251)));
        Recordset rs;
        const int n = OpenRecordset(rs,
                                    QStringLiteral("SELECT c.seq, c.cos, c.stnames, c.sttimes FROM tvcourse AS c"
                                                   " WHERE startdate = ? ORDER BY c.cos, c.seq"),
                                    {cmbDate->currentText()});
        int row = 1;
        // A course takes row and row + 1, so the last pair starts at 399 and at most 200 courses
        // are shown.
        for (; n > 0 && !rs.eof() && row < kRows; rs.MoveNext(), row += 2) {
            const QString seq = rs.text(QStringLiteral("seq"));
            spList->setText(2, row, seq);
            spList->setText(2, row + 1, seq);
            spList->setText(3, row, rs.text(QStringLiteral("cos")));
            const LoadedLists lists{rs.text(QStringLiteral("stnames")), rs.text(QStringLiteral("sttimes"))};
            loaded_.insert(qint64(CellNumber(seq)), lists);
            const auto fill = [&](int r, const QString& list) {
                const QStringList items = StationItems(list);
                // Stations past column 41 are not shown; they stay in loaded_, from which
                // CollectPairs appends them on saving.
                for (int i = 0; i < items.size() && 4 + i <= kCols; ++i) spList->setText(4 + i, r, items[i]);
            };
            fill(row, lists.names);
            fill(row + 1, lists.times);
        }
        CloseAdoObject(rs);
        if (n == 0 && isVisible()) ShowPopNotice(QStringLiteral("검색된 결과가 없습니다."), 500, 1, 0xFFFF00);
        spList->setRedraw(true);
        spList->viewport()->update();
    });
    // Turning redrawing back on resets the view, which drops its current cell.
    if (ac > 0 && ar > 0) PutCellBack(ac, ar);
    return true;
}

void FBCos_save::PutCellBack(int col, int row)
{
    // As it stood before: its editor opens when typing starts, not by itself.
    spList->setEditModePermanent(false);
    spList->setActiveCell(col, row);
    spList->setEditModePermanent(true);
}

void FBCos_save::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (shown_) return;
    shown_ = true;
    // On the revision date, where the courses shown are chosen: no row is
    // current until the clerk goes into the grid, so F4 deletes nothing yet.
    FocusOnOpening(cmbDate);
}

// Marks the edited row, whichever of the pair it is; CollectPairs takes a pair as changed when
// either row is marked.
void FBCos_save::spList_Change(int, int row)
{
    if (row <= 0) return;
    spList->setText(1, row, QStringLiteral("1"));
    SetModified(true);
}

void FBCos_save::EditCell(int col, int row, const QString& text)
{
    spList->setText(col, row, text);
    spList_Change(col, row);
}

// Nothing is deleted in the database yet: both rows of the course are hidden and marked, and
// CollectPairs hands them on as a hidden, marked pair when the user saves.
void FBCos_save::btnDel_Click()
{
    const int row = spList->activeRow();
    if (row <= 0 || row > spList->dataRowCnt()) {
        ShowInfoMsg(QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
        spList->setFocus();
        return;
    }
    if (AskYesNo(QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?"), QString(), true) != 6) {
        spList->setFocus();
        return;
    }
    // Row 5 pairs with 6 and row 6 with 5, so either row may be the active one.
    const int partner = (row % 2) ? row + 1 : row - 1;
    for (int r : {row, partner}) {
        spList->sheet()->setRowHidden(r, true);
        spList->setText(1, r, QStringLiteral("1"));
    }
    spList->applyLayout();
    spList->viewport()->update();
    SetModified(true);
    spList->setFocus();
}

// A new revision date exists only in the date box at first; it gets into tvcourse when courses are
// saved under it. An empty answer to the prompt ends the action and leaves the grid as it is.
void FBCos_save::btnNewCos_Click()
{
    // Changes of the date on screen are saved or dropped before another date opens.
    if (!AskToSave()) return;
    QString prompt = QStringLiteral("기존의 코스를 종결(보관)하고 새로운 코스를 입력하는 기능입니다.\n"
                                    "코스를 적용할 시작일자를 입력하세요.");
    QString answer = DateToText(seam::clock().now().date());
    QDate date;
    for (;;) {
        answer = InputBox(this, prompt, QStringLiteral("개편일 입력"), answer);
        if (answer.isEmpty()) return;
        date = QDate::fromString(answer.trimmed(), QStringLiteral("yyyy-MM-dd"));
        // 20000101 is taken as well as 2000-01-01; both become the same text through DateToText
        // before they are compared.
        if (!date.isValid()) date = QDate::fromString(answer.trimmed(), QStringLiteral("yyyyMMdd"));
        if (date.isValid()) break;
        prompt = QStringLiteral("입력한 날짜의 형식이 잘못되었습니다.\n다시 입력해 주세요.(입력예: 2000-01-01)");
    }
    const QString text = DateToText(date);
    // A single entry can be today's date put in by FillRevisionDates with nothing stored, which
    // the count in tvcourse below would not find.
    if (cmbDate->count() == 1 && cmbDate->itemText(0) == text) {
        ShowInfoMsg(QStringLiteral("이미 입력된 개편일자와 동일합니다."));
        return;
    }
    try {
        if (GetRecordCount(QStringLiteral("tvcourse"), QStringLiteral("startdate = ?"), {text}) > 0) {
            ShowInfoMsg(QStringLiteral("이미 존재하는 개편일자입니다."));
            return;
        }
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("btnNewCos_Click"), QStringLiteral("Form"), objectName());
        return;
    }
    loading_ = true;
    cmbDate->insertItem(0, text);
    cmbDate->setCurrentIndex(0);
    loading_ = false;
    // After a No in AskToSave the flag is still set; without this Refresh_Sheet would ask the same
    // question again, now with the new date in the box.
    SetModified(false);
    Refresh_Sheet();
}

// Turns the grid into pairs for checking and saving, one for every two rows down to the last row
// with data. A mark on either row is enough: an edited time in row 6 marks the pair of rows 5 and
// 6. A pair whose seq is not in loaded_ gets no loaded lists.
QList<CoursePair> FBCos_save::CollectPairs() const
{
    QList<CoursePair> pairs;
    const int last = spList->dataRowCnt();
    const auto cells = [this](int row) {
        QStringList out;
        for (int c = 4; c <= kCols; ++c) out << spList->text(c, row);
        return out;
    };
    for (int i = 1; i <= last; i += 2) {
        CoursePair p;
        p.row = i;
        p.marked = !spList->text(1, i).isEmpty() || !spList->text(1, i + 1).isEmpty();
        p.hidden = spList->sheet()->rowHidden(i);
        p.cosText = spList->text(3, i);
        if (!p.marked) {
            // Unchanged pairs count for the duplicate check only.
            pairs << p;
            continue;
        }
        p.seq = qint64(CellNumber(spList->text(2, i)));
        p.names = cells(i);
        p.times = cells(i + 1);
        if (const auto it = loaded_.constFind(p.seq); p.seq > 0 && it != loaded_.constEnd()) {
            // Each row against its list as loaded; what lies past the grid
            // goes after the shown cells as it was.
            const auto asLoaded = [](const QStringList& shown, const QStringList& items) {
                // value(c) gives an empty text past the end of the list, so a course loaded with 2
                // stations still matches when cells 3 to 38 are blank.
                for (int c = 0; c < shown.size(); ++c)
                    if (shown[c] != items.value(c)) return false;
                return true;
            };
            const QStringList names = StationItems(it->names), times = StationItems(it->times);
            p.loadedNames = it->names;
            p.loadedTimes = it->times;
            p.namesAsLoaded = asLoaded(p.names, names);
            p.timesAsLoaded = asLoaded(p.times, times);
            // The tail is added to an edited row as well, so changing a shown station does not cut
            // off those past the last column. For a list that fits the grid mid gives nothing.
            p.names << names.mid(kMaxStations);
            p.times << times.mid(kMaxStations);
        }
        pairs << p;
    }
    return pairs;
}

// After a failed check or save m_bModified stays set, so the edits remain on screen and the save
// can be repeated. With nothing modified the result is false too. AskToSave passes false for
// bRefresh.
bool FBCos_save::ProcSave(bool bRefresh)
{
    if (!m_bModified) {
        ShowInfoMsg(QStringLiteral("수정한 자료가 없습니다."));
        return false;
    }
    const QList<CoursePair> pairs = CollectPairs();
    // The checks read for the save, and wait and fail as it does.
    std::optional<DbSaving> saving(std::in_place);
    CourseProblem problem;
    try {
        problem = CheckCourses(pairs);
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("CheckCourses"), QStringLiteral("Form"), objectName());
        return false;
    }
    // Row 0 means no problem was found. A problem can lie in a pair hidden by deletion; showAgain
    // brings both its rows back so that the cell made current can be seen.
    if (problem.row > 0) {
        ShowInfoMsg(problem.message);
        if (problem.showAgain) {
            spList->sheet()->setRowHidden(problem.row, false);
            spList->sheet()->setRowHidden(problem.row + 1, false);
            spList->applyLayout();
        }
        spList->setActiveCell(problem.col, problem.row);
        spList->setFocus();
        return false;
    }
    QString error;
    const int failed = SaveCourses(pairs, cmbDate->currentText(), &error);
    // Ended before the messages below, so the saving state does not last while a box waits for the
    // user.
    saving.reset();
    if (failed > 0) {
        for (int c = 1; c <= kCols; ++c) spList->sheet()->applyStyle(c, failed, grid::StyleFore(QColor(255, 0, 0)));
        ShowWarnMsg(QStringLiteral("자료저장 중 ") + QString::number(failed)
                    + QStringLiteral("행에서 문제가 생겨 처리하지 못했습니다.\n(") + error + QLatin1Char(')'));
        return false;
    }
    SetModified(false);
    ShowPopNotice(QStringLiteral("자료가 저장되었습니다."), 500, 1, 0xFFFF00);
    if (bRefresh) {
        // The new revision date now has stored courses; new pairs get their seq.
        const QString date = cmbDate->currentText();
        FillRevisionDates();
        loading_ = true;
        // FillRevisionDates selects the newest date, so the one just saved is chosen again. If its
        // last course was deleted the date is no longer listed, findText gives -1 and qMax falls
        // back to the first entry.
        cmbDate->setCurrentIndex(qMax(0, cmbDate->findText(date)));
        loading_ = false;
        Refresh_Sheet();
        spList->setFocus();
    }
    return true;
}

void FBCos_save::keyPressEvent(QKeyEvent* e)
{
    const int key = zn::FormKey(e);
    // The same step the buttons get from committing: the cell being typed is taken first, and if
    // that fails the key does nothing.
    if ((key == Qt::Key_F2 || key == Qt::Key_F4 || key == Qt::Key_F5) && !spList->commitEdit()) return;
    switch (key) {
    case Qt::Key_F2: ProcSave(true); return;
    case Qt::Key_F4: btnDel_Click(); return;
    case Qt::Key_F5: Refresh_Sheet(); return;
    default: break;
    }
    QWidget::keyPressEvent(e);
}

void FBCos_save::closeEvent(QCloseEvent* e)
{
    // The cell still being typed counts among the changes the question is about.
    if (!spList->commitEdit() || !AskToSave()) {
        e->ignore();
        return;
    }
    SetModified(false);
    QWidget::closeEvent(e);
}
