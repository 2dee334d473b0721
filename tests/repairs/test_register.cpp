// Headless flows of the repair register: the repairer's lookup and VAT mode,
// the entry row, cell edits written when left, lines changed elsewhere,
// delete, the total strip and the printed header.
#include "basedataforms.h"
#include "fakeibus.h"
#include "realboxes.h"
#include "slowsyncs.h"
#include "fbcar_sel.h"
#include "fixture.h"
#include "fppreview.h"
#include "fsrepair_save.h"
#include "globals.h"
#include "inputfirst.h"
#include "keytyping.h"
#include "lookup.h"
#include "printedpdf.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "titlebar.h"
#include "ucfindbox.h"
#include "vehicleforms.h"
#include "waitingsave.h"
#include "znterm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>

using Col = FSRepair_save::Col;

namespace {

// Records the grid's operation mode while a question is open.
class ModeWatch : public seam::IMessages {
public:
    explicit ModeWatch(grid::SpreadGrid* g) : grid_(g) {}
    int show(const QString& text, const QString&, int) override
    {
        texts << text;
        modes << grid_->operationMode();
        return answer;
    }
    QStringList texts;
    QList<grid::OperationMode> modes;
    int answer = seam::kResYes;

private:
    grid::SpreadGrid* grid_;
};

// The register as a child window of the main window's area, as the shell
// opens one.
QMdiSubWindow* childWindow(QMdiArea* area, QWidget* form)
{
    QMdiSubWindow* sub = area->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    KeepChildFocus(sub);
    KeepFrameClicks(sub);
    return sub;
}

// Ctrl+F4 closes the active child window, as the main window has it: before
// the child windows' own system-menu shortcuts.
class CloseChildKey : public QObject {
public:
    explicit CloseChildKey(QMdiArea* area) : area_(area) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        auto* w = qobject_cast<QWidget*>(o);
        if (k->key() != Qt::Key_F4 || k->modifiers() != Qt::ControlModifier || !w || !area_->isAncestorOf(w))
            return false;
        e->accept();
        if (e->type() == QEvent::KeyPress)
            if (QMdiSubWindow* sub = area_->activeSubWindow()) sub->close();
        return true;
    }

private:
    QMdiArea* area_;
};

}  // namespace

class TestRepairRegister : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void supplierLookup();
    void queryWithoutSupplier();
    void supplierEditedEmptiesGrid();
    void vatModes_data();
    void vatModes();
    void dateForms_data();
    void dateForms();
    void entryRowInsertedWhenReady_data();
    void entryRowInsertedWhenReady();
    void enterOnEmptyVehicleOpensPicker();
    void updates_data();
    void updates();
    void changedElsewhere_data();
    void changedElsewhere();
    void deleteLine_data();
    void deleteLine();
    void totalsWithoutEntryRow();
    void excelWithoutEntryRow();
    void printedHeader_data();
    void printedHeader();
    void linesByKeyboard_data();
    void linesByKeyboard();
    void amountRange_data();
    void amountRange();
    void pastedRemarkFitsTheColumn();
    void figureTypedWithPoint_data();
    void figureTypedWithPoint();
    void keyOnItsWayAtAClickOnAnotherLine_data();
    void keyOnItsWayAtAClickOnAnotherLine();
    void typingWhileTheSaveWaits_data();
    void typingWhileTheSaveWaits();
    void typingAfterAnUnreadClick_data();
    void typingAfterAnUnreadClick();
    void typingAroundAClickReadLate_data();
    void typingAroundAClickReadLate();
    void typingThroughALockWait_data();
    void typingThroughALockWait();
    void answeringTheWaitWithAKey_data();
    void answeringTheWaitWithAKey();
    void typingStraightOnThroughSlowSaves_data();
    void typingStraightOnThroughSlowSaves();
    void typingWhileTheWaitAsks_data();
    void typingWhileTheWaitAsks();
    void wordRunsOnPastTheWaitsEnd();
    void heldInputGoesWhereAimed_data();
    void heldInputGoesWhereAimed();
    void clickOnTheQuestionIsItsOwn_data();
    void clickOnTheQuestionIsItsOwn();
    void typingRunsOnAsTheQuestionShows_data();
    void typingRunsOnAsTheQuestionShows();
    void heldCloseBlockedByTheBoxAKeyOpened_data();
    void heldCloseBlockedByTheBoxAKeyOpened();
    void questionOverTheWindowWhoseSaveWaits();

private:
    // A register with the repairer found (through the find box when byLookup).
    std::unique_ptr<FSRepair_save> open(const QString& code, bool term = true);
    TestEnv* env = nullptr;
    qint64 car1 = 0, car2 = 0;
    qint64 l1 = 0, l2 = 0;
};

void TestRepairRegister::init()
{
    env = new TestEnv;
    dbfix::open(*env);
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    ClearLookupRegistry();
    RegisterBaseDataForms();
    RegisterVehicleForms();
    rfix::repairer(QStringLiteral("000101"), QStringLiteral("가람공업사"), 0);
    rfix::repairer(QStringLiteral("000102"), QStringLiteral("한빛정비"), 2);
    rfix::repairer(QStringLiteral("000103"), QStringLiteral("새롬모터스"), 1);
    rfix::repairer(QStringLiteral("000104"), QStringLiteral("빈손정비"), 0);
    car1 = dbfix::car(QStringLiteral("서울70바1234"), QStringLiteral("1234"), 1);
    car2 = dbfix::car(QStringLiteral("서울70바5678"), QStringLiteral("5678"), 2);
    for (const QString& c : {QStringLiteral("000101"), QStringLiteral("000102"), QStringLiteral("000103")}) {
        l1 = rfix::line(c, car1, QStringLiteral("2026-12-02"), 2, 30000, QStringLiteral("타이어"), QStringLiteral("앞"));
        l2 = rfix::line(c, car2, QStringLiteral("2026-12-05"), 1, 5000, QStringLiteral("와이퍼"));
    }
    rfix::line(QStringLiteral("000101"), car2, QStringLiteral("2026-11-20"), 1, 700, QStringLiteral("지난달"));
}

void TestRepairRegister::cleanup()
{
    ReleaseGlobalPreview();
    ClearLookupRegistry();
    dbfix::close();
    delete env;
    env = nullptr;
}

std::unique_ptr<FSRepair_save> TestRepairRegister::open(const QString& code, bool term)
{
    auto f = std::make_unique<FSRepair_save>();
    f->chkTerm->setChecked(term);
    f->ufCust->FindName(code, QStringLiteral("0"));
    f->ufCust_AfterFind(true);
    return f;
}

void TestRepairRegister::supplierLookup()
{
    FSRepair_save f;
    QCOMPARE(f.windowTitle().left(7), QStringLiteral("정비내역 등록"));
    QCOMPARE(f.lblVATInfo->text(), QStringLiteral("( 부가세: xx )"));
    QCOMPARE(f.spList->maxRows(), 0);  // nothing to type into before a repairer is found
    QCOMPARE(f.hmDate->Text1(), QStringLiteral("2026-12-01"));
    QCOMPARE(f.hmDate->Text2(), QStringLiteral("2026-12-14"));
    f.ufCust->SetText(QStringLiteral("한빛"));
    f.ufCust->ProcFind();
    QCOMPARE(f.ufCust->code(), QStringLiteral("000102"));
    QCOMPARE(f.lblVATInfo->text(), QStringLiteral("( 부가세: 별도 )"));
    QVERIFY(f.lblVATInfo->styleSheet().contains(QStringLiteral("red")));
    QCOMPARE(f.TaxMode(), 2);
    // Two lines of this month, then the entry row: today's date, quantity 1.
    QCOMPARE(f.spList->maxRows(), 3);
    QCOMPARE(f.spList->displayText(Col::ColDetails, 1), QStringLiteral("타이어"));
    QCOMPARE(f.spList->displayText(Col::ColCarNo, 2), QStringLiteral("서울70바5678"));
    QVERIFY(f.IsEntryRow(3));
    QCOMPARE(f.spList->displayText(Col::ColDate, 3), QStringLiteral("2026-12-14"));
    QCOMPARE(f.spList->displayText(Col::ColQnt, 3), QStringLiteral("1"));

    // A repairer without lines: only the entry row.
    f.ufCust->SetText(QStringLiteral("빈손"));
    QCOMPARE(f.spList->maxRows(), 0);
    f.show();
    f.ufCust->ProcFind();
    QCOMPARE(f.lblVATInfo->text(), QStringLiteral("( 부가세: 계산안함 )"));
    QVERIFY(!f.lblVATInfo->styleSheet().contains(QStringLiteral("red")));
    QCOMPARE(f.spList->maxRows(), 1);
    QVERIFY(env->notice.shown.contains(QStringLiteral("검색된 결과가 없습니다.")));
    QCOMPARE(f.spTotal->displayText(Col::ColQnt, 1), QStringLiteral("0"));
    f.hide();
}

void TestRepairRegister::queryWithoutSupplier()
{
    FSRepair_save f;
    QTest::keyClick(&f, Qt::Key_F5);
    QCOMPARE(env->messages.last(), QStringLiteral("거래처를 먼저 입력하세요."));
    QCOMPARE(f.spList->maxRows(), 0);
}

// Typing in the repairer's name drops the grid at once, unsaved entry text too.
void TestRepairRegister::supplierEditedEmptiesGrid()
{
    auto f = open(QStringLiteral("000101"));
    f->spList->setText(Col::ColDetails, f->EntryRow(), QStringLiteral("미저장"));
    f->ufCust->SetText(QStringLiteral("가람공업"));
    QCOMPARE(f->spList->maxRows(), 0);
    QCOMPARE(f->lblVATInfo->text(), QString());
    QVERIFY(env->messages.shown.isEmpty());
    QCOMPARE(dbfix::count(QStringLiteral("carrepair"), QStringLiteral("details = '미저장'")), 0);
}

void TestRepairRegister::vatModes_data()
{
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    const struct {
        const char* code;
        const char* name;
    } modes[] = {{"000101", "mode 0"}, {"000103", "mode 1"}, {"000102", "mode 2"}};
    const char* typed[] = {"10000", "12345", "0", "-500"};
    const double stored[][3] = {{10000, 10000, 11000}, {12345, 12345, 13580}, {0, 0, 0}, {-500, -500, -550}};
    const char* shown[][3] = {{"10,000", "10,000", "11,000"},
                              {"12,345", "12,345", "13,580"},
                              {"0", "0", "0"},
                              {"-500", "-500", "-550"}};
    for (int m = 0; m < 3; ++m)
        for (int i = 0; i < 4; ++i)
            QTest::addRow("%s, %s", modes[m].name, typed[i])
                << QString::fromLatin1(modes[m].code) << QString::fromLatin1(typed[i]) << stored[i][m]
                << QString::fromLatin1(shown[i][m]);
}

