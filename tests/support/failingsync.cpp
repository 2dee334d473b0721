/*
 * Takes the place of fsync through the linker's --wrap option: each call is first noted if
 * recording is on, then either passed to the real fsync or refused with the errno that refuseWith
 * set.
 */
#include "failingsync.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>
#include <unistd.h>

namespace {
std::atomic<int> refusal{0};
std::atomic<int> refusedCalls{0};
std::atomic<bool> recording{false};
std::mutex recordedLock;
std::vector<std::string> recorded;
}  // namespace

extern "C" int __real_fsync(int fd);  // NOLINT(bugprone-reserved-identifier)

extern "C" int __wrap_fsync(int fd)  // NOLINT(bugprone-reserved-identifier)
{
    if (recording) {
        char path[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        // readlink writes no terminating null, so its count gives the length; a failed lookup is
        // kept as an empty entry.
        const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
        const std::lock_guard<std::mutex> hold(recordedLock);
        recorded.emplace_back(path, n > 0 ? size_t(n) : 0);
    }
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

void record(bool on)
{
    const std::lock_guard<std::mutex> hold(recordedLock);
    // Turning recording off keeps the list, so synced() still returns it.
    if (on) recorded.clear();
    recording = on;
}

std::vector<std::string> synced()
{
    const std::lock_guard<std::mutex> hold(recordedLock);
    return recorded;
}

}  // namespace failingsync
