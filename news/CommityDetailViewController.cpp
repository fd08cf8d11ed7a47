/*
 * Builds the community home like the school home, but loadTheUI adds the four buttons only when
 * the title is non-null, and jumpToTheSecondClassViewController asks HomePageLayout for the
 * introduction titled "小区简介" and the notices of kind "8".
 */
#include "news/CommityDetailViewController.h"

#include "platform/view/Button.h"
#include "platform/view/NavigationController.h"

CommityDetailViewController::CommityDetailViewController() = default;
CommityDetailViewController::~CommityDetailViewController() = default;

void CommityDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    setTitle(t_);
    loadTheUI();
}

void CommityDetailViewController::loadTheUI()
{
    home_ = HomePageLayout::inView(view());
    // An unset title is a null QString, so the home is laid out without buttons; a title set to
    // empty text is not null and still gets them.
    if (t_.isNull())
        return;
    auto weak = weakSelf(this);
    buttons_ = home_.addButtons(false, [weak](plat::Button &button) {
        if (auto self = weak.lock())
            self->jumpToTheSecondClassViewController(button);
    });
}

void CommityDetailViewController::jumpToTheSecondClassViewController(plat::Button &button)
{
    // As on the school and district homes, the forum button opens the forum.
    const auto next = HomePageLayout::screenForButton(button.tag(), QStringLiteral("小区简介"), QStringLiteral("8"));
    if (auto nav = navigationController(); nav && next)
        nav->pushViewController(next, true);
}
