// What the user does while a statement waits on another PC's lock: keys, the
// input method's text, clicks, wheel turns and a window's close are held, in
// the order they come, and handed on once the wait is over and the event loop
// runs again, each where it goes then: keys and the input method's text to
// the focus (where the click that started the save put it), a click or turn
// to the window and widget under its point. Nothing reaches the cell being
// saved while it is saved, nor is lost.
#pragma once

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
// Whether input is held while o, in a window opened over the wait (its
// question, a box of the save), gets its own: what o gets then is no part of
// what is held, nor of the input method's conversation behind it.
bool PassesOverHeld(QObject* o);
