// What the user does while a statement waits on another PC's lock: nothing
// of it acts during the wait, and all of it acts after, in its order, where
// it went: keys (a shortcut among them) to the focus, a click giving the
// focus, a wheel turn to what lies under it, a window's close.
#include "fakeibus.h"
#include "fakeseams.h"
#include "realboxes.h"
#include "heldinput.h"
#include "inputfirst.h"
#include "mdbfunc.h"
#include "otherpclock.h"
#include "queueddisplay.h"
#include "schema.h"
#include "sqlitedb.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

namespace {

// A box with a shortcut, a second box, a scrolled page.
struct Page {
    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* second = new QLineEdit(&window);
    QScrollArea* scroll = new QScrollArea(&window);
    int saved = 0;       // Ctrl+S
    QStringList order;   // what acted, in its order

    Page()
    {
        auto* lay = new QVBoxLayout(&window);
        lay->addWidget(first);
        lay->addWidget(second);
        auto* tall = new QWidget;
        tall->setMinimumSize(100, 3000);
        scroll->setWidget(tall);
        scroll->setFixedHeight(150);
        lay->addWidget(scroll);
        auto* save = new QAction(&window);
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window.addAction(save);
        QObject::connect(save, &QAction::triggered, &window, [this] {
            ++saved;
            order << QStringLiteral("save:") + first->text();
        });
        QObject::connect(second, &QLineEdit::textEdited, &window, [this](const QString& t) {
            order << QStringLiteral("second:") + t;
        });
        window.resize(300, 400);
    }
    // Shown and active, the keyboard in the first box.
    bool showActive()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) return false;
        first->setFocus();
        return true;
    }
};

QPoint centreOf(const Page& p, const QWidget* w) { return w->mapTo(&p.window, w->rect().center()); }

// The steps of a wait, each told to the test as it is slept.
class Steps : public fake::Clock {
public:
    std::function<void()> each;
    void sleep(int milliseconds) override
    {
        fake::Clock::sleep(milliseconds);
        ++steps;
        if (each) each();
    }
    int steps = 0;
};

// A form's save made while another PC holds the lock, its question the hook
// set (taken away after), the wait's steps on the clock: a fault said by the
// fault box, the notice for a save given up. Whether it was saved.
static bool formSaveAsked(seam::IClock* steps)
{
    const auto unhook = qScopeGuard([] { dbBusyHooks().askRetry = nullptr; });
    seam::Bindings bind;
    bind.clock = steps;
    seam::ScopedBindings bound(bind);
    DbError fault;
    const bool saved = Conn().exec(QStringLiteral("UPDATE options SET optvalue = optvalue WHERE 0"), {}, nullptr, &fault);
    if (!saved) ShowFaultBox(fault, QStringLiteral("Save"), QStringLiteral("Form"), QStringLiteral("Page"));
    return saved;
}

// The wait's question as the program shows it, once the user has seen it.
QWidget* seenQuestion()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w->objectName() == QLatin1String("waitQuestion")) return w;
    return nullptr;
}

QWidget* shownQuestion(QWidget* window)
{
    auto* q = window->findChild<QWidget*>(QStringLiteral("waitQuestion"));
    return q && q->isVisible() ? q : nullptr;
}

// The times the window system sent key presses at, as the program reads them.
class SentTimes : public QObject {
public:
    SentTimes() { qApp->installEventFilter(this); }
    QList<quint64> pressed;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && e->spontaneous() && o->isWindowType())
            pressed << static_cast<QKeyEvent*>(e)->timestamp();
        return false;
    }
};

// A key the window system sent at `at`, read only now (a loaded machine).
void sentEarlier(QWindow* win, Qt::Key key, const QString& text, quint64 at)
{
    if (qt_sendShortcutOverrideEvent(win, at, key, Qt::NoModifier, text)) return;
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent k(type, key, Qt::NoModifier, text);
        k.setTimestamp(at);
        QSpontaneKeyEvent::setSpontaneous(&k);
        qApp->notify(win, &k);
    }
}

}  // namespace

class TestHeldInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    // First: nothing has been typed in a wait of this program yet.
    void keyWithTheFirstClickOnTheQuestion_data();
    void keyWithTheFirstClickOnTheQuestion();
    void heldUntilTheWaitIsOver();
    void nestedWaitEndsFirst_data();
    void nestedWaitEndsFirst();
    void questionTakesWhatComesOnceSeen_data();
    void questionTakesWhatComesOnceSeen();
    void keySentBeforeItShowedIsNoAnswer_data();
    void keySentBeforeItShowedIsNoAnswer();
    void heldAfterAClickThatOpensADialog();
    void heldAfterAKeyThatOpensABox_data();
    void heldAfterAKeyThatOpensABox();
    void lateSyllableOfASecondHold();
    void keyWithTheClickOnCancel_data();
    void keyWithTheClickOnCancel();
    void syllableResetByAHeldClick();
    void clickReadInOneGoWithTheTyping_data();
    void clickReadInOneGoWithTheTyping();

