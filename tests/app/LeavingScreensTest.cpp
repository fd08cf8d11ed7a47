// A screen that is popped while its request goes unanswered is gone once its animation has ended,
// and its transfer with it: nothing keeps a screen that has been left, whether it was reading its
// page, acting for a tap, or reading a category it switched to.
#include "account/FirstMessageViewController.h"
#include "account/LookPassWordThirdViewController.h"
#include "account/ResigteSecondViewController.h"
#include "account/MessageDetailViewController.h"
#include "account/MyAccountListViewController.h"
#include "account/MyCommentListViewController.h"
#include "account/MyFavListViewController.h"
#include "account/OrderDetailViewController.h"
#include "cards/ActDetailViewController.h"
#include "cards/DuiHuanViewController.h"
#include "cards/JIfenShopViewController.h"
#include "cards/MemberCardDetailViewController.h"
#include "cards/MyCardBoxViewController.h"
#include "cards/MyCardDetailViewController.h"
#include "cards/MyJiFenViewController.h"
#include "cards/MyLocalCardDetailViewController.h"
#include "cards/TodaySignViewController.h"
#include "classifieds/LookHouseViewController.h"
#include "classifieds/PositionViewController.h"
#include "home/FirstListViewController.h"
#include "home/FirstViewController.h"
#include "home/MoreViewController.h"
#include "home/SearchViewController.h"
#include "home/YingyongViewController.h"
#include "ledger/HuTuZhangViewController.h"
#include "merchants/ClientCommentViewController.h"
#include "merchants/ClientDetailViewController.h"
#include "merchants/ClientListViewController.h"
#include "merchants/CouponInfoViewController.h"
#include "merchants/JuBaoViewController.h"
#include "merchants/LocalClientViewController.h"
#include "merchants/ProductDetailViewController.h"
#include "merchants/QORClientDetailViewController.h"
#include "merchants/SpecialProductViewController.h"
#include "merchants/WriteCommentViewController.h"
#include "news/LegalAdviceViewController.h"
#include "news/LocalNewsDetailViewController.h"
#include "news/LocalNewsViewController.h"
#include "platform/net/HttpClient.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationItem.h"
#include "platform/view/ViewController.h"
#include "reservations/OrderDannerDetailViewController.h"
#include "reservations/OrderTableViewController.h"
#include "tests/cards/CardsTesting.h"
#include "tests/support/HudTesting.h"
#include "ui/SegListView.h"

#include <QJsonArray>

