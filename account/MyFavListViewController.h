#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/OverlayRequest.h"
#include "ui/PagedList.h"

#include <QList>

#include <memory>

// The signed-in user's favourites (cards, activities, merchants), 15 a page, in the card row
// cell: a tap opens the card, activity or merchant detail, a swipe deletes the favourite.
class MyFavListViewController : public FuUIViewViewController,
                                public PagedList<>,
                                public plat::TableViewDataSource,
                                public plat::TableViewDelegate {
public:
    MyFavListViewController();
    ~MyFavListViewController() override;

    void viewDidLoad() override;
    // Sends the delete of one favourite (its `cid`).
    void deleteMyOrderWithId(const QString &favouriteId);

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void commitEditingStyle(plat::TableView &tableView, plat::TableViewCellEditingStyle style,
                            const plat::IndexPath &indexPath) override;

private:
    // Sends the delete of row `id`; a failure or refusal puts `removed` back (none: at -1).
    void deleteRow(const QString &id, const RemovedRow &removed);
    RequestOperation requestData(int page, ReadingCompletion completion);
    void pageReplied(const plat::JsonValue &reply);

    Requests requests_;
};
