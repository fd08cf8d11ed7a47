/*
 * Launches the app and then acts as its hub. It builds the window and the four-tab shell, starts
 * the platform services, subscribes to the notification center, handles the first location fix and
 * registers for push. An order-kind notification raises lastRaised_, and paymentStarted binds that
 * kind to the order id the payment entry hands on, in openOrders_. For a "safepay" return of the
 * app's own scheme, the payment client's paid result moves the open order into paidOrders_, keyed
 * by the success alert. Dismissing that alert posts the kind's success notification and releases
 * its confirm to IntentSettler. refreshFlags recomputes the six public flags after every change to
 * lastRaised_ or openOrders_, so those flags follow only these two members.
 */
#include "app/AppDelegate.h"

#include "ui/IntentSettler.h"

#include "ui/FuNavigationViewController.h"
#include "account/QORLoginViewController.h"
#include "cards/QORThirdViewController.h"
#include "home/QORFirstViewController.h"
#include "home/QORFourViewController.h"
#include "home/QORSecondViewController.h"
#include "location/HUILocationManager.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/LocationManager.h"
#include "platform/device/PaymentClient.h"
#include "platform/device/PaymentSheet.h"
#include "platform/device/RemoteNotifications.h"
#include "platform/device/ShareKit.h"
#include "platform/device/ShareSheet.h"
#include "platform/device/SpeechRecognizer.h"
#include "platform/device/URLOpener.h"
#include "platform/view/Application.h"
#include "platform/widgets/KeyboardManager.h"
#include "platform/view/Color.h"
#include "platform/view/Window.h"
#include "store/AccountSession.h"
#include "store/CityDataBase.h"
#include "store/DataBase.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/UIAlertViewHUIAddtion.h"
#include "platform/core/StringConstant.h"

namespace {
constexpr plat::StringConstant kOwnScheme = u"qorvane";

// Keys and identifiers of the outside services come from the settings; the defaults are
// placeholders that identify nothing.
QString setting(const char *key, const QString &fallback)
{
    // An empty stored value counts as unset, so the fallback is returned for it as well.
    const QString value = plat::UserDefaults::standardUserDefaults().stringForKey(QString::fromLatin1(key));
    return value.isEmpty() ? fallback : value;
}

// One tab of the shell: its title, the name of its tab bar image and a factory for its root
// screen. The factory runs on each shell build, so every build gets fresh screens.
struct Tab {
    const char *title;
    const char *image;
    std::function<plat::ViewControllerPtr()> make;
};
} // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

// The launch steps run in order. The shell needs window_ to exist first. The payment hooks are
// installed last, after clearPendingPayments has emptied the hub. The options are ignored and true
// is returned.
bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap &)
{
    window_ = std::make_shared<plat::Window>(plat::Application::mainScreenBounds());

    // Makes sure the table exists before any screen reads or writes footprints.
    DataBase::sharedDataBase().createTableOnFirstUse(QStringLiteral("MyFootData"));

    plat::SpeechRecognizer::setLogFile(-1);
    plat::SpeechRecognizer::showLogcat(false);
    plat::SpeechRecognizer::setWorkingDirectory(plat::AppFolders::caches());
    // The utility takes one comma-separated string. For example, with the setting abc stored, it
    // reads appid=abc,timeout=20000.
    plat::SpeechRecognizer::createUtility(QStringLiteral("appid=%1,timeout=%2")
                                              .arg(setting("speech/appId", QStringLiteral("00000000")),
                                                   QStringLiteral("20000")));

    // Keeps the edited field above the keyboard area.
    plat::KeyboardManager::sharedManager().install();
    // Intents with no answer are said on the top screen and settled once the server answers.
    IntentSettler::install();

    // The sheets the payment client and the sharing kit show, and the road back to the app for
    // the URLs the device services open (the payment client's return comes through openURL).
    plat::installPaymentSheet();
    plat::installShareSheet();
    plat::setDeviceURLOpener([](const QUrl &url) { return plat::Application::sharedApplication().openURL(url); });

    const QString shareKey = plat::ShareKit::configuredAppKey();
    // A configured share key wins; otherwise a fixed default is registered, so registration never
    // gets an empty key.
    plat::ShareKit::registerApp(shareKey.isEmpty() ? QStringLiteral("00000000000") : shareKey);
    initialzePlat();

    // Builds mainVC_ and makes it the window's root. The tab-switch observers act on it and do
    // nothing while it is null.
    loadTheRootController();
    _startObserverNSNotificationCenter();
    // Location starts after the observers are registered, so the first fix's notification already
    // has its handler.
    _tryToEnableLocationService();
    _registerForPushNotification();

    window_->setBackgroundColor(plat::Color::whiteColor());
    window_->makeKeyAndVisible();

    // Starts the hub empty, with every flag lowered, before the payment entry can report anything.
    clearPendingPayments();
    // All three hooks hold only a weak pointer. Once the delegate is gone, they do nothing and the
    // awaited query answers false.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    AllUI::setPaymentNotStartedHandler([weak] {
        if (auto self = weak.lock())
            self->paymentNotStarted();
    });
    AllUI::setPaymentStartedHandler([weak](const QString &orderId, const std::optional<PendingIntent> &confirm) {
        if (auto self = weak.lock())
            self->paymentStarted(orderId, confirm);
    });
    AllUI::setPaymentAwaitedQuery([weak](const QString &orderId) {
        auto self = weak.lock();
        return self && self->isPaymentAwaited(orderId);
    });
    return true;
}

