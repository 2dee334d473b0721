// Typing while a register's save waits on another PC: a cell clicked and a
// word typed, the next cell clicked while another PC holds the database, and
// the clerk going on meanwhile: ibus's answers come during the wait (over its
// own connection, as a real ibus sends them), keys and clicks as the window
// system hands them. Each word, Hangul through the fake ibus or plain keys,
// must end in the cell clicked before it.
#pragma once

#include "fakeibus.h"
#include "fakeseams.h"
#include "heldinput.h"
#include "otherpclock.h"
#include "queueddisplay.h"
#include "spreadgrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <optional>
#include <QtTest>

namespace waitingsave {

// A word as typed: Hangul as ibus-hangul answers its keys (steps for
// FakeIbus::type, the last syllable left composing), else plain keys.
struct Word {
    QString text;
    QStringList steps;
};

inline void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(5);
    }
}

// A cell's centre (1-based) in its window.
inline QPoint cellPoint(grid::SpreadGrid* g, int col, int row)
{
    return g->viewport()->mapTo(g->window(), g->visualRect(g->model()->index(row - 1, col - 1)).center());
}

// A click as the window system delivers it, on a cell (1-based).
inline void clickCell(grid::SpreadGrid* g, int col, int row)
{
    QWindow* win = g->window()->windowHandle();
    const QPoint at = cellPoint(g, col, row);
    QTest::mousePress(win, Qt::LeftButton, {}, at);
    QTest::mouseRelease(win, Qt::LeftButton, {}, at);
}

// Typed into whatever has the keyboard: plain keys from the window system,
// Hangul through ibus ("␣" a Space the window system hands on after ibus
// has committed what it composed). onItsWay: the last key still on its way
// to ibus.
inline void type(testime::FakeIbus& ime, const Word& w, bool onItsWay = false)
{
    if (w.steps.isEmpty()) {
        for (QChar c : w.text) QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
        return;
    }
    const auto play = [&ime](const QStringList& steps) {
        for (const QString& s : steps) {
            if (s == QStringLiteral("␣")) QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Space);
            else ime.type({s});
        }
    };
    const QStringList steps = ime.carriedOn(w.steps);
    if (!onItsWay) {
        play(steps);
        return;
    }
    play(steps.mid(0, steps.size() - 1));
    ime.keyInFlight(steps.last());
}

// The wait's question, as the program shows it (AskWhileHeld), once the
// user has seen it: its keyboard and clicks are its own.
inline QWidget* seenQuestion()
{
    QWidget* f = QApplication::focusWidget();
    for (QWidget* w = f; w; w = w->parentWidget())
        if (w->objectName() == QLatin1String("waitQuestion")) return w;
    return nullptr;
}

// A click as the window system delivers it, on the seen question's button
// of that name (retry, cancel; ok on the box after a save given up).
inline void clickButton(QWidget* question, const QString& name)
{
    auto* b = question->findChild<QAbstractButton*>(name);
    QVERIFY2(b, qPrintable(name));
    QWidget* top = question->window();
    const QPoint at = b->mapTo(top, b->rect().center());
    QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, at);
}

inline void clickAnswer(QWidget* question, int answer)
{
    clickButton(question, answer == seam::kResRetry ? QStringLiteral("retry") : QStringLiteral("cancel"));
}

// The other PC holds on past the time the wait asks whether to go on: the
// program's question comes up over the form, across is typed as it opens
// (on their way before the user saw it), ibus's late answers come, and once
// the user has seen it, it is answered with a click (Retry or Cancel). None:
// it lets go before.
inline constexpr int kNotAsked = 0;
// Given up, the box saying the save was not made comes up next, and
// onNotice is typed on as it opens; once seen, its 확인 is clicked.
inline std::function<bool(const QString&)> askedAndAnswered(testime::FakeIbus& ime, int answer, const Word& across,
                                                              const Word& onNotice = {})
{
    return [&ime, answer, across, onNotice](const QString& question) {
        QTimer::singleShot(0, qApp, [&ime, answer, across] {
            type(ime, across);
            ime.deliverLate();
            QWidget* seen = nullptr;
            if (!QTest::qWaitFor([&] { return (seen = seenQuestion()) != nullptr; }, 5000)) return;
            clickAnswer(seen, answer);
        });
        const bool again = AskWhileHeld(question);
        if (!again) {
            QTimer::singleShot(0, qApp, [&ime, onNotice] {
                type(ime, onNotice);
                ime.deliverLate();
                QWidget* seen = nullptr;
                if (!QTest::qWaitFor([&] { return (seen = seenQuestion()) != nullptr; }, 5000)) return;
                clickButton(seen, QStringLiteral("ok"));
            });
        }
        return again;
    };
}

