// Every acting action, from the table that declares it, by each of its buttons: tapped three times
// quickly while its request fails (a 500, a dropped connection, no answer past the stall bound),
// one request goes out, the screen and the button are given back and one line says the tap did
// not go through, or, for money or points without an answer, that the outcome is not known yet;
// once the server is healthy the same button does the whole action.
#include "account/ChangeInfoViewController.h"
#include "account/FirstMessageViewController.h"
#include "account/LoginInputrCell.h"
#include "account/LookPassWordFourViewController.h"
#include "account/LookPassWordSecondViewController.h"
#include "account/LookPassWordThirdViewController.h"
#include "account/MyFavListViewController.h"
#include "account/QORLoginViewController.h"
#include "account/ResigteFirstViewController.h"
#include "account/ResigteSecondViewController.h"
#include "cards/CardBoxView.h"
#include "cards/MemberCardView.h"
#include "cards/MyCardBoxViewController.h"
#include "cards/QORThirdViewController.h"
#include "cards/TodaySignViewController.h"
#include "merchants/JuBaoViewController.h"
#include "merchants/QORClientDetailViewController.h"
#include "merchants/WriteCommentViewController.h"
#include "net/Actions.h"
#include "platform/core/Timer.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationBar.h"
#include "platform/view/NavigationItem.h"
#include "platform/view/SegmentedControl.h"
#include "platform/view/TableView.h"
#include "platform/view/TextView.h"
#include "tests/app/TapTesting.h"

#include "net/Intents.h"
#include "store/UserInfo.h"

#include <QSet>

#include <QDate>
#include <QJsonArray>

#include <array>
#include <map>
#include <cstdio>

namespace {

using namespace tap_testing;

// One way to an acting action's button.
struct Way {
    Case button; // its action, opening, success text and the check of its whole success
    // The request comes after the payment (the meal's payment screen pays, then confirms).
    bool afterPayment = false;
    // The button that sends, when the way's button opens a confirmation first.
    std::function<std::shared_ptr<plat::View>(PayingTaps &)> confirmation = {};
    // What the screen shows that a failed tap gives back as it was (rows, a button's state).
    std::function<QStringList(PayingTaps &)> shown = {};
    // For a success that shows no text: when it has happened.
    std::function<bool(PayingTaps &)> done = {};
    // Reaches the button on the opened screen, for each tap (a swipe shows a row's delete button,
    // a stroke a card's labels): what `open` gave is then only where the screen shows.
    std::function<std::shared_ptr<plat::View>(PayingTaps &)> reach = {};
    // Reads the taps must not send: the details of what lies under the button once the first tap
    // has acted (a row that slides up under a swipe's delete).
    QStringList opensNothing = {};
    // For an action that also reads (integralOrder's item detail, "state" "1"): the parameter
    // and value of the requests that act.
    QString actsKey = {}, actsValue = {};
};



std::shared_ptr<plat::TextField> loginField(const std::shared_ptr<plat::TableView> &table, int row)
{
    auto cell = std::dynamic_pointer_cast<LoginInputrCell>(table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)));
    return cell ? cell->inputTextField() : nullptr;
}

QString loginStatus(PayingTaps &t, const QString &phone, const QString &password)
{
    return t.client.act("plogin", {{"username", phone}, {"password", password}}).value("status").toString();
}

// What a screen shows, for a way that names nothing of its own: the text of every label, field
// and button, and whether each button takes a tap; overlays and toasts left out.
void collectShown(const std::shared_ptr<plat::View> &view, QStringList &out)
{
    if (!view || view->isHidden() || std::dynamic_pointer_cast<plat::ProgressHUD>(view))
        return;
    if (auto label = std::dynamic_pointer_cast<plat::Label>(view))
        out << label->text();
    else if (auto field = std::dynamic_pointer_cast<plat::TextField>(view))
        out << field->text();
    else if (auto button = std::dynamic_pointer_cast<plat::Button>(view)) {
        // Its title, not its parts (which it makes when first laid out).
        out << QStringLiteral("[%1 %2]").arg(button->currentTitle(),
                                             button->isEnabled() && button->isUserInteractionEnabled() ? "on" : "off");
        return;
    }
    for (const auto &sub : view->subviews())
        collectShown(sub, out);
}
QStringList screenShown(const std::shared_ptr<plat::View> &view)
{
    QStringList out;
    collectShown(view, out);
    return out;
}

// The right-hand bar button of the screen, the last of several.
std::shared_ptr<plat::View> barButton(const std::shared_ptr<plat::ViewController> &screen)
{
    const auto &items = screen->navigationItem().rightBarButtonItems();
    return items.empty() ? nullptr : items.back()->customView();
}

// Swipes the table's row to the left; its delete button.
std::shared_ptr<plat::View> deleteButtonOfRow(PayingTaps &t, const std::shared_ptr<plat::TableView> &table, int row)
{
    table->layoutIfNeeded();
    auto cell = table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0));
    if (!cell)
        return nullptr;
    const QPointF centre = cell->convertPointToView(cell->bounds().center(), nullptr);
    drag(t.app->window(), centre + QPointF(100, 0), centre - QPointF(60, 0), 6);
    return findButton(table, QStringLiteral("删除"));
}

