#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/PagedList.h"

#include <QJsonArray>

#include <memory>

// The user's orders ("0"), consumption records ("1") or refund records ("2"), by `state`, paged
// by pulling. An order or consumption record opens its detail; refund records open nothing.
class MyAccountListViewController : public FuUIViewViewController,
                                    public PagedList<QJsonArray>,
                                    public plat::TableViewDataSource,
                                    public plat::TableViewDelegate {
public:
    MyAccountListViewController();
    ~MyAccountListViewController() override;

    void viewDidLoad() override;

    // The list kind; set before the screen loads.
    QString state() const { return state_; }
    void setState(const QString &state) { state_ = state; }

    // Puts the pull-to-refresh header and footer on the list; both start at once and ask the
    // first page.
    void addHeaderView();
    // Asks the page `page` of the list.
    RequestOperation requestData(int page, ReadingCompletion completion);
    // Unused: a search button that does nothing.
    void loadTheNavButton();
    void searchTheNearBy() {}

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    void pageReplied(const plat::JsonValue &reply);

    QString state_;
};
