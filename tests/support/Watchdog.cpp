/*
 * Runs a background thread that sleeps on a condition variable until either the bound passes or
 * the destructor sets stop_. If the bound passes first, it prints the current test's name,
 * attaches gdb in batch mode to dump every thread's stack, and aborts. The constructor starts that
 * thread only for a positive bound, so the 0 that boundFromEnvironment returns when unset means no
 * watch at all. mutex_ guards stop_ and test_, which the test thread and the watcher share;
 * setCurrentTest may be called at any time.
 */
#include "tests/support/Watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp so that gdb runs with this process's environment.
extern char **environ;

namespace testing_support {

namespace {
// How long gdb may take to print the stacks before the program aborts without them.
constexpr auto kGdbBound = std::chrono::seconds(45);
} // namespace

Watchdog::Watchdog(double seconds)
{
    if (seconds > 0)
        thread_ = std::thread([this, seconds] { watch(seconds); });
}

// stop_ is set under the lock before the notify, so the watcher's predicate cannot miss it. The
// join keeps the thread from outliving the members it reads.
Watchdog::~Watchdog()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

double Watchdog::boundFromEnvironment()
{
    const char *value = std::getenv("QORVANE_TEST_WATCHDOG");
    // Unset gives 0, meaning no bound. std::atof also yields 0 for text that is not a number.
    return value ? std::atof(value) : 0;
}

void Watchdog::setCurrentTest(std::string name)
{
    std::lock_guard lock(mutex_);
    test_ = std::move(name);
}

void Watchdog::watch(double seconds)
{
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // With a predicate, this returns true as soon as stop_ is true, even across spurious wakes. It
    // returns false only when the deadline passes while stop_ is still false.
    if (wake_.wait_until(lock, deadline, [this] { return stop_; }))
        return;
    // report() locks mutex_ itself, and std::mutex is not recursive, so the lock must be released
    // first.
    lock.unlock();
    report(seconds);
    std::abort();
}

void Watchdog::report(double seconds)
{
    // The name is copied under the lock so the slow printing below runs without holding it.
    std::string test;
    {
        std::lock_guard lock(mutex_);
        test = test_;
    }
    // Flushing stdout first puts any buffered test output ahead of the report.
    std::fflush(stdout);
    std::fprintf(stderr, "\nwatchdog: still running after %.0f s, in %s; every thread's stack follows, then an abort.\n",
                 seconds, test.empty() ? "no test" : test.c_str());
    std::fflush(stderr);

    // Where ptrace is limited to a process's ancestors (Yama), the debugger, a child, needs leave.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const std::string pid = std::to_string(getpid());
    const char *argv[] = {"gdb", "-nx", "-batch", "-p", pid.c_str(), "-ex", "set pagination off",
                          "-ex", "thread apply all bt", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // gdb's standard input comes from /dev/null, so the batch run never waits on a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 2, 1); // the stacks go where the report goes
    pid_t gdb = 0;
    const int failed = posix_spawnp(&gdb, "gdb", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number rather than setting errno, hence strerror(failed).
    if (failed) {
        std::fprintf(stderr, "watchdog: gdb did not start (%s): no stacks.\n", std::strerror(failed));
        std::fflush(stderr);
        return;
    }
    const auto until = std::chrono::steady_clock::now() + kGdbBound;
    int status = 0;
    // Polls every 100 ms, for up to kGdbBound. An overrun kills gdb and then reaps it with a
    // blocking waitpid.
    while (waitpid(gdb, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            std::fprintf(stderr, "watchdog: gdb took longer than %lld s; stopped.\n",
                         static_cast<long long>(kGdbBound.count()));
            kill(gdb, SIGKILL);
            waitpid(gdb, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "watchdog: end of the stacks.\n");
    std::fflush(stderr);
}

} // namespace testing_support
