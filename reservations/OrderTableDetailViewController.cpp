#include "reservations/OrderTableDetailViewController.h"

#include "net/LQHttpClient.h"
#include "platform/core/NotificationCenter.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"

void OrderTableDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    auto self = std::static_pointer_cast<OrderTableDetailViewController>(shared_from_this());
    std::weak_ptr<OrderTableDetailViewController> weak = self;
    plat::NotificationCenter::defaultCenter().addObserver(self, QStringLiteral("PayOrderTableSuccess"),
                                                          [weak](const plat::Notification &) {
                                                              if (auto s = weak.lock())
                                                                  s->payOrderTableSuccess();
                                                          });
}

void OrderTableDetailViewController::submite()
{
    showProgressOverlay(view(), QStringLiteral("正在生成订座订单号"), 2);
    auto self = std::static_pointer_cast<OrderTableDetailViewController>(shared_from_this());
    LQHttpClient::ShareLQHttpClient().orderDannerWithState(
        QStringLiteral("0"), QStringLiteral("1"), clientId_, UserInfo::SharedUserfo().userId(), content_, QString(),
        QString(), [self](const plat::JsonValue &reply) {
            hideProgressOverlayOfView(self->view(), 1, [self, reply] {
                if (reply["status"].string() != QLatin1String("200")) {
                    showToast(self->view(), QStringLiteral("订座订单号生成失败"));
                    return;
                }
                self->ordernum_ = reply["ordernum"].text();
                const double money = reply["money"].doubleValue();
                self->money_ = reply["money"].text();
                plat::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("OrderTableNow"));
                if (money == 0)
                    self->payOrderTableSuccess();
                else
                    AllUI::changeZFBWithMoney(QString::asprintf("%.1f", money), self->ordernum_, self->tableTitle_);
            });
        });
}

void OrderTableDetailViewController::payOrderTableSuccess()
{
    showProgressOverlay(view(), QStringLiteral("正在订座"), 2);
    auto self = std::static_pointer_cast<OrderTableDetailViewController>(shared_from_this());
    LQHttpClient::ShareLQHttpClient().orderDannerWithState(
        QStringLiteral("1"), QStringLiteral("1"), clientId_, UserInfo::SharedUserfo().userId(), content_, money_,
        ordernum_, [self](const plat::JsonValue &reply) {
            hideProgressOverlayOfView(self->view(), 1, [self, reply] {
                showToast(self->view(), reply["status"].string() == QLatin1String("200") ? QStringLiteral("订座成功")
                                                                                        : QStringLiteral("订座失败"));
            });
        });
}
