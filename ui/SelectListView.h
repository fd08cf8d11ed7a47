#pragma once

#include "platform/core/Json.h"
#include "platform/view/TableView.h"
#include "platform/view/View.h"

#include <QString>

#include <memory>

// What the choice panel reports; both operations are optional (the defaults do nothing).
class SelectListViewDelegate {
public:
    virtual ~SelectListViewDelegate() = default;
    // A choice of a one-column list: the chosen record and the panel's selectLabelIndex.
    virtual void seclectTheMaxClass(const plat::JsonValue &record, int index)
    {
        (void)record;
        (void)index;
    }
    // A choice of a two-column list: a first- or second-column record and selectLabelIndex.
    virtual void seclectTheMinClass(const plat::JsonValue &record, int index)
    {
        (void)record;
        (void)index;
    }
};

// The panel that drops under the filter bar: a dimmed backdrop (a tap on it removes the panel)
// with one column of choices, or two when any choice has sub-choices (`minClass`). Choice
// records are read for `name`, `id` and `minClass`; anything else about them is left alone.
//
// Use: set classArray and selectLabelIndex, call loadTheTableViewList, add the panel to the
// screen's view. A choice removes the panel and reports to the delegate; the panel keeps its
// fields until the next load, which starts afresh (nothing of an earlier list is remembered).
class SelectListView : public plat::View {
public:
    static constexpr int kLeftTableTag = 10000;
    static constexpr int kRightTableTag = 20000;

    explicit SelectListView(const QRectF &frame) : plat::View(frame) {}
    ~SelectListView() override;
    static std::shared_ptr<SelectListView> initWithFrame(const QRectF &frame);

    // Rebuilds the columns from classArray and selectLabelIndex. An empty district list
    // (selectLabelIndex 1) alerts "暂无商区敬请期待" and loads the empty panel all the same.
    void loadTheTableViewList();
    // Removes the panel from its superview (the backdrop's tap action).
    void removeSelf();
    void refreshTheTable() {}

    int selectLabelIndex() const { return selectLabelIndex_; }
    void setSelectLabelIndex(int index) { selectLabelIndex_ = index; }
    std::shared_ptr<SelectListViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SelectListViewDelegate> &delegate) { delegate_ = delegate; }
    // The choice records; anything but an array counts as an empty list.
    plat::JsonValue classArray() const { return classArray_; }
    void setClassArray(const plat::JsonValue &records);

    int number() const { return number_; }
    int selectIndex() const { return selectIndex_; }
    int leftTableSelectIndex() const { return leftTableSelectIndex_; }
    QString leftString() const { return leftString_; }
    std::shared_ptr<plat::TableView> leftTableView() const { return leftTableView_; }
    std::shared_ptr<plat::TableView> rightTableView() const { return rightTableView_; }
    std::shared_ptr<plat::View> backdrop() const { return backdrop_; }

private:
    class Tables;
    friend class Tables;
    void build();
    int rowCount(const plat::TableView &table) const;
    plat::JsonValue subChoices() const;
    std::shared_ptr<plat::TableViewCell> cellFor(plat::TableView &table, int row);
    void didSelect(plat::TableView &table, int row);

    int number_ = 1;
    int selectIndex_ = 0;
    int leftTableSelectIndex_ = 0;
    std::shared_ptr<plat::TableView> leftTableView_, rightTableView_;
    QString leftString_;
    int selectLabelIndex_ = 0;
    std::weak_ptr<SelectListViewDelegate> delegate_;
    plat::JsonValue classArray_{QJsonArray()};
    std::shared_ptr<plat::View> backdrop_;
    std::shared_ptr<Tables> tables_;
};
