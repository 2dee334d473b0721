// Characters typed into a cell as key events whose key code is the character
// itself, as on-screen keyboards, remote desktops and key senders send them;
// what a text cell takes of a typed, pasted or composed text; what a number
// cell takes of a typed or pasted figure.
#include "fakeseams.h"
#include "spreadservices.h"
#include "textentry.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QtTest>

using namespace grid;

class TestTyping : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitGridStyle(); }
    void charactersAsKeysFillTheCell_data();
    void charactersAsKeysFillTheCell();
    void enteredTextFitsTheCell_data();
    void enteredTextFitsTheCell();
    void figureEnteredIntoNumberCell_data();
    void figureEnteredIntoNumberCell();
    void pointTypedIntoWholeCell_data();
    void pointTypedIntoWholeCell();
    void rightClickWhileComposing();
    void refusedDropLeavesSource_data();
    void refusedDropLeavesSource();
};

namespace {
void typeAsKeys(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        const int key = int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &release);
        QApplication::processEvents();
    }
}

// Shows the grid and waits for the editor that permanent edit mode opens on
// cell (1,1); none when it did not open.
QLineEdit* openFirstCell(SpreadGrid& g)
{
    g.resize(400, 200);
    g.show();
    if (!QTest::qWaitForWindowExposed(&g)) return nullptr;
    g.activateWindow();
    g.setFocus();
    g.setActiveCell(1, 1);
    if (!QTest::qWaitFor([&g] { return QApplication::focusWidget() != &g; })) return nullptr;
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

// A grid whose first column holds figures of that many decimals, its first
// cell the figure held.
void numberCellGrid(SpreadGrid& g, int decimals, const QString& held)
{
    g.setMaxCols(2);
    CommonSpreadDesign(&g, false, true, false, true, true);
    g.setMaxRows(3);
    SetSpreadNumberCell(&g, 1, decimals, true, -1, true);
    g.setText(1, 1, held);
}

// Enters text into an open editor by one route: type (as keys), ctrl+v,
// shift+insert, menu (the editor's own 붙여넣기), drop, compose (an input
// method's commit).
void enterBy(QLineEdit* le, const QString& how, const QString& text)
{
    using testkeys::Entry;
    if (how == QLatin1String("type")) {
        typeAsKeys(le, text);
        return;
    }
    const Entry route = how == QLatin1String("ctrl+v")         ? Entry::CtrlV
                        : how == QLatin1String("shift+insert") ? Entry::ShiftInsert
                        : how == QLatin1String("menu")         ? Entry::Menu
                        : how == QLatin1String("drop")         ? Entry::Drop
                                                               : Entry::Compose;
    QVERIFY(route != Entry::Compose || how == QLatin1String("compose"));
    testkeys::enterBy(le, route, text);
}
}  // namespace

void TestTyping::charactersAsKeysFillTheCell_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("hangul") << QStringLiteral("가차관패");
    QTest::newRow("marks") << QStringLiteral("(주)A'B%");
}

