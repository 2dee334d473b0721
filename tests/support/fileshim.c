/* Preloaded into a program a test starts (LD_PRELOAD): its file calls at one
 * path counted, and the Nth of them failed as a faulty disk's or preceded by
 * a swap of the name for a link, as another process racing it would.
 *
 * TOVAN_SHIM_AT     the path watched, as the file lies (a name given through
 *                   a folder's descriptor or /proc/self/fd/N is taken for the
 *                   path it stands for); ending in '*': every path it begins
 * TOVAN_SHIM_CALLS  the calls counted: any of "open", "mkdir", "stat"
 *                   (comma separated; default "open")
 * TOVAN_SHIM_WHEN   the counted call acted at (1 the first; none: only counted)
 * TOVAN_SHIM_DO     "eio": that call fails with EIO, doing nothing;
 *                   "link:TARGET": before it the name is moved to NAME.aside
 *                   (where there is something) and a link to TARGET put there
 * TOVAN_SHIM_OWNER  "UID:GID" the link is given to
 * TOVAN_SHIM_LOG    a file each counted call is written to, one line each
 */
#define _GNU_SOURCE
/* The calls are defined here, never the fortified wrappers of them. */
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static atomic_int counted;

static const char* setting(const char* name)
{
    const char* v = getenv(name);
    return v && *v ? v : NULL;
}

static int watches(const char* kind)
{
    const char* calls = setting("TOVAN_SHIM_CALLS");
    if (!calls) return strcmp(kind, "open") == 0;
    const size_t n = strlen(kind);
    for (const char* p = calls; (p = strstr(p, kind)); p += n)
        if ((p == calls || p[-1] == ',') && (p[n] == ',' || p[n] == '\0')) return 1;
    return 0;
}

/* What a descriptor stands for, by /proc (raw calls: nothing here is counted). */
static int fdPath(const char* procName, char* out, size_t size)
{
    const long n = syscall(SYS_readlinkat, AT_FDCWD, procName, out, size - 1);
    if (n < 0) return 0;
    out[n] = '\0';
    return 1;
}

/* The path a call names, with /proc/self/fd/N and a folder's descriptor
 * replaced by what they stand for, "." and repeated slashes dropped. */
static int resolve(int dirFd, const char* path, char* out, size_t size)
{
    char joined[8192];
    if (!path) return 0;
    if (path[0] == '/') {
        snprintf(joined, sizeof joined, "%s", path);
    } else {
        char base[4096];
        if (dirFd == AT_FDCWD) {
            if (!getcwd(base, sizeof base)) return 0;
        } else {
            char proc[64];
            snprintf(proc, sizeof proc, "/proc/self/fd/%d", dirFd);
            if (!fdPath(proc, base, sizeof base)) return 0;
        }
        snprintf(joined, sizeof joined, "%s%s%s", base, *path ? "/" : "", path);
    }
    const char* prefixes[] = {"/proc/self/fd/", "/proc/thread-self/fd/"};
    for (size_t i = 0; i < sizeof prefixes / sizeof *prefixes; ++i) {
        const size_t len = strlen(prefixes[i]);
        if (strncmp(joined, prefixes[i], len) != 0) continue;
        const char* digits = joined + len;
        const char* end = digits;
        while (*end >= '0' && *end <= '9') ++end;
        if (end == digits || (*end && *end != '/')) break;
        char proc[64], base[4096];
        snprintf(proc, sizeof proc, "/proc/self/fd/%.*s", (int)(end - digits), digits);
        if (!fdPath(proc, base, sizeof base)) return 0;
        char rest[8192];
        snprintf(rest, sizeof rest, "%s%s", base, end);
        snprintf(joined, sizeof joined, "%s", rest);
        break;
    }
    size_t o = 0;
    for (const char* p = joined; *p && o + 1 < size;) {
        if (*p == '/' && (p[1] == '/' || (p[1] == '.' && (p[2] == '/' || p[2] == '\0')))) {
            p += p[1] == '/' ? 1 : 2;
            continue;
        }
        out[o++] = *p++;
    }
    while (o > 1 && out[o - 1] == '/') --o;
    out[o] = '\0';
    return 1;
}

static int matches(const char* real)
{
    const char* at = setting("TOVAN_SHIM_AT");
    if (!at) return 0;
    const size_t n = strlen(at);
    if (n > 0 && at[n - 1] == '*') return strncmp(real, at, n - 1) == 0;
    return strcmp(real, at) == 0;
}

static void logCall(const char* kind, const char* real, const char* given, int number)
{
    const char* log = setting("TOVAN_SHIM_LOG");
    if (!log) return;
    char line[16400];
    const int len = snprintf(line, sizeof line, "%d %s %s (%s)\n", number, kind, real, given);
    const long fd = syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;
    if (syscall(SYS_write, (int)fd, line, (size_t)(len < (int)sizeof line ? len : (int)sizeof line - 1)) < 0) { /* nothing to do */ }
    syscall(SYS_close, (int)fd);
}

/* The name swapped for a link, as a process of the name's account racing
 * the program would. */
static void swapForLink(const char* real, const char* target)
{
    char aside[8400];
    snprintf(aside, sizeof aside, "%s.aside", real);
    syscall(SYS_renameat, AT_FDCWD, real, AT_FDCWD, aside);
    if (syscall(SYS_symlinkat, target, AT_FDCWD, real) != 0) return;
    const char* owner = setting("TOVAN_SHIM_OWNER");
    unsigned uid = 0, gid = 0;
    if (owner && sscanf(owner, "%u:%u", &uid, &gid) == 2)
        syscall(SYS_fchownat, AT_FDCWD, real, uid, gid, AT_SYMLINK_NOFOLLOW);
}

