#include "failingsync.h"

#include <atomic>
#include <cerrno>

namespace {
std::atomic<int> refusal{0};
std::atomic<int> refusedCalls{0};
}  // namespace

extern "C" int __real_fsync(int fd);  // NOLINT(bugprone-reserved-identifier)

extern "C" int __wrap_fsync(int fd)  // NOLINT(bugprone-reserved-identifier)
{
    const int e = refusal.load();
    if (e == 0) return __real_fsync(fd);
    ++refusedCalls;
    errno = e;
    return -1;
}

namespace failingsync {

void refuseWith(int error)
{
    refusal = error;
    refusedCalls = 0;
}

int refused() { return refusedCalls.load(); }

}  // namespace failingsync
