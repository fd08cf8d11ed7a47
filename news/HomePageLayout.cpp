/*
 * Builds the home page shared by the school and district versions. inView adds a scroll view and a
 * sample banner to the given view and returns both in a HomePageLayout; addButtons then fills that
 * scroll view with four image tiles, so it needs a layout that came from inView. Titles and
 * pictures come from kHomeButtons by tag 0 to 3, chosen by the district flag. screenForButton maps
 * the same tags to the intro, the notice list, the forum and the nearby-services screens.
 */
#include "news/HomePageLayout.h"

#include "news/CollegeNearbyViewController.h"
#include "news/ForumViewController.h"
#include "news/LocalNewsDetailViewController.h"
#include "news/LocalNewsViewController.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "ui/AllUI.h"
#include "ui/HeadScrollView.h"
#include "ui/ImageTile.h"
#include "platform/core/StringConstant.h"

namespace {

// One entry per home button: its school title and picture, then its district title and picture.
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

constexpr plat::StringConstant kHomeFiller =
    u"时间掌控能力，知识水平，现场解决问题的能力识水平，现场解决问题的能力识水平，现场解决问题的能力识水平，现场解决问题的能力识水平，现场解决问题的能力";
}

HomePageLayout HomePageLayout::inView(const std::shared_ptr<plat::View> &view)
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width(), h = screen.height();
    HomePageLayout home;
    home.scrollView = AllUI::addHubScrollView(*view, h - 150);
    // The content height of 299 fits four 60-point tiles placed at 71-point steps. The last tile
    // ends at 15 + 3 × 71 + 60 = 288.
    home.scrollView->setContentSize(QSizeF(w, 299));
    home.banner = HeadScrollView::sampleBanner();
    home.banner->setAutoresizingMask(plat::FlexibleBottomMargin);
    view->addSubview(home.banner);
    return home;
}

std::shared_ptr<plat::Button> HomePageLayout::addButton(int index, const QString &title, const QString &picture,
                                                        plat::Control::Action action) const
{
    const double w = plat::Application::mainScreenBounds().width();
    // Tile index i sits at y 15 + 71 × i with a fixed width of 310 on any screen; index 2, for
    // example, is at y 157.
    auto button = imageTile(picture, index, QRectF(5, 15 + 71 * index, 310, 60), std::move(action));

    auto name = std::make_shared<plat::Label>(QRectF(83, 8, w - 113, 20));
    name->setBackgroundColor(plat::Color::clearColor());
    name->setTextAlignment(plat::TextAlignment::Left);
    name->setTextColor(plat::Color::whiteColor());
    name->setFont(plat::Font::systemFontOfSize(12));
    name->setText(title);
    button->addSubview(name);

    // Every tile shows the same two-line filler text below its title.
    auto text = std::make_shared<plat::Label>(QRectF(83, 23, w - 103, 28));
    text->setBackgroundColor(plat::Color::clearColor());
    text->setTextAlignment(plat::TextAlignment::Left);
    text->setTextColor(plat::Color::whiteColor());
    text->setFont(plat::Font::systemFontOfSize(8));
    text->setLineBreakMode(plat::LineBreakMode::WordWrap);
    text->setNumberOfLines(2);
    text->setText(kHomeFiller);
    button->addSubview(text);

    scrollView->addSubview(button);
    return button;
}

std::vector<std::shared_ptr<plat::Button>> HomePageLayout::addButtons(bool district,
                                                                      std::function<void(plat::Button &)> tapped) const
{
    std::vector<std::shared_ptr<plat::Button>> buttons;
    // tapped is copied into each tile's action. An empty function is skipped, and the control is
    // passed on as a Button.
    for (int i = 0; i < 4; ++i)
        buttons.push_back(addButton(i, buttonTitle(i, district), buttonPicture(i, district), [tapped](plat::Control &control) {
            if (tapped)
                tapped(static_cast<plat::Button &>(control));
        }));
    return buttons;
}

QString HomePageLayout::buttonTitle(int tag, bool district)
{
    // Tags outside 0 to 3 give an empty string; buttonPicture below does the same.
    if (tag < 0 || tag > 3)
        return QString();
    return QString::fromUtf8(district ? kHomeButtons[tag].districtTitle : kHomeButtons[tag].schoolTitle);
}

QString HomePageLayout::buttonPicture(int tag, bool district)
{
    if (tag < 0 || tag > 3)
        return QString();
    return QString::fromUtf8(district ? kHomeButtons[tag].districtPicture : kHomeButtons[tag].schoolPicture);
}

// introTitle goes only to the intro screen and noticeKind only to the notice list. Any tag other
// than 0 to 3 returns nullptr, which callers must check before pushing.
plat::ViewControllerPtr HomePageLayout::screenForButton(int tag, const QString &introTitle, const QString &noticeKind)
{
    switch (tag) {
    case 0: {
        auto intro = std::make_shared<LocalNewsDetailViewController>();
        intro->setT(introTitle);
        return intro;
    }
    case 1: {
        auto notices = std::make_shared<LocalNewsViewController>();
        notices->setType(noticeKind);
        return notices;
    }
    case 2:
        return std::make_shared<ForumViewController>();
    case 3:
        return std::make_shared<CollegeNearbyViewController>();
    default:
        return nullptr;
    }
}
