#include "fakeseams.h"
#include "formhelpers.h"
#include "spreadmenu.h"
#include "spreadservices.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

using namespace grid;

class TestEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitGridStyle(); }
    void typingReplacesAndEnterMovesOn_data();
    void typingReplacesAndEnterMovesOn();
    void editModeHandlerPutsOldTextBack();
    void tabReportsTheCellLeft();
    void leaveCellCancel();
    void lockedCellsRefuseTyping();
    void rightClickOpensMenu();
    void headerClickSorts();
    void doubleClickAndEnterReachTheForm();
    void comboPickIsAChange();
    void comboTypedToTheEnd();
    void pickListKeepsKeysInTheCell_data();
    void pickListKeepsKeysInTheCell();
    void pickCellKeepsStoredValue_data();
    void pickCellKeepsStoredValue();
    void pickCellMarksStoredValue();
    void formKeysBeforeAPickCell_data();
    void formKeysBeforeAPickCell();
    void frozenColumnsStayInView();
    void frozenCellsEditInPlace_data();
    void frozenCellsEditInPlace();
    void leavingByKeyCommitsLikeEnter_data();
    void leavingByKeyCommitsLikeEnter();
    void tabLeaveHandlerPutsOldTextBack();
    void tabLeaveCancelKeepsCellInEditMode();
    void leaveHandlerKeepsTheCell_data();
    void leaveHandlerKeepsTheCell();
    void arrowsMoveUntilTyping_data();
    void arrowsMoveUntilTyping();
    void commitEditTakesTheOpenCell_data();
    void commitEditTakesTheOpenCell();
    void tabLeavesDialogGridAtItsEnds_data();
    void tabLeavesDialogGridAtItsEnds();
    void tabLeavesListInForm();
};

namespace {
// An entry register: quantity x price = amount (computed, locked).
void design(SpreadGrid& g)
{
    g.setMaxCols(3);
    CommonSpreadDesign(&g, false, true, false, true, true);
    g.setMaxRows(3);
    SetSpreadNumberCell(&g, 1, 0, true, -1, true);
    SetSpreadNumberCell(&g, 2, 0, true, -1, true);
    SetSpreadNumberCell(&g, 3, 0, true, -1, true);
    g.sheet()->setFormula(3, -1, QStringLiteral("RC1*RC2"));
    LockSpreadCol(&g, 3, true, true);
    g.resize(400, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.activateWindow();
    g.setFocus();
}

// A register's drop-down column (column 2) in permanent edit mode, Enter moving on.
void pickDesign(SpreadGrid& g, const QStringList& items)
{
    g.setMaxCols(3);
    CommonSpreadDesign(&g, false, true, false, true, true);
    g.setMaxRows(3);
    g.setEditModePermanent(true);
    g.setEditModeReplace(true);
    g.setEnterAction(EnterAction::Next);
    CellStyle st = StyleType(CellType::Combo);
    st.set |= CellStyle::FItems;
    st.items = items;
    g.sheet()->applyStyle(2, -1, st);
}

QLineEdit* editor(SpreadGrid& g)
{
    QApplication::processEvents();
    return g.findChild<QLineEdit*>();
}

void type(SpreadGrid& g, const QString& text)
{
    QLineEdit* e = editor(g);
    QVERIFY(e);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
    QApplication::processEvents();
}
}  // namespace

void TestEntry::typingReplacesAndEnterMovesOn_data()
{
    QTest::addColumn<int>("enter");   // EnterAction
    QTest::addColumn<int>("nextCol");
    QTest::addColumn<int>("nextRow");
    QTest::newRow("down") << int(EnterAction::Down) << 1 << 2;
    QTest::newRow("next column") << int(EnterAction::Next) << 2 << 1;
}

void TestEntry::typingReplacesAndEnterMovesOn()
{
    QFETCH(int, enter);
    QFETCH(int, nextCol);
    QFETCH(int, nextRow);
    TestEnv env;
    SpreadGrid g;
    design(g);
    g.setEnterAction(EnterAction(enter));
    g.setText(1, 1, QStringLiteral("5"));
    g.setText(2, 1, QStringLiteral("1000"));
    QSignalSpy changes(&g, &SpreadGrid::change);
    g.setActiveCell(1, 1);
    QTest::qWait(1);
    type(g, QStringLiteral("12"));
    QCOMPARE(g.text(1, 1), QStringLiteral("12"));   // replaced, not appended
    QCOMPARE(g.sheet()->displayText(3, 1), QStringLiteral("12,000"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(g.activeCol(), nextCol);
    QCOMPARE(g.activeRow(), nextRow);
    QVERIFY(editor(g));   // edit mode stays on in the next cell
}

void TestEntry::editModeHandlerPutsOldTextBack()
{
    TestEnv env;
    SpreadGrid g;
    design(g);
    g.setText(1, 1, QStringLiteral("7"));
    QList<QList<int>> events;
    connect(&g, &SpreadGrid::editMode, this, [&](int col, int row, int mode, bool changed) {
        events.append({col, row, mode, changed ? 1 : 0});
        if (mode == 0 && changed && g.sheet()->value(col, row) > 100)
            g.sheet()->setText(col, row, g.editOldText());   // refuse: the old text comes back
    });
    g.setActiveCell(1, 1);
    type(g, QStringLiteral("500"));
    QCOMPARE(g.text(1, 1), QStringLiteral("7"));
    QCOMPARE(g.text(3, 1), QStringLiteral("0"));
    QVERIFY(events.size() >= 2);
    QCOMPARE(events[0], (QList<int>{1, 1, 1, 0}));
    QCOMPARE(events[1], (QList<int>{1, 1, 0, 1}));
}

// Tab out of an editor: the cell left is reported with its old text before
// the next one is edited, and the next cell's edit is reported in turn.
void TestEntry::tabReportsTheCellLeft()
{
    TestEnv env;
    SpreadGrid g;
    design(g);
    g.setEditModePermanent(true);
    g.setText(1, 1, QStringLiteral("7"));
    QList<QList<int>> events;
    QStringList olds;
    connect(&g, &SpreadGrid::editMode, this, [&](int col, int row, int mode, bool changed) {
        events.append({col, row, mode, changed ? 1 : 0});
        if (mode == 0) olds << g.editOldText();
    });
    g.setActiveCell(1, 1);
    QLineEdit* e = editor(g);
    QVERIFY(e);
    QTest::keyClicks(e, QStringLiteral("8"));
    QTest::keyClick(e, Qt::Key_Tab);
    QTRY_COMPARE(g.activeCol(), 2);
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) && QApplication::focusWidget() != e);
    e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QTest::keyClicks(e, QStringLiteral("30"));
    QTest::keyClick(e, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(g.text(3, 1), QStringLiteral("240"));
    QVERIFY(events.contains(QList<int>{1, 1, 0, 1}));
    QVERIFY(events.contains(QList<int>{2, 1, 0, 1}));
    QCOMPARE(olds.value(0), QStringLiteral("7"));
    QCOMPARE(olds.value(1), QString());
}

void TestEntry::leaveCellCancel()
{
    TestEnv env;
    SpreadGrid g;
    design(g);
    bool refuse = true;
    QList<int> seen;
    connect(&g, &SpreadGrid::leaveCell, this, [&](int col, int row, int nc, int nr, bool* cancel) {
        seen = {col, row, nc, nr};
        *cancel = refuse;
    });
    g.setActiveCell(1, 1);
    QApplication::processEvents();
    g.setActiveCell(2, 2);
    QCOMPARE(seen, (QList<int>{1, 1, 2, 2}));
    QCOMPARE(g.activeCol(), 1);
    QCOMPARE(g.activeRow(), 1);
    refuse = false;
    g.setActiveCell(2, 2);
    QCOMPARE(g.activeCol(), 2);
}

void TestEntry::lockedCellsRefuseTyping()
{
    TestEnv env;
    SpreadGrid g;
    design(g);
    g.setText(1, 2, QStringLiteral("2"));
    g.setText(2, 2, QStringLiteral("3"));
    g.setActiveCell(3, 2);
    QApplication::processEvents();
    QTest::keyClicks(g.viewport(), QStringLiteral("99"));
    QApplication::processEvents();
    QCOMPARE(g.text(3, 2), QStringLiteral("6"));
}

void TestEntry::rightClickOpensMenu()
{
    TestEnv env;
    QWidget form;
    form.setObjectName(QStringLiteral("FR41015"));
    SpreadGrid* g = new SpreadGrid(&form);
    g->setObjectName(QStringLiteral("spList"));
    g->setMaxCols(2);
    g->setMaxRows(3);
    g->setText(1, 1, QStringLiteral("A"));
    g->sheet()->setCellTag(0, 2, kSubTotalTag);
    connect(g, &SpreadGrid::mouseUp, &form, [&](int button, int, int) {
        if (button == 2) ShowSpreadMenu(&form, g, false, {}, false, true);
    });
    QStringList shown;
    SetPopupMenuRunner([&](QMenu* m, const QPoint&) {
        for (QAction* a : m->actions()) shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return 6;
    });
    form.resize(300, 200);
    g->resize(300, 200);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, QPoint(30, 10));
    SetPopupMenuRunner({});
    QCOMPARE(shown.first(), QStringLiteral("그리드 【줄높이】변경"));
    QVERIFY(shown.contains(QStringLiteral("【소계】숨김/보기")));
    QVERIFY(g->sheet()->rowHidden(2));
    QVERIFY(!g->sheet()->rowHidden(1));
}

void TestEntry::headerClickSorts()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(2);
    CommonSpreadDesign(&g, true, true, true, true, true);
    g.setMaxRows(3);
    const char* names[] = {"박", "김", "이"};
    for (int r = 1; r <= 3; ++r) g.setText(1, r, QString::fromUtf8(names[r - 1]));
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy after(&g, &SpreadGrid::afterUserSort);
    auto* h = g.horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, 5));
    QCOMPARE(after.count(), 1);
    QCOMPARE(g.text(1, 1), QStringLiteral("김"));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, 5));
    QCOMPARE(g.text(1, 1), QStringLiteral("이"));
}

