#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testing_support {

// What a step costs: the calling thread's CPU time and the wall time it takes, in ms, and how far
// the process's resident memory rose above what it was before, at its highest, in MB (see
// threadCpuMs and peakResidentGrowthMb).
struct Cost {
    double cpuMs = 0, wallMs = 0, grownMb = 0;

    // "12.3 ms main thread, 15.0 ms wall, +4.1 MB" for a figures line.
    std::string describe() const;
};

// Each figure at the lesser of the two.
Cost least(const Cost &a, const Cost &b);

// The cost of one run of `step`.
Cost costOf(const std::function<void()> &step);
// Each figure at the least of `runs` runs of `step`, `prepare` run untimed before each (to make a
// file again, say): a cost the step always has counts, a one-off stall of a busy machine does not.
Cost leastCostOf(int runs, const std::function<void()> &step, const std::function<void()> &prepare = {});

enum class Figure { Cpu, Wall, Memory };

// A cost bound against a control measured in the same run, beside the case (the same screen with a
// short title, the same read of a good file): the case's figure is at most `times` the control's
// plus `floor` (ms, or MB for memory). A machine that is slower or busy makes both dearer by about
// the same factor, so the bound holds there; a case that does work the control does not (lays out
// a whole title, waits for a time bound) passes it by far. The failure names both figures.
::testing::AssertionResult costsAtMost(const Cost &cost, const Cost &control, Figure figure, double times,
                                       double floor);

} // namespace testing_support
