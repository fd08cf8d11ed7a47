#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

// Bounds a test program's run: once it has run `seconds`, every thread's stack is printed on
// standard error (gdb attached in batch mode) and the program aborts, so that a hang shows where it
// is in the test's log rather than being ended unseen by the runner's time-out. CTest sets the
// bound (QORVANE_TEST_WATCHDOG, seconds) below its own time-out; without it there is no bound.
class Watchdog {
public:
    explicit Watchdog(double seconds);
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // The bound from the environment (0: none).
    static double boundFromEnvironment();
    // The test that runs now, named in the report.
    void setCurrentTest(std::string name);

private:
    void watch(double seconds);
    void report(double seconds);

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::string test_;
    std::thread thread_;
};

} // namespace testing_support
