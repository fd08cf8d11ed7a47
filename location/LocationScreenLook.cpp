/*
 * Sets the view's background only when the screen already has a view and whiteBackground holds,
 * then installs a left bar item whose action pops the screen from its navigation controller.
 */
#include "location/LocationScreenLook.h"

#include "platform/core/Image.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ViewController.h"

void applyLocationScreenLook(plat::ViewController &screen, bool whiteBackground)
{
    if (auto view = screen.view(); view && whiteBackground)
        view->setBackgroundColor(Qt::white);
    // The action holds the screen weakly, so the button does not keep it alive; a press after the
    // screen is gone, or while it has no navigation controller, does nothing.
    std::weak_ptr<plat::ViewController> weak = screen.weak_from_this();
    auto back = plat::BarButtonItem::withImage(plat::Image::named("qor_back"), plat::BarButtonItemStyle::Plain,
                                               [weak](plat::BarButtonItem &) {
                                                   auto self = weak.lock();
                                                   if (!self)
                                                       return;
                                                   if (auto nav = self->navigationController())
                                                       nav->popViewControllerAnimated(true);
                                               });
    screen.navigationItem().setLeftBarButtonItem(back);
}
