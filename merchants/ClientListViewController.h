#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/PagedList.h"
#include "platform/core/StringConstant.h"

#include <QList>

#include <memory>
#include <vector>

class HeadScrollView;
namespace plat {
class Label;
class ScrollView;
}

// The merchant list "商家列表" of the older server actions: a strip of the sub-categories given
// in `minCategoryArray` (a fifth of the width each, the chosen one blue) over the merchants of
// the chosen one, 15 a page counted from 0, with the banner of page 0 above them. Without
// sub-categories there is no strip and the list shows the merchants of every category.
class ClientListViewController : public FuUIViewViewController,
                                 public PagedList<>,
                                 public plat::TableViewDataSource,
                                 public plat::TableViewDelegate {
public:
    static constexpr plat::StringConstant kReuseIdentifier = u"locallCell";

    ClientListViewController();
    ~ClientListViewController() override;

    // Set by the opener before the view loads: records {"name", "id"}.
    const plat::JsonValue &minCategoryArray() const { return minCategoryArray_; }
    void setMinCategoryArray(const plat::JsonValue &records) { minCategoryArray_ = records; }

    void viewDidLoad() override;

    // A strip label's tap: that sub-category from its first page.
    void refreshTheListView(int index);

    std::shared_ptr<plat::ScrollView> classScrollView() const { return classScrollView_; }
    const std::vector<std::shared_ptr<plat::Label>> &labelArray() const { return labelArray_; }
    std::shared_ptr<HeadScrollView> headView() const { return headView_; }
    QString categoryId() const { return categoryId_; }

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    void theClassScrollView();
    void startList();
    void emptyList();
    void pageReplied(const plat::JsonValue &reply, int page);

    plat::JsonValue minCategoryArray_;
    QString categoryId_;
    int generation_ = 0; // counts sub-category choices; a reply of an earlier one is dropped
    std::vector<std::shared_ptr<plat::Label>> labelArray_;
    std::shared_ptr<plat::ScrollView> classScrollView_;
    std::shared_ptr<HeadScrollView> headView_;
};
