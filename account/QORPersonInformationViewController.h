#pragma once

#include "account/PersonInfoHeadView.h"
#include "platform/view/AlertView.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"

#include <memory>

namespace plat {
class Button;
}

// The personal centre: the member-level header and a menu of eight rows in two groups that open
// the profile, favourites, footprints, own reviews, the three order lists and the settings.
class QORPersonInformationViewController : public FuUIViewViewController,
                                           public plat::TableViewDataSource,
                                           public plat::TableViewDelegate,
                                           public PersonInfoHeadViewDelegate,
                                           public plat::AlertViewDelegate {
public:
    QORPersonInformationViewController();
    ~QORPersonInformationViewController() override;

    void viewDidLoad() override;

    std::shared_ptr<plat::TableView> tableView() const { return tableView_; }
    void setTableView(const std::shared_ptr<plat::TableView> &tableView) { tableView_ = tableView; }
    std::shared_ptr<PersonInfoHeadView> headView() const { return head_; }
    std::shared_ptr<plat::Button> navgitionItemButton() const { return navgitionItemButton_; }

    // The "如何升级?" link: the information page "如何升级".
    void jumpToTheHowUpSelfLevel() override;

    // A logout button that nothing installs (the reachable logout is in the settings).
    void addTheRightBtn();
    void logOut();
    void clickedButtonAtIndex(plat::AlertView &alertView, int buttonIndex) override;

    int numberOfSectionsInTableView(plat::TableView &tableView) override;
    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    std::shared_ptr<plat::Button> navgitionItemButton_;
    std::shared_ptr<plat::TableView> tableView_;
    std::shared_ptr<PersonInfoHeadView> head_;
};

// An empty screen titled "如何升级" (the reachable page is the information page).
class HowUpLevelViewController : public FuUIViewViewController {
public:
    void viewDidLoad() override;
};