QStringList rowTitles(const std::shared_ptr<plat::TableView> &table)
{
    QStringList out;
    const int rows = table->numberOfRowsInSection(0);
    for (int i = 0; i < rows; ++i) {
        auto cell = table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(i, 0));
        QStringList texts;
        for (auto &label : findAll<plat::Label>(cell))
            texts << label->text();
        out << texts.join('/');
    }
    return out;
}

// The cards a card box shows, in order, each with its pin.
QStringList boxCards(const std::shared_ptr<CardBoxView> &box)
{
    QStringList out;
    for (const auto &r : box->dataArray())
        out << r["title"].text() + (r["top"].text() == QLatin1String("1") ? "^" : "");
    return out;
}

// Opens a tile's labels with a left stroke: its pin or its delete label.
std::shared_ptr<plat::View> tileLabel(PayingTaps &t, const std::shared_ptr<CardBoxView> &box, int i, bool pin)
{
    auto tile = box->cunCarArray().at(std::size_t(i));
    t.subject = box->dataArray().at(std::size_t(i))["id"].text();
    t.strokeTile(box, i);
    finishAnimations();
    return pin ? std::static_pointer_cast<plat::View>(tile->upLable()) : tile->deleteLable();
}

std::shared_ptr<QORThirdViewController> cardBag(PayingTaps &t)
{
    t.app->mainVC()->setSelectedIndex(2);
    finishAnimations();
    auto bag = std::dynamic_pointer_cast<QORThirdViewController>(t.tabNav(2)->viewControllers().front());
    if (bag && bag->type() != 0) {
        bag->segmentControl()->setSelectedSegmentIndex(0);
        bag->segClick(0);
    }
    EXPECT_TRUE(waitUntil([&] { return bag && !t.requestsFor("userCards").empty() && !overlayShown(bag->view()); }));
    finishAnimations();
    return bag;
}
std::shared_ptr<QORThirdViewController> shownBag(PayingTaps &t)
{
    return std::dynamic_pointer_cast<QORThirdViewController>(t.tabNav(2)->viewControllers().front());
}

std::shared_ptr<MyCardBoxViewController> cardBox(PayingTaps &t)
{
    auto box = t.push(std::make_shared<MyCardBoxViewController>());
    EXPECT_TRUE(waitUntil([&] { return !t.requestsFor("myCards").empty() && !overlayShown(box->view()); }));
    finishAnimations();
    return box;
}
std::shared_ptr<MyCardBoxViewController> shownBox(PayingTaps &t)
{
    return std::dynamic_pointer_cast<MyCardBoxViewController>(t.tabNav(0)->topViewController());
}

template <class Screen>
std::shared_ptr<Screen> top(PayingTaps &t, int tab = 0)
{
    return std::dynamic_pointer_cast<Screen>(t.tabNav(tab)->topViewController());
}