// The amount typed into a stored line and into the entry row.
void TestRepairRegister::vatModes()
{
    QFETCH(QString, supplier);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    auto f = open(supplier);
    f->CommitCell(Col::ColTotal, 1, typed);
    QCOMPARE(f->spList->displayText(Col::ColTotal, 1), shown);
    const qint64 seq = f->RowKey(1).toLongLong();
    const double v = dbfix::value(QStringLiteral("SELECT total FROM carrepair WHERE seq = ?"), {seq}).toDouble();
    QVERIFY2(v == stored, qPrintable(QString::number(v, 'g', 17)));
    // Typed again: the new amount is taken once more, never the shown one twice.
    f->CommitCell(Col::ColTotal, 1, typed);
    QCOMPARE(dbfix::value(QStringLiteral("SELECT total FROM carrepair WHERE seq = ?"), {seq}).toDouble(), stored);

    const int entry = f->EntryRow();
    f->CommitCell(Col::ColTotal, entry, typed);
    f->CommitCell(Col::ColCarNo, entry, QStringLiteral("5678"));
    const qint64 added = f->RowKey(entry).toLongLong();
    QVERIFY(added > 0);
    QCOMPARE(dbfix::value(QStringLiteral("SELECT total FROM carrepair WHERE seq = ?"), {added}).toDouble(), stored);
}

void TestRepairRegister::dateForms_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");  // empty: refused
    QTest::newRow("MMDD") << QStringLiteral("0101") << QStringLiteral("2026-01-01");
    QTest::newRow("MDD") << QStringLiteral("101") << QStringLiteral("2026-01-01");
    QTest::newRow("YYYYMMDD") << QStringLiteral("20040101") << QStringLiteral("2004-01-01");
    QTest::newRow("YYMMDD") << QStringLiteral("040101") << QStringLiteral("2004-01-01");
    QTest::newRow("day") << QStringLiteral("5") << QStringLiteral("2026-12-05");
    QTest::newRow("whole") << QStringLiteral("2026-10-09") << QStringLiteral("2026-10-09");
    QTest::newRow("impossible") << QStringLiteral("20040231") << QString();
    QTest::newRow("not a date") << QStringLiteral("어제") << QString();
}

// Typed into the entry row: the line stored with the date, which becomes the
// next entry row's date; refused: the old text is back and nothing changes.
void TestRepairRegister::dateForms()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    auto f = open(QStringLiteral("000101"));
    const int entry = f->EntryRow();
    f->CommitCell(Col::ColDate, entry, typed);
    if (stored.isEmpty()) {
        QVERIFY(env->messages.last().contains(QStringLiteral("는 날짜형식이 아닙니다.")));
        QCOMPARE(f->spList->displayText(Col::ColDate, entry), QStringLiteral("2026-12-14"));
        QCOMPARE(f->LastDate(), QStringLiteral("2026-12-14"));
        // On a stored line too.
        f->CommitCell(Col::ColDate, 1, typed);
        QCOMPARE(f->spList->displayText(Col::ColDate, 1), QStringLiteral("2026-12-02"));
        QCOMPARE(dbfix::count(QStringLiteral("carrepair"), QStringLiteral("dealdate = '2026-12-02'")), 3);
        return;
    }
    QCOMPARE(f->spList->displayText(Col::ColDate, entry), stored);
    f->CommitCell(Col::ColCarNo, entry, QStringLiteral("1234"));
    const qint64 seq = f->RowKey(entry).toLongLong();
    QCOMPARE(dbfix::text(QStringLiteral("SELECT dealdate FROM carrepair WHERE seq = ?"), {seq}), stored);
    QCOMPARE(f->spList->displayText(Col::ColDate, f->EntryRow()), stored);
    // A stored line's date is written in the same form.
    f->CommitCell(Col::ColDate, 1, typed);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT dealdate FROM carrepair WHERE seq = ?"), {f->RowKey(1).toLongLong()}),
             stored);
}

void TestRepairRegister::entryRowInsertedWhenReady_data()
{
    QTest::addColumn<QStringList>("cells");  // "col=text" typed in order into the entry row
    QTest::addColumn<int>("storedAfter");    // index of the edit after which the line is stored (-1 never)
    QTest::addColumn<QString>("details");
    QTest::newRow("vehicle first") << QStringList{QStringLiteral("3=1234"), QStringLiteral("4=엔진오일")} << 0
                                   << QStringLiteral("엔진오일");
    QTest::newRow("details first") << QStringList{QStringLiteral("4=냉각수"), QStringLiteral("6=3000"),
                                                  QStringLiteral("3=5678")}
                                   << 2 << QStringLiteral("냉각수");
    QTest::newRow("date cleared first") << QStringList{QStringLiteral("1="), QStringLiteral("3=1234")} << -1
                                        << QString();
    QTest::newRow("vehicle not found") << QStringList{QStringLiteral("3=없는차")} << -1 << QString();
}

void TestRepairRegister::entryRowInsertedWhenReady()
{
    QFETCH(QStringList, cells);
    QFETCH(int, storedAfter);
    QFETCH(QString, details);
    auto f = open(QStringLiteral("000101"));
    const int entry = f->EntryRow();
    const qint64 before = dbfix::count(QStringLiteral("carrepair"));
    for (int i = 0; i < cells.size(); ++i) {
        const int col = cells[i].section(QLatin1Char('='), 0, 0).toInt();
        f->CommitCell(col, entry, cells[i].section(QLatin1Char('='), 1));
        QCOMPARE(dbfix::count(QStringLiteral("carrepair")), before + (storedAfter >= 0 && i >= storedAfter ? 1 : 0));
    }
    if (storedAfter < 0) {
        QVERIFY(f->IsEntryRow(entry));
        QVERIFY(f->RowKey(entry).isEmpty());
        if (cells.last().startsWith(QStringLiteral("3=없는"))) {
            QCOMPARE(env->messages.last(), QStringLiteral("검색한 차량이(가) 등록되어 있지 않습니다."));
            QCOMPARE(f->spList->displayText(Col::ColCarNo, entry), QString());
        }
        return;
    }
    const qint64 seq = f->RowKey(entry).toLongLong();
    QVERIFY(seq > 0);
    QVERIFY(f->IsEntryRow(entry + 1));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details || '|' || qnt || '|' || ccode FROM carrepair WHERE seq = ?"), {seq}),
             details + QStringLiteral("|1.0|000101"));
    QCOMPARE(f->spList->displayText(Col::ColQnt, entry + 1), QStringLiteral("1"));
}

// Enter on an empty vehicle cell lists every vehicle; closing the picker keeps it empty.
void TestRepairRegister::enterOnEmptyVehicleOpensPicker()
{
    auto f = open(QStringLiteral("000101"));
    const int entry = f->EntryRow();
    int listed = 0;
    env->modal.push([&listed](QDialog* d) {
        auto* p = static_cast<FBCar_sel*>(d);
        listed = p->spList->maxRows();
        return 0;
    });
    int enter = 13;
    emit f->spList->keyPress(&enter);
    f->CommitCell(Col::ColCarNo, entry, QString());
    QCOMPARE(listed, 2);
    QCOMPARE(f->spList->displayText(Col::ColCarNo, entry), QString());
    QVERIFY(f->RowKey(entry).isEmpty());

    env->modal.push([](QDialog* d) {
        auto* p = static_cast<FBCar_sel*>(d);
        p->spList->setActiveCell(1, 2);
        p->btnSel_Click();
        return 1;
    });
    emit f->spList->keyPress(&enter);
    f->CommitCell(Col::ColCarNo, entry, QString());
    QCOMPARE(f->spList->displayText(Col::ColCarNo, entry), QStringLiteral("서울70바5678"));
    QVERIFY(!f->RowKey(entry).isEmpty());
    // Left without Enter, an unchanged empty cell runs no lookup.
    QVERIFY(env->modal.scripts.empty());
}

void TestRepairRegister::updates_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("details") << int(Col::ColDetails) << QStringLiteral("휠 정렬") << QStringLiteral("휠 정렬")
                             << QStringLiteral("details") << QStringLiteral("휠 정렬") << QString();
    QTest::newRow("remark cleared") << int(Col::ColBigo) << QString() << QString() << QStringLiteral("bigo")
                                    << QString() << QString();
    QTest::newRow("quantity") << int(Col::ColQnt) << QStringLiteral("4") << QStringLiteral("4")
                              << QStringLiteral("qnt") << QStringLiteral("4") << QString();
    QTest::newRow("date cleared") << int(Col::ColDate) << QString() << QString() << QStringLiteral("dealdate")
                                  << QString() << QString();
    QTest::newRow("other vehicle") << int(Col::ColCarNo) << QStringLiteral("5678") << QStringLiteral("서울70바5678")
                                   << QStringLiteral("cacode") << QStringLiteral("2") << QString();
    QTest::newRow("vehicle not found") << int(Col::ColCarNo) << QStringLiteral("9999")
                                       << QStringLiteral("서울70바1234") << QStringLiteral("cacode")
                                       << QStringLiteral("1") << QStringLiteral("검색한 차량이(가) 등록되어 있지 않습니다.");
    QTest::newRow("impossible date") << int(Col::ColDate) << QStringLiteral("1399") << QStringLiteral("2026-12-02")
                                     << QStringLiteral("dealdate") << QStringLiteral("2026-12-02")
                                     << QStringLiteral("[1399]는 날짜형식이 아닙니다.");
}

// A stored line's cell is written when left; a refused rule puts the old text back.
void TestRepairRegister::updates()
{
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    auto f = open(QStringLiteral("000101"));
    const qint64 seq = f->RowKey(1).toLongLong();
    f->CommitCell(col, 1, typed);
    QCOMPARE(f->spList->displayText(col, 1), shown);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM carrepair WHERE seq = ?"), {seq}),
             stored);
    if (message.isEmpty())
        QVERIFY(env->messages.shown.isEmpty());
    else
        QVERIFY(env->messages.last().startsWith(message));
    if (col == Col::ColCarNo) QCOMPARE(f->spList->displayText(Col::ColCarKey, 1), stored);
    // The next edit of the same line still finds it as listed.
    f->CommitCell(Col::ColDetails, 1, QStringLiteral("다시"));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {seq}), QStringLiteral("다시"));
}