private:
    TestEnv* env = nullptr;
};

// As the program starts: the application's start installs the held input and
// the application-wide filters (the click delivered as read, the compose on
// click among them); naming one keeps them linked into the test.
void TestHeldInput::initTestCase()
{
    DeliverInputAsRead();
    InstallHeldInput();
}

void TestHeldInput::init()
{
    env = new TestEnv;
    const QString path = env->home() + QStringLiteral("/dbMain.mdb");
    QString why;
    QVERIFY2(CreateNewDatabase(path, QString(), &why), qPrintable(why));
    QVERIFY(DBConnect(path, QString()));
}

void TestHeldInput::cleanup()
{
    DBTerminate();
    delete env;
}

namespace {

// A click as the window system delivers it, on the button of that name of
// the question (or the notice after it) drawn in window.
QPoint buttonPoint(QWidget* window, QWidget* question, const QString& name)
{
    auto* b = question->findChild<QAbstractButton*>(name);
    return b ? b->mapTo(window, b->rect().center()) : QPoint(-1, -1);
}

// The notice after a question answered 취소, once it has the keyboard.
QWidget* noticeOnceSeen()
{
    QWidget* notice = nullptr;
    const bool seen = QTest::qWaitFor(
        [&] {
            notice = seenQuestion();
            return notice && notice->findChild<QAbstractButton*>(QStringLiteral("ok"));
        },
        5000);
    return seen ? notice : nullptr;
}

}  // namespace

void TestHeldInput::keyWithTheFirstClickOnTheQuestion_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("readAfter");   // the Space read after the click's release (else between press and release)
    for (const char* button : {"cancel", "retry"}) {
        QTest::addRow("%s, the Space read between the press and the release", button) << QString::fromLatin1(button) << false;
        QTest::addRow("%s, the Space read after the release", button) << QString::fromLatin1(button) << true;
    }
}

// A save waits on another PC, the first wait of the program, with nothing
// typed during it: the question comes up and, once seen, takes the keyboard
// (its 취소). Its 취소 or 다시 시도 is clicked with a Space sent at the same
// moment, which the program reads between the click's press and release, or
// after the release, before the question is gone. No key's send time is
// known yet to tell the Space for typing. The click answers (취소: the save is
// not made, and the notice stays until its 확인 is clicked); the Space is
// typing, in the box, and answers neither.
// Each row must run in a program of its own (tests/shell/CMakeLists.txt):
// once a key has been read in a wait, its time tells such a Space anyway.
void TestHeldInput::keyWithTheFirstClickOnTheQuestion()
{
    QFETCH(QString, button);
    QFETCH(bool, readAfter);
    const bool retry = button == QLatin1String("retry");
    Page p;
    p.window.resize(500, 400);
    QVERIFY(p.showActive());
    QWindow* win = p.window.windowHandle();
    OtherPcLock other;
    QVERIFY(other.held());
    WaitSteps steps(other, nullptr, SqliteDb::kBusyAskMs / SqliteDb::kBusyStepMs + WaitSteps::kStepsHeld);
    bool clicked = false, noticeSeen = false;
    dbBusyHooks().askRetry = [&](const QString& question) {
        QTimer::singleShot(0, qApp, [&] {
            QWidget* q = nullptr;
            if (!QTest::qWaitFor([&] { return (q = seenQuestion()) != nullptr; }, 5000)) return;
            const QPoint at = buttonPoint(&p.window, q, button);
            QTest::mousePress(win, Qt::LeftButton, {}, at);
            if (!readAfter) QTest::keyClick(win, Qt::Key_Space);
            QTest::mouseRelease(win, Qt::LeftButton, {}, at);
            if (readAfter) QTest::keyClick(win, Qt::Key_Space);
            clicked = true;
        });
        const bool again = AskWhileHeld(question);
        if (again) return again;
        QTimer::singleShot(0, qApp, [&] {
            QWidget* notice = noticeOnceSeen();
            if (!notice) return;
            noticeSeen = true;
            QTest::mouseClick(win, Qt::LeftButton, {}, buttonPoint(&p.window, notice, QStringLiteral("ok")));
        });
        return again;
    };
    const bool saved = formSaveAsked(&steps);
    QVERIFY(clicked);
    QCOMPARE(saved, retry);
    QCOMPARE(noticeSeen, !retry);
    QVERIFY(!shownQuestion(&p.window));
    QTRY_COMPARE(p.first->text(), QStringLiteral(" "));
    QVERIFY(p.first->hasFocus());
    QVERIFY(env->messages.shown.isEmpty());
}

