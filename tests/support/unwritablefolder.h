// A folder the program may not write, while this lives: its write bits go,
// and a test run as root, whom no mode stops, works as nobody meanwhile.
#pragma once

#include "filemode.h"

#include <QString>
#include <unistd.h>

class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& dir) : dir_(dir), mode_(FileMode(dir))
    {
        SetFileMode(dir_, mode_ & ~0222);
        if (::geteuid() == 0) asNobody_ = ::seteuid(65534) == 0;
    }
    ~UnwritableFolder()
    {
        if (asNobody_ && ::seteuid(0) != 0) qFatal("cannot become root again");
        SetFileMode(dir_, mode_);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    QString dir_;
    int mode_;
    bool asNobody_ = false;
};
