#pragma once
// The launched app with its screens opened and their buttons tapped through the window, as a
// person taps: the shared steps of the tables of paying and acting buttons.
#include "account/OrderDetailViewController.h"
#include "cards/ActDetailViewController.h"
#include "cards/BindViewController.h"
#include "cards/DuiHuanViewController.h"
#include "cards/MemberCardDetailViewController.h"
#include "cards/MyCardDetailViewController.h"
#include "cards/TodaySignViewController.h"
#include "cards/UpMyCardViewController.h"
#include "ledger/JiZhangViewController.h"
#include "platform/device/ImagePickerController.h"
#include "platform/net/HttpClient.h"
#include "platform/view/Animation.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/TextField.h"
#include "platform/widgets/ProgressHUD.h"
#include "reservations/OrderDannerCell.h"
#include "reservations/OrderDannerDetailViewController.h"
#include "reservations/OrderDannerViewController.h"
#include "reservations/OrderPayCell.h"
#include "reservations/OrderTableDetailViewController.h"
#include "reservations/SubmiteOrderViewController.h"
#include "tests/cards/CardsTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/RequestFaults.h"
#include "tests/support/TextTesting.h"
#include "tools/sample-server/SqliteDb.h"
#include <QCoreApplication>
#include <QDate>
#include <QImage>
#include <QJsonArray>
#include <QUrl>
#include <cstdio>

namespace tap_testing {

using namespace testing_support;

class PayingTaps : public cards_testing::CardScreens {
public:
    // What the opened button acts on (a record's id, a count before the tap), for the checks of
    // its outcome.
    QString subject;

    using CardScreens::push;
    using CardScreens::strokeTile;
    using SignedInApp::app;
    using SignedInApp::requestsFor;
    using SignedInApp::signIn;
    using SignedInApp::client;
    using SignedInApp::server;
    using SignedInApp::tabNav;
    using SignedInApp::userId;

    // `count` taps at the view's centre, `gapMs` apart on the app's clock, through the window
    // (the view may be covered or gone by the later ones). The first waits for a quiet app; the
    // clock then stands while the loop turns between the taps, so a busy machine that turns the
    // loop late cannot make a gap longer and the second tap of a double tap a new tap; replies
    // still come in real time. With `afterFirst`, the loop turns until it holds before the clock
    // moves on from the first tap (a reply that came at once).
    void taps(const std::shared_ptr<plat::View> &view, int count, int gapMs,
              const std::function<bool()> &afterFirst = {})
    {
        ASSERT_TRUE(waitForQuiet());
        ASSERT_TRUE(view && view->window());
        auto window = view->window();
        window->layoutIfNeeded();
        const QPointF point = view->convertPointToView(view->bounds().center(), nullptr);
        testing_support::HeldClock clock;
        for (int i = 0; i < count; ++i) {
            if (i == 1 && afterFirst) {
                ASSERT_TRUE(waitUntil(afterFirst)) << "the first tap's reply";
            }
            for (int ms = 0; i > 0 && ms < gapMs; ms += 16) {
                clock.advance(std::min(16, gapMs - ms) / 1000.0); // steps the animations
                QCoreApplication::processEvents(); // and what else is due between the taps runs
            }
            tapAtNow(window, point);
        }
    }
    std::size_t count(const QString &act, const QString &key = {}, const QString &value = {})
    {
        const auto all = requestsFor(act);
        return std::size_t(std::count_if(all.begin(), all.end(), [&](const sample::Request &r) {
            return key.isEmpty() || r.value(key) == value;
        }));
    }
    std::size_t sheets() { return findAll<plat::PaymentSheet>(app->window()).size(); }
    // The sheet's "确认支付" tapped as often as the case's button, then the success alert
    // dismissed: no second sheet, no failure after the success.
    void payByTaps(int count, int gapMs)
    {
        ASSERT_TRUE(waitUntil([&] { return sheetShown(); }));
        finishAnimations();
        ASSERT_TRUE(waitForQuiet()); // a tap that came late would raise a second sheet by now
        ASSERT_EQ(sheets(), 1u);
        taps(findButton(findFirst<plat::PaymentSheet>(app->window()), "确认支付"), count, gapMs);
        ASSERT_TRUE(waitUntil([&] { return currentAlert() && currentAlert()->message() == "支付成功"; }));
        EXPECT_TRUE(waitUntil([&] { return sheets() == 0; }));
        ASSERT_TRUE(tapAlertButton("确定"));
        ASSERT_TRUE(waitForQuiet());
        EXPECT_FALSE(currentAlert()) << "a second result: " << currentAlert()->message().toStdString();
        EXPECT_EQ(sheets(), 0u);
    }
    // A toast shown once on the view, and no other outcome after it.
    bool outcome(const std::shared_ptr<plat::View> &view, const QString &text) { return waitToast(view, text); }

