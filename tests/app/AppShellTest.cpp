/*
 * Tests the app's launch and its tab shell. The AppShell fixture starts a seeded test server,
 * points the shared HTTP client at it, installs a fresh AppDelegate and launches it. Its tests
 * then drive the tabs, the login gate and the discover screens through tap, typing and animation
 * helpers. The Launch tests run each launch in a death-test child with temporary home and user
 * folders. They check that the first paint comes before the network module loads, and how a pipe
 * or an oversized user record is handled. A plain test covers what termination does to the login
 * flag.
 */
#include "app/AppDelegate.h"

#include "account/QORLoginViewController.h"
#include "account/ChangeInfoViewController.h"
#include "account/MyFavListViewController.h"
#include "account/QORPersonInformationViewController.h"
#include "ui/FuNavigationViewController.h"
#include "cards/MemberCenterHeadView.h"
#include "cards/QORThirdViewController.h"
#include "home/QORFirstViewController.h"
#include "home/QORFourViewController.h"
#include "home/QORSecondViewController.h"
#include "net/LQHttpClient.h"
#include "platform/core/AppFolders.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/view/Button.h"
#include "platform/view/DatePicker.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TableView.h"
#include "store/AccountSession.h"
#include "store/DataBase.h"
#include "platform/view/TabBarController.h"
#include "platform/view/Window.h"
#include "platform/widgets/WebImage.h"
#include "store/UserInfo.h"
#include "tests/sample-server/Client.h"
#include "tests/support/AppTesting.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class AppShell : public ::testing::Test {
protected:
    // The server root is set before the delegate exists, so the home tab's request during the
    // launch already goes to this test's server. The observer count is taken after the delegate is
    // installed and before it launches.
    void SetUp() override
    {
        server = TestServer::withSeed();
        LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
        app = std::make_shared<AppDelegate>();
        plat::setApplicationDelegate(app);
        observersBefore = plat::NotificationCenter::defaultCenter().observerCount();
        // The launch must report success, and its animations must settle, before any test looks at
        // the window.
        ASSERT_TRUE(app->didFinishLaunchingWithOptions({}));
        ASSERT_TRUE(finishAnimations());
    }
    // Clearing the delegate ends this app, so the next test's SetUp installs and launches a fresh
    // one.
    void TearDown() override { plat::setApplicationDelegate(nullptr); }

    std::shared_ptr<plat::TabBarController> tabs() const { return app->mainVC(); }
    std::shared_ptr<QORLoginViewController> presentedLogin() const { return testing_support::presentedLogin(tabs()); }
    static std::shared_ptr<plat::TextField> field(const std::shared_ptr<QORLoginViewController> &login, int row)
    {
        return testing_support::loginField(login, row);
    }
    bool logInAtTheCardBag(const QString &phone, const QString &password)
    {
        return testing_support::logInAtTheCardBag(tabs(), phone, password);
    }
    // The settings' logout: the session ends, a new shell shows the home tab.
    void logOut()
    {
        AccountSession::end();
        finishAnimations();
    }
    // The cast is unchecked: index must be 0 to 3, one of the four navigation controllers the
    // launch builds.
    std::shared_ptr<plat::NavigationController> tab(int index) const
    {
        return std::static_pointer_cast<plat::NavigationController>(tabs()->viewControllers()[size_t(index)]);
    }
    std::shared_ptr<MemberCenterHeadView> cardBagHeader() const
    {
        // The card bag is the root of tab 2. If that root is something else, the cast gives null
        // and so does the header.
        auto bag = std::dynamic_pointer_cast<QORThirdViewController>(tab(2)->viewControllers().front());
        return bag ? bag->memberCenterView() : nullptr;
    }
    bool tapRow(const std::shared_ptr<plat::TableView> &table, int section, int row)
    {
        // True only when the tap landed and the animations finished, so a screen pushed by the row
        // is then on top.
        return tap(table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, section))) && finishAnimations();
    }

    std::unique_ptr<TestServer> server;
    std::shared_ptr<AppDelegate> app;
    // The observer count just before the launch, taken in SetUp.
    std::size_t observersBefore = 0;
};

