#pragma once

#include "platform/core/ApplicationMain.h"

#include <QRectF>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

class Window;

// The running application: its delegate, its windows, URL opening and the screen's facts.
class Application {
public:
    static Application &sharedApplication();

    // The delegate made by applicationMain (see platform/core/ApplicationMain.h).
    std::shared_ptr<ApplicationDelegate> delegate() const { return applicationDelegate(); }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { setApplicationDelegate(std::move(delegate)); }

    // Opens a URL as the phone would hand it to another app:
    //  - http and https go to the desktop browser, and the app store's "itms-apps" to its
    //    handler (both with a host);
    //  - tel and sms (with a number of digits, "+", "-", spaces, "*" or "#") go to the desktop's
    //    handler for that scheme; without one a warning says so and the result is false;
    //  - the app's own scheme "qorvane" comes back to the delegate's openURL on the next turn
    //    of the main loop (source application "qorvane");
    //  - anything else is refused.
    // In headless runs (platform "offscreen") nothing is ever launched: without an opener set
    // the external URL is refused with a warning.
    bool openURL(const QUrl &url);
    bool canOpenURL(const QUrl &url) const;
    // Replaces the hand-over to the desktop for external URLs (tests record them here).
    // An empty function restores the desktop.
    void setURLOpener(std::function<bool(const QUrl &)> opener) { opener_ = std::move(opener); }

    static QRectF mainScreenBounds() { return QRectF(0, 0, 320, 568); }
    static QRectF applicationFrame() { return QRectF(0, 20, 320, 548); }
    static double mainScreenScale() { return 2.0; }
    static QString systemVersion() { return QStringLiteral("8.0"); }
    static double systemVersionNumber() { return 8.0; } // the version read as a number

    // Asks for a remote-notification token: the delegate gets a random 32-byte token on the
    // next turn of the main loop. Nothing is sent anywhere.
    void registerForRemoteNotifications();
    void registerUserNotificationSettings(int types) { notificationTypes_ = types; }
    int userNotificationTypes() const { return notificationTypes_; }
    bool isRegisteredForRemoteNotifications() const { return registered_; }

    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const;

    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int number) { badge_ = number; }

private:
    Application() = default;
    std::function<bool(const QUrl &)> opener_;
    int notificationTypes_ = 0;
    int badge_ = 0;
    bool registered_ = false;
};

} // namespace plat