void TestEntry::doubleClickAndEnterReachTheForm()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(2);
    CommonSpreadDesign(&g, true, true, true, true, true);
    g.setMaxRows(3);
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy dbl(&g, &SpreadGrid::dblClick);
    QList<int> keys;
    connect(&g, &SpreadGrid::keyPress, this, [&](int* k) { keys << *k; });
    const QRect r = g.visualRect(g.sheet()->index(1, 1));
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(dbl.count(), 1);
    QCOMPARE(dbl.first().at(0).toInt(), 2);
    QCOMPARE(dbl.first().at(1).toInt(), 2);
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Return);
    QCOMPARE(keys, QList<int>{13});
    QVERIFY(!g.findChild<QLineEdit*>() || !g.findChild<QLineEdit*>()->isVisible());   // a list is read-only
}

void TestEntry::comboPickIsAChange()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(2);
    CommonSpreadDesign(&g, false, true, false, true, true);
    g.setMaxRows(2);
    CellStyle st = StyleType(CellType::Combo);
    st.set |= CellStyle::FItems;
    st.items = QStringList{QStringLiteral("남"), QStringLiteral("여")};
    g.sheet()->applyStyle(2, -1, st);
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy changes(&g, &SpreadGrid::change);
    g.setActiveCell(2, 1);
    QApplication::processEvents();
    auto* cb = g.findChild<QComboBox*>();
    QVERIFY(cb);
    cb->setCurrentIndex(1);
    emit cb->activated(1);
    QApplication::processEvents();
    QCOMPARE(g.text(2, 1), QStringLiteral("여"));
    QCOMPARE(changes.count(), 1);
}

