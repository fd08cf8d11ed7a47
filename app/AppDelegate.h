#pragma once

#include "platform/core/ApplicationMain.h"
#include "platform/core/NotificationCenter.h"
#include "platform/device/Geocoder.h"
#include "platform/view/AlertView.h"
#include "platform/view/TabBarController.h"

#include "net/Intents.h"

#include <QVariantMap>

#include <map>
#include <vector>

#include <memory>
#include <optional>

namespace plat {
class Window;
}

// The application delegate: launches the app (window, footprint store, platform services, the
// four-tab shell, observers, location, push registration), guards the card bag tab behind the
// login gate, receives the app's URLs and is the payment hub between the selling screens and
// the payment client's return.
class AppDelegate : public plat::ApplicationDelegate,
                    public plat::TabBarControllerDelegate,
                    public plat::AlertViewDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // Tag of the payment success alert.
    static constexpr int kPaymentResultAlertTag = 10000000;

    AppDelegate();
    ~AppDelegate() override;

    bool didFinishLaunchingWithOptions(const QVariantMap &options) override;
    void willTerminate() override;
    bool openURL(const QUrl &url, const QString &sourceApplication) override;
    bool handleOpenURL(const QUrl &url);
    void didRegisterForRemoteNotifications(const QByteArray &deviceToken) override;
    void didFailToRegisterForRemoteNotifications(const QString &error) override;
    void didReceiveRemoteNotification(const QVariantMap &userInfo);

    // Launch steps.
    void initialzePlat();
    void loadTheRootController();
    void _startObserverNSNotificationCenter();
    void _tryToEnableLocationService();
    void _registerForPushNotification();

    // The card bag gate.
    bool shouldSelectViewController(plat::TabBarController &tabBarController,
                                    const plat::ViewControllerPtr &controller) override;

    // A logout (store/AccountSession.h): the pending payments dropped, the tab shell built anew.
    void accountSessionEnded();

    // Tab switches on request.
    void changeTheSelectController();
    void theSelectIsSecondMode();

    // The location tracker's fix (handled after launch).
    void _respondNSNotifications(const plat::Notification &notification);

    // Payment hub: the order-kind observers raise their flag; the order the payment entry then
    // hands on is held as that kind's until its payment returns.
    void lingquhuiyuanka() { raiseKind(&AppDelegate::isLingQuHuiYuanKa_); }
    void chongzhiForChongCard() { raiseKind(&AppDelegate::isChongZhiForCard_); }
    void orderTheDanner() { raiseKind(&AppDelegate::isOrderDanner_); }
    void orderTheTable() { raiseKind(&AppDelegate::isOrderTable_); }
    void orderTheActDingjin() { raiseKind(&AppDelegate::isActDingjin_); }
    void orderTheActQuanKuan() { raiseKind(&AppDelegate::isActQuankuan_); }
    // A payment is under way from an announced kind until its return comes back.
    bool isPaymentUnderway() const { return lastRaised_ != nullptr || !openOrders_.empty(); }
    // A payment return: a "safepay" URL of the app's own scheme, taken only while a payment is
    // under way.
    static bool isPaymentReturn(const QUrl &url);
    // The payment entry handed an order to the payment client (with its confirm as it will be
    // sent), or could not.
    void paymentStarted(const QString &orderId, const std::optional<PendingIntent> &confirm = std::nullopt);
    void paymentNotStarted();
    // Whether that order is handed on and not yet settled, or paid and its success not yet posted.
    bool isPaymentAwaited(const QString &orderId) const;
    // The payment client's result for a "safepay" return. A paid result settles the order it
    // names, when that order was handed on and is still open: its confirm is kept on disk at once
    // (net/Intents.h), before the success alert shows, and held from the settler while the alert
    // is up; dismissing the alert then posts that kind's success notification with the order
    // number as its object, whose screen sends the confirm (with no screen to take it, the
    // settler sends it; killed before, the next start does).
    void paymentResult(const QVariantMap &resultDic);
    // Drops every raised flag and open order (a payment that failed or was cancelled).
    void clearPendingPayments();
    void clickedButtonAtIndex(plat::AlertView &alertView, int buttonIndex) override;

    bool isLingQuHuiYuanKa() const { return isLingQuHuiYuanKa_; }
    bool isChongZhiForCard() const { return isChongZhiForCard_; }
    bool isOrderDanner() const { return isOrderDanner_; }
    bool isOrderTable() const { return isOrderTable_; }
    bool isActDingjin() const { return isActDingjin_; }
    bool isActQuankuan() const { return isActQuankuan_; }

    std::shared_ptr<plat::Window> window() const { return window_; }
    void setWindow(const std::shared_ptr<plat::Window> &window) { window_ = window; }
    std::shared_ptr<plat::TabBarController> mainVC() const { return mainVC_; }
    void setMainVC(const std::shared_ptr<plat::TabBarController> &mainVC) { mainVC_ = mainVC; }

    // The first fix's places: stores the located city and position, and offers a switch.
    void didReverseGeocode(const std::vector<plat::Placemark> &placemarks);

private:
    std::shared_ptr<plat::Geocoder> geocoder_;
    std::shared_ptr<plat::Window> window_;
    std::shared_ptr<plat::TabBarController> mainVC_;
    bool isLingQuHuiYuanKa_ = false;
    bool isChongZhiForCard_ = false;
    bool isOrderDanner_ = false;
    bool isOrderTable_ = false;
    bool isActDingjin_ = false;
    bool isActQuankuan_ = false;

    using Flag = bool AppDelegate::*;
    void raiseKind(Flag kind);
    void refreshFlags();
    Flag lastRaised_ = nullptr;            // raised, its order not yet handed on
    struct OpenOrder {
        Flag kind = nullptr;
        std::optional<PendingIntent> confirm;
    };
    std::map<QString, OpenOrder> openOrders_; // handed to the payment client, not yet settled
    // Paid, by the success alert whose dismissal confirms them.
    struct PaidAlert {
        QString orderNumber;
        Flag kind = nullptr;
        QString confirmKey; // kept on disk, held while the alert is up; empty when none was built
    };
    std::map<const plat::AlertView *, PaidAlert> paidOrders_;
};
