// Copies files with progress, replacing existing files and making missing
// folders without asking. The progress display and the user's abort are
// behind ICopyProgress, so the copy itself has no widgets.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class ICopyProgress {
public:
    virtual ~ICopyProgress() = default;
    // Called before the first byte: the total number of bytes to copy.
    virtual void begin(qint64 totalBytes) = 0;
    // Called as bytes are copied; returning false aborts the copy.
    virtual bool progress(qint64 doneBytes, qint64 totalBytes, const QString& currentFile) = 0;
    virtual void end() = 0;
};

enum class CopyResult { Ok, Failed, Aborted };

struct CopyOutcome {
    CopyResult result = CopyResult::Ok;
    int errorCode = 0;  // the system's error number of the failing call
};

// source: a file, or a file name pattern with wildcards (* ?) in its last part.
// destination: an existing folder receives the files under their own names;
// otherwise, for a single source file, it is the new file's name (its folder
// is made when missing). Each file is written to a temporary name and renamed
// into place, so an interrupted copy never leaves a half-written target.
CopyOutcome CopyFilesWithProgress(const QString& source, const QString& destination,
                                  ICopyProgress* progress = nullptr);

// The program's copy procedure: on failure shows a box with the error number
// as its only text, on an abort the box "Operation Failed"; true on success.
// Without a progress of its own it uses the one the application installed.
bool ShellCopyFiles(const QString& source, const QString& destination,
                    ICopyProgress* progress = nullptr);

// The Korean reason of a failed file write in dir, from the system's error
// number (disk full, a read-only disk, a folder marked unchangeable, the
// folder cannot be written or is missing, a disk fault), for every box that
// reports a file the program could not write. For a write, not a chmod: a
// chmod's EPERM is a file this account does not own.
QString FileWriteFailureReason(const QString& dir, int errnoValue = 0);
// The errno behind a failed file write: saved where it already says the disk
// is full, else the one the failure's message names (errno may be gone by
// the time a library reports), else saved.
int WriteErrnoOf(const QString& message, int saved);

// The progress display ShellCopyFiles uses when its caller gives none (the
// application installs its progress window at start; none: no display).
using CopyProgressFactory = std::function<std::unique_ptr<ICopyProgress>()>;
void SetCopyProgressFactory(CopyProgressFactory factory);
