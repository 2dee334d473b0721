/*
 * Lists the tvattend rows of a period and lets the user add, change and delete them line by line
 * through the hooks of EntryRowForm. An edit passes CheckCell, which may refuse it or add
 * companion cells such as codes and the course version; UpdateLine then writes the touched columns
 * of a stored row, while InsertLine stores the entry row. The work form decides which cells are
 * open: the second driver, the reason, both or neither. querying_ and total_ tie BuildQuery,
 * FillRow and PresetEntryRow together, so PresetEntryRow has to come after the listed rows are
 * filled.
 */
#include "fsattend_save.h"

#include "attenddata.h"
#include "dialogparts.h"
#include "dateutil.h"
#include "formregistry.h"
#include "globals.h"
#include "lookup.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "rights.h"
#include "seams.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "textutil.h"
#include "znterm.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace attend;
using grid::CellStyle;

namespace {
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kFormLock(224, 224, 224);

// The key column holds the record's code, the same value LineQuery, UpdateLine and DeleteLine take
// as their key.
EntryRowForm::Design attendDesign()
{
    EntryRowForm::Design d;
    d.formName = QStringLiteral("FSAttend_save");
    d.caption = QStringLiteral("배차 및 출근 등록");
    d.keyCol = FSAttend_save::cCode;
    d.widthTwips = 10680;
    d.heightTwips = 9195;
    return d;
}
}  // namespace

FSAttend_save::FSAttend_save(QWidget* parent) : EntryRowForm(attendDesign(), parent)
{
    btnChangeOffice = new QPushButton(QStringLiteral("근무지 변경..."), this);
    dialogparts::KeyboardButton(btnChangeOffice);
    topBar->addWidget(btnChangeOffice);
    hmDate = new ZnTerm(this);
    hmDate->setObjectName(QStringLiteral("hmDate"));
    lblTotal = new QLabel(QStringLiteral("0"), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setMinimumWidth(60);
    bottomBar->addWidget(new QLabel(QStringLiteral("기간:"), this));
    bottomBar->addWidget(hmDate);
    bottomBar->addWidget(new QLabel(QStringLiteral("근무형태 합계:"), this));
    bottomBar->addWidget(lblTotal);
    // No print on this screen.
    btnPrint->hide();
    btnDel->setText(QStringLiteral("삭제 F4"));
    btnQuery->setText(QStringLiteral("조회 F5"));
    btnExcel->setText(QStringLiteral("엑셀 F8"));
    btnClose->setText(QStringLiteral("닫기 &C"));

    // The date a new entry row starts with; CheckCell moves it to the last date accepted.
    lastDate_ = DateToText(seam::clock().now().date());
    hmDate->ThisMonth();

    SetColumns({QStringLiteral("일자"), QStringLiteral("코스일련번호"), QStringLiteral("코스"), QStringLiteral("차량번호"),
                QStringLiteral("근무형태"), QStringLiteral("기사1코드"), QStringLiteral("기사1"), QStringLiteral("기사2코드"),
                QStringLiteral("기사2"), QStringLiteral("비고(결근사유)"), QStringLiteral("근무지"),
                QStringLiteral("근무지코드"), QStringLiteral("code")},
               {11.83, -1, 9, 10.58, 9.5, -1, 10, -1, 10, 13.5, 5.37, -1, -1});
    FinishLoad();
    // Tab follows the bars as laid out: the top row left to right, then the period row.
    const QList<QWidget*> tabs = {btnChangeOffice, btnDel, btnExcel, btnClose, hmDate, btnQuery, spList};
    for (int i = 0; i + 1 < tabs.size(); ++i) QWidget::setTabOrder(tabs[i], tabs[i + 1]);
    spList->setUserColSort(false);
    SetSpreadNumberCell(spList, cCode, 0, true, -1, true);
    SetSpreadNumberCell(spList, cCos, 0, true, -1, true);
    for (int c : {cDrv1Code, cDrv2Code, cOffice}) LockSpreadCol(spList, c, true, true);
    SetSpreadMaxLen(spList, cCar, kCarNoMax);
    CellStyle form;
    form.set = CellStyle::FType | CellStyle::FItems;
    form.type = grid::CellType::Combo;
    form.items = {QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("1")};
    spList->sheet()->applyStyle(cForm, -1, form);
    // Copies the combo type and replaces the items. The leading empty item lets a reason be taken
    // back; the loop stops at the first empty entry of the code table.
    CellStyle reason = form;
    reason.items = {QString()};
    for (int i = 0; i < kBaseCodeEntries && !g_sBaseCode[8][i].isEmpty(); ++i)
        reason.items << GetAfterFirstSpace(g_sBaseCode[8][i]);
    spList->sheet()->applyStyle(cReason, -1, reason);
    // Column defaults are a full day's look, so filling a long period styles
    // only the rows that differ.
    CellStyle locked = grid::StyleLock(true);
    // PaintFreshRow and the fresh branches of the painters skip whatever these column defaults
    // already give, so a default changed here has to be changed there too.
    locked.merge(grid::StyleBack(kFormLock));
    spList->sheet()->applyStyle(cDrv2, -1, locked);
    spList->sheet()->applyStyle(cReason, -1, locked);
    spList->sheet()->applyStyle(cForm, -1, grid::StyleFore(kBlue));
    spList->sheet()->applyStyle(cOffice, -1, grid::StyleFore(kBlue));

    connect(btnChangeOffice, &QPushButton::clicked, this, &FSAttend_save::btnChangeOffice_Click);
    // Remembers Enter for RuleWithoutChange. Opening an editor clears it, so it tells whether
    // Enter came during the present edit.
    connect(spList, &grid::SpreadGrid::keyPress, this, [this](int* key) {
        if (*key == 13) enterKey_ = true;
    });
    // After the base's own handling of the edit: the row shows its work form again.
    connect(spList, &grid::SpreadGrid::editMode, this, [this](int, int row, int mode, bool) {
        if (mode == 1) {
            enterKey_ = false;
            return;
        }
        if (row > 0 && row <= spList->maxRows()) {
            PaintWorkForm(row);
            PaintOffice(row);
        }
    });
    // Comes last, as the listing needs the columns, their styles and the month set in hmDate
    // above.
    Refresh_Sheet();
}

QString FSAttend_save::Cell(int col, int row) const { return spList->text(col, row); }

QWidget* FSAttend_save::FirstFilter() const { return hmDate; }

void FSAttend_save::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F7) return;  // nothing to print here
    EntryRowForm::keyPressEvent(e);
}