// Typing the item ("0.5") in a closed drop-down cell selects as it goes and
// takes the whole item when the cell is left, not the first one matched.
void TestEntry::comboTypedToTheEnd()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(2);
    CommonSpreadDesign(&g, false, true, false, true, true);
    g.setMaxRows(2);
    g.setEditModePermanent(true);
    g.setEnterAction(EnterAction::Next);
    CellStyle st = StyleType(CellType::Combo);
    st.set |= CellStyle::FItems;
    st.items = QStringList{QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("1")};
    g.sheet()->applyStyle(1, -1, st);
    g.setText(1, 1, QStringLiteral("1"));
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.activateWindow();
    g.setFocus();
    QSignalSpy modes(&g, &SpreadGrid::editMode);
    g.setActiveCell(1, 1);
    QTest::qWait(1);
    auto* cb = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(cb);
    QTest::keyClicks(cb, QStringLiteral("0.5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(g.text(1, 1), QStringLiteral("0.5"));
    QCOMPARE(g.activeCol(), 2);
    int left = 0;
    for (const QList<QVariant>& m : modes)
        if (m.at(0).toInt() == 1 && m.at(2).toInt() == 0) ++left;
    QCOMPARE(left, 1);   // left once, with the whole item
}

void TestEntry::pickListKeepsKeysInTheCell_data()
{
    QTest::addColumn<QList<int>>("keys");   // key | modifiers, pressed in the open cell
    QTest::addColumn<bool>("listShown");     // its list shown after them
    QTest::addColumn<QString>("shown");      // the item highlighted after them
    QTest::addColumn<int>("end");            // the key that ends the choice
    QTest::addColumn<QString>("cell");       // the cell's text after it
    QTest::addColumn<int>("col");            // where the keyboard is then (row 2 throughout)
    const int up = Qt::Key_Up, down = Qt::Key_Down, ctrl = int(Qt::ControlModifier), alt = int(Qt::AltModifier);
    const int tab = Qt::Key_Tab, enter = Qt::Key_Return, esc = Qt::Key_Escape;
    QTest::newRow("up, up, tab") << QList<int>{up, up} << false << QStringLiteral("0") << tab << QStringLiteral("0") << 3;
    QTest::newRow("up, enter") << QList<int>{up} << false << QStringLiteral("0.5") << enter << QStringLiteral("0.5") << 3;
    QTest::newRow("up, escape") << QList<int>{up} << false << QStringLiteral("0.5") << esc << QStringLiteral("1") << 2;
    QTest::newRow("down past the last") << QList<int>{down, down} << false << QStringLiteral("1") << tab
                                        << QStringLiteral("1") << 3;
    QTest::newRow("up past the first, down")
        << QList<int>{up, up, up, down} << false << QStringLiteral("0.5") << tab << QStringLiteral("0.5") << 3;
    QTest::newRow("ctrl+up, ctrl+down") << QList<int>{ctrl | up, ctrl | up, ctrl | down} << false
                                        << QStringLiteral("0.5") << tab << QStringLiteral("0.5") << 3;
    QTest::newRow("page up") << QList<int>{int(Qt::Key_PageUp)} << false << QStringLiteral("0") << tab
                             << QStringLiteral("0") << 3;
    QTest::newRow("home, page down") << QList<int>{int(Qt::Key_Home), int(Qt::Key_PageDown)} << false
                                     << QStringLiteral("1") << tab << QStringLiteral("1") << 3;
    QTest::newRow("ctrl+home, end") << QList<int>{ctrl | int(Qt::Key_Home), int(Qt::Key_End)} << false
                                    << QStringLiteral("1") << tab << QStringLiteral("1") << 3;
    QTest::newRow("ctrl+home") << QList<int>{ctrl | int(Qt::Key_Home)} << false << QStringLiteral("0") << enter
                               << QStringLiteral("0") << 3;
    // Alt+Down and F4 show the list; its own keys move in it. Tab takes the
    // highlighted item and moves on; Enter there takes it and stays.
    QTest::newRow("up, alt+down, tab") << QList<int>{up, alt | down} << true << QStringLiteral("0.5") << tab
                                       << QStringLiteral("0.5") << 3;
    QTest::newRow("alt+down, up, up, tab") << QList<int>{alt | down, up, up} << true << QStringLiteral("0") << tab
                                           << QStringLiteral("0") << 3;
    QTest::newRow("f4, up, shift+tab") << QList<int>{int(Qt::Key_F4), up} << true << QStringLiteral("0.5")
                                       << int(Qt::Key_Backtab) << QStringLiteral("0.5") << 1;
    QTest::newRow("alt+down, up, enter") << QList<int>{alt | down, up} << true << QStringLiteral("0.5") << enter
                                         << QStringLiteral("0.5") << 2;
    // Alt+Up shows the list as Alt+Down does: it does not step to the item above.
    QTest::newRow("up, alt+up, tab") << QList<int>{up, alt | up} << true << QStringLiteral("0.5") << tab
                                     << QStringLiteral("0.5") << 3;
    QTest::newRow("alt+up, up, up, tab") << QList<int>{alt | up, up, up} << true << QStringLiteral("0") << tab
                                         << QStringLiteral("0") << 3;
}

// In an open drop-down cell the vertical keys go through its items and the
// cell stays open; Alt+Down and F4 show its list, where the keys are the
// list's. The value is taken by Tab or Enter (and the keyboard moves on as the
// register does; Enter in the shown list only closes it) or dropped by
// Escape. No key leaves the row meanwhile.
void TestEntry::pickListKeepsKeysInTheCell()
{
    QFETCH(QList<int>, keys);
    QFETCH(bool, listShown);
    QFETCH(QString, shown);
    QFETCH(int, end);
    QFETCH(QString, cell);
    QFETCH(int, col);
    TestEnv env;
    SpreadGrid g;
    pickDesign(g, {QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("1")});
    for (int r = 1; r <= 3; ++r) g.setText(2, r, QStringLiteral("1"));
    QStringList left;
    connect(&g, &SpreadGrid::editMode, &g, [&](int c, int r, int mode, bool) {
        if (mode == 0) left << QStringLiteral("%1,%2").arg(c).arg(r);
    });
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.activateWindow();
    g.setFocus();
    g.setActiveCell(2, 2);
    QComboBox* cb = nullptr;
    QTRY_VERIFY((cb = qobject_cast<QComboBox*>(QApplication::focusWidget())));
    for (int k : keys) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k & ~int(Qt::KeyboardModifierMask)),
                        Qt::KeyboardModifiers(k & int(Qt::KeyboardModifierMask)));
        QApplication::processEvents();
    }
    QCOMPARE(cb->view()->isVisible(), listShown);
    if (!listShown) QCOMPARE(QApplication::focusWidget(), cb);   // the cell is still open
    QCOMPARE(listShown ? cb->view()->currentIndex().data().toString() : cb->currentText(), shown);
    QCOMPARE(QStringLiteral("%1,%2").arg(g.activeCol()).arg(g.activeRow()), QStringLiteral("2,2"));
    QVERIFY(left.isEmpty());
    for (int r : {1, 3}) QCOMPARE(g.text(2, r), QStringLiteral("1"));
    QTest::keyClick(listShown ? QApplication::focusWidget() : cb, Qt::Key(end));
    QApplication::processEvents();
    QCOMPARE(g.text(2, 2), cell);
    QCOMPARE(left, QStringList{QStringLiteral("2,2")});
    QCOMPARE(QStringLiteral("%1,%2").arg(g.activeCol()).arg(g.activeRow()), QStringLiteral("%1,2").arg(col));
}