// The ways to every acting button, beside the money screens'.
std::vector<Way> formWays()
{
    std::vector<Way> ways;
    const auto add = [&](Case c, std::function<QStringList(PayingTaps &)> shown = {},
                         std::function<bool(PayingTaps &)> done = {},
                         std::function<std::shared_ptr<plat::View>(PayingTaps &)> reach = {},
                         QStringList opensNothing = {}) {
        ways.push_back(Way{std::move(c), false, {}, std::move(shown), std::move(done), std::move(reach),
                           std::move(opensNothing)});
    };

    add({"登录",
         [](PayingTaps &t) {
             t.signIn(false);
             auto s = t.push(std::make_shared<QORLoginViewController>());
             s->loginTable()->layoutIfNeeded();
             typeText(loginField(s->loginTable(), 0), "13800000000");
             typeText(loginField(s->loginTable(), 1), "123456");
             return std::pair{findButton(s->view(), "登录"), s->view()};
         },
         "plogin", "", "", false, "",
         [](PayingTaps &t) {
             EXPECT_EQ(UserInfo::SharedUserfo().userId(), t.userId);
             EXPECT_EQ(UserInfo::SharedUserfo().nowPhone(), "13800000000");
         }},
        {}, [](PayingTaps &) { return UserInfo::SharedUserfo().hasLogin() == QLatin1String("1"); });
    add({"注册 提交",
         [](PayingTaps &t) {
             auto s = std::make_shared<ResigteSecondViewController>();
             s->setPhoneNumber("13912345678");
             t.push(s);
             typeText(s->textField1(), "pw");
             typeText(s->textField2(), "pw");
             return std::pair{findButton(s->view(), "提交"), s->view()};
         },
         "register", "", "", false, "注册成功",
         [](PayingTaps &t) { EXPECT_EQ(loginStatus(t, "13912345678", "pw"), "200"); }});
    add({"注册 获取验证码",
         [](PayingTaps &t) {
             auto s = t.push(std::make_shared<ResigteFirstViewController>());
             typeText(s->textField1(), "13912345678");
             return std::pair{std::static_pointer_cast<plat::View>(s->getTheCodeBtn()), s->view()};
         },
         "userSendRandomCode", "", "", false, "",
         [](PayingTaps &t) {
             auto s = top<ResigteFirstViewController>(t);
             ASSERT_TRUE(s);
             EXPECT_TRUE(s->timer() && s->timer()->isValid()) << "the count-down runs";
         }},
        [](PayingTaps &t) {
            auto s = top<ResigteFirstViewController>(t);
            if (!s)
                return QStringList{"gone"};
            return QStringList{s->getTheCodeBtn()->currentTitle(),
                               s->getTheCodeBtn()->isUserInteractionEnabled() ? QString("on") : QString("off"),
                               s->timer() && s->timer()->isValid() ? QString("counting") : QString("not counting")};
        },
        [](PayingTaps &t) { return stored(t, "SELECT code FROM codes WHERE phone = ?", {"13912345678"}).isValid(); });
    add({"找回密码 获取短信验证码",
         [](PayingTaps &t) {
             auto s = t.push(std::make_shared<LookPassWordSecondViewController>());
             s->loginTable()->layoutIfNeeded();
             typeText(s->fieldAtRow(0), "13800000000");
             return std::pair{findButton(s->view(), "获取短信验证码"), s->view()};
         },
         "userSendRandomCode", "", "", false, "",
         [](PayingTaps &t) {
             EXPECT_TRUE(stored(t, "SELECT code FROM codes WHERE phone = ?", {"13800000000"}).isValid());
             EXPECT_EQ(t.tabNav(0)->viewControllers().size(), 3u) << "one code screen";
         }},
        [](PayingTaps &t) { return QStringList{QString::number(t.tabNav(0)->viewControllers().size())}; },
        [](PayingTaps &t) { return top<LookPassWordThirdViewController>(t) != nullptr; });
    add({"新密码 提交",
         [](PayingTaps &t) {
             auto s = std::make_shared<LookPassWordFourViewController>();
             s->setPhone("13800000000");
             t.push(s);
             s->loginTable()->layoutIfNeeded();
             typeText(s->fieldAtRow(0), "new");
             typeText(s->fieldAtRow(1), "new");
             return std::pair{findButton(s->view(), "提交"), s->view()};
         },
         "updatePwd", "", "", false, "找回成功，请重新登录",
         [](PayingTaps &t) { EXPECT_EQ(loginStatus(t, "13800000000", "new"), "200"); }});
    add({"个人资料 提交 (导航栏)",
         [](PayingTaps &t) {
             UserInfo::SharedUserfo().setNikename("新名字");
             auto s = t.push(std::make_shared<ChangeInfoViewController>());
             return std::pair{findButton(t.tabNav(0)->navigationBar(), "提交"), s->view()};
         },
         "updateUserInfo", "", "", false, "更新成功",
         [](PayingTaps &t) {
             EXPECT_EQ(stored(t, "SELECT realname FROM users WHERE id = ?", {t.userId}).toString(), "新名字");
         }});

    // Pins and deletes of the card bag tab (cloud: tile 0 pinned, tile 1 not) and the card box.
    struct Pin {
        const char *name, *act, *toast;
        int tile;
        bool pin;
        const char *check; // a query of the card's row that gives 1 once the action is done
    };
    const Pin bagPins[] = {
        {"卡包 置顶", "myCardTopOrDel", "置顶成功", 1, true, "SELECT top = 1 FROM bag WHERE id = ?"},
        {"卡包 取消置顶", "cancelOperate", "取消置顶成功", 0, true, "SELECT top = 0 FROM bag WHERE id = ?"},
        {"卡包 删除", "myCardTopOrDel", "删除成功", 2, false, "SELECT COUNT(*) = 0 FROM bag WHERE id = ?"},
    };
    for (const Pin &p : bagPins)
        add({p.name,
             [p](PayingTaps &t) {
                 auto bag = cardBag(t);
                 return std::pair{bag->view(), bag->view()};
             },
             p.act, "", "", false, p.toast,
             [p](PayingTaps &t) { EXPECT_EQ(storedCount(t, p.check, {t.subject}), 1); }},
            [](PayingTaps &t) { return boxCards(shownBag(t)->cardBoxView()); }, {},
            [p](PayingTaps &t) { return tileLabel(t, shownBag(t)->cardBoxView(), p.tile, p.pin); });
    const Pin boxPins[] = {
        {"我的卡盒 置顶", "myCardTopOrDel", "置顶成功", 1, true, "SELECT top = 1 FROM local_cards WHERE id = ?"},
        {"我的卡盒 取消置顶", "cancelOperate", "取消置顶成功", 0, true, "SELECT top = 0 FROM local_cards WHERE id = ?"},
        {"我的卡盒 删除", "myCardTopOrDel", "删除成功", 1, false, "SELECT COUNT(*) = 0 FROM local_cards WHERE id = ?"},
    };
    for (const Pin &p : boxPins)
        add({p.name,
             [p](PayingTaps &t) {
                 auto box = cardBox(t);
                 return std::pair{box->view(), box->view()};
             },
             p.act, "", "", false, p.toast,
             [p](PayingTaps &t) { EXPECT_EQ(storedCount(t, p.check, {t.subject}), 1); }},
            [](PayingTaps &t) { return boxCards(shownBox(t)->cardBoxView()); }, {},
            [p](PayingTaps &t) { return tileLabel(t, shownBox(t)->cardBoxView(), p.tile, p.pin); });

    add({"消息 左滑删除",
         [](PayingTaps &t) {
             auto s = t.push(std::make_shared<FirstMessageViewController>());
             EXPECT_TRUE(waitUntil([&] { return s->listView()->numberOfRowsInSection(0) > 0 && !overlayShown(s->view()); }));
             finishAnimations();
             t.subject = QString::number(storedCount(t, "SELECT COUNT(*) FROM message_state WHERE deleted = 0"));
             return std::pair{s->view(), s->view()};
         },
         "cancelOperate", "", "", false, "删除成功",
         [](PayingTaps &t) {
             EXPECT_EQ(storedCount(t, "SELECT COUNT(*) FROM message_state WHERE deleted = 0"), t.subject.toInt() - 1);
         }},
        [](PayingTaps &t) {
            auto s = top<FirstMessageViewController>(t);
            return s ? rowTitles(s->listView()) : QStringList{"gone"};
        },
        {}, [](PayingTaps &t) { return deleteButtonOfRow(t, top<FirstMessageViewController>(t)->listView(), 0); },
        {"notice"});
    add({"收藏 左滑删除",
         [](PayingTaps &t) {
             for (const char *item : {"1", "2"})
                 EXPECT_EQ(t.client.act("addCollect", {{"id", item}, {"uid", t.userId}, {"state", "5"}}).value("status").toString(), "200");
             auto s = t.push(std::make_shared<MyFavListViewController>());
             EXPECT_TRUE(waitUntil([&] { return s->listView()->numberOfRowsInSection(0) == 2 && !overlayShown(s->view()); }));
             finishAnimations();
             return std::pair{s->view(), s->view()};
         },
         "cancelOperate", "", "", false, "删除成功",
         [](PayingTaps &t) { EXPECT_EQ(storedCount(t, "SELECT COUNT(*) FROM favourites WHERE uid = ?", {t.userId}), 1); }},
        [](PayingTaps &t) {
            auto s = top<MyFavListViewController>(t);
            return s ? rowTitles(s->listView()) : QStringList{"gone"};
        },
        {}, [](PayingTaps &t) { return deleteButtonOfRow(t, top<MyFavListViewController>(t)->listView(), 0); },
        {"partnerDetail", "cardORActDetail"});

    add({"写评论 提交 (导航栏)",
         [](PayingTaps &t) {
             auto s = std::make_shared<WriteCommentViewController>();
             s->setClientId("3");
             t.push(s);
             s->textView1()->setText("味道不错");
             return std::pair{barButton(s), s->view()};
         },
         "addComment", "", "", false, "评论成功",
         [](PayingTaps &t) {
             EXPECT_EQ(storedCount(t, "SELECT COUNT(*) FROM reviews WHERE pid = '3' AND content = ?", {"味道不错"}), 1);
         }});
    add({"签到",
         openSignIn,
         "daysign", "", "", false, "",
         [](PayingTaps &t) { EXPECT_TRUE(signedInToday(t)); }},
        {}, signedInToday);
    add({"会员卡详情 收藏 (导航栏)",
         [](PayingTaps &t) {
             auto s = t.push(cardScreen("3"));
             EXPECT_TRUE(waitUntil([&] { return s->getCardButton() && !overlayShown(s->view()); }));
             finishAnimations();
             const auto &items = s->navigationItem().rightBarButtonItems();
             // The favourite is the last item but one when the card can be shared.
             auto fav = items.size() > 1 ? items.at(1)->customView() : barButton(s);
             return std::pair{fav, s->view()};
         },
         "addCollect", "", "", false, "收藏成功",
         [](PayingTaps &t) {
             EXPECT_EQ(storedCount(t, "SELECT COUNT(*) FROM favourites WHERE uid = ? AND item = '3' AND state = '0'", {t.userId}), 1);
         }});
    add({"商家 收藏 (导航栏)",
         [](PayingTaps &t) {
             auto s = std::make_shared<QORClientDetailViewController>();
             s->setClientId("1");
             t.push(s);
             EXPECT_TRUE(waitUntil([&] { return !s->dic().isAbsent() && !overlayShown(s->view()); }));
             finishAnimations();
             return std::pair{barButton(s), s->view()};
         },
         "addCollect", "", "", false, "收藏成功",
         [](PayingTaps &t) {
             EXPECT_EQ(storedCount(t, "SELECT COUNT(*) FROM favourites WHERE uid = ? AND item = '1' AND state = '5'", {t.userId}), 1);
         }});
    add({"举报 提交",
         [](PayingTaps &t) {
             auto s = std::make_shared<JuBaoViewController>();
             s->setClientId("1");
             t.push(s);
             s->tableView()->layoutIfNeeded();
             auto reason = s->tableView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0));
             EXPECT_TRUE(reason && tap(reason));
             finishAnimations();
             s->tableView()->layoutIfNeeded();
             return std::pair{findButton(s->view(), "提交"), s->view()};
         },
         "feedback", "", "", false, "举报成功",
         [](PayingTaps &t) { EXPECT_EQ(storedCount(t, "SELECT COUNT(*) FROM feedback WHERE pid = '1'"), 1); }});
    return ways;
}

