// The admin tool's restore of a backup, apart from the command table so that
// a test can fail or cut each of its file calls.
#pragma once

#include "diskfault.h"

#include <QByteArray>
#include <QString>
#include <QTextStream>

#include <sys/types.h>

struct sqlite3;
struct sqlite3_backup;
struct statvfs;

// The file calls the restore makes, in the order it makes them. Each is the
// system call of its name (-1 and errno on failure); a test overrides them.
class RestoreFiles {
public:
    virtual ~RestoreFiles() = default;
    // The restore opens a file of the installation by its checked folder
    // (/proc/self/fd/N/name) without following a link at its last step, and
    // a file it checked by /proc/self/fd/N of its own descriptor.
    virtual int open(const QByteArray& path, int flags, mode_t mode = 0);
    virtual ssize_t read(int fd, void* buf, size_t n);
    virtual ssize_t write(int fd, const void* buf, size_t n);
    virtual int fsync(int fd);
    virtual int close(int fd);
    // A second name `to` for the file `from` names, a link there followed
    // (linkat with AT_SYMLINK_FOLLOW): the restore names a file it holds by
    // /proc/self/fd/N, so the name given is that file's, whatever its own
    // name leads to by then.
    virtual int link(const QByteArray& from, const QByteArray& to);
    virtual int rename(const QByteArray& from, const QByteArray& to);
    virtual int unlink(const QByteArray& path);
    virtual int chmod(const QByteArray& path, mode_t mode);
    virtual int mkdir(const QByteArray& path, mode_t mode);
    // The one-at-a-time lock on DBS/ (LOCK_EX | LOCK_NB, tried again while another holds it).
    virtual int flock(int fd, int operation);
    // The account the restore runs as.
    virtual uid_t geteuid();
    // Re-keys an open database (the engine writes every page); the engine's
    // code, errno left as the engine's writes left it.
    virtual int rekey(sqlite3* db, const QByteArray& key);
    // The engine's open of a file (its flags, O_NOFOLLOW among them), made
    // while the restore runs: the database, the staging copy and their
    // journals, by their checked folder.
    virtual int openEngineFile(const QByteArray& path, int flags, mode_t mode);
    // The room on the disk of path.
    virtual int statvfs(const QByteArray& path, struct statvfs* st);
    // The overwrite's first step, of no page: it takes the database's write
    // lock, held to the overwrite's end, on its destination `into`; the
    // engine's code.
    virtual int beginOverwrite(sqlite3_backup* backup, sqlite3* into);
    // Writes every page of the backup's source into its destination `into`
    // (the engine's step over all of them, its commit); the engine's code.
    virtual int overwrite(sqlite3_backup* backup, sqlite3* into);
};

// Brings the backup file (with its key file beside it) back as the program
// folder's database. The checked copy, under the installation's key
// (install.ini never changes), is written into the database file by the
// engine under its write lock, in one transaction: the file stays the one
// every connection holds. Before that, under the same lock, the database is
// copied with its key file into Backup/. A database that does not read whole
// under the key (damaged, another installation's), which no program can work
// on, or none at all, is replaced by one rename instead. The installation is
// the owner's of the replaced database (else of the program folder's): another
// account than that owner or root is refused, and so is a DBS/ or Backup/ the
// owner cannot write. Root's admin tool comes here as the installation's
// owner (RunAsOwner), so what it makes is that account's. A copy or key file
// that is no regular file is refused before it is read. Returns the exit
// code; the reason goes to err.
int RestoreBackup(const QString& file, QTextStream& out, QTextStream& err, RestoreFiles& files);
int RestoreBackup(const QString& file, QTextStream& out, QTextStream& err);

// The open or read of a file (a key, install.ini, the database) the disk
// failed: DiskReadFaultText (diskfault.h), the one text of such a fault for
// every command.
// A program folder without install.ini: a mistyped --home, or no installation yet.
QString NoInstallationText(const QString& folder);
// How every refusal of a restore ends: the database was left as it was.
QString RestoreUnchangedText();