void TestRepairRegister::changedElsewhere_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("shown");
    QTest::newRow("deleted") << QStringLiteral("DELETE FROM carrepair WHERE seq = ?") << int(Col::ColDetails)
                             << QStringLiteral("내 변경") << 2 << QStringLiteral("와이퍼");
    QTest::newRow("same cell changed") << QStringLiteral("UPDATE carrepair SET details = '남의 변경' WHERE seq = ?")
                                       << int(Col::ColDetails) << QStringLiteral("내 변경") << 3
                                       << QStringLiteral("남의 변경");
    QTest::newRow("amount changed") << QStringLiteral("UPDATE carrepair SET total = 99999 WHERE seq = ?")
                                    << int(Col::ColTotal) << QStringLiteral("100") << 3 << QStringLiteral("99,999");
    QTest::newRow("other cell changed") << QStringLiteral("UPDATE carrepair SET bigo = '뒤' WHERE seq = ?")
                                        << int(Col::ColQnt) << QStringLiteral("7") << 3 << QStringLiteral("2");
}

// Reported, and the cell shows what is stored now, never the new text.
void TestRepairRegister::changedElsewhere()
{
    QFETCH(QString, elsewhere);
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(int, rows);
    QFETCH(QString, shown);
    auto f = open(QStringLiteral("000101"));
    const qint64 seq = f->RowKey(1).toLongLong();
    dbfix::exec(elsewhere, {seq});
    f->CommitCell(col, 1, typed);
    QCOMPARE(env->messages.last(), QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
    QCOMPARE(f->spList->maxRows(), rows);
    QCOMPARE(f->spList->displayText(col, 1), shown);
    QVERIFY(f->IsEntryRow(rows));
    QCOMPARE(dbfix::count(QStringLiteral("carrepair"), QStringLiteral("details = ? OR qnt = 7"), {typed}), 0);
}

void TestRepairRegister::deleteLine_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("message");
    QTest::newRow("yes") << 1 << int(seam::kResYes) << true << QStringLiteral("선택된 내역을 삭제하시겠습니까?");
    QTest::newRow("no") << 1 << int(seam::kResNo) << false << QStringLiteral("선택된 내역을 삭제하시겠습니까?");
    QTest::newRow("entry row") << 3 << int(seam::kResYes) << false << QStringLiteral("삭제할 행을 먼저 선택하세요.");
}

void TestRepairRegister::deleteLine()
{
    QFETCH(int, row);
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    QFETCH(QString, message);
    auto f = open(QStringLiteral("000101"));
    const qint64 before = dbfix::count(QStringLiteral("carrepair"));
    ModeWatch watch(f->spList);
    watch.answer = answer;
    seam::Bindings b = seam::bindings();
    b.messages = &watch;
    seam::ScopedBindings scoped(b);
    f->spList->setActiveCell(Col::ColDetails, row);
    QTest::keyClick(f.get(), Qt::Key_F4);
    QCOMPARE(watch.texts.value(0), message);
    if (row == 1) QCOMPARE(watch.modes.value(0), grid::OperationMode::RowMode);
    QCOMPARE(f->spList->operationMode(), grid::OperationMode::Normal);
    QCOMPARE(dbfix::count(QStringLiteral("carrepair")), before - (deleted ? 1 : 0));
    QCOMPARE(f->spList->maxRows(), deleted ? 2 : 3);
    QVERIFY(f->IsEntryRow(f->spList->maxRows()));
    QCOMPARE(f->spTotal->displayText(Col::ColTotal, 1), deleted ? QStringLiteral("5,000") : QStringLiteral("35,000"));
    if (deleted) QVERIFY(env->notice.shown.contains(QStringLiteral("자료를 삭제하였습니다.")));
}

// The strip sums the stored lines only: the entry row's preset quantity 1 never counts.
void TestRepairRegister::totalsWithoutEntryRow()
{
    auto f = open(QStringLiteral("000101"));
    QCOMPARE(f->spTotal->displayText(1, 1), QStringLiteral("[합 계]"));
    QCOMPARE(f->spTotal->displayText(Col::ColQnt, 1), QStringLiteral("3"));
    QCOMPARE(f->spTotal->displayText(Col::ColTotal, 1), QStringLiteral("35,000"));
    const int entry = f->EntryRow();
    f->CommitCell(Col::ColTotal, entry, QStringLiteral("2000"));  // typed, not yet stored
    QCOMPARE(f->spTotal->displayText(Col::ColTotal, 1), QStringLiteral("35,000"));
    f->CommitCell(Col::ColCarNo, entry, QStringLiteral("1234"));  // stored now
    QCOMPARE(f->spTotal->displayText(Col::ColQnt, 1), QStringLiteral("4"));
    QCOMPARE(f->spTotal->displayText(Col::ColTotal, 1), QStringLiteral("37,000"));
    f->CommitCell(Col::ColQnt, 1, QStringLiteral("10"));
    QCOMPARE(f->spTotal->displayText(Col::ColQnt, 1), QStringLiteral("12"));
    // Every date: the line of last month counts too.
    auto all = open(QStringLiteral("000101"), false);
    QCOMPARE(all->spTotal->displayText(Col::ColTotal, 1), QStringLiteral("37,700"));
}

