/*
 * Checks that looking up symbols in a module that cannot be loaded gives null on every thread and
 * warns only once. Eight threads look up two symbol names at once while a message handler collects
 * Qt warnings under a mutex. The old handler is put back before the results are checked.
 */
#include "platform/core/Module.h"
#include "tests/support/TestSupport.h"

#include <QStringList>

#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {
std::mutex moduleTestLogMutex;
QStringList moduleTestLog;

void recordModuleWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Only warnings count, so debug or info output from the lookup does not change the count of
    // one.
    if (type != QtWarningMsg)
        return;
    std::lock_guard lock(moduleTestLogMutex);
    moduleTestLog << message;
}
} // namespace

// A module that is not there: every symbol is null, from any thread, and the warning comes once.
TEST(Module, AMissingModuleResolvesToNullAndWarnsOnce)
{
    const QtMessageHandler previous = qInstallMessageHandler(recordModuleWarning);
    std::vector<std::thread> threads;
    // Every slot starts as a non-null pointer, so a thread that failed to store its result would
    // fail the null check.
    std::vector<QFunctionPointer> found(8, reinterpret_cast<QFunctionPointer>(&recordModuleWarning));
    for (size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&found, i] {
            // Odd and even threads ask for different symbols, so the single warning must cover the
            // module, not each symbol.
            found[i] = plat::moduleSymbol("qorvane_no_such_module", i % 2 ? "one_entry" : "another_entry");
        });
    for (auto &t : threads)
        t.join();
    qInstallMessageHandler(previous);

    for (QFunctionPointer f : found)
        EXPECT_EQ(f, nullptr);
    std::lock_guard lock(moduleTestLogMutex);
    ASSERT_EQ(moduleTestLog.size(), 1) << moduleTestLog.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(moduleTestLog[0].contains(QStringLiteral("qorvane_no_such_module")));
}
