#pragma once

#include "cards/JifenCell.h"
#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/PagedList.h"

#include <QJsonArray>

#include <memory>

// The points shop: pages of 15 items (picture, title, points); an item's "详情" opens its
// redeem screen. Pages are asked one at a time, up to and including the last one.
class JIfenShopViewController : public FuUIViewViewController,
                                public PagedList<QJsonArray>,
                                public plat::TableViewDataSource,
                                public plat::TableViewDelegate,
                                public JifenCellDelegate {
public:
    JIfenShopViewController();
    ~JIfenShopViewController() override;

    void viewDidLoad() override;
    RequestOperation requestData(int page, ReadingCompletion completion);
    void theSoreDetail(JifenCell &cell) override;

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    void pageReplied(const plat::JsonValue &reply);

};