// During a waiting statement: "ab" typed, Ctrl+S, a click on the second box,
// "c", a wheel turn over the page, the window's close. None acts until the
// statement is done; then each in turn.
void TestHeldInput::heldUntilTheWaitIsOver()
{
    Page p;
    QVERIFY(p.showActive());
    QWindow* win = p.window.windowHandle();
    QString seenDuring;
    OtherPcLock other;
    QVERIFY(other.held());
    WaitSteps steps(other, [&] {
        QTest::keyClick(win, Qt::Key_A);
        QTest::keyClick(win, Qt::Key_B);
        QTest::keyClick(win, Qt::Key_S, Qt::ControlModifier);
        QTest::mouseClick(win, Qt::LeftButton, {}, centreOf(p, p.second));
        QTest::keyClick(win, Qt::Key_C);
        const QPoint at = centreOf(p, p.scroll->viewport());
        QWheelEvent turn(at, p.window.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&turn);
        qApp->notify(win, &turn);
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(win, &close);
        QCoreApplication::processEvents();
        seenDuring = QStringList{p.first->text(), p.second->text(), QString::number(p.saved),
                                 QString::number(p.scroll->verticalScrollBar()->value()),
                                 p.window.isVisible() ? QStringLiteral("shown") : QStringLiteral("closed"),
                                 p.second->hasFocus() ? QStringLiteral("second") : QStringLiteral("first")}
                         .join(QLatin1Char('|'));
    });
    seam::Bindings bind;
    bind.clock = &steps;
    seam::ScopedBindings bound(bind);
    QVERIFY(ExecuteSQL(QStringLiteral("UPDATE options SET optvalue = optvalue WHERE 0")) >= 0);
    QVERIFY(steps.steps >= WaitSteps::kStepsHeld);
    QCOMPARE(seenDuring, QStringLiteral("||0|0|shown|first"));
    QTRY_VERIFY(!p.window.isVisible());
    QCOMPARE(p.first->text(), QStringLiteral("ab"));
    QCOMPARE(p.second->text(), QStringLiteral("c"));
    QCOMPARE(p.order, QStringList({QStringLiteral("save:ab"), QStringLiteral("second:c")}));
    QVERIFY(p.scroll->verticalScrollBar()->value() > 0);
    QVERIFY(env->messages.shown.isEmpty());
}


// A read another part of the program makes on a connection of its own while
// a save waits (an event the wait lets through) waits too, and ends first:
// the other PC, writing, lets readers in again but still holds the save
// off. Nothing held is handed on until the save is over.
void TestHeldInput::nestedWaitEndsFirst_data()
{
    QTest::addColumn<bool>("sameConnection");
    QTest::addColumn<bool>("madeFile");   // the waiting connection's open made its file
    QTest::newRow("a read on a second connection") << false << false;
    // Something an event of the wait runs on the program's one connection:
    // refused, it neither ends the wait's hold nor fails the save waiting.
    QTest::newRow("a read on the waiting connection") << true << false;
    // No restore mark is read on it: refused all the same.
    QTest::newRow("a read on the waiting connection, its file made by its open") << true << true;
}

