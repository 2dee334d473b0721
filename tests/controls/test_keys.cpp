// Keys as on-screen keyboards, remote desktops and key senders deliver them
// (the key code is the character itself), the focus sign of drop-down lists
// and typing while a list closes.
#include "comboenter.h"
#include "controlform.h"
#include "fakeseams.h"
#include "formsetup.h"
#include "ucfindbox.h"
#include "zncombo.h"
#include "zntext.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Each character as one key press and release whose key code is the
// character's own code (upper case for letters), with the character as text.
void typeAsKeys(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        const int key = int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}


// A desktop style that flashes the chosen entry before a list closes.
class FlashingStyle : public QProxyStyle {
public:
    FlashingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w, QStyleHintReturn* ret) const override
    {
        if (hint == SH_Menu_FlashTriggeredItem) return 1;
        return QProxyStyle::styleHint(hint, opt, w, ret);
    }
};
}  // namespace

class TestKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void charactersAsKeysAreText_data();
    void charactersAsKeysAreText();
    void mappedKeysStillMove();
    void focusedListsShowIt_data();
    void focusedListsShowIt();
    void typingRightAfterListClosesIsKept();
    void enterInFilterCombo_data();
    void enterInFilterCombo();
    void tabLeavesOpenList_data();
    void tabLeavesOpenList();
};

void TestKeys::initTestCase()
{
    QApplication::setStyle(new FlashingStyle);
    InstallControlStyle();
}

void TestKeys::charactersAsKeysAreText_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    // 가 and 관 end in 0x00 (no key), 차 and 패 in 0x28 (Down); ( is 0x28 too.
    for (const char* c : {"text", "find"}) {
        QTest::newRow((QByteArray(c) + " hangul").constData()) << QString::fromLatin1(c) << QStringLiteral("가차관패");
        QTest::newRow((QByteArray(c) + " marks").constData()) << QString::fromLatin1(c) << QStringLiteral("(주)A'B%");
    }
}

void TestKeys::charactersAsKeysAreText()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    TestEnv env;
    QWidget* ctl = nullptr;
    QLineEdit* box = nullptr;
    if (control == QStringLiteral("text")) {
        auto* t = new ZnText;
        box = t->txtBox();
        ctl = t;
    } else {
        auto* f = new ucFindBox;
        box = f->txtName();
        ctl = f;
    }
    Form form(ctl);
    box->setFocus();
    settle();
    typeAsKeys(box, typed);
    settle();
    QCOMPARE(box->text(), typed);
    QCOMPARE(QApplication::focusWidget(), box);
}

void TestKeys::mappedKeysStillMove()
{
    TestEnv env;
    auto* t = new ZnText;
    Form form(t);
    t->txtBox()->setFocus();
    settle();
    QTest::keyClick(t->txtBox(), Qt::Key_Down);
    settle();
    QCOMPARE(QApplication::focusWidget(), form.after);
}

void TestKeys::focusedListsShowIt_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::newRow("plain list") << QString();
    QTest::newRow("required list") << QStringLiteral("QComboBox { background: #FFFF80; font-weight: bold; }");
    QTest::newRow("required workplace") << QStringLiteral("QComboBox { background: #FFFF80; font: bold 12pt \"굴림\"; }");
}

void TestKeys::enterInFilterCombo_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

// Enter in a filter combo with its list closed moves on as Tab does, or runs
// the query; each combo's own filter, whatever form it stands on.
void TestKeys::enterInFilterCombo()
{
    QFETCH(int, key);
    auto* moves = new QComboBox;
    moves->addItems({QStringLiteral("[전체]"), QStringLiteral("1 신고")});
    comboenter::MovesOn(moves);
    Form form(moves);
    moves->setFocus();
    QTest::keyClick(moves, Qt::Key(key));
    settle();
    QVERIFY(form.after->hasFocus());

    auto* runs = new QComboBox;
    runs->addItem(QStringLiteral("전체창고"));
    int queries = 0;
    comboenter::Runs(runs, [&queries] { ++queries; });
    Form other(runs);
    runs->setFocus();
    QTest::keyClick(runs, Qt::Key(key));
    QCOMPARE(queries, 1);
    QVERIFY(runs->hasFocus());
}

void TestKeys::focusedListsShowIt()
{
    QFETCH(QString, sheet);
    TestEnv env;
    for (const bool own : {false, true}) {
        QComboBox* c = own ? new ZnCombo : new QComboBox;
        if (auto* z = qobject_cast<ZnCombo*>(c)) z->SetAutoShowItem(false);
        c->addItems({QStringLiteral("1 가해"), QStringLiteral("2 피해")});
        if (!sheet.isEmpty()) c->setStyleSheet(sheet);
        Form form(c);
        form.before->setFocus();
        settle();
        const QImage away = c->grab().toImage();
        c->setFocus();
        settle();
        QVERIFY(c->hasFocus());
        const QImage focused = c->grab().toImage();
        QVERIFY2(away != focused, own ? "ZnCombo" : "QComboBox");
    }
}

void TestKeys::typingRightAfterListClosesIsKept()
{
    TestEnv env;
    auto* c = new ZnCombo;
    c->AddItem(QStringLiteral("1 서울"));
    c->AddItem(QStringLiteral("2 부산"));
    Form form(c);
    // Choosing an entry moves on to the next field, as the forms do.
    connect(c, &ZnCombo::Click, form.after, [&form] { form.after->setFocus(); });
    c->setFocus();
    QTRY_VERIFY(c->view()->isVisible());
    QWindow* win = form.w.windowHandle();
    QTest::keyClick(win, Qt::Key_Down);
    // The next letters come while the list is closing.
    QTimer::singleShot(5, &form.w, [win] {
        for (const char ch : {'a', 'b', 'c'}) QTest::keyClick(win, ch);
    });
    QTest::keyClick(win, Qt::Key_Return);
    QTest::qWait(150);
    QCOMPARE(c->currentText(), QStringLiteral("2 부산"));
    QCOMPARE(form.after->text(), QStringLiteral("abc"));
}

void TestKeys::tabLeavesOpenList_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<bool>("forward");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << true;
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << false;
}

void TestKeys::tabLeavesOpenList()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(bool, forward);
    TestEnv env;
    auto* c = new ZnCombo;
    for (const QString& s : {QStringLiteral("사원번호"), QStringLiteral("성명"), QStringLiteral("주민번호")}) c->AddItem(s);
    c->SetListIndex(0);
    Form form(c);
    int clicks = 0;
    connect(c, &ZnCombo::Click, c, [&clicks] { ++clicks; });
    // The list opens as the focus comes in; Down highlights the second entry.
    c->setFocus();
    QTRY_VERIFY(c->view()->isVisible());
    QWindow* win = form.w.windowHandle();
    QTest::keyClick(win, Qt::Key_Down);
    QTest::keyClick(win, Qt::Key(key), Qt::KeyboardModifiers(mods));
    QTRY_COMPARE(QApplication::focusWidget(), forward ? form.after : form.before);
    QVERIFY(!c->view()->isVisible());
    QCOMPARE(c->currentText(), QStringLiteral("성명"));
    QCOMPARE(clicks, 1);
}

QTEST_MAIN(TestKeys)
#include "test_keys.moc"
