#pragma once

#include "platform/view/AlertView.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/UserCenterCell.h"

#include <memory>

namespace plat {
class Button;
}

// Settings: clear the image caches, share the app (while sharing is on), the push switch and
// four information pages; the navigation-bar button logs out (after a confirmation) or opens
// the login screen. A logout ends the account's session (store/AccountSession.h: the shell is
// built anew, so no screen of the signed-out user stays), selects the home tab and takes this
// screen's stack back to its root.
class TheSetViewController : public FuUIViewViewController,
                             public plat::TableViewDataSource,
                             public plat::TableViewDelegate,
                             public UserCenterCellDelegate,
                             public plat::AlertViewDelegate {
public:
    TheSetViewController();
    ~TheSetViewController() override;

    void viewDidLoad() override;
    void loadNavButton();
    void logOutNow();
    void confirmLogout();
    // The logout alert (tag 5): any button but "取消" logs out.
    void clickedButtonAtIndex(plat::AlertView &alertView, int buttonIndex) override;

    std::shared_ptr<plat::TableView> tableView() const { return tableView_; }
    void setTableView(std::shared_ptr<plat::TableView> table) { tableView_ = std::move(table); }
    std::shared_ptr<plat::Button> navgitionItemButton() const { return navgitionItemButton_; }

    int numberOfSectionsInTableView(plat::TableView &tableView) override;
    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

    // The text shared from here.
    static QString shareMessage();

private:
    bool sharingOn() const;
    void clearCache();

    std::shared_ptr<plat::Button> navgitionItemButton_;
    std::shared_ptr<plat::TableView> tableView_;
};
