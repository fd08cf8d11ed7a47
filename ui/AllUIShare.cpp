// The share sheet of the toolkit.
#include "ui/AllUI.h"

#include "platform/core/Format.h"
#include "platform/device/ShareKit.h"
#include "ui/UIAlertViewHUIAddtion.h"

// A null message is turned into an empty string on both paths; for example ("Hi", "u") gives
// "Hi#u#", and ("Hi", "") gives "Hi".
QString AllUI::shareText(const QString &content, const QString &downUrl)
{
    // An address not known yet is left out rather than shared as "(null)".
    if (downUrl.isEmpty())
        return content.isNull() ? QString(QLatin1String("")) : content;
    return plat::format(QStringLiteral("%@#%@#"), {content.isNull() ? QString(QLatin1String("")) : content, downUrl});
}

void AllUI::ShareWithTheContent(const QString &content, const QString &downUrl)
{
    plat::ShareContent share;
    share.text = shareText(content, downUrl);
    share.description = QString(QLatin1String(""));
    share.mediaType = 0;
    // The sheet offers these five platforms in this order.
    const std::vector<plat::SharePlatform> platforms = {plat::SharePlatform::SinaWeibo, plat::SharePlatform::SMS,
                                                        plat::SharePlatform::QQ, plat::SharePlatform::WechatTimeline,
                                                        plat::SharePlatform::WechatSession};
    // The completion ignores which platform was used and the final flag, and passes only the state
    // and the error on to the alert.
    plat::ShareKit::share(share, QStringLiteral("Qorvane"), platforms,
                          [](plat::SharePlatform, plat::ShareResponseState state, const plat::DeviceError &error, bool) {
                              showShareResultAlert(state, error);
                          });
}

void AllUI::showShareResultAlert(plat::ShareResponseState state, const plat::DeviceError &error)
{
    // Only Success and Fail raise an alert. A failure alert puts the error's localized description
    // after the failure text, and every other state stays silent.
    if (state == plat::ShareResponseState::Success)
        UIAlertViewHUIAddtion::showAlertWithTitle(QString(QLatin1String("")), QStringLiteral("恭喜,信息分享成功"),
                                                 QStringLiteral("我知道了"));
    else if (state == plat::ShareResponseState::Fail)
        UIAlertViewHUIAddtion::showAlertWithTitle(
            QString(QLatin1String("")), plat::format(QStringLiteral("分享失败,%@"), {error.localizedDescription}),
            QStringLiteral("我知道了"));
}
