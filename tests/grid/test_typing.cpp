// Characters typed into a cell as key events whose key code is the character
// itself, as on-screen keyboards, remote desktops and key senders send them;
// what a text cell takes of a typed, pasted or composed text.
#include "fakeseams.h"
#include "spreadservices.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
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
    QTest::addColumn<QString>("how");    // type, paste, compose
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("cell");   // shown while still typing, and stored
    QTest::newRow("typed past the end") << 4 << QString() << -1 << QStringLiteral("type") << QStringLiteral("abcdef")
                                        << QStringLiteral("abcd");
    QTest::newRow("hangul counts two") << 5 << QString() << -1 << QStringLiteral("type")
                                       << QStringLiteral("가나다") << QStringLiteral("가나");
    QTest::newRow("pasted lines join and are cut")
        << 10 << QString() << -1 << QStringLiteral("paste") << QStringLiteral("가나다\r\nabc\r\n라마")
        << QStringLiteral("가나다abc");
    QTest::newRow("pasted lines without a limit") << 0 << QString() << -1 << QStringLiteral("paste")
                                                  << QStringLiteral("앞줄\n\t뒷줄\n") << QStringLiteral("앞줄뒷줄");
    QTest::newRow("pasted into the middle") << 6 << QStringLiteral("abcd") << 2 << QStringLiteral("paste")
                                            << QStringLiteral("XYZ") << QStringLiteral("abXYcd");
    QTest::newRow("no half of a hangul") << 5 << QStringLiteral("ab") << 2 << QStringLiteral("paste")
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
    g.resize(400, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.activateWindow();
    g.setFocus();
    g.setActiveCell(1, 1);
    QTRY_VERIFY(QApplication::focusWidget() != &g);
    auto* le = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(le);
    if (caret >= 0) le->setCursorPosition(caret);
    if (how == QLatin1String("type")) {
        typeAsKeys(le, entered);
    } else if (how == QLatin1String("paste")) {
        QApplication::clipboard()->setText(entered);
        QTest::keyClick(le, Qt::Key_V, Qt::ControlModifier);
    } else {
        QInputMethodEvent ime;
        ime.setCommitString(entered);
        QApplication::sendEvent(le, &ime);
    }
    QCOMPARE(le->text(), cell);
    QTest::keyClick(le, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(g.text(1, 1), cell);
    QCOMPARE(changes.count(), cell == held ? 0 : 1);
}

QTEST_MAIN(TestTyping)
#include "test_typing.moc"
