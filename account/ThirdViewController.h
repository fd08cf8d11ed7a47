#pragma once

#include "platform/view/TableView.h"
#include "platform/view/ViewController.h"
#include "ui/LCAlertView.h"

#include <memory>

// The older personal tab, "我的Dorvik": a header with a sample user and message count over a
// menu of seven rows. "我的团购" asks "确认兑换?" and goes nowhere; the next five rows push the
// sample screens; "系统设置" does nothing. The tab shell does not hold this tab.
class ThirdViewController : public plat::ViewController,
                            public plat::TableViewDataSource,
                            public plat::TableViewDelegate,
                            public LCAlertViewDelegate {
public:
    ThirdViewController();
    void viewDidLoad() override;

    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    // Builds the table header (avatar, name badge, message line).
    std::shared_ptr<plat::View> theHeadView();

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

    // Logs the tapped index and does nothing else.
    void clickedButtonAtIndex(LCAlertView &alertView, int64_t buttonIndex) override;

private:
    std::shared_ptr<plat::TableView> listView_;
};
