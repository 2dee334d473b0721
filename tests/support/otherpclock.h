// Another PC saving: a second connection to the program's database holds its
// write lock (BEGIN EXCLUSIVE) until released or destroyed, so every read and
// write of the program's connection waits on it.
#pragma once

#include "mdbfunc.h"

#include <QString>

class OtherPcLock {
public:
    explicit OtherPcLock(const QString& password = {})
    {
        DbError e;
        held_ = db_.open(Conn().path(), password, false, false, &e)
                && db_.execScript(QStringLiteral("BEGIN EXCLUSIVE"), &e);
    }
    ~OtherPcLock() { release(); }
    OtherPcLock(const OtherPcLock&) = delete;
    OtherPcLock& operator=(const OtherPcLock&) = delete;
    bool held() const { return held_; }
    void release()
    {
        DbError e;
        if (held_) db_.execScript(QStringLiteral("ROLLBACK"), &e);
        held_ = false;
        db_.close();
    }

private:
    SqliteDb db_;
    bool held_ = false;
};