namespace {
// The listing and the one-line read give the same columns, in this order.
const QString kRowColumns = QStringLiteral(
    "SELECT s.code, s.dealdate, s.cosseq, s.cosno, s.carno, s.days, s.dvcode1, u.name,"
    " s.dvcode2, u2.name AS name2, s.bigo, s.tvocode"
    " FROM tvattend AS s JOIN tvinsa_mast AS u ON u.code = s.dvcode1"
    " LEFT JOIN tvinsa_mast AS u2 ON u2.code = s.dvcode2");
// Has to follow the order of the SELECT list, because FillRow reads by these positions: fDays is 5
// and s.days is the sixth column. A column added in one place goes to the same spot in the other.
enum RowField { fCode, fDate, fCosSeq, fCosNo, fCarNo, fDays, fDrv1Code, fDrv1, fDrv2Code, fDrv2, fBigo, fOffice };
}  // namespace

// Besides giving the query, this starts a listing: the sum goes back to 0 and querying_ tells
// FillRow to add up the rows and paint them as new. PresetEntryRow ends it.
QString FSAttend_save::BuildQuery(SqlParams& params)
{
    total_ = 0;
    querying_ = true;
    lblTotal->setText(QStringLiteral("0"));
    params << hmDate->Text1() << hmDate->Text2();
    // The inner join lists a row only when its first driver is found in tvinsa_mast; the second
    // driver is left-joined, so rows without one still appear.
    return kRowColumns + QStringLiteral(" WHERE s.dealdate BETWEEN ? AND ? ORDER BY s.dealdate, s.code");
}

// Reads one row back by its key. querying_ is not set here, so once a listing has ended FillRow
// repaints the row and leaves the total alone.
QString FSAttend_save::LineQuery(SqlParams& params, const QString& key)
{
    params << key.toLongLong();
    return kRowColumns + QStringLiteral(" WHERE s.code = ?");
}