void TestHeldInput::nestedWaitEndsFirst()
{
    QFETCH(bool, sameConnection);
    QFETCH(bool, madeFile);
    Page p;
    QVERIFY(p.showActive());
    QWindow* win = p.window.windowHandle();
    // The waiting connection: the program's, or one whose open made a new file.
    SqliteDb made;
    DbError e;
    const QString madePath = env->home() + QStringLiteral("/made.db");
    if (madeFile) {
        QVERIFY(!QFileInfo::exists(madePath));
        QVERIFY(made.open(madePath, QString(), false, true, &e));
        QVERIFY(made.execScript(QStringLiteral("CREATE TABLE options (optvalue TEXT)"), &e));
    }
    SqliteDb& waiting = madeFile ? made : Conn();
    OtherPcLock other(QString(), madeFile ? madePath : QString());
    QVERIFY(other.held());
    other.lockReaders(false);
    SqliteDb reader;
    QVERIFY(reader.open(waiting.path(), QString(), true, false, &e));
    bool read = false;
    int readEndedAt = 0;
    QStringList seenMeanwhile;
    Steps steps;
    steps.each = [&] {
        if (steps.steps == 1) {
            QTest::keyClick(win, Qt::Key_A);
            QTest::keyClick(win, Qt::Key_B);
            // The other PC commits meanwhile: nobody reads.
            other.lockReaders(true);
            QTimer::singleShot(0, qApp, [&] {
                Recordset rs;
                DbError why;
                read = (sameConnection ? waiting : reader).query(QStringLiteral("SELECT count(*) FROM options"), {}, &rs, &why);
                readEndedAt = steps.steps;
            });
        }
        if (steps.steps == 3) other.lockReaders(false);
        if (readEndedAt && steps.steps > readEndedAt) seenMeanwhile << p.first->text();
        if (readEndedAt && steps.steps == readEndedAt + 4) other.release();
    };
    seam::Bindings bind;
    bind.clock = &steps;
    seam::ScopedBindings bound(bind);
    const QString save = QStringLiteral("UPDATE options SET optvalue = optvalue WHERE 0");
    QVERIFY(madeFile ? made.exec(save, {}, nullptr, &e) : ExecuteSQL(save) >= 0);
    // On the waiting connection the engine takes no statement: it is refused
    // as a busy one, and the save waiting goes on.
    QCOMPARE(read, !sameConnection);
    QVERIFY(readEndedAt >= 1);
    QCOMPARE(seenMeanwhile, QStringList(4, QString()));
    QCOMPARE(p.first->text(), QString());
    QTRY_COMPARE(p.first->text(), QStringLiteral("ab"));
    QVERIFY(env->messages.shown.isEmpty());
}

void TestHeldInput::questionTakesWhatComesOnceSeen_data()
{
    QTest::addColumn<bool>("clickBeforeSeen");
    QTest::newRow("keys and a Space as it opens, then answered by keys") << false;
    QTest::newRow("a click on its button before it is seen") << true;
}

// The other PC holds on until the wait asks whether to go on. As the
// question opens the user, not having seen it yet, types on ("a", Space,
// "b"), which is input for the window under it, held with the rest, or
// clicks its 다시 시도, which is dropped: no answer, nor a click for what lies
// under it. Once seen, Left and Space choose 다시 시도; the save goes through
// and the typing ends in the box.
void TestHeldInput::questionTakesWhatComesOnceSeen()
{
    QFETCH(bool, clickBeforeSeen);
    Page p;
    p.window.resize(500, 400);
    QVERIFY(p.showActive());
    QWindow* win = p.window.windowHandle();
    OtherPcLock other;
    QVERIFY(other.held());
    bool answeredUnseen = false, seen = false;
    QString focusAtTheEnd;
    dbBusyHooks().askRetry = [&](const QString& question) {
        QTimer::singleShot(0, qApp, [&] {
            QWidget* q = shownQuestion(&p.window);
            if (!q) return;
            if (clickBeforeSeen) {
                auto* retry = q->findChild<QAbstractButton*>(QStringLiteral("retry"));
                QTest::mouseClick(win, Qt::LeftButton, {}, retry->mapTo(&p.window, retry->rect().center()));
            } else {
                QTest::keyClick(win, Qt::Key_A);
                QTest::keyClick(win, Qt::Key_Space);
                QTest::keyClick(win, Qt::Key_B);
            }
            QCoreApplication::processEvents();
            answeredUnseen = !shownQuestion(&p.window);
            seen = QTest::qWaitFor([] { return seenQuestion() != nullptr; }, 5000);
            if (!seen) return;
            QTest::keyClick(win, Qt::Key_Left);
            QTest::keyClick(win, Qt::Key_Space);
        });
        return AskWhileHeld(question);
    };
    const auto unhook = qScopeGuard([] { dbBusyHooks().askRetry = nullptr; });
    WaitSteps steps(other, nullptr, SqliteDb::kBusyAskMs / SqliteDb::kBusyStepMs + WaitSteps::kStepsHeld);
    seam::Bindings bind;
    bind.clock = &steps;
    seam::ScopedBindings bound(bind);
    QVERIFY(ExecuteSQL(QStringLiteral("UPDATE options SET optvalue = optvalue WHERE 0")) >= 0);
    QVERIFY(!answeredUnseen);
    QVERIFY(seen);
    QVERIFY(!shownQuestion(&p.window));
    if (!clickBeforeSeen) {
        QVERIFY(p.first->hasFocus());
        QTRY_COMPARE(p.first->text(), QStringLiteral("a b"));
    }
    QVERIFY(env->messages.shown.isEmpty());
}

