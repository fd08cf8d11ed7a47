#include "news/CollegeDetailViewController.h"

#include "news/CollegeNearbyViewController.h"
#include "news/ForumViewController.h"
#include "news/LocalNewsDetailViewController.h"
#include "news/LocalNewsViewController.h"
#include "platform/view/Button.h"
#include "platform/view/NavigationController.h"

namespace {

struct HomeButton {
    const char *schoolTitle;
    const char *schoolPicture;
    const char *districtTitle;
    const char *districtPicture;
};

constexpr HomeButton kHomeButtons[] = {
    {"学校简介", "schoolhome_intro", "本区简介", "district_intro"},
    {"时时公告", "schoolhome_notice", "时时公告", "district_notice"},
    {"学校论坛", "schoolhome_bbs", "本区论坛", "district_bbs"},
    {"周边服务商家", "schoolhome_shops", "本区周边服务", "district_around"},
};

} // namespace

CollegeDetailViewController::CollegeDetailViewController() = default;
CollegeDetailViewController::~CollegeDetailViewController() = default;

QString CollegeDetailViewController::buttonTitle(int tag, bool district)
{
    if (tag < 0 || tag > 3)
        return QString();
    return QString::fromUtf8(district ? kHomeButtons[tag].districtTitle : kHomeButtons[tag].schoolTitle);
}

QString CollegeDetailViewController::buttonPicture(int tag, bool district)
{
    if (tag < 0 || tag > 3)
        return QString();
    return QString::fromUtf8(district ? kHomeButtons[tag].districtPicture : kHomeButtons[tag].schoolPicture);
}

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
    std::weak_ptr<CollegeDetailViewController> weak =
        std::static_pointer_cast<CollegeDetailViewController>(shared_from_this());
    for (int i = 0; i < 4; ++i)
        buttons_.push_back(home_.addButton(i, buttonTitle(i, isDistrict()), buttonPicture(i, isDistrict()),
                                           [weak](plat::Control &control) {
                                               if (auto self = weak.lock())
                                                   self->jumpToTheSecondClassViewController(
                                                       static_cast<plat::Button &>(control));
                                           }));
}

void CollegeDetailViewController::jumpToTheSecondClassViewController(plat::Button &button)
{
    plat::ViewControllerPtr next;
    switch (button.tag()) {
    case 0: {
        auto intro = std::make_shared<LocalNewsDetailViewController>();
        intro->setT(buttonTitle(0, isDistrict()));
        next = intro;
        break;
    }
    case 1: {
        auto notices = std::make_shared<LocalNewsViewController>();
        notices->setType(isDistrict() ? QStringLiteral("8") : QStringLiteral("5"));
        next = notices;
        break;
    }
    case 2:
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