void FSAttend_save::FillRow(int row, const Recordset& rs)
{
    // Fields by position: a long period reads thousands of rows.
    const double days = rs.toDouble(fDays);
    const QString dv2 = rs.text(fDrv2Code);
    spList->setText(cDate, row, rs.text(fDate));
    spList->setText(cCosSeq, row, rs.text(fCosSeq));
    spList->setText(cCos, row, rs.text(fCosNo));
    spList->setText(cCar, row, rs.text(fCarNo));
    // Written before the painting below, which reads the work form back from this cell; the same
    // goes for the workplace code.
    spList->setText(cForm, row, PlainNumber(days));
    spList->setText(cDrv1Code, row, rs.text(fDrv1Code));
    spList->setText(cDrv1, row, rs.text(fDrv1));
    const QString name2 = rs.text(fDrv2);
    spList->setText(cDrv2Code, row, dv2);
    // No second driver gives an empty cell. A code for which no name was found shows the code
    // itself, so the row does not look as if it had no second driver.
    spList->setText(cDrv2, row, dv2.isEmpty() ? QString() : (name2.isEmpty() ? dv2 : name2));
    spList->setText(cReason, row, rs.text(fBigo));
    const qint64 office = rs.toInt(fOffice);
    spList->setText(cOffice, row, GetOfficeName(office));
    spList->setText(cOfficeCode, row, QString::number(office));
    spList->setText(cCode, row, rs.text(fCode));
    if (querying_) {
        // Rows of a query are new rows: only the looks that differ from the
        // column defaults are set.
        PaintFreshRow(row, WorkFormOf(Cell(cForm, row)), Cell(cOfficeCode, row) != QLatin1String("1"));
        total_ += WorkFormAmount(days, dv2);
    } else {
        // A line read again keeps earlier styles.
        PaintWorkForm(row);
        PaintOffice(row);
    }
}

// The first call after a query also ends the listing and shows its sum, 0 when no row was found.
// Later calls leave the label as it is, so the total remains that of the last query.
void FSAttend_save::PresetEntryRow(int row)
{
    if (querying_) {
        querying_ = false;
        lblTotal->setText(PlainNumber(total_));
    }
    spList->setText(cDate, row, lastDate_);
    spList->setText(cForm, row, QStringLiteral("1"));
    PaintWorkForm(row);
}

// Locks or opens the second driver and the reason by the row's work form and colours the form.
// Both states are written, so a row going from Half to Absent gets its second driver locked again
// and its reason opened. With fresh, what the column defaults already give is skipped.
void FSAttend_save::PaintWorkForm(int row, bool fresh)
{
    if (row <= 0 || row > spList->maxRows()) return;
    grid::SpreadSheet* sh = spList->sheet();
    const QColor normal = (row % 2) ? SpreadOddRowColor() : SpreadEvenRowColor();
    const auto cell = [&](int col, bool locked) {
        if (fresh && locked) return;
        CellStyle st = grid::StyleLock(locked);
        // An open cell takes the stripe colour of its row, odd or even, so the grey of a former
        // lock does not stay behind.
        st.merge(grid::StyleBack(locked ? kFormLock : normal));
        sh->applyStyle(col, row, st);
    };
    QColor fore = kBlack;
    switch (WorkFormOf(Cell(cForm, row))) {
    case WorkForm::Absent: cell(cDrv2, true); cell(cReason, false); fore = kRed; break;
    case WorkForm::Half: cell(cDrv2, false); cell(cReason, true); break;
    case WorkForm::Full: cell(cDrv2, true); cell(cReason, true); fore = kBlue; break;
    case WorkForm::Other: cell(cDrv2, false); cell(cReason, false); break;
    }
    if (!(fresh && fore == kBlue)) sh->applyStyle(cForm, row, grid::StyleFore(fore));
}

