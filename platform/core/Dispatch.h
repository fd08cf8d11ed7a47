#pragma once

#include <functional>

namespace plat {

// Runs `work` on the main loop, from any thread.
void dispatchMain(std::function<void()> work);
// Runs `work` on the main loop after `seconds`, from any thread.
void dispatchAfter(double seconds, std::function<void()> work);
// Drops every dispatchAfter work still waiting for its time (main thread; the test harness runs
// it between tests).
void cancelAllDispatchAfter();
bool isMainThread();

} // namespace plat