namespace {

using namespace testing_support;

struct Screen {
    const char *name;
    std::function<std::shared_ptr<plat::ViewController>()> make;
};

// Generic factory: the returned lambda keeps its own copy of `setup`, and on each call it builds a
// new T, applies `setup` to it and casts it up to plat::ViewController. This lets screens of
// different types share one vector.
template <class T, class Setup>
Screen screen(const char *name, Setup setup)
{
    return {name, [setup] {
                auto s = std::make_shared<T>();
                setup(*s);
                return std::static_pointer_cast<plat::ViewController>(s);
            }};
}
// Overload for screens that need nothing set before they are pushed. It forwards a setup that does
// nothing.
template <class T>
Screen screen(const char *name)
{
    return screen<T>(name, [](T &) {});
}

// Built once, on first call, as a function-local static. This lets the instantiation below read
// `screens().size()` during static initialisation, and every test index refers to the same table.
const std::vector<Screen> &screens()
{
    static const std::vector<Screen> all = {
        screen<MemberCardDetailViewController>("会员卡详情", [](auto &s) { s.setClientId("3"); }),
        screen<ActDetailViewController>("活动详情", [](auto &s) { s.setActId("102"); }),
        screen<MyCardDetailViewController>("我的会员卡", [](auto &s) { s.setCardId("1"); s.setCId("1"); }),
        screen<MyLocalCardDetailViewController>("实体卡", [](auto &s) { s.setCardId("1"); }),
        screen<MyCardBoxViewController>("卡包"),
        screen<JIfenShopViewController>("积分商城"),
        screen<DuiHuanViewController>("兑换", [](auto &s) { s.setCId("3"); }),
        screen<MyJiFenViewController>("我的积分"),
        screen<TodaySignViewController>("签到"),
        screen<QORClientDetailViewController>("商家", [](auto &s) { s.setClientId("1"); }),
        screen<ClientDetailViewController>("商家详情", [](auto &s) { s.setClientDetailId("1"); }),
        screen<ClientCommentViewController>("评论", [](auto &s) { s.setClientId("1"); }),
        screen<ProductDetailViewController>("特惠", [](auto &s) { s.setProductId("1"); }),
        screen<LocalClientViewController>("本地商家"),
        screen<FirstListViewController>("会员卡列表", [](auto &s) { s.setClassId("1"); }),
        screen<HuTuZhangViewController>("糊涂账"),
        screen<FirstMessageViewController>("消息"),
        screen<MessageDetailViewController>("消息详情", [](auto &s) { s.setMId("1"); }),
        screen<MyAccountListViewController>("消费记录", [](auto &s) { s.setState("0"); }),
        screen<OrderDetailViewController>("订单详情", [](auto &s) { s.setState("0"); s.setDId("1"); }),
        screen<MyCommentListViewController>("我的评论"),
        screen<MyFavListViewController>("收藏"),
        screen<OrderTableViewController>("订座", [](auto &s) { s.setType("1"); }),
        screen<OrderDannerDetailViewController>("套餐", [](auto &s) { s.setDannerId("M201"); }),
        screen<LegalAdviceViewController>("法律咨询"),
        screen<LocalNewsViewController>("本地新闻"),
        screen<LocalNewsDetailViewController>("新闻详情", [](auto &s) { s.setCliendId("1"); }),
        screen<LookHouseViewController>("看房"),
        screen<PositionViewController>("招聘"),
        screen<SearchViewController>("搜索"),
        screen<MoreViewController>("更多"),
        screen<FirstMoreViewController>("更多分类"),
        screen<CouponInfoViewController>("优惠券"),
        screen<ClientListViewController>("商家列表", [](auto &s) {
            // The merchant list is given a single category, named 餐饮 with id 1, before it is
            // shown.
            s.setMinCategoryArray(plat::JsonValue(QJsonArray{QJsonObject{{"name", "餐饮"}, {"id", "1"}}}));
        }),
        screen<SpecialProductViewController>("特惠列表", [](auto &s) { s.setType("2"); s.setClientId("1"); }),
        screen<SpecialProductViewController>("活动列表", [](auto &s) { s.setType("1"); }),
        screen<YingyongViewController>("精品应用"),
        screen<FirstViewController>("旧首页"),
        screen<LookPassWordThirdViewController>("找回密码 验证码", [](auto &s) { s.setPhone("13800000000"); }),
    };
    return all;
}

// The test parameter is an index into screens(). The harness members used below (push, tabNav,
// server, app) come from the cards_testing::CardScreens base.
class LeavingScreens : public cards_testing::CardScreens, public ::testing::WithParamInterface<int> {};

TEST_P(LeavingScreens, APoppedScreenGoesAtOnceAndEndsItsTransfer)
{
    const Screen &entry = screens().at(std::size_t(GetParam()));
    SCOPED_TRACE(entry.name);
    plat::HttpClient &http = LQHttpClient::ShareLQHttpClient().http();
    // Under a screen that asks nothing, so that the pop shows nothing that asks.
    push(std::make_shared<plat::ViewController>());
    // Waits until any request made for the blank base screen has ended. The baseline count and the
    // running-operation checks then see only the tested screen's traffic.
    ASSERT_TRUE(waitUntil([&] { return http.runningOperationCount() == 0; }));
    // Baseline: the "its request is out" wait below needs the request count to grow past this.
    const std::size_t asked = server->requests().size();
    server->script(QString(), sample::Reply::noAnswer());

    // The block limits `pushed` to the push itself. After the closing brace, only the navigation
    // stack, or anything the screen's own request holds, keeps the controller alive, and `weak`
    // shows when that ends.
    std::weak_ptr<plat::ViewController> weak;
    {
        auto pushed = push(entry.make());
        weak = pushed;
    }
    // Its request is out and unanswered.
    ASSERT_TRUE(waitUntil([&] { return server->requests().size() > asked && http.runningOperationCount() > 0; }));

    // Pops the tested screen, leaving the blank base screen on top of tab 0.
    tabNav(0)->popViewControllerAnimated(true);
    ASSERT_TRUE(finishAnimations());
    spin(0); // one turn of the loop
    // Expiry means no strong reference survived the pop plus one loop turn, for example none held
    // by a pending completion.
    EXPECT_TRUE(weak.expired()) << "the screen outlives its pop";
    // The running count drops to zero only if the unanswered request was cancelled, not left
    // waiting for a reply that never comes.
    EXPECT_EQ(http.runningOperationCount(), 0) << "its transfer outlives it";
}

// Range(0, n) yields the indices 0 to n-1, so each table entry runs once, within at()'s bounds.
INSTANTIATE_TEST_SUITE_P(EveryScreenThatAsks, LeavingScreens, ::testing::Range(0, int(screens().size())));

// Leaving while a tap's acting request goes unanswered: the screen goes at once with its
// transfer, no overlay is left, and the button it held takes taps again.
struct Acting {
    // `name` labels the trace. `act` is the server action the tap sends; it is scripted to hang,
    // and requests for it are counted.
    const char *name, *act;
    // Opens the screen on the home stack; its button.
    std::function<std::shared_ptr<plat::Control>(cards_testing::CardScreens &)> open;
};

// Makes push public so the `open` lambdas can call it. They receive the base class and cast it
// down, which holds because `open` is only ever called with this fixture (see the test body).
class LeavingMidAction : public cards_testing::CardScreens, public ::testing::WithParamInterface<int> {
public:
    using CardScreens::push;
};

// Returns the custom view of the last right bar item as a Control. It returns nullptr when there
// are no right items or when that view is not a Control.
std::shared_ptr<plat::Control> barControl(const std::shared_ptr<plat::ViewController> &screen)
{
    const auto &items = screen->navigationItem().rightBarButtonItems();
    return items.empty() ? nullptr : std::dynamic_pointer_cast<plat::Control>(items.back()->customView());
}

const std::vector<Acting> &actingScreens()
{
    static const std::vector<Acting> all = {
        {"商家 收藏", "addCollect",
         [](cards_testing::CardScreens &t) {
             auto s = std::make_shared<QORClientDetailViewController>();
             s->setClientId("1");
             static_cast<LeavingMidAction &>(t).push(s);
             // Waits for the detail to arrive and its overlay to clear, so the later tap reaches
             // the bar button and the detail load is no longer running.
             EXPECT_TRUE(waitUntil([&] { return !s->dic().isAbsent() && !overlayShown(s->view()); }));
             return barControl(s);
         }},
        {"写评论 提交", "addComment",
         [](cards_testing::CardScreens &t) {
             auto s = std::make_shared<WriteCommentViewController>();
             s->setClientId("3");
             static_cast<LeavingMidAction &>(t).push(s);
             return barControl(s);
         }},
        {"注册 提交", "register",
         [](cards_testing::CardScreens &t) {
             auto s = std::make_shared<ResigteSecondViewController>();
             s->setPhoneNumber("13912345678");
             static_cast<LeavingMidAction &>(t).push(s);
             // Both password fields get the same text before the 提交 button is returned. The test
             // then requires a "register" request to go out when it is tapped.
             typeText(s->textField1(), "pw");
             typeText(s->textField2(), "pw");
             return std::dynamic_pointer_cast<plat::Control>(findButton(s->view(), "提交"));
         }},
        {"举报 提交", "feedback",
         [](cards_testing::CardScreens &t) {
             auto s = std::make_shared<JuBaoViewController>();
             s->setClientId("1");
             static_cast<LeavingMidAction &>(t).push(s);
             // The table is laid out so its first row's cell exists. That row is tapped, and the
             // table is laid out again so that 提交 can be found in the view.
             s->tableView()->layoutIfNeeded();
             EXPECT_TRUE(tap(s->tableView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0))));
             finishAnimations();
             s->tableView()->layoutIfNeeded();
             return std::dynamic_pointer_cast<plat::Control>(findButton(s->view(), "提交"));
         }},
    };
    return all;
}

