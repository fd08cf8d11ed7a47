#include "cards/MemberCardDetailViewController.h"

#include "account/QORLoginViewController.h"
#include "net/LQHttpClient.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/NavigationController.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"

void MemberCardDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("会员卡详情"));
    auto self = std::static_pointer_cast<MemberCardDetailViewController>(shared_from_this());
    std::weak_ptr<MemberCardDetailViewController> weak = self;
    plat::NotificationCenter::defaultCenter().addObserver(self, QStringLiteral("LingquhuiyuankaSuccess"),
                                                          [weak](const plat::Notification &) {
                                                              if (auto s = weak.lock())
                                                                  s->LingquSuccess();
                                                          });
}

void MemberCardDetailViewController::getTheCard()
{
    UserInfo &user = UserInfo::SharedUserfo();
    if (user.hasLogin() == QLatin1String("0")) {
        std::weak_ptr<plat::NavigationController> nav = navigationController();
        presentLoginScreen(navigationController(), [nav](bool) {
            if (auto n = nav.lock())
                n->dismissViewControllerAnimated(true);
        });
        return;
    }
    showProgressOverlay(view(), QStringLiteral("正在生成购买订单"), 2);
    auto self = std::static_pointer_cast<MemberCardDetailViewController>(shared_from_this());
    LQHttpClient::ShareLQHttpClient().gettHeCardWithUserId(
        user.userId(), clientId_, QStringLiteral("0"), QString(), [self](const plat::JsonValue &reply) {
            hideProgressOverlayOfView(self->view(), 1, [self, reply] {
                if (reply["status"].string() != QLatin1String("200")) {
                    showToast(self->view(), reply["msg"].text());
                    return;
                }
                self->ordernum_ = reply["ordernum"].text();
                const QString money = reply["money"].text();
                if (money.toDouble() == 0) {
                    self->LingquSuccess();
                    return;
                }
                plat::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("Lingquhuiyuanka"));
                AllUI::changeZFBWithMoney(money, self->ordernum_, self->clientTitle_);
            });
        });
}

void MemberCardDetailViewController::LingquSuccess()
{
    showProgressOverlay(view(), QString(), 2);
    auto self = std::static_pointer_cast<MemberCardDetailViewController>(shared_from_this());
    LQHttpClient::ShareLQHttpClient().gettHeCardWithUserId(
        UserInfo::SharedUserfo().userId(), clientId_, QStringLiteral("1"), ordernum_,
        [self](const plat::JsonValue &reply) {
            hideProgressOverlayOfView(self->view(), 1, [self, reply] {
                if (reply["status"].string() != QLatin1String("200"))
                    showToast(self->view(), reply["msg"].text());
            });
        });
}
