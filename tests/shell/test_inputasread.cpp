// A click read late, after a stall, with keys around it: the click acts in
// the order the window system sent it, however it sends it (XInput 2 or
// core events, from the pointer or from another client), through ibus as Qt's
// ibus plugin drives it.
#include "queueddisplay.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include <qpa/qwindowsysteminterface_p.h>

namespace {

// A check box, two boxes and a button that moves the keyboard to the second
// box as a click on it ends (on its release).
struct Window {
    QWidget top;
    QCheckBox* box = new QCheckBox(QStringLiteral("확인함"), &top);
    QLineEdit* left = new QLineEdit(&top);
    QLineEdit* right = new QLineEdit(&top);
    QPushButton* on = new QPushButton(QStringLiteral("다음"), &top);

    Window()
    {
        auto* lay = new QVBoxLayout(&top);
        for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(left), static_cast<QWidget*>(right),
                           static_cast<QWidget*>(on)})
            lay->addWidget(w);
        on->setFocusPolicy(Qt::StrongFocus);
        left->setObjectName(QStringLiteral("left"));
        right->setObjectName(QStringLiteral("right"));
        QObject::connect(on, &QPushButton::clicked, right, [this] { right->setFocus(Qt::OtherFocusReason); });
    }
    QPointF centre(QWidget* w) const { return w->mapTo(&top, w->rect().center()); }
    // Shown and active, as the clerk works in it.
    bool shown()
    {
        top.show();
        top.activateWindow();
        return QTest::qWaitForWindowActive(&top);
    }
};

// 경 (rud) and 서울 (tjdnf), as ibus-hangul answers their keys.
const QStringList kGyeongSteps{QStringLiteral("ㄱ"), QStringLiteral("겨"), QStringLiteral("경")};
const QStringList kSeoulSteps{QStringLiteral("ㅅ"), QStringLiteral("서"), QStringLiteral("성"), QStringLiteral("서|우"),
                              QStringLiteral("울")};

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(5);
    }
}

}  // namespace

class TestInputAsRead : public QObject {
    Q_OBJECT

private slots:
    void clickReadLate_data();
    void clickReadLate();
    void clickWaitsForALateInputMethod_data();
    void clickWaitsForALateInputMethod();
    void keysWaitWhileAWindowManagerHoldsTheClick();
};

void TestInputAsRead::clickReadLate_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("before");   // focused first: left (경 composing, 기 typed in the stall) or box (Space)
    QTest::addColumn<QString>("target");   // clicked: the right box, or the button that gives it the keyboard
    const struct {
        const char* name;
        display::Clicks form;
    } forms[] = {{"XInput 2", display::Clicks::XInput2},
                 {"XInput 2 through a window manager", display::Clicks::XInput2ThroughWindowManager},
                 {"core", display::Clicks::Core},
                 {"sent by another client", display::Clicks::SentByClient}};
    for (const auto& f : forms) {
        QTest::addRow("%s: keys before and after a click on another box", f.name)
            << int(f.form) << QStringLiteral("left") << QStringLiteral("right");
        QTest::addRow("%s: plain keys queued before a click, Hangul after", f.name)
            << int(f.form) << QStringLiteral("box") << QStringLiteral("right");
        QTest::addRow("%s: a button that gives the keyboard on its release", f.name)
            << int(f.form) << QStringLiteral("left") << QStringLiteral("on");
    }
}

// The window system sends keys, a click and 서울 while the program reads
// nothing; then all is read in one go: the keys before the click end where
// they were typed, 서울 composes afresh where the click put the keyboard.
void TestInputAsRead::clickReadLate()
{
    QFETCH(int, clicks);
    QFETCH(QString, before);
    QFETCH(QString, target);
    Window w;
    QVERIFY(w.shown());
    QWindow* win = w.top.windowHandle();
    testime::QueuedIbus ibus;
    ulong time = 1000;
    const auto live = [&](QWidget* at, const QString& keys, const QStringList& steps) {
        QTest::mouseClick(win, Qt::LeftButton, {}, w.centre(at).toPoint());
        settle();
        for (qsizetype i = 0; i < keys.size(); ++i) {
            display::Queued sent{display::Clicks(clicks)};
            sent.ibusWord(ibus, keys.mid(i, 1), steps.mid(i, 1), time += 50, i == 0);
            sent.readAll();
            ibus.deliverLate();
        }
        settle();
    };
    display::Queued sent{display::Clicks(clicks)};
    if (before == QLatin1String("left")) {
        live(w.left, QStringLiteral("rud"), kGyeongSteps);
        sent.ibusWord(ibus, QStringLiteral("rl"), {QStringLiteral("경|ㄱ"), QStringLiteral("기")}, time += 50, false);
    } else {
        w.box->setFocus(Qt::OtherFocusReason);
        settle();
        sent.keys(QStringLiteral(" "), time += 50);
    }
    sent.click(win, w.centre(target == QLatin1String("on") ? static_cast<QWidget*>(w.on) : w.right), time += 50);
    sent.ibusWord(ibus, QStringLiteral("tjdnf"), kSeoulSteps, time += 50);
    sent.readAll();
    ibus.deliverLate();
    settle();
    // A moment later the clerk clicks the first box: what composes ends.
    QTest::mouseClick(win, Qt::LeftButton, {}, w.centre(w.left).toPoint());
    ibus.deliverLate();
    settle();
    QCOMPARE(w.left->text(), before == QLatin1String("left") ? QStringLiteral("경기") : QString());
    QCOMPARE(w.right->text(), QStringLiteral("서울"));
    QCOMPARE(w.box->isChecked(), before == QLatin1String("box"));
}

