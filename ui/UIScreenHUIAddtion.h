#pragma once

// Facts of the main screen, worked out once per run.
namespace UIScreenHUIAddtion {

// The screen's scale is exactly 2.
bool isRetinaDisplay();
// The screen is at least 568 points tall.
bool isIPhone5();

} // namespace UIScreenHUIAddtion