void TestHeldInput::keySentBeforeItShowedIsNoAnswer_data()
{
    QTest::addColumn<int>("spaceAfter");   // the Space sent after "a" (ms)
    QTest::addColumn<int>("askedAfter");   // the question shown after "a" was read (ms)
    QTest::newRow("typing running on as it opens") << 30 << 0;
    QTest::newRow("a Space after a pause, sent before it opened") << 550 << 700;
}

// During the save's wait "a" is typed, and then a Space, sent before the
// question shows (right after "a", or after a pause), that the program, on a
// loaded machine, reads only once the question has taken the keyboard. The
// Space is typing, not its answer (취소): it goes to the box after "a", and
// the question stays until its 다시 시도 is clicked.
void TestHeldInput::keySentBeforeItShowedIsNoAnswer()
{
    QFETCH(int, spaceAfter);
    QFETCH(int, askedAfter);
    Page p;
    p.window.resize(500, 400);
    QVERIFY(p.showActive());
    QWindow* win = p.window.windowHandle();
    OtherPcLock other;
    QVERIFY(other.held());
    std::unique_ptr<SentTimes> sent;
    WaitSteps steps(
        other,
        [&] {
            sent = std::make_unique<SentTimes>();
            QTest::keyClick(win, Qt::Key_A);
            QThread::msleep(askedAfter);
        },
        SqliteDb::kBusyAskMs / SqliteDb::kBusyStepMs + WaitSteps::kStepsHeld);
    bool stillAsked = false;
    int answered = 0;   // the question's buttons clicked
    dbBusyHooks().askRetry = [&](const QString& question) {
        QTimer::singleShot(0, qApp, [&] {
            if (!sent || sent->pressed.isEmpty()) return;
            QWidget* q = nullptr;
            if (!QTest::qWaitFor([&] { return (q = seenQuestion()) != nullptr; }, 5000)) return;
            for (QAbstractButton* b : q->findChildren<QAbstractButton*>())
                QObject::connect(b, &QAbstractButton::clicked, q, [&answered] { ++answered; });
            sentEarlier(win, Qt::Key_Space, QStringLiteral(" "), sent->pressed.first() + spaceAfter);
            QCoreApplication::processEvents();
            stillAsked = shownQuestion(&p.window) == q && answered == 0;
            if (!stillAsked || !QTest::qWaitFor([&] { return (q = seenQuestion()) != nullptr; }, 5000)) return;
            auto* retry = q->findChild<QAbstractButton*>(QStringLiteral("retry"));
            QTest::mouseClick(win, Qt::LeftButton, {}, retry->mapTo(&p.window, retry->rect().center()));
        });
        return AskWhileHeld(question);
    };
    // Given up, the message seam's box says so.
    const auto unhook = qScopeGuard([told = dbBusyHooks().tellGivenUp] {
        dbBusyHooks().askRetry = nullptr;
        dbBusyHooks().tellGivenUp = told;
    });
    dbBusyHooks().tellGivenUp = nullptr;
    seam::Bindings bind;
    bind.clock = &steps;
    seam::ScopedBindings bound(bind);
    const bool saved = ExecuteSQLEx(QStringLiteral("UPDATE options SET optvalue = optvalue WHERE 0"), {}, false).ok;
    QVERIFY(sent && !sent->pressed.isEmpty());
    QVERIFY(stillAsked);
    QVERIFY(saved);
    QVERIFY(!shownQuestion(&p.window));
    QTRY_COMPARE(p.first->text(), QStringLiteral("a "));
    QVERIFY(env->messages.shown.isEmpty());
}

// A window whose button opens a dialog over it, which reads the database as
// it opens; it notes what it does once the dialog is done.
class Opener : public QWidget {
public:
    QPushButton* button = new QPushButton(QStringLiteral("열기"), this);
    QLineEdit* typed = nullptr;   // the dialog's box, while it is open
    std::function<void()> onOpen;
    QStringList done;

    Opener()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(button);
        lay->addWidget(new QLineEdit(this));
        resize(300, 200);
        QObject::connect(button, &QPushButton::clicked, this, [this] {
            QDialog d(this);
            typed = new QLineEdit(&d);
            typed->setFocus();
            QTimer::singleShot(0, &d, [this, &d] {
                if (onOpen) onOpen();
                QTimer::singleShot(50, &d, &QDialog::accept);
            });
            d.exec();
            done << typed->text();
        });
    }
};

