// What reaches the program while a statement waits on another PC's lock.
// The wait reads as a stall does (ReadAllButInput): keys and clicks stay with
// the window system and are read after it, in order. What still comes during
// it (the input method's text, over its own connection) and, once the wait's
// question shows, what is read while it is up, is held here in the order it
// comes and handed on once the wait is over and the event loop runs again,
// before anything read after it, as the window system would have delivered it
// had the program not been busy: keys and the input method's text to the
// focus then, a click or turn to the window and widget under its point, the
// click giving the focus (a child window's title too). What was aimed at a
// window that closed meanwhile is dropped (what a key that closes its window
// is followed by goes to the window that comes forward), and so is a click or
// close for a window a modal dialog blocks (one that something handed on
// opened). Nothing reaches the cell being saved while it is saved, nor is lost.
#pragma once

#include <QString>
#include <functional>

class QObject;

// Fills the database's busy hooks (holdInput), so that a waiting statement
// reads the window system's input and this holds it. Calling it again does
// nothing.
void InstallHeldInput();
// Whether input coming now is held; then later runs when its turn comes
// among what is held (the input method's filter seeing a key go to the
// input method, which must come in order with that method's answers).
bool HoldInTurn(std::function<void()> later);
// Whether o (or, o a window, the key or click coming to it now) is the wait's
// question's, or lies in a window opened over the wait (a box of the save):
// what it gets is no part of what is held, nor of the input method's
// conversation behind it.
bool PassesOverHeld(QObject* o);
// The wait's question (DbBusyHooks::askRetry): whether to go on waiting. It
// is shown at once over the window the user works in (a child window of the
// main window's area too, the one whose statement waits, following it), but takes the keyboard only once
// the user's input has paused for kQuestionSeenMs, judged on the keys' own
// times too: what comes before (typing running across its opening, a Space
// among it, however late it is read) is the user's typing, held with the
// rest for the windows under it. A click on it is its own at any moment: on
// a button, once it has been up kQuestionSeenMs, it answers; before, it is
// dropped. A key sent with such a click or less than kQuestionSeenMs after it
// is typing too, never an answer (to it, or to the notice after it). Once it has the keyboard it is a modal dialog: a click elsewhere
// is dropped (before, it is held with the typing). Without a window to show it in, or with nothing held, it is the
// message seam's box.
bool AskWhileHeld(const QString& question);
// InstallHeldInput also fills DbBusyHooks::tellGivenUp: the box saying a
// save given up at that question was not made is shown the same way (확인
// alone), so typing running on across its opening stays the typing's.
inline constexpr int kQuestionSeenMs = 500;
