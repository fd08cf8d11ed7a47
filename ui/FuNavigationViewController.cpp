/*
 * Gives a navigation controller's bar an opaque white background image as wide as the screen and
 * 44 points high; a null controller is ignored.
 */
#include "ui/FuNavigationViewController.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"

void FuNavigationViewController::mSetStatesBar(const std::shared_ptr<plat::NavigationController> &nav)
{
    if (!nav)
        return;
    const double width = plat::Application::mainScreenBounds().width();
    nav->navigationBar()->setBackgroundImage(plat::Image::imageWithColor(plat::Color::white(1.0, 1.0), QSizeF(width, 44)));
}
