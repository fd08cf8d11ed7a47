#pragma once

#include "cards/JifenCell.h"
#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"

#include <QJsonArray>

#include <memory>

class ListPager;

// The points shop: pages of 15 items (picture, title, points); an item's "详情" opens its
// redeem screen. Pages are asked one at a time, up to and including the last one.
class JIfenShopViewController : public FuUIViewViewController,
                                public plat::TableViewDataSource,
                                public plat::TableViewDelegate,
                                public JifenCellDelegate {
public:
    JIfenShopViewController();
    ~JIfenShopViewController() override;

    void viewDidLoad() override;
    RequestOperation requestData(int page, RequestCompletionBlock completion);
    void theSoreDetail(JifenCell &cell) override;

    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    const QJsonArray &dataArray() const { return dataArray_; }
    std::shared_ptr<ListPager> pager() const { return pager_; }

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    void pageReplied(const plat::JsonValue &reply);

    QJsonArray dataArray_;
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<ListPager> pager_;
    RequestOperation requestListOpeartion_;
};
