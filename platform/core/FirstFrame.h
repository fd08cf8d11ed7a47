#pragma once

#include <functional>

namespace plat {

// Work that the first screen does not need waits for the app's first frame. The window layer
// says whether a shown window still awaits its first frame and when one has been painted; any
// layer can queue work behind it. Main thread only.
namespace FirstFrame {

// Runs `work` on the main loop once the first frame of a shown window is on screen. When no
// window awaits its first frame (none shown, or one has painted) it runs on the next turn; a
// window that never paints holds it for two seconds at most.
void after(std::function<void()> work);

// For the window layer: the test of whether a shown window awaits its first frame (none is
// awaited until it is set), and the news that a frame has been painted.
void setAwaitedTest(bool (*awaited)());
void framePainted();
bool painted();

} // namespace FirstFrame
} // namespace plat
