#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "platform/view/TableViewCell.h"
#include "ui/FuUIViewViewController.h"
#include "ui/ListPager.h"
#include "platform/core/StringConstant.h"

#include <QList>

#include <memory>

namespace plat {
class Label;
}

// A points entry: what it was for and when on the left, the signed amount on the right.
class MyJIFenCell : public plat::TableViewCell {
public:
    MyJIFenCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<MyJIFenCell> initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    std::shared_ptr<plat::Label> leftUpLabel() const { return leftUpLabel_; }
    std::shared_ptr<plat::Label> leftDownLabel() const { return leftDownLabel_; }
    std::shared_ptr<plat::Label> rightUpLabel() const { return rightUpLabel_; }

    // Fills the row from an entry: "+N" green for `state` "1", "-N" red for "0", else no amount.
    void showEntry(const plat::JsonValue &entry);

private:
    void build();
    std::shared_ptr<plat::Label> leftUpLabel_, leftDownLabel_, rightUpLabel_;
};

// "我的积分": the signed-in user's points history (act=integral, state "1"), 15 a page through
// ListPager, under the balance of the user record; a tap on the header opens the points shop.
class MyJiFenViewController : public FuUIViewViewController,
                              public plat::TableViewDataSource,
                              public plat::TableViewDelegate {
public:
    static constexpr plat::StringConstant kReuseIdentifier = u"cell";

    MyJiFenViewController();
    ~MyJiFenViewController() override;

    void viewDidLoad() override;
    void jumptoJifenShop();
    // "当前积分:N分" with only the number in `color`.
    static void showColorLabelWithNum(const QString &num, plat::Label &label, const QColor &color);

    std::shared_ptr<plat::TableView> tableView() const { return tableView_; }
    std::shared_ptr<ListPager> pager() const { return pager_; }
    const QList<plat::JsonValue> &dataArray() const { return dataArray_; }
    // The section header as last built.
    std::shared_ptr<plat::View> headerView() const { return headerView_; }
    std::shared_ptr<plat::Label> balanceLabel() const { return balanceLabel_; }

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::View> viewForHeaderInSection(plat::TableView &tableView, int section) override;

private:
    RequestOperation requestData(int page, ReadingCompletion completion);
    void pageReplied(const plat::JsonValue &reply);

    QList<plat::JsonValue> dataArray_;
    std::shared_ptr<plat::TableView> tableView_;
    std::shared_ptr<ListPager> pager_;
    std::shared_ptr<plat::View> headerView_;
    std::shared_ptr<plat::Label> balanceLabel_;
};
