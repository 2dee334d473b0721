// Where the shared database may live: only on a filesystem that carries
// SQLite's byte-range locks to the file's server (a local disk, a kernel CIFS
// mount, NFS with locking). FUSE folders such as GVfs's pass no locks and refuse
// read-write opens, so several PCs writing through them would corrupt the file.
#pragma once

#include <QByteArray>
#include <QString>

struct MountEntry {
    bool found = false;
    QString mountPoint;
    QString fsType;   // "ext4", "cifs", "fuse.gvfsd-fuse", ...
    QString source;   // "//server/share", "/dev/sda1", ...
    QString options;  // the mount's and the superblock's options, comma-separated
};

// The mount holding an absolute, symlink-free path, read from text in the
// format of /proc/self/mountinfo (the deepest mount point wins; of equal ones,
// the later line, which covers the earlier).
MountEntry MountOfPath(const QString& path, const QByteArray& mountinfo);

// Why a mount cannot carry the database's locks to its server, in Korean;
// "" when it can.
QString LockProblemOfMount(const MountEntry& m);

// The message refusing a folder for the shared database (what is wrong and
// what to set up), or "" when the folder may hold it. A folder that does not
// exist is not refused here: opening the file then reports it missing.
QString DatabaseFolderProblem(const QString& folder);

// Whether the program's connection is open read-only though read-write was
// asked (SQLite falls back silently when the file cannot be opened for writing).
bool ConnectionFellBackToReadOnly();

// The message for a database file that opened read-only.
QString ReadOnlyDatabaseText(const QString& file);
