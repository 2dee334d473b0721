// Where the keyboard is in the registers and reports: the control or grid cell
// a window opens in, and where Tab, Shift+Tab and Enter take it from there.
#include "dbfixture.h"
#include "fbcos_save.h"
#include "fbinsa_save.h"
#include "fbsago_save.h"
#include "formregistry.h"
#include "formsarea.h"
#include "frmspprint_pagesetup.h"
#include "fr61015.h"
#include "fscaroil_save.h"
#include "fsrepair_save.h"
#include "globals.h"
#include "mainwindow.h"
#include "mdbfunc.h"
#include "spreadgrid.h"
#include "ucfindbox.h"
#include "zntext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(5);
    }
}

// The named control of the form the focus is in, or the grid cell
// "spList(col,row)" ("entry" for the entry row of a register).
QString focusIn(QWidget* form)
{
    QWidget* f = QApplication::focusWidget();
    for (QWidget* w = f; w && w != form; w = w->parentWidget()) {
        if (auto* g = qobject_cast<grid::SpreadGrid*>(w)) {
            const int row = g->activeRow();
            const bool entry = qobject_cast<EntryRowForm*>(form) && row == g->maxRows();
            return QStringLiteral("%1(%2,%3)").arg(g->objectName()).arg(g->activeCol())
                .arg(entry ? QStringLiteral("entry") : QString::number(row));
        }
    }
    // A composite control by its own name, not its inner box's.
    for (QWidget* w = f; w && w != form; w = w->parentWidget())
        if (qobject_cast<ucFindBox*>(w) || qobject_cast<ZnText*>(w)) return w->objectName();
    if (f && !f->objectName().isEmpty()) return f->objectName();
    return f ? QStringLiteral("<%1>").arg(QString::fromLatin1(f->metaObject()->className())) : QStringLiteral("<none>");
}

QWidget* makeForm(const QString& name)
{
    if (name == QLatin1String("FR61015")) {
        auto* f = new FR61015;
        // Names for the test's report only.
        f->cmbField[0]->setObjectName(QStringLiteral("maker"));
        f->cmbField[1]->setObjectName(QStringLiteral("size"));
        f->txtFind[0]->setObjectName(QStringLiteral("carFrom"));
        f->txtFind[1]->setObjectName(QStringLiteral("carTo"));
        f->ufProd->setObjectName(QStringLiteral("ufProd"));
        f->htPrice->setObjectName(QStringLiteral("htPrice"));
        for (QPushButton* b : {f->btnExcel, f->btnClose, f->btnQuery, f->btnPrint}) b->setObjectName(b->text().trimmed());
        return f;
    }
    if (name == QLatin1String("FSCarOil_save")) return new FSCarOil_save;
    if (name == QLatin1String("FBCos_save")) return new FBCos_save;
    return nullptr;
}

// The main window shown and active, with the form opened from its menu.
bool openInMain(FrmMain& main, const QString& form)
{
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main) || OpenMenuForm(form) != 1) return false;
    settle();
    return true;
}

// The form opened in the main window, its lines ready to be typed (the repair
// register takes its lines once a repairer is chosen).
QWidget* openRegister(FrmMain& main, const QString& form)
{
    if (!openInMain(main, form)) return nullptr;
    QWidget* w = FindOpenForm(form);
    if (auto* repair = qobject_cast<FSRepair_save*>(w)) {
        dbfix::exec(QStringLiteral("INSERT INTO customer (code, compname, compalias, part, taxmode) "
                                   "VALUES ('000101', '한빛정비', '한빛', 0, 1)"));
        repair->ufCust->FindName(QStringLiteral("000101"), QStringLiteral("0"));
        repair->ufCust_AfterFind(true);
        settle();
    }
    return w;
}