    QString bagIdOf(const QString &cardId, QString *code = nullptr)
    {
        const QJsonObject bag = client.act("userCards", {{"id", userId}, {"title", ""}, {"classId", ""}});
        for (const QJsonValue &row : bag.value("dataList").toArray())
            if (row.toObject().value("cardId").toString() == cardId) {
                if (code)
                    *code = row.toObject().value("code").toString();
                return row.toObject().value("id").toString();
            }
        return {};
    }
    std::shared_ptr<MyCardDetailViewController> openMyCard(const QString &cardId)
    {
        QString code;
        const QString id = bagIdOf(cardId, &code);
        auto screen = std::make_shared<MyCardDetailViewController>();
        screen->setCId(code);
        screen->setCardId(id);
        push(screen, 2);
        EXPECT_TRUE(waitUntil([&] { return screen->strip() != nullptr; }));
        EXPECT_TRUE(waitUntil([&] { return !overlayShown(screen->view()); }));
        finishAnimations();
        return screen;
    }
    // Opens the amount panel for a way and types the amount; the panel's "确定".
    std::shared_ptr<plat::View> panelConfirm(const std::shared_ptr<MyCardDetailViewController> &screen, int way,
                                             const QString &amount)
    {
        screen->fonfirmMonet(way);
        typeText(screen->inputField(), amount);
        return findButton(screen->inputBackgroundView(), "确定");
    }
};

// A value of the seeded server's state.
inline QVariant stored(PayingTaps &t, const QString &sql, const QVariantList &args = {})
{
    sample::SqliteDb db;
    if (!db.open(t.server.dataDir() + "/state.sqlite"))
        return {};
    return db.scalar(sql, args);
}
inline int storedCount(PayingTaps &t, const QString &sql, const QVariantList &args = {})
{
    return stored(t, sql, args).toInt();
}

inline bool signedInToday(PayingTaps &t)
{
    return storedCount(t, "SELECT COUNT(*) FROM signins WHERE uid = ? AND day = ?",
                       {t.userId, QDate::currentDate().toString("yyyy-MM-dd")})
           == 1;
}

struct Case {
    const char *name;
    // Opens the screen; the button to tap (none for the card details, whose button comes with
    // the page) and the view its outcome shows on.
    std::function<std::pair<std::shared_ptr<plat::View>, std::shared_ptr<plat::View>>(PayingTaps &)> open;
    QString act, createKey, createValue; // the order-creating (or only) request
    bool pays;
    QString toast;
    std::function<void(PayingTaps &)> check = {};
    std::size_t creates = 1; // the meal's payment screen pays an order made before it opens
};

// Opens the case's screen: its button (the card detail's comes with its page) and the view its
// outcome shows on.
inline std::pair<std::shared_ptr<plat::View>, std::shared_ptr<plat::View>> openButton(PayingTaps &t, const Case &c)
{
    auto opened = c.open(t);
    if (!opened.first) {
        auto card = std::dynamic_pointer_cast<MemberCardDetailViewController>(t.tabNav(0)->topViewController());
        if (card && waitUntil([&] { return card->getCardButton() && !overlayShown(card->view()); })) {
            finishAnimations();
            opened.first = card->getCardButton();
        }
    }
    return opened;
}

inline std::shared_ptr<MemberCardDetailViewController> cardScreen(const QString &id)
{
    auto s = std::make_shared<MemberCardDetailViewController>();
    s->setClientId(id);
    return s;
}


inline std::shared_ptr<ActDetailViewController> actScreen(PayingTaps &t, const QString &id)
{
    auto s = std::make_shared<ActDetailViewController>();
    s->setActId(id);
    t.push(s);
    EXPECT_TRUE(waitUntil([&] { return s->webView() != nullptr && !overlayShown(s->view()); }));
    finishAnimations();
    return s;
}

// The daily sign-in: its sign button (the one button on the picture at the top).
inline std::pair<std::shared_ptr<plat::View>, std::shared_ptr<plat::View>> openSignIn(PayingTaps &t)
{
    auto s = t.push(std::make_shared<TodaySignViewController>());
    // The calendar comes with a read of its own, behind no overlay.
    EXPECT_TRUE(waitUntil([&] { return s->jLeadPlanView() && !overlayShown(s->view()); }));
    finishAnimations();
    auto buttons = findAll<plat::Button>(s->mainScrollView());
    return std::pair{buttons.empty() ? nullptr : std::static_pointer_cast<plat::View>(buttons.front()), s->view()};
}

// A points shop item, 十元代金券: its "兑换" button, which opens the confirmation.
inline std::pair<std::shared_ptr<plat::View>, std::shared_ptr<plat::View>> openRedeem(PayingTaps &t)
{
    auto s = std::make_shared<DuiHuanViewController>();
    s->setCId("3");
    s->setSTitle("十元代金券");
    t.push(s);
    EXPECT_TRUE(waitUntil([&] { return s->dic().isObject() && !overlayShown(s->view()); }));
    finishAnimations();
    return std::pair{std::static_pointer_cast<plat::View>(s->button()), s->view()};
}

// The paying and form buttons of the money screens, each with its opening.
inline const std::vector<Case> &payingCases()
{
    static const std::vector<Case> cases = {

        {"购买会员卡",
         [](PayingTaps &t) {
             auto s = t.push(cardScreen("3"));
             return std::pair{std::shared_ptr<plat::View>(), s->view()};
         },
         "receiveCard", "state", "0", true, "领取成功"},
        {"免费领取会员卡",
         [](PayingTaps &t) {
             auto s = t.push(cardScreen("5"));
             return std::pair{std::shared_ptr<plat::View>(), s->view()};
         },
         "receiveCard", "state", "0", false, "领取成功"},
        {"交定金",
         [](PayingTaps &t) {
             auto s = actScreen(t, "102");
             return std::pair{findButton(s->bottomView(), "交定金"), s->view()};
         },
         "actOrder", "state", "0", true, "订金账单生成成功！"},
        {"交全款",
         [](PayingTaps &t) {
             auto s = actScreen(t, "102");
             return std::pair{findButton(s->bottomView(), "交全款"), s->view()};
         },
         "actOrder", "state", "0", true, "全款账单生成成功"},
        {"我要充值 确定",
         [](PayingTaps &t) {
             auto s = t.openMyCard("22");
             return std::pair{t.panelConfirm(s, 1, "10"), s->view()};
         },
         "recharge", "ordernum", "", true, "充值成功",
         [](PayingTaps &t) {
             QString code;
             t.bagIdOf("22", &code);
             const QJsonObject card = t.client.act("pCardDetail", {{"code", code}, {"state", "1"}}).value("card").toObject();
             EXPECT_EQ(card.value("balance").toString(), "138.50"); // 128.50 and the 10 paid, once
         }},
        {"我要付款 确定",
         [](PayingTaps &t) {
             auto s = t.openMyCard("22");
             return std::pair{t.panelConfirm(s, 0, "10"), s->view()};
         },
         "useCard", "", "", false, "支付成功"},
        {"绑定实体卡 提交",
         [](PayingTaps &t) {
             UserInfo::SharedUserfo().setNowPhone("13800000000"); // the locked first field
             auto s = std::make_shared<BindViewController>();
             s->setType("0");
             s->setCId("3");
             t.push(s);
             typeText(s->textField2(), "8800123");
             typeText(s->textField3(), "前台");
             return std::pair{s->navigationItem().rightBarButtonItem()->customView(), s->view()};
         },
         "recommend", "", "", false, "绑定成功"},
        {"拍照存卡 保存",
         [](PayingTaps &t) {
             auto s = t.push(std::make_shared<UpMyCardViewController>());
             typeText(s->textField1(), "云岫购物卡");
             typeText(s->textField2(), "6222001");
             for (bool left : {true, false}) {
                 EXPECT_TRUE(tap(left ? s->leftBtn() : s->rightBtn()));
                 finishAnimations();
                 EXPECT_TRUE(tapActionSheetButton("相册"));
                 finishAnimations();
                 auto picker = std::dynamic_pointer_cast<plat::ImagePickerController>(s->presentedViewController());
                 QImage picture(120, 80, QImage::Format_RGB32);
                 picture.fill(left ? Qt::red : Qt::blue);
                 if (picker)
                     picker->pick(picture);
                 finishAnimations();
             }
             return std::pair{s->saveButton(), s->view()};
         },
         "uploadCard", "", "", false, "上传成功"},
        {"套餐 立即购买",
         [](PayingTaps &t) {
             t.server->setAction("otherDetail", [](const sample::Request &) {
                 return sample::Reply::json(
                     {{"status", "200"},
                      {"id", "R101"},
                      {"imgs", QJsonArray{}},
                      {"dataList", QJsonArray{QJsonObject{{"id", "300001"}, {"title", "九转大肠"}, {"price", 38}}}},
                      {"iosDetail", "page/danner/M201.html"}});
             });
             auto s = std::make_shared<OrderDannerDetailViewController>();
             s->setDannerId("M201");
             s->setDannerTitle("双人精品套餐");
             t.push(s);
             EXPECT_TRUE(waitUntil([&] { return s->buyButton() && !s->dannerCells().empty() && !overlayShown(s->view()); }));
             tap(s->dannerCells().at(0)->plusButton());
             return std::pair{s->buyButton(), s->view()};
         },
         "otherOrder", "state", "0", false, ""},
        {"支付 立即购买",
         [](PayingTaps &t) {
             const QJsonObject made = t.client.act("otherOrder", {{"state", "0"}, {"status", "0"}, {"id", "R101"},
                                                                  {"uid", t.userId}, {"content", "300001@1,"}, {"money", "38"}});
             auto s = std::make_shared<OrderDannerViewController>();
             s->setOrderId(made.value("ordernum").toString());
             s->setSumPrice(made.value("money").toString());
             s->setDannerTitle("双人精品套餐");
             s->setClientId("R101");
             s->setContent("300001@1,");
             t.push(s);
             tap(s->selectCellArray().at(1)->selectImg());
             return std::pair{std::static_pointer_cast<plat::View>(s->buyButton()), s->view()};
         },
         "otherOrder", "state", "0", true, "订餐成功", {}, 0},
        {"在线订座 提交",
         [](PayingTaps &t) {
             auto s = std::make_shared<OrderTableDetailViewController>();
             s->setClientId("R102");
             s->setTableTitle("明湖居酒楼");
             s->setMoney("12.35");
             t.push(s);
             s->didSelectRow(*s->picker(), 4, 0);
             s->theOrderTabelTimeToHouse("2014-8-5 18:30");
             s->selfXTextField()->setText("王");
             s->selfPhoneField()->setText("13912345678");
             return std::pair{std::static_pointer_cast<plat::View>(s->submitButton()), s->view()};
         },
         "otherOrder", "state", "0", true, "订座成功"},
    };
    return cases;
}

// Another client's flood of keyed settles of payments from `bag`, naming the signed-in account:
// 1,099 written as the server keeps them, made at `madeMs`, and one more sent, which lets the
// account's oldest keys go and raises its mark to their time. False when the last was not taken.
inline bool floodTheAccountsKeys(PayingTaps &t, const QString &bag, qint64 madeMs)
{
    sample::SqliteDb db;
    if (!db.open(t.server.dataDir() + "/state.sqlite"))
        return false;
    const QString made = QStringLiteral("%1").arg(madeMs, 12, 16, QChar('0'));
    const bool written =
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1099) "
                "INSERT INTO intents (key, account, bucket, act, http, type, body, created, made) "
                "SELECT printf('%s7abc8%015x', ?, i), ?, ?, 'useCard', 200, 'application/json', "
                "'{\"msg\":\"未执行\",\"status\":\"410\"}', ?, ? FROM n",
                {made, t.userId, t.userId, t.server.state()->intentClock(), madeMs});
    return written
           && t.client.act("useCard", {{"id", bag}, {"intent", made + "7abc8f00000000000000"}, {"settle", "1"}})
                      .value("status")
                      .toString()
                  == "410";
}

} // namespace tap_testing
