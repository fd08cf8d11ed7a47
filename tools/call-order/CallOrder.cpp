// Records the order in which functions are first called, for the linker's function order (see
// scripts/link-order). Linked only into a build made with QORVANE_CALL_ORDER, whose code is
// compiled with -finstrument-functions: every function calls __cyg_profile_func_enter on entry.
// With QORVANE_CALL_ORDER_OUT=<file> the offset of each function of the executable (not of the
// modules it loads) is written to <file>.<program name>, in hex, the first time it runs.
#include <dlfcn.h>
#include <link.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define NO_HOOK __attribute__((no_instrument_function))

namespace {

constexpr std::size_t kSlots = std::size_t(1) << 20; // open addressing; far more than the functions
std::atomic<std::uintptr_t> seen[kSlots];
std::atomic_flag writing = ATOMIC_FLAG_INIT;
int out = -2; // -2: not opened yet, -1: not recording

NO_HOOK int takeFirst(dl_phdr_info *object, std::size_t, void *data)
{
    *static_cast<void **>(data) = reinterpret_cast<void *>(object->dlpi_addr);
    return 1;
}

// Where the executable is loaded: the first object the loader lists.
NO_HOOK void *executableBase()
{
    static void *base = [] {
        void *found = nullptr;
        dl_iterate_phdr(takeFirst, &found);
        return found;
    }();
    return base;
}

NO_HOOK bool firstSighting(std::uintptr_t fn)
{
    std::size_t i = (fn * 0x9E3779B97F4A7C15ull) >> 44;
    for (;;) {
        std::uintptr_t expected = 0;
        if (seen[i].compare_exchange_strong(expected, fn))
            return true;
        if (expected == fn)
            return false;
        i = (i + 1) & (kSlots - 1);
    }
}

NO_HOOK void record(void *fn)
{
    if (out == -1 || !firstSighting(reinterpret_cast<std::uintptr_t>(fn)))
        return;
    Dl_info info{};
    if (!dladdr(fn, &info) || !info.dli_fbase || info.dli_fbase != executableBase())
        return;
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%lx\n",
                                static_cast<unsigned long>(static_cast<char *>(fn) - static_cast<char *>(info.dli_fbase)));
    while (writing.test_and_set(std::memory_order_acquire)) {
    }
    if (out == -2) {
        // One file per program: <file>.<program name>.
        const char *path = std::getenv("QORVANE_CALL_ORDER_OUT");
        char file[4096];
        out = path && std::snprintf(file, sizeof file, "%s.%s", path, program_invocation_short_name) < int(sizeof file)
                  ? ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)
                  : -1;
    }
    if (out >= 0 && n > 0)
        (void)!::write(out, line, std::size_t(n));
    writing.clear(std::memory_order_release);
}

} // namespace

extern "C" NO_HOOK void __cyg_profile_func_enter(void *fn, void *) { record(fn); }
extern "C" NO_HOOK void __cyg_profile_func_exit(void *, void *) {}