namespace {
// True when any file mapped into this process has "qorvane_http" in its path. If the maps file
// cannot be opened, it reads as not mapped.
bool networkModuleMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("qorvane_http");
}

// Launches the app and leaves the process: 0 when the network module was not there and no
// request had arrived when the window's first paint began, and both came right after it.
[[noreturn]] void launchAndLeave()
{
    auto server = TestServer::withSeed();
    LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
    auto app = std::make_shared<AppDelegate>();
    plat::setApplicationDelegate(app);
    // Exit 2: the module was already loaded before the launch, or the launch failed.
    if (networkModuleMapped() || !app->didFinishLaunchingWithOptions({}))
        std::_Exit(2);
    // Catches the first Paint event on the window and runs onPaint once. The exchange empties it,
    // so later paints record nothing. Returning false lets every paint go on as normal.
    struct PaintSpy : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && onPaint)
                std::exchange(onPaint, nullptr)();
            return false;
        }
    } spy;
    bool painted = false;
    bool mappedAtPaint = false;
    std::size_t requestsAtPaint = 0;
    spy.onPaint = [&] {
        painted = true;
        mappedAtPaint = networkModuleMapped();
        // Only requests already received count, so a request still in flight at this moment counts
        // as coming after the paint.
        requestsAtPaint = server->server().requestsNow().size(); // as the paint begins
    };
    app->window()->host()->viewport()->installEventFilter(&spy);
    // Exit 3: no paint within waitUntil's timeout.
    if (!waitUntil([&] { return painted; }))
        std::_Exit(3);
    // Exit 4: the network module or a request came before the first paint.
    if (mappedAtPaint || requestsAtPaint != 0)
        std::_Exit(4);
    // Exit 0 only if a request arrives after the paint and the module is mapped by then; otherwise
    // exit 5.
    std::_Exit(server->waitForRequests(1) && networkModuleMapped() ? 0 : 5);
}
} // namespace

// Launches, each in a program of its own (a death test), which gets no test's fresh folder (the
// listeners do not run there): the environment gives it one of the test's, never the user's own.
// The user's own folders are a fresh one for the test's length (HOME, with no XDG folders named),
// which the launches leave as it was.
class Launch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A non-empty internal_run_death_test flag marks the child. user_ stays empty there, so
        // TearDown does nothing in it.
        if (!GTEST_FLAG_GET(internal_run_death_test).empty())
            return; // the launch's own program, which keeps what its parent set
        // QORVANE_HOME gets one temporary folder and HOME another. The check in TearDown then
        // shows whether anything was written to the user's folder.
        home_.emplace();
        user_.emplace();
        ASSERT_TRUE(home_->isValid() && user_->isValid());
        qputenv("QORVANE_HOME", QFile::encodeName(home_->path()));
        // Each variable is saved, including whether it was set at all, before it is unset. This
        // leaves HOME as the only user folder named.
        for (const char *name : kUsersOwn) {
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
        qputenv("HOME", QFile::encodeName(user_->path()));
    }
    void TearDown() override
    {
        if (!user_)
            return;
        qunsetenv("QORVANE_HOME");
        // A variable that was unset before goes back to unset, not to an empty value.
        for (const Saved &v : saved_)
            v.set ? qputenv(v.name, v.value) : qunsetenv(v.name);
        // Hidden entries are listed too, so a dot-file written under HOME also fails the test.
        const QStringList left = QDir(user_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(left.isEmpty()) << "left in the user's own folder: " << qPrintable(left.join(", "));
    }

private:
    // HOME is both saved here and then set anew in SetUp.
    static constexpr const char *kUsersOwn[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                                "XDG_STATE_HOME"};
    struct Saved {
        const char *name;
        QByteArray value;
        // Tells an unset variable apart from one set to an empty value.
        bool set;
    };
    std::vector<Saved> saved_;
    std::optional<QTemporaryDir> home_, user_;
};

