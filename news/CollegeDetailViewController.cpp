/*
 * Builds the school or district home: viewDidLoad titles the screen with cTitle and lays out the
 * shared home page, whose buttons call back into jumpToTheSecondClassViewController, which asks
 * HomePageLayout for the screen behind the tapped button and pushes it.
 */
#include "news/CollegeDetailViewController.h"

#include "platform/view/Button.h"
#include "platform/view/NavigationController.h"

CollegeDetailViewController::CollegeDetailViewController() = default;
CollegeDetailViewController::~CollegeDetailViewController() = default;

void CollegeDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    setTitle(cTitle_);
    loadTheUI();
}

void CollegeDetailViewController::loadTheUI()
{
    home_ = HomePageLayout::inView(view());
    // Buttons capture only a weak reference; once the screen is gone the lock fails and a tap does
    // nothing.
    auto weak = weakSelf(this);
    buttons_ = home_.addButtons(isDistrict(), [weak](plat::Button &button) {
        if (auto self = weak.lock())
            self->jumpToTheSecondClassViewController(button);
    });
}

void CollegeDetailViewController::jumpToTheSecondClassViewController(plat::Button &button)
{
    // The notices kind is "8" for a district and "5" for a school; a null screen pushes nothing.
    const auto next = HomePageLayout::screenForButton(button.tag(), HomePageLayout::buttonTitle(0, isDistrict()),
                                                      isDistrict() ? QStringLiteral("8") : QStringLiteral("5"));
    if (auto nav = navigationController(); nav && next)
        nav->pushViewController(next, true);
}