void TestRepairRegister::excelWithoutEntryRow()
{
    auto f = open(QStringLiteral("000101"));
    env->messages.answer(seam::kResYes);
    const QString file = f->btnExcel_Click();
    QVERIFY2(QFile::exists(file), qPrintable(file));
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
    QVERIFY(unzip.waitForFinished(10000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    QCOMPARE(sheet.count(QStringLiteral("<row ")), 3);  // the header and the two lines
}

void TestRepairRegister::printedHeader_data()
{
    QTest::addColumn<bool>("term");
    QTest::addColumn<QString>("header");
    QTest::newRow("period") << true << QStringLiteral("( 거래처: 가람공업사, 기간: 2026-12-01 ~ 2026-12-14 )");
    QTest::newRow("every date") << false << QStringLiteral("( 거래처: 가람공업사 )");
}

void TestRepairRegister::printedHeader()
{
    QFETCH(bool, term);
    QFETCH(QString, header);
    auto f = open(QStringLiteral("000101"), term);
    const QString text = testprint::OneBlank(
        testprint::PrintedPdfText(*env, QStringLiteral("repairs"), [&f] { QTest::keyClick(f.get(), Qt::Key_F7); }));
    QVERIFY2(text.contains(testprint::OneBlank(QStringLiteral("차량 정비내역"))), qPrintable(text.left(400)));
    QVERIFY2(text.contains(testprint::OneBlank(header)), qPrintable(text.left(400)));
    QVERIFY2(!text.contains(QStringLiteral("2026-12-14")) || term, qPrintable(text.left(400)));  // no entry row
}

void TestRepairRegister::linesByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

// Three lines typed one after another: the vehicle stores each, the cells
// after it go to that line, and the listed lines stay as they were.
void TestRepairRegister::linesByKeyboard()
{
    QFETCH(int, key);
    auto f = open(QStringLiteral("000101"));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    f->Refresh_Sheet();
    const auto type = [key](const QString& text) { testkeys::typeThen(text, Qt::Key(key)); };
    for (int i = 1; i <= 3; ++i) {
        QTRY_COMPARE(f->spList->activeRow(), 2 + i);
        QCOMPARE(f->spList->activeCol(), int(Col::ColDate));
        type(QStringLiteral("121%1").arg(i));
        type(QStringLiteral("5678"));  // one vehicle matches: the line is stored
        QCOMPARE(dbfix::count(QStringLiteral("carrepair"), QStringLiteral("ccode = '000101'")), qint64(3 + i));
        type(QStringLiteral("oil%1").arg(i));
        type(QStringLiteral("2"));
        type(QStringLiteral("30000"));
        type(QStringLiteral("r%1").arg(i));
    }
    QTRY_COMPARE(f->spList->activeRow(), 6);
    QCOMPARE(dbfix::count(QStringLiteral("carrepair"), QStringLiteral("ccode = '000101'")), qint64(6));
    QCOMPARE(dbfix::count(QStringLiteral("carrepair"),
                          QStringLiteral("ccode = '000101' AND dealdate = '2026-12-02' AND details = '타이어'"
                                         " AND qnt = 2 AND total = 30000 AND bigo = '앞' AND cacode = ?"),
                          {car1}),
             qint64(1));
    QCOMPARE(dbfix::count(QStringLiteral("carrepair"),
                          QStringLiteral("ccode = '000101' AND dealdate = '2026-12-05' AND details = '와이퍼'"
                                         " AND qnt = 1 AND total = 5000 AND bigo = ''")),
             qint64(1));
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(dbfix::count(QStringLiteral("carrepair"),
                              QStringLiteral("ccode = '000101' AND dealdate = '2026-12-1%1' AND details = 'oil%1'"
                                             " AND qnt = 2 AND total = 30000 AND bigo = 'r%1' AND cacode = ?")
                                 .arg(i),
                              {car2}),
                 qint64(1));
    f->hide();
}

void TestRepairRegister::amountRange_data()
{
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<bool>("entryRow");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");  // 0: refused
    // Every typed amount fits the cell; the stored one includes VAT in mode 2.
    QTest::newRow("no VAT, the cell's limit") << QStringLiteral("000101") << false << QStringLiteral("999999999999")
                                              << 999999999999.0;
    QTest::newRow("VAT reaches the limit") << QStringLiteral("000102") << false << QStringLiteral("909090909090")
                                           << 999999999999.0;
    QTest::newRow("VAT beyond the limit") << QStringLiteral("000102") << false << QStringLiteral("909090909091")
                                          << 0.0;
    QTest::newRow("VAT beyond, negative") << QStringLiteral("000102") << false << QStringLiteral("-999999999999")
                                          << 0.0;
    QTest::newRow("VAT beyond, entry row") << QStringLiteral("000102") << true << QStringLiteral("999999999999")
                                           << 0.0;
}

// An amount whose stored figure does not fit the cell is refused with the box:
// the cell shows its old value, nothing is stored, the strip equals the stored sum.
void TestRepairRegister::amountRange()
{
    QFETCH(QString, supplier);
    QFETCH(bool, entryRow);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    auto f = open(supplier);
    const int row = entryRow ? f->EntryRow() : 1;
    const QString old = f->spList->text(Col::ColTotal, row);
    const auto lines = [] {
        return dbfix::text(QStringLiteral("SELECT group_concat(seq || ':' || total, ';') FROM carrepair"));
    };
    const QString before = lines();
    const auto storedSum = [&supplier] {
        return dbfix::value(QStringLiteral("SELECT SUM(total) FROM carrepair WHERE ccode = ?"
                                           " AND dealdate BETWEEN '2026-12-01' AND '2026-12-14'"),
                            {supplier})
            .toDouble();
    };
    f->CommitCell(Col::ColTotal, row, typed);
    if (entryRow) f->CommitCell(Col::ColCarNo, row, QStringLiteral("1234"));  // stores the line when it can
    if (stored != 0) {
        QVERIFY(env->messages.shown.isEmpty());
        QCOMPARE(dbfix::value(QStringLiteral("SELECT total FROM carrepair WHERE seq = ?"), {f->RowKey(row)}).toDouble(),
                 stored);
    } else {
        QCOMPARE(env->messages.shown.size(), 1);
        QCOMPARE(env->messages.last(), QStringLiteral("금액이 입력할 수 있는 범위(±999,999,999,999)를 벗어납니다."));
        QCOMPARE(f->spList->text(Col::ColTotal, row), old);
        if (!entryRow) QCOMPARE(lines(), before);
        QCOMPARE(dbfix::count(QStringLiteral("carrepair"), QStringLiteral("total > 999999999999 OR total < -999999999999")),
                 qint64(0));
    }
    QCOMPARE(f->spTotal->sheet()->value(Col::ColTotal, 1), storedSum());
}

// A remark of three lines pasted into a stored line: the lines join, the
// text is cut to the column's length as it goes in, and leaving the cell
// stores what the cell shows, with no message.
void TestRepairRegister::pastedRemarkFitsTheColumn()
{
    auto f = open(QStringLiteral("000101"));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const qint64 seq = f->RowKey(1).toLongLong();
    f->spList->setFocus();
    f->spList->setActiveCell(Col::ColBigo, 1);
    QLineEdit* e = nullptr;
    QTRY_VERIFY((e = qobject_cast<QLineEdit*>(QApplication::focusWidget())));
    const QString first(60, QChar(u'가')), second(60, QLatin1Char('a')), third(217, QChar(u'나'));
    const QString pasted = first + QStringLiteral("\r\n") + second + QStringLiteral("\r\n") + third;
    QCOMPARE(pasted.size(), 341);
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    const QString kept = first + second + QString(10, QChar(u'나'));   // 200 bytes
    QCOMPARE(e->text(), kept);
    QTest::keyClick(e, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(dbfix::text(QStringLiteral("SELECT bigo FROM carrepair WHERE seq = ?"), {seq}), kept);
    QCOMPARE(f->spList->displayText(Col::ColBigo, 1), kept);
    QCOMPARE(env->messages.last(), QString());   // no box, none naming the database
    f->hide();
}

void TestRepairRegister::figureTypedWithPoint_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<double>("stored");
    QTest::newRow("수량") << int(Col::ColQnt) << "2.5" << "qnt" << 3.0;
    QTest::newRow("금액") << int(Col::ColTotal) << "30000.5" << "total" << 30001.0;
}

// A figure typed with a point into a cell without decimals is stored rounded
// half away from zero, as a paste of it would be, not with its digits joined.
void TestRepairRegister::figureTypedWithPoint()
{
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    QFETCH(double, stored);
    auto f = open(QStringLiteral("000101"));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const qint64 seq = f->RowKey(1).toLongLong();
    f->spList->setFocus();
    f->spList->setActiveCell(col, 1);
    QLineEdit* e = nullptr;
    QTRY_VERIFY((e = qobject_cast<QLineEdit*>(QApplication::focusWidget())));
    e->selectAll();
    testkeys::typeThen(typed, Qt::Key_Return);
    QCOMPARE(dbfix::value(QStringLiteral("SELECT %1 FROM carrepair WHERE seq = ?").arg(column), {seq}).toDouble(),
             stored);
    QCOMPARE(f->spList->sheet()->value(col, 1), stored);
    QVERIFY(env->messages.shown.isEmpty());
    f->hide();
}

void TestRepairRegister::keyOnItsWayAtAClickOnAnotherLine_data()
{
    QTest::addColumn<int>("resetsFirst");   // resets ibus takes before it answers the key
    for (int first = 0; first <= 2; ++first) QTest::addRow("answered after %d resets", first) << first;
}

// 정비내용 of the first line retyped "값" (rkqt) with the ㅅ still on its way
// to ibus when 비고 of the second line is clicked, then "이" typed there: the
// first line stores 값, the second 이, nothing doubled.
void TestRepairRegister::keyOnItsWayAtAClickOnAnotherLine()
{
    QFETCH(int, resetsFirst);
    auto f = open(QStringLiteral("000101"));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const qint64 first = f->RowKey(1).toLongLong(), second = f->RowKey(2).toLongLong();
    grid::SpreadGrid* grid = f->spList;
    grid->setFocus();
    grid->setActiveCell(Col::ColDetails, 1);
    QTRY_VERIFY(QApplication::focusWidget() != grid);
    testime::FakeIbus ime;
    ime.type({QStringLiteral("ㄱ"), QStringLiteral("가"), QStringLiteral("갑")});
    ime.keyInFlight(QStringLiteral("값"), resetsFirst);
    const QRect remark = grid->visualRect(grid->model()->index(1, Col::ColBigo - 1));
    const QPoint at = grid->viewport()->mapTo(f.get(), remark.center());
    QTest::mousePress(f->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(f->windowHandle(), Qt::LeftButton, {}, at);
    ime.deliverLate();
    QTRY_VERIFY(QApplication::focusWidget() != grid);
    ime.type({QStringLiteral("ㅇ"), QStringLiteral("이")});
    ime.commit(QStringLiteral("이"));
    ime.deliverLate();
    QVERIFY(grid->commitEdit());
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {first}), QStringLiteral("값"));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT bigo FROM carrepair WHERE seq = ?"), {second}), QStringLiteral("이"));
    QCOMPARE(grid->text(Col::ColDetails, 1), QStringLiteral("값"));
    QCOMPARE(grid->text(Col::ColBigo, 2), QStringLiteral("이"));
}

void TestRepairRegister::typingWhileTheSaveWaits_data() { waitingsave::addRounds(); }

// 정비내용 of the first line typed, the second line's clicked while another PC
// holds the database, and typed into (then 비고 of the first clicked and
// typed) while its save waits: each line stores what was typed in it.
void TestRepairRegister::typingWhileTheSaveWaits()
{
    QFETCH(bool, hangul);
    QFETCH(bool, clickDuring);
    QFETCH(bool, onItsWay);
    using waitingsave::Word;
    const Word first = hangul ? Word{QStringLiteral("브레이크"),
                                     {QStringLiteral("ㅂ"), QStringLiteral("브"), QStringLiteral("블"),
                                      QStringLiteral("브|레"), QStringLiteral("렝"), QStringLiteral("레|이"),
                                      QStringLiteral("잌"), QStringLiteral("이|크")}}
                              : Word{QStringLiteral("brake"), {}};
    const Word second = hangul ? Word{QStringLiteral("냉각수"),
                                      {QStringLiteral("ㄴ"), QStringLiteral("내"), QStringLiteral("냉"),
                                       QStringLiteral("냉|ㄱ"), QStringLiteral("가"), QStringLiteral("각"),
                                       QStringLiteral("갃"), QStringLiteral("각|수")}}
                               : Word{QStringLiteral("coolant"), {}};
    const Word third = hangul ? Word{QStringLiteral("문서"),
                                     {QStringLiteral("ㅁ"), QStringLiteral("무"), QStringLiteral("문"),
                                      QStringLiteral("문|ㅅ"), QStringLiteral("서")}}
                              : Word{QStringLiteral("memo"), {}};
    auto f = open(QStringLiteral("000101"));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const qint64 line1 = f->RowKey(1).toLongLong(), line2 = f->RowKey(2).toLongLong();
    const waitingsave::Cell third_ = clickDuring ? waitingsave::Cell{Col::ColBigo, 1} : waitingsave::Cell{};
    QStringList expected{first.text, second.text};
    if (clickDuring) expected << third.text;
    QCOMPARE(waitingsave::typeWhileSaving(f->spList, {Col::ColDetails, 1}, first, {Col::ColDetails, 2}, second,
                                          third_, third, onItsWay),
             expected);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line1}), first.text);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line2}), second.text);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT bigo FROM carrepair WHERE seq = ?"), {line1}),
             clickDuring ? third.text : QStringLiteral("앞"));
    QVERIFY(env->messages.shown.isEmpty());
}

// The click on the second line lasts as a hand's: its release comes during
// the wait, and so does "엔" with ㅈ composing onto it ("엕") when the other
// PC lets go; "진" is typed on after and ended. The syllable goes on
// composing as typed: "엔진", nothing cut or doubled.
void TestRepairRegister::wordRunsOnPastTheWaitsEnd()
{
    using waitingsave::Word;
    auto f = open(QStringLiteral("000101"));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const qint64 line2 = f->RowKey(2).toLongLong();
    const Word first{QStringLiteral("수리"),
                     {QStringLiteral("ㅅ"), QStringLiteral("수"), QStringLiteral("술"), QStringLiteral("수|리")}};
    const Word during{QStringLiteral("엔"), {QStringLiteral("ㅇ"), QStringLiteral("에"), QStringLiteral("엔"), QStringLiteral("엕")}};
    const Word after{QStringLiteral("진"), {QStringLiteral("엔|지"), QStringLiteral("진"), QStringLiteral("진|")}};
    QCOMPARE(waitingsave::releaseAndTypingAcrossTheWaitsEnd(f->spList, {Col::ColBigo, 1}, first, {Col::ColDetails, 2},
                                                            during, after),
             (QStringList{QStringLiteral("수리"), QStringLiteral("엔진")}));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line2}), QStringLiteral("엔진"));
    QVERIFY(env->messages.shown.isEmpty());
}

