// The mode bits of a file or folder as ls shows them (0700, 0644), and what the
// process's umask makes of a new file, for the tests of who may read what the
// program writes.
#pragma once

#include <QFile>
#include <QString>
#include <sys/stat.h>

inline int FileMode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

inline bool SetFileMode(const QString& path, int mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

inline int UmaskedFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return int(0666 & ~mask);
}