void TestTyping::charactersAsKeysFillTheCell()
{
    QFETCH(QString, typed);
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(2);
    CommonSpreadDesign(&g, false, true, false, true, true);
    g.setMaxRows(3);
    g.resize(400, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.activateWindow();
    g.setFocus();
    g.setActiveCell(1, 1);
    QApplication::processEvents();
    typeAsKeys(g.viewport(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(g.text(1, 1), typed);
    QCOMPARE(g.activeRow(), 2);   // only Enter moved on
}

void TestTyping::enteredTextFitsTheCell_data()
{
    QTest::addColumn<int>("maxLen");     // the column's length, 0 for none
    QTest::addColumn<QString>("held");   // the cell's text before
    QTest::addColumn<int>("caret");      // where the entry goes; -1 over the whole text
    QTest::addColumn<QString>("how");    // type, ctrl+v, compose
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("cell");   // shown while still typing, and stored
    QTest::newRow("typed past the end") << 4 << QString() << -1 << QStringLiteral("type") << QStringLiteral("abcdef")
                                        << QStringLiteral("abcd");
    QTest::newRow("hangul counts two") << 5 << QString() << -1 << QStringLiteral("type")
                                       << QStringLiteral("가나다") << QStringLiteral("가나");
    QTest::newRow("pasted lines join and are cut")
        << 10 << QString() << -1 << QStringLiteral("ctrl+v") << QStringLiteral("가나다\r\nabc\r\n라마")
        << QStringLiteral("가나다abc");
    QTest::newRow("pasted lines without a limit") << 0 << QString() << -1 << QStringLiteral("ctrl+v")
                                                  << QStringLiteral("앞줄\n\t뒷줄\n") << QStringLiteral("앞줄뒷줄");
    QTest::newRow("pasted into the middle") << 6 << QStringLiteral("abcd") << 2 << QStringLiteral("ctrl+v")
                                            << QStringLiteral("XYZ") << QStringLiteral("abXYcd");
    QTest::newRow("no half of a hangul") << 5 << QStringLiteral("ab") << 2 << QStringLiteral("ctrl+v")
                                         << QStringLiteral("가나") << QStringLiteral("ab가");
    QTest::newRow("composed") << 3 << QString() << -1 << QStringLiteral("compose") << QStringLiteral("한글")
                              << QStringLiteral("한");
    // A longer text the cell already held stays as stored; nothing more goes in.
    QTest::newRow("typed into a longer text") << 4 << QStringLiteral("abcdef") << 6 << QStringLiteral("type")
                                              << QStringLiteral("g") << QStringLiteral("abcdef");
}

// A text cell takes no more than its column's length, counted as the text
// boxes count it, wherever the text comes from; the rest is cut as it is
// entered, line breaks are dropped, and what the cell shows is what it holds.
void TestTyping::enteredTextFitsTheCell()
{
    QFETCH(int, maxLen);
    QFETCH(QString, held);
    QFETCH(int, caret);
    QFETCH(QString, how);
    QFETCH(QString, entered);
    QFETCH(QString, cell);
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(2);
    CommonSpreadDesign(&g, false, true, false, true, true);
    g.setMaxRows(3);
    if (maxLen > 0) SetSpreadMaxLen(&g, 1, maxLen);
    g.setText(1, 1, held);
    QSignalSpy changes(&g, &SpreadGrid::change);
    QLineEdit* le = openFirstCell(g);
    QVERIFY(le);
    if (caret >= 0) le->setCursorPosition(caret);
    enterBy(le, how, entered);
    QCOMPARE(le->text(), cell);
    QTest::keyClick(le, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(g.text(1, 1), cell);
    QCOMPARE(changes.count(), cell == held ? 0 : 1);
}

void TestTyping::figureEnteredIntoNumberCell_data()
{
    QTest::addColumn<int>("decimals");      // the cell's
    QTest::addColumn<QString>("held");      // the cell's figure before
    // ctrl+v, shift+insert, menu (the editor's own), drop, type, backspace (at the end)
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("cell");      // shown while still typing, and stored
    QTest::addColumn<QString>("said");      // the box shown, empty for none
    const QString held = QStringLiteral("5");
    const QString range = QStringLiteral("값이 입력할 수 있는 범위(±999,999,999,999)를 벗어납니다.");
    const QString noFigure = QStringLiteral("숫자가 아닌 값은 입력할 수 없습니다.");
    QTest::newRow("20 digits, ctrl+v") << 0 << held << QStringLiteral("ctrl+v") << QStringLiteral("12345678901234567890")
                                       << held << range;
    QTest::newRow("grouped, ctrl+v") << 0 << held << QStringLiteral("ctrl+v") << QStringLiteral("1,000,000,000,000")
                                     << held << range;
    QTest::newRow("exponent, ctrl+v") << 0 << held << QStringLiteral("ctrl+v") << QStringLiteral("1e20") << held
                                      << range;
    QTest::newRow("below the range, ctrl+v") << 0 << held << QStringLiteral("ctrl+v") << QStringLiteral("-1000000000000")
                                             << held << range;
    QTest::newRow("20 digits, shift+insert") << 0 << held << QStringLiteral("shift+insert")
                                             << QStringLiteral("12345678901234567890") << held << range;
    QTest::newRow("grouped, menu") << 0 << held << QStringLiteral("menu") << QStringLiteral("1,000,000,000,000") << held
                                   << range;
    QTest::newRow("exponent, menu") << 0 << held << QStringLiteral("menu") << QStringLiteral("1e20") << held << range;
    QTest::newRow("20 digits, drop") << 0 << held << QStringLiteral("drop") << QStringLiteral("12345678901234567890")
                                     << held << range;
    QTest::newRow("the widest figure, ctrl+v") << 0 << held << QStringLiteral("ctrl+v") << QStringLiteral("999999999999")
                                               << QStringLiteral("999999999999") << QString();
    QTest::newRow("the widest figure, menu") << 0 << held << QStringLiteral("menu") << QStringLiteral("-999999999999")
                                             << QStringLiteral("-999999999999") << QString();
    // Typed keys past the range are refused one by one, without a box.
    QTest::newRow("typed") << 0 << held << QStringLiteral("type") << QStringLiteral("1000000000000")
                           << QStringLiteral("100000000000") << QString();
    QTest::newRow("typed 20 digits") << 0 << held << QStringLiteral("type") << QStringLiteral("12345678901234567890")
                                     << QStringLiteral("123456789012") << QString();
    // A pasted figure goes in with its value, its decimals rounded to the cell's.
    QTest::newRow("decimals rounded, ctrl+v") << 0 << held << QStringLiteral("ctrl+v") << QStringLiteral("1.5")
                                              << QStringLiteral("2") << QString();
    QTest::newRow("decimals rounded, menu") << 1 << held << QStringLiteral("menu") << QStringLiteral("-2.25")
                                            << QStringLiteral("-2.3") << QString();
    QTest::newRow("rounded past the range, ctrl+v") << 0 << held << QStringLiteral("ctrl+v")
                                                    << QStringLiteral("999999999999.5") << held << range;
    QTest::newRow("rounded within the range, ctrl+v") << 0 << held << QStringLiteral("ctrl+v")
                                                      << QStringLiteral("999999999999.4") << QStringLiteral("999999999999")
                                                      << QString();
    QTest::newRow("grouped, dropped after") << 0 << held << QStringLiteral("drop") << QStringLiteral("1,234.4")
                                            << QStringLiteral("51234") << QString();
    // Anything else is refused whole, and the box says why.
    QTest::newRow("letters, ctrl+v") << 0 << held << QStringLiteral("ctrl+v") << QStringLiteral("abc") << held
                                     << noFigure;
    QTest::newRow("letter inside, menu") << 0 << held << QStringLiteral("menu") << QStringLiteral("1x2") << held
                                         << noFigure;
    QTest::newRow("lines, shift+insert") << 0 << held << QStringLiteral("shift+insert") << QStringLiteral("12\n34")
                                         << held << noFigure;
    QTest::newRow("no grouping, drop") << 0 << held << QStringLiteral("drop") << QStringLiteral("12,34") << held
                                       << noFigure;
    QTest::newRow("exponent in range, ctrl+v") << 0 << held << QStringLiteral("ctrl+v") << QStringLiteral("1e3") << held
                                               << noFigure;
    // A cell with decimals takes one point (one without: pointTypedIntoWholeCell).
    QTest::newRow("point typed, one decimal") << 1 << held << QStringLiteral("type") << QStringLiteral("9.5.5")
                                              << QStringLiteral("9.5") << QString();
    QTest::newRow("a copied cell's line end, ctrl+v") << 0 << held << QStringLiteral("ctrl+v")
                                                      << QStringLiteral("1,234\r\n") << QStringLiteral("1234") << QString();
    // A figure the cell held past the range (an older file's) is edited down.
    QTest::newRow("edited down") << 0 << QStringLiteral("12345678901234") << QStringLiteral("backspace") << QString()
                                 << QStringLiteral("1234567890123") << QString();
}

// What enters a number cell's editor keeps its value or is refused whole: a
// figure past the range, however it comes; a paste or a drop of anything but
// a figure; a paste or a drop says why, and the cell keeps what it held.
void TestTyping::figureEnteredIntoNumberCell()
{
    QFETCH(int, decimals);
    QFETCH(QString, held);
    QFETCH(QString, how);
    QFETCH(QString, entered);
    QFETCH(QString, cell);
    QFETCH(QString, said);
    TestEnv env;
    SpreadGrid g;
    numberCellGrid(g, decimals, held);
    QLineEdit* le = openFirstCell(g);
    QVERIFY(le);
    const QPointer<QLineEdit> open(le);
    QCOMPARE(le->selectedText(), held);   // what is entered replaces it
    if (how == QLatin1String("backspace")) {
        QTest::keyClick(le, Qt::Key_End);
        QTest::keyClick(le, Qt::Key_Backspace);
    } else {
        enterBy(le, how, entered);
    }
    QApplication::processEvents();
    QCOMPARE(env.messages.shown.size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty()) QCOMPARE(env.messages.last(), said);
    // Offscreen the menu takes the window's focus, which closes the editor with its text.
    if (open && open->isVisible()) {
        QCOMPARE(open->text(), cell);
        QTest::keyClick(open, Qt::Key_Return);
        QApplication::processEvents();
    }
    QCOMPARE(g.text(1, 1), cell);
}

void TestTyping::pointTypedIntoWholeCell_data()
{
    QTest::addColumn<QString>("held");    // the cell's figure before
    QTest::addColumn<QString>("typed");   // empty: the editor opened and left as it was
    QTest::addColumn<QString>("taken");   // enter, tab, click (on the next row), commit (a form's commitEdit)
    QTest::addColumn<QString>("editor");  // shown while typing
    QTest::addColumn<double>("value");    // the cell's once taken
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("said");    // the box shown, empty for none
    const QString range = QStringLiteral("값이 입력할 수 있는 범위(±999,999,999,999)를 벗어납니다.");
    QTest::newRow("50.5, Enter") << "5" << "50.5" << "enter" << "50.5" << 51.0 << 0 << "";
    QTest::newRow("12.6, Tab") << "5" << "12.6" << "tab" << "12.6" << 13.0 << 0 << "";
    QTest::newRow("-2.5, a click") << "5" << "-2.5" << "click" << "-2.5" << -3.0 << 0 << "";
    QTest::newRow("0.4, a form's key") << "5" << "0.4" << "commit" << "0.4" << 0.0 << 0 << "";
    QTest::newRow("second point refused") << "5" << "1.2.6" << "enter" << "1.26" << 1.0 << 0 << "";
    // The range is that of the figure as rounded: the key that takes it past
    // only once rounded is refused with the box, as its paste is.
    QTest::newRow("rounded within the range") << "5" << "999999999999.4" << "enter" << "999999999999.4"
                                              << 999999999999.0 << 0 << "";
    QTest::newRow("rounded past the range") << "5" << "999999999999.5" << "enter" << "999999999999." << 999999999999.0
                                            << 0 << range;
    QTest::newRow("rounded below the range") << "5" << "-999999999999.7" << "tab" << "-999999999999."
                                             << -999999999999.0 << 0 << range;
    // A finer figure the cell held, only shown in the editor, is kept.
    QTest::newRow("held figure left as it was") << "12.345" << "" << "enter" << "12.345" << 12.345 << 0 << "";
    // So too in a cell with decimals: Enter is no choice of a rounded figure.
    QTest::newRow("held finer figure, decimals") << "12.345" << "" << "enter" << "12.345" << 12.345 << 2 << "";
}

// A point typed into a number cell without decimals is taken, and the figure
// is rounded half away from zero when the edit is taken, however it is
// taken: the figure a paste of the same text gives.
void TestTyping::pointTypedIntoWholeCell()
{
    QFETCH(QString, held);
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    QFETCH(QString, editor);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, said);
    TestEnv env;
    SpreadGrid g;
    numberCellGrid(g, decimals, held);
    QLineEdit* le = openFirstCell(g);
    QVERIFY(le);
    typeAsKeys(le, typed);
    QApplication::processEvents();
    QCOMPARE(env.messages.shown.size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty()) QCOMPARE(env.messages.last(), said);
    QCOMPARE(le->text(), editor);
    if (taken == QLatin1String("enter"))
        QTest::keyClick(le, Qt::Key_Return);
    else if (taken == QLatin1String("tab"))
        QTest::keyClick(le, Qt::Key_Tab);
    else if (taken == QLatin1String("click"))
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(1, 0)).center());
    else
        QVERIFY(g.commitEdit());
    QApplication::processEvents();
    QCOMPARE(g.sheet()->value(1, 1), value);
    QCOMPARE(env.messages.shown.size(), said.isEmpty() ? 0 : 1);
}

// A right-click in a cell while a syllable is being composed puts the syllable
// into the cell once, even when the input method sends it again on its reset,
// and shows the editor's menu; Escape closes the menu only.
void TestTyping::rightClickWhileComposing()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(2);
    CommonSpreadDesign(&g, false, true, false, true, true);
    g.setMaxRows(3);
    QPointer<QLineEdit> le = openFirstCell(g);
    QVERIFY(le);
    typeAsKeys(le, QStringLiteral("31"));
    QInputMethodEvent composing(QStringLiteral("정"), {});
    QApplication::sendEvent(le, &composing);
    const QPoint at(le->width() - 4, le->height() / 2);
    QTest::mousePress(le, Qt::RightButton, {}, at);
    QContextMenuEvent menuAt(QContextMenuEvent::Mouse, at, le->mapToGlobal(at));
    QApplication::sendEvent(le, &menuAt);
    QTest::mouseRelease(le, Qt::RightButton, {}, at);
    QInputMethodEvent again;
    again.setCommitString(QStringLiteral("정"));
    QApplication::sendEvent(le, &again);
    QVERIFY(le);
    QCOMPARE(le->text(), QStringLiteral("31정"));
    QMenu* menu = nullptr;
    QVERIFY(QTest::qWaitFor([&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(le && QApplication::focusWidget() == le);
    QTest::keyClick(le, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(g.text(1, 1), QStringLiteral("31정"));
}

void TestTyping::refusedDropLeavesSource_data()
{
    QTest::addColumn<bool>("number");    // a number cell, else a text cell of 4 bytes
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("cell");   // the editor afterwards
    QTest::addColumn<int>("told");       // what the drag's source is told
    QTest::newRow("memo text onto a number cell") << true << QStringLiteral("xyz memo") << QStringLiteral("5")
                                                  << int(Qt::IgnoreAction);
    QTest::newRow("figure onto a number cell") << true << QStringLiteral("12") << QStringLiteral("512")
                                               << int(Qt::MoveAction);
    QTest::newRow("cut to the text cell's length") << false << QStringLiteral("abcdef") << QStringLiteral("5abc")
                                                   << int(Qt::CopyAction);
    QTest::newRow("into a full text cell") << false << QStringLiteral("abcdef") << QStringLiteral("5abc")
                                           << int(Qt::IgnoreAction);
}

// A drop a cell refuses is no move: the box the text was dragged from keeps it.
void TestTyping::refusedDropLeavesSource()
{
    QFETCH(bool, number);
    QFETCH(QString, dragged);
    QFETCH(QString, cell);
    QFETCH(int, told);
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(2);
    CommonSpreadDesign(&g, false, true, false, true, true);
    g.setMaxRows(3);
    if (number)
        SetSpreadNumberCell(&g, 1, 0, true, -1, true);
    else
        SetSpreadMaxLen(&g, 1, 4);
    g.setText(1, 1, told == int(Qt::IgnoreAction) && !number ? QStringLiteral("5abc") : QStringLiteral("5"));
    QPointer<QLineEdit> le = openFirstCell(g);
    QVERIFY(le);
    le->setCursorPosition(int(le->text().size()));
    le->deselect();
    QCOMPARE(int(testkeys::dropAsMove(le, dragged)), told);
    QApplication::processEvents();
    if (le && le->isVisible()) QCOMPARE(le->text(), cell);
}

QTEST_MAIN(TestTyping)
#include "test_typing.moc"