// The form's grid spList with the keyboard on its cell "col,row" (row 0: the last row).
grid::SpreadGrid* focusCell(QWidget* form, const QString& cell)
{
    auto* sp = form->findChild<grid::SpreadGrid*>(QStringLiteral("spList"));
    const int col = cell.section(QLatin1Char(','), 0, 0).toInt();
    int row = cell.section(QLatin1Char(','), 1, 1).toInt();
    if (row == 0) row = sp->maxRows();
    sp->setFocus();
    sp->setActiveCell(col, row);
    return sp;
}

// Keys pressed where the keyboard is, as a user presses them: a shown menu
// takes them, else the focused control, else the active window. With Alt
// the Alt key goes down and up around the key, as a keyboard reports it.
void pressKeys(QWidget* window, const QStringList& keys)
{
    for (const QString& name : keys) {
        if (name == QLatin1String("another window")) {
            // A window of its own comes forward, then closes.
            QLineEdit other;
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            other.close();
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            settle();
            continue;
        }
        const QKeyCombination k = QKeySequence::fromString(name)[0];
        const auto where = [window]() -> QWidget* {
            if (QWidget* popup = QApplication::activePopupWidget()) return popup;
            return QApplication::focusWidget() ? QApplication::focusWidget() : window;
        };
        const bool alt = k.keyboardModifiers() & Qt::AltModifier;
        if (alt) QTest::keyPress(where(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(where(), k.key(), k.keyboardModifiers());
        if (alt) QTest::keyRelease(where(), Qt::Key_Alt, Qt::NoModifier);
        settle();
    }
}

QStringList places(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* s : l) out << QString::fromUtf8(s);
    return out;
}

}  // namespace

class TestFocus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensWhereTypingStarts_data();
    void opensWhereTypingStarts();
    void keysMoveAsDesigned_data();
    void keysMoveAsDesigned();
    void tabGoesRoundEveryStop_data();
    void tabGoesRoundEveryStop();
    void windowBroughtForwardKeepsItsFocus_data();
    void windowBroughtForwardKeepsItsFocus();
    void reopenedMaximisedStartsWhereItOpens_data();
    void reopenedMaximisedStartsWhereItOpens();
    void menuGivesTheCellBack_data();
    void menuGivesTheCellBack();
    void menuKeepsWhatIsTyped_data();
    void menuKeepsWhatIsTyped();
    void wheelLeavesListsWithoutFocus_data();
    void wheelLeavesListsWithoutFocus();

private:
    TestEnv* env = nullptr;
    QMdiArea* area = nullptr;
};

void TestFocus::init()
{
    env = new TestEnv;
    dbfix::openNew(*env);
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    LoadInsaBaseCode();
    area = formsarea::open();
    area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(area));
}

void TestFocus::cleanup()
{
    formsarea::close(area);
    DBTerminate();
    delete env;
}

void TestFocus::opensWhereTypingStarts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("where");
    // A register opens in its entry row; one that lists nothing before its
    // supplier is chosen opens in the supplier box.
    QTest::newRow("유류출고") << QStringLiteral("FSCarOil_save") << QStringLiteral("spList(1,entry)");
    QTest::newRow("배차 및 출근") << QStringLiteral("FSAttend_save") << QStringLiteral("spList(1,entry)");
    QTest::newRow("정비내역") << QStringLiteral("FSRepair_save") << QStringLiteral("ufCust");
    // A list opens in its grid, where Enter opens the row.
    QTest::newRow("근무지코드 관리") << QStringLiteral("FBOffice_admin") << QStringLiteral("spList(1,1)");
    QTest::newRow("인사정보 등록") << QStringLiteral("FBInsa_admin") << QStringLiteral("spList(1,1)");
    QTest::newRow("차량정보 등록") << QStringLiteral("FBCar_admin") << QStringLiteral("spList(2,1)");
    QTest::newRow("교통사고 관리") << QStringLiteral("FBSaGo_admin") << QStringLiteral("spList(1,1)");
}

