/*
 * Declares the promotion list screen, which acts as its own table data source and delegate. Its
 * getters expose the views built in viewDidLoad and in the category reply, plus the request
 * handle.
 */
#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/SampleRefresh.h"

#include <memory>

class HeadScrollView;
class SegListView;
namespace plat {
class Label;
}

// "优惠信息": a promotion notice over 50 fixed offer rows; once act=mobile_prePreferential has
// answered, a banner of shipped pictures and a filter bar of its `type` records (a choice only
// logs). A row opens the offer detail as a discount offer (`type` "2").
class CouponInfoViewController : public FuUIViewViewController,
                                 public plat::TableViewDataSource,
                                 public plat::TableViewDelegate {
public:
    // Every listing shows exactly this many rows, whether or not any reply has come.
    static constexpr int kRows = 50;

    CouponInfoViewController();
    ~CouponInfoViewController() override;

    void viewDidLoad() override;
    void requestTheCategory();
    // This is the action that the pull-to-refresh attached in viewDidLoad calls.
    void requestData() {}
    // Installs the 66-point table header carrying the text in red at size 13. listView_ must
    // already exist when this is called.
    void theListHeadView(const QString &text);

    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    std::shared_ptr<HeadScrollView> banner() const { return banner_; }
    std::shared_ptr<SegListView> segView() const { return segView_; }
    std::shared_ptr<plat::Label> noticeLabel() const { return noticeLabel_; }
    SampleRefresh *refresh() const { return refresh_.get(); }
    RequestOperation requestCategoryOperation() const { return requestCategoryOperation_; }

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    // Called from the category reply, after categoryArray_ is filled. It adds the banner and the
    // filter bar.
    void seg();

    // Only whether this list is empty is ever read.
    QStringList dataArray_;
    // Holds the raw `type` records of the first reply handled; later replies add nothing.
    QJsonArray categoryArray_;
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<HeadScrollView> banner_;
    // This stays null until the first category reply, and once set it blocks any further build.
    std::shared_ptr<SegListView> segView_;
    std::shared_ptr<plat::Label> noticeLabel_;
    // Owns the refresh helper, whose closure refers back to this screen only weakly.
    std::unique_ptr<SampleRefresh> refresh_;
    RequestOperation requestCategoryOperation_;
    // Passed to RequestCompletionBlock::reading together with the category request.
    Requests requests_;
};