// Connects each sharing network with keys read from the settings. The two app secrets default to
// empty, and one app id serves both the timeline and the session connection.
void AppDelegate::initialzePlat()
{
    plat::ShareKit::connectSinaWeibo(setting("share/sinaWeibo/appKey", QStringLiteral("0000000000")),
                                     setting("share/sinaWeibo/appSecret", QString()),
                                     setting("share/sinaWeibo/redirectUri", QStringLiteral("https://example.com/qorvane")));
    const QString weChatId = setting("share/wechat/appId", QStringLiteral("wx0000000000000000"));
    plat::ShareKit::connectWeChatTimeline(weChatId, setting("share/wechat/appSecret", QString()));
    plat::ShareKit::connectWeChatSession(weChatId);
    plat::ShareKit::connectQQ(setting("share/qq/appId", QStringLiteral("0000000000")));
    plat::ShareKit::connectSMS();
}

// Builds a new tab shell. Each Tab gets a fresh root screen in its own navigation controller, with
// its title and image, and the shell replaces whatever root the window had. It runs at launch and
// again after a logout, so each call drops the previous shell's screens.
void AppDelegate::loadTheRootController()
{
    // The order is significant: index 0 is the home tab and index 1 the nearby tab, the indices
    // that changeTheSelectController and theSelectIsSecondMode select.
    const Tab tabs[] = {
        {"首页", "ic_home", [] { return std::make_shared<QORFirstViewController>(); }},
        {"附近", "ic_nearby", [] { return std::make_shared<QORSecondViewController>(); }},
        {"卡包", "ic_user", [] { return std::make_shared<QORThirdViewController>(); }},
        {"发现", "ic_search", [] { return std::make_shared<QORFourViewController>(); }},
    };
    std::vector<plat::ViewControllerPtr> navs;
    for (const Tab &tab : tabs) {
        auto nav = FuNavigationViewController::initWithRootViewController(tab.make());
        nav->setTitle(QString::fromUtf8(tab.title));
        nav->tabBarItem().setImage(plat::Image::named(QString::fromLatin1(tab.image)));
        navs.push_back(nav);
    }
    mainVC_ = std::make_shared<plat::TabBarController>();
    mainVC_->setViewControllers(navs);
    mainVC_->tabBar()->setTintColor(plat::Color::rgb(52, 173, 142));
    // As the delegate, shouldSelectViewController gates each tab switch. The delegate is held
    // weakly, so the shell does not keep it alive.
    mainVC_->setDelegate(weak_from_this());
    window_->setRootViewController(mainVC_);
}

