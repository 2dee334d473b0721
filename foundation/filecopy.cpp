/*
 * Copies one file, or those matching a wildcard, with optional progress and cancelling, and puts
 * write errors into words. The core copy lists its jobs, settles every target, then streams them
 * one after another and returns an outcome without showing message boxes. ShellCopyFiles wraps it,
 * supplying a progress object from the registered factory if the caller gave none, and reports
 * failures. An error or abort stops the run; files finished before it stay in place.
 */
#include "filecopy.h"

#include "appglobals.h"
#include "seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

namespace {

struct Job {
    QString from;
    QString to;
    qint64 size = 0;
};

bool hasWildcards(const QString& s)
{
    return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?'));
}

// Qt calls can fail without setting errno, so the caller names a code for that case. It means
// something only if errno was cleared before the call.
int lastErrno(int fallback) { return errno != 0 ? errno : fallback; }

CopyProgressFactory& progressFactory()
{
    // Held in a function so that it is constructed on first use, whatever the order of static
    // initialisation.
    static CopyProgressFactory f;
    return f;
}

}  // namespace

CopyOutcome CopyFilesWithProgress(const QString& source, const QString& destination, ICopyProgress* progress)
{
    CopyOutcome out;
    auto failed = [&](int code) {
        out.result = CopyResult::Failed;
        out.errorCode = code;
        return out;
    };

    const QFileInfo src(source);
    QList<Job> jobs;
    // Only the last part of the path is searched for wildcards; one in a folder name is taken
    // literally.
    if (hasWildcards(src.fileName())) {
        const QFileInfoList files =
            src.dir().entryInfoList({src.fileName()}, QDir::Files | QDir::Hidden, QDir::Name);
        if (files.isEmpty()) return failed(ENOENT);
        for (const QFileInfo& f : files) jobs.push_back({f.absoluteFilePath(), QString(), f.size()});
    } else {
        if (!src.exists() || !src.isFile()) return failed(ENOENT);
        jobs.push_back({src.absoluteFilePath(), QString(), src.size()});
    }

    const QFileInfo dst(destination);
    // Several sources need a folder, so a destination that does not exist yet is created as one. A
    // single source with such a destination takes it as the new file name.
    const bool intoFolder = dst.isDir() || jobs.size() > 1;
    if (intoFolder && !QDir().mkpath(dst.absoluteFilePath())) return failed(lastErrno(EACCES));
    if (!intoFolder && !QDir().mkpath(dst.absolutePath())) return failed(lastErrno(EACCES));
    qint64 total = 0;
    for (Job& j : jobs) {
        j.to = intoFolder ? QDir(dst.absoluteFilePath()).filePath(QFileInfo(j.from).fileName())
                          : dst.absoluteFilePath();
        total += j.size;
        // Checked for all jobs before the first byte is copied, so a file named as its own target
        // stops the run with no file written.
        if (QFileInfo(j.to).absoluteFilePath() == j.from) return failed(EINVAL);
    }

    if (progress) progress->begin(total);
    // Pairs end() with the begin() above on every return from here on, including errors and
    // aborts. The earlier returns never began and so need no end.
    struct EndGuard {
        ICopyProgress* p;
        ~EndGuard()
        {
            if (p) p->end();
        }
    } endGuard{progress};

    qint64 done = 0;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (const Job& j : jobs) {
        QFile in(j.from);
        errno = 0;
        if (!in.open(QIODevice::ReadOnly)) return failed(lastErrno(EACCES));
        // Written beside the target and renamed over it when complete.
        QSaveFile outFile(j.to);
        if (!outFile.open(QIODevice::WriteOnly)) return failed(lastErrno(EACCES));
        for (;;) {
            errno = 0;
            // Zero means the end of the file, so an empty source still reaches commit() and
            // produces an empty target, without a progress call.
            const qint64 n = in.read(buffer.data(), buffer.size());
            if (n < 0) {
                outFile.cancelWriting();
                return failed(lastErrno(EIO));
            }
            if (n == 0) break;
            if (outFile.write(buffer.constData(), n) != n) {
                // Taken before cancelWriting(), whose own system calls could change errno.
                const int code = lastErrno(EIO);
                outFile.cancelWriting();
                return failed(code);
            }
            // Runs on across all files, matching total: with files of 3 and 5 MiB, the second
            // starts from 3 of 8.
            done += n;
            if (progress && !progress->progress(done, total, j.from)) {
                outFile.cancelWriting();
                out.result = CopyResult::Aborted;
                return out;
            }
        }
        errno = 0;
        if (!outFile.commit()) return failed(lastErrno(EIO));
        // Set after the commit, because the target only then stands under its own name. The result
        // is not examined, so a refused mode does not fail the copy.
        QFile::setPermissions(j.to, in.permissions());
    }
    return out;
}

