/*
 * Measures what a step costs on the calling thread and bounds one cost against a control measured
 * in the same run. costOf times one run, leastCostOf keeps each figure's minimum over repeated
 * runs, and costsAtMost turns a pair of costs into a gtest assertion whose message carries both
 * figures, whether it passes or fails.
 */
#include "tests/support/CostTesting.h"

#include "tests/support/TestSupport.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace testing_support {

std::string Cost::describe() const
{
    char line[96];
    std::snprintf(line, sizeof line, "%.1f ms main thread, %.1f ms wall, %+.1f MB", cpuMs, wallMs, grownMb);
    return line;
}

Cost least(const Cost &a, const Cost &b)
{
    // Each figure is taken separately, so the result can mix runs: {10, 20, 3} and {12, 15, 1}
    // give {10, 15, 1}.
    return Cost{std::min(a.cpuMs, b.cpuMs), std::min(a.wallMs, b.wallMs), std::min(a.grownMb, b.grownMb)};
}

Cost costOf(const std::function<void()> &step)
{
    Cost cost;
    QElapsedTimer wall;
    wall.start();
    // The wall timer starts before the memory and CPU probes and stops after them, so wall time
    // also includes their own overhead.
    cost.grownMb = peakResidentGrowthMb([&] { cost.cpuMs = threadCpuMs(step); });
    cost.wallMs = double(wall.nsecsElapsed()) / 1e6;
    return cost;
}

Cost leastCostOf(int runs, const std::function<void()> &step, const std::function<void()> &prepare)
{
    if (prepare)
        prepare();
    Cost least = costOf(step);
    // A run count of 1 or less still runs the step once; after a fatal test failure the runs stop
    // and the least so far is returned.
    for (int i = 1; i < runs && !::testing::Test::HasFatalFailure(); ++i) {
        if (prepare)
            prepare();
        least = testing_support::least(least, costOf(step));
    }
    return least;
}

::testing::AssertionResult costsAtMost(const Cost &cost, const Cost &control, Figure figure, double times, double floor)
{
    const auto of = [figure](const Cost &c) {
        return figure == Figure::Cpu ? c.cpuMs : figure == Figure::Wall ? c.wallMs : c.grownMb;
    };
    const char *unit = figure == Figure::Memory ? "MB" : "ms";
    const char *name = figure == Figure::Cpu ? "main-thread CPU" : figure == Figure::Wall ? "wall time" : "memory growth";
    // A negative control counts as zero, so the bound is never below `floor`: times 2, a control
    // of 10 ms and a floor of 5 give 25 ms.
    const double bound = times * std::max(0.0, of(control)) + floor;
    char line[200];
    // The ratio is shown as 0 when the control is zero or less, so it never divides by zero.
    std::snprintf(line, sizeof line, "%s %.1f %s against a control of %.1f %s (%.1f times it); the bound is %g times it + %g %s = %.1f %s",
                  name, of(cost), unit, of(control), unit, of(control) > 0 ? of(cost) / of(control) : 0.0, times, floor,
                  unit, bound, unit);
    if (of(cost) <= bound)
        return ::testing::AssertionSuccess() << line;
    return ::testing::AssertionFailure() << line;
}

} // namespace testing_support