// The location notification goes straight to _respondNSNotifications. Every other name maps to a
// no-argument method through call, which ignores the notification's contents and does nothing once
// the delegate is gone.
void AppDelegate::_startObserverNSNotificationCenter()
{
    // shared_from_this requires the delegate to be owned by a shared_ptr already, as main makes
    // it.
    auto self = shared_from_this();
    std::weak_ptr<AppDelegate> weak = self;
    auto call = [weak](void (AppDelegate::*method)()) {
        return [weak, method](const plat::Notification &) {
            if (auto s = weak.lock())
                ((*s).*method)();
        };
    };
    auto &center = plat::NotificationCenter::defaultCenter();
    center.addObserver(self, kHUILocationManagerNotificationUserLocationUpdated, &AppDelegate::_respondNSNotifications);
    center.addObserver(self, QStringLiteral("ChangeTheSelectViewControllerIsFirst"), call(&AppDelegate::changeTheSelectController));
    center.addObserver(self, QStringLiteral("Lingquhuiyuanka"), call(&AppDelegate::lingquhuiyuanka));
    center.addObserver(self, QStringLiteral("CHONGZHIREQUEST"), call(&AppDelegate::chongzhiForChongCard));
    center.addObserver(self, QStringLiteral("OrderDannerNow"), call(&AppDelegate::orderTheDanner));
    center.addObserver(self, QStringLiteral("OrderTableNow"), call(&AppDelegate::orderTheTable));
    center.addObserver(self, QStringLiteral("ACTDingjingOrder"), call(&AppDelegate::orderTheActDingjin));
    center.addObserver(self, QStringLiteral("ACTQuanKuanOrder"), call(&AppDelegate::orderTheActQuanKuan));
    center.addObserver(self, QStringLiteral("ChangeToTheSecondModel"), call(&AppDelegate::theSelectIsSecondMode));
    center.addObserver(self, kAccountSessionEnded, call(&AppDelegate::accountSessionEnded));
}

void AppDelegate::accountSessionEnded()
{
    // Every screen of the signed-out account goes with the shell it is on: a new shell, at the
    // home tab, holds nothing of it. What the old one presented goes first.
    clearPendingPayments();
    if (mainVC_) {
        if (mainVC_->presentedViewController())
            mainVC_->dismissViewControllerAnimated(false);
        // With the delegate cleared, the old shell can no longer gate tab selections.
        mainVC_->setDelegate({});
    }
    loadTheRootController();
}

// Configures the shared tracker (nearest ten meters, distance filter 100, notifications on) and
// starts it. Fixes arrive as notifications, not as callbacks.
void AppDelegate::_tryToEnableLocationService()
{
    HUILocationManager &tracker = HUILocationManager::sharedManager();
    tracker.setDesiredAccuracy(plat::kLocationAccuracyNearestTenMeters);
    tracker.setDistanceFilter(100);
    tracker.setNotificationsEnabled(true);
    // Only a denial of location access shows an alert; any other failure is silent.
    tracker.setDidFailWithError([](const plat::DeviceError &error) {
        if (error.domain == plat::kLocationErrorDomain && error.code == plat::kLocationErrorDenied)
            UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("无法定位"),
                                                     QStringLiteral("请至\"设置->隐私->定位服务\"中，为\"Qorvane\"开启定位服"),
                                                     QStringLiteral("确定"));
    });
    tracker.startUpdateUserLocation();
}

// The first accepted fix of the run: tracking stops, the fix is turned into a city.
void AppDelegate::_respondNSNotifications(const plat::Notification &notification)
{
    if (notification.name != kHUILocationManagerNotificationUserLocationUpdated)
        return;
    HUILocationManager &tracker = HUILocationManager::sharedManager();
    // Stopping here makes the first fix the only one geocoded.
    tracker.stopUpdateUserLocation();
    // Each fix gets a new geocoder, held in geocoder_ while its request runs. The callback ignores
    // the error, so a failure with no placemarks changes nothing.
    geocoder_ = std::make_shared<plat::Geocoder>();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    geocoder_->reverseGeocodeLocation(plat::Location(tracker.newestLocation()),
                                      [weak](const std::vector<plat::Placemark> &placemarks, const plat::DeviceError &) {
                                          if (auto self = weak.lock())
                                              self->didReverseGeocode(placemarks);
                                      });
}

namespace {
// Plain prefix test on whole names; an empty name is a prefix of nothing.
bool isPrefix(const QString &prefix, const QString &text)
{
    return !prefix.isEmpty() && text.startsWith(prefix);
}
} // namespace