void TestFocus::opensWhereTypingStarts()
{
    QFETCH(QString, form);
    QFETCH(QString, where);
    // Rows for the lists (an empty one opens its add dialog).
    dbfix::exec(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode) VALUES ('0001', '김철수', 1)"));
    dbfix::car(QStringLiteral("서울70바1001"), QStringLiteral("1001"));
    dbfix::exec(QStringLiteral("INSERT INTO tvsago_mast (ucode, tvocode, dealdate) VALUES ('0001', 1, '2024-03-04')"));
    QCOMPARE(OpenMenuForm(form), 1);
    settle();
    QCOMPARE(focusIn(FindOpenForm(form)), where);
}

void TestFocus::keysMoveAsDesigned_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("start");  // a control's name, or "col,row" of spList (row 0: the last row)
    QTest::addColumn<QString>("text");   // typed into the start first
    QTest::addColumn<QList<int>>("keys");  // Qt keys; Shift+Tab is Key_Backtab
    QTest::addColumn<QStringList>("path");  // where the focus is after each key

    const int tab = Qt::Key_Tab, back = Qt::Key_Backtab, enter = Qt::Key_Return;
    // The report's own round: month, maker, size, product, price, the
    // buttons, the grid, then the vehicle range, and back where it started,
    // both ways.
    QTest::newRow("FR61015 Tab") << "FR61015" << "cmbMonth" << QString() << QList<int>(12, tab)
                                 << places({"maker", "size", "ufProd", "htPrice", "엑셀 F8", "닫기 &C", "조회 F5",
                                            "인쇄 F7", "spList(0,0)", "carFrom", "carTo", "cmbMonth"});
    QTest::newRow("FR61015 Shift+Tab") << "FR61015" << "ufProd" << QString() << QList<int>(12, back)
                                       << places({"size", "maker", "cmbMonth", "carTo", "carFrom", "spList(0,0)",
                                                  "인쇄 F7", "조회 F5", "닫기 &C", "엑셀 F8", "htPrice", "ufProd"});
    // Enter in the last field before the grid goes into the entry row.
    QTest::newRow("유류출고 Enter in 기본단가") << "FSCarOil_save" << "htPrice" << QString() << QList<int>{enter}
                                          << places({"spList(1,entry)"});
    QTest::newRow("유류출고 Tab into the grid") << "FSCarOil_save" << "ufProd" << QString() << QList<int>{tab, tab}
                                          << places({"htPrice", "spList(1,entry)"});
    // An empty number cell is left with Tab and Shift+Tab like any other.
    QTest::newRow("배차 Shift+Tab from empty 코스") << "FSAttend_save" << "3,0" << QString() << QList<int>{back}
                                             << places({"spList(1,entry)"});
    QTest::newRow("배차 Tab from empty 코스") << "FSAttend_save" << "3,0" << QString() << QList<int>{tab}
                                        << places({"spList(4,entry)"});
    QTest::newRow("배차 Enter from empty 코스") << "FSAttend_save" << "3,0" << QString() << QList<int>{enter}
                                          << places({"spList(4,entry)"});
    QTest::newRow("코스관리 Tab from empty 코스번호") << "FBCos_save" << "3,101" << QString() << QList<int>{tab, back}
                                            << places({"spList(4,101)", "spList(3,101)"});
    QTest::newRow("코스관리 Tab from a typed 코스번호") << "FBCos_save" << "3,1" << QStringLiteral("101") << QList<int>{tab}
                                              << places({"spList(4,1)"});
}

void TestFocus::keysMoveAsDesigned()
{
    QFETCH(QString, form);
    QFETCH(QString, start);
    QFETCH(QString, text);
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, path);
    QWidget* w = nullptr;
    if (form == QLatin1String("FSAttend_save")) {
        QCOMPARE(OpenMenuForm(form), 1);
        w = FindOpenForm(form);
    } else {
        w = makeForm(form);
        w->setAttribute(Qt::WA_DeleteOnClose);
        area->addSubWindow(w)->show();
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    }
    settle();
    if (start.contains(QLatin1Char(','))) {
        focusCell(w, start);
    } else {
        w->findChild<QWidget*>(start)->setFocus();
    }
    settle();
    if (!text.isEmpty()) QTest::keyClicks(QApplication::focusWidget(), text);
    QStringList seen;
    for (int k : keys) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        settle();
        seen << focusIn(w);
    }
    QCOMPARE(seen, path);
}

