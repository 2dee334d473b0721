#include "wholefile.h"

#include <QSaveFile>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

bool CommitWholeFile(QSaveFile& file, int* savedErrno)
{
    auto failed = [savedErrno](int e) {
        if (savedErrno) *savedErrno = e;
        return false;
    };
    errno = 0;
    if (!file.flush() || file.error() != QFileDevice::NoError) return failed(errno);
#ifdef Q_OS_UNIX
    // A disk that allocates late (delayed allocation, quotas, network shares)
    // may refuse the bytes only now.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != ENOTSUP) return failed(errno);
#endif
    errno = 0;
    if (!file.commit()) return failed(errno);
    return true;
}