void TestEntry::pickCellKeepsStoredValue_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("how");      // how the cell is left
    QTest::addColumn<QString>("shown");    // what the open cell shows
    QTest::addColumn<QString>("cell");     // the cell's text afterwards
    const QStringList forms{QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("1")};
    const QStringList reasons{QString(), QStringLiteral("병가"), QStringLiteral("결혼")};
    for (const char* how : {"tab", "enter", "escape", "click elsewhere"}) {
        QTest::addRow("figure, %s", how) << forms << "0.75" << how << "0.75 ??" << "0.75";
        QTest::addRow("name, %s", how) << reasons << "옛사유" << how << "옛사유 ??" << "옛사유";
        QTest::addRow("in the list, %s", how) << reasons << "병가" << how << "병가" << "병가";
        QTest::addRow("empty, %s", how) << forms << "" << how << "" << "";
    }
    // A pick writes what was picked.
    QTest::newRow("figure, up, tab") << forms << "0.75" << "up, tab" << "0.75 ??" << "1";
    QTest::newRow("name, up, enter") << reasons << "옛사유" << "up, enter" << "옛사유 ??" << "결혼";
    QTest::newRow("figure, mouse") << forms << "0.75" << "mouse 0" << "0.75 ??" << "0";
    QTest::newRow("name, mouse") << reasons << "옛사유" << "mouse 1" << "옛사유 ??" << "병가";
    QTest::newRow("name, mouse on the empty item") << reasons << "옛사유" << "mouse 0" << "옛사유 ??" << "";
    QTest::newRow("name, mouse on itself") << reasons << "옛사유" << "mouse 3" << "옛사유 ??" << "옛사유";
    // An item Up and Down only showed is not taken: a click on another row or
    // the form's commit before an action keeps the stored value.
    for (const char* how : {"click elsewhere", "commit"}) {
        QTest::addRow("in the list, down, %s", how) << reasons << "병가" << QStringLiteral("down, %1").arg(QLatin1String(how)) << "병가"
                                                    << "병가";
        QTest::addRow("figure, down, up, up, down, %s", how)
            << forms << "0.75" << QStringLiteral("down, up, up, down, %1").arg(QLatin1String(how)) << "0.75 ??" << "0.75";
        QTest::addRow("name, up, %s", how) << reasons << "옛사유" << QStringLiteral("up, %1").arg(QLatin1String(how)) << "옛사유 ??"
                                           << "옛사유";
    }
}

// A drop-down cell whose stored text its list no longer holds shows it marked
// and keeps it when left without a pick (Tab, Enter, Escape, a click on another
// cell): no change is told, so a register writes nothing. A pick is a change;
// an item only stepped to with Up or Down is not, unless Tab or Enter takes it.
void TestEntry::pickCellKeepsStoredValue()
{
    QFETCH(QStringList, items);
    QFETCH(QString, stored);
    QFETCH(QString, how);
    QFETCH(QString, shown);
    QFETCH(QString, cell);
    TestEnv env;
    SpreadGrid g;
    pickDesign(g, items);
    g.setText(2, 2, stored);
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.activateWindow();
    g.setFocus();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.sheet()->index(1, 1)).center());
    QComboBox* cb = nullptr;
    QTRY_VERIFY((cb = qobject_cast<QComboBox*>(QApplication::focusWidget())));
    const QString opened = cb->currentText();
    QSignalSpy changes(&g, &SpreadGrid::change);
    QList<bool> left;
    connect(&g, &SpreadGrid::editMode, &g, [&](int, int, int mode, bool changed) {
        if (mode == 0) left << changed;
    });
    if (how.startsWith(QLatin1String("mouse"))) {
        const int item = how.section(QLatin1Char(' '), 1).toInt();
        cb->showPopup();
        QTRY_VERIFY(cb->view()->isVisible());
        QAbstractItemView* list = cb->view();
        const QPoint at = list->visualRect(list->model()->index(item, 0)).center();
        QTest::mouseMove(list->viewport(), at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    } else {
        for (const QString& k : how.split(QStringLiteral(", "))) {
            if (k == QLatin1String("click elsewhere")) {
                QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.sheet()->index(2, 0)).center());
                continue;
            }
            if (k == QLatin1String("commit")) {
                QVERIFY(g.commitEdit());
                continue;
            }
            const Qt::Key key = k == QLatin1String("tab")      ? Qt::Key_Tab
                                : k == QLatin1String("enter")  ? Qt::Key_Return
                                : k == QLatin1String("escape") ? Qt::Key_Escape
                                : k == QLatin1String("down")   ? Qt::Key_Down
                                                               : Qt::Key_Up;
            QTest::keyClick(QApplication::focusWidget(), key);
        }
    }
    QApplication::processEvents();
    QCOMPARE(g.text(2, 2), cell);
    QCOMPARE(changes.count(), cell == stored ? 0 : 1);
    for (bool changed : left) QCOMPARE(changed, cell != stored);
    QCOMPARE(opened, shown);
}

// The cell shows a stored text its list lacks as the record dialogs do: marked.
void TestEntry::pickCellMarksStoredValue()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(2);
    CommonSpreadDesign(&g, false, true, false, true, true);
    g.setMaxRows(3);
    CellStyle st = StyleType(CellType::Combo);
    st.set |= CellStyle::FItems;
    st.items = QStringList{QStringLiteral("0"), QStringLiteral("1")};
    g.sheet()->applyStyle(1, -1, st);
    g.sheet()->setColWidth(-1, 10);
    const QStringList stored{QStringLiteral("0.75"), QStringLiteral("1")};
    const QStringList seen{QStringLiteral("0.75 ??"), QStringLiteral("1")};
    for (int r = 1; r <= 2; ++r) {
        g.setText(1, r, stored[r - 1]);
        g.setText(2, r, seen[r - 1]);   // a plain text cell showing the same
    }
    g.resize(400, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.setActiveCell(2, 3);
    QApplication::processEvents();
    for (int r = 1; r <= 2; ++r) {
        const QImage pick = g.viewport()->grab(g.visualRect(g.sheet()->index(r - 1, 0))).toImage();
        const QImage text = g.viewport()->grab(g.visualRect(g.sheet()->index(r - 1, 1))).toImage();
        QVERIFY2(pick == text, qPrintable(seen[r - 1]));
    }
    QCOMPARE(g.text(1, 1), QStringLiteral("0.75"));   // the sheet holds the value as stored
}