// A launch draws its first frame before the network module is loaded and any request goes out
// (the home tab asks for its page during the launch). Run in a fresh process, a death test, where
// no earlier test has loaded the module.
TEST_F(Launch, TheNetworkComesAfterTheFirstFrame)
{
    // The threadsafe style re-runs the test binary for the child, so it starts with nothing loaded
    // by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(launchAndLeave(), ::testing::ExitedWithCode(0), "");
}

namespace {
// What lies where the user record lives at a launch.
enum class Record { Small, NamedPipe, OneGigabyte };
// An INI head marking user 1 as logged in. Only the Small record should still read as logged in
// after launch.
const char kRecordHead[] = "[General]\nhasLogin=1\nuserId=1\nusername=13800000000\n";

// Launches the app over such a record and leaves the process: 0 once its window shows the tabs,
// logged in by a small record and logged out by the others, with a record of 1 GB left as it was.
// A launch that waits on the pipe or reads the big file is ended by the alarm.
[[noreturn]] void launchOverARecordAndLeave(Record record)
{
    ::alarm(30);
    // Drops any cached defaults, so the launch reads the record freshly from disk.
    plat::UserDefaults::resetStandardUserDefaults();
    const QString path = plat::AppFolders::preferences() + "/qorvane.ini";
    // Removes any earlier record, since mkfifo fails on a path that already exists.
    QFile::remove(path);
    if (record == Record::NamedPipe) {
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            std::_Exit(2);
    } else {
        QFile file(path);
        // The byte count leaves out the array's closing NUL. For OneGigabyte, resizing to 1 << 30
        // gives 1073741824 bytes, the size the test's log line names.
        if (!file.open(QIODevice::WriteOnly) || file.write(kRecordHead) != qint64(sizeof kRecordHead - 1)
            || (record == Record::OneGigabyte && !file.resize(qint64(1) << 30))) // sparse: holes past the head
            std::_Exit(2);
    }
    auto server = TestServer::withSeed();
    LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
    auto app = std::make_shared<AppDelegate>();
    plat::setApplicationDelegate(app);
    if (!app->didFinishLaunchingWithOptions({}) || !finishAnimations())
        std::_Exit(3);
    // The window must show the four-tab controller as its root, whichever record was used.
    const bool shown = app->mainVC() && app->window()->rootViewController() == app->mainVC()
                       && app->mainVC()->viewControllers().size() == 4u;
    // "1" only for the Small record; the pipe and the oversized file both give "0".
    const QString expected = record == Record::Small ? "1" : "0";
    if (!shown || UserInfo::SharedUserfo().hasLogin() != expected)
        std::_Exit(4);
    if (record == Record::OneGigabyte) {
        QFile file(path);
        // The big file must still be 1 GB, with its head unchanged, after the launch.
        if (QFileInfo(path).size() != qint64(1) << 30 || !file.open(QIODevice::ReadOnly)
            || file.read(sizeof kRecordHead - 1) != kRecordHead)
            std::_Exit(5);
    }
    std::_Exit(0);
}
} // namespace

