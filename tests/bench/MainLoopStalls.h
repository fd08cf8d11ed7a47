#pragma once
// The main loop's longest stalls while a benchmark's work runs on it: the wall-clock gap between
// two 1 ms ticks (which also holds time the system gave to other processes) and the main
// thread's own CPU time in such a gap. The own time must stay under 16 ms, one frame.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>

namespace bench_support {

inline qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The longest gaps, in ms.
struct Stalls {
    double wall = 0;
    double busy = 0;
    void merge(const Stalls &o) { wall = std::max(wall, o.wall), busy = std::max(busy, o.busy); }
};

// Runs the main loop until `done` holds (asked at every tick) or `limitMs` passes. `frame`,
// when given, runs every 16 ms as a display frame would, and ends the run by returning false.
// `gap`, when given, is told the main thread's own time (ms) of each gap as it ends, before `done`.
inline Stalls runMeasuringStalls(const std::function<bool()> &done, qint64 limitMs = 10000,
                                 const std::function<bool()> &frame = {},
                                 const std::function<void(double busyMs)> &gap = {})
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed(), lastCpu = threadCpuNs(), worst = 0, worstCpu = 0;
    QEventLoop loop;
    QTimer ticker, frames;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed(), cpu = threadCpuNs();
        worst = std::max(worst, now - last);
        worstCpu = std::max(worstCpu, cpu - lastCpu);
        if (gap)
            gap((cpu - lastCpu) / 1e6);
        last = now;
        lastCpu = cpu;
        if (done() || clock.elapsed() > limitMs)
            loop.quit();
    });
    if (frame)
        QObject::connect(&frames, &QTimer::timeout, [&] {
            if (!frame())
                loop.quit();
        });
    ticker.start(1);
    if (frame)
        frames.start(16);
    loop.exec();
    return {worst / 1e6, worstCpu / 1e6};
}

// Puts the figures on the benchmark; in a build without sanitizers (which slow every copy
// several times over) it fails when the main thread worked 16 ms or more at once.
inline void reportStalls(benchmark::State &state, const Stalls &worst)
{
    state.counters["max_stall_ms"] = worst.wall;
    state.counters["max_busy_ms"] = worst.busy;
#ifdef __SANITIZE_ADDRESS__
    state.counters["sanitized"] = 1;
#else
    if (worst.busy >= 16.0) {
        const std::string text = "the main thread was busy for " + std::to_string(worst.busy) + " ms at once";
        state.SkipWithError(text.c_str());
    }
#endif
}

} // namespace bench_support