// act run while another PC holds the database: what the clerk does during
// the wait is played at its first step, and the other PC lets go heldSteps
// steps in. What went wrong (no lock, no wait), else nothing.
inline QString whileAnotherPcHolds(const std::function<void()>& act, std::function<void()> during = {},
                                   int heldSteps = WaitSteps::kStepsHeld)
{
    OtherPcLock other;
    if (!other.held()) return QStringLiteral("<no lock>");
    WaitSteps clock(other, std::move(during), heldSteps);
    seam::Bindings bind;
    bind.clock = &clock;
    seam::ScopedBindings bound(bind);
    act();
    settle();
    return clock.steps < WaitSteps::kStepsHeld ? QStringLiteral("<the save did not wait>") : QString();
}

// A grid cell, 1-based (none: column 0).
struct Cell {
    int col = 0, row = 0;
};

// A moment passes, and the clerk clicks the first cell a again: the syllable
// still composing ends where it was typed. Whether the cell left was taken.
template <class Ime>
inline bool backToTheFirst(Ime& ime, grid::SpreadGrid* g, Cell a)
{
    ime.deliverLate();
    settle();
    clickCell(g, a.col, a.row);
    ime.deliverLate();
    settle();
    return g->commitEdit();
}

// In the grid of a shown, active window: first typed into cell a, b clicked
// while another PC holds the database, second typed during the wait and, when
// c is given, c clicked and third typed too; asked: the wait asks meanwhile,
// across is typed as its question opens, and it is answered so (kResRetry,
// kResCancel). What the cells show after.
inline QStringList typeWhileSaving(grid::SpreadGrid* g, Cell a, const Word& first, Cell b, const Word& second,
                                   Cell c = {}, const Word& third = {}, bool onItsWay = false,
                                   int asked = kNotAsked, const Word& across = {}, const Word& onNotice = {})
{
    testime::FakeIbus ime;
    if (asked != kNotAsked) dbBusyHooks().askRetry = askedAndAnswered(ime, asked, across, onNotice);
    const auto unhook = qScopeGuard([] { dbBusyHooks().askRetry = nullptr; });
    clickCell(g, a.col, a.row);
    settle();
    type(ime, first, onItsWay);
    // Past the question (once: the wait asks again only as long after).
    const int held = asked == kNotAsked ? WaitSteps::kStepsHeld
                                        : SqliteDb::kBusyAskMs / SqliteDb::kBusyStepMs + WaitSteps::kStepsHeld;
    const QString fault = whileAnotherPcHolds([&] { clickCell(g, b.col, b.row); },
                                              [&] {
                                                  ime.deliverLate();
                                                  type(ime, second);
                                                  if (c.col == 0) return;
                                                  clickCell(g, c.col, c.row);
                                                  type(ime, third);
                                              },
                                              held);
    if (!fault.isEmpty()) return {fault};
    if (!backToTheFirst(ime, g, a)) return {QStringLiteral("<the last cell refused>")};
    QStringList shown{g->text(a.col, a.row), g->text(b.col, b.row)};
    if (c.col) shown << g->text(c.col, c.row);
    return shown;
}