// The money screens' buttons, with the whole success of each on the server.
std::vector<Way> moneyWays()
{
    std::vector<Way> ways;
    for (Case c : payingCases()) {
        if (!c.check) {
            const QString act = c.act;
            c.check = [act](PayingTaps &t) {
                // A paid or made order of the account's, or the card the action stores.
                if (act == "recommend")
                    EXPECT_EQ(storedCount(t, "SELECT COUNT(*) FROM bindings WHERE uid = ?", {t.userId}), 1);
                else if (act == "uploadCard")
                    EXPECT_EQ(storedCount(t, "SELECT COUNT(*) FROM local_cards WHERE title = ?", {"云岫购物卡"}), 1);
                else if (act == "useCard")
                    EXPECT_EQ(storedCount(t, "SELECT COUNT(*) FROM orders WHERE uid = ? AND kind = 'use'", {t.userId}), 1);
                else if (act == "receiveCard")
                    EXPECT_EQ(storedCount(t, "SELECT COUNT(*) FROM bag b WHERE b.uid = ? AND b.card IN ('3', '5')", {t.userId}), 1);
                else
                    EXPECT_GE(storedCount(t, "SELECT COUNT(*) FROM orders WHERE uid = ? AND kind != ''", {t.userId}), 1);
            };
        }
        ways.push_back(Way{c, c.creates == 0});
    }
    ways.push_back(Way{Case{"退款",
                            [](PayingTaps &t) {
                                // A paid meal order of the account's, to be refunded.
                                const QJsonObject made = t.client.act(
                                    "otherOrder", {{"state", "0"}, {"status", "0"}, {"id", "R105"}, {"uid", t.userId},
                                                   {"content", "300407@1,"}, {"money", "88.8"}});
                                t.client.act("otherOrder", {{"state", "1"}, {"status", "0"}, {"id", "R105"},
                                                            {"uid", t.userId}, {"content", "300407@1,"}, {"money", "88.8"},
                                                            {"ordernum", made.value("ordernum").toString()}});
                                const QJsonObject list = t.client.act(
                                    "orderlist", {{"id", t.userId}, {"state", "0"}, {"status", "0"},
                                                  {"currentPage", "1"}, {"rowCountPerPage", "15"}});
                                auto s = std::make_shared<OrderDetailViewController>();
                                s->setState("0");
                                t.subject = list.value("dataList").toArray().at(0).toObject().value("id").toString();
                                s->setDId(t.subject);
                                t.push(s);
                                EXPECT_TRUE(waitUntil([&] { return s->button() && !overlayShown(s->view()); }));
                                finishAnimations();
                                return std::pair{std::static_pointer_cast<plat::View>(s->button()), s->view()};
                            },
                            "cancelOperate", "", "", false, "退款申请中",
                            [](PayingTaps &t) {
                                EXPECT_EQ(stored(t, "SELECT refund FROM orders WHERE id = ?", {t.subject}).toString(), "2");
                            }}});
    ways.push_back(Way{Case{"兑换 确定",
                            [](PayingTaps &t) {
                                t.subject = stored(t, "SELECT score FROM users WHERE id = ?", {t.userId}).toString();
                                return openRedeem(t);
                            },
                            "integralOrder", "", "", false, "兑换成功",
                            [](PayingTaps &t) {
                                EXPECT_LT(stored(t, "SELECT score FROM users WHERE id = ?", {t.userId}).toInt(), t.subject.toInt())
                                    << "the points are redeemed";
                            }},
                       false,
                       [](PayingTaps &t) -> std::shared_ptr<plat::View> {
                           // The button opens its confirmation; its "确定" sends.
                           auto s = top<DuiHuanViewController>(t);
                           return s ? findButton(s->inputBackgroundView(), "确定") : nullptr;
                       },
                       {}, {}, {}, {}, "state", "0"});
    ways.push_back(Way{Case{"记账 完成",
                            [](PayingTaps &t) {
                                t.subject = QString::number(storedCount(t, "SELECT COUNT(*) FROM ledger"));
                                auto s = t.push(std::make_shared<JiZhangViewController>());
                                typeText(s->theHUTUView()->textField1(), "午饭");
                                typeText(s->theHUTUView()->textField2(), "25.50");
                                return std::pair{std::static_pointer_cast<plat::View>(s->theHUTUView()->doneButton()),
                                                 s->view()};
                            },
                            "userBillAdd", "", "", false, "记录成功",
                            [](PayingTaps &t) {
                                EXPECT_EQ(storedCount(t, "SELECT COUNT(*) FROM ledger"), t.subject.toInt() + 1);
                                EXPECT_EQ(stored(t, "SELECT content FROM ledger ORDER BY id DESC LIMIT 1").toString(), "午饭");
                            }}});
    return ways;
}

