// A file whose every read fails as a faulty disk's (EIO), bound over a name:
// this process's own memory at address 0, as /proc gives it (no link, which
// the admin tool refuses as one). Mounting needs root; without it mounted()
// is false and the caller falls back or skips.
#pragma once

#include <QProcess>
#include <QString>
#include <unistd.h>

class FaultyFileOver {
public:
    explicit FaultyFileOver(const QString& path) : path_(path)
    {
        if (::geteuid() != 0) return;
        mounted_ = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"),
                                                               QStringLiteral("/proc/%1/mem").arg(::getpid()), path})
                   == 0;
    }
    ~FaultyFileOver()
    {
        if (mounted_) QProcess::execute(QStringLiteral("umount"), {path_});
    }
    FaultyFileOver(const FaultyFileOver&) = delete;
    FaultyFileOver& operator=(const FaultyFileOver&) = delete;
    bool mounted() const { return mounted_; }

private:
    QString path_;
    bool mounted_ = false;
};
