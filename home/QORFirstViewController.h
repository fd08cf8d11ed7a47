#pragma once

#include "account/FirstMessageViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/ViewController.h"

#include <memory>

namespace plat {
class BadgeView;
class Button;
} // namespace plat

// The home tab's root screen. For now: the message button of its navigation bar, which shows
// the unread count of "TheCount" as its badge and opens the message list through the login gate.
class QORFirstViewController : public plat::ViewController, public FirstMessageViewControllerDelegate {
public:
    QORFirstViewController();
    ~QORFirstViewController() override;

    void viewDidLoad() override;

    // The home page's "more" entry: asks the tab shell for the nearby tab.
    void jumpToTheMoreList();
    // Observer of "TheCount": the integer value of the object is the unread count.
    void refreshTheCount(const plat::Notification &notification);
    void readTheMessage(int count) override;
    // The navigation bar's buttons; code 3 is the message button.
    void navbarClick(int code);

    // "mail_open" with the count as badge when it is not 0, else "mail_close" without badge.
    void showMessageCount(int count);
    std::shared_ptr<plat::Button> messageButton() const { return messageButton_; }
    std::shared_ptr<plat::BadgeView> messageBadge() const { return messageBadge_; }

private:
    std::shared_ptr<plat::Button> messageButton_;
    std::shared_ptr<plat::BadgeView> messageBadge_;
};
