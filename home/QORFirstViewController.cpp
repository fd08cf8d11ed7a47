#include "home/QORFirstViewController.h"

#include "account/QORLoginViewController.h"
#include "platform/core/Image.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/NavigationController.h"
#include "platform/widgets/BadgeView.h"
#include "store/UserInfo.h"

QORFirstViewController::QORFirstViewController() = default;
QORFirstViewController::~QORFirstViewController() = default;

void QORFirstViewController::viewDidLoad()
{
    plat::ViewController::viewDidLoad();
    auto self = std::static_pointer_cast<QORFirstViewController>(shared_from_this());
    plat::NotificationCenter::defaultCenter().addObserver(self, QStringLiteral("TheCount"),
                                                          &QORFirstViewController::refreshTheCount);

    messageButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    messageButton_->setFrame(QRectF(0, 0, 24, 24));
    std::weak_ptr<QORFirstViewController> weak = self;
    messageButton_->addTarget([weak](plat::Control &) {
        if (auto s = weak.lock())
            s->navbarClick(3);
    }, plat::ControlEventTouchUpInside);
    messageBadge_ = plat::BadgeView::attachedToView(messageButton_);
    navigationItem().setRightBarButtonItem(plat::BarButtonItem::withCustomView(messageButton_));
    showMessageCount(0);
}

void QORFirstViewController::jumpToTheMoreList()
{
    plat::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("ChangeToTheSecondModel"));
}

void QORFirstViewController::refreshTheCount(const plat::Notification &notification)
{
    showMessageCount(plat::JsonValue(QJsonValue::fromVariant(notification.object)).intValue());
}

void QORFirstViewController::readTheMessage(int count) { showMessageCount(count); }

void QORFirstViewController::showMessageCount(int count)
{
    if (!messageButton_)
        return;
    messageButton_->setImage(plat::Image::named(count != 0 ? QStringLiteral("mail_open") : QStringLiteral("mail_close")));
    messageBadge_->setBadgeValue(count != 0 ? QString::number(count) : QString());
}

void QORFirstViewController::navbarClick(int code)
{
    if (code != 3)
        return;
    auto nav = navigationController();
    if (!nav)
        return;
    if (UserInfo::SharedUserfo().hasLogin() == QLatin1String("1")) {
        auto list = std::make_shared<FirstMessageViewController>();
        list->setHidesBottomBarWhenPushed(true);
        list->setDelegate(std::static_pointer_cast<QORFirstViewController>(shared_from_this()));
        nav->pushViewController(list, true);
        return;
    }
    std::weak_ptr<plat::NavigationController> weakNav = nav;
    presentLoginScreen(nav, [weakNav](bool) {
        if (auto n = weakNav.lock())
            n->dismissViewControllerAnimated(true);
    });
}