// The table's rows: every action declared acting, by each way to its button; an acting action
// with no way is a row that fails.
struct Row {
    std::string act;
    std::optional<Way> way;
};

const std::vector<Row> &rows()
{
    static const std::vector<Row> all = [] {
        std::vector<Way> ways = formWays();
        for (Way &w : moneyWays())
            ways.push_back(std::move(w));
        std::vector<Row> out;
        for (const ActionDeclaration &declared : kActions) {
            if (!acts(declared.kind))
                continue;
            const QString act = QString::fromLatin1(declared.act.data(), qsizetype(declared.act.size()));
            bool reached = false;
            for (const Way &w : ways)
                if (w.button.act == act) {
                    out.push_back({std::string(declared.act), w});
                    reached = true;
                }
            if (!reached)
                out.push_back({std::string(declared.act), std::nullopt});
        }
        return out;
    }();
    return all;
}

// The line a kept intent's tap says when no send of it was answered: named as the tap names it.
QString pendingLine(const char *way)
{
    static const std::map<std::string, QString> named = {
        {"我要付款 确定", QStringLiteral("台东步行街火锅储值卡 ¥10.00 结果暂未确认，稍后将自动查询")},
        {"支付 立即购买", QStringLiteral("双人精品套餐 ¥38.00 结果暂未确认，稍后将自动查询")},
        {"兑换 确定", QStringLiteral("十元代金券 结果暂未确认，稍后将自动查询")},
        {"会员卡详情 收藏 (导航栏)", QStringLiteral("芙蓉街小吃坊打折卡 结果暂未确认，稍后将自动查询")},
        {"商家 收藏 (导航栏)", QStringLiteral("泉城老菜馆 结果暂未确认，稍后将自动查询")},
        {"卡包 置顶", QStringLiteral("泉城老菜馆优惠卡 结果暂未确认，稍后将自动查询")},
        {"卡包 取消置顶", QStringLiteral("栈桥海鲜楼打折卡 结果暂未确认，稍后将自动查询")},
        {"卡包 删除", QStringLiteral("泉城老菜馆储值卡 结果暂未确认，稍后将自动查询")},
        {"我的卡盒 置顶", QStringLiteral("岱青超市会员卡 结果暂未确认，稍后将自动查询")},
        {"我的卡盒 取消置顶", QStringLiteral("云岫商城购物卡 结果暂未确认，稍后将自动查询")},
        {"我的卡盒 删除", QStringLiteral("岱青超市会员卡 结果暂未确认，稍后将自动查询")},
        {"拍照存卡 保存", QStringLiteral("云岫购物卡 结果暂未确认，稍后将自动查询")},
        {"收藏 左滑删除", QStringLiteral("芙蓉街小吃坊 结果暂未确认，稍后将自动查询")},
        {"消息 左滑删除", QStringLiteral("会员日活动 结果暂未确认，稍后将自动查询")},
    };
    const auto line = named.find(way);
    return line != named.end() ? line->second : QStringLiteral("结果暂未确认，稍后将自动查询");
}

