#include "cards/MyCardDetailViewController.h"

#include "net/LQHttpClient.h"
#include "platform/core/NotificationCenter.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"

void MyCardDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    auto self = std::static_pointer_cast<MyCardDetailViewController>(shared_from_this());
    std::weak_ptr<MyCardDetailViewController> weak = self;
    plat::NotificationCenter::defaultCenter().addObserver(self, QStringLiteral("ChongzhiForCardSuccess"),
                                                          [weak](const plat::Notification &) {
                                                              if (auto s = weak.lock())
                                                                  s->chongzhiSuccess();
                                                          });
}

void MyCardDetailViewController::recharge()
{
    auto self = std::static_pointer_cast<MyCardDetailViewController>(shared_from_this());
    LQHttpClient::ShareLQHttpClient().chongzhiForMemberCardWithUserId(
        UserInfo::SharedUserfo().userId(), cardId_, QStringLiteral("0"), QString(), amount_,
        [self](const plat::JsonValue &reply) {
            if (reply["status"].string() != QLatin1String("200"))
                return;
            self->ordernum_ = reply["ordernum"].text();
            plat::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("CHONGZHIREQUEST"));
            AllUI::changeZFBWithMoney(self->amount_, self->ordernum_, self->cardTitle_);
        });
}

void MyCardDetailViewController::chongzhiSuccess()
{
    showProgressOverlay(view(), QStringLiteral("正在充值"), 2);
    auto self = std::static_pointer_cast<MyCardDetailViewController>(shared_from_this());
    LQHttpClient::ShareLQHttpClient().chongzhiForMemberCardWithUserId(
        UserInfo::SharedUserfo().userId(), cardId_, QStringLiteral("0"), ordernum_, amount_,
        [self](const plat::JsonValue &) { hideProgressOverlayOfView(self->view(), 1, {}); });
}
