// One account never sees another's data: every screen that shows an account's data, opened by
// the demo account, then the settings' logout and a second account logged in at the card bag's
// gate. The second account sees only its own data (none: it is new), whatever its first reads
// answer, and a reply the first account asked for that comes after the switch lands nowhere.

#include "account/ChangeInfoViewController.h"
#include "account/FirstMessageViewController.h"
#include "account/MyAccountListViewController.h"
#include "account/MyCommentListViewController.h"
#include "account/MyFavListViewController.h"
#include "account/QORPersonInformationViewController.h"
#include "account/TheSetViewController.h"
#include "cards/JIfenShopViewController.h"
#include "cards/MyCardDetailViewController.h"
#include "cards/MyJiFenViewController.h"
#include "cards/MyLocalCardDetailViewController.h"
#include "cards/QORThirdViewController.h"
#include "cards/TodaySignViewController.h"
#include "platform/net/HttpClient.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "platform/view/TextField.h"
#include "platform/view/Window.h"
#include "platform/widgets/RefreshView.h"
#include "net/Intents.h"
#include "store/AccountSession.h"
#include "tests/cards/CardsTesting.h"
#include "tests/support/HudTesting.h"
#include "ui/ListPager.h"

#include <QJsonArray>
#include <QSet>

using namespace cards_testing;

namespace account_switch {

constexpr const char *kFirstPhone = "13800000000";
constexpr const char *kFirstPassword = "123456";
constexpr const char *kSecondPhone = "13912345678";
constexpr const char *kSecondPassword = "pw123";

class AccountSwitch : public CardScreens {
public:
    using CardScreens::push;
    using SignedInApp::app;
    using SignedInApp::client;
    using SignedInApp::tabNav;
    using SignedInApp::userId;

    // Waits for what the last step set off; while replies are held, only for its animations.
    bool settle() { return holding ? finishAnimations() : waitForQuiet() && finishAnimations() && waitForQuiet(); }
    bool holding = false;
    // The first account's cards that the detail screens show.
    QJsonObject cloudCard;
    QString localCardId;

protected:
    AccountSwitch() : CardScreens(TestServer::Mode::Demo) {}

    void SetUp() override
    {
        CardScreens::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(client.status("userSendRandomCode", {{"mobilePhone", kSecondPhone}}), "200");
        ASSERT_EQ(client.status("register", {{"username", kSecondPhone}, {"password", kSecondPassword}}), "200");
        // The demo account logged in as a person logs in, so its record is the login's.
        AccountSession::end();
        ASSERT_TRUE(finishAnimations());
        ASSERT_TRUE(logIn(kFirstPhone, kFirstPassword));
        ASSERT_EQ(UserInfo::SharedUserfo().userId(), userId);
    }

    bool logIn(const QString &phone, const QString &password)
    {
        return (holding ? logInAtTheCardBagNow(app->mainVC(), phone, password)
                        : logInAtTheCardBag(app->mainVC(), phone, password))
               && settle();
    }
    // The settings' logout, as a person does it: 发现's stack, 设置, 退出, confirmed; while replies
    // are held, at once.
    void logOutInSettings()
    {
        auto settings = push(std::make_shared<TheSetViewController>(), 3);
        ASSERT_TRUE(holding ? tapNow(settings->navgitionItemButton()) : tap(settings->navgitionItemButton()));
        ASSERT_TRUE(holding ? tapAlertButtonNow("退出") : tapAlertButton("退出"));
        ASSERT_TRUE(finishAnimations());
        ASSERT_EQ(UserInfo::SharedUserfo().hasLogin(), "0");
    }

