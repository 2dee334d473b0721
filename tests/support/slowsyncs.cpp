// The stand-ins of the system's syncs that slowsyncs.h arms.
#include <functional>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::function<void()> onEachSync;
}  // namespace

// The engine's syncs (it is linked against the system's), taken here first.
extern "C" int fdatasync(int fd)
{
    if (onEachSync) onEachSync();
    return int(::syscall(SYS_fdatasync, fd));
}

extern "C" int fsync(int fd)
{
    if (onEachSync) onEachSync();
    return int(::syscall(SYS_fsync, fd));
}

namespace slowsyncs {

void onSync(std::function<void()> hook);
void onSync(std::function<void()> hook) { onEachSync = std::move(hook); }

}  // namespace slowsyncs