// A user record that is a named pipe, or a file far over the bound of a record, is no record: the
// app opens its window logged out, as soon as it does over a small record, and says why in its log.
TEST_F(Launch, AUserRecordThatIsAPipeOrTooLargeStartsLoggedOutAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EXIT(launchOverARecordAndLeave(Record::Small), ::testing::ExitedWithCode(0), "");
    // Each timing includes starting the child process. The restart on the next line discards the
    // pipe launch's time.
    const qint64 smallMs = timer.restart();
    EXPECT_EXIT(launchOverARecordAndLeave(Record::NamedPipe), ::testing::ExitedWithCode(0), "");
    timer.restart();
    EXPECT_EXIT(launchOverARecordAndLeave(Record::OneGigabyte), ::testing::ExitedWithCode(0),
                "user record .*qorvane.ini is 1073741824 bytes, over the 262144 read: starting logged out");
    const qint64 largeMs = timer.elapsed();
    std::printf("launch over a small record %lld ms, over a 1 GB record %lld ms\n", smallMs, largeMs);
    // For example, a small-record launch of 400 ms lets the 1 GB launch take up to 2 × 400 + 3000
    // = 3800 ms.
    EXPECT_LT(largeMs, 2 * smallMs + 3000);
}

TEST_F(AppShell, LaunchBuildsTheFourTabsAndRegistersItsObservers)
{
    ASSERT_TRUE(tabs());
    EXPECT_EQ(app->window()->rootViewController(), tabs());
    EXPECT_TRUE(app->window()->isKeyWindow());
    ASSERT_EQ(tabs()->viewControllers().size(), 4u);
    // Index i of both arrays belongs to tab i. Each tab is a FuNavigationViewController with a
    // single screen.
    const char *titles[] = {"首页", "附近", "卡包", "发现"};
    const char *images[] = {"ic_home", "ic_nearby", "ic_user", "ic_search"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto nav = std::dynamic_pointer_cast<FuNavigationViewController>(tabs()->viewControllers()[i]);
        ASSERT_TRUE(nav);
        EXPECT_EQ(nav->tabBarItem().title(), QString::fromUtf8(titles[i]));
        EXPECT_EQ(nav->tabBarItem().image(), plat::Image::named(images[i]));
        EXPECT_FALSE(nav->tabBarItem().selectedImage());
        ASSERT_EQ(nav->viewControllers().size(), 1u);
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<QORFirstViewController>(
        std::static_pointer_cast<plat::NavigationController>(tabs()->viewControllers()[0])->topViewController()));
    EXPECT_TRUE(std::dynamic_pointer_cast<QORSecondViewController>(
        std::static_pointer_cast<plat::NavigationController>(tabs()->viewControllers()[1])->topViewController()));
    EXPECT_TRUE(std::dynamic_pointer_cast<QORThirdViewController>(
        std::static_pointer_cast<plat::NavigationController>(tabs()->viewControllers()[2])->topViewController()));
    EXPECT_TRUE(std::dynamic_pointer_cast<QORFourViewController>(
        std::static_pointer_cast<plat::NavigationController>(tabs()->viewControllers()[3])->topViewController()));
    EXPECT_EQ(tabs()->selectedIndex(), 0);
    EXPECT_EQ(tabs()->tabBar()->tintColor(), QColor(52, 173, 142));

    // The footprint database is opened by its first use, not before the first frame.
    EXPECT_FALSE(DataBase::sharedDataBase().dbQueue());
    // The first query opens the database. It then holds no footprint records, and its file exists
    // under one of three accepted names.
    EXPECT_TRUE(DataBase::sharedDataBase().selecetItem(nullptr, DataBase::kFootRecord).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(plat::AppFolders::documentPath("MyFootData")) ||
                QFileInfo::exists(plat::AppFolders::documentPath("MyFootData.sqlite")) ||
                QFileInfo::exists(plat::AppFolders::documentPath("MyFootData.db")));

    // Ten observers of the delegate.
    auto &center = plat::NotificationCenter::defaultCenter();
    // Removing only the delegate's observers lowers the count by exactly ten.
    const std::size_t withDelegate = center.observerCount();
    center.removeObserver(app.get());
    EXPECT_EQ(withDelegate - center.observerCount(), 10u);

    // A non-empty result means the rendered window was saved as a test artifact.
    EXPECT_FALSE(renderToArtifact(app->window(), "app-shell.png").isEmpty());
}