TEST_P(LeavingMidAction, TheScreenGoesWithItsActingRequestAndGivesItsButtonBack)
{
    const Acting &entry = actingScreens().at(std::size_t(GetParam()));
    SCOPED_TRACE(entry.name);
    plat::HttpClient &http = LQHttpClient::ShareLQHttpClient().http();
    push(std::make_shared<plat::ViewController>());
    std::weak_ptr<plat::ViewController> weak;
    std::shared_ptr<plat::Control> button;
    {
        button = entry.open(*this);
        // Taken after `open` has pushed, so the top of tab 0 is the screen under test. Only the
        // stack then owns it, because the `open` lambda's own `s` has gone out of scope.
        weak = tabNav(0)->topViewController();
    }
    ASSERT_TRUE(button);
    // Waits until loading requests, such as the merchant detail, have finished. This is needed
    // because `act` is only scripted to hang afterwards, so that only the tapped request is left
    // unanswered.
    ASSERT_TRUE(waitUntil([&] { return http.runningOperationCount() == 0; }));
    finishAnimations();
    server->script(entry.act, sample::Reply::noAnswer());
    // Requests for `act` made before the tap. Exactly one more is expected at the end.
    const std::size_t asked = server->requestsFor(entry.act).size();
    ASSERT_TRUE(tap(button));
    // Waits until the tap's request has reached the server and its transfer is still running.
    ASSERT_TRUE(waitUntil([&] { return server->requestsFor(entry.act).size() > asked && http.runningOperationCount() > 0; }));

    tabNav(0)->popViewControllerAnimated(true);
    ASSERT_TRUE(finishAnimations());
    spin(0);
    EXPECT_TRUE(weak.expired()) << "the screen outlives its pop";
    EXPECT_EQ(http.runningOperationCount(), 0) << "its transfer outlives it";
    EXPECT_FALSE(overlayShown(app->window())) << "an overlay is left";
    ASSERT_TRUE(waitForQuiet());
    // Exactly one request for `act`: the one the tap sent. No retry or queued copy arrives after
    // the screen has gone.
    EXPECT_EQ(server->requestsFor(entry.act).size(), asked + 1) << "nothing of it runs later";

    // The tap it held is let go: the button, kept and put on the screen below, takes a tap.
    int tapped = 0;
    // Counts TouchUpInside handler runs. The button gets a frame and is placed on the remaining
    // top screen so that the window's hit-testing can reach it.
    button->addTarget([&tapped](plat::Control &) { ++tapped; }, plat::ControlEventTouchUpInside);
    button->setFrame(QRectF(20, 100, 120, 44));
    tabNav(0)->topViewController()->view()->addSubview(button);
    ASSERT_TRUE(tap(button));
    EXPECT_EQ(tapped, 1) << "the button is still held by the request of a screen that has gone";
    // Detached so the button does not stay on the base screen after the test.
    button->removeFromSuperview();
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfButton, LeavingMidAction, ::testing::Range(0, int(actingScreens().size())));

