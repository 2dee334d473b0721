// A fast clerk typing straight on through saves on a slow disk (a shared
// folder over a slow network): the program blocks in each sync of the
// database engine, on its own thread, while the clerk clicks cells and types
// words at a steady pace. What is sent meanwhile waits in the window system
// and is read in one go once the program reads again (display::Queued):
// clicks as the X server sends them, keys through ibus as Qt's ibus plugin
// drives it (testime::QueuedIbus). Time passes only in the syncs: between
// them the program reads each click or key as it comes.
#pragma once

#include "queueddisplay.h"
#include "waitingsave.h"

#include <QtTest>
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>

namespace slowsyncs {

// Called in each fdatasync and fsync of the program (none: they only sync).
void onSync(std::function<void()> hook);

// A cell clicked, then a word typed into it.
struct Step {
    waitingsave::Cell cell;
    waitingsave::Typed word;
};

// The clerk's words as the keyboard sends them in Hangul mode, and what
// ibus-hangul answers for each key: 타이어, 오일, 점검, 엔진 교체, and
// 배터리 ended by an Enter.
inline QList<waitingsave::Typed> clerksWords()
{
    const auto w = [](const char16_t* keys, std::initializer_list<const char16_t*> steps, const char16_t* text) {
        waitingsave::Typed t{QString::fromUtf16(keys), {}, QString::fromUtf16(text), {}};
        for (const char16_t* s : steps) t.steps << QString::fromUtf16(s);
        return t;
    };
    return {w(u"xkdldj", {u"ㅌ", u"타", u"탕", u"타|이", u"잉", u"이|어"}, u"타이어"),
            w(u"dhdlf", {u"ㅇ", u"오", u"옹", u"오|이", u"일"}, u"오일"),
            w(u"wjarja", {u"ㅈ", u"저", u"점", u"점|ㄱ", u"거", u"검"}, u"점검"),
            w(u"dpswls rycp", {u"ㅇ", u"에", u"엔", u"엕", u"엔|지", u"진", u"␣", u"ㄱ", u"교", u"굧", u"교|체"},
              u"엔진 교체"),
            w(u"qoxjfl\r", {u"ㅂ", u"배", u"뱉", u"배|터", u"털", u"터|리", u"↵"}, u"배터리")};
}

// Rows: how long each sync takes, the clerk's pace, how clicks are sent.
inline void addRounds()
{
    QTest::addColumn<int>("syncMs");
    QTest::addColumn<int>("keyMs");
    QTest::addColumn<int>("clicks");
    QTest::newRow("0.3 s syncs, 11 keys a second") << 300 << 91 << int(display::Clicks::XInput2);
    QTest::newRow("0.9 s syncs, 15 keys a second") << 900 << 67 << int(display::Clicks::XInput2);
    QTest::newRow("2.0 s syncs, 20 keys a second") << 2000 << 50 << int(display::Clicks::XInput2);
    QTest::newRow("0.9 s syncs, 15 keys a second, core clicks") << 900 << 67 << int(display::Clicks::Core);
}

// In the grid of a shown, active window, as the row says: the steps played
// straight on, each click and key keyMs after the one before; a sync takes
// syncMs, and what the clerk sends meanwhile is read after it in one go.
// How many syncs there were.
inline int typeStraightOn(grid::SpreadGrid* g, const QList<Step>& steps)
{
    QFETCH(int, syncMs);
    QFETCH(int, keyMs);
    QFETCH(int, clicks);
    struct Sent {
        ulong at;
        std::optional<waitingsave::Cell> click;
        QChar key;
        QString step;
        bool wordStart = false;
    };
    std::deque<Sent> hand;
    ulong at = 1000;
    for (const Step& s : steps) {
        hand.push_back({at += keyMs, s.cell, {}, {}});
        for (qsizetype i = 0; i < s.word.keys.size(); ++i)
            hand.push_back({at += keyMs, {}, s.word.keys.at(i), s.word.steps.at(i), i == 0});
    }
    testime::QueuedIbus ime;
    display::Queued sent{display::Clicks(clicks)};
    QWindow* win = g->window()->windowHandle();
    ulong now = 0;
    bool unread = false;
    const auto sendNext = [&] {
        const Sent s = hand.front();
        hand.pop_front();
        if (s.click) sent.click(win, waitingsave::cellPoint(g, s.click->col, s.click->row), s.at);
        else sent.ibusWord(ime, QString(s.key), {s.step}, s.at, s.wordStart);
    };
    int syncs = 0;
    onSync([&] {
        ++syncs;
        now += ulong(syncMs);
        while (!hand.empty() && hand.front().at <= now) {
            sendNext();
            unread = true;
        }
    });
    const auto unhook = qScopeGuard([] { onSync({}); });
    while (!hand.empty() || unread) {
        if (!unread) {
            now = std::max(now, hand.front().at);
            sendNext();
        }
        unread = false;
        sent.readAll();
        ime.deliverLate();
    }
    waitingsave::settle();
    ime.deliverLate();
    return syncs;
}

}  // namespace slowsyncs
