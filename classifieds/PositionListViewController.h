#pragma once

#include "ui/FuUIViewViewController.h"
#include "ui/SampleRefresh.h"
#include "platform/view/TableView.h"
#include "platform/view/TextField.h"

#include <QStringList>

#include <memory>
#include <set>


// The job list "招聘信息": a search field that only closes the keyboard, 20 fixed sample rows
// that each open the job detail and keep their tick once tapped, and a publish button that
// opens the job-offer form. Nothing is sent.
class PositionListViewController : public FuUIViewViewController,
                                   public plat::TableViewDataSource,
                                   public plat::TableViewDelegate,
                                   public plat::TextFieldDelegate {
public:
    static constexpr int kRows = 20;

    PositionListViewController();
    ~PositionListViewController() override;

    void viewDidLoad() override;

    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    std::shared_ptr<plat::TextField> searchField() const { return searchField_; }
    SampleRefresh *pager() const { return pager_.get(); }
    // Whether row `row` has been tapped (its check mark shows).
    bool isChecked(int row) const { return checked_.count(row) > 0; }

    void theSearch();
    void addTheRightBtn();
    void publishYourNeed();

    bool textFieldShouldReturn(plat::TextField &textField) override;

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<plat::TextField> searchField_;
    std::unique_ptr<SampleRefresh> pager_;
    QStringList dataArray_;
    std::set<int> checked_;
};
