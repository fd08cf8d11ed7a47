/*
 * Discover tab root screen. A fixed table of nine entries pairs each caption and picture with a
 * login flag and a factory for the screen it opens. loadTheMainScrollView lays the entries out as
 * a three-column grid of 75-point buttons tagged with their index. lookForTheModel reads a tapped
 * button's tag back to find its entry, and sends flagged entries through the login screen first
 * when the user is logged out.
 */
#include "home/QORFourViewController.h"

#include "account/QORLoginViewController.h"
#include "account/QORPersonInformationViewController.h"
#include "account/TheSetViewController.h"
#include "cards/JIfenShopViewController.h"
#include "cards/TodaySignViewController.h"
#include "ledger/HuTuZhangViewController.h"
#include "merchants/SpecialProductViewController.h"
#include "news/LegalAdviceViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "store/UserInfo.h"
#include "ui/TheWebViewController.h"
#include "ui/UILabelHUIAddtion.h"

#include <functional>

namespace {
struct Entry {
    QString caption;
    const char *image;
    bool loginFirst;
    // The screen the entry opens; none while that screen is not part of the app.
    std::function<plat::ViewControllerPtr()> open;
};

// A web page screen, told which page to show by the type string.
plat::ViewControllerPtr webPage(const char *type)
{
    auto page = std::make_shared<TheWebViewController>();
    page->setType(QString::fromLatin1(type));
    return page;
}

// Built once, on first use. The order here is the grid order and each button's tag, so inserting
// an entry moves the tags of all entries after it.
const std::vector<Entry> &entries()
{
    static const std::vector<Entry> list = {
        {QStringLiteral("热门活动"), "find_activity", false, [] {
             auto activities = std::make_shared<SpecialProductViewController>();
             activities->setType(QStringLiteral("1"));
             return activities;
         }},
        {QStringLiteral("签到"), "find_app_w", true, [] { return std::make_shared<TodaySignViewController>(); }},
        {QStringLiteral("积分商城"), "find_mall", false, [] { return std::make_shared<JIfenShopViewController>(); }},
        {QStringLiteral("法律咨询"), "find_law", false, [] { return std::make_shared<LegalAdviceViewController>(); }},
        {QStringLiteral("糊涂账"), "ic_account", true, [] { return std::make_shared<HuTuZhangViewController>(); }},
        {QStringLiteral("设置"), "find_more", false, [] { return std::make_shared<TheSetViewController>(); }},
        {QStringLiteral("个人中心"), "user", true, [] { return std::make_shared<QORPersonInformationViewController>(); }},
        {QStringLiteral("加入我们"), "join", false, [] { return webPage("7"); }},
        {QStringLiteral("关注我们"), "focus", false, [] { return webPage("8"); }},
    };
    return list;
}
} // namespace

void QORFourViewController::viewDidLoad()
{
    setTitle(QStringLiteral("发现"));
    const QRectF screen = plat::Application::mainScreenBounds();
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, screen.width(), screen.height()));
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(mainScrollView_);
    loadTheMainScrollView();
}

void QORFourViewController::loadTheMainScrollView()
{
    const double w = plat::Application::mainScreenBounds().width();
    // Three 75-wide buttons use 225 points, and the rest is split into four equal gaps. Example: a
    // width of 375 gives e = 37.5, and columns at x 37.5, 150 and 262.5.
    const float e = float(w - 225) * 0.25f;
    auto weak = weakSelf(this);
    for (int i = 0; i < int(entries().size()); ++i) {
        const Entry &entry = entries()[std::size_t(i)];
        const float x = e + (e + 75.0f) * float(i % 3);
        // Rows are 119 apart from y 30: a 75-point button, a 5-point gap, a 15-point caption and
        // spacing. Nine entries fill rows at y 30, 149 and 268.
        const float y = 30.0f + 119.0f * float(i / 3);
        auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
        button->setFrame(QRectF(x, y, 75, 75));
        button->setBackgroundImage(plat::Image::named(QString::fromLatin1(entry.image)), plat::ControlStateNormal);
        button->setTag(i);
        button->addTarget(
            [weak](plat::Control &control) {
                if (auto self = weak.lock())
                    self->lookForTheModel(static_cast<plat::Button &>(control));
            },
            plat::ControlEventTouchUpInside);
        mainScrollView_->addSubview(button);

        auto caption = UILabelHUIAddtion::labelWithFrame(QRectF(x, y + 75 + 5, 75, 15), plat::Color::clearColor(), 1);
        caption->setFont(plat::Font::systemFontOfSize(13));
        caption->setText(entry.caption);
        mainScrollView_->addSubview(caption);
    }
    // The content height is fixed rather than derived from the number of entries.
    mainScrollView_->setContentSize(QSizeF(w, 387));
}

void QORFourViewController::push(const plat::ViewControllerPtr &screen)
{
    auto nav = navigationController();
    if (!nav || !screen)
        return;
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}

void QORFourViewController::lookForTheModel(const plat::Button &button)
{
    const int tag = button.tag();
    // A tag outside the table opens nothing.
    if (tag < 0 || tag >= int(entries().size()))
        return;
    const Entry &entry = entries()[std::size_t(tag)];
    if (!entry.open)
        return;
    auto nav = navigationController();
    // The login screen comes first only for a flagged entry, with hasLogin exactly "0" and a
    // navigation controller present. With no navigation controller, the push below does nothing.
    if (entry.loginFirst && UserInfo::SharedUserfo().hasLogin() == QLatin1String("0") && nav) {
        auto weak = weakSelf(this);
        auto open = entry.open;
        std::weak_ptr<plat::NavigationController> weakNav = nav;
        // The login screen is dismissed on either outcome. The entry's screen is pushed only on
        // success, and only if this controller still exists.
        presentLoginScreen(nav, [weak, weakNav, open](bool ok) {
            if (auto n = weakNav.lock())
                n->dismissViewControllerAnimated(true);
            auto self = weak.lock();
            if (ok && self)
                self->push(open());
        });
        return;
    }
    push(entry.open());
}
