#include "cards/ActDetailViewController.h"

#include "net/LQHttpClient.h"
#include "platform/core/NotificationCenter.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"

void ActDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("活动详情"));
    auto self = std::static_pointer_cast<ActDetailViewController>(shared_from_this());
    std::weak_ptr<ActDetailViewController> weak = self;
    auto &center = plat::NotificationCenter::defaultCenter();
    center.addObserver(self, QStringLiteral("PayActDingjinSuccess"), [weak](const plat::Notification &) {
        if (auto s = weak.lock())
            s->dingjinSuccess();
    });
    center.addObserver(self, QStringLiteral("PayActQuanKuanSuccess"), [weak](const plat::Notification &) {
        if (auto s = weak.lock())
            s->quanKuanSuccess();
    });
}

void ActDetailViewController::fonfirmMonet(bool fullPayment)
{
    auto self = std::static_pointer_cast<ActDetailViewController>(shared_from_this());
    LQHttpClient::ShareLQHttpClient().takePartIntTheActivitWithState(
        QStringLiteral("0"), fullPayment ? QStringLiteral("1") : QStringLiteral("0"), actId_,
        UserInfo::SharedUserfo().userId(), QString(), [self, fullPayment](const plat::JsonValue &reply) {
            if (reply["status"].string() != QLatin1String("200"))
                return;
            self->ordernum_ = reply["ordernum"].text();
            plat::NotificationCenter::defaultCenter().postNotificationName(
                fullPayment ? QStringLiteral("ACTQuanKuanOrder") : QStringLiteral("ACTDingjingOrder"));
            AllUI::changeZFBWithMoney(reply["money"].text(), self->ordernum_, self->actTitle_);
        });
}

void ActDetailViewController::confirm(const QString &status, const QString &progressText)
{
    showProgressOverlay(view(), progressText, 2);
    auto self = std::static_pointer_cast<ActDetailViewController>(shared_from_this());
    LQHttpClient::ShareLQHttpClient().takePartIntTheActivitWithState(
        QStringLiteral("1"), status, actId_, UserInfo::SharedUserfo().userId(), ordernum_,
        [self](const plat::JsonValue &) { hideProgressOverlayOfView(self->view(), 1, {}); });
}

void ActDetailViewController::dingjinSuccess() { confirm(QStringLiteral("0"), QStringLiteral("正在生成订金账单")); }
void ActDetailViewController::quanKuanSuccess() { confirm(QStringLiteral("1"), QStringLiteral("正在生成全款账单")); }