void TestEntry::formKeysBeforeAPickCell_data()
{
    QTest::addColumn<bool>("open");         // the cell's editor open (edit mode permanent), else the grid has the keyboard
    QTest::addColumn<QList<int>>("first");  // key | modifiers pressed before, in the cell
    QTest::addColumn<bool>("formF4");       // the form has an F4 of its own
    QTest::addColumn<int>("key");           // key | modifiers pressed then
    QTest::addColumn<QString>("ran");       // what the form ran
    QTest::addColumn<bool>("shown");        // the cell's list shown then
    QTest::addColumn<QString>("cell");      // the cell's text then
    const int up = Qt::Key_Up, down = Qt::Key_Down, alt = int(Qt::AltModifier), f4 = Qt::Key_F4;
    const QString formF4 = QStringLiteral("F4"), one = QStringLiteral("1"), half = QStringLiteral("0.5");
    for (const bool open : {true, false}) {
        const QByteArray in = open ? "open cell: " : "grid: ";
        // The form's F4 comes before the cell's list; without one, F4 shows it.
        QTest::newRow(in + "F4, the form's") << open << QList<int>{} << true << f4 << formF4 << false << one;
        QTest::newRow(in + "F4, the cell's") << open << QList<int>{} << false << f4 << QString() << true << one;
        // Alt+Up shows the list as Alt+Down does.
        QTest::newRow(in + "alt+down") << open << QList<int>{} << true << (alt | down) << QString() << true << one;
        QTest::newRow(in + "alt+up") << open << QList<int>{} << true << (alt | up) << QString() << true << one;
    }
    // With the cell's list shown and another item highlighted: the form's F4
    // closes it, the cell keeping its value; without one, the list's own F4
    // takes the highlighted item.
    QTest::newRow("shown list: F4, the form's") << true << QList<int>{alt | down, up} << true << f4 << formF4 << false
                                                << one;
    QTest::newRow("shown list: F4, the list's") << true << QList<int>{alt | down, up} << false << f4 << QString()
                                                << false << half;
    // Alt+Up closes the list as Alt+Down does, also where the form has an F4.
    for (const bool withF4 : {true, false}) {
        const QByteArray form = withF4 ? ", a form with F4" : "";
        QTest::newRow("shown list: alt+up" + form) << true << QList<int>{alt | down, up} << withF4 << (alt | up)
                                                   << QString() << false << half;
        QTest::newRow("shown list: alt+down" + form) << true << QList<int>{alt | up, up} << withF4 << (alt | down)
                                                     << QString() << false << half;
        QTest::newRow("open cell: alt+up" + form) << true << QList<int>{} << withF4 << (alt | up) << QString() << true
                                                  << one;
    }
}

// A register's form sees its keys before a drop-down cell of its grid: where
// the form has an F4, it runs whether the cell is open, its list shown or the
// grid has the keyboard, and the cell keeps its value; where it has none, F4
// is the cell's, as Alt+Down and Alt+Up are.
void TestEntry::formKeysBeforeAPickCell()
{
    QFETCH(bool, open);
    QFETCH(QList<int>, first);
    QFETCH(bool, formF4);
    QFETCH(int, key);
    QFETCH(QString, ran);
    QFETCH(bool, shown);
    QFETCH(QString, cell);
    struct Form : QWidget {
        SpreadGrid* g = new SpreadGrid(this);
        bool ownF4 = false;
        QStringList ran;
        Form() { (new QVBoxLayout(this))->addWidget(g); }
        void keyPressEvent(QKeyEvent* e) override
        {
            if (ownF4 && e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier) {
                g->commitEdit();
                ran << QStringLiteral("F4");
                return;
            }
            QWidget::keyPressEvent(e);
        }
    };
    TestEnv env;
    Form f;
    f.ownF4 = formF4;
    SpreadGrid& g = *f.g;
    g.setMaxCols(3);
    CommonSpreadDesign(&g, false, true, false, true, true);
    g.setMaxRows(3);
    g.setEditModePermanent(open);
    g.setActionKeyEnabled(2, true);   // the grid's own F4 on a drop-down cell
    CellStyle st = StyleType(CellType::Combo);
    st.set |= CellStyle::FItems;
    st.items = QStringList{QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("1")};
    g.sheet()->applyStyle(2, -1, st);
    for (int r = 1; r <= 3; ++r) g.setText(2, r, QStringLiteral("1"));
    f.resize(300, 200);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    g.setFocus();
    g.setActiveCell(2, 2);
    if (open) QTRY_VERIFY(qobject_cast<QComboBox*>(QApplication::focusWidget()));
    else QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&g));
    const auto press = [&f](int k) {
        QTest::keyClick(f.windowHandle(), Qt::Key(k & ~int(Qt::KeyboardModifierMask)),
                        Qt::KeyboardModifiers(k & int(Qt::KeyboardModifierMask)));
        QApplication::processEvents();
    };
    for (int k : first) press(k);
    press(key);
    QCOMPARE(f.ran.join(u','), ran);
    auto* cb = g.findChild<QComboBox*>();
    QCOMPARE(cb && cb->view()->isVisible(), shown);
    if (shown) cb->hidePopup();
    QApplication::processEvents();
    g.commitEdit();
    QCOMPARE(g.text(2, 2), cell);
    QCOMPARE(QStringLiteral("%1,%2").arg(g.activeCol()).arg(g.activeRow()), QStringLiteral("2,2"));
}

void TestEntry::frozenColumnsStayInView()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(30);
    g.setMaxRows(5);
    for (int c = 1; c <= 30; ++c) g.setText(c, 1, QStringLiteral("c%1").arg(c));
    g.setFrozenCols(2);
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    auto* frozen = g.findChild<QTableView*>(QStringLiteral("frozenColumns"));
    QVERIFY(frozen);
    QVERIFY(frozen->isVisible());
    QVERIFY(!frozen->isColumnHidden(1));
    QVERIFY(frozen->isColumnHidden(2));
    g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    QVERIFY(g.leftCol() > 3);
    QCOMPARE(frozen->indexAt(QPoint(5, 5)).column(), 0);   // column 1 still shown
    QSignalSpy dbl(&g, &SpreadGrid::dblClick);
    QTest::mouseDClick(frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(g.sheet()->index(0, 1)).center());
    QCOMPARE(dbl.count(), 1);
    QCOMPARE(dbl.first().at(0).toInt(), 2);
    g.setFrozenCols(0);
    QVERIFY(!frozen->isVisible());
}

void TestEntry::frozenCellsEditInPlace_data()
{
    QTest::addColumn<bool>("byDoubleClick");
    QTest::newRow("typing") << false;
    QTest::newRow("double click") << true;
}

