#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/PagedList.h"
#include "platform/core/StringConstant.h"

#include <QList>

#include <memory>

class HeadScrollView;
class SegListView;

// The news list of one kind (`type` "1" to "8"): its title and table by kind, the categories
// asked from the older server API in a segment bar, and a chosen category's articles 20 a page
// from page 0 with the banner of page 0 above them. Kinds "1" and "2" load their first category
// by themselves, "3", "4", "5" and "8" wait for a tap on the bar, "6" and "7" list nothing. A
// row opens the article.
//
// Paging: each category gets its own pager (no pull-down; the footer asks the next page, and
// page 0 again when it failed). A reply counts only for the category it was asked for: after a
// switch, the earlier category's late rows, banner and page count are dropped.
class LocalNewsViewController : public FuUIViewViewController,
                                public PagedList<>,
                                public plat::TableViewDataSource,
                                public plat::TableViewDelegate {
public:
    static constexpr plat::StringConstant kReuseIdentifier = u"locallCell";
    static constexpr int kRowsPerPage = 20;

    LocalNewsViewController();
    ~LocalNewsViewController() override;

    // Set by the opener before the view loads.
    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }

    void viewDidLoad() override;

    void requestTheCategory();
    // Builds the segment bar over the categories received.
    void seg();
    // Makes `record` the current category and asks its page 0 (the bar's choice).
    void chooseCategory(const plat::JsonValue &record);
    // The banner at the top of the list.
    void theHeadView(const QList<plat::JsonValue> &records);

    std::shared_ptr<SegListView> segView() const { return segView_; }
    std::shared_ptr<HeadScrollView> headView() const { return headView_; }
    const QList<plat::JsonValue> &typeArray() const { return typeArray_; }
    const QList<plat::JsonValue> &imageArray() const { return imageArray_; }
    QString classId() const { return classId_; }

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    RequestOperation requestDataListWithId(const QString &categoryId, int page, ReadingCompletion completion);
    void pageReplied(const plat::JsonValue &reply, int page);

    QString type_;
    QList<plat::JsonValue> typeArray_;
    QList<plat::JsonValue> imageArray_;
    QString classId_;
    int generation_ = 0; // counts category choices; a reply of an earlier one is dropped
    std::shared_ptr<SegListView> segView_;
    std::shared_ptr<HeadScrollView> headView_;
    Requests requests_;
};