void TestFocus::tabGoesRoundEveryStop_data()
{
    QTest::addColumn<QString>("form");
    // Reports whose bars hold find, number or date boxes (controls with
    // fields of their own), in either bar.
    for (const char* f : {"FR61015", "FR61020", "FR61030", "FR51020", "FR51027", "FR22005", "FR22015", "FR32015",
                          "FR31035", "FR41015"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

// From the grid, Tab goes once round every control of the report that takes
// the focus and comes back to the grid; Shift+Tab goes the same round backwards.
void TestFocus::tabGoesRoundEveryStop()
{
    QFETCH(QString, form);
    QCOMPARE(OpenMenuForm(form), 1);
    QWidget* w = FindOpenForm(form);
    settle();
    QStringList stops;
    QHash<QWidget*, QString> names;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        bool inGrid = false;
        for (QWidget* p = c->parentWidget(); p != w; p = p->parentWidget())
            inGrid = inGrid || qobject_cast<grid::SpreadGrid*>(p);
        if (inGrid || !c->isVisibleTo(w) || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus) || c->focusProxy())
            continue;
        const QString name = QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(c->metaObject()->className()),
                                                          c->parentWidget()->objectName(), c->objectName());
        names.insert(c, name + QLatin1Char('#') + QString::number(stops.count(name) + 1));
        stops << name;
    }
    const auto walk = [&](Qt::Key key) {
        w->findChild<QWidget*>(QStringLiteral("spList"))->setFocus();
        settle();
        QStringList seen;
        for (qsizetype i = 0; i < names.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            settle();
            seen << names.value(QApplication::focusWidget(), QStringLiteral("<%1>").arg(focusIn(w)));
        }
        return seen;
    };
    const QStringList round = walk(Qt::Key_Tab);
    QStringList once = round;
    once.sort();
    QStringList all = names.values();
    all.sort();
    QCOMPARE(once, all);
    QCOMPARE(round.last(), names.value(w->findChild<QWidget*>(QStringLiteral("spList"))));
    QStringList backwards(round.crbegin() + 1, round.crend());
    backwards << round.last();
    QCOMPARE(walk(Qt::Key_Backtab), backwards);
}

void TestFocus::windowBroughtForwardKeepsItsFocus_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("first");  // done to the first window before the other opens
    for (const char* first : {"", "maximised", "title bar clicked"}) {
        QTest::newRow(qPrintable(QStringLiteral("배차 및 출근 ") + QString::fromLatin1(first)))
            << QStringLiteral("FSAttend_save") << QStringLiteral("FSCarOil_save") << QString::fromLatin1(first);
        QTest::newRow(qPrintable(QStringLiteral("유류출고 ") + QString::fromLatin1(first)))
            << QStringLiteral("FSCarOil_save") << QStringLiteral("FSAttend_save") << QString::fromLatin1(first);
    }
}