class ActingTaps : public PayingTaps, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(ActingTaps, OneRequestGivenBackOneLineThenTheWholeSuccess)
{
    const Row &row = rows().at(std::size_t(std::get<0>(GetParam())));
    ASSERT_TRUE(row.way) << "no way to reach " << row.act << "'s button: add one to tests/app/ActingTapsTest.cpp";
    const Way &w = *row.way;
    const Case &c = w.button;
    const auto fault = RequestFault(std::get<1>(GetParam()));
    SCOPED_TRACE(QString("%1 by %2, %3").arg(c.act, c.name, faultName(fault)).toStdString());
    auto [button, outcomeView] = openButton(*this, c);
    ASSERT_TRUE(button && outcomeView);
    // What the screen shows, which a failed tap gives back as it was.
    const auto shown = [&] { return w.shown ? w.shown(*this) : screenShown(outcomeView); };
    const QStringList shownBefore = shown();
    if (w.reach)
        button = w.reach(*this);
    ASSERT_TRUE(button);

    // The fault is held until the taps are in, so that the second and third land while the first
    // is on its way (a 500 or a drop that came between them would make the third a new tap).
    // A request that comes after the payment goes once the taps are in anyway.
    ScriptedFault scripted(server, c.act, fault,
                           w.afterPayment ? ScriptedFault::Timing::AtOnce : ScriptedFault::Timing::HeldUntilReleased);
    const auto acted = [&] { return w.actsKey.isEmpty() ? count(c.act) : count(c.act, w.actsKey, w.actsValue); };
    const std::size_t before = acted();
    const auto opened = [&] {
        std::size_t n = 0;
        for (const QString &read : w.opensNothing)
            n += count(read);
        return n;
    };
    const std::size_t openedBefore = opened();
    const qsizetype toastsBefore = toastsShown(outcomeView).size();
    // The taps that send: the button's, or its confirmation's when it opens one. With `replied`,
    // the second tap waits until the first one's reply is in.
    const auto tapToSend = [&](int times, int gapMs, const std::function<bool()> &replied = {}) {
        taps(button, times, gapMs, w.confirmation ? std::function<bool()>() : replied);
        if (w.confirmation) {
            finishAnimations();
            auto confirm = w.confirmation(*this);
            ASSERT_TRUE(confirm);
            taps(confirm, times, gapMs, replied);
        }
    };
    tapToSend(3, 100);
    if (w.afterPayment)
        payByTaps(1, 0);
    scripted.release();
    ASSERT_TRUE(waitUntil([&] { return toastsShown(outcomeView).size() > toastsBefore; }));
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(outcomeView); }));
    ASSERT_TRUE(waitForQuiet()); // room for a late second request or line
    finishAnimations();
    // The intent's own sends; once the server answers a read, the app may also settle the kept
    // intent in the background (a settle of the same key, which acts on nothing).
    std::size_t sent = acted() - before;
    {
        const auto all = server->requestsFor(c.act);
        for (std::size_t i = all.size() - std::min(all.size(), sent); i < all.size(); ++i)
            if (all[i].value("settle") == QLatin1String("1")) {
                --sent;
                EXPECT_EQ(all[i].value("intent"), all.back().value("intent")) << "only the kept intent is settled";
            }
    }
    // A request that went out and got no answer, or a 500 (not the server's refusal: a
    // gateway's), is asked again with its intent's key; with no answer to any send, an intent of
    // the signed-in account (a paid order's confirm among them) is kept to be settled and says so.
    // One that keeps nothing (before any login, an order's create, which moves nothing) fails.
    const ActionDeclaration *declared = declarationOf(c.act);
    ASSERT_TRUE(declared);
    const bool unknown = true;
    const bool kept = unknown && UserInfo::SharedUserfo().hasLogin() == QLatin1String("1")
                      && (declared->kept == Kept::Settle || (declared->kept == Kept::Order && w.afterPayment));
    // While it is asked again, a screen with no overlay to say it in says once that it is confirming.
    QStringList failingLines = toastsShown(outcomeView).mid(toastsBefore);
    EXPECT_LE(failingLines.removeAll(intentConfirmingText()), unknown ? 1 : 0);
    EXPECT_EQ(failingLines, QStringList{kept ? pendingLine(c.name) : QStringLiteral("网络不给力，请稍后再试")});
    const std::size_t tries = unknown ? plat::HttpClient::answerRetryDelays().size() + 1 : 1;
    EXPECT_EQ(sent, tries) << "one intent for three taps, asked again only when no answer came";
    QSet<QString> keys;
    for (const auto &request : server->requestsFor(c.act))
        keys.insert(request.value("intent"));
    EXPECT_LE(keys.size(), qsizetype(w.afterPayment ? 3 : 2)) << "every send of one intent carries its key";
    const std::size_t openedFailing = opened() - openedBefore;
    EXPECT_EQ(openedFailing, 0u) << "nothing under the button opens";
    const bool givenBack = shown() == shownBefore;
    EXPECT_EQ(shown(), shownBefore) << "the screen is given back as it was";
    endToasts(outcomeView);

    // Healthy again: the same button does the whole action. A kept intent is settled first, by
    // one tap: the server did nothing of it and from then on refuses its key, which the screen says.
    scripted.heal();
    if (kept && !w.afterPayment) {
        const std::size_t settledFrom = count(c.act);
        const qsizetype toastsSettle = toastsShown(outcomeView).size();
        if (w.reach) {
            button = w.reach(*this);
            ASSERT_TRUE(button);
        }
        tapToSend(1, 0);
        ASSERT_TRUE(waitUntil([&] { return toastsShown(outcomeView).size() > toastsSettle; }));
        ASSERT_TRUE(waitUntil([&] { return !overlayShown(outcomeView); }));
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(toastsShown(outcomeView).mid(toastsSettle),
                  QStringList{declared->kind == RequestKind::Paying ? QStringLiteral("上次操作未完成，未扣款或积分")
                                                                    : QStringLiteral("上次操作未完成")});
        EXPECT_EQ(count(c.act) - settledFrom, 1u) << "the kept intent is settled, not done again";
        EXPECT_EQ(server->requestsFor(c.act).back().value("settle"), "1");
        endToasts(outcomeView);
    }
    const std::size_t healed = count(c.act);
    const qsizetype toastsHealed = toastsShown(outcomeView).size();
    if (w.reach) {
        button = w.reach(*this);
        ASSERT_TRUE(button);
    }
    // A double tap against a server that answers at once: the second tap comes after the reply,
    // while the screen shows its outcome, 150, 300 or 60 ms after the first (each row meets the
    // three gaps over its three faults).
    const int gapMs = std::array{150, 300, 60}.at(std::size_t(std::get<1>(GetParam())));
    tapToSend(2, gapMs, w.afterPayment ? std::function<bool()>() : [&] {
        return count(c.act) > healed && plat::HttpClient::everyClientsRunningCount() == 0;
    });
    if (c.pays && !w.afterPayment)
        payByTaps(1, 0);
    if (!c.toast.isEmpty()) {
        ASSERT_TRUE(waitUntil([&] { return toastsShown(outcomeView).size() > toastsHealed; }));
    } else {
        ASSERT_TRUE(waitUntil([&] {
            return count(c.act) > healed && !overlayShown(outcomeView) && (!w.done || w.done(*this));
        }));
    }
    ASSERT_TRUE(waitForQuiet());
    const QStringList said = toastsShown(outcomeView).mid(toastsHealed);
    const bool confirms = c.pays || QLatin1String(c.name) == QLatin1String("免费领取会员卡");
    std::size_t oneIntent = w.afterPayment ? 1u : c.creates + (confirms ? 1u : 0u); // an order's create and confirm
    if (kept && w.afterPayment) {
        // The kept confirm is sent again at the next tap, and said with its own amount.
        ASSERT_EQ(said.size(), 2);
        EXPECT_EQ(said.first(), c.toast);
        EXPECT_TRUE(said.last().contains(c.toast + QStringLiteral(" ¥"))) << qPrintable(said.last());
    } else {
        EXPECT_EQ(said, c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
    }
    EXPECT_EQ(count(c.act) - healed, oneIntent);
    const std::size_t openedHealed = opened() - openedBefore - openedFailing;
    EXPECT_EQ(openedHealed, 0u) << "nothing under the button opens";
    c.check(*this);
    const QString openedText = w.opensNothing.isEmpty() ? QString()
        : QStringLiteral(" | %1 read(s) of what lies under: %2 failing, %3 healed")
              .arg(w.opensNothing.join('/')).arg(openedFailing).arg(openedHealed);
    std::printf("[acting] %s | %s | %s | %zu request(s) for 3 taps | %s | healed, 2 taps %d ms apart: %zu request(s) "
                "(one intent: %zu), %s%s%s\n",
                row.act.c_str(), c.name, faultName(fault), sent, givenBack ? "given back" : "NOT given back", gapMs,
                std::size_t(count(c.act) - healed), oneIntent, said.isEmpty() ? "done" : qPrintable(said.join(QStringLiteral(", "))),
                HasFailure() ? " (FAILED)" : ", server state changed", qPrintable(openedText));
    endToasts(outcomeView);
}