void TestRepairRegister::typingWhileTheWaitAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("acrossTheOpening");
    QTest::newRow("retried") << int(seam::kResRetry) << false;
    QTest::newRow("given up") << int(seam::kResCancel) << false;
    QTest::newRow("retried, typing on as it opens") << int(seam::kResRetry) << true;
    QTest::newRow("given up, typing on as it opens") << int(seam::kResCancel) << true;
    // " 그리" typed on as the box saying the save was not made opens, a Space first.
    QTest::newRow("given up, typing on as it and the box after it open") << int(seam::kResCancel) << true;
}

// The same, with the other PC holding on until the wait asks whether to go
// on: the question comes up while the second word is still held and its
// last syllable still composing, and the clerk, not having seen it yet, types
// on ("엔진 오일", a Space among it) as it opens. Only then is it answered,
// with a click. Retried or given up, all of it goes whole to the second
// line, the Space as typed, and the first shows what it stores.
void TestRepairRegister::typingWhileTheWaitAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, acrossTheOpening);
    using waitingsave::Word;
    const Word first{QStringLiteral("냉각수"),
                     {QStringLiteral("ㄴ"), QStringLiteral("내"), QStringLiteral("냉"), QStringLiteral("냉|ㄱ"),
                      QStringLiteral("가"), QStringLiteral("각"), QStringLiteral("갃"), QStringLiteral("각|수")}};
    const Word second{QStringLiteral("브레이크"),
                      {QStringLiteral("ㅂ"), QStringLiteral("브"), QStringLiteral("블"), QStringLiteral("브|레"),
                       QStringLiteral("렝"), QStringLiteral("레|이"), QStringLiteral("잌"), QStringLiteral("이|크")}};
    const bool onTheBox = QByteArray(QTest::currentDataTag()).contains("the box after it");
    const Word onNotice = onTheBox ? Word{QStringLiteral(" 그리"),
                                          {QStringLiteral("일|"), QStringLiteral("␣"), QStringLiteral("ㄱ"),
                                           QStringLiteral("그"), QStringLiteral("글"), QStringLiteral("그|리")}}
                                   : Word{};
    // The box as the window system shows one: a window of its own that takes the keyboard.
    RealBoxes realBoxes;
    seam::Bindings boxes;
    boxes.messages = &realBoxes;
    std::optional<seam::ScopedBindings> bound;
    if (onTheBox) bound.emplace(boxes);
    const Word across = acrossTheOpening
                            ? Word{QStringLiteral("엔진 오일"),
                                   {QStringLiteral("크|ㅇ"), QStringLiteral("에"), QStringLiteral("엔"),
                                    QStringLiteral("엔|ㅈ"), QStringLiteral("지"), QStringLiteral("진"),
                                    QStringLiteral("진|"), QStringLiteral("␣"), QStringLiteral("ㅇ"),
                                    QStringLiteral("오"), QStringLiteral("옹"), QStringLiteral("오|이"),
                                    QStringLiteral("일")}}
                            : Word{};
    auto f = open(QStringLiteral("000101"));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const qint64 line1 = f->RowKey(1).toLongLong(), line2 = f->RowKey(2).toLongLong();
    const QStringList shown = waitingsave::typeWhileSaving(f->spList, {Col::ColDetails, 1}, first,
                                                           {Col::ColDetails, 2}, second, {}, {}, false, answer,
                                                           across, onNotice);
    const QString typed = second.text + across.text + onNotice.text;
    QCOMPARE(shown, (QStringList{first.text, typed}));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line1}), first.text);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line2}), typed);
}

void TestRepairRegister::heldInputGoesWhereAimed_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<bool>("typing");
    QTest::addColumn<bool>("asked");   // made as the wait's question opens, answered 다시 시도 once seen
    QTest::newRow("the other window's title clicked, then typing") << QStringLiteral("title") << true << false;
    QTest::newRow("the other window's title clicked alone") << QStringLiteral("title") << false << false;
    QTest::newRow("Ctrl+F6, then typing") << QStringLiteral("Ctrl+F6") << true << false;
    QTest::newRow("the window menu by its keys, then typing") << QStringLiteral("window menu") << true << false;
    QTest::newRow("the close box clicked, then typing") << QStringLiteral("close box") << true << false;
    QTest::newRow("Ctrl+F4, then typing") << QStringLiteral("Ctrl+F4") << true << false;
    QTest::newRow("the other window's title clicked as the wait asks, then typing")
        << QStringLiteral("title") << true << true;
    QTest::newRow("the close box clicked as the wait asks, then typing") << QStringLiteral("close box") << true << true;
}

// Two repairers' registers in the main window's area. In the first, 비고 of
// line 1 is typed and 정비내용 of line 2 clicked while another PC holds the
// database; during the save's wait the clerk goes to the other window (a
// click on its title, Ctrl+F6) or closes this one (its close box), then
// types a word, before the wait asks whether to go on or as its question
// opens; or closes it by Ctrl+F4 and types on. Once the save is done all of
// it acts as the window system would have had it without the wait: the other
// window comes forward with the word in its cell, while line 2 of the first
// keeps what it stores; what was typed for a window closed meanwhile reaches
// no other, but what is typed after a key that closes it goes on in the
// window that comes forward.
void TestRepairRegister::heldInputGoesWhereAimed()
{
    QFETCH(QString, move);
    QFETCH(bool, typing);
    QFETCH(bool, asked);
    using waitingsave::Word;
    const Word first{QStringLiteral("수리"),
                     {QStringLiteral("ㅅ"), QStringLiteral("수"), QStringLiteral("술"), QStringLiteral("수|리")}};
    const Word word{QStringLiteral("도색배선"),
                    {QStringLiteral("ㄷ"), QStringLiteral("도"), QStringLiteral("돗"), QStringLiteral("도|새"),
                     QStringLiteral("색"), QStringLiteral("색|ㅂ"), QStringLiteral("배"), QStringLiteral("뱃"),
                     QStringLiteral("배|서"), QStringLiteral("선")}};
    QMainWindow host;
    auto* area = new QMdiArea(&host);
    host.setCentralWidget(area);
    // The main window's key to the next child window.
    auto* next = new QAction(&host);
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    QObject::connect(next, &QAction::triggered, area, &QMdiArea::activateNextSubWindow);
    host.addAction(next);
    CloseChildKey closeKey(area);
    // Its window menu, each child window by its number.
    QMenu* windows = host.menuBar()->addMenu(QStringLiteral("창(&W)"));
    const auto child = [area](FSRepair_save* f) { return childWindow(area, f); };
    QPointer<FSRepair_save> other = open(QStringLiteral("000102")).release();
    QPointer<QMdiSubWindow> otherSub = child(other);
    QPointer<FSRepair_save> f = open(QStringLiteral("000101")).release();
    QPointer<QMdiSubWindow> sub = child(f);
    int n = 0;
    for (QMdiSubWindow* w : {otherSub.data(), sub.data()})
        QObject::connect(windows->addAction(QStringLiteral("&%1 ").arg(++n) + w->windowTitle()), &QAction::triggered, area,
                         [area, w] { area->setActiveSubWindow(w); });
    host.resize(1400, 1000);
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    waitingsave::settle();
    // The other window's title shows above and left of this one.
    otherSub->move(0, 0);
    sub->move(area->width() - sub->width(), area->height() - sub->height());
    QVERIFY(sub->y() > 40 && sub->x() > 200);
    const qint64 line1 = f->RowKey(1).toLongLong(), line2 = f->RowKey(2).toLongLong();
    const qint64 otherLine1 = other->RowKey(1).toLongLong();
    // The other window was last at 정비내용 of its line 1.
    area->setActiveSubWindow(otherSub);
    waitingsave::clickCell(other->spList, Col::ColDetails, 1);
    waitingsave::settle();
    area->setActiveSubWindow(sub);
    waitingsave::settle();
    QCOMPARE(area->activeSubWindow(), sub.data());

    testime::FakeIbus ime;
    waitingsave::clickCell(f->spList, Col::ColBigo, 1);
    waitingsave::settle();
    waitingsave::type(ime, first);
    QWindow* win = host.windowHandle();
    {
        OtherPcLock lock;
        QVERIFY(lock.held());
        // 정비내용 of line 2 clicked: its press starts the save, whose wait
        // reads the release as the hand lets go, then what the clerk does next.
        const QRect details2 = f->spList->visualRect(f->spList->model()->index(1, Col::ColDetails - 1));
        const QPoint clicked = f->spList->viewport()->mapTo(&host, details2.center());
        const auto act = [&] {
            if (move == QLatin1String("title")) {
                const QPoint at = otherSub->mapTo(&host, QPoint(100, 10));
                QTest::mousePress(win, Qt::LeftButton, {}, at);
                QTest::mouseRelease(win, Qt::LeftButton, {}, at);
            } else if (move == QLatin1String("Ctrl+F6")) {
                QTest::keyClick(win, Qt::Key_F6, Qt::ControlModifier);
            } else if (move == QLatin1String("Ctrl+F4")) {
                QTest::keyClick(win, Qt::Key_F4, Qt::ControlModifier);
            } else if (move == QLatin1String("window menu")) {
                QTest::keyClick(win, Qt::Key_W, Qt::AltModifier);
                QTest::keyClick(win, Qt::Key_1);
            } else {
                const QPoint at = sub->mapTo(&host, titleBarControlRect(sub, QStyle::SC_TitleBarCloseButton).center());
                QTest::mousePress(win, Qt::LeftButton, {}, at);
                QTest::mouseRelease(win, Qt::LeftButton, {}, at);
            }
            if (typing) waitingsave::type(ime, word);
        };
        if (asked)
            dbBusyHooks().askRetry = [&](const QString& question) {
                QTimer::singleShot(0, qApp, [&] {
                    act();
                    ime.deliverLate();
                    QWidget* seen = nullptr;
                    if (QTest::qWaitFor([&] { return (seen = waitingsave::seenQuestion()) != nullptr; }, 5000))
                        waitingsave::clickAnswer(seen, seam::kResRetry);
                });
                return AskWhileHeld(question);
            };
        const auto unhook = qScopeGuard([] { dbBusyHooks().askRetry = nullptr; });
        WaitSteps clock(
            lock,
            [&] {
                QTest::mouseRelease(win, Qt::LeftButton, {}, clicked);
                ime.deliverLate();
                if (!asked) act();
            },
            asked ? SqliteDb::kBusyAskMs / SqliteDb::kBusyStepMs + WaitSteps::kStepsHeld : WaitSteps::kStepsHeld);
        seam::Bindings bind;
        bind.clock = &clock;
        seam::ScopedBindings bound(bind);
        QTest::mousePress(win, Qt::LeftButton, {}, clicked);
        waitingsave::settle();
        QVERIFY(clock.steps >= WaitSteps::kStepsHeld);
    }
    ime.deliverLate();
    waitingsave::settle();
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT bigo FROM carrepair WHERE seq = ?"), {line1}), first.text);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line2}),
             QStringLiteral("와이퍼"));
    if (move == QLatin1String("close box")) {
        QVERIFY(!sub);
        QVERIFY(otherSub);
        QVERIFY(other->spList->commitEdit());
        QCOMPARE(other->spList->text(Col::ColDetails, 1), QStringLiteral("타이어"));
    } else if (move == QLatin1String("Ctrl+F4")) {
        QVERIFY(!sub);
        QCOMPARE(area->activeSubWindow(), otherSub.data());
        QVERIFY(otherSub->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(other->spList->commitEdit());
        QCOMPARE(other->spList->text(Col::ColDetails, 1), word.text);
    } else {
        QCOMPARE(area->activeSubWindow(), otherSub.data());
        QVERIFY(otherSub->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(f->spList->text(Col::ColDetails, 2), QStringLiteral("와이퍼"));
        QVERIFY(other->spList->commitEdit());
        QCOMPARE(other->spList->text(Col::ColDetails, 1), typing ? word.text : QStringLiteral("타이어"));
        QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {otherLine1}),
                 typing ? word.text : QStringLiteral("타이어"));
    }
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {otherLine1}),
             typing && move != QLatin1String("close box") ? word.text : QStringLiteral("타이어"));
    QVERIFY(env->messages.shown.isEmpty());
    delete sub;
    delete otherSub;
}

