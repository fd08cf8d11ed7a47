#pragma once

#include "ui/EditeTableViewCell.h"
#include "ui/FuUIViewViewController.h"

#include "platform/view/TableView.h"

#include <memory>

// An earlier registration form, pushed only by the earlier login form: a grouped table of six form
// rows (user name, e-mail, password twice, area and estate) and the register button. It sends and
// stores nothing.
class RegisteViewController : public FuUIViewViewController,
                              public plat::TableViewDataSource,
                              public plat::TableViewDelegate,
                              public EditeTableViewCellDelegate {
public:
    RegisteViewController();
    ~RegisteViewController() override;
    // Titled "快速注册".
    static std::shared_ptr<RegisteViewController> initWithNibName(const QString &nibName = {},
                                                                  const QString &bundle = {});

    void viewDidLoad() override;

    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    void setListView(std::shared_ptr<plat::TableView> listView) { listView_ = std::move(listView); }

    // The register button: nothing.
    void click();

    // Table
    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForFooterInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::View> viewForFooterInSection(plat::TableView &tableView, int section) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<plat::View> footer_;
};
