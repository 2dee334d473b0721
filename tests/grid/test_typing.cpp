// Characters typed into a cell as key events whose key code is the character
// itself, as on-screen keyboards, remote desktops and key senders send them.
#include "fakeseams.h"
#include "spreadservices.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

using namespace grid;

class TestTyping : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitGridStyle(); }
    void charactersAsKeysFillTheCell_data();
    void charactersAsKeysFillTheCell();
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

QTEST_MAIN(TestTyping)
#include "test_typing.moc"
