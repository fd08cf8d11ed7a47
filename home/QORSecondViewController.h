#pragma once

#include "home/CardFilterList.h"
#include "net/LQHttpClient.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/TableView.h"
#include "platform/view/ViewController.h"

#include <QList>

#include <memory>

namespace plat {
class Button;
}

// The nearby tab's root screen: the chosen city's cards near the user in the server's groups
// (a heading with name and distance; at most two cards and "查看其它%d张卡信息" until the group
// is opened), under the filter bar, with the footprint button floating above the list. Reloads
// from page 1 on a filter choice and on "ChangeCityNow".
class QORSecondViewController : public plat::ViewController,
                                public plat::TableViewDataSource,
                                public plat::TableViewDelegate {
public:
    QORSecondViewController();
    ~QORSecondViewController() override;

    void viewDidLoad() override;
    void changTheCityNow(const plat::Notification &notification);

    int numberOfSectionsInTableView(plat::TableView &tableView) override;
    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::View> viewForHeaderInSection(plat::TableView &tableView, int section) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

    const QList<plat::JsonValue> &dataArray() const { return dataArray_; }
    std::shared_ptr<CardFilterList> filterList() const { return filterList_; }
    std::shared_ptr<plat::TableView> listView() const { return filterList_ ? filterList_->listView() : nullptr; }
    std::shared_ptr<ListPager> pager() const { return filterList_ ? filterList_->pager() : nullptr; }
    std::shared_ptr<plat::Button> footprintButton() const { return footprintButton_; }

private:
    RequestOperation requestData(int page, ReadingCompletion completion);
    void pageReplied(const plat::JsonValue &reply);
    void listCleared();
    // The row of the "more" line of a group, or -1 when the group shows all its cards.
    int moreRow(int section) const;

    QList<plat::JsonValue> dataArray_;
    std::shared_ptr<CardFilterList> filterList_;
    std::shared_ptr<plat::Button> footprintButton_;
};