// A click as long as a hand's: its press starts the save that waits, its
// release comes during the wait, and so does the first part of a word, its
// last syllable composing when the other PC lets go; the rest of the word is
// typed after. What the cells a and b show after.
inline QStringList releaseAndTypingAcrossTheWaitsEnd(grid::SpreadGrid* g, Cell a, const Word& first, Cell b,
                                                     const Word& during, const Word& after)
{
    testime::FakeIbus ime;
    clickCell(g, a.col, a.row);
    settle();
    type(ime, first);
    QWindow* win = g->window()->windowHandle();
    const QPoint at = cellPoint(g, b.col, b.row);
    const QString fault = whileAnotherPcHolds([&] { QTest::mousePress(win, Qt::LeftButton, {}, at); },
                                              [&] {
                                                  ime.deliverLate();
                                                  QTest::mouseRelease(win, Qt::LeftButton, {}, at);
                                                  type(ime, during);
                                              });
    if (!fault.isEmpty()) return {fault};
    type(ime, after);
    ime.deliverLate();
    settle();
    if (!g->commitEdit()) return {QStringLiteral("<the cell refused>")};
    return {g->text(a.col, a.row), g->text(b.col, b.row)};
}

// How the program was busy while the clerk clicked on and typed.
enum class Busy {
    Stalled,     // the PC was busy: nothing read for a while
    SlowSave,    // a click on another cell first, whose save waited on a slow disk
    OtherPc,     // as stalled, and the save of the cell left waits on another PC's lock
};

// In the grid of a shown, active window: first typed into cell a; then,
// while the program read nothing, cell b clicked and second typed at once
// (together: its first key sent at the click's own time); slow: cell
// slowFirst clicked before b. All is read in one go. What a and b show after.
inline QStringList typedAfterAnUnreadClick(grid::SpreadGrid* g, Cell a, const Word& first, Cell slowFirst, Cell b,
                                           const Word& second, Busy busy, bool together)
{
    testime::FakeIbus ime;
    clickCell(g, a.col, a.row);
    settle();
    type(ime, first);
    ime.deliverLate();
    settle();
    display::Queued sent;
    ulong time = 1000;
    QWindow* win = g->window()->windowHandle();
    if (busy == Busy::SlowSave) sent.click(win, cellPoint(g, slowFirst.col, slowFirst.row), time++);
    time += 100;
    sent.click(win, cellPoint(g, b.col, b.row), time);
    if (!together) ++time;
    if (second.steps.isEmpty()) sent.keys(second.text, time);
    else sent.ibusKeys(ime, second.steps);
    if (busy == Busy::OtherPc) {
        if (const QString fault = whileAnotherPcHolds([&] { sent.readAll(); }); !fault.isEmpty()) return {fault};
    } else {
        sent.readAll();
    }
    if (!backToTheFirst(ime, g, a)) return {QStringLiteral("<the last cell refused>")};
    return {g->text(a.col, a.row), g->text(b.col, b.row)};
}

// The ways typing after a click the program had not read yet is tried.
inline void addUnreadClickRounds()
{
    QTest::addColumn<bool>("hangul");
    QTest::addColumn<int>("busy");
    QTest::addColumn<bool>("together");
    const struct {
        const char* name;
        Busy busy;
    } ways[] = {{"stalled", Busy::Stalled}, {"a save on a slow disk", Busy::SlowSave}, {"another PC's lock", Busy::OtherPc}};
    for (const auto& w : ways) {
        QTest::addRow("Hangul, %s", w.name) << true << int(w.busy) << false;
        QTest::addRow("plain keys, %s", w.name) << false << int(w.busy) << false;
    }
    QTest::newRow("Hangul, the first key sent with the click") << true << int(Busy::Stalled) << true;
    QTest::newRow("plain keys, the first key sent with the click") << false << int(Busy::Stalled) << true;
}

// The rounds every register is tried in: Hangul or plain keys; one word
// during the wait, or a word, a click on a third cell and a word; Hangul with
// the first word's last key still on its way to ibus at the click.
inline void addRounds()
{
    QTest::addColumn<bool>("hangul");
    QTest::addColumn<bool>("clickDuring");
    QTest::addColumn<bool>("onItsWay");
    QTest::newRow("Hangul, a word during the wait") << true << false << false;
    QTest::newRow("Hangul, a word, a click and a word during it") << true << true << false;
    QTest::newRow("Hangul, a key on its way at the click") << true << true << true;
    QTest::newRow("plain keys, a word during the wait") << false << false << false;
    QTest::newRow("plain keys, a word, a click and a word during it") << false << true << false;
}

