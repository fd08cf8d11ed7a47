#pragma once

#include "platform/view/ViewController.h"

#include <functional>

namespace plat {
class Button;
}

// The base of the app's screens: a white view and the app's own back button ("qor_back") at
// the left of the navigation bar, which runs the dismiss callback when one is set and otherwise
// pops the screen.
class FuUIViewViewController : public plat::ViewController {
public:
    FuUIViewViewController();
    ~FuUIViewViewController() override;

    // Derived screens call this first from their own viewDidLoad.
    void viewDidLoad() override;

    // The back button's action.
    void backUP();
    // Back to the screen below, animated, when this one is the top of its navigation (what a form
    // does once it is done, whenever that is found).
    void goBackWhenOnTop();

    // Set by the root screen of a modally presented stack to dismiss the presentation.
    std::function<void()> navcontrollerDimissBlock() const { return navcontrollerDimissBlock_; }
    void setNavcontrollerDimissBlock(std::function<void()> block) { navcontrollerDimissBlock_ = std::move(block); }

    // The back button (a 50 x 22 custom button), once loaded.
    std::shared_ptr<plat::Button> backButton() const { return backButton_; }

private:
    std::function<void()> navcontrollerDimissBlock_;
    std::shared_ptr<plat::Button> backButton_;
};
