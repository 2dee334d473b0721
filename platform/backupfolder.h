// The files a backup folder holds besides finished copies: what the program's
// backups and the admin tool's restore write under hidden names before a copy
// and its key take their final names, and what a cut (power, a kill) leaves.
#pragma once

#include <QString>
#include <functional>

namespace BackupFolder {

// The hidden names of a copy named `final` (dbMain_YYYYMMDD_HHMMSS.mdb) in its
// folder: being written (cleared when a cut leaves them) ...
QString copyPartOf(const QString& final);
QString keyPartOf(const QString& final);
// ... and, for the database a restore replaces, whole: the kept copy (a copy
// of the database taken under the restore's lock, or for a file replaced by a
// rename a link to it) and its key, given their final names only once the
// restore has switched.
QString keptOf(const QString& final);
QString keptKeyOf(const QString& final);
// The restore's own parts of those two, while they are written.
QString keptPartOf(const QString& final);
// The restore's staging copy beside the live database (".dbMain.mdb.restore").
QString stagingOf(const QString& liveDb);
QString keptKeyPartOf(const QString& final);

// Holds a lock (flock) on a folder while it lives. A restore holds it on the
// database's folder from start to end: two restores exclude each other, and
// a backup leaves the hidden files of a restore under way alone.
class FolderLock {
public:
    // flockCall stands for the system's flock where given (a test fails it).
    FolderLock(const QString& dir, bool wait, const std::function<int(int fd, int operation)>& flockCall = {});
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return fd_ >= 0 && !busy_; }
    // Another holds it.
    bool busy() const { return busy_; }
    // Neither held nor busy: the errno of the folder's open or of the flock.
    int error() const { return error_; }

private:
    int fd_ = -1;
    bool busy_ = false;
    int error_ = 0;
};

// What cut backups and restores left in folder, and the restore's staging
// copy beside liveDb (.dbMain.mdb.restore, its journal). The parts go, except a key
// written whole beside a copy already under its name, which takes its own name
// beside it. A restore's kept copy is the old data (or, cut before its
// switch, a copy of the data still live): it is made 0600 and takes its final
// name, then its key; unless it is still the live database's file (`liveDb`;
// a rename's link cut before the switch), which is only another name of that
// file and goes. Nothing is done while a restore of liveDb runs
// (`restoreHeld`: the caller is that restore). `allowed` is asked with the
// call's name ("remove", "rename key", "chmod kept", "rename kept") before
// each change; false skips it.
void clearLeftovers(const QString& folder, const QString& liveDb, bool restoreHeld = false,
                    const std::function<bool(const char* call)>& allowed = {});

}  // namespace BackupFolder