// A word as the keyboard sends it: its keys in Hangul mode and what
// ibus-hangul answers for each (steps as FakeIbus::type takes them, "␣" a
// key it does not compose), the text they make; plain, what is typed
// without Hangul (no input method, or ibus's Latin engine).
struct Typed {
    QString keys;
    QStringList steps;
    QString text;
    QString plain;
};

// 배터리 (qox, then jfl) and 엔진 교체 (dpswls rycp), as the keyboard sends them.
inline const Typed kBattery{
    QStringLiteral("qoxjfl"),
    {QStringLiteral("ㅂ"), QStringLiteral("배"), QStringLiteral("뱉"), QStringLiteral("배|터"), QStringLiteral("털"),
     QStringLiteral("터|리")},
    QStringLiteral("배터리"),
    QStringLiteral("battery")};
inline const Typed kEngineSwap{
    QStringLiteral("dpswls rycp"),
    {QStringLiteral("ㅇ"), QStringLiteral("에"), QStringLiteral("엔"), QStringLiteral("엕"), QStringLiteral("엔|지"),
     QStringLiteral("진"), QStringLiteral("␣"), QStringLiteral("ㄱ"), QStringLiteral("교"), QStringLiteral("굧"),
     QStringLiteral("교|체")},
    QStringLiteral("엔진 교체"),
    QStringLiteral("engine swap")};

// 브레이크 (qmfpdlzm) and " 세차" (a Space, tpck), as the keyboard sends them.
inline const Typed kSpaceWash{QStringLiteral(" tpck"),
                              {QStringLiteral("␣"), QStringLiteral("ㅅ"), QStringLiteral("세"), QStringLiteral("셏"),
                               QStringLiteral("세|차")},
                              QStringLiteral(" 세차"),
                              QStringLiteral(" wash")};
inline const Typed kBrake{QStringLiteral("qmfpdlzm"),
                          {QStringLiteral("ㅂ"), QStringLiteral("브"), QStringLiteral("블"), QStringLiteral("브|레"),
                           QStringLiteral("렝"), QStringLiteral("레|이"), QStringLiteral("잌"), QStringLiteral("이|크")},
                          QStringLiteral("브레이크"),
                          QStringLiteral("brake")};

// How the keys reach the program: through ibus-hangul or ibus's Latin engine
// (as Qt's ibus plugin drives them, QueuedIbus), or with no input method.
enum class Ime { Hangul, Latin, None };

// In the grid of a shown, active window: cell a clicked and the first
// typedFirst keys of first typed; then, while the program read nothing, the
// rest of first typed, cell b clicked (as clicks says) and second typed (its
// first key sent at the click's own time: together); all is read in one go.
// What a and b show after.
inline QStringList typedAroundAnUnreadClick(grid::SpreadGrid* g, Cell a, const Typed& first, qsizetype typedFirst,
                                            Cell b, const Typed& second, Ime ime, display::Clicks clicks,
                                            bool together)
{
    std::optional<testime::QueuedIbus> ibus;
    if (ime != Ime::None)
        ibus.emplace(ime == Ime::Hangul ? testime::QueuedIbus::Engine::Hangul : testime::QueuedIbus::Engine::Latin);
    const auto queue = [&](display::Queued& sent, const Typed& w, qsizetype from, qsizetype to, ulong time) {
        if (ime == Ime::Hangul)
            sent.ibusWord(*ibus, w.keys.mid(from, to - from), w.steps.mid(from, to - from), time, from == 0);
        else if (ime == Ime::Latin) sent.ibusWord(*ibus, w.plain.mid(from, to - from), {}, time, from == 0);
        else sent.keys(w.plain.mid(from, to - from), time);
    };
    const qsizetype firstKeys = ime == Ime::Hangul ? first.keys.size() : first.plain.size();
    const qsizetype secondKeys = ime == Ime::Hangul ? second.keys.size() : second.plain.size();
    const auto late = [&] {
        if (ibus) ibus->deliverLate();
        settle();
    };
    clickCell(g, a.col, a.row);
    settle();
    QWindow* win = g->window()->windowHandle();
    ulong time = 1000;
    for (qsizetype i = 0; i < std::min(typedFirst, firstKeys); ++i) {
        display::Queued live(clicks);
        queue(live, first, i, i + 1, time);
        time += 50;
        live.readAll();
        late();
    }
    display::Queued sent(clicks);
    queue(sent, first, std::min(typedFirst, firstKeys), firstKeys, time);
    time += 100;
    sent.click(win, cellPoint(g, b.col, b.row), time);
    if (!together) time += 50;
    queue(sent, second, 0, secondKeys, time);
    sent.readAll();
    late();
    // A moment passes, and the clerk clicks the first cell again.
    clickCell(g, a.col, a.row);
    late();
    if (!g->commitEdit()) return {QStringLiteral("<the last cell refused>")};
    return {g->text(a.col, a.row), g->text(b.col, b.row)};
}

