#pragma once

#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/SampleRefresh.h"

#include <memory>

class HeadScrollView;

// A banner of sample pictures over a plain list without separators whose pulls end after a
// second (they ask nothing): the layout of the college and estate directories. Subclasses give
// the title and the rows.
class BannerListViewController : public FuUIViewViewController,
                                 public plat::TableViewDataSource,
                                 public plat::TableViewDelegate {
public:
    BannerListViewController();
    ~BannerListViewController() override;

    void viewDidLoad() override;
    // The refreshes' data request: there is nothing to ask.
    void requestData() {}

    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    std::shared_ptr<HeadScrollView> banner() const { return banner_; }
    SampleRefresh *refresh() const { return refresh_.get(); }

private:
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<HeadScrollView> banner_;
    std::unique_ptr<SampleRefresh> refresh_;
};