// During a save's wait the user clicks the button, types "a" and closes the
// window by its frame. Handed on, the click opens the dialog, whose read
// waits on the other PC too. Once that wait is over the rest goes on as the
// window system would have had it: "a" into the dialog, and the close of the
// window under the dialog dropped, as the dialog blocks it. The window that
// opened the dialog is still there when the dialog is done.
void TestHeldInput::heldAfterAClickThatOpensADialog()
{
    QPointer<Opener> w = new Opener;
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QWindow* win = w->windowHandle();
    auto other = std::make_unique<OtherPcLock>();
    QVERIFY(other->held());
    int readAt = -1;
    Steps steps;
    steps.each = [&] {
        if (steps.steps == 1) {
            QTest::mouseClick(win, Qt::LeftButton, {}, w->button->mapTo(w, w->button->rect().center()));
            QTest::keyClick(win, Qt::Key_A);
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            qApp->notify(win, &close);
        }
        if (steps.steps == 3 || (readAt >= 0 && steps.steps == readAt + 3)) other->release();
    };
    w->onOpen = [&] {
        // The other PC saves again as the dialog opens.
        other = std::make_unique<OtherPcLock>();
        readAt = steps.steps;
        QVERIFY(GetRecordCount(QStringLiteral("options")) >= 0);
    };
    seam::Bindings bind;
    bind.clock = &steps;
    seam::ScopedBindings bound(bind);
    QVERIFY(ExecuteSQL(QStringLiteral("UPDATE options SET optvalue = optvalue WHERE 0")) >= 0);
    QTRY_VERIFY(!w || !w->done.isEmpty());
    QVERIFY(w);
    QVERIFY(steps.steps > readAt + 1 && readAt > 0);
    QCOMPARE(w->done, QStringList{QStringLiteral("a")});
    QVERIFY(w->isVisible());
    QVERIFY(env->messages.shown.isEmpty());
    delete w;
}

void TestHeldInput::heldAfterAKeyThatOpensABox_data()
{
    QTest::addColumn<bool>("posted");
    QTest::newRow("the box opened by the key") << false;
    QTest::newRow("the box opened a moment after the key") << true;
}

// During a save's wait the user types "a" and Enter in the first box, clicks
// the second, closes the window by its frame, then types Escape and "c".
// Handed on, Enter shows a box of the message seam (no read of its own
// waits). It was up, as the window system would have had it, when the rest
// came: the click and the close, for the window it blocks, are dropped;
// Escape closes it and "c" goes on in the first box.
void TestHeldInput::heldAfterAKeyThatOpensABox()
{
    QFETCH(bool, posted);
    RealBoxes boxes(3000);
    Page p;
    QObject::connect(p.first, &QLineEdit::returnPressed, &p.window, [&] {
        const auto tell = [] { seam::messages().show(QStringLiteral("찾는 것이 없습니다."), QStringLiteral("검색"), 0); };
        if (posted) QTimer::singleShot(0, &p.window, tell);
        else tell();
    });
    QVERIFY(p.showActive());
    QWindow* win = p.window.windowHandle();
    OtherPcLock other;
    QVERIFY(other.held());
    WaitSteps steps(other, [&] {
        QTest::keyClick(win, Qt::Key_A);
        QTest::keyClick(win, Qt::Key_Return);
        QTest::mouseClick(win, Qt::LeftButton, {}, centreOf(p, p.second));
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(win, &close);
        QTest::keyClick(win, Qt::Key_Escape);
        QTest::keyClick(win, Qt::Key_C);
    });
    seam::Bindings bind;
    bind.clock = &steps;
    bind.messages = &boxes;
    seam::ScopedBindings bound(bind);
    QVERIFY(ExecuteSQL(QStringLiteral("UPDATE options SET optvalue = optvalue WHERE 0")) >= 0);
    QVERIFY(steps.steps >= WaitSteps::kStepsHeld);
    QTRY_VERIFY(!boxes.texts.isEmpty() && !QApplication::activeModalWidget());
    QTRY_COMPARE(p.first->text(), QStringLiteral("ac"));
    QVERIFY(p.window.isVisible());
    QVERIFY(!p.second->hasFocus());
    QCOMPARE(boxes.texts.size(), 1);
}

