// The wait cursor over work that may take more than a moment.
#pragma once

#include <functional>

// The wait cursor for as long as it lives: every query, pagination, print and
// export that may take more than a moment holds one (the window does not
// repaint meanwhile). Nests; without a widget application it does nothing.
// A box or dialog waits for the user: the one holding the cursor ends it first.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool set_ = false;
};

// Runs work under the wait cursor where boxes may come from deep inside it
// (the query procedures show their own fault box): a box that only tells (OK
// alone) is held and shown once the cursor is back, also when work throws; a
// question needs its answer at once and is asked with the normal pointer.
void WhileWaiting(const std::function<void()>& work);