void TestInputAsRead::clickWaitsForALateInputMethod_data()
{
    QTest::addColumn<int>("pauseMs");
    QTest::newRow("ibus answers at once") << 0;
    QTest::newRow("ibus paused a moment around the click") << 300;
}

// 경기 typed into the left box, its last keys and a click on the right box
// sent while ibus is paused (its daemon busy), then 서울: the click waits
// for ibus's answers to the keys before it, each to the left box, and no
// longer than until the last key's release comes back (an answer owed twice,
// or never given up, would keep every click after typing waiting its
// longest). The click's own event is delivered as it is read, and the
// delivery after it goes back to Qt's queue.
void TestInputAsRead::clickWaitsForALateInputMethod()
{
    QFETCH(int, pauseMs);
    Window w;
    QVERIFY(w.shown());
    QWindow* win = w.top.windowHandle();
    testime::QueuedIbus ibus;
    QTest::mouseClick(win, Qt::LeftButton, {}, w.centre(w.left).toPoint());
    settle();
    ulong time = 1000;
    {
        display::Queued sent;
        sent.ibusWord(ibus, QStringLiteral("rud"), kGyeongSteps, time += 50);
        sent.readAll();
        ibus.deliverLate();
        settle();
    }
    // When the last release came back, when the click reached the right box,
    // and whether delivery was still synchronous as it did.
    QElapsedTimer clock;
    clock.start();
    qint64 lastAnswer = -1, clicked = -1;
    bool synchronousAtTheClick = true;
    struct Watch : QObject {
        std::function<bool(QObject*, QEvent*)> f;
        bool eventFilter(QObject* o, QEvent* e) override { return f(o, e); }
    } watch;
    watch.f = [&](QObject* o, QEvent* e) {
        if (e->type() == QEvent::KeyRelease && e->spontaneous() && o == w.left) lastAnswer = clock.elapsed();
        if (e->type() == QEvent::MouseButtonPress && o == w.right && clicked < 0) {
            clicked = clock.elapsed();
            synchronousAtTheClick = QWindowSystemInterfacePrivate::synchronousWindowSystemEvents;
        }
        return false;
    };
    w.left->installEventFilter(&watch);
    w.right->installEventFilter(&watch);
    display::Queued sent;
    if (pauseMs > 0) {
        ibus.pause(true);
        QTimer::singleShot(pauseMs, &ibus, [&ibus] { ibus.pause(false); });
    }
    sent.ibusWord(ibus, QStringLiteral("rl"), {QStringLiteral("경|ㄱ"), QStringLiteral("기")}, time += 50, false);
    sent.click(win, w.centre(w.right), time += 50);
    sent.ibusWord(ibus, QStringLiteral("tjdnf"), kSeoulSteps, time += 50);
    sent.readAll();
    ibus.deliverLate();
    settle();
    QTest::mouseClick(win, Qt::LeftButton, {}, w.centre(w.left).toPoint());
    ibus.deliverLate();
    settle();
    QCOMPARE(w.left->text(), QStringLiteral("경기"));
    QCOMPARE(w.right->text(), QStringLiteral("서울"));
    QVERIFY(lastAnswer >= 0 && clicked >= 0);
    QVERIFY2(clicked >= lastAnswer, "the click came before ibus's answers");
    QVERIFY2(clicked - lastAnswer < 500, qPrintable(QStringLiteral("the click waited %1 ms past the last answer")
                                                        .arg(clicked - lastAnswer)));
    QVERIFY2(!synchronousAtTheClick, "delivery stayed synchronous after the click's own event");
}

// A window manager holds the click on the right box a while after its
// device's copy was read, the program running on meanwhile, and 서울 is read
// before it: the keys wait for the click, whatever time passes, and compose
// in the right box through ibus once the click is read.
void TestInputAsRead::keysWaitWhileAWindowManagerHoldsTheClick()
{
    Window w;
    QVERIFY(w.shown());
    QWindow* win = w.top.windowHandle();
    testime::QueuedIbus ibus;
    QTest::mouseClick(win, Qt::LeftButton, {}, w.centre(w.left).toPoint());
    settle();
    ulong time = 1000;
    display::Queued sent{display::Clicks::XInput2ThroughWindowManager};
    sent.ibusWord(ibus, QStringLiteral("rud"), kGyeongSteps, time += 50);
    sent.click(win, w.centre(w.right), time += 50);
    sent.ibusWord(ibus, QStringLiteral("tjdnf"), kSeoulSteps, time += 50);
    sent.readAllWithClicksHeld(150);
    ibus.deliverLate();
    settle();
    QTest::mouseClick(win, Qt::LeftButton, {}, w.centre(w.left).toPoint());
    ibus.deliverLate();
    settle();
    QCOMPARE(w.left->text(), QStringLiteral("경"));
    QCOMPARE(w.right->text(), QStringLiteral("서울"));
}

QTEST_MAIN(TestInputAsRead)
#include "test_inputasread.moc"
