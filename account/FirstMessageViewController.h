#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/ListPager.h"

#include <QList>

#include <memory>

class FirstMessageViewControllerDelegate {
public:
    virtual ~FirstMessageViewControllerDelegate() = default;
    virtual void readTheMessage(int count) { (void)count; }
};

// The signed-in user's messages, 15 a page: a tap opens the message, a swipe deletes it.
class FirstMessageViewController : public FuUIViewViewController,
                                   public plat::TableViewDataSource,
                                   public plat::TableViewDelegate {
public:
    FirstMessageViewController();
    ~FirstMessageViewController() override;

    std::shared_ptr<FirstMessageViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FirstMessageViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    RequestOperation requestListOpeartion() const { return requestListOpeartion_; }
    const QList<plat::JsonValue> &dataArray() const { return dataArray_; }
    std::shared_ptr<ListPager> pager() const { return pager_; }
    // The next page to ask, and the page count of the last reply.
    int currentPage() const { return pager_ ? pager_->currentPage() : 1; }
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
    RequestOperation requestData(int page, RequestCompletionBlock completion);
    void pageReplied(const plat::JsonValue &reply);

    QList<plat::JsonValue> dataArray_;
    std::shared_ptr<ListPager> pager_;
    std::weak_ptr<FirstMessageViewControllerDelegate> delegate_;
    std::shared_ptr<plat::TableView> listView_;
    RequestOperation requestListOpeartion_;
};
