#include "news/CommityDetailViewController.h"

#include "news/CollegeDetailViewController.h"
#include "news/CollegeNearbyViewController.h"
#include "news/ForumViewController.h"
#include "news/LocalNewsDetailViewController.h"
#include "news/LocalNewsViewController.h"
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
    if (t_.isNull())
        return;
    std::weak_ptr<CommityDetailViewController> weak =
        std::static_pointer_cast<CommityDetailViewController>(shared_from_this());
    for (int i = 0; i < 4; ++i)
        buttons_.push_back(home_.addButton(i, CollegeDetailViewController::buttonTitle(i, false),
                                           CollegeDetailViewController::buttonPicture(i, false),
                                           [weak](plat::Control &control) {
                                               if (auto self = weak.lock())
                                                   self->jumpToTheSecondClassViewController(
                                                       static_cast<plat::Button &>(control));
                                           }));
}

void CommityDetailViewController::jumpToTheSecondClassViewController(plat::Button &button)
{
    plat::ViewControllerPtr next;
    switch (button.tag()) {
    case 0: {
        auto intro = std::make_shared<LocalNewsDetailViewController>();
        intro->setT(QStringLiteral("小区简介"));
        next = intro;
        break;
    }
    case 1: {
        auto notices = std::make_shared<LocalNewsViewController>();
        notices->setType(QStringLiteral("8"));
        next = notices;
        break;
    }
    case 2:
        // As on the school and district homes, the forum button opens the forum.
        next = std::make_shared<ForumViewController>();
        break;
    case 3:
        next = std::make_shared<CollegeNearbyViewController>();
        break;
    default:
        return;
    }
    if (auto nav = navigationController())
        nav->pushViewController(next, true);
}