// A frozen cell is edited where it stands, over the scrolled grid, and the
// grid keeps its sideways scroll.
void TestEntry::frozenCellsEditInPlace()
{
    QFETCH(bool, byDoubleClick);
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(30);
    g.setMaxRows(5);
    for (int c = 1; c <= 30; ++c) g.setText(c, 2, QStringLiteral("c%1").arg(c));
    g.setFrozenCols(2);
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.activateWindow();
    g.setFocus();
    auto* frozen = g.findChild<QTableView*>(QStringLiteral("frozenColumns"));
    QVERIFY(frozen);
    const int scrolled = g.horizontalScrollBar()->maximum();
    g.horizontalScrollBar()->setValue(scrolled);
    QApplication::processEvents();
    QSignalSpy changes(&g, &SpreadGrid::change);
    const QModelIndex cell = g.sheet()->index(1, 1);   // column 2, row 2
    if (byDoubleClick) {
        const QPoint at = frozen->visualRect(cell).center();
        QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(frozen->viewport(), Qt::LeftButton, {}, at);
    } else {
        g.setActiveCell(2, 2);
        QTest::keyClick(&g, Qt::Key_X);
    }
    QApplication::processEvents();
    QCOMPARE(g.activeCol(), 2);
    QCOMPARE(g.activeRow(), 2);
    QLineEdit* ed = editor(g);
    QVERIFY(ed);
    QVERIFY(ed->isVisible());
    QVERIFY(frozen->viewport()->isAncestorOf(ed));   // not hidden under the frozen columns
    QCOMPARE(ed->geometry().center(), frozen->visualRect(cell).center());
    QCOMPARE(g.horizontalScrollBar()->value(), scrolled);
    ed->selectAll();
    QTest::keyClicks(ed, QStringLiteral("new"));
    QTest::keyClick(ed, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(g.text(2, 2), QStringLiteral("new"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(g.horizontalScrollBar()->value(), scrolled);
}

namespace {
// The open editor (a closed one may linger until deleted, hidden).
QLineEdit* liveEditor(SpreadGrid& g)
{
    QTest::qWait(1);
    for (QLineEdit* e : g.findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

// An entry register of text cells whose edit-left handler normalises what was
// typed (as the registers do with dates), recording the events in order.
struct Register {
    SpreadGrid g;
    QStringList events;
    Register()
    {
        g.setMaxCols(3);
        CommonSpreadDesign(&g, false, true, false, true, true);
        g.setMaxRows(3);
        g.setEditModePermanent(true);
        g.setEditModeReplace(true);
        QObject::connect(&g, &SpreadGrid::editMode, &g, [this](int col, int row, int mode, bool changed) {
            events << QStringLiteral("edit%1 %2,%3").arg(mode).arg(col).arg(row);
            if (mode == 0 && changed) g.setText(col, row, QStringLiteral("<%1>").arg(g.text(col, row)));
        });
        QObject::connect(&g, &SpreadGrid::leaveCell, &g, [this](int col, int row, int nc, int nr, bool*) {
            events << QStringLiteral("leave %1,%2>%3,%4").arg(col).arg(row).arg(nc).arg(nr);
        });
        g.resize(400, 200);
        g.show();
    }
    // Puts the cell in edit mode, with the events so far forgotten.
    bool start(int col, int row)
    {
        if (!QTest::qWaitForWindowExposed(&g)) return false;
        g.activateWindow();
        g.setFocus();
        g.setActiveCell(col, row);
        QLineEdit* e = liveEditor(g);
        events.clear();
        return e && e->isVisible() && e->hasFocus();
    }
};
}  // namespace

void TestEntry::leavingByKeyCommitsLikeEnter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("fromCol");
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("toCol");
    QTest::addColumn<int>("toRow");
    QTest::newRow("enter") << int(Qt::Key_Return) << 0 << 1 << 1 << 1 << 2;
    QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << 1 << 1 << 2 << 1;
    QTest::newRow("tab at row end") << int(Qt::Key_Tab) << 0 << 3 << 1 << 1 << 2;
    QTest::newRow("shift+tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 2 << 2 << 1 << 2;
    QTest::newRow("down") << int(Qt::Key_Down) << 0 << 2 << 1 << 2 << 2;
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << 2 << 2 << 2 << 1;
}

// Every way out of an edited cell commits the text and raises edit-left, then
// leave-cell, before edit mode starts in the next cell.
void TestEntry::leavingByKeyCommitsLikeEnter()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(int, fromCol);
    QFETCH(int, fromRow);
    QFETCH(int, toCol);
    QFETCH(int, toRow);
    TestEnv env;
    Register r;
    QVERIFY(r.start(fromCol, fromRow));
    QLineEdit* e = liveEditor(r.g);
    QTest::keyClicks(e, QStringLiteral("5"));
    QTest::keyClick(e, Qt::Key(key), Qt::KeyboardModifiers(mods));
    QApplication::processEvents();
    QCOMPARE(r.g.text(fromCol, fromRow), QStringLiteral("<5>"));
    const QString from = QStringLiteral("%1,%2").arg(fromCol).arg(fromRow);
    const QString to = QStringLiteral("%1,%2").arg(toCol).arg(toRow);
    QTRY_COMPARE(r.events, (QStringList{QStringLiteral("edit0 ") + from, QStringLiteral("leave ") + from + u'>' + to,
                                     QStringLiteral("edit1 ") + to}));
    QCOMPARE(r.g.activeCol(), toCol);
    QCOMPARE(r.g.activeRow(), toRow);
    QLineEdit* next = liveEditor(r.g);
    QVERIFY(next && next->isVisible());
    QCOMPARE(next->text(), r.g.text(toCol, toRow));
    // Edit mode in the new cell is tracked: its own leaving raises its own events.
    r.events.clear();
    QTest::keyClicks(next, QStringLiteral("7"));
    QTest::keyClick(next, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(r.g.text(toCol, toRow), QStringLiteral("<7>"));
    QVERIFY(!r.events.isEmpty());
    QCOMPARE(r.events.first(), QStringLiteral("edit0 ") + to);
}

void TestEntry::tabLeaveHandlerPutsOldTextBack()
{
    TestEnv env;
    Register r;
    r.g.setText(1, 1, QStringLiteral("old"));
    connect(&r.g, &SpreadGrid::editMode, &r.g, [&](int col, int row, int mode, bool) {
        if (mode == 0) r.g.setText(col, row, r.g.editOldText());   // refused: the old text comes back
    });
    QVERIFY(r.start(1, 1));
    QLineEdit* e = liveEditor(r.g);
    QTest::keyClicks(e, QStringLiteral("new"));
    QTest::keyClick(e, Qt::Key_Tab);
    QApplication::processEvents();
    QCOMPARE(r.g.text(1, 1), QStringLiteral("old"));
    QCOMPARE(r.g.activeCol(), 2);
}

void TestEntry::tabLeaveCancelKeepsCellInEditMode()
{
    TestEnv env;
    Register r;
    bool refuse = true;
    connect(&r.g, &SpreadGrid::leaveCell, &r.g, [&](int, int, int, int, bool* cancel) { *cancel = refuse; });
    QVERIFY(r.start(1, 1));
    QLineEdit* e = liveEditor(r.g);
    QTest::keyClicks(e, QStringLiteral("5"));
    QTest::keyClick(e, Qt::Key_Tab);
    QApplication::processEvents();
    QCOMPARE(r.g.text(1, 1), QStringLiteral("<5>"));   // committed even though the move was refused
    QCOMPARE(r.g.activeCol(), 1);
    QCOMPARE(r.g.activeRow(), 1);
    QCOMPARE(r.g.currentIndex(), r.g.sheet()->index(0, 0));
    QLineEdit* again = liveEditor(r.g);
    QVERIFY(again && again->isVisible());   // edit mode is permanent: back in the same cell
    QCOMPARE(again->text(), QStringLiteral("<5>"));
    refuse = false;
    QTest::keyClick(again, Qt::Key_Tab);
    QApplication::processEvents();
    QCOMPARE(r.g.activeCol(), 2);
}

void TestEntry::leaveHandlerKeepsTheCell_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("tab") << int(Qt::Key_Tab);
}

// A lookup that finds nothing puts the old text back and makes the cell it
// left the active one again: the key that ended the edit does not move on, so
// what is typed next goes into that cell once more.
void TestEntry::leaveHandlerKeepsTheCell()
{
    QFETCH(int, key);
    TestEnv env;
    Register r;
    r.g.setText(2, 1, QStringLiteral("old"));
    connect(&r.g, &SpreadGrid::editMode, &r.g, [&](int col, int row, int mode, bool) {
        if (mode != 0 || col != 2 || r.g.text(col, row) == QStringLiteral("<1001>")) return;
        r.g.setText(col, row, r.g.editOldText());
        r.g.setActiveCell(col, row);
    });
    QVERIFY(r.start(2, 1));
    QLineEdit* e = liveEditor(r.g);
    QTest::keyClicks(e, QStringLiteral("9999"));
    QTest::keyClick(e, Qt::Key(key));
    QApplication::processEvents();
    QCOMPARE(r.g.text(2, 1), QStringLiteral("old"));
    QCOMPARE(r.g.activeCol(), 2);
    QCOMPARE(r.g.activeRow(), 1);
    QLineEdit* again = liveEditor(r.g);
    QVERIFY(again && again->isVisible());
    QTest::keyClicks(again, QStringLiteral("1001"));
    QTest::keyClick(again, Qt::Key(key));
    QApplication::processEvents();
    QCOMPARE(r.g.text(2, 1), QStringLiteral("<1001>"));
    QVERIFY(r.g.activeCol() != 2 || r.g.activeRow() != 1);   // taken: the key moves on
}

void TestEntry::arrowsMoveUntilTyping_data()
{
    QTest::addColumn<int>("from");         // column of row 2 where the keys start
    QTest::addColumn<bool>("blank");       // that cell holds nothing
    QTest::addColumn<QString>("typed");    // typed there first
    QTest::addColumn<bool>("click");       // a click at the end of the editor's text first
    QTest::addColumn<bool>("ime");         // an input-method event first, with:
    QTest::addColumn<QString>("preedit");  // the syllable it composes (none: an event with no text)
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("to");           // where the keyboard is then
    QTest::addColumn<QString>("editor");   // the open editor's text then
    const int left = Qt::Key_Left, right = Qt::Key_Right;
    const QString none;
    QTest::newRow("left") << 3 << false << none << false << false << none << QList<int>{left} << 2
                          << QStringLiteral("b2");
    QTest::newRow("left, left") << 3 << false << none << false << false << none << QList<int>{left, left} << 1
                                << QStringLiteral("a2");
    QTest::newRow("right, right") << 1 << false << none << false << false << none << QList<int>{right, right} << 3
                                  << QStringLiteral("c2");
    QTest::newRow("down, left, left") << 3 << false << none << false << false << none
                                      << QList<int>{int(Qt::Key_Down), left, left} << 1 << QStringLiteral("a3");
    // An input method (ibus) sends events with no text; they are not typing.
    QTest::newRow("empty input method event, left, left")
        << 3 << false << none << false << true << none << QList<int>{left, left} << 1 << QStringLiteral("a2");
    QTest::newRow("empty input method event, right, right")
        << 1 << false << none << false << true << none << QList<int>{right, right} << 3 << QStringLiteral("c2");
    // Once typing started (a syllable being composed too), or the text was
    // clicked into, the keys move in the text.
    QTest::newRow("typed, left, right") << 2 << false << QStringLiteral("xy") << false << false << none
                                        << QList<int>{left, left, right} << 2 << QStringLiteral("xy");
    QTest::newRow("clicked, left") << 2 << false << none << true << false << none << QList<int>{left} << 2
                                   << QStringLiteral("b2");
    QTest::newRow("composing, left") << 2 << false << none << false << true << QStringLiteral("ㅎ")
                                     << QList<int>{left} << 2 << QString();   // the syllable replaces the cell's text
    // In an empty cell the syllable has no text to replace: composing alone is typing.
    QTest::newRow("composing in an empty cell, left")
        << 2 << true << none << false << true << QStringLiteral("ㅎ") << QList<int>{left} << 2 << QString();
}

// An editor that edit mode opened by itself on a cell the keyboard moved to
// lets the arrow keys move on as long as nothing was typed or clicked into it.
void TestEntry::arrowsMoveUntilTyping()
{
    QFETCH(int, from);
    QFETCH(bool, blank);
    QFETCH(QString, typed);
    QFETCH(bool, click);
    QFETCH(bool, ime);
    QFETCH(QString, preedit);
    QFETCH(QList<int>, keys);
    QFETCH(int, to);
    QFETCH(QString, editor);
    TestEnv env;
    Register r;
    for (int row = 1; row <= 3; ++row)
        for (int c = 1; c <= 3; ++c) r.g.setText(c, row, QStringLiteral("%1%2").arg(QChar(u'a' + c - 1)).arg(row));
    if (blank) r.g.setText(from, 2, QString());
    QVERIFY(r.start(from, 2));
    if (!typed.isEmpty()) QTest::keyClicks(liveEditor(r.g), typed);
    if (click) {
        QLineEdit* e = liveEditor(r.g);
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 2, e->height() / 2));
        QCOMPARE(e->cursorPosition(), int(e->text().size()));
    }
    if (ime) {
        QInputMethodEvent im(preedit, {});
        QApplication::sendEvent(liveEditor(r.g), &im);
    }
    for (int k : keys) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
        QApplication::processEvents();
    }
    const int row = keys.contains(int(Qt::Key_Down)) ? 3 : 2;
    QCOMPARE(QStringLiteral("%1,%2").arg(r.g.activeCol()).arg(r.g.activeRow()), QStringLiteral("%1,%2").arg(to).arg(row));
    QLineEdit* e = nullptr;
    QTRY_VERIFY((e = liveEditor(r.g)) && e->hasFocus());
    QCOMPARE(e->text(), editor);
    if (!typed.isEmpty() || click) {
        QCOMPARE(e->cursorPosition(), editor.size() - 1);
        return;
    }
    if (!preedit.isEmpty()) return;
    for (int row2 = 2; row2 <= 3; ++row2)   // passed through, nothing changed on the way
        for (int c = 1; c <= 3; ++c) QCOMPARE(r.g.text(c, row2), QStringLiteral("%1%2").arg(QChar(u'a' + c - 1)).arg(row2));
}

void TestEntry::commitEditTakesTheOpenCell_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("text");
    QTest::newRow("taken") << QString() << true << QStringLiteral("<5>");
    QTest::newRow("refused") << QStringLiteral("refuse") << false << QStringLiteral("old");
    QTest::newRow("cell kept") << QStringLiteral("keep") << false << QStringLiteral("old");
}