// Suits only rows that carry no style of their own yet. On a row painted before, a cell opened
// earlier would stay open, since nothing here locks; such rows go through PaintWorkForm.
void FSAttend_save::PaintFreshRow(int row, attend::WorkForm form, bool blueOffice)
{
    // The column defaults are a full day's look (locked driver 2 and reason,
    // blue work form, blue workplace): only unlocked cells and other colours
    // are set.
    grid::SpreadSheet* sh = spList->sheet();
    const auto unlock = [&](int col) {
        CellStyle st = grid::StyleLock(false);
        st.merge(grid::StyleBack((row % 2) ? SpreadOddRowColor() : SpreadEvenRowColor()));
        sh->applyStyle(col, row, st);
    };
    switch (form) {
    case WorkForm::Absent: unlock(cReason); sh->applyStyle(cForm, row, grid::StyleFore(kRed)); break;
    case WorkForm::Half: unlock(cDrv2); sh->applyStyle(cForm, row, grid::StyleFore(kBlack)); break;
    case WorkForm::Full: break;
    case WorkForm::Other:
        unlock(cDrv2);
        unlock(cReason);
        sh->applyStyle(cForm, row, grid::StyleFore(kBlack));
        break;
    }
    if (!blueOffice) sh->applyStyle(cOffice, row, grid::StyleFore(kBlack));
}

// Workplace code 1 is black; other codes, and an empty one, are blue. The code is compared as
// text, which fits what FillRow and PickDriver write with QString::number.
void FSAttend_save::PaintOffice(int row, bool fresh)
{
    if (row <= 0 || row > spList->maxRows()) return;
    const bool blue = Cell(cOfficeCode, row) != QLatin1String("1");
    if (!(fresh && blue)) spList->sheet()->applyStyle(cOffice, row, grid::StyleFore(blue ? kBlue : kBlack));
}

// Repaints by itself, since the repaint connected in the constructor waits for an editor to close.
void FSAttend_save::EditCell(int col, int row, const QString& text)
{
    CommitCell(col, row, text);
    PaintWorkForm(row);
    PaintOffice(row);
}

// enterKey_ separates Enter from merely leaving the empty cell, for which this gives false.
bool FSAttend_save::RuleWithoutChange(int col, int row) const
{
    // Enter in an empty driver cell opens the lookup of all employees.
    return (col == cDrv1 || col == cDrv2) && enterKey_ && Cell(col, row).isEmpty();
}

// Finds the version of the course in force on the date and adds its seq to the companions, so
// number and version change together. A seq of 0 means no version was found; that and a failed
// read return false, and CheckCell passes the refusal on.
bool FSAttend_save::LookupCourse(CellEdit& e, qint64 cos, const QString& date)
{
    qint64 seq = 0;
    try {
        seq = CourseVersionInForce(cos, date);
    } catch (const DbError& err) {
        ShowFaultBox(err, QStringLiteral("spList_EditMode"), QStringLiteral("Form"), objectName());
        return false;
    }
    if (seq == 0) {
        ShowInfoMsg(UnknownCourseMessage());
        spList->setFocus();
        return false;
    }
    e.companions.insert(cCosSeq, QString::number(seq));
    return true;
}

// Looks up an employee by the typed text and replaces the text with the chosen name, the code
// going along as a companion. An empty code means nobody was picked: the cell is made current
// again and the edit refused. The first driver also brings the workplace; the second leaves it
// alone.
bool FSAttend_save::PickDriver(CellEdit& e, bool first)
{
    QString code;
    const QString name = SelectInsa(e.text, code, this, 2, true);
    spList->setFocus();
    if (code.isEmpty()) {
        spList->setActiveCell(e.col, e.row);
        return false;
    }
    // code is not empty here, so a row without the other driver does not count as a match.
    const QString other = Cell(first ? cDrv2Code : cDrv1Code, e.row);
    if (code == other) {
        const grid::OperationMode old = spList->operationMode();
        spList->setOperationMode(grid::OperationMode::RowMode);
        ShowInfoMsg(SameDriverMessage());
        spList->setOperationMode(old);
        return false;
    }
    e.text = name;
    e.companions.insert(first ? cDrv1Code : cDrv2Code, code);
    if (first) {
        // Read before the edit is accepted: if it fails the driver is refused too, so the row does
        // not get a new driver with the former one's workplace.
        qint64 office = 0;
        try {
            office = GetDBValue(QStringLiteral("SELECT tvocode FROM tvinsa_mast WHERE code = ?"), {code}).toLongLong();
        } catch (const DbError& err) {
            ShowFaultBox(err, QStringLiteral("spList_EditMode"), QStringLiteral("Form"), objectName());
            return false;
        }
        e.companions.insert(cOfficeCode, QString::number(office));
        e.companions.insert(cOffice, GetOfficeName(office));
    }
    return true;
}