    // Every text under `root`, laid out first (a table makes its rows' cells then): labels, button
    // titles, field texts, shown or not.
    static QSet<QString> textsUnder(const std::shared_ptr<plat::View> &root)
    {
        root->layoutIfNeeded();
        QSet<QString> texts;
        for (const auto &label : findAll<plat::Label>(root))
            texts.insert(label->text());
        for (const auto &button : findAll<plat::Button>(root))
            texts.insert(button->currentTitle());
        for (const auto &field : findAll<plat::TextField>(root))
            texts.insert(field->text());
        return texts;
    }
    // Every text the window shows: labels, button titles, field texts, on views that are shown.
    QSet<QString> shownTexts() const
    {
        QSet<QString> texts;
        // A list's pull lines are the same for every account, and show or hide as the list
        // settles: they are no account's data.
        auto pullLine = [](std::shared_ptr<plat::View> view) {
            for (; view; view = view->superview())
                if (std::dynamic_pointer_cast<plat::RefreshView>(view))
                    return true;
            return false;
        };
        auto add = [&](const std::shared_ptr<plat::View> &view, const QString &text) {
            if (!text.trimmed().isEmpty() && isShown(view) && !pullLine(view))
                texts.insert(text);
        };
        auto window = app->window();
        for (const auto &label : findAll<plat::Label>(window))
            add(label, label->text());
        for (const auto &button : findAll<plat::Button>(window))
            add(button, button->currentTitle());
        for (const auto &field : findAll<plat::TextField>(window))
            add(field, field->text());
        return texts;
    }
};

// Opens a screen for the account signed in now and returns it (the card bag: its tab's root).
using Open = std::function<std::shared_ptr<plat::ViewController>(AccountSwitch &)>;

std::shared_ptr<QORThirdViewController> cardBag(AccountSwitch &t, int segment)
{
    // Selected anew, so that it reads its lists again.
    if (t.app->mainVC()->selectedIndex() == 2)
        t.app->mainVC()->setSelectedIndex(0);
    t.app->mainVC()->setSelectedIndex(2);
    auto bag = std::dynamic_pointer_cast<QORThirdViewController>(t.tabNav(2)->viewControllers().front());
    EXPECT_TRUE(bag && t.settle());
    if (bag && segment == 1) {
        bag->segClick(1);
        EXPECT_TRUE(t.settle());
    }
    return bag;
}

// The card bag's segment, and then what `then` does in it.
Open cardBagThen(int segment, std::function<void(QORThirdViewController &)> then)
{
    return [segment, then](AccountSwitch &t) -> std::shared_ptr<plat::ViewController> {
        auto bag = cardBag(t, segment);
        if (bag) {
            then(*bag);
            EXPECT_TRUE(t.settle());
        }
        return bag;
    };
}

template <class T>
Open pushed(std::function<void(T &)> set = {})
{
    return [set](AccountSwitch &t) -> std::shared_ptr<plat::ViewController> {
        auto screen = std::make_shared<T>();
        if (set)
            set(*screen);
        t.push(screen, 3);
        EXPECT_TRUE(t.settle());
        return screen;
    };
}

struct Screen {
    const char *name;
    Open open;
    // Where the second account looks for the same data, when it cannot open the screen itself (a
    // detail of the first account's card): the list the detail came from.
    Open lookAgain = {};
    bool reads = true; // asks the server for what it shows
    // Shows something of the first account that the second's would not (a list of notices or
    // goods is the same for everyone): the check of what leaks needs some.
    bool ownData = true;
};

const std::vector<Screen> &screens()
{
    static const std::vector<Screen> all = {
        {"CloudCards", [](AccountSwitch &t) { return cardBag(t, 0); }},
        {"NearestFirst", cardBagThen(0, [](QORThirdViewController &bag) { bag.goToTheThressClasses(2); })},
        {"CloudSearch", cardBagThen(0, [](QORThirdViewController &bag) { bag.searchTheText(QStringLiteral("卡")); })},
        {"LocalCards", [](AccountSwitch &t) { return cardBag(t, 1); }},
        {"LocalSearch",
         cardBagThen(1, [](QORThirdViewController &bag) { bag.searchTheCardWithString(QStringLiteral("卡")); })},
        {"CardDetail",
         [](AccountSwitch &t) {
             // Asked once, on the first opening: the second comes while every reply is held.
             if (t.cloudCard.isEmpty()) {
                 const QJsonObject bag = t.client.act("userCards", {{"id", t.userId}, {"title", ""}, {"classId", ""}});
                 t.cloudCard = bag.value("dataList").toArray().first().toObject();
             }
             return pushed<MyCardDetailViewController>([&](MyCardDetailViewController &s) {
                 s.setCId(t.cloudCard.value("code").toString());
                 s.setCardId(t.cloudCard.value("id").toString());
             })(t);
         },
         [](AccountSwitch &t) { return cardBag(t, 0); }},
        {"LocalCardDetail",
         [](AccountSwitch &t) {
             // Asked once, on the first opening: the second comes while every reply is held.
             if (t.localCardId.isEmpty()) {
                 const QJsonArray local =
                     t.client.act("myCards", {{"id", t.userId}, {"title", ""}}).value("dataList").toArray();
                 t.localCardId = local.first().toObject().value("id").toString();
             }
             return pushed<MyLocalCardDetailViewController>([&](MyLocalCardDetailViewController &s) {
                 s.setCardId(t.localCardId);
             })(t);
         },
         [](AccountSwitch &t) { return cardBag(t, 1); }},
        {"Points", pushed<MyJiFenViewController>()},
        {"PointsShop", pushed<JIfenShopViewController>(), {}, true, false},
        {"SignIn", pushed<TodaySignViewController>()},
        {"Orders", pushed<MyAccountListViewController>()},
        {"Favourites", pushed<MyFavListViewController>()},
        {"Messages", pushed<FirstMessageViewController>(), {}, true, false},
        {"Reviews", pushed<MyCommentListViewController>()},
        {"PersonalCentre", pushed<QORPersonInformationViewController>(), {}, false},
        {"Profile", pushed<ChangeInfoViewController>(), {}, false},
    };
    return all;
}

// How the second account's first reads are answered: as the server has them (a new account's
// "no data"), refused, dropped; or with the first account's reads of the screen, sent again just
// before the logout, answered only after the second account has logged in.
enum class Reads { AsStored, Refused, Dropped, FirstsHeld };

struct Case {
    Screen screen;
    Reads reads;
};

class AccountSwitchCase : public AccountSwitch, public ::testing::WithParamInterface<Case> {};

TEST_P(AccountSwitchCase, TheNextAccountSeesNothingOfTheFirst)
{
    const Case &c = GetParam();
    const Open lookAgain = c.screen.lookAgain ? c.screen.lookAgain : c.screen.open;

    // The first account's screen, and what it shows.
    auto first = c.screen.open(*this);
    ASSERT_TRUE(first);
    const QSet<QString> firstShows = shownTexts();
    std::vector<std::weak_ptr<plat::ViewController>> gone = {first, app->mainVC()};
    // With the first account's reads held: the screen that sent them is kept past the logout, as
    // anything holding a screen of the ended session would keep it, so that their replies, let go
    // once the second account is in, would land on it if they landed anywhere.
    std::shared_ptr<plat::ViewController> kept;
    QSet<QString> keptShows;
    if (c.reads == Reads::FirstsHeld) {
        sample::Reply held;
        held.kind = sample::Reply::Kind::Normal;
        held.held = true;
        server->script("", held);
        holding = true;
        const std::size_t before = server->requests().size();
        kept = c.screen.open(*this);
        ASSERT_TRUE(kept);
        gone.push_back(kept);
        ASSERT_TRUE(waitUntil([&] { return server->requests().size() > before; }));
        server->clearScripts();
    }
    logOutInSettings();
    ASSERT_FALSE(HasFatalFailure());
    // Every screen of the first account has gone, and with it what it asked for.
    first.reset();
    for (const auto &screen : gone)
        EXPECT_TRUE(screen.expired() || screen.lock() == kept);
    // The kept screen's view in a window of its own (not the key window, and without the screen
    // appearing, so that it reads nothing anew), where rows a late reply brought would be laid out.
    std::shared_ptr<plat::Window> keptWindow;
    if (kept) {
        keptWindow = std::make_shared<plat::Window>();
        kept->view()->setFrame(keptWindow->bounds());
        keptWindow->addSubview(kept->view());
        // Its pull indicators end by their own timer, whatever the replies.
        ASSERT_TRUE(waitPastDelay(ListPager::indicatorSeconds()));
        keptShows = textsUnder(kept->view());
    }

    server->script("plogin", sample::Reply::slow(0));
    if (c.reads == Reads::Refused)
        server->script("", sample::Reply::json({{"status", "500"}}, 500));
    else if (c.reads == Reads::Dropped)
        server->script("", sample::Reply::drop());
    ASSERT_TRUE(logIn(kSecondPhone, kSecondPassword));
    auto second = lookAgain(*this);
    ASSERT_TRUE(second);
    if (c.reads == Reads::FirstsHeld) {
        server->releaseHeld();
        // Not quiet: the kept screen's overlay stays up, its reads ended with the session. A
        // reply that reached it would be a transfer until then.
        ASSERT_TRUE(waitUntil([] { return plat::HttpClient::everyClientsRunningCount() == 0; }));
        ASSERT_TRUE(settle());
        holding = false;
        EXPECT_EQ(textsUnder(kept->view()), keptShows) << "a reply of the ended session landed on its screen";
        keptWindow.reset();
        kept.reset();
        for (const auto &screen : gone)
            EXPECT_TRUE(screen.expired());
    }
    const QSet<QString> secondShows = shownTexts();

    // The first account's own texts: those the second account's screen does not show once its
    // reads come as stored.
    server->clearScripts();
    second.reset();
    auto healthy = lookAgain(*this);
    const QSet<QString> firstsOwn = firstShows - shownTexts();
    if (c.screen.ownData) {
        ASSERT_FALSE(firstsOwn.isEmpty()) << "the screen showed nothing of the first account";
    }
    const QSet<QString> leaked = secondShows & firstsOwn;
    EXPECT_TRUE(leaked.isEmpty()) << leaked.values().join(" | ").toStdString();


    // The first account back: its data again.
    if (c.reads == Reads::AsStored && c.screen.ownData) {
        healthy.reset();
        logOutInSettings();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(logIn(kFirstPhone, kFirstPassword));
        auto again = c.screen.open(*this);
        EXPECT_EQ(shownTexts() & firstsOwn, firstsOwn);
    }
}

std::vector<Case> cases()
{
    std::vector<Case> out;
    for (const Screen &s : screens())
        for (Reads r : {Reads::AsStored, Reads::Refused, Reads::Dropped, Reads::FirstsHeld})
            if (r != Reads::FirstsHeld || s.reads)
                out.push_back({s, r});
    return out;
}

std::string nameOf(const Case &c)
{
    static const char *const reads[] = {"AsStored", "Refused", "Dropped", "FirstsHeld"};
    return std::string(c.screen.name) + "_" + reads[int(c.reads)];
}
std::string caseName(const ::testing::TestParamInfo<Case> &info) { return nameOf(info.param); }
void PrintTo(const Case &c, std::ostream *os) { *os << nameOf(c); }

INSTANTIATE_TEST_SUITE_P(Screens, AccountSwitchCase, ::testing::ValuesIn(cases()), caseName);

// The card bag through the switch, as the user sees it: the first account's cards, the second
// account's empty bag (its lists "no data"), the first account's cards again.
TEST_F(AccountSwitch, TheCardBagFollowsTheAccount)
{
    auto bag = cardBag(*this, 0);
    ASSERT_TRUE(bag);
    const QStringList firstCards = boxTitles(*bag->cardBoxView());
    ASSERT_FALSE(firstCards.isEmpty());
    bag.reset();

    const std::pair<const char *, const char *> logins[] = {{kSecondPhone, kSecondPassword},
                                                            {kFirstPhone, kFirstPassword}};
    for (const auto &[phone, password] : logins) {
        SCOPED_TRACE(phone);
        logOutInSettings();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(UserInfo::SharedUserfo().userId(), "");
        ASSERT_TRUE(logIn(phone, password));
        for (int segment : {0, 1}) {
            auto shown = cardBag(*this, segment);
            ASSERT_TRUE(shown);
            if (QString::fromLatin1(phone) == kSecondPhone) {
                EXPECT_TRUE(boxTitles(*shown->cardBoxView()).isEmpty());
                EXPECT_TRUE(shown->distanceArray().isEmpty());
            } else if (segment == 0) {
                EXPECT_EQ(boxTitles(*shown->cardBoxView()), firstCards);
            }
        }
    }
}

// An intent the account left pending, settled once it logs in again, is said once on the screen
// that shows after the login, not on the login screen as it slides away.
TEST_F(AccountSwitch, ALineSettledAtTheLoginIsSaidOnTheScreenThatShowsNext)
{
    const QString key = newIntentKey();
    const plat::QueryItems params{{"id", "3"}, {"uid", userId}, {"state", "0"}};
    plat::QueryItems query = params;
    query.emplace_back("intent", key);
    ASSERT_EQ(client.status("addCollect", query), "200"); // done; its answer lost
    logOutInSettings();
    ASSERT_FALSE(HasFatalFailure());
    PendingIntents::keep(PendingIntent{key, userId, "addCollect", params, QStringLiteral("某卡"), {}});
    ASSERT_EQ(PendingIntents::ofAccount(userId).size(), 1u);
    ASSERT_TRUE(logIn(kFirstPhone, kFirstPassword));
    ASSERT_TRUE(waitUntil([&] { return PendingIntents::ofAccount(userId).empty(); }) && waitForQuiet());
    ASSERT_TRUE(finishAnimations());
    const auto top = tabNav(app->mainVC()->selectedIndex())->topViewController();
    EXPECT_EQ(toastsShown(app->window()), QStringList{"某卡 操作成功"});
    EXPECT_EQ(toastsShown(top->view()), QStringList{"某卡 操作成功"}) << "said on the screen that shows";
}

// The lines of settled intents still waiting their turn when the account logs out are dropped:
// none is said after the logout.
TEST_F(AccountSwitch, LinesWaitingAtALogoutAreNeverSaid)
{
    quit(); // kept as an earlier run left them
    for (const char *item : {"2", "3", "4", "5", "7", "8"}) { // none a favourite yet
        const QString key = newIntentKey();
        const plat::QueryItems params{{"id", item}, {"uid", userId}, {"state", "0"}};
        plat::QueryItems query = params;
        query.emplace_back("intent", key);
        ASSERT_EQ(client.status("addCollect", query), "200"); // done; its answer lost
        PendingIntents::keep(PendingIntent{key, userId, "addCollect", params, QStringLiteral("某卡"), {}});
    }
    // Every line said, whatever screen it is said on (the logout takes the account's screens away).
    qsizetype said = 0;
    struct Observing {
        ~Observing() { recordToasts(); } // the harness's record again
    } observing;
    plat::ProgressHUD::setShowObserver([&](const plat::ProgressHUD &hud) {
        said += hud.isToast() && hud.labelText() == QStringLiteral("某卡 操作成功");
    });
    relaunch();
    // Each line is up for its whole time: once all are settled, most still wait.
    ASSERT_TRUE(waitUntil([&] { return PendingIntents::ofAccount(userId).empty() && said > 0; }));
    ASSERT_LT(said, 6) << "every line said before the logout: none left to drop";
    holding = true; // the lines' wait keeps the app from being quiet
    logOutInSettings();
    ASSERT_FALSE(HasFatalFailure());
    const qsizetype atLogout = said;
    holding = false;
    ASSERT_TRUE(waitForQuiet()); // the waiting lines' turn has come and gone
    EXPECT_EQ(said, atLogout) << "said after the logout";
}

} // namespace account_switch

