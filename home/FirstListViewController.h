/*
 * Declares the card list screen. Its three text properties feed the title and the page requests,
 * and the table, the pager and the filter ids live in the CardFilterList it attaches.
 */
#pragma once

#include "home/CardFilterList.h"
#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"

#include <QList>

#include <memory>

// The paged list of the chosen city's cards and activities for one category (`classId`) or one
// keyword (`searchStr`), titled `sTitle`, under the filter bar; a row opens the card detail.
class FirstListViewController : public FuUIViewViewController,
                                public plat::TableViewDataSource,
                                public plat::TableViewDelegate {
public:
    FirstListViewController();
    ~FirstListViewController() override;

    QString sTitle() const { return sTitle_; }
    // Read once in viewDidLoad; a later change does not retitle the screen.
    void setSTitle(const QString &title) { sTitle_ = title; }
    QString classId() const { return classId_; }
    // classId_ and searchStr_ are read on every page request, so a change applies from the next
    // page asked.
    void setClassId(const QString &id) { classId_ = id; }
    QString searchStr() const { return searchStr_; }
    void setSearchStr(const QString &text) { searchStr_ = text; }

    void viewDidLoad() override;

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

    const QList<plat::JsonValue> &dataArray() const { return dataArray_; }
    std::shared_ptr<CardFilterList> filterList() const { return filterList_; }
    // Both return null until viewDidLoad has attached the filter list.
    std::shared_ptr<plat::TableView> listView() const { return filterList_ ? filterList_->listView() : nullptr; }
    std::shared_ptr<ListPager> pager() const { return filterList_ ? filterList_->pager() : nullptr; }

private:
    // Handed to CardFilterList::attachedTo as the pager's request, reply and clear hooks.
    RequestOperation requestData(int page, ReadingCompletion completion);
    void pageReplied(const plat::JsonValue &reply);
    void listCleared();

    QString sTitle_, classId_, searchStr_;
    // Rows of every page taken so far; emptied when a filter choice restarts the list.
    QList<plat::JsonValue> dataArray_;
    std::shared_ptr<CardFilterList> filterList_;
};
