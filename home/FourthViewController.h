#pragma once

#include "platform/view/TableView.h"
#include "platform/view/ViewController.h"
#include "ui/SampleRefresh.h"
#include "platform/core/StringConstant.h"

#include <memory>

class HeadScrollView;

// "公益", the welfare news tab that no tab shows: a banner of shipped pictures over twenty
// copies of one fixed item. Sends nothing; pulls only show their indicators. A row opens the
// news detail titled "公益", leaving the tab bar shown.
class FourthViewController : public plat::ViewController,
                             public plat::TableViewDataSource,
                             public plat::TableViewDelegate {
public:
    static constexpr int kRows = 20;
    static constexpr plat::StringConstant kReuseIdentifier = u"locallCell";
    static QString itemTitle();
    static QString itemSummary();

    FourthViewController();
    ~FourthViewController() override;

    void viewDidLoad() override;
    void requestData();

    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    std::shared_ptr<HeadScrollView> banner() const { return banner_; }
    SampleRefresh *refresh() const { return refresh_.get(); }
    int requestCount() const { return requestCount_; }

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    QStringList dataArray_;
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<HeadScrollView> banner_;
    std::unique_ptr<SampleRefresh> refresh_;
    int requestCount_ = 0;
};
