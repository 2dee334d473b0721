// Another PC saving: a second connection to the program's database holds its
// write lock (BEGIN EXCLUSIVE) until released or destroyed, so every read and
// write of the program's connection waits on it.
#pragma once

#include "fakeseams.h"
#include "mdbfunc.h"
#include "msgbox.h"

#include <QString>
#include <functional>
#include <utility>

class OtherPcLock {
public:
    // path: another database than the program's.
    explicit OtherPcLock(const QString& password = {}, const QString& path = {})
    {
        DbError e;
        held_ = db_.open(path.isEmpty() ? Conn().path() : path, password, false, false, &e)
                && db_.execScript(QStringLiteral("BEGIN EXCLUSIVE"), &e);
    }
    ~OtherPcLock() { release(); }
    OtherPcLock(const OtherPcLock&) = delete;
    OtherPcLock& operator=(const OtherPcLock&) = delete;
    bool held() const { return held_; }
    // The other PC holds its lock again: writing, with readers let in (its
    // write lock) or not (the exclusive one, as while it commits).
    void lockReaders(bool out)
    {
        DbError e;
        if (!held_) return;
        db_.execScript(QStringLiteral("ROLLBACK"), &e);
        held_ = db_.execScript(out ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"), &e);
    }
    void release()
    {
        DbError e;
        if (held_) db_.execScript(QStringLiteral("ROLLBACK"), &e);
        held_ = false;
        db_.close();
    }

    // Runs act with the lock held: when the program asks whether to wait on
    // it, seen() looks at what the screen shows meanwhile, then the lock goes
    // and the clerk keeps waiting.
    void whileAsked(fake::Messages& messages, const std::function<void()>& act, const std::function<void()>& seen)
    {
        messages.onShow = [&](const fake::ShownMessage& m) {
            if (m.text != DbBusyQuestion(true)) return;
            seen();
            release();
        };
        messages.answer(seam::kResRetry);
        act();
        messages.onShow = nullptr;
    }

private:
    SqliteDb db_;
    bool held_ = false;
};

// The steps of a wait on the lock, to bind as the clock: the first plays what
// the user does during the wait; the other PC lets go a few steps later.
class WaitSteps : public fake::Clock {
public:
    WaitSteps(OtherPcLock& lock, std::function<void()> during, int heldSteps = kStepsHeld)
        : lock_(lock), during_(std::move(during)), heldSteps_(heldSteps)
    {
    }
    void sleep(int milliseconds) override
    {
        fake::Clock::sleep(milliseconds);
        ++steps;
        if (steps == 1 && during_) std::exchange(during_, nullptr)();
        if (steps == heldSteps_) lock_.release();
    }
    static constexpr int kStepsHeld = 3;
    int steps = 0;

private:
    OtherPcLock& lock_;
    std::function<void()> during_;
    int heldSteps_;
};
