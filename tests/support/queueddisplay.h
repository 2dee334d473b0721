// What the window system holds for the program while it reads nothing (a
// stall, a save waiting on a slow disk or on another PC): clicks and keys
// queued in the order sent, read in one go when the program next reads, as
// Qt's X11 plugin reads them: a click and a plain key go through the window
// system interface as the plugin hands them on, a key typed with ibus goes to
// ibus at once, as the plugin hands it over while reading; the native event
// filters see each as the plugin reads it. A wait that runs
// an event loop while a click is delivered reads on there, as the plugin's
// own reading does.
#pragma once

#include "fakeibus.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <functional>
#include <qpa/qwindowsysteminterface.h>

namespace display {

class Queued {
public:
    Queued()
    {
        reader_.setInterval(0);
        QObject::connect(&reader_, &QTimer::timeout, [this] { read(); });
    }

    // A click (press and release) at a point of a window, sent at time.
    void click(QWindow* win, const QPointF& local, ulong time)
    {
        sent_.push_back([win, local, time] {
            const QPointF global = win->mapToGlobal(local);
            testime::showNative(kButtonPress);
            QWindowSystemInterface::handleMouseEvent(win, time, local, global, Qt::LeftButton, Qt::LeftButton,
                                                     QEvent::MouseButtonPress);
            testime::showNative(kButtonRelease);
            QWindowSystemInterface::handleMouseEvent(win, time, local, global, Qt::NoButton, Qt::LeftButton,
                                                     QEvent::MouseButtonRelease);
        });
    }
    // Keys of a word typed through ibus (steps as FakeIbus::type takes them).
    void ibusKeys(testime::FakeIbus& ime, const QStringList& steps)
    {
        sent_.push_back([&ime, steps] { ime.keysInFlight(steps); });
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
                testime::showNative(kKeyPress);
                QWindowSystemInterface::handleKeyEvent(to, time, QEvent::KeyPress, key, Qt::NoModifier, QString(c));
                testime::showNative(kKeyRelease);
                QWindowSystemInterface::handleKeyEvent(to, time, QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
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

private:
    // The xcb event types the plugin shows the native filters (showNative).
    static constexpr quint8 kKeyPress = 2, kKeyRelease = 3, kButtonPress = 4, kButtonRelease = 5;

    void read()
    {
        while (!sent_.empty()) {
            const std::function<void()> next = std::move(sent_.front());
            sent_.pop_front();
            next();
        }
    }

    std::deque<std::function<void()>> sent_;
    QTimer reader_;   // reads on inside an event loop a delivery runs
};

}  // namespace display
