/*
 * Defines the C library's open functions within the test program, so that a chosen open of a
 * chosen path can be made to fail. Each variant works out its mode and goes to openAt, which asks
 * failing and then either returns -1 with the chosen errno or makes the real system call. failAt
 * sets the path, the count and the error; opened and failed tell afterwards what happened.
 */
#include "failingopens.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Constant-initialised and tested first, so opens made during start-up return before touching the
// string or the mutex.
std::atomic<bool> armed{false};
std::mutex lock;
std::string chosen;
int chosenAt = 0;
int error = 0;
int seen = 0;
bool hit = false;

std::string linkOf(const std::string& link)
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
    // readlink writes no terminating zero, so the length has to come from n.
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// The path an open names: a descriptor's folder (as /proc gives it) and the
// name, /proc/self/fd/N/... as the file it stands for.
std::string named(int dirfd, const char* name)
{
    std::string path = name ? name : "";
    static const std::string prefix = "/proc/self/fd/";
    if (path.compare(0, prefix.size(), prefix) == 0) {
        // If descriptor 7 holds /tmp/x, "/proc/self/fd/7/a" becomes "/tmp/x/a".
        const size_t slash = path.find('/', prefix.size());
        const std::string held = linkOf(path.substr(0, slash));
        if (!held.empty()) return slash == std::string::npos ? held : held + path.substr(slash);
        return path;
    }
    if (!path.empty() && path[0] == '/') return path;
    std::string dir;
    if (dirfd == AT_FDCWD) {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd)) dir = cwd;
    } else {
        dir = linkOf("/proc/self/fd/" + std::to_string(dirfd));
    }
    // The root folder gives "/a" rather than "//a". Paths are compared as text, with "..", "." and
    // links left as they are, so failAt needs the same spelling.
    return (dir == "/" ? std::string() : dir) + "/" + path;
}

// Whether this open is the one chosen to fail (errno set then).
bool failing(int dirfd, const char* name)
{
    if (!armed) return false;
    // readlink and getcwd may change errno, which an open that goes through must not show.
    const int saved = errno;
    const std::string path = named(dirfd, name);
    const std::lock_guard<std::mutex> hold(lock);
    errno = saved;
    // Only opens of the chosen path are counted. With nth 2 the first passes, the second fails and
    // the third passes again.
    if (path != chosen || ++seen != chosenAt) return false;
    hit = true;
    errno = error;
    return true;
}

int openAt(int dirfd, const char* name, int flags, mode_t mode)
{
    if (failing(dirfd, name)) return -1;
    // Calling open or openat here would lead straight back into these functions.
    return int(::syscall(SYS_openat, dirfd, name, flags, mode));
}

// The mode argument exists only with O_CREAT or O_TMPFILE; reading it otherwise is undefined.
// O_TMPFILE has several bits, one shared with O_DIRECTORY, so they are all compared.
mode_t modeOf(int flags, va_list ap) { return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(ap, int)) : 0; }
}  // namespace

// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
int open(const char* name, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return openAt(AT_FDCWD, name, flags, mode);
}
int open64(const char* name, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return openAt(AT_FDCWD, name, flags, mode);
}
int openat(int dirfd, const char* name, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return openAt(dirfd, name, flags, mode);
}
int openat64(int dirfd, const char* name, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return openAt(dirfd, name, flags, mode);
}
// The checked forms a fortified build calls where no mode is given.
int __open_2(const char* name, int flags) { return openAt(AT_FDCWD, name, flags, 0); }
int __open64_2(const char* name, int flags) { return openAt(AT_FDCWD, name, flags, 0); }
int __openat_2(int dirfd, const char* name, int flags) { return openAt(dirfd, name, flags, 0); }
int __openat64_2(int dirfd, const char* name, int flags) { return openAt(dirfd, name, flags, 0); }
}
// NOLINTEND(bugprone-reserved-identifier)

namespace failingopens {

void failAt(const std::string& path, int nth, int err)
{
    const std::lock_guard<std::mutex> hold(lock);
    chosen = path;
    chosenAt = nth;
    error = err;
    seen = 0;
    hit = false;
    // An nth of 0 or less switches the failing off.
    armed = nth > 0;
}

int opened()
{
    const std::lock_guard<std::mutex> hold(lock);
    // Includes the open that failed, and later ones while armed.
    return seen;
}

bool failed()
{
    const std::lock_guard<std::mutex> hold(lock);
    return hit;
}

}  // namespace failingopens