// Leaving after a category switch, while the switched-to category's first page is on its way (the
// first category's page is in: its overlay covers the bar while it loads): the screen goes at
// once, and neither the replaced pager nor the new one's transfer outlives it.
class LeavingAfterASwitch : public cards_testing::CardScreens {
protected:
    // `leave` takes ownership of the screen. `std::exchange` empties the parameter as it pushes,
    // so the navigation stack is the only owner and `weak` can expire after the pop.
    void leave(std::shared_ptr<plat::ViewController> screen, const QString &listAct,
               const std::function<std::shared_ptr<plat::View>()> &secondCategory)
    {
        plat::HttpClient &http = LQHttpClient::ShareLQHttpClient().http();
        push(std::make_shared<plat::ViewController>());
        std::weak_ptr<plat::ViewController> weak = screen;
        push(std::exchange(screen, nullptr));
        // The first category's page has been requested once, no transfer is running, and the
        // overlay is gone. This ensures the tap on the second category is not swallowed by the
        // overlay.
        ASSERT_TRUE(waitUntil([&] {
            return server->requestsFor(listAct).size() == 1 && http.runningOperationCount() == 0
                   && !overlayShown(weak.lock()->view());
        }));
        finishAnimations();
        // Only the page requested after this point hangs, because the first page has already been
        // answered.
        server->script(listAct, sample::Reply::noAnswer());
        auto label = secondCategory();
        ASSERT_TRUE(label);
        ASSERT_TRUE(tap(label));
        // Two page requests in total, with the second still running when the screen is popped.
        ASSERT_TRUE(waitUntil([&] { return server->requestsFor(listAct).size() == 2 && http.runningOperationCount() > 0; }));
        const auto pages = server->requestsForNow(listAct); // the second is still on its way
        // The second page asks for a different category id than the first, which shows that the
        // switch really happened.
        EXPECT_NE(pages[1].value("id"), pages[0].value("id"));

        tabNav(0)->popViewControllerAnimated(true);
        ASSERT_TRUE(finishAnimations());
        spin(0);
        EXPECT_TRUE(weak.expired()) << "the screen outlives its pop";
        EXPECT_EQ(http.runningOperationCount(), 0) << "a page's transfer outlives it";
        EXPECT_FALSE(overlayShown(app->window()));
        ASSERT_TRUE(waitForQuiet());
        // Still two page requests: neither the replaced pager nor the new one sends another after
        // the pop.
        EXPECT_EQ(server->requestsFor(listAct).size(), 2u) << "nothing of it runs later";
    }
};

