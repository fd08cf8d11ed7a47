// A screen that is popped while its request goes unanswered is gone once its animation has ended,
// and its transfer with it: nothing keeps a screen that has been left.
#include "account/FirstMessageViewController.h"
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
#include "ledger/HuTuZhangViewController.h"
#include "merchants/ClientCommentViewController.h"
#include "merchants/ClientDetailViewController.h"
#include "merchants/LocalClientViewController.h"
#include "merchants/ProductDetailViewController.h"
#include "merchants/QORClientDetailViewController.h"
#include "news/LegalAdviceViewController.h"
#include "news/LocalNewsDetailViewController.h"
#include "news/LocalNewsViewController.h"
#include "platform/net/HttpClient.h"
#include "platform/view/ViewController.h"
#include "reservations/OrderDannerDetailViewController.h"
#include "reservations/OrderTableViewController.h"
#include "tests/cards/CardsTesting.h"

namespace {

using namespace testing_support;

struct Screen {
    const char *name;
    std::function<std::shared_ptr<plat::ViewController>()> make;
};

template <class T, class Setup>
Screen screen(const char *name, Setup setup)
{
    return {name, [setup] {
                auto s = std::make_shared<T>();
                setup(*s);
                return std::static_pointer_cast<plat::ViewController>(s);
            }};
}
template <class T>
Screen screen(const char *name)
{
    return screen<T>(name, [](T &) {});
}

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
    };
    return all;
}

class LeavingScreens : public cards_testing::CardScreens, public ::testing::WithParamInterface<int> {};

TEST_P(LeavingScreens, APoppedScreenGoesAtOnceAndEndsItsTransfer)
{
    const Screen &entry = screens().at(std::size_t(GetParam()));
    SCOPED_TRACE(entry.name);
    plat::HttpClient &http = LQHttpClient::ShareLQHttpClient().http();
    // Under a screen that asks nothing, so that the pop shows nothing that asks.
    push(std::make_shared<plat::ViewController>());
    ASSERT_TRUE(waitUntil([&] { return http.runningOperationCount() == 0; }));
    server->script(QString(), sample::Reply::noAnswer());
    const std::size_t asked = server->requests().size();

    std::weak_ptr<plat::ViewController> weak;
    {
        auto pushed = push(entry.make());
        weak = pushed;
    }
    // Its request is out and unanswered.
    ASSERT_TRUE(waitUntil([&] { return server->requests().size() > asked && http.runningOperationCount() > 0; }));

    tabNav(0)->popViewControllerAnimated(true);
    ASSERT_TRUE(finishAnimations());
    spin(0); // one turn of the loop
    EXPECT_TRUE(weak.expired()) << "the screen outlives its pop";
    EXPECT_EQ(http.runningOperationCount(), 0) << "its transfer outlives it";
}

INSTANTIATE_TEST_SUITE_P(EveryScreenThatAsks, LeavingScreens, ::testing::Range(0, int(screens().size())));

} // namespace