INSTANTIATE_TEST_SUITE_P(EveryActingAction, ActingTaps,
                         ::testing::Combine(::testing::Range(0, int(rows().size())), ::testing::Range(0, kRequestFaults)),
                         [](const auto &info) {
                             return rows().at(std::size_t(std::get<0>(info.param))).act + "_"
                                    + std::to_string(std::get<0>(info.param)) + "_"
                                    + std::to_string(std::get<1>(info.param));
                         });

} // namespace

namespace {

// The rows of actions kept to be settled that act on no money: those of the signed-in account,
// whose request goes out at the tap.
std::vector<int> keptActingRows()
{
    std::vector<int> out;
    for (int i = 0; i < int(rows().size()); ++i) {
        const Row &row = rows().at(std::size_t(i));
        const ActionDeclaration *declared = declarationOf(QString::fromStdString(row.act));
        if (row.way && declared && declared->kept == Kept::Settle && declared->kind == RequestKind::Acting
            && !row.way->afterPayment)
            out.push_back(i);
    }
    return out;
}

class ActingLeftUnanswered : public PayingTaps, public ::testing::WithParamInterface<int> {};

// Done by the server, no send of it answered, the screen left at once and the app closed: the
// next start settles the intent with its key, says its done line once, and keeps nothing.
TEST_P(ActingLeftUnanswered, IsSettledOnceAtTheNextStart)
{
    const Row &row = rows().at(std::size_t(GetParam()));
    const Way &w = *row.way;
    const Case &c = w.button;
    SCOPED_TRACE(QString("%1 by %2").arg(c.act, c.name).toStdString());
    auto [button, outcomeView] = openButton(*this, c);
    ASSERT_TRUE(button && outcomeView);
    if (w.reach)
        button = w.reach(*this);
    ASSERT_TRUE(button);
    server->script(c.act, sample::Reply::doneThenDropped());
    const std::size_t before = count(c.act);
    taps(button, 1, 0);
    if (w.confirmation) {
        finishAnimations();
        auto confirm = w.confirmation(*this);
        ASSERT_TRUE(confirm);
        taps(confirm, 1, 0);
    }
    ASSERT_TRUE(waitUntil([&] { return count(c.act) > before; }));
    for (int tab = 0; tab < 4; ++tab)
        tabNav(tab)->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(waitForQuiet());
    const auto kept = PendingIntents::ofAccount(userId);
    ASSERT_EQ(kept.size(), 1u) << "kept until the server answers";
    EXPECT_EQ(kept.front().act, c.act);

    server->clearScripts();
    relaunch();
    ASSERT_TRUE(waitUntil([&] { return PendingIntents::ofAccount(userId).empty(); }) && waitForQuiet())
        << "nothing left pending once the server answers";
    const ActionDeclaration *declared = declarationOf(c.act);
    ASSERT_TRUE(declared);
    const QString doneText = QString::fromUtf8(declared->doneText.data(), qsizetype(declared->doneText.size()));
    // Named by what its tap named, when it did.
    const QString named = kept.front().title.isEmpty() ? doneText : kept.front().title + ' ' + doneText;
    EXPECT_EQ(toastsShown(plat::Window::keyWindow()), QStringList{named}) << "said once, on the top screen";
    EXPECT_EQ(stored(*this, "SELECT http FROM intents WHERE key = ?", {kept.front().key}).toInt(), 200)
        << "done under its key, once";
    const auto sent = server->requestsFor(c.act);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().value("intent"), kept.front().key);
    EXPECT_EQ(sent.back().value("settle"), "1") << "settled, not sent anew";
    std::printf("[left unanswered] %s | %s | %zu request(s) | said at the next start: %s\n", row.act.c_str(), c.name,
                std::size_t(count(c.act) - before), qPrintable(doneText));
}

INSTANTIATE_TEST_SUITE_P(EveryKeptAction, ActingLeftUnanswered, ::testing::ValuesIn(keptActingRows()),
                         [](const auto &info) {
                             return rows().at(std::size_t(info.param)).act + "_" + std::to_string(info.param);
                         });

} // namespace