/* Before a call of kind at (dirFd, path): 0 to make it, else the errno it fails with. */
static int before(const char* kind, int dirFd, const char* path)
{
    /* A call on a descriptor itself (fstat's empty name) looks up no name. */
    if (!watches(kind) || !path || !*path) return 0;
    char real[8192];
    if (!resolve(dirFd, path, real, sizeof real) || !matches(real)) return 0;
    const int number = atomic_fetch_add(&counted, 1) + 1;
    logCall(kind, real, path, number);
    const char* when = setting("TOVAN_SHIM_WHEN");
    const char* what = setting("TOVAN_SHIM_DO");
    if (!when || !what || atoi(when) != number) return 0;
    if (strcmp(what, "eio") == 0) return EIO;
    if (strncmp(what, "link:", 5) == 0) swapForLink(real, what + 5);
    return 0;
}

#define NEXT(name, type) \
    typedef __typeof__(type) name##_fn; \
    static name##_fn next_##name; \
    if (!next_##name) next_##name = (name##_fn)dlsym(RTLD_NEXT, #name)

static mode_t modeOf(int flags, va_list ap)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

#define OPEN_AT_CWD(name)                                           \
    int name(const char* path, int flags, ...)                      \
    {                                                               \
        va_list ap;                                                 \
        va_start(ap, flags);                                        \
        const mode_t mode = modeOf(flags, ap);                      \
        va_end(ap);                                                 \
        NEXT(name, int (*)(const char*, int, ...));                 \
        const int fault = before("open", AT_FDCWD, path);           \
        if (fault) {                                                \
            errno = fault;                                          \
            return -1;                                              \
        }                                                           \
        return next_##name(path, flags, mode);                      \
    }
OPEN_AT_CWD(open)
OPEN_AT_CWD(open64)

#define OPEN_AT(name)                                               \
    int name(int dirFd, const char* path, int flags, ...)           \
    {                                                               \
        va_list ap;                                                 \
        va_start(ap, flags);                                        \
        const mode_t mode = modeOf(flags, ap);                      \
        va_end(ap);                                                 \
        NEXT(name, int (*)(int, const char*, int, ...));            \
        const int fault = before("open", dirFd, path);              \
        if (fault) {                                                \
            errno = fault;                                          \
            return -1;                                              \
        }                                                           \
        return next_##name(dirFd, path, flags, mode);               \
    }
OPEN_AT(openat)
OPEN_AT(openat64)

#define OPEN_2(name)                                                \
    int name(const char* path, int flags)                           \
    {                                                               \
        NEXT(name, int (*)(const char*, int));                      \
        const int fault = before("open", AT_FDCWD, path);           \
        if (fault) {                                                \
            errno = fault;                                          \
            return -1;                                              \
        }                                                           \
        return next_##name(path, flags);                            \
    }
OPEN_2(__open_2)
OPEN_2(__open64_2)

#define OPENAT_2(name)                                              \
    int name(int dirFd, const char* path, int flags)                \
    {                                                               \
        NEXT(name, int (*)(int, const char*, int));                 \
        const int fault = before("open", dirFd, path);              \
        if (fault) {                                                \
            errno = fault;                                          \
            return -1;                                              \
        }                                                           \
        return next_##name(dirFd, path, flags);                     \
    }
OPENAT_2(__openat_2)
OPENAT_2(__openat64_2)

int mkdir(const char* path, mode_t mode)
{
    NEXT(mkdir, int (*)(const char*, mode_t));
    const int fault = before("mkdir", AT_FDCWD, path);
    if (fault) {
        errno = fault;
        return -1;
    }
    return next_mkdir(path, mode);
}

int mkdirat(int dirFd, const char* path, mode_t mode)
{
    NEXT(mkdirat, int (*)(int, const char*, mode_t));
    const int fault = before("mkdir", dirFd, path);
    if (fault) {
        errno = fault;
        return -1;
    }
    return next_mkdirat(dirFd, path, mode);
}

#define STAT_AT_CWD(name, type)                                     \
    int name(const char* path, type* st)                            \
    {                                                               \
        NEXT(name, int (*)(const char*, type*));                    \
        const int fault = before("stat", AT_FDCWD, path);           \
        if (fault) {                                                \
            errno = fault;                                          \
            return -1;                                              \
        }                                                           \
        return next_##name(path, st);                               \
    }
STAT_AT_CWD(stat, struct stat)
STAT_AT_CWD(lstat, struct stat)
STAT_AT_CWD(stat64, struct stat64)
STAT_AT_CWD(lstat64, struct stat64)

#define STAT_AT(name, type)                                         \
    int name(int dirFd, const char* path, type* st, int flags)      \
    {                                                               \
        NEXT(name, int (*)(int, const char*, type*, int));          \
        const int fault = before("stat", dirFd, path);              \
        if (fault) {                                                \
            errno = fault;                                          \
            return -1;                                              \
        }                                                           \
        return next_##name(dirFd, path, st, flags);                 \
    }
STAT_AT(fstatat, struct stat)
STAT_AT(fstatat64, struct stat64)

int statx(int dirFd, const char* path, int flags, unsigned int mask, struct statx* st)
{
    NEXT(statx, int (*)(int, const char*, int, unsigned int, struct statx*));
    const int fault = before("stat", dirFd, path);
    if (fault) {
        errno = fault;
        return -1;
    }
    return next_statx(dirFd, path, flags, mask, st);
}
