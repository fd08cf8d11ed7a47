#pragma once

namespace plat {
class ViewController;
}

// The app's screen look for the screens of this folder: a white background (unless the view
// draws its own) and, at the left of the navigation bar, the "qor_back" button that pops the
// screen. Call from viewDidLoad.
void applyLocationScreenLook(plat::ViewController &screen, bool whiteBackground = true);