// For each placemark that names a city, stores that city and the newest fix's coordinates. It then
// offers a switch unless the chosen or located city is a prefix of the other. For example, chosen
// 杭州 and located 杭州市 match, so no offer is made. An empty chosen city matches nothing, so it
// always gets an offer.
void AppDelegate::didReverseGeocode(const std::vector<plat::Placemark> &placemarks)
{
    UserInfo &user = UserInfo::SharedUserfo();
    const plat::LocationCoordinate2D fix = HUILocationManager::sharedManager().newestLocation();
    for (const plat::Placemark &placemark : placemarks) {
        const QString locality = placemark.locality;
        if (locality.isEmpty())
            continue;
        // The located city and the position; the chosen city's code changes only with a switch
        // or a choice in the city list.
        user.setUserGPRSCity(locality);
        // Latitude goes into mapx and longitude into mapy.
        user.setMapx(plat::format("%lf", {fix.latitude}));
        user.setMapy(plat::format("%lf", {fix.longitude}));
        // Saved before any offer, so the located city is kept whatever the user answers.
        user.save();
        const QString chosen = user.selectCity();
        if (isPrefix(chosen, locality) || isPrefix(locality, chosen))
            continue;
        // Tag 0 marks the city offer. clickedButtonAtIndex treats any tag other than
        // kPaymentResultAlertTag as this offer.
        UIAlertViewHUIAddtion::showAlertWithTag(0, QString(),
                                                plat::format("GPS定位您在%@,需要切换到%@吗?", {locality, locality}),
                                                weak_from_this(), QStringLiteral("取消"), QStringLiteral("切换"));
    }
}

// Registers for badge, sound and alert pushes. Below system version 8 it uses the callback
// registration, whose token goes to didRegisterForRemoteNotifications. From 8 on it uses the
// application's two-step registration: settings, then remote.
void AppDelegate::_registerForPushNotification()
{
    constexpr unsigned kTypes = plat::RemoteNotificationTypeBadge | plat::RemoteNotificationTypeSound
                                | plat::RemoteNotificationTypeAlert;
    auto &app = plat::Application::sharedApplication();
    if (plat::Application::systemVersionNumber() < 8.0) {
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        plat::RemoteNotifications::registerForTypes(kTypes, [weak](const QString &token) {
            if (auto self = weak.lock())
                self->didRegisterForRemoteNotifications(token.toLatin1());
        });
    } else {
        app.registerUserNotificationSettings(int(kTypes));
        app.registerForRemoteNotifications();
    }
}

// Strips the angle brackets and spaces from the token's text form; for example, <ab12 cd34>
// becomes ab12cd34.
void AppDelegate::didRegisterForRemoteNotifications(const QByteArray &deviceToken)
{
    // The compact token is not sent anywhere: there is no push service to give it to.
    QString token = QString::fromLatin1(deviceToken);
    while (token.startsWith('<'))
        token.remove(0, 1);
    while (token.endsWith('>'))
        token.chop(1);
    token.remove(' ');
    (void)token;
}

// Registration failures and incoming pushes are ignored.
void AppDelegate::didFailToRegisterForRemoteNotifications(const QString &) {}
void AppDelegate::didReceiveRemoteNotification(const QVariantMap &) {}

// Gates the card bag tab. A tab whose navigation root is not a QORThirdViewController is selected
// at once, and so is any tab while hasLogin is other than "0". Otherwise the login screen is
// presented over the current tab and false is returned. Its completion dismisses the login screen
// and then selects the requested tab, if the shell and that tab still exist.
bool AppDelegate::shouldSelectViewController(plat::TabBarController &tabBarController,
                                             const plat::ViewControllerPtr &controller)
{
    plat::ViewControllerPtr first = controller;
    if (auto nav = std::dynamic_pointer_cast<plat::NavigationController>(controller))
        first = nav->viewControllers().empty() ? nullptr : nav->viewControllers().front();
    if (!std::dynamic_pointer_cast<QORThirdViewController>(first))
        return true;
    if (UserInfo::SharedUserfo().hasLogin() != QLatin1String("0"))
        return true;

    const plat::ViewControllerPtr presenter = tabBarController.selectedViewController();
    std::weak_ptr<plat::ViewController> weakPresenter = presenter;
    // The completion holds all three weakly, so the login screen keeps none of them alive.
    std::weak_ptr<plat::ViewController> weakTabs = tabBarController.weak_from_this();
    std::weak_ptr<plat::ViewController> weakTarget = controller;
    presentLoginScreen(presenter, [weakPresenter, weakTabs, weakTarget](bool) {
        if (auto p = weakPresenter.lock())
            p->dismissViewControllerAnimated(true);
        // The static cast is sound because weakTabs came from the tab bar controller itself.
        auto tabs = std::static_pointer_cast<plat::TabBarController>(weakTabs.lock());
        auto target = weakTarget.lock();
        if (tabs && target)
            tabs->setSelectedViewController(target);
    });
    return false;
}

// Index 0 is the home tab built by loadTheRootController; this does nothing before the shell
// exists.
void AppDelegate::changeTheSelectController()
{
    if (mainVC_)
        mainVC_->setSelectedIndex(0);
}

