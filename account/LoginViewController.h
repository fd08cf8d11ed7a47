#pragma once

#include "ui/EditeTableViewCell.h"
#include "ui/FuUIViewViewController.h"

#include "platform/view/TableView.h"

#include <memory>

namespace plat {
class ImageView;
}

// An earlier login form, kept beside the live login screen and opened by nothing: a grouped table
// of "账户名" and "密码" form rows, "记住密码" with its check mark, "忘记密码？" and the login button,
// and a "注册" bar button that pushes the earlier registration form. It sends and stores nothing.
class LoginViewController : public FuUIViewViewController,
                            public plat::TableViewDataSource,
                            public plat::TableViewDelegate,
                            public EditeTableViewCellDelegate {
public:
    LoginViewController();
    ~LoginViewController() override;
    // Titled "登录".
    static std::shared_ptr<LoginViewController> initWithNibName(const QString &nibName = {}, const QString &bundle = {});

    void viewDidLoad() override;
    void addTheRightBtn();

    bool isCheck() const { return isCheck_; }
    std::shared_ptr<plat::ImageView> checkBox() const { return checkBox_; }
    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    void setListView(std::shared_ptr<plat::TableView> listView) { listView_ = std::move(listView); }

    // The check mark's tap: flips "记住密码".
    void check();
    // The "注册" bar button: pushes the registration form.
    void registeTheOwner();
    // The login button and the "忘记密码？" label: nothing.
    void click();
    void forgetClick();
    // From a form row's check box: nothing.
    void getTheHouseOwner(int index) override;

    // Table
    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForFooterInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::View> viewForFooterInSection(plat::TableView &tableView, int section) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    bool isCheck_ = false;
    std::shared_ptr<plat::ImageView> checkBox_;
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<plat::View> footer_;
};