// Two saves wait on another PC within two seconds. During the first, the
// second box is clicked and "가" typed, still composing; during the second,
// the first box is clicked, "나" typed, still composing, and the second box
// clicked. Each click is handed on with ibus reset, and ibus commits the
// syllable a moment later: the first's at once, the second's only after the
// first hold's wait for its own commit has run out. "나" still ends where it
// was composed, in the first box, not in the box clicked after it.
void TestHeldInput::lateSyllableOfASecondHold()
{
    Page p;
    QVERIFY(p.showActive());
    QWindow* win = p.window.windowHandle();
    testime::FakeIbus ime;
    const auto hold = [&](QLineEdit* to, const QString& syllable, QLineEdit* after) {
        OtherPcLock other;
        if (!other.held()) return false;
        WaitSteps steps(other, [&] {
            QTest::mouseClick(win, Qt::LeftButton, {}, centreOf(p, to));
            ime.type({syllable});
            if (after) QTest::mouseClick(win, Qt::LeftButton, {}, centreOf(p, after));
        });
        seam::Bindings bind;
        bind.clock = &steps;
        seam::ScopedBindings bound(bind);
        return ExecuteSQL(QStringLiteral("UPDATE options SET optvalue = optvalue WHERE 0")) >= 0
               && steps.steps >= WaitSteps::kStepsHeld;
    };
    QVERIFY(hold(p.second, QStringLiteral("가"), nullptr));
    QTRY_VERIFY(p.second->hasFocus());
    ime.deliverLate();
    QCOMPARE(p.second->text(), QStringLiteral("가"));
    // The first hold's wait for ibus's commit runs out within two seconds from here.
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    QTest::qWait(700);
    QVERIFY(hold(p.first, QStringLiteral("나"), p.second));
    QTRY_VERIFY(p.second->hasFocus());
    // The second hold's own wait runs on two seconds from its end.
    QTest::qWait(int(std::max<qint64>(0, 2300 - sinceFirst.elapsed())));
    ime.deliverLate();
    QCOMPARE(p.first->text(), QStringLiteral("나"));
    QCOMPARE(p.second->text(), QStringLiteral("가"));
}

void TestHeldInput::keyWithTheClickOnCancel_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("read");    // 0: between the press and release, 1: after the click, 2: once the notice has the keyboard
    QTest::addColumn<int>("sentAfter");   // the click (ms)
    for (const auto& [key, text, name] : {std::tuple{int(Qt::Key_B), QStringLiteral("b"), "a letter"},
                                          std::tuple{int(Qt::Key_Space), QStringLiteral(" "), "a Space"}}) {
        QTest::addRow("%s read between the press and the release", name) << key << text << 0 << 0;
        QTest::addRow("%s read after the click", name) << key << text << 1 << 0;
        QTest::addRow("%s read once the notice has the keyboard", name) << key << text << 2 << 0;
        QTest::addRow("%s sent a moment after the click, read once the notice has the keyboard", name)
            << key << text << 2 << 300;
    }
}

// During the save's wait "a" is typed; the question comes up and, the typing
// paused, takes the keyboard. Its 취소 is clicked with a key sent at the same
// moment, which the program reads between the click's press and release,
// after it, or, loaded, only once the notice that follows (the save was not
// made) has taken the keyboard; or with a key sent a moment after the click,
// read as late. The click answers: the save is not made, and the notice
// shows until its 확인 is clicked. The key is typing: it goes on in the box
// after "a", answering neither.
void TestHeldInput::keyWithTheClickOnCancel()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, read);
    QFETCH(int, sentAfter);
    Page p;
    p.window.resize(500, 400);
    QVERIFY(p.showActive());
    QWindow* win = p.window.windowHandle();
    OtherPcLock other;
    QVERIFY(other.held());
    std::unique_ptr<SentTimes> sent;
    QElapsedTimer sinceA;
    WaitSteps steps(
        other,
        [&] {
            sent = std::make_unique<SentTimes>();
            QTest::keyClick(win, Qt::Key_A);
            sinceA.start();
        },
        SqliteDb::kBusyAskMs / SqliteDb::kBusyStepMs + WaitSteps::kStepsHeld);
    const auto sendKey = [&](quint64 at) { sentEarlier(win, Qt::Key(key), text, at); };
    bool noticeSeen = false;
    quint64 clickAt = 0;
    dbBusyHooks().askRetry = [&](const QString& question) {
        QTimer::singleShot(0, qApp, [&] {
            QWidget* q = nullptr;
            if (!sent || sent->pressed.isEmpty()) return;
            if (!QTest::qWaitFor([&] { return (q = seenQuestion()) != nullptr; }, 5000)) return;
            const QPoint cancel = buttonPoint(&p.window, q, QStringLiteral("cancel"));
            // The window system's time of the click, on the keys' clock.
            clickAt = sent->pressed.first() + quint64(sinceA.elapsed());
            QTest::mousePress(win, Qt::LeftButton, {}, cancel);
            if (read == 0) sendKey(clickAt);
            QTest::mouseRelease(win, Qt::LeftButton, {}, cancel);
            if (read == 1) sendKey(clickAt);
        });
        const bool again = AskWhileHeld(question);
        if (again) return again;
        // The notice comes up next.
        QTimer::singleShot(0, qApp, [&] {
            QWidget* notice = nullptr;
            const auto seenNotice = [&] {
                return QTest::qWaitFor(
                    [&] {
                        notice = seenQuestion();
                        return notice && notice->findChild<QAbstractButton*>(QStringLiteral("ok"));
                    },
                    5000);
            };
            if (!seenNotice()) return;
            if (read == 2) {
                sendKey(clickAt + sentAfter);
                QCoreApplication::processEvents();
                if (!seenNotice()) return;
            }
            noticeSeen = true;
            QTest::mouseClick(win, Qt::LeftButton, {}, buttonPoint(&p.window, notice, QStringLiteral("ok")));
        });
        return again;
    };
    const bool saved = formSaveAsked(&steps);
    QVERIFY(!saved);
    QVERIFY(noticeSeen);
    QVERIFY(!shownQuestion(&p.window));
    QTRY_COMPARE(p.first->text(), QStringLiteral("a") + text);
    QVERIFY(env->messages.shown.isEmpty());
}