namespace {

// Where a click on the question lands: on a button of that name, or on its words.
QPoint questionPoint(QWidget* question, const QString& part)
{
    QWidget* on = nullptr;
    if (part == QLatin1String("words")) {
        for (QLabel* l : question->findChildren<QLabel*>())
            if (l->wordWrap()) on = l;
    } else {
        on = question->findChild<QAbstractButton*>(part);
    }
    return on ? on->mapTo(question->window(), on->rect().center()) : QPoint(-1, -1);
}

// The question over the window, while it shows.
QWidget* shownQuestion(QWidget* window)
{
    auto* q = window->findChild<QWidget*>(QStringLiteral("waitQuestion"));
    return q && q->isVisible() ? q : nullptr;
}

// What shows of a child window in the main window: its centre there.
QPoint shownCentre(QWidget* w, QWidget* top)
{
    QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    if (QWidget* clip = w->parentWidget()) r &= QRect(clip->mapTo(top, QPoint(0, 0)), clip->size());
    return r.center();
}

}  // namespace

void TestRepairRegister::clickOnTheQuestionIsItsOwn_data()
{
    QTest::addColumn<bool>("hangul");
    QTest::addColumn<QString>("part");     // where the first click lands: retry, cancel, words, beside (a cell)
    QTest::addColumn<bool>("pressSeen");   // pressed at once, or once seen
    QTest::addColumn<bool>("releaseSeen");
    QTest::newRow("다시 시도 clicked at once, typing by ibus") << true << QStringLiteral("retry") << false << false;
    QTest::newRow("다시 시도 clicked at once, plain keys") << false << QStringLiteral("retry") << false << false;
    QTest::newRow("취소 clicked at once") << false << QStringLiteral("cancel") << false << false;
    QTest::newRow("its words clicked at once") << true << QStringLiteral("words") << false << false;
    QTest::newRow("its words clicked once seen") << false << QStringLiteral("words") << true << true;
    QTest::newRow("다시 시도 pressed at once, let go once seen") << false << QStringLiteral("retry") << false << true;
    // With the keyboard its own it is a modal dialog: the click goes nowhere,
    // and a key after it is the question's.
    QTest::newRow("a cell beside it clicked once seen, then a key") << false << QStringLiteral("beside") << true << true;
}

// The register, a child window of the main window moved down and right,
// has more lines than it shows. 정비내용 of line 1 is typed, 비고 of line 1
// clicked while another PC holds the database, and a little more typed;
// then the clerk stops. The wait's question comes up over the register,
// and stays over it as it moves. A click on it at once (or one pressed at
// once) is dropped: the question stays; a click on its words does nothing;
// once it has the keyboard, a click on a cell beside it goes nowhere, and
// the key typed after it is the question's. Then 다시 시도, clicked once the question has been seen, lets the save
// go on, and the next word typed goes on in 비고: no line the question lay
// over gets anything, and nothing stored changes but line 1.
void TestRepairRegister::clickOnTheQuestionIsItsOwn()
{
    QFETCH(bool, hangul);
    QFETCH(QString, part);
    QFETCH(bool, pressSeen);
    QFETCH(bool, releaseSeen);
    using waitingsave::Word;
    const Word first = hangul ? Word{QStringLiteral("행구"),
                                     {QStringLiteral("ㅎ"), QStringLiteral("해"), QStringLiteral("행"),
                                      QStringLiteral("행|ㄱ"), QStringLiteral("구")}}
                              : Word{QStringLiteral("hose"), {}};
    const Word more = hangul ? Word{QStringLiteral("타이"),
                                    {QStringLiteral("ㅌ"), QStringLiteral("타"), QStringLiteral("탕"),
                                     QStringLiteral("타|이")}}
                             : Word{QStringLiteral("tire"), {}};
    const Word next = hangul ? Word{QStringLiteral("어"), {QStringLiteral("이|ㅇ"), QStringLiteral("어")}}
                             : Word{QStringLiteral("s"), {}};
    for (int i = 1; i <= 20; ++i)
        rfix::line(QStringLiteral("000101"), car1, QStringLiteral("2026-12-10"), 1, 1000, QStringLiteral("행%1").arg(i));
    QMainWindow host;
    auto* area = new QMdiArea(&host);
    host.setCentralWidget(area);
    QPointer<FSRepair_save> f = open(QStringLiteral("000101")).release();
    QPointer<QMdiSubWindow> sub = childWindow(area, f);
    host.resize(1400, 1000);
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    sub->resize(1100, 520);
    sub->move(area->width() - sub->width(), area->height() - sub->height());
    waitingsave::settle();
    QVERIFY(f->spList->model()->rowCount() > 20);
    const QRect bigoCell = f->spList->visualRect(f->spList->model()->index(0, Col::ColBigo - 1));
    QVERIFY(f->spList->viewport()->rect().contains(bigoCell));
    const qint64 line1 = f->RowKey(1).toLongLong();
    const auto others = [line1] {
        return dbfix::text(QStringLiteral("SELECT group_concat(x, ';') FROM (SELECT seq || ':' || ifnull(details, '')"
                                          " || '/' || ifnull(bigo, '') AS x FROM carrepair WHERE seq <> ? ORDER BY seq)"),
                           {line1});
    };
    const QString othersBefore = others();

    testime::FakeIbus ime;
    waitingsave::clickCell(f->spList, Col::ColDetails, 1);
    waitingsave::settle();
    waitingsave::type(ime, first);
    QWindow* win = host.windowHandle();
    bool stillAsked = false, seen = false;
    int answered = 0;   // the question's buttons clicked
    QPoint centreOff(-1, -1), followedOff(-1, -1);
    {
        OtherPcLock lock;
        QVERIFY(lock.held());
        const QPoint clicked = waitingsave::cellPoint(f->spList, Col::ColBigo, 1);
        dbBusyHooks().askRetry = [&](const QString& question) {
            QTimer::singleShot(0, qApp, [&] {
                QWidget* q = shownQuestion(&host);
                if (!q) return;
                for (QAbstractButton* b : q->findChildren<QAbstractButton*>())
                    QObject::connect(b, &QAbstractButton::clicked, q, [&answered] { ++answered; });
                const bool beside = part == QLatin1String("beside");
                const QPoint at = beside ? waitingsave::cellPoint(f->spList, Col::ColDetails, 2) : questionPoint(q, part);
                QVERIFY(beside != q->geometry().contains(at));
                const auto seenNow = [] {
                    return QTest::qWaitFor([] { return waitingsave::seenQuestion() != nullptr; }, 5000);
                };
                if (pressSeen && !seenNow()) return;
                QTest::mousePress(win, Qt::LeftButton, {}, at);
                if (releaseSeen && !pressSeen && !seenNow()) return;
                QTest::mouseRelease(win, Qt::LeftButton, {}, at);
                if (beside) QTest::keyClick(win, Qt::Key_X);
                QCoreApplication::processEvents();
                stillAsked = shownQuestion(&host) == q && answered == 0;
                // Over the register, wherever it is.
                centreOff = shownCentre(q, &host) - shownCentre(sub, &host);
                sub->move(sub->x() - 300, sub->y() - 200);
                QCoreApplication::processEvents();
                followedOff = shownCentre(q, &host) - shownCentre(sub, &host);
                seen = seenNow();
                if (seen) waitingsave::clickAnswer(waitingsave::seenQuestion(), seam::kResRetry);
            });
            return AskWhileHeld(question);
        };
        const auto unhook = qScopeGuard([] { dbBusyHooks().askRetry = nullptr; });
        WaitSteps clock(
            lock,
            [&] {
                QTest::mouseRelease(win, Qt::LeftButton, {}, clicked);
                ime.deliverLate();
                waitingsave::type(ime, more);
            },
            SqliteDb::kBusyAskMs / SqliteDb::kBusyStepMs + WaitSteps::kStepsHeld);
        seam::Bindings bind;
        bind.clock = &clock;
        seam::ScopedBindings bound(bind);
        QTest::mousePress(win, Qt::LeftButton, {}, clicked);
        waitingsave::settle();
        QVERIFY(clock.steps >= WaitSteps::kStepsHeld);
    }
    QVERIFY(stillAsked);
    QVERIFY(seen);
    QVERIFY(!shownQuestion(&host));
    waitingsave::type(ime, next);
    ime.deliverLate();
    waitingsave::settle();
    // Done, the clerk clicks 정비내용 of line 2: the syllable composing ends in 비고.
    waitingsave::clickCell(f->spList, Col::ColDetails, 2);
    ime.deliverLate();
    waitingsave::settle();
    QVERIFY(f->spList->commitEdit());
    QCOMPARE(f->spList->text(Col::ColBigo, 1), more.text + next.text);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line1}), first.text);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT bigo FROM carrepair WHERE seq = ?"), {line1}), more.text + next.text);
    QCOMPARE(others(), othersBefore);
    QVERIFY(env->messages.shown.isEmpty());
    QVERIFY2(centreOff.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(centreOff.x()).arg(centreOff.y())));
    QVERIFY2(followedOff.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(followedOff.x()).arg(followedOff.y())));
    delete sub;
}