void SetCopyProgressFactory(CopyProgressFactory factory) { progressFactory() = std::move(factory); }

bool ShellCopyFiles(const QString& source, const QString& destination, ICopyProgress* progress)
{
    std::unique_ptr<ICopyProgress> own;
    if (!progress && progressFactory()) {
        own = progressFactory()();
        progress = own.get();
    }
    const CopyOutcome r = CopyFilesWithProgress(source, destination, progress);
    // Destroys the factory's progress object before a message box can appear; progress must not be
    // used after this.
    own.reset();
    switch (r.result) {
    case CopyResult::Ok:
        return true;
    case CopyResult::Failed:
        seam::messages().show(QString::number(r.errorCode), AppTitle(), seam::kOkOnly);
        return false;
    case CopyResult::Aborted:
        seam::messages().show(QStringLiteral("Operation Failed"), AppTitle(), seam::kOkOnly);
        return false;
    }
    return false;
}

int WriteErrnoOf(const QString& message, int saved)
{
    if (saved == ENOSPC || saved == EDQUOT) return saved;
    // Looks for the system's own wording of each error inside the message. The order decides if
    // several match, with lack of space first; if none does, the saved number is returned.
    for (int e : {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, ENOENT, ENOTDIR, EIO})
        if (message.contains(qt_error_string(e))) return e;
    return saved;
}

QString FileWriteFailureReason(const QString& dir, int errnoValue)
{
    if (errnoValue == ENOSPC || errnoValue == EDQUOT) return QStringLiteral("디스크 공간이 부족합니다.") + QStringLiteral("\r\n") + dir;
    if (errnoValue == EROFS) return QStringLiteral("읽기 전용 디스크여서 쓸 수 없습니다.") + QStringLiteral("\r\n") + dir;
    // Where the mode allows it, EPERM is a folder marked unchangeable (chattr +i, +a).
    if (errnoValue == EPERM)
        return QStringLiteral("폴더가 변경할 수 없도록 설정되어 있어 쓸 수 없습니다.") + QStringLiteral("\r\n") + dir;
    if (errnoValue == EACCES) return QStringLiteral("폴더에 쓸 권한이 없습니다.") + QStringLiteral("\r\n") + dir;
    if (errnoValue == EIO)
        return QStringLiteral("디스크 오류(입출력 오류)로 파일을 쓸 수 없습니다. 디스크(USB 메모리, 네트워크 드라이브)의 연결과 "
                              "상태를 확인한 뒤 다시 하십시오.")
               + QStringLiteral("\r\n") + dir;
    // A folder that is there yet takes no new file (/proc, /sys) says "no such file" too.
    if ((errnoValue == ENOENT || errnoValue == ENOTDIR) && !QFileInfo(dir).isDir())
        return QStringLiteral("폴더가 없습니다.") + QStringLiteral("\r\n") + dir;
    // Reached only when the folder does exist, since the test above has already taken the missing
    // one.
    if (errnoValue == ENOENT || errnoValue == ENOTDIR)
        return QStringLiteral("이 폴더에는 파일을 만들 수 없습니다. 다른 폴더를 고르십시오.") + QStringLiteral("\r\n") + dir;
    return QStringLiteral("파일을 쓸 수 없습니다.") + QStringLiteral("\r\n") + dir;
}
