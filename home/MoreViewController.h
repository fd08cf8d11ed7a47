#pragma once

#include "net/LQHttpClient.h"
#include "platform/core/Json.h"
#include "platform/view/TableView.h"
#include "platform/view/View.h"
#include "ui/FuUIViewViewController.h"

#include <QList>

#include <memory>

namespace plat {
class Button;
class ScrollView;
} // namespace plat

class MoreSelectView;

class MoreSelectViewDelegate {
public:
    virtual ~MoreSelectViewDelegate() = default;
    // A sub-category button of the panel was tapped; `tag` is its index in the group.
    virtual void jumpToTheList(MoreSelectView &panel, int tag)
    {
        (void)panel;
        (void)tag;
    }
};

// One group panel of the categories: icon, name and the sub-category buttons, three a row.
class MoreSelectView : public plat::View {
public:
    explicit MoreSelectView(const QRectF &frame) : plat::View(frame) {}
    static std::shared_ptr<MoreSelectView> initWithFrame(const QRectF &frame);
    // The panel's height for a group of `count` sub-categories.
    static double heightFor(qsizetype count);

    std::shared_ptr<MoreSelectViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<MoreSelectViewDelegate> &delegate) { delegate_ = delegate; }
    void addTheSubView(const plat::JsonValue &group);
    void clickTheClass(int tag);

private:
    std::weak_ptr<MoreSelectViewDelegate> delegate_;
};

// "更多分类": every card category from act=cates in group panels; a sub-category opens the card
// list for it.
class MoreViewController : public FuUIViewViewController, public MoreSelectViewDelegate {
public:
    void viewDidLoad() override;
    void requestData();
    // The categories' reply, once the overlay has hidden: the panels, or the toast "暂无更多分类".
    void takeReply(const plat::JsonValue &reply);
    void loadTheView(const plat::JsonValue &groups);
    void jumpToTheList(MoreSelectView &panel, int tag) override;

    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    plat::JsonValue dic() const { return dic_; }
    RequestOperation requestOperation() const { return requestOperation_; }

private:
    plat::JsonValue dic_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    RequestOperation requestOperation_;
    Requests requests_;
};

// The older one-level category list (act=category). Nothing of the app opens it.
class FirstMoreViewController : public FuUIViewViewController,
                                public plat::TableViewDataSource,
                                public plat::TableViewDelegate {
public:
    void viewDidLoad() override;
    void requestData();
    // The list's reply, once the overlay has hidden: its rows, or the toast "暂无数据" for "202".
    void takeReply(const plat::JsonValue &reply);

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

    std::shared_ptr<plat::TableView> tableView() const { return tableView_; }
    const QList<plat::JsonValue> &dataArray() const { return dataArray_; }

private:
    QList<plat::JsonValue> dataArray_;
    std::shared_ptr<plat::TableView> tableView_;
    Requests requests_;
};