void TestRepairRegister::typingRunsOnAsTheQuestionShows_data()
{
    QTest::addColumn<bool>("hangul");
    QTest::addColumn<bool>("clickedWhileTyping");
    QTest::newRow("typing by ibus") << true << false;
    QTest::newRow("plain keys") << false << false;
    QTest::newRow("typing by ibus, 다시 시도 clicked as it runs on") << true << true;
}

// The question comes up while the clerk, not having seen it, types on:
// a key every 150 ms for 750 ms, then a pause. It takes the keyboard only
// after the pause: every key goes to the cell whose save waited, none to
// the question, which is then answered 다시 시도 by a click; or the clerk,
// having seen it, clicks its 다시 시도 after the fourth key, which answers it.
void TestRepairRegister::typingRunsOnAsTheQuestionShows()
{
    QFETCH(bool, hangul);
    QFETCH(bool, clickedWhileTyping);
    using waitingsave::Word;
    const Word first{QStringLiteral("oil"), {}};
    const Word second = hangul ? Word{QStringLiteral("브"), {QStringLiteral("ㅂ"), QStringLiteral("브")}}
                               : Word{QStringLiteral("wi"), {}};
    // Six keys, one each 150 ms.
    const QStringList keys = hangul ? QStringList{QStringLiteral("블"), QStringLiteral("브|레"),
                                                  QStringLiteral("렝"), QStringLiteral("레|이"),
                                                  QStringLiteral("잌"), QStringLiteral("이|크")}
                                    : QStringList{QStringLiteral("p"), QStringLiteral("e"), QStringLiteral("r"),
                                                  QStringLiteral("b"), QStringLiteral("l"), QStringLiteral("a")};
    const QString typed = hangul ? QStringLiteral("브레이크") : QStringLiteral("wiperbla");
    auto f = open(QStringLiteral("000101"));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    grid::SpreadGrid* g = f->spList;
    const qint64 line2 = f->RowKey(2).toLongLong();
    testime::FakeIbus ime;
    bool takenWhileTyping = false, seen = false;
    int sent = 0, answered = 0;
    dbBusyHooks().askRetry = [&](const QString& question) {
        QTimer::singleShot(0, qApp, [&] {
            auto* shown = f->findChild<QWidget*>(QStringLiteral("waitQuestion"));
            if (!shown) return;
            for (QAbstractButton* b : shown->findChildren<QAbstractButton*>())
                QObject::connect(b, &QAbstractButton::clicked, shown, [&answered] { ++answered; });
            for (const QString& k : keys) {
                if (waitingsave::seenQuestion()) takenWhileTyping = true;
                // One key of the word going on: no word of its own.
                if (hangul) ime.type({k});
                else waitingsave::type(ime, Word{k, {}});
                if (++sent < keys.size()) QTest::qWait(150);
                // Up 600 ms by now.
                if (clickedWhileTyping && sent == 4) waitingsave::clickAnswer(shown, seam::kResRetry);
            }
            ime.deliverLate();
            if (answered) return;
            QWidget* q = nullptr;
            seen = QTest::qWaitFor([&] { return (q = waitingsave::seenQuestion()) != nullptr; }, 5000);
            if (seen) waitingsave::clickAnswer(q, seam::kResRetry);
        });
        return AskWhileHeld(question);
    };
    const auto unhook = qScopeGuard([] { dbBusyHooks().askRetry = nullptr; });
    waitingsave::clickCell(g, Col::ColDetails, 1);
    waitingsave::settle();
    waitingsave::type(ime, first);
    {
        OtherPcLock other;
        QVERIFY(other.held());
        WaitSteps clock(
            other,
            [&] {
                ime.deliverLate();
                waitingsave::type(ime, second);
            },
            SqliteDb::kBusyAskMs / SqliteDb::kBusyStepMs + WaitSteps::kStepsHeld);
        seam::Bindings bind;
        bind.clock = &clock;
        seam::ScopedBindings bound(bind);
        waitingsave::clickCell(g, Col::ColDetails, 2);
        waitingsave::settle();
        QVERIFY(clock.steps >= WaitSteps::kStepsHeld);
    }
    ime.deliverLate();
    waitingsave::settle();
    waitingsave::clickCell(g, Col::ColDetails, 1);
    ime.deliverLate();
    waitingsave::settle();
    QVERIFY(g->commitEdit());
    QCOMPARE(sent, keys.size());
    QVERIFY(!takenWhileTyping);
    QCOMPARE(answered, 1);
    QCOMPARE(seen, !clickedWhileTyping);
    QCOMPARE(g->text(Col::ColDetails, 2), typed);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line2}), typed);
    QVERIFY(env->messages.shown.isEmpty());
}

void TestRepairRegister::heldCloseBlockedByTheBoxAKeyOpened_data()
{
    QTest::addColumn<bool>("waits");      // else no other PC: the box is up as the clicks come
    QTest::addColumn<bool>("byEscape");   // else its 확인 clicked
    QTest::newRow("held, the box closed by Escape") << true << true;
    QTest::newRow("held, the box closed by its button") << true << false;
    QTest::newRow("without the wait") << false << true;
}

// The register in the main window's area. 정비내용 of line 1 typed, 차량번호
// of line 2 clicked while another PC holds the database; during the save's
// wait "100" and Enter are typed, then 정비내용 of line 1 clicked, the main
// window's menu bar and the register's close box, and a word typed on. The
// held Enter looks the vehicle up and its box says none is found: it was up,
// as the window system would have had it, when the clicks and the close
// came, so they are dropped, not handed on once it is closed. The register
// stays as it stays without the wait: the refused vehicle's cell active.
void TestRepairRegister::heldCloseBlockedByTheBoxAKeyOpened()
{
    QFETCH(bool, waits);
    QFETCH(bool, byEscape);
    using waitingsave::Word;
    const Word first{QStringLiteral("수리"),
                     {QStringLiteral("ㅅ"), QStringLiteral("수"), QStringLiteral("술"), QStringLiteral("수|리")}};
    const Word on{QStringLiteral("엔진"),
                  {QStringLiteral("ㅇ"), QStringLiteral("에"), QStringLiteral("엔"), QStringLiteral("엔|ㅈ"),
                   QStringLiteral("지"), QStringLiteral("진")}};
    RealBoxes boxes;
    seam::Bindings realBoxes;
    realBoxes.messages = &boxes;
    seam::ScopedBindings boxesBound(realBoxes);
    QMainWindow host;
    host.menuBar()->addMenu(QStringLiteral("파일(&F)"));
    auto* area = new QMdiArea(&host);
    host.setCentralWidget(area);
    QPointer<FSRepair_save> f = open(QStringLiteral("000101")).release();
    QPointer<QMdiSubWindow> sub = childWindow(area, f);
    host.resize(1400, 1000);
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    waitingsave::settle();
    const qint64 line1 = f->RowKey(1).toLongLong(), line2 = f->RowKey(2).toLongLong();
    QWindow* win = host.windowHandle();
    testime::FakeIbus ime;
    // After Enter: 정비내용 of line 1, the menu bar, the close box clicked, a word typed.
    const auto afterEnter = [&] {
        QTest::mouseClick(win, Qt::LeftButton, {}, waitingsave::cellPoint(f->spList, Col::ColDetails, 1));
        QTest::mouseClick(win, Qt::LeftButton, {}, QPoint(host.width() - 20, host.menuBar()->height() / 2));
        const QPoint close = sub->mapTo(&host, titleBarControlRect(sub, QStyle::SC_TitleBarCloseButton).center());
        QTest::mouseClick(win, Qt::LeftButton, {}, close);
        waitingsave::type(ime, on);
    };
    // The box, once up, is closed as the clerk closes it (without the wait,
    // what follows Enter comes first, while it is up).
    QTimer closer;
    bool clicked = false;
    QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        if (!waits && !std::exchange(clicked, true)) {
            afterEnter();
            return;
        }
        if (byEscape) {
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
            return;
        }
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        const QPoint at = ok->mapTo(box, ok->rect().center());
        QTest::mousePress(box->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(box->windowHandle(), Qt::LeftButton, {}, at);
    });
    closer.start(50);

    waitingsave::clickCell(f->spList, Col::ColDetails, 1);
    waitingsave::settle();
    waitingsave::type(ime, first);
    const auto hundredAndEnter = [&] {
        for (const char c : {'1', '0', '0'}) QTest::keyClick(win, c);
        QTest::keyClick(win, Qt::Key_Return);
    };
    if (waits) {
        OtherPcLock lock;
        QVERIFY(lock.held());
        WaitSteps clock(lock, [&] {
            ime.deliverLate();
            hundredAndEnter();
            afterEnter();
        });
        seam::Bindings bind;
        bind.clock = &clock;
        seam::ScopedBindings bound(bind);
        waitingsave::clickCell(f->spList, Col::ColCarNo, 2);
        waitingsave::settle();
        QVERIFY(clock.steps >= WaitSteps::kStepsHeld);
    } else {
        waitingsave::clickCell(f->spList, Col::ColCarNo, 2);
        waitingsave::settle();
        hundredAndEnter();
    }
    QTRY_VERIFY(!boxes.texts.isEmpty() && !QApplication::activeModalWidget());
    ime.deliverLate();
    waitingsave::settle();
    closer.stop();
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("검색한 차량이(가) 등록되어 있지 않습니다.")});
    QVERIFY(sub);
    QVERIFY(sub->isVisible());
    QCOMPARE(area->activeSubWindow(), sub.data());
    QCOMPARE(f->spList->currentIndex(), f->spList->model()->index(1, Col::ColCarNo - 1));
    QCOMPARE(f->spList->text(Col::ColCarNo, 2), QStringLiteral("서울70바5678"));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line1}), first.text);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT cacode FROM carrepair WHERE seq = ?"), {line2}), QString::number(car2));
    delete sub;
}

void TestRepairRegister::typingAfterAnUnreadClick_data() { waitingsave::addUnreadClickRounds(); }

