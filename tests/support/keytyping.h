#pragma once
// Typing as a user's keyboard does, for keystroke tests of whole screens.

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace testkeys {

// Types into whatever has the focus, one character at a time as text events
// (Hangul too, as on-screen keyboards send them), then presses the key.
inline void typeThen(const QString& text, Qt::Key key)
{
    QApplication::processEvents();
    for (QChar c : text) {
        QWidget* w = QApplication::focusWidget();
        QVERIFY(w);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
    QWidget* w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, key);
    QApplication::processEvents();
}

} // namespace testkeys
