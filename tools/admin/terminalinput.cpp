#include "terminalinput.h"

#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace {

// What the signal handler needs to put the terminal back.
struct termios g_saved;
volatile sig_atomic_t g_ttyFd = -1;
volatile sig_atomic_t g_promptFd = -1;

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restoreAndDie(int sig)
{
    if (g_ttyFd >= 0) tcsetattr(g_ttyFd, TCSANOW, &g_saved);
    if (g_promptFd >= 0) {
        const ssize_t n = write(g_promptFd, "\n", 1);
        (void)n;
    }
    signal(sig, SIG_DFL);
    raise(sig);  // delivered once the handler returns: ends the program as the signal would
}

void writeAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= size_t(w);
    }
}

}  // namespace

std::optional<QByteArray> ReadHiddenLine(int fd, int promptFd, const QByteArray& prompt)
{
    struct termios saved;
    const bool tty = tcgetattr(fd, &saved) == 0;
    struct sigaction old[sizeof kSignals / sizeof kSignals[0]];
    if (tty) {
        g_saved = saved;
        g_promptFd = promptFd;
        g_ttyFd = fd;
        struct sigaction sa {};
        sa.sa_handler = restoreAndDie;
        sigemptyset(&sa.sa_mask);
        for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &sa, &old[i]);
        struct termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL);
        quiet.c_lflag |= ICANON;
        // Whatever was typed ahead, shown, is dropped.
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    // Only now the prompt: nothing typed after it is echoed.
    writeAll(promptFd, prompt.constData(), size_t(prompt.size()));
    QByteArray line;
    bool ended = false, got = false;
    for (;;) {
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended = true;
            break;
        }
        got = true;
        if (c == '\n') break;
        line.append(c);
    }
    if (tty) {
        tcsetattr(fd, TCSANOW, &saved);  // keeps a next line typed ahead
        g_ttyFd = -1;
        g_promptFd = -1;
        for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &old[i], nullptr);
    }
    // The Enter typed was not echoed: end the prompt's line.
    writeAll(promptFd, "\n", 1);
    if (ended && !got) return std::nullopt;
    if (line.endsWith('\r')) line.chop(1);
    return line;
}