// The rounds of typing around a click read late: keys before and after it
// (the first word's last syllable composing at the stall), or keys sent
// with it; through ibus-hangul, ibus's Latin engine or none; clicks as
// XInput 2 or core events.
inline void addAroundClickRounds()
{
    QTest::addColumn<int>("ime");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("keysBefore");
    const struct {
        const char* name;
        Ime ime;
    } imes[] = {{"ibus-hangul", Ime::Hangul}, {"ibus Latin", Ime::Latin}, {"no input method", Ime::None}};
    const struct {
        const char* name;
        display::Clicks form;
    } forms[] = {{"XInput 2", display::Clicks::XInput2},
                 {"XInput 2 through a window manager", display::Clicks::XInput2ThroughWindowManager},
                 {"core", display::Clicks::Core}};
    for (const auto& i : imes)
        for (const auto& f : forms) {
            QTest::addRow("%s, %s click, keys before and after it", i.name, f.name)
                << int(i.ime) << int(f.form) << true;
            QTest::addRow("%s, %s click, a key sent with it", i.name, f.name) << int(i.ime) << int(f.form) << false;
        }
}

// Plays a round of addAroundClickRounds: keysBefore, first's last keys go in
// the stall before the click (firstLive of them typed before it), else all
// before and second's first key sent with the click. What a and b show.
inline QStringList playAroundClickRound(grid::SpreadGrid* g, Cell a, const Typed& first, qsizetype firstLive, Cell b,
                                        const Typed& second)
{
    QFETCH(int, ime);
    QFETCH(int, clicks);
    QFETCH(bool, keysBefore);
    const Ime how = Ime(ime);
    const qsizetype all = how == Ime::Hangul ? first.keys.size() : first.plain.size();
    const qsizetype live = keysBefore ? (how == Ime::Hangul ? firstLive : all / 2) : all;
    return typedAroundAnUnreadClick(g, a, first, live, b, second, how, display::Clicks(clicks), !keysBefore);
}

// What a round of addAroundClickRounds must store: each word in its cell.
inline QStringList aroundClickExpected(const Typed& first, const Typed& second)
{
    QFETCH(int, ime);
    return Ime(ime) == Ime::Hangul ? QStringList{first.text, second.text} : QStringList{first.plain, second.plain};
}


// Cell a clicked and w typed into it key by key, each read and answered
// before the next is sent: a clerk typing while the program is idle.
inline void typedLive(testime::QueuedIbus& ibus, grid::SpreadGrid* g, Cell a, const Typed& w, display::Clicks clicks,
                      ulong& time)
{
    clickCell(g, a.col, a.row);
    settle();
    for (qsizetype i = 0; i < w.keys.size(); ++i) {
        display::Queued live(clicks);
        live.ibusWord(ibus, w.keys.mid(i, 1), w.steps.mid(i, 1), time += 50, i == 0);
        live.readAll();
        ibus.deliverLate();
        settle();
    }
}

