// A folder the program may not write, while this lives: its write bits go,
// and a test run as root, whom no mode stops, works meanwhile as nobody, who
// owns the folder and its files then (as a user owns his program folder).
#pragma once

#include "filemode.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <unistd.h>

class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& dir) : dir_(dir), mode_(FileMode(dir))
    {
        const bool root = ::geteuid() == 0;
        if (root) owner(kNobody);
        SetFileMode(dir_, mode_ & ~0222);
        if (root) asNobody_ = ::seteuid(kNobody) == 0;
    }
    ~UnwritableFolder()
    {
        if (asNobody_ && ::seteuid(0) != 0) qFatal("cannot become root again");
        SetFileMode(dir_, mode_);
        if (asNobody_) owner(0);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    void owner(uid_t uid) const
    {
        const QByteArray d = QFile::encodeName(dir_);
        if (::chown(d.constData(), uid, gid_t(-1)) != 0) qFatal("cannot hand the folder over");
        for (const QString& f : QDir(dir_).entryList(QDir::Files | QDir::Hidden))
            if (::chown(QFile::encodeName(dir_ + QLatin1Char('/') + f).constData(), uid, gid_t(-1)) != 0)
                qFatal("cannot hand a file over");
    }
    QString dir_;
    int mode_;
    bool asNobody_ = false;
};
