// A tiny tmpfs mounted over a folder, so writes fail with a full disk, or a
// read-only one, so nothing can be written there. Mounting needs root;
// without it the tests that need one skip.
#pragma once

#include <QDir>
#include <QProcess>
#include <unistd.h>

class SmallDisk {
public:
    explicit SmallDisk(const QString& dir, const QString& size = QStringLiteral("64k"), bool readOnly = false)
        : dir_(dir)
    {
        QDir().mkpath(dir);
        if (geteuid() != 0) return;
        const QString options = (readOnly ? QStringLiteral("ro,size=") : QStringLiteral("size=")) + size;
        mounted_ = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                               QStringLiteral("-o"), options,
                                                               QStringLiteral("tmpfs"), dir}) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_) QProcess::execute(QStringLiteral("umount"), {dir_});
    }
    bool mounted() const { return mounted_; }
    // Every file in the folder, hidden ones included.
    QStringList files() const { return QDir(dir_).entryList(QDir::Files | QDir::Hidden | QDir::System); }

private:
    QString dir_;
    bool mounted_ = false;
};