// A register chosen again from the window menu goes on in its entry row,
// never in its first control (근무지 변경…, the total strip); maximising it
// or clicking its title bar with a cell open leaves the keyboard there too.
void TestFocus::windowBroughtForwardKeepsItsFocus()
{
    QFETCH(QString, form);
    QFETCH(QString, other);
    QFETCH(QString, first);
    FrmMain main;
    QVERIFY(openInMain(main, form));
    QWidget* w = FindOpenForm(form);
    QCOMPARE(focusIn(w), QStringLiteral("spList(1,entry)"));
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (first == QLatin1String("maximised")) sub->showMaximized();
    if (first == QLatin1String("title bar clicked")) QTest::mouseClick(sub, Qt::LeftButton, {}, QPoint(sub->width() / 3, 8));
    settle();
    QCOMPARE(focusIn(w), QStringLiteral("spList(1,entry)"));
    QCOMPARE(OpenMenuForm(other), 1);
    settle();
    QVERIFY(FindOpenForm(other)->isAncestorOf(QApplication::focusWidget()));

    QMenu* menu = main.menuBar()->findChild<QMenu*>(QStringLiteral("mnuWindow"));
    emit menu->aboutToShow();
    for (QAction* a : menu->actions())
        if (a->text().startsWith(QStringLiteral("&1 "))) a->trigger();
    settle();
    QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), w);
    QCOMPARE(sub->isMaximized(), first == QLatin1String("maximised"));
    QCOMPARE(focusIn(w), QStringLiteral("spList(1,entry)"));
}

void TestFocus::reopenedMaximisedStartsWhereItOpens_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("where");
    QTest::newRow("정비내역") << QStringLiteral("FSRepair_save") << QStringLiteral("ufCust");
    QTest::newRow("유류출고") << QStringLiteral("FSCarOil_save") << QStringLiteral("spList(1,entry)");
    QTest::newRow("차량정보 등록") << QStringLiteral("FBCar_admin") << QStringLiteral("spList(2,1)");
    QTest::newRow("차량별 주유집계") << QStringLiteral("FR61015") << QStringLiteral("cmbMonth");
}