// What a form runs before saving or leaving: the cell being typed is taken as
// leaving it would take it, and a refusal of its edit-left handler is told.
void TestEntry::commitEditTakesTheOpenCell()
{
    QFETCH(QString, handler);
    QFETCH(bool, accepted);
    QFETCH(QString, text);
    TestEnv env;
    Register r;
    r.g.setText(2, 1, QStringLiteral("old"));
    connect(&r.g, &SpreadGrid::editMode, &r.g, [&](int col, int row, int mode, bool) {
        if (mode != 0 || handler.isEmpty()) return;
        r.g.setText(col, row, r.g.editOldText());
        if (handler == QStringLiteral("refuse")) r.g.refuseEdit();
        else r.g.setActiveCell(col, row);
    });
    QVERIFY(r.g.commitEdit());   // nothing open
    QVERIFY(r.start(2, 1));
    QTest::keyClicks(liveEditor(r.g), QStringLiteral("5"));
    QCOMPARE(r.g.commitEdit(), accepted);
    QCOMPARE(r.g.text(2, 1), text);
    QCOMPARE(r.events.value(0), QStringLiteral("edit0 2,1"));
    QCOMPARE(r.g.activeCol(), 2);   // no move after it
    QCOMPARE(r.g.activeRow(), 1);
    if (!accepted) QVERIFY(liveEditor(r.g));   // still typing in that cell
}

