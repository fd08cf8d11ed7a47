#pragma once

#include "platform/core/Json.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/SampleRefresh.h"
#include "platform/core/StringConstant.h"

#include <memory>

class GroupTableViewCell;
class SegListView;

// "团购": a two-segment filter bar ("全部分类", "默认排序", their drop-down rows handed in by the
// opener) over 50 fixed offer rows; a choice only logs. A row opens the offer detail as a
// group-buy offer (`type` "1"). Sends nothing; its footer only shows the indicator.
class GroupViewController : public FuUIViewViewController,
                            public plat::TableViewDataSource,
                            public plat::TableViewDelegate {
public:
    static constexpr int kRows = 50;
    static constexpr plat::StringConstant kReuseIdentifier = u"GroupCell";

    GroupViewController();
    ~GroupViewController() override;

    // Set by the opener before the view loads; absent or not a list gives an empty drop-down.
    const plat::JsonValue &firstArray() const { return firstArray_; }
    void setFirstArray(const plat::JsonValue &records) { firstArray_ = records; }
    const plat::JsonValue &sortArray() const { return sortArray_; }
    void setSortArray(const plat::JsonValue &records) { sortArray_ = records; }

    void viewDidLoad() override;
    void requestData() {}

    // The fixed offer row shared with the coupon list.
    static void fillOfferRow(GroupTableViewCell &cell);
    static std::shared_ptr<GroupTableViewCell> offerCell(plat::TableView &tableView);

    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    std::shared_ptr<SegListView> segView() const { return segView_; }
    SampleRefresh *refresh() const { return refresh_.get(); }

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    void seg();

    plat::JsonValue firstArray_;
    plat::JsonValue sortArray_;
    QStringList dataArray_;
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<SegListView> segView_;
    std::unique_ptr<SampleRefresh> refresh_;
};