TEST_F(AppShell, TabSwitchNotificationsSelectHomeAndNearby)
{
    auto &center = plat::NotificationCenter::defaultCenter();
    // The home screen's more-list jump selects tab 1. The two notifications then switch to tab 0
    // and back to tab 1.
    std::static_pointer_cast<QORFirstViewController>(
        std::static_pointer_cast<plat::NavigationController>(tabs()->viewControllers()[0])->topViewController())
        ->jumpToTheMoreList();
    EXPECT_EQ(tabs()->selectedIndex(), 1);
    center.postNotificationName("ChangeTheSelectViewControllerIsFirst");
    EXPECT_EQ(tabs()->selectedIndex(), 0);
    center.postNotificationName("ChangeToTheSecondModel");
    EXPECT_EQ(tabs()->selectedIndex(), 1);
}

TEST_F(AppShell, OtherTabsNeverGateAndSignedInSelectsTheCardBagAtOnce)
{
    // With the flag "0", tapping tabs 1, 3 and 0 selects each one at once, with nothing presented
    // over it.
    UserInfo::SharedUserfo().setHasLogin("0");
    for (int i : {1, 3, 0}) {
        ASSERT_TRUE(tapTab(tabs(), i));
        finishAnimations();
        EXPECT_EQ(tabs()->selectedIndex(), i);
        EXPECT_FALSE(tabs()->selectedViewController()->presentedViewController());
    }
    // With the flag "1", tapping the card bag selects it with no login screen.
    UserInfo::SharedUserfo().setHasLogin("1");
    ASSERT_TRUE(tapTab(tabs(), 2));
    finishAnimations();
    EXPECT_EQ(tabs()->selectedIndex(), 2);
    EXPECT_FALSE(presentedLogin());
}

TEST_F(AppShell, SignedOutCardBagTapShowsTheLoginAndSuccessSelectsTheCardBag)
{
    ASSERT_EQ(UserInfo::SharedUserfo().hasLogin(), "0");
    ASSERT_TRUE(tapTab(tabs(), 1));
    ASSERT_TRUE(tapTab(tabs(), 2));
    finishAnimations();
    // The gate keeps the previous tab, 1, selected while the login screen is presented over it.
    EXPECT_EQ(tabs()->selectedIndex(), 1);
    auto login = presentedLogin();
    ASSERT_TRUE(login);
    EXPECT_FALSE(renderToArtifact(app->window(), "login-over-shell.png").isEmpty());

    typeText(field(login, 0), "13800000000");
    typeText(field(login, 1), "123456");
    ASSERT_TRUE(tap(findButton(login->view(), "登录")));
    // The card bag is selected only once the login request succeeds, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return tabs()->selectedIndex() == 2; }));
    finishAnimations();
    EXPECT_FALSE(tabs()->viewControllers()[1]->presentedViewController());

    UserInfo &user = UserInfo::SharedUserfo();
    EXPECT_EQ(user.hasLogin(), "1");
    EXPECT_EQ(user.nowPhone(), "13800000000");
    EXPECT_EQ(user.nikename(), "泉城小王");
    EXPECT_EQ(user.sex(), "M");
    EXPECT_EQ(user.birthday(), "1990-01-02");
    EXPECT_EQ(user.myselfScore(), "120");
    EXPECT_EQ(user.isShare(), "1");
    EXPECT_FALSE(user.userId().isEmpty());
    // One login made exactly one plogin request, which carried the typed phone number.
    const auto logins = server->server().requestsFor("plogin");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].value("username"), "13800000000");
}

TEST_F(AppShell, BackingOutOfTheGateLeavesTheTab)
{
    ASSERT_TRUE(tapTab(tabs(), 3));
    ASSERT_TRUE(tapTab(tabs(), 2));
    finishAnimations();
    auto login = presentedLogin();
    ASSERT_TRUE(login);
    // Backing out of the gate leaves tab 3 selected and the user logged out.
    ASSERT_TRUE(tapBackButton(login->navigationController()));
    finishAnimations();
    EXPECT_FALSE(tabs()->selectedViewController()->presentedViewController());
    EXPECT_EQ(tabs()->selectedIndex(), 3);
    EXPECT_EQ(UserInfo::SharedUserfo().hasLogin(), "0");
}

