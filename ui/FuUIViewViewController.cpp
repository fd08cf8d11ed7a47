/*
 * Sets up the base screen's white view and custom back button, and routes the back tap.
 * viewDidLoad puts the "qor_back" image inside a custom button and makes that button the left bar
 * item. The button's action calls backUP, which runs the dismiss callback when one is set and pops
 * the screen only otherwise.
 */
#include "ui/FuUIViewViewController.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/ImageView.h"
#include "platform/view/NavigationController.h"

FuUIViewViewController::FuUIViewViewController() = default;
FuUIViewViewController::~FuUIViewViewController() = default;

void FuUIViewViewController::viewDidLoad()
{
    plat::ViewController::viewDidLoad();
    view()->setBackgroundColor(plat::Color::whiteColor());

    // The arrow starts five points left of the button's own frame.
    auto arrow = std::make_shared<plat::ImageView>(QRectF(-5, 1, 26, 26));
    arrow->setImage(plat::Image::named(QStringLiteral("qor_back")));
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button->setFrame(QRectF(0, 0, 50, 22));
    button->addSubview(arrow);
    // Captured weakly, so the bar button does not own the controller.
    auto weak = weakSelf(this);
    button->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->backUP();
    }, plat::ControlEventTouchUpInside);
    backButton_ = button;
    navigationItem().setLeftBarButtonItems({plat::BarButtonItem::withCustomView(button)});

    // The edge swipe keeps popping although the bar's own back button is replaced.
    if (plat::Application::systemVersionNumber() >= 7.0) {
        if (auto nav = navigationController()) {
            auto pan = nav->interactivePopGestureRecognizer();
            pan->shouldReceiveTouch = nullptr;
            pan->shouldBegin = nullptr;
        }
    }
}

void FuUIViewViewController::goBackWhenOnTop()
{
    // Comparing with the top controller leaves a screen that is covered, or not in a navigation
    // stack, where it is.
    if (auto nav = navigationController(); nav && nav->topViewController().get() == this)
        nav->popViewControllerAnimated(true);
}

void FuUIViewViewController::backUP()
{
    if (navcontrollerDimissBlock_) {
        // Returning here keeps the stack from also being popped after the dismiss callback.
        navcontrollerDimissBlock_();
        return;
    }
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}
