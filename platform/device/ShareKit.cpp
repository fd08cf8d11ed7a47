/*
 * Keeps the kit's registration, set-up platforms and sheet presenter in one process-wide KitState.
 * Sharing works without the services' clients: SMS goes through an sms: URL and the other
 * platforms go through the clipboard. share() hands off to the installed presenter, which calls
 * shareContent for the chosen platform. Every result reported here is posted through dispatchMain
 * with end set to true.
 */
#include "platform/device/ShareKit.h"

#include "platform/core/Dispatch.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/URLOpener.h"

#include <QClipboard>
#include <QGuiApplication>

#include <map>

namespace plat {

namespace {
struct KitState {
    QString appKey;
    // A platform counts as set up when it has an entry here. SMS maps to an empty scheme, so it
    // never matches an incoming URL.
    std::map<SharePlatform, QString> schemes; // set-up platforms and their return schemes
    ShareKit::SheetPresenter presenter;
};

KitState &kit()
{
    static KitState state;
    return state;
}

// Results are posted to the main loop rather than called in place, so the caller returns before
// its callback runs. A null callback is dropped.
void report(ShareKit::ResultCallback callback, SharePlatform platform, ShareResponseState state,
            DeviceError error = {})
{
    if (!callback)
        return;
    dispatchMain([callback = std::move(callback), platform, state, error] { callback(platform, state, error, true); });
}
} // namespace

void ShareKit::registerApp(const QString &appKey) { kit().appKey = appKey; }

bool ShareKit::isRegistered() { return !kit().appKey.isEmpty(); }

QString ShareKit::appKey() { return kit().appKey; }

QString ShareKit::configuredAppKey()
{
    const QString stored = UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("share/appKey"));
    // The stored value wins only when it is non-empty. An empty stored string falls back to the
    // environment variable.
    return stored.isEmpty() ? qEnvironmentVariable("QORVANE_SHARE_APP_KEY") : stored;
}

void ShareKit::connectSinaWeibo(const QString &appKey, const QString &, const QString &)
{
    // For example, appKey "123" gives the scheme "wb123". The secret and redirect URI are not
    // kept.
    kit().schemes[SharePlatform::SinaWeibo] = QStringLiteral("wb") + appKey;
}

void ShareKit::connectWeChatTimeline(const QString &appId, const QString &)
{
    kit().schemes[SharePlatform::WechatTimeline] = appId;
}

void ShareKit::connectWeChatSession(const QString &appId) { kit().schemes[SharePlatform::WechatSession] = appId; }

void ShareKit::connectQQ(const QString &appId) { kit().schemes[SharePlatform::QQ] = QStringLiteral("tencent") + appId; }

void ShareKit::connectSMS() { kit().schemes[SharePlatform::SMS] = QString(); }

bool ShareKit::isConnected(SharePlatform platform) { return kit().schemes.count(platform) != 0; }

void ShareKit::reset()
{
    kit().appKey.clear();
    kit().schemes.clear();
    kit().presenter = nullptr;
}

std::vector<SharePlatform> ShareKit::allPlatforms()
{
    return {SharePlatform::SinaWeibo, SharePlatform::WechatTimeline, SharePlatform::WechatSession, SharePlatform::QQ,
            SharePlatform::SMS};
}

QString ShareKit::displayName(SharePlatform platform)
{
    switch (platform) {
    case SharePlatform::SinaWeibo:
        return QStringLiteral("新浪微博");
    case SharePlatform::WechatTimeline:
        return QStringLiteral("微信朋友圈");
    case SharePlatform::WechatSession:
        return QStringLiteral("微信好友");
    case SharePlatform::QQ:
        return QStringLiteral("QQ");
    case SharePlatform::SMS:
        return QStringLiteral("短信");
    }
    return {};
}

void ShareKit::setSheetPresenter(SheetPresenter presenter) { kit().presenter = std::move(presenter); }

void ShareKit::share(ShareContent content, const QString &title, const std::vector<SharePlatform> &platforms,
                     ResultCallback callback)
{
    content.title = title;
    if (auto presenter = kit().presenter) {
        presenter(content, platforms, std::move(callback));
        return;
    }
    // With an empty platform list the failure names SMS, because the callback needs some platform.
    report(std::move(callback), platforms.empty() ? SharePlatform::SMS : platforms.front(), ShareResponseState::Fail,
           {kShareErrorDomain, -1, QStringLiteral("没有分享界面")});
}

QUrl ShareKit::smsURL(const QString &body)
{
    // The body is percent-encoded and the URL is parsed in strict mode, so spaces or '&' in the
    // text stay inside the body. For example, "a b" gives "sms:?body=a%20b".
    return QUrl::fromEncoded("sms:?body=" + QUrl::toPercentEncoding(body), QUrl::StrictMode);
}

void ShareKit::shareContent(SharePlatform platform, const ShareContent &content, ResultCallback callback)
{
    if (!isRegistered() || !isConnected(platform)) {
        report(std::move(callback), platform, ShareResponseState::Fail,
               {kShareErrorDomain, -2, displayName(platform) + QStringLiteral("未配置")});
        return;
    }
    if (platform == SharePlatform::SMS) {
        if (openDeviceURL(smsURL(content.text)))
            report(std::move(callback), platform, ShareResponseState::Success);
        else
            report(std::move(callback), platform, ShareResponseState::Fail,
                   {kShareErrorDomain, -3, QStringLiteral("无法发送短信")});
        return;
    }
    // A clipboard exists only under a QGuiApplication. Under a plain core application this is null
    // and the share fails with code -4.
    auto *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                                     : nullptr;
    if (!clipboard) {
        report(std::move(callback), platform, ShareResponseState::Fail,
               {kShareErrorDomain, -4, QStringLiteral("无法使用剪贴板")});
        return;
    }
    clipboard->setText(content.text);
    report(std::move(callback), platform, ShareResponseState::Success);
}

bool ShareKit::handleOpenURL(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (scheme.isEmpty())
        return false;
    for (const auto &[platform, own] : kit().schemes)
        if (!own.isEmpty() && scheme.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace plat