TEST(AppTermination, SignsOutOnlyWhoIsNotRemembered)
{
    struct Case {
        // Stored as a null QString.
        const char *autoLogin; // null: never chosen (reads "1")
        const char *hasLogin;
        const char *after;
    };
    // Each case gives autoLogin, then hasLogin before termination, then hasLogin expected
    // afterwards. For example, {"0","1","0"}: not remembered, so a signed-in user is signed out.
    const Case cases[] = {
        {"0", "1", "0"}, {"0", "0", "0"}, {"1", "1", "1"},
        {"1", "0", "0"},     // logged out with remember-me on: stays signed out
        {nullptr, "0", "0"}, // never logged in: not marked signed in
    };
    // The delegate is never launched; willTerminate only changes the shared UserInfo.
    AppDelegate app;
    UserInfo &user = UserInfo::SharedUserfo();
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.autoLogin ? c.autoLogin : "none", c.hasLogin).toStdString());
        user.setAutoLogin(c.autoLogin ? QString(c.autoLogin) : QString());
        user.setHasLogin(c.hasLogin);
        app.willTerminate();
        EXPECT_EQ(user.hasLogin(), c.after);
    }
}

} // namespace

TEST_F(AppShell, TheCardBagHeaderShowsWhoLoggedInLast)
{
    // A second account with its own name and picture.
    Client client(server->baseUrl());
    // Sets up a second account through the server's own actions: a code is sent, the account
    // registered, then logged in to get its id.
    ASSERT_EQ(client.status("userSendRandomCode", {{"mobilePhone", "13912345678"}}), "200");
    ASSERT_EQ(client.status("register", {{"username", "13912345678"}, {"password", "pw123"}}), "200");
    const QString second = client.act("plogin", {{"username", "13912345678"}, {"password", "pw123"}}).value("id").toString();
    QImage face(60, 60, QImage::Format_RGB32);
    face.fill(QColor(30, 90, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // A 60×60 blue JPEG, sent byte for byte as a Latin-1 string in the "image" part of the upload.
    face.save(&buffer, "JPEG");
    const QJsonObject updated = client.upload("updateUserInfo",
                                              {{"birth", "1992-05-06"}, {"id", second}, {"realname", "青岛小李"}, {"sex", "F"}},
                                              {{"image", QString::fromLatin1(jpeg)}})
                                    .json();
    // The server answers with the picture's path, which the header's URL must equal once the base
    // URL is put in front.
    const QString picture = updated.value("image").toString();
    ASSERT_FALSE(picture.isEmpty());

    struct Step {
        const char *phone, *password, *name;
        QString picture; // empty: the placeholder
    };
    // Alternating the two accounts checks that the header follows the latest login, not one it
    // showed before.
    const Step steps[] = {{"13800000000", "123456", "泉城小王", QString()},
                          {"13912345678", "pw123", "青岛小李", server->baseUrl() + picture},
                          {"13800000000", "123456", "泉城小王", QString()}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.phone);
        ASSERT_TRUE(logInAtTheCardBag(step.phone, step.password));
        auto header = cardBagHeader();
        ASSERT_TRUE(header);
        EXPECT_EQ(header->nameLabel()->text(), QString::fromUtf8(step.name));
        EXPECT_EQ(plat::imageURL(*header->headIconImg()), step.picture);
        if (step.picture.isEmpty())
            EXPECT_EQ(header->headIconImg()->image(), plat::Image::named("moren"));
        else // the picture is made once its view is drawn
            ASSERT_TRUE(waitUntil([&] {
                // Drawing the image view starts the picture's load, so it is done on each poll
                // until the placeholder is replaced.
                header->headIconImg()->renderToImage(1.0);
                return header->headIconImg()->image() != plat::Image::named("moren");
            }));
        EXPECT_FALSE(renderToArtifact(app->window(), QStringLiteral("card-bag-header-%1.png").arg(step.phone)).isEmpty());
        // After each logout the new shell must show the home tab before the next login.
        logOut();
        EXPECT_EQ(tabs()->selectedIndex(), 0);
    }
}

TEST_F(AppShell, ScreensAboveThePersonalCentreKeepTheTabBarHidden)
{
    UserInfo &user = UserInfo::SharedUserfo();
    user.setHasLogin("1");
    user.setUserId("1");
    user.setNikename("泉城小王");
    user.setBirthday("1990-01-02");
    ASSERT_TRUE(tapTab(tabs(), 3));
    auto discover = std::static_pointer_cast<QORFourViewController>(tab(3)->topViewController());
    std::shared_ptr<plat::Button> centreEntry;
    // The button tagged 6 in the discover scroll view opens the personal centre. If several have
    // that tag, the last one found wins.
    for (const auto &b : findAll<plat::Button>(discover->mainScrollView()))
        if (b->tag() == 6)
            centreEntry = b;
    ASSERT_TRUE(tap(centreEntry) && finishAnimations());
    auto centre = std::dynamic_pointer_cast<QORPersonInformationViewController>(tab(3)->topViewController());
    ASSERT_TRUE(centre);
    EXPECT_TRUE(tabs()->tabBar()->isHidden());

    // The favourites, pushed by the personal centre, which asks nothing of the bar itself.
    ASSERT_TRUE(tapRow(centre->tableView(), 0, 1));
    auto favourites = std::dynamic_pointer_cast<MyFavListViewController>(tab(3)->topViewController());
    ASSERT_TRUE(favourites);
    // The favourites screen does not ask to hide the bar, yet the bar stays hidden and its view
    // fills the whole 320×568 screen.
    EXPECT_FALSE(favourites->hidesBottomBarWhenPushed());
    EXPECT_TRUE(tabs()->tabBar()->isHidden());
    EXPECT_EQ(favourites->view()->frame(), QRectF(0, 0, 320, 568));
    finishAnimations();
    EXPECT_FALSE(renderToArtifact(app->window(), "discover-second-level.png").isEmpty());
    // Pops back to the personal centre, so the next row tap is on its table.
    ASSERT_TRUE(tapBackButton(tab(3)));

    // The profile's birthday picker lies at the bottom of the screen, with no bar over it.
    ASSERT_TRUE(tapRow(centre->tableView(), 0, 0));
    auto profile = std::dynamic_pointer_cast<ChangeInfoViewController>(tab(3)->topViewController());
    ASSERT_TRUE(profile);
    EXPECT_TRUE(tabs()->tabBar()->isHidden());
    // Row 3 of the profile table opens the birthday picker.
    ASSERT_TRUE(tapRow(profile->tabelview(), 0, 3));
    auto picker = profile->datePicker();
    ASSERT_TRUE(picker);
    // In window coordinates the picker spans y 368 to 568 (368 + 200), which is the screen's
    // bottom edge.
    EXPECT_EQ(picker->convertRectToView(picker->bounds(), nullptr), QRectF(0, 368, 320, 200));
    auto wheels = picker->pickerView();
    // The month wheel, component 1, starts at "1月", the month of the birthday set above,
    // 1990-01-02.
    EXPECT_EQ(wheels->delegate()->titleForRow(*wheels, wheels->selectedRowInComponent(1), 1), "1月");
    EXPECT_FALSE(renderToArtifact(app->window(), "birthday-picker.png").isEmpty());

    // Back to the discover tab's root: the bar returns.
    tab(3)->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(tabs()->tabBar()->isHidden());
}