// A window closed maximised opens maximised the next time, with the keyboard
// where it opens at its normal size: typing and Enter go there.
void TestFocus::reopenedMaximisedStartsWhereItOpens()
{
    QFETCH(QString, form);
    QFETCH(QString, where);
    dbfix::car(QStringLiteral("서울70바1001"), QStringLiteral("1001"));
    FrmMain main;
    QVERIFY(openInMain(main, form));
    QWidget* w = FindOpenForm(form);
    QCOMPARE(focusIn(w), where);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    sub->showMaximized();
    settle();
    sub->close();
    settle();
    QVERIFY(!FindOpenForm(form));
    for (int again = 0; again < 2; ++again) {
        QCOMPARE(OpenMenuForm(form), 1);
        settle();
        w = FindOpenForm(form);
        QVERIFY(w);
        QVERIFY(qobject_cast<QMdiSubWindow*>(w->parentWidget())->isMaximized());
        QCOMPARE(focusIn(w), where);
        if (again == 0) w->close();
        settle();
    }
    if (form == QLatin1String("FSRepair_save")) {
        // The repairer's name is typed into its box; Enter there finds it,
        // never presses 삭제.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0001"));
        QCOMPARE(static_cast<FSRepair_save*>(w)->ufCust->Text(), QStringLiteral("0001"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        QVERIFY2(!env->messages.saw(QStringLiteral("삭제할 행을 먼저 선택하세요.")), qPrintable(env->messages.last()));
    }
}

void TestFocus::menuGivesTheCellBack_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("start");      // "col,row" of spList (row 0: the entry row)
    QTest::addColumn<QStringList>("keys");   // pressed with the cell open
    QTest::addColumn<QString>("next");       // where Right goes then
    const struct {
        const char* name;
        const char* form;
        const char* start;
        const char* next;
    } cells[] = {
        {"배차 및 출근 코스", "FSAttend_save", "3,0", "spList(4,entry)"},
        {"유류출고 수량", "FSCarOil_save", "2,0", "spList(3,entry)"},
        {"코스관리", "FBCos_save", "3,1", "spList(4,1)"},
        {"정비내역 내역", "FSRepair_save", "4,0", "spList(5,entry)"},
    };
    const struct {
        const char* name;
        QStringList keys;
    } ways[] = {
        {"Alt+T, Escape, Escape", {QStringLiteral("Alt+T"), QStringLiteral("Esc"), QStringLiteral("Esc")}},
        {"Alt+W, Escape, Escape", {QStringLiteral("Alt+W"), QStringLiteral("Esc"), QStringLiteral("Esc")}},
        {"Alt+T, Left, Escape, Escape",
         {QStringLiteral("Alt+T"), QStringLiteral("Left"), QStringLiteral("Esc"), QStringLiteral("Esc")}},
        // Over the titles with no drop-down (원격지원, 홈페이지).
        {"Alt+T, Right, Right, Escape, Escape",
         {QStringLiteral("Alt+T"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Esc"),
          QStringLiteral("Esc")}},
        // The window menu's number of the window the keyboard is in.
        {"Alt+W, 1", {QStringLiteral("Alt+W"), QStringLiteral("1")}},
        {"Alt+T, Escape, Alt+W, 1", {QStringLiteral("Alt+T"), QStringLiteral("Esc"), QStringLiteral("Alt+W"), QStringLiteral("1")}},
        {"another window", {QStringLiteral("another window")}},
    };
    for (const auto& c : cells)
        for (const auto& w : ways)
            QTest::addRow("%s, %s", c.name, w.name)
                << QString::fromLatin1(c.form) << QString::fromLatin1(c.start) << w.keys << QString::fromUtf8(c.next);
}

// A menu of the menu bar opened and cancelled from a cell being typed into
// gives the keyboard back to that cell: what is typed next lands there and
// the arrows move on from it.
void TestFocus::menuGivesTheCellBack()
{
    QFETCH(QString, form);
    QFETCH(QString, start);
    QFETCH(QStringList, keys);
    QFETCH(QString, next);
    FrmMain main;
    QWidget* w = openRegister(main, form);
    QVERIFY(w);
    grid::SpreadGrid* sp = focusCell(w, start);
    settle();
    QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    const QString at = focusIn(w);
    pressKeys(&main, keys);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(focusIn(w), at);
    pressKeys(&main, {QStringLiteral("Right")});
    QCOMPARE(focusIn(w), next);
    pressKeys(&main, {QStringLiteral("7")});
    auto* typed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(typed && sp->isAncestorOf(typed));
    QCOMPARE(typed->text(), QStringLiteral("7"));
    QCOMPARE(focusIn(w), next);
}

void TestFocus::menuKeepsWhatIsTyped_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("start");      // "col,row" of spList (row 0: the entry row)
    QTest::addColumn<bool>("selected");      // the typed text selected, as a click into the cell leaves it
    QTest::addColumn<QStringList>("keys");   // pressed with the cell open
    const struct {
        const char* name;
        const char* form;
        const char* start;
    } cells[] = {
        {"배차 및 출근 차량번호", "FSAttend_save", "4,0"},
        {"유류출고 수량", "FSCarOil_save", "2,0"},
        {"코스관리", "FBCos_save", "3,1"},
        {"정비내역 내역", "FSRepair_save", "4,0"},
    };
    // Over titles with no drop-down (원격지원, 홈페이지, 종료) and back onto one that has it.
    const struct {
        const char* keys;
        bool selected;
    } ways[] = {
        {"Alt+T, Esc, Esc", true},
        {"Alt+T, Right, Right, Esc, Esc", false},
        {"Alt+T, Right, Right, Esc, Esc", true},
        {"Alt+W, Right, Esc, Esc", false},
        {"Alt+W, Left, Esc, Esc", true},
        {"Alt+T, Right, Right, Right, Esc, Esc", true},
        {"Alt+T, Right, Left, Esc, Esc", false},
    };
    for (const auto& c : cells)
        for (const auto& w : ways)
            QTest::addRow("%s, %s%s", c.name, w.keys, w.selected ? ", text selected" : "")
                << QString::fromLatin1(c.form) << QString::fromLatin1(c.start) << w.selected
                << QString::fromLatin1(w.keys).split(QStringLiteral(", "));
}

// A menu walked over any titles of the menu bar and cancelled leaves the
// cell being typed into as it was: its text, its selection, and the typing
// going on there; the menu bar shows no highlight after.
void TestFocus::menuKeepsWhatIsTyped()
{
    QFETCH(QString, form);
    QFETCH(QString, start);
    QFETCH(bool, selected);
    QFETCH(QStringList, keys);
    FrmMain main;
    QWidget* w = openRegister(main, form);
    QVERIFY(w);
    focusCell(w, start);
    settle();
    QPointer<QLineEdit> le = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(le);
    QTest::keyClicks(le, QStringLiteral("31"));
    if (selected) le->selectAll();
    const QString at = focusIn(w);
    pressKeys(&main, keys);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(le && QApplication::focusWidget() == le);
    QCOMPARE(focusIn(w), at);
    QCOMPARE(le->text(), QStringLiteral("31"));
    QCOMPARE(le->selectedText(), selected ? QStringLiteral("31") : QString());
    pressKeys(&main, {QStringLiteral("5")});
    QVERIFY(le && QApplication::focusWidget() == le);
    QCOMPARE(le->text(), selected ? QStringLiteral("5") : QStringLiteral("315"));
    QCOMPARE(main.menuBar()->activeAction(), nullptr);
}

void TestFocus::wheelLeavesListsWithoutFocus_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("사원 신규입력") << QStringLiteral("FBInsa_save");
    QTest::newRow("교통사고 신규입력") << QStringLiteral("FBSaGo_save");
    QTest::newRow("유류출고") << QStringLiteral("FSCarOil_save");
    QTest::newRow("인사정보 등록") << QStringLiteral("FBInsa_admin");
    QTest::newRow("페이지 설정") << QStringLiteral("FrmSPPrint_PageSetup");
}

