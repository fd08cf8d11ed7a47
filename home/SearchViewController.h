#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "store/DataItem.h"
#include "ui/FuUIViewViewController.h"
#include "ui/HeadSearchView.h"

#include <QList>

#include <memory>
#include <vector>

namespace plat {
class Button;
}

// The search screen: the search field in the navigation bar, a grid of search classes from the
// server and under it the terms searched before ("OldRecord", oldest first, with
// "清除历史记录" as the last row). A typed term, a history term or a class opens the card list;
// the microphone opens spoken search.
class SearchViewController : public FuUIViewViewController,
                             public HeadSearchViewDelegate,
                             public plat::TableViewDataSource,
                             public plat::TableViewDelegate {
public:
    SearchViewController();
    ~SearchViewController() override;

    void viewDidLoad() override;

    void startSearchContent(const QString &text) override;
    void jumpToYUYin() override;
    void jumpToTheList(const plat::Button &button);

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

    std::shared_ptr<HeadSearchView> searchView() const { return searchView_; }
    std::shared_ptr<plat::TableView> historyTable() const { return historyTable_; }
    const std::vector<std::shared_ptr<plat::Button>> &classButtons() const { return classButtons_; }
    const QList<plat::JsonValue> &classDataArray() const { return classDataArray_; }
    // The history items followed by the clear row (absent once cleared).
    const QList<DataItem> &oldDataArray() const { return oldDataArray_; }
    bool hasClearRow() const { return hasClearRow_; }

private:
    void layoutClasses();
    void push(const plat::ViewControllerPtr &screen);

    std::shared_ptr<HeadSearchView> searchView_;
    std::shared_ptr<plat::TableView> historyTable_;
    std::vector<std::shared_ptr<plat::Button>> classButtons_;
    QList<plat::JsonValue> classDataArray_;
    QList<DataItem> oldDataArray_;
    bool hasClearRow_ = true;
    Requests requests_;
};