// What the clerk does while a save waits on another PC, as the window
// system sends it (clicks as given, a window manager's held ones too) and
// ibus-hangul answers it as Qt's ibus plugin drives it (QueuedIbus): cell a
// clicked and first typed; cell b clicked, its press starting the save of a,
// which waits on the lock; during the wait second typed, cell c clicked and
// the first thirdDuring keys of third typed (the first of them sent with the
// click when together); the other PC lets go, the rest of third is typed and
// Return pressed. What a, b and c show after.
inline QStringList typedThroughALockWait(grid::SpreadGrid* g, Cell a, const Typed& first, Cell b,
                                         const Typed& second, Cell c, const Typed& third, qsizetype thirdDuring,
                                         bool together, display::Clicks clicks)
{
    testime::QueuedIbus ibus;
    QWindow* win = g->window()->windowHandle();
    ulong time = 1000;
    typedLive(ibus, g, a, first, clicks, time);
    display::Queued sent(clicks);
    sent.click(win, cellPoint(g, b.col, b.row), time += 100);
    const QString fault = whileAnotherPcHolds([&] { sent.readAll(); },
                                              [&] {
                                                  sent.ibusWord(ibus, second.keys, second.steps, time += 100);
                                                  time += ulong(second.keys.size());
                                                  sent.click(win, cellPoint(g, c.col, c.row), time += 100);
                                                  if (!together) time += 50;
                                                  sent.ibusWord(ibus, third.keys.left(thirdDuring),
                                                                third.steps.mid(0, thirdDuring), time);
                                                  time += ulong(thirdDuring);
                                              });
    if (!fault.isEmpty()) return {fault};
    display::Queued rest(clicks);
    rest.ibusWord(ibus, third.keys.mid(thirdDuring), third.steps.mid(thirdDuring), time += 50, thirdDuring == 0);
    rest.ibusWord(ibus, QStringLiteral("\r"), {QStringLiteral("↵")}, time += 50, false);
    rest.readAll();
    ibus.deliverLate();
    settle();
    return {g->text(a.col, a.row), g->text(b.col, b.row), g->text(c.col, c.row)};
}

// A click on a button of the wait's question (or of the notice after it)
// once the clerk has seen it, sent as the window system sends it (clicks as
// given), with the first key of then sent at the click's own time and the
// rest after it.
inline void answerOnceSeen(display::Queued& sent, testime::QueuedIbus& ibus, const QString& button, const Typed& then,
                           ulong& time, QElapsedTimer* clicked = nullptr)
{
    QWidget* seen = nullptr;
    if (!QTest::qWaitFor([&] { return (seen = seenQuestion()) != nullptr; }, 5000)) return;
    auto* b = seen->findChild<QAbstractButton*>(button);
    if (!b) return;
    QWidget* top = seen->window();
    sent.click(top->windowHandle(), b->mapTo(top, b->rect().center()), time += 1000);
    if (clicked) clicked->start();
    sent.ibusWord(ibus, then.keys, then.steps, time);
    time += ulong(then.keys.size());
}

