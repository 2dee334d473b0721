// Shared helpers of the benchmark programs: medians of alternating runs after
// a warm-up, resident memory, and one printed line per figure.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace bench {

// Runs are timed by the CPU time of the running thread: on a machine shared
// with builds and other tests, the time spent waiting for a core is nobody's
// work. BENCH_WALL=1 times by the wall clock instead.
inline bool wallClock()
{
    static const bool wall = [] {
        const char* v = std::getenv("BENCH_WALL");
        return v && *v && *v != '0';
    }();
    return wall;
}

inline const char* clockName() { return wallClock() ? "wall-clock time" : "CPU time of the thread"; }

// Milliseconds on the chosen clock since an arbitrary start.
inline double nowMs()
{
    timespec ts{};
    clock_gettime(wallClock() ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

inline double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Freed memory stays with the process, as in a program that has run a while:
// without it each run of either side pays the kernel for fresh zeroed pages
// (glibc hands large blocks back at once), and under load the figures
// measure page faults, not the work. Call first in main().
inline void steadyHeap()
{
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}

// Peak resident set of the process so far, in MB.
inline double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Resident set now, in MB, after handing freed heap back to the system.
inline double rssMb()
{
    malloc_trim(0);
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Heap in use now, in MB: what a structure adds, whatever the allocator keeps.
inline double heapMb()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// Milliseconds of one run of f.
inline double once(const std::function<void()>& f)
{
    const double t0 = nowMs();
    f();
    return nowMs() - t0;
}

struct Pair {
    double ours = 0, base = 0;
    double ratio() const { return base > 0 ? ours / base : 0; }
};

// Median milliseconds of ours and of the baseline: one warm-up run each, then
// runs alternating ours and baseline. prepare (untimed) runs before every timed
// run of either, so both start from the same state.
inline Pair compare(int runs, const std::function<void()>& ours, const std::function<void()>& base,
                    const std::function<void()>& prepare = {})
{
    auto time = [&](const std::function<void()>& f) {
        if (prepare) prepare();
        const double start = nowMs();
        f();
        return nowMs() - start;
    };
    time(ours);
    time(base);
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            a.push_back(time(ours));
            b.push_back(time(base));
        } else {
            b.push_back(time(base));
            a.push_back(time(ours));
        }
    }
    return {median(a), median(b)};
}

inline double timeMedian(int runs, const std::function<void()>& f, const std::function<void()>& prepare = {})
{
    return compare(runs, f, [] {}, prepare).ours;
}

// One figure at two sizes: times, ratio to the baseline, growth and peak memory.
inline void line(const char* what, const Pair& a, const Pair& b, double aim)
{
    const double growth = a.ours > 0 ? b.ours / a.ours : 0;
    std::printf("%-34s %9.1f ms  base %9.1f ms  ratio %5.2f%s | 2x: %9.1f ms  base %9.1f  ratio %5.2f  growth %4.2f%s"
                " | peak RSS %6.0f MB\n",
                what, a.ours, a.base, a.ratio(), a.ratio() > aim ? "!" : " ", b.ours, b.base, b.ratio(), growth,
                growth > 2.2 ? "!" : " ", peakRssMb());
    std::fflush(stdout);
}

}  // namespace bench
