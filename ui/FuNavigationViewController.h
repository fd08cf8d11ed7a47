#pragma once

#include "platform/view/NavigationController.h"

// The navigation controller of every tab and of every modally presented stack.
class FuNavigationViewController : public plat::NavigationController {
public:
    static std::shared_ptr<FuNavigationViewController> initWithRootViewController(const plat::ViewControllerPtr &root)
    {
        return plat::NavigationController::initWithRootViewController<FuNavigationViewController>(root);
    }

    // Paints the given navigation controller's bar opaque white.
    static void mSetStatesBar(const std::shared_ptr<plat::NavigationController> &nav);
};