// The same wait held on past its question: cell a clicked and first typed,
// cell b clicked (its press starting the save of a), second typed during the
// wait and read as the question shows, before the clerk has seen it; once
// seen, the question is answered by a click (answer: kResRetry, kResCancel)
// with the first key of more sent with it, as a hand or a remote desktop
// sends them in one flush; given up, the notice after it is answered 확인
// the same way; a moment later cell a is clicked again. What a and b show.
inline QStringList answeredThroughALockWait(grid::SpreadGrid* g, Cell a, const Typed& first, Cell b,
                                            const Typed& second, const Typed& more, int answer, display::Clicks clicks)
{
    testime::QueuedIbus ibus;
    QWindow* win = g->window()->windowHandle();
    ulong time = 1000;
    typedLive(ibus, g, a, first, clicks, time);
    display::Queued sent(clicks);
    const Typed none{};
    // The click answers as it is read: it waits on no answer of the input
    // method that came while the question was up (its longest wait would show).
    QElapsedTimer clicked;
    QString slow;
    dbBusyHooks().askRetry = [&](const QString& question) {
        QTimer::singleShot(0, qApp, [&] {
            answerOnceSeen(sent, ibus, answer == seam::kResRetry ? QStringLiteral("retry") : QStringLiteral("cancel"),
                           more, time, &clicked);
        });
        const bool again = AskWhileHeld(question);
        if (clicked.isValid() && clicked.elapsed() > 1000)
            slow = QStringLiteral("<the answer came %1 ms after its click>").arg(clicked.elapsed());
        if (!again) QTimer::singleShot(0, qApp, [&] { answerOnceSeen(sent, ibus, QStringLiteral("ok"), none, time); });
        return again;
    };
    const auto unhook = qScopeGuard([] { dbBusyHooks().askRetry = nullptr; });
    sent.click(win, cellPoint(g, b.col, b.row), time += 100);
    const QString fault = whileAnotherPcHolds([&] { sent.readAll(); },
                                              [&] {
                                                  sent.ibusWord(ibus, second.keys, second.steps, time += 100);
                                                  time += ulong(second.keys.size());
                                              },
                                              SqliteDb::kBusyAskMs / SqliteDb::kBusyStepMs + WaitSteps::kStepsHeld);
    if (!fault.isEmpty()) return {fault};
    if (!slow.isEmpty()) return {slow};
    ibus.deliverLate();
    settle();
    if (!backToTheFirst(ibus, g, a)) return {QStringLiteral("<the last cell refused>")};
    return {g->text(a.col, a.row), g->text(b.col, b.row)};
}

// The rounds of typing through a save's wait on another PC: the clicks as
// the X server sends them (through a window manager too), the third word
// typed after the wait, begun in it (the wait ending after its first or its
// fifth key), or sent with its click during it.
inline void addLockWaitRounds()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("thirdDuring");   // -1: all of it, its first key sent with the click
    const struct {
        const char* name;
        display::Clicks form;
    } forms[] = {{"XInput 2", display::Clicks::XInput2},
                 {"XInput 2 through a window manager", display::Clicks::XInput2ThroughWindowManager},
                 {"core", display::Clicks::Core}};
    for (const auto& f : forms)
        QTest::addRow("%s clicks, the last word after the wait", f.name) << int(f.form) << 0;
    const int wm = int(display::Clicks::XInput2ThroughWindowManager);
    QTest::newRow("the wait ends after the last word's first key") << wm << 1;
    QTest::newRow("the wait ends after the last word's fifth key") << wm << 5;
    QTest::newRow("the last word sent with its click during the wait") << wm << -1;
    QTest::newRow("XInput 2, the last word sent with its click during the wait")
        << int(display::Clicks::XInput2) << -1;
}

// The rounds of answering the wait's question with a key sent with the
// click: 다시 시도 or 취소, clicked as XInput 2 sends it, through a window
// manager too.
inline void addAnsweredRounds()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("clicks");
    for (const int answer : {int(seam::kResRetry), int(seam::kResCancel)}) {
        const char* name = answer == seam::kResRetry ? "다시 시도" : "취소";
        QTest::addRow("%s, XInput 2", name) << answer << int(display::Clicks::XInput2);
        QTest::addRow("%s, through a window manager", name)
            << answer << int(display::Clicks::XInput2ThroughWindowManager);
    }
}

// Plays a round of addLockWaitRounds.
inline QStringList playLockWaitRound(grid::SpreadGrid* g, Cell a, const Typed& first, Cell b, const Typed& second,
                                     Cell c, const Typed& third)
{
    QFETCH(int, clicks);
    QFETCH(int, thirdDuring);
    const qsizetype during = thirdDuring < 0 ? third.keys.size() : std::min<qsizetype>(thirdDuring, third.keys.size());
    return typedThroughALockWait(g, a, first, b, second, c, third, during, thirdDuring < 0, display::Clicks(clicks));
}

}  // namespace waitingsave
