#include "merchants/QORClientDetailViewController.h"

#include "ui/HUDHelpers.h"

void QORClientDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("商家详情"));
    showProgressOverlay(view(), QString(), 2);
    auto self = std::static_pointer_cast<QORClientDetailViewController>(shared_from_this());
    requestOperation_ = LQHttpClient::ShareLQHttpClient().theClientDetailWithClientId(
        clientId_, [self](const plat::JsonValue &reply) {
            hideProgressOverlayOfView(self->view(), 1, [self, reply] {
                if (reply["status"].string() == QLatin1String("200"))
                    self->dic_ = reply;
            });
        });
}