// Decides whether an edit may stand: false refuses it, true accepts it with e.text possibly
// rewritten and companions added. UpdateLine reads companion values from the grid, so they have to
// be in their cells by then.
bool FSAttend_save::CheckCell(CellEdit& e)
{
    const bool entry = IsEntryRow(e.row);
    switch (e.col) {
    case cDate: {
        if (e.text.isEmpty()) return true;  // an empty date keeps the row's version
        QString d = e.text;
        const bool ok = MyFormatDate(d);
        spList->setFocus();
        if (!ok) return false;
        e.text = d;
        // The version in force moves with the date.
        if (!Cell(cCos, e.row).isEmpty() && !LookupCourse(e, qint64(CellNumber(Cell(cCos, e.row))), d)) return false;
        // Remembered only after both the date and the course version held, for the next entry row.
        lastDate_ = d;
        return true;
    }
    case cCos: return LookupCourse(e, qint64(CellNumber(e.text)), Cell(cDate, e.row));
    case cCar:
        if (e.text.size() > kCarNoMax) {
            ShowInfoMsg(QStringLiteral("차량번호는 %1자까지 입력할 수 있습니다.").arg(kCarNoMax));
            return false;
        }
        return true;
    case cForm: {
        // The rule weighs the new form against the second driver and reason still in the row; an
        // empty question means nothing has to go. Any answer but Yes refuses the new form and
        // keeps both.
        const WorkFormChange c = WorkFormRule(e.text, Cell(cDrv2Code, e.row), Cell(cReason, e.row));
        if (c.question.isEmpty()) return true;
        const bool yes = AskAboutRow(e.row, c.question, QString(), true);
        spList->setFocus();
        if (!yes) return false;
        if (entry) {  // nothing stored yet: the cells go at once
            if (c.clearDriver2) {
                e.companions.insert(cDrv2Code, QString());
                e.companions.insert(cDrv2, QString());
            }
            if (c.clearReason) e.companions.insert(cReason, QString());
        }
        return true;
    }
    case cDrv1: return PickDriver(e, true);
    case cDrv2:
        if (WorkFormOf(Cell(cForm, e.row)) != WorkForm::Half) {
            // The "?" makes the second driver non-empty, so the rule words its refusal although
            // nobody has been picked yet.
            ShowInfoMsg(RowInvariantProblem(Cell(cForm, e.row), QString(), QStringLiteral("?"), QString()));
            return false;
        }
        return PickDriver(e, false);
    case cReason:
        // Emptying is allowed under any work form, so a leftover reason can be taken out.
        if (e.text.isEmpty()) return true;
        if (WorkFormOf(Cell(cForm, e.row)) != WorkForm::Absent) {
            ShowInfoMsg(RowInvariantProblem(Cell(cForm, e.row), QString(), QString(), e.text));
            return false;
        }
        if (e.text.size() > kBigoMax) {
            ShowInfoMsg(QStringLiteral("결근사유는 %1자까지 입력할 수 있습니다.").arg(kBigoMax));
            return false;
        }
        return true;
    default: return true;
    }
}

// The least a line needs before it is stored. Vehicle, second driver and reason may be empty here;
// InsertLine still checks the drivers and the reason against the work form.
bool FSAttend_save::EntryRowReady(int row) const
{
    return !Cell(cDate, row).isEmpty() && !Cell(cDrv1, row).isEmpty() && !Cell(cCos, row).isEmpty();
}

// Checks the row as a whole once more, since CheckCell saw the cells one by one and a later edit
// can contradict an earlier one. A broken rule is refused before anything is written. A code of 0
// or less is a failed insert; otherwise the new code goes back as the row's key.
EntryRowForm::WriteResult FSAttend_save::InsertLine(int row)
{
    AttendRow r;
    r.dealdate = Cell(cDate, row);
    r.cosseq = qint64(CellNumber(Cell(cCosSeq, row)));
    r.cosno = qint64(CellNumber(Cell(cCos, row)));
    r.carno = Cell(cCar, row);
    r.days = CellNumber(Cell(cForm, row));
    r.dvcode1 = Cell(cDrv1Code, row);
    r.dvcode2 = Cell(cDrv2Code, row);
    r.bigo = Cell(cReason, row);
    r.tvocode = qint64(CellNumber(Cell(cOfficeCode, row)));
    const QString problem = RowInvariantProblem(Cell(cForm, row), r.dvcode1, r.dvcode2, r.bigo);
    if (!problem.isEmpty()) {
        ShowInfoMsg(problem);
        return WriteResult::refused();
    }
    const qint64 code = InsertAttend(r);
    if (code <= 0) return WriteResult::failed();
    return WriteResult::ok(QString::number(code));
}