TEST_F(LeavingAfterASwitch, TheNewsListGoesWithBothPages)
{
    auto list = std::make_shared<LocalNewsViewController>();
    list->setType("1");
    std::weak_ptr<LocalNewsViewController> weak = list;
    // The lambda holds only a weak reference, so it does not keep the list alive. It returns
    // nullptr when the list has gone or its segment view never shows a second label, which makes
    // ASSERT_TRUE(label) fail.
    leave(std::move(list), "news", [&]() -> std::shared_ptr<plat::View> {
        auto s = weak.lock();
        if (!s || !waitUntil([&] { return s->segView() && s->segView()->labelArray().size() > 1; }))
            return nullptr;
        return s->segView()->labelArray()[1];
    });
}

TEST_F(LeavingAfterASwitch, TheMerchantListGoesWithBothPages)
{
    auto list = std::make_shared<ClientListViewController>();
    // Two categories, so there is a second label (美发, id 2) to switch to.
    list->setMinCategoryArray(plat::JsonValue(QJsonArray{QJsonObject{{"name", "餐饮"}, {"id", "1"}},
                                                         QJsonObject{{"name", "美发"}, {"id", "2"}}}));
    std::weak_ptr<ClientListViewController> weak = list;
    leave(std::move(list), "partner", [&]() -> std::shared_ptr<plat::View> {
        auto s = weak.lock();
        // Index 1 is the second category. nullptr makes the caller's assertion fail.
        return s && s->labelArray().size() > 1 ? s->labelArray()[1] : nullptr;
    });
}

} // namespace