void AppDelegate::theSelectIsSecondMode()
{
    if (mainVC_)
        mainVC_->setSelectedIndex(1);
}

// Every URL goes to the share kit and is reported as handled.
bool AppDelegate::handleOpenURL(const QUrl &url)
{
    plat::ShareKit::handleOpenURL(url);
    return true;
}

bool AppDelegate::isPaymentReturn(const QUrl &url)
{
    return plat::isOwnURL(url) && url.host() == QLatin1String("safepay");
}

// A payment return with nothing under way answers false and reaches neither service. Every other
// URL, including an accepted payment return, also goes to the share kit and answers true.
bool AppDelegate::openURL(const QUrl &url, const QString &)
{
    // Only the app's own scheme reaches the payment client, and only for a payment under way:
    // a return nobody waits for (at launch or later) changes nothing.
    if (isPaymentReturn(url)) {
        if (!isPaymentUnderway())
            return false;
        // An announced kind whose order was never handed on is not waited for any more.
        if (lastRaised_) {
            lastRaised_ = nullptr;
            refreshFlags();
        }
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        // The result arrives later through paymentResult. The weak capture drops it if the
        // delegate has gone.
        plat::PaymentClient::defaultService().processOrderWithPaymentResult(url, [weak](const QVariantMap &resultDic) {
            if (auto self = weak.lock())
                self->paymentResult(resultDic);
        });
    }
    plat::ShareKit::handleOpenURL(url);
    return true;
}

namespace {
// The fixed order of the success notifications, by the flag of their kind.
struct PaymentKind {
    bool AppDelegate::*flag;
    const char *success;
};
} // namespace

// A later announcement replaces an earlier one that was not handed on. refreshFlags then lowers
// the earlier flag unless an open order of that kind keeps it up.
void AppDelegate::raiseKind(Flag kind)
{
    lastRaised_ = kind;
    refreshFlags();
}

// Binds the announced kind to the handed-on order and uses up the announcement, so the next order
// needs a new one. The same order id given again overwrites its entry.
void AppDelegate::paymentStarted(const QString &orderId, const std::optional<PendingIntent> &confirm)
{
    if (!lastRaised_)
        return; // no selling screen announced it: a success confirms nothing
    openOrders_[orderId] = OpenOrder{lastRaised_, confirm};
    lastRaised_ = nullptr;
    refreshFlags();
}

// paidOrders_ is keyed by alert, so order numbers there are found by a linear scan.
bool AppDelegate::isPaymentAwaited(const QString &orderId) const
{
    if (openOrders_.count(orderId))
        return true;
    for (const auto &paid : paidOrders_)
        if (paid.second.orderNumber == orderId)
            return true;
    return false;
}

void AppDelegate::paymentNotStarted()
{
    lastRaised_ = nullptr;
    refreshFlags();
}

// A flag stays raised while its kind has an order announced or open.
void AppDelegate::refreshFlags()
{
    // Recomputes each flag from scratch. For example, with lastRaised_ on the table flag and one
    // open deposit order, only isOrderTable_ and isActDingjin_ end up true.
    for (Flag flag : {&AppDelegate::isLingQuHuiYuanKa_, &AppDelegate::isChongZhiForCard_, &AppDelegate::isOrderDanner_,
                      &AppDelegate::isOrderTable_, &AppDelegate::isActDingjin_, &AppDelegate::isActQuankuan_}) {
        bool raised = lastRaised_ == flag;
        for (const auto &open : openOrders_)
            raised = raised || open.second.kind == flag;
        this->*flag = raised;
    }
}

