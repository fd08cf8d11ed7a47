#pragma once

#include "platform/view/ViewController.h"

// The home tab's root screen.
class QORFirstViewController : public plat::ViewController {
public:
    // The home page's "more" entry: asks the tab shell for the nearby tab.
    void jumpToTheMoreList();
};
