// A click read late, after a stall, with keys around it: the click acts in
// the order the window system sent it, however it sends it (XInput 2 or
// core events, from the pointer or from another client), through ibus as Qt's
// ibus plugin drives it.
#include "queueddisplay.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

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
};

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
    w.top.show();
    w.top.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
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
        live(w.left, QStringLiteral("rud"), {QStringLiteral("ㄱ"), QStringLiteral("겨"), QStringLiteral("경")});
        sent.ibusWord(ibus, QStringLiteral("rl"), {QStringLiteral("경|ㄱ"), QStringLiteral("기")}, time += 50, false);
    } else {
        w.box->setFocus(Qt::OtherFocusReason);
        settle();
        sent.keys(QStringLiteral(" "), time += 50);
    }
    sent.click(win, w.centre(target == QLatin1String("on") ? static_cast<QWidget*>(w.on) : w.right), time += 50);
    sent.ibusWord(ibus, QStringLiteral("tjdnf"),
                  {QStringLiteral("ㅅ"), QStringLiteral("서"), QStringLiteral("성"), QStringLiteral("서|우"),
                   QStringLiteral("울")},
                  time += 50);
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

QTEST_MAIN(TestInputAsRead)
#include "test_inputasread.moc"
