/*
 * Declares the message list: a table controller that serves as its own data source and delegate
 * and takes its paging from PagedList<>. The delegate is held weakly, so setting one does not keep
 * it alive, and delegate() returns null once it is gone. requests_ goes with every delete request
 * that deleteRow sends.
 */
#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/OverlayRequest.h"
#include "ui/PagedList.h"

#include <QList>

#include <memory>

// Receivers override readTheMessage. The default ignores the count.
class FirstMessageViewControllerDelegate {
public:
    virtual ~FirstMessageViewControllerDelegate() = default;
    virtual void readTheMessage(int count) { (void)count; }
};

// The signed-in user's messages, 15 a page: a tap opens the message, a swipe deletes it.
class FirstMessageViewController : public FuUIViewViewController,
                                   public PagedList<>,
                                   public plat::TableViewDataSource,
                                   public plat::TableViewDelegate {
public:
    FirstMessageViewController();
    ~FirstMessageViewController() override;

    std::shared_ptr<FirstMessageViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FirstMessageViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // Returns 0 until viewDidLoad has attached the pager.
    int totalePage() const { return pager_ ? pager_->totalPage() : 0; }

    void viewDidLoad() override;
    // Sends the delete of one message.
    void deleteMyOrderWithId(const QString &messageId);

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
    // Handed to ListPager::attachedTo in viewDidLoad as the fetch for a page.
    RequestOperation requestData(int page, ReadingCompletion completion);
    // Handed to ListPager::attachedTo as the receiver of each page's reply.
    void pageReplied(const plat::JsonValue &reply);

    std::weak_ptr<FirstMessageViewControllerDelegate> delegate_;
    // Passed to deleteOfTakenRow for each delete.
    Requests requests_;
};