// Shows an alert for every result. A paid status moves the named order into paidOrders_, keyed by
// this alert, if the result parses, says success true and names an open order. A paid status that
// matches nothing still shows the success alert, but its dismissal posts nothing. Any other status
// drops all pending orders and shows a failure alert with no delegate.
void AppDelegate::paymentResult(const QVariantMap &resultDic)
{
    std::shared_ptr<plat::AlertView> alert;
    if (resultDic.value(QStringLiteral("resultStatus")).toString() == plat::kPaymentResultPaid) {
        // The paid order is the one the result names; only an open one is settled, once.
        alert = plat::AlertView::make(QStringLiteral("提示"), QStringLiteral("支付成功"), weak_from_this(),
                                      QStringLiteral("确定"));
        // The tag sends this alert's dismissal to the payment branch of clickedButtonAtIndex, not
        // to the city offer.
        alert->setTag(kPaymentResultAlertTag);
        const auto paid = plat::PaymentRequest::parse(resultDic.value(QStringLiteral("result")).toString());
        if (paid && paid->value(QStringLiteral("success")) == QLatin1String("true")) {
            const auto open = openOrders_.find(paid->outTradeNo());
            if (open != openOrders_.end()) {
                // Paid: its confirm is on disk before anything is shown, and waits for 确定.
                QString confirmKey;
                if (const auto &confirm = open->second.confirm) {
                    PendingIntents::keep(*confirm);
                    PendingIntents::markInFlight(confirm->key);
                    confirmKey = confirm->key;
                }
                // Keyed by the alert's address, which clickedButtonAtIndex looks up when the alert
                // is dismissed.
                paidOrders_[alert.get()] = PaidAlert{open->first, open->second.kind, confirmKey};
                openOrders_.erase(open);
                refreshFlags();
            }
        }
    } else {
        // The order that was being paid stays unpaid: a later success must not confirm it.
        clearPendingPayments();
        alert = plat::AlertView::make(QStringLiteral("提示"), QStringLiteral("支付失败"), {}, QStringLiteral("取消"));
    }
    alert->show();
}

// Leaves paidOrders_ alone, so a success alert already showing still posts when dismissed.
void AppDelegate::clearPendingPayments()
{
    lastRaised_ = nullptr;
    openOrders_.clear();
    refreshFlags();
}

// Two kinds of alert arrive here: the city offer, with any other tag, and the payment success
// alert.
void AppDelegate::clickedButtonAtIndex(plat::AlertView &alertView, int buttonIndex)
{
    if (alertView.tag() != kPaymentResultAlertTag) {
        // The city switch offer.
        if (buttonIndex == alertView.cancelButtonIndex())
            return;
        UserInfo &user = UserInfo::SharedUserfo();
        const QString located = user.userGPRSCity();
        // Takes the first listed city whose name prefix-matches the located name in either
        // direction. The listed name becomes the located city, the located name becomes the
        // selected city, and the list's code becomes the city id. ChangeCityNow is then posted
        // with the located name; with no match, nothing changes.
        for (const CityDataItem &city : CityDataBase::sharedDataBase().cityData()) {
            if (!isPrefix(city.cityName(), located) && !isPrefix(located, city.cityName()))
                continue;
            user.setUserGPRSCity(city.cityName());
            user.setSelectCity(located);
            user.setCityId(city.codeing());
            plat::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("ChangeCityNow"), located);
            break;
        }
        return;
    }
    // The order this alert's payment settled, if any.
    const auto paid = paidOrders_.find(&alertView);
    // A success alert without an entry, meaning a paid status that matched no open order, ends
    // here.
    if (paid == paidOrders_.end())
        return;
    // Copied out first, because erasing the entry invalidates paid.
    const auto [orderNumber, kind, confirmKey] = paid->second;
    paidOrders_.erase(paid);
    const PaymentKind kinds[] = {
        {&AppDelegate::isLingQuHuiYuanKa_, "LingquhuiyuankaSuccess"},
        {&AppDelegate::isChongZhiForCard_, "ChongzhiForCardSuccess"},
        {&AppDelegate::isOrderDanner_, "PayOrderDannerSuccess"},
        {&AppDelegate::isActDingjin_, "PayActDingjinSuccess"},
        {&AppDelegate::isActQuankuan_, "PayActQuanKuanSuccess"},
        {&AppDelegate::isOrderTable_, "PayOrderTableSuccess"},
    };
    // Each kind appears once in the table, so at most one success notification is posted, with the
    // order number as its object.
    for (const PaymentKind &k : kinds)
        if (k.flag == kind)
            plat::NotificationCenter::defaultCenter().postNotificationName(QString::fromLatin1(k.success), orderNumber);
    // The screen sent the confirm (holding it in flight), or it has gone: then the settler sends it.
    if (!confirmKey.isEmpty()) {
        PendingIntents::unmarkInFlight(confirmKey);
        // Settling is queued on the main dispatch instead of running inside this alert callback.
        plat::dispatchMain([] { IntentSettler::settleNow(); });
    }
}

void AppDelegate::willTerminate()
{
    // Only a user who chose not to be remembered is signed out; everyone else keeps the state
    // they have (a signed-out user stays signed out).
    UserInfo &user = UserInfo::SharedUserfo();
    if (user.autoLogin() == QLatin1String("0"))
        user.signOut();
}