// 오일 typed in 정비내용; then, while the program read nothing, 비고 of the
// line clicked (after 수량, whose save took a while) and 엔진 typed: the keys
// go where the click put the keyboard, nothing into the cell left.
void TestRepairRegister::typingAfterAnUnreadClick()
{
    QFETCH(bool, hangul);
    QFETCH(int, busy);
    QFETCH(bool, together);
    using waitingsave::Word;
    const Word first = hangul ? Word{QStringLiteral("오일"),
                                     {QStringLiteral("ㅇ"), QStringLiteral("오"), QStringLiteral("옹"),
                                      QStringLiteral("오|이"), QStringLiteral("일")}}
                              : Word{QStringLiteral("oil"), {}};
    const Word second = hangul ? Word{QStringLiteral("엔진"),
                                      {QStringLiteral("ㅇ"), QStringLiteral("에"), QStringLiteral("엔"),
                                       QStringLiteral("엕"), QStringLiteral("엔|ㅈ"), QStringLiteral("지"),
                                       QStringLiteral("진")}}
                               : Word{QStringLiteral("engine"), {}};
    auto f = open(QStringLiteral("000101"));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const qint64 line = f->RowKey(1).toLongLong();
    QCOMPARE(waitingsave::typedAfterAnUnreadClick(f->spList, {Col::ColDetails, 1}, first, {Col::ColQnt, 1},
                                                  {Col::ColBigo, 1}, second, waitingsave::Busy(busy), together),
             (QStringList{first.text, second.text}));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line}), first.text);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT bigo FROM carrepair WHERE seq = ?"), {line}), second.text);
    QVERIFY(env->messages.shown.isEmpty());
}

void TestRepairRegister::typingThroughALockWait_data() { waitingsave::addLockWaitRounds(); }

// 정비내용 of line 1 typed (배터리), that of line 2 clicked while another PC
// holds the database, 엔진 교체 typed during the save's wait, then 비고 of
// line 2 clicked and 브레이크 typed, and Return: keys and clicks as the X
// server and ibus send them, each word stored where it was typed.
void TestRepairRegister::typingThroughALockWait()
{
    auto f = open(QStringLiteral("000101"));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const qint64 line1 = f->RowKey(1).toLongLong(), line2 = f->RowKey(2).toLongLong();
    using namespace waitingsave;
    QCOMPARE(playLockWaitRound(f->spList, {Col::ColDetails, 1}, kBattery, {Col::ColDetails, 2}, kEngineSwap,
                               {Col::ColBigo, 2}, kBrake),
             (QStringList{kBattery.text, kEngineSwap.text, kBrake.text}));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line1}), kBattery.text);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line2}), kEngineSwap.text);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT bigo FROM carrepair WHERE seq = ?"), {line2}), kBrake.text);
    QVERIFY(env->messages.shown.isEmpty());
}

void TestRepairRegister::answeringTheWaitWithAKey_data() { waitingsave::addAnsweredRounds(); }

// 정비내용 of line 1 typed (배터리), that of line 2 clicked while another PC
// holds the database past the wait's question, 엔진 교체 typed during the
// wait; once the clerk has seen the question it is clicked (다시 시도 or
// 취소) with a Space sent with the click and 세차 after it. Retried or
// given up, all of it goes to line 2 through ibus, nothing as Latin letters,
// and line 1 stores its word once the clerk clicks it again.
void TestRepairRegister::answeringTheWaitWithAKey()
{
    QFETCH(int, answer);
    QFETCH(int, clicks);
    auto f = open(QStringLiteral("000101"));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const qint64 line1 = f->RowKey(1).toLongLong(), line2 = f->RowKey(2).toLongLong();
    using namespace waitingsave;
    const QString typed = kEngineSwap.text + kSpaceWash.text;
    QCOMPARE(answeredThroughALockWait(f->spList, {Col::ColDetails, 1}, kBattery, {Col::ColDetails, 2}, kEngineSwap,
                                      kSpaceWash, answer, display::Clicks(clicks)),
             (QStringList{kBattery.text, typed}));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line1}), kBattery.text);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line2}), typed);
}

void TestRepairRegister::typingAroundAClickReadLate_data() { waitingsave::addAroundClickRounds(); }

// 정비내용 of line 1 clicked and qox typed (배, ㅌ composing); then, while the
// program read nothing, jfl typed, 정비내용 of line 2 clicked and 엔진 교체
// typed (or the click and 엔진 교체 sent together): each word is stored in
// the line it was typed in.
void TestRepairRegister::typingAroundAClickReadLate()
{
    auto f = open(QStringLiteral("000101"));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const qint64 line1 = f->RowKey(1).toLongLong(), line2 = f->RowKey(2).toLongLong();
    const QStringList expected = waitingsave::aroundClickExpected(waitingsave::kBattery, waitingsave::kEngineSwap);
    QCOMPARE(waitingsave::playAroundClickRound(f->spList, {Col::ColDetails, 1}, waitingsave::kBattery, 3, {Col::ColDetails, 2},
                                               waitingsave::kEngineSwap),
             expected);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line1}), expected.at(0));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line2}), expected.at(1));
    QVERIFY(env->messages.shown.isEmpty());
}

void TestRepairRegister::typingStraightOnThroughSlowSaves_data() { slowsyncs::addRounds(); }

// Every sync of the database takes a while, and the clerk types straight on:
// 정비내용 and 비고 of line 1, 정비내용 and 비고 of line 2, 정비내용 of
// line 3, Enter. What is typed during a save is read after it in one go:
// each word is stored in the cell it was typed in, and nothing else changes.
void TestRepairRegister::typingStraightOnThroughSlowSaves()
{
    rfix::line(QStringLiteral("000101"), car1, QStringLiteral("2026-12-09"), 1, 9000, QStringLiteral("필터"));
    auto f = open(QStringLiteral("000101"));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    QVERIFY(f->IsEntryRow(4));
    const QList<waitingsave::Typed> words = slowsyncs::clerksWords();
    const QList<waitingsave::Cell> cells{{Col::ColDetails, 1}, {Col::ColBigo, 1}, {Col::ColDetails, 2},
                                         {Col::ColBigo, 2}, {Col::ColDetails, 3}};
    QList<slowsyncs::Step> steps;
    for (qsizetype i = 0; i < cells.size(); ++i) steps << slowsyncs::Step{cells.at(i), words.at(i)};
    QStringList keys;
    for (int row = 1; row <= 3; ++row) keys << f->RowKey(row);
    const QString bigo3 = dbfix::text(QStringLiteral("SELECT bigo FROM carrepair WHERE seq = ?"), {keys[2].toLongLong()});
    const qint64 lines = dbfix::count(QStringLiteral("carrepair"));
    QVERIFY(slowsyncs::typeStraightOn(f->spList, steps) > 0);
    QStringList stored;
    for (const QString& key : keys)
        for (const char* col : {"details", "bigo"})
            stored << dbfix::text(QStringLiteral("SELECT %1 FROM carrepair WHERE seq = ?").arg(QLatin1String(col)),
                                  {key.toLongLong()});
    QCOMPARE(stored, (QStringList{words[0].text, words[1].text, words[2].text, words[3].text, words[4].text, bigo3}));
    QCOMPARE(dbfix::count(QStringLiteral("carrepair")), lines);
    QVERIFY(env->messages.shown.isEmpty());
}

// Two registers side by side in the main window's area. 정비내용 of line 1
// of the left one is typed, then 정비내용 of line 1 of the right one clicked
// while another PC holds the database: the left one's editor closes as the
// keyboard moves away, and its save waits. The wait's question comes up over
// the left register, whose save it is, not over the one clicked; answered
// 다시 시도, the save is made.
void TestRepairRegister::questionOverTheWindowWhoseSaveWaits()
{
    QMainWindow host;
    auto* area = new QMdiArea(&host);
    host.setCentralWidget(area);
    QPointer<FSRepair_save> left = open(QStringLiteral("000101")).release();
    QPointer<QMdiSubWindow> leftSub = childWindow(area, left);
    QPointer<FSRepair_save> right = open(QStringLiteral("000102")).release();
    QPointer<QMdiSubWindow> rightSub = childWindow(area, right);
    host.resize(1400, 1000);
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    leftSub->setGeometry(0, 0, area->width() / 2, 520);
    rightSub->setGeometry(area->width() / 2, 0, area->width() / 2, 520);
    waitingsave::settle();
    const qint64 line1 = left->RowKey(1).toLongLong();
    testime::FakeIbus ime;
    for (grid::SpreadGrid* g : {left->spList, right->spList})
        QVERIFY(g->viewport()->rect().contains(g->visualRect(g->model()->index(0, Col::ColDetails - 1))));
    waitingsave::clickCell(left->spList, Col::ColDetails, 1);
    waitingsave::settle();
    QVERIFY(leftSub->isAncestorOf(QApplication::focusWidget()));
    waitingsave::type(ime, {QStringLiteral("rear"), {}});
    bool seen = false;
    QPoint offLeft(-1, -1);
    {
        OtherPcLock lock;
        QVERIFY(lock.held());
        dbBusyHooks().askRetry = [&](const QString& question) {
            QTimer::singleShot(0, qApp, [&] {
                QWidget* q = shownQuestion(&host);
                if (!q) return;
                offLeft = shownCentre(q, &host) - shownCentre(leftSub, &host);
                QWidget* answer = nullptr;
                seen = QTest::qWaitFor([&] { return (answer = waitingsave::seenQuestion()) != nullptr; }, 5000);
                if (seen) waitingsave::clickAnswer(answer, seam::kResRetry);
            });
            return AskWhileHeld(question);
        };
        const auto unhook = qScopeGuard([] { dbBusyHooks().askRetry = nullptr; });
        WaitSteps clock(lock, nullptr, SqliteDb::kBusyAskMs / SqliteDb::kBusyStepMs + WaitSteps::kStepsHeld);
        seam::Bindings bind;
        bind.clock = &clock;
        seam::ScopedBindings bound(bind);
        waitingsave::clickCell(right->spList, Col::ColDetails, 1);
        waitingsave::settle();
        QVERIFY(clock.steps >= WaitSteps::kStepsHeld);
    }
    waitingsave::settle();
    QVERIFY(seen);
    QVERIFY(!shownQuestion(&host));
    QVERIFY2(offLeft.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offLeft.x()).arg(offLeft.y())));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT details FROM carrepair WHERE seq = ?"), {line1}), QStringLiteral("rear"));
    QVERIFY(env->messages.shown.isEmpty());
    delete leftSub;
    delete rightSub;
}

QTEST_MAIN(TestRepairRegister)
#include "test_register.moc"
