// What the window system holds for the program while it reads nothing (a
// stall, a save waiting on a slow disk or on another PC): clicks and keys
// queued in the order sent, read in one go when the program next reads, as
// Qt's X11 plugin reads them: a click and a plain key go through the window
// system interface as the plugin hands them on, a key typed with ibus goes to
// ibus at once, as the plugin hands it over while reading; the native event
// filters see each as the plugin reads it. A wait that runs
// an event loop while a click is delivered reads on there, as the plugin's
// own reading does, except while the program reads all but the user's input
// (ReadsAllButInput: a click waiting for the input method's answers, a save
// waiting on another PC's lock): the rest stays unread until then. A click
// is shown to the native filters as the X server sends it: as XInput 2
// events (Qt 6 on any current server), or as core events.
#pragma once

#include "fakeibus.h"
#include "inputfirst.h"

#include <cstring>

#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <functional>
#include <iterator>
#include <qpa/qwindowsysteminterface.h>

namespace display {

// How the X server sends a click: as XInput 2 events (a generic event, 35,
// carrying XI_ButtonPress 4 or XI_ButtonRelease 5 at byte 8; first as the
// device it came from sends it, which Qt leaves unused, then as the
// pointer's), the same held by a window manager that acts on a click in a
// window (its device's copies in their place, the pointer's once the
// window manager lets it go: after what was sent with it), as core events
// (4, 5), or as core events another client sent (a remote desktop, a tool:
// the sent-by-a-client bit set in the type).
enum class Clicks { XInput2, XInput2ThroughWindowManager, Core, SentByClient };

// What Qt's X11 plugin shows the native filters for a button pressed or
// released: as XInput 2 events, those of the pointer (device 2, its source
// the mouse, 4) or the mouse's own (device and source 4).
inline void showClickNative(Clicks form, bool press, bool mousesOwn = false)
{
    alignas(8) unsigned char xcbEvent[64] = {};
    if (form == Clicks::Core || form == Clicks::SentByClient) {
        xcbEvent[0] = (press ? 4 : 5) | (form == Clicks::SentByClient ? 0x80 : 0);
    } else {
        xcbEvent[0] = 35;
        const quint16 evtype = press ? 4 : 5, device = mousesOwn ? 4 : 2, source = 4;
        std::memcpy(xcbEvent + 8, &evtype, sizeof evtype);
        std::memcpy(xcbEvent + 10, &device, sizeof device);
        std::memcpy(xcbEvent + 56, &source, sizeof source);   // after xcb's sequence number at 32
    }
    qintptr result = 0;
    if (auto* d = QAbstractEventDispatcher::instance()) d->filterNativeEvent("xcb_generic_event_t", xcbEvent, &result);
}

class Queued {
public:
    explicit Queued(Clicks form = Clicks::XInput2) : form_(form)
    {
        reader_.setInterval(0);
        QObject::connect(&reader_, &QTimer::timeout, [this] { read(); });
    }

    // A click (press and release) at a point of a window, sent at time.
    void click(QWindow* win, const QPointF& local, ulong time)
    {
        const bool xi2 = form_ == Clicks::XInput2 || form_ == Clicks::XInput2ThroughWindowManager;
        const bool held = form_ == Clicks::XInput2ThroughWindowManager;
        for (const bool press : {true, false}) {
            if (xi2) sent_.push_back([this, press] { showClickNative(form_, press, true); });
            (held ? letGo_ : sent_).push_back([this, win, local, time, press] {
                const QPointF global = win->mapToGlobal(local);
                showClickNative(form_, press);
                QWindowSystemInterface::handleMouseEvent(win, time, local, global,
                                                         press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
                                                         press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease);
            });
        }
    }
    // Keys of a word typed through ibus (steps as FakeIbus::type takes them).
    void ibusKeys(testime::FakeIbus& ime, const QStringList& steps)
    {
        sent_.push_back([&ime, steps] { ime.keysInFlight(steps); });
    }
    // The keys of a word typed through ibus as Qt's ibus plugin drives it
    // (QueuedIbus): latin the keys, steps what ibus-hangul answers for each;
    // fromStart, its first key begins the word.
    void ibusWord(testime::QueuedIbus& ime, const QString& latin, const QStringList& steps, ulong time,
                  bool fromStart = true)
    {
        for (qsizetype i = 0; i < latin.size(); ++i) {
            const QString step = i < steps.size() ? steps.at(i) : QString(latin.at(i));
            sent_.push_back([&ime, c = latin.at(i), step, first = fromStart && i == 0, time] {
                ime.keyRead(c, step, first, time);
            });
            ++time;
        }
    }
    // Plain keys, the first sent at time, for the window with the keyboard
    // when they are read.
    void keys(const QString& text, ulong time)
    {
        for (QChar c : text) {
            sent_.push_back([c, time] {
                QWindow* to = QGuiApplication::focusWindow();
                if (!to) return;
                const int key = c.toUpper().unicode();
                const quint8 code = quint8(c.unicode());
                testime::showNative(kKeyPress, code, quint32(time));
                QWindowSystemInterface::handleExtendedKeyEvent(to, time, QEvent::KeyPress, key, Qt::NoModifier, code,
                                                               code, 0, QString(c));
                testime::showNative(kKeyRelease, code, quint32(time));
                QWindowSystemInterface::handleExtendedKeyEvent(to, time, QEvent::KeyRelease, key, Qt::NoModifier,
                                                               code, code, 0, QString(c));
            });
            ++time;
        }
    }

    // The program reads the window system: all that was sent, in order, then
    // what it posted meanwhile.
    void readAll()
    {
        reader_.start();
        read();
        reader_.stop();
        QCoreApplication::processEvents();
    }
    // The same, with a window manager holding the clicks it acts on for
    // holdMs while the program runs on (its event loop turning, nothing else
    // sent meanwhile): what it holds is read once it lets go.
    void readAllWithClicksHeld(int holdMs)
    {
        std::deque<std::function<void()>> held;
        held.swap(letGo_);
        readAll();
        QTest::qWait(holdMs);
        sent_.insert(sent_.end(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
        readAll();
    }

private:
    // The xcb event types the plugin shows the native filters (showNative).
    static constexpr quint8 kKeyPress = 2, kKeyRelease = 3;

    void read()
    {
        while (!ReadsAllButInput()) {
            // What a window manager held comes once it lets it go, after the rest.
            if (sent_.empty()) sent_.swap(letGo_);
            if (sent_.empty()) return;
            const std::function<void()> next = std::move(sent_.front());
            sent_.pop_front();
            next();
        }
    }

    Clicks form_;
    std::deque<std::function<void()>> sent_;
    std::deque<std::function<void()>> letGo_;
    QTimer reader_;   // reads on inside an event loop a delivery runs
};

}  // namespace display
