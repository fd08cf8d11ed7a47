#include "reservations/OrderDannerViewController.h"

#include "net/LQHttpClient.h"
#include "platform/core/NotificationCenter.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/UIAlertViewHUIAddtion.h"

void OrderDannerViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    auto self = std::static_pointer_cast<OrderDannerViewController>(shared_from_this());
    std::weak_ptr<OrderDannerViewController> weak = self;
    plat::NotificationCenter::defaultCenter().addObserver(self, QStringLiteral("PayOrderDannerSuccess"),
                                                          [weak](const plat::Notification &) {
                                                              if (auto s = weak.lock())
                                                                  s->chargeWithZFB();
                                                          });
}

void OrderDannerViewController::submite()
{
    if (payWay_ == 1 || payWay_ == 2) {
        plat::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("OrderDannerNow"));
        AllUI::changeZFBWithMoney(totalPrice_, orderId_, dannerTitle_);
    } else if (payWay_ == 0) {
        UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("此服务暂未开通"), QStringLiteral("确定"));
    }
}

void OrderDannerViewController::chargeWithZFB()
{
    showProgressOverlay(view(), QStringLiteral("正在给您订餐"), 2);
    auto self = std::static_pointer_cast<OrderDannerViewController>(shared_from_this());
    LQHttpClient::ShareLQHttpClient().orderDannerWithState(
        QStringLiteral("1"), QStringLiteral("0"), clientId_, UserInfo::SharedUserfo().userId(), content_, totalPrice_,
        orderId_, [self](const plat::JsonValue &reply) {
            hideProgressOverlayOfView(self->view(), 1, [self, reply] {
                showToast(self->view(), reply["status"].string() == QLatin1String("200")
                                            ? QStringLiteral("订餐成功")
                                            : QStringLiteral("订餐失败,请联系Qorvane客服"));
            });
        });
}