// Writes only the columns that the one edited cell touches, collected in sets. derived names the
// cells to empty on screen and is handed back only with a successful result.
EntryRowForm::WriteResult FSAttend_save::UpdateLine(const QString& key, const CellEdit& e)
{
    QMap<QString, QVariant> sets;
    QMap<int, QString> derived;
    switch (e.col) {
    case cDate:
        sets.insert(QStringLiteral("dealdate"), e.text);
        // The companion is there only if the row has a course, so a row without one keeps its
        // cosseq.
        if (e.companions.contains(cCosSeq)) sets.insert(QStringLiteral("cosseq"), qint64(CellNumber(Cell(cCosSeq, e.row))));
        break;
    case cCos:
        sets.insert(QStringLiteral("cosno"), qint64(CellNumber(e.text)));
        sets.insert(QStringLiteral("cosseq"), qint64(CellNumber(Cell(cCosSeq, e.row))));
        break;
    case cCar: sets.insert(QStringLiteral("carno"), e.text); break;
    case cForm: {
        sets.insert(QStringLiteral("days"), CellNumber(e.text));
        // The question was answered in CheckCell; the cells go once this is stored.
        const WorkFormChange c = WorkFormRule(e.text, Cell(cDrv2Code, e.row), Cell(cReason, e.row));
        // For a stored row CheckCell left the old second driver and reason in their cells, so the
        // rule can find the same conflict here. The cleared columns join days in sets, and one
        // UpdateAttend call stores them together.
        if (!c.question.isEmpty()) {
            if (c.clearDriver2) {
                sets.insert(QStringLiteral("dvcode2"), QString());
                derived.insert(cDrv2Code, QString());
                derived.insert(cDrv2, QString());
            }
            if (c.clearReason) {
                sets.insert(QStringLiteral("bigo"), QString());
                derived.insert(cReason, QString());
            }
        }
        break;
    }
    case cDrv1:
        // The edited cell shows a name; what is stored is the code beside it, with the workplace
        // that came with the driver.
        sets.insert(QStringLiteral("dvcode1"), Cell(cDrv1Code, e.row));
        sets.insert(QStringLiteral("tvocode"), qint64(CellNumber(Cell(cOfficeCode, e.row))));
        break;
    case cDrv2: sets.insert(QStringLiteral("dvcode2"), Cell(cDrv2Code, e.row)); break;
    case cReason: sets.insert(QStringLiteral("bigo"), e.text); break;
    default: return WriteResult::refused();
    }
    const qint64 n = UpdateAttend(key.toLongLong(), sets);
    // Below 0 the write failed; 0 means no row was changed under this key, which is reported as a
    // line that is gone. DeleteLine reads its count the same way.
    if (n < 0) return WriteResult::failed();
    if (n == 0) return WriteResult::gone();
    return WriteResult::ok({}, derived);
}

EntryRowForm::WriteResult FSAttend_save::DeleteLine(const QString& key, int)
{
    const qint64 n = DeleteAttend(key.toLongLong());
    if (n < 0) return WriteResult::failed();
    if (n == 0) return WriteResult::gone();
    return WriteResult::ok();
}

// Without the right to change workplaces nothing opens. An accepted change lists the period again,
// because the rows on screen may show the former workplace.
void FSAttend_save::btnChangeOffice_Click()
{
    if (!PassAuthority(QStringLiteral("FSAttend_save_sub1"), QStringLiteral("[토반]근무지변경"))) return;
    // Closed without a change (닫기, Escape), the rows are as listed: the
    // grid stays, with what the entry row holds.
    if (OpenMenuForm(QStringLiteral("FSAttend_save_sub1")) == QDialog::Accepted) Refresh_Sheet();
}