// The wheel turned over every drop-down list of a window, one after the
// other, with the keyboard elsewhere: none of them changes.
void TestFocus::wheelLeavesListsWithoutFocus()
{
    QFETCH(QString, form);
    dbfix::exec(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode) VALUES ('0001', '김철수', 1)"));
    dbfix::exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (1, '본사 주유탱크'), (2, '차고지 탱크')"));
    std::unique_ptr<QWidget> own;
    QWidget* w = nullptr;
    if (form == QLatin1String("FBInsa_save")) {
        auto* d = new FBInsa_save;
        own.reset(d);
        QVERIFY(d->SetFormMode(fmNew, nullptr, QString()));
    } else if (form == QLatin1String("FBSaGo_save")) {
        auto* d = new FBSaGo_save;
        own.reset(d);
        QVERIFY(d->SetFormMode(fmNew, nullptr, QStringLiteral("0")));
    } else if (form == QLatin1String("FrmSPPrint_PageSetup")) {
        own = std::make_unique<FrmSPPrint_PageSetup>();
    }
    if (own) {
        w = own.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    } else {
        QCOMPARE(OpenMenuForm(form), 1);
        settle();
        w = FindOpenForm(form);
    }
    QVERIFY(w);
    const QList<QComboBox*> boxes = w->findChildren<QComboBox*>();
    QStringList before;
    for (QComboBox* c : boxes) before << c->currentText();
    int turned = 0;
    for (QComboBox* c : boxes) {
        if (!c->isVisible() || !c->isEnabled()) continue;
        if (c->hasFocus() || c->isAncestorOf(QApplication::focusWidget())) {
            // The keyboard elsewhere: on the window's next control.
            c->nextInFocusChain()->setFocus();
            settle();
        }
        QWidget* under = c->isEditable() ? static_cast<QWidget*>(c->lineEdit()) : c;
        const QPoint at = under->rect().center();
        for (const int delta : {-120, 120, -120}) {
            QWheelEvent turn(at, under->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
            QApplication::sendEvent(under, &turn);
        }
        ++turned;
        settle();
    }
    QVERIFY(turned >= 1);
    QStringList after;
    for (QComboBox* c : boxes) after << c->currentText();
    QCOMPARE(after, before);
}

QTEST_MAIN(TestFocus)
#include "test_focus.moc"
