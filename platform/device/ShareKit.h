#pragma once

#include "platform/device/DeviceError.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

namespace plat {

enum class SharePlatform { SinaWeibo, WechatTimeline, WechatSession, QQ, SMS };
enum class ShareResponseState { Begin, Success, Fail, Cancel };

struct ShareContent {
    QString text;
    QString title;
    QString url;
    QString description;
    int mediaType = 0; // 0: plain text
};

// The social sharing kit. The services' own clients do not exist here, so SMS opens an "sms:"
// address with the text as its body (through the device URL opener) and the other services
// put the text on the clipboard for the person to paste. Main thread only; results come on
// the next turn of the main loop.
class ShareKit {
public:
    using ResultCallback = std::function<void(SharePlatform platform, ShareResponseState state,
                                              const DeviceError &error, bool end)>;
    // What shows the sheet (the view layer installs one): offers `platforms`, shares through
    // shareContent and reports through `callback`.
    using SheetPresenter = std::function<void(const ShareContent &content, const std::vector<SharePlatform> &platforms,
                                              ResultCallback callback)>;

    // Registration with the kit's application key (the app reads it from its settings,
    // configuredAppKey gives the usual place).
    static void registerApp(const QString &appKey);
    static bool isRegistered();
    static QString appKey();
    // The user defaults key "share/appKey", else the environment variable QORVANE_SHARE_APP_KEY.
    static QString configuredAppKey();

    // Platform set-up at launch.
    static void connectSinaWeibo(const QString &appKey, const QString &appSecret, const QString &redirectUri);
    static void connectWeChatTimeline(const QString &appId, const QString &appSecret);
    static void connectWeChatSession(const QString &appId);
    static void connectQQ(const QString &appId);
    static void connectSMS();
    static bool isConnected(SharePlatform platform);
    // Forgets registration and set-up (for tests).
    static void reset();

    // Every platform in the kit's order, and the name people see for each.
    static std::vector<SharePlatform> allPlatforms();
    static QString displayName(SharePlatform platform);

    // Shows the sheet over `content` (titled `title`) offering `platforms`. Without an installed
    // sheet it reports Fail with an error saying so.
    static void share(ShareContent content, const QString &title, const std::vector<SharePlatform> &platforms,
                      ResultCallback callback);
    static void setSheetPresenter(SheetPresenter presenter);

    // Shares to one platform (what the sheet calls when a platform is picked). Fails when the
    // kit is not registered or the platform not set up.
    static void shareContent(SharePlatform platform, const ShareContent &content, ResultCallback callback);
    // The "sms:" address for a text: "sms:?body=" and the text percent-encoded.
    static QUrl smsURL(const QString &body);

    // An incoming URL: true when it belongs to a platform that is set up (its scheme).
    static bool handleOpenURL(const QUrl &url);
};

} // namespace plat