// A save made while the wait's steps play what the user does, the second
// box clicked during it; once done, the first box is clicked again: what
// ibus still composes ends in the box it was composed in.
static void saveThenBackToTheFirst(Page& p, WaitSteps* steps, testime::FakeIbus& ime)
{
    seam::Bindings bind;
    bind.clock = steps;
    seam::ScopedBindings bound(bind);
    QVERIFY(ExecuteSQL(QStringLiteral("UPDATE options SET optvalue = optvalue WHERE 0")) >= 0);
    QVERIFY(steps->steps >= WaitSteps::kStepsHeld);
    QTRY_VERIFY(p.second->hasFocus());
    ime.deliverLate();
    QTest::qWait(50);
    QTest::mouseClick(p.window.windowHandle(), Qt::LeftButton, {}, centreOf(p, p.first));
    ime.deliverLate();
}

// During a save's wait "가" is typed into the first box, still composing, the
// second box clicked and "나" typed. The held click resets ibus, which
// commits "가" a moment later, while the hold still lasts (held behind the
// click, before "나"). "가" ends in the first box, where it was composed,
// not in the box clicked; "나" in the box clicked.
void TestHeldInput::syllableResetByAHeldClick()
{
    Page p;
    QVERIFY(p.showActive());
    QWindow* win = p.window.windowHandle();
    testime::FakeIbus ime;
    OtherPcLock other;
    QVERIFY(other.held());
    WaitSteps steps(other, [&] {
        ime.type({QStringLiteral("가")});
        QTest::mouseClick(win, Qt::LeftButton, {}, centreOf(p, p.second));
        ime.deliverLate();
        ime.type({QStringLiteral("나")});
    });
    saveThenBackToTheFirst(p, &steps, ime);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(p.first->text(), QStringLiteral("가"));
    QCOMPARE(p.second->text(), QStringLiteral("나"));
}

void TestHeldInput::clickReadInOneGoWithTheTyping_data()
{
    QTest::addColumn<QString>("before");   // plain keys typed before the click
    QTest::newRow("Hangul typed after the click") << QString();
    QTest::newRow("plain keys before the click, Hangul after it") << QStringLiteral("ab");
}

// During a save's wait the user types plain keys (or none) into the first
// box, clicks the second and types 가 through ibus, and the program, busy,
// reads all of it in one go, as the window system sent it: each key to ibus
// as it is read, the click and the plain keys through Qt's queue; ibus
// answers meanwhile. Handed on, the plain keys end in the first box, the
// click moves the keyboard, and 가 ends in the box clicked, not in the box
// left.
void TestHeldInput::clickReadInOneGoWithTheTyping()
{
    QFETCH(QString, before);
    Page p;
    QVERIFY(p.showActive());
    QWindow* win = p.window.windowHandle();
    testime::FakeIbus ime;
    OtherPcLock other;
    QVERIFY(other.held());
    WaitSteps steps(other, [&] {
        display::Queued sent;
        sent.keys(before, 1000);
        sent.click(win, centreOf(p, p.second), 1100);
        sent.ibusKeys(ime, {QStringLiteral("가")});
        sent.readAll();
        ime.deliverLate();
    });
    saveThenBackToTheFirst(p, &steps, ime);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(p.first->text(), before);
    QCOMPARE(p.second->text(), QStringLiteral("가"));
}

QTEST_MAIN(TestHeldInput)
#include "test_heldinput.moc"