void TestEntry::tabLeavesDialogGridAtItsEnds_data()
{
    QTest::addColumn<bool>("typing");   // an editor open (entry grid) or a list
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("focus");   // where the focus goes: a control or "grid c,r"
    const int tab = Qt::Key_Tab, back = Qt::Key_Backtab, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    for (bool typing : {false, true}) {
        const char* k = typing ? "typing: " : "list: ";
        QTest::addRow("%stab at the last cell", k) << typing << 2 << 2 << tab << 0 << QStringLiteral("after");
        QTest::addRow("%sshift+tab at the first cell", k) << typing << 1 << 1 << back << shift << QStringLiteral("before");
        // A list leaves at once; a grid being typed into moves on inside.
        QTest::addRow("%stab inside", k) << typing << 2 << 1 << tab << 0 << (typing ? QStringLiteral("grid 1,2") : QStringLiteral("after"));
        QTest::addRow("%sshift+tab inside", k) << typing << 1 << 2 << back << shift << (typing ? QStringLiteral("grid 2,1") : QStringLiteral("before"));
        QTest::addRow("%sctrl+tab", k) << typing << 1 << 1 << tab << ctrl << QStringLiteral("after");
        QTest::addRow("%sctrl+shift+tab", k) << typing << 2 << 1 << back << (ctrl | shift) << QStringLiteral("before");
    }
}

// A grid inside a dialog is one stop of the dialog's tab chain.
void TestEntry::tabLeavesDialogGridAtItsEnds()
{
    QFETCH(bool, typing);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, focus);
    TestEnv env;
    QDialog d;
    auto* before = new QLineEdit(&d);
    auto* g = new SpreadGrid(&d);
    auto* after = new QPushButton(QStringLiteral("확인"), &d);
    auto* lay = new QVBoxLayout(&d);
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(g), static_cast<QWidget*>(after)})
        lay->addWidget(w);
    g->setMaxCols(3);
    CommonSpreadDesign(g, !typing, true, false, true, true);
    g->setMaxRows(2);
    g->sheet()->setColHidden(3, true);
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    g->setFocus();
    g->setActiveCell(col, row);
    QWidget* w = g;
    if (typing) QTRY_VERIFY((w = liveEditor(*g)) && w->hasFocus());
    QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(mods));
    QApplication::processEvents();
    QWidget* now = QApplication::focusWidget();
    if (focus == QStringLiteral("after")) QCOMPARE(now, after);
    else if (focus == QStringLiteral("before")) QCOMPARE(now, before);
    else {
        QVERIFY(now == g || g->isAncestorOf(now));
        QCOMPARE(QStringLiteral("grid %1,%2").arg(g->activeCol()).arg(g->activeRow()), focus);
    }
}

// A list on a form (not a dialog) is one stop of the form's tab chain too,
// while a form's entry grid keeps Tab for its cells.
void TestEntry::tabLeavesListInForm()
{
    TestEnv env;
    for (bool list : {true, false}) {
        QWidget form;
        auto* before = new QLineEdit(&form);
        auto* g = new SpreadGrid(&form);
        auto* after = new QPushButton(QStringLiteral("조회"), &form);
        auto* lay = new QVBoxLayout(&form);
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(g), static_cast<QWidget*>(after)})
            lay->addWidget(w);
        g->setMaxCols(3);
        CommonSpreadDesign(g, list, true, false, true, true);
        g->setMaxRows(2);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        g->setFocus();
        g->setActiveCell(1, 1);
        QWidget* w = g;
        if (!list) QTRY_VERIFY((w = liveEditor(*g)) && w->hasFocus());
        QTest::keyClick(w, Qt::Key_Tab);
        QApplication::processEvents();
        if (list) {
            QCOMPARE(QApplication::focusWidget(), after);
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), before);
        } else {
            QCOMPARE(g->activeCol(), 2);
            QCOMPARE(g->activeRow(), 1);
        }
    }
}

QTEST_MAIN(TestEntry)
#include "test_entry.moc"
