#pragma once

#include "account/LoginInputrCell.h"
#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"

#include <functional>
#include <memory>

namespace plat {
class ImageView;
}

// The login screen: a grouped table with the user-name and password rows, the login button,
// "忘记密码?", the remember-me mark and the way to registration. A successful login writes and
// saves the user record, then calls dismissBlock(true); the screen never closes itself then.
class QORLoginViewController : public FuUIViewViewController,
                               public plat::TableViewDataSource,
                               public plat::TableViewDelegate,
                               public LoginInputrCellDelegate {
public:
    using DismissBlock = std::function<void(bool)>;

    QORLoginViewController();
    ~QORLoginViewController() override;

    void viewDidLoad() override;

    DismissBlock dismissBlock() const { return dismissBlock_; }
    void setDismissBlock(DismissBlock block) { dismissBlock_ = std::move(block); }
    std::shared_ptr<plat::TableView> loginTable() const { return loginTable_; }
    RequestOperation loginOperation() const { return loginOperation_; }
    std::shared_ptr<plat::ImageView> rememberImg() const { return rememberImg_; }
    bool rememberIS() const { return rememberIS_; }

    void loginNow();
    void rememberMe();
    void fogetTheSecury();
    void resigte();

    // Table
    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(plat::TableView &tableView, int section) override;
    std::optional<double> heightForFooterInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::View> viewForHeaderInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::View> viewForFooterInSection(plat::TableView &tableView, int section) override;

private:
    std::shared_ptr<plat::TextField> fieldAtRow(int row) const;
    void loginReplied(const QString &sentUserName, const plat::JsonValue &reply);
    // A reply value as the record keeps it: text as it is, numbers as their text when they are
    // sane integers or short decimals, "" for anything else.
    static QString recordText(const plat::JsonValue &value);
    // A whole number of a reply value ("%d" of its integer part), 0 when it is out of range.
    static QString recordInteger(const plat::JsonValue &value);
    void showRememberMark();

    DismissBlock dismissBlock_;
    std::shared_ptr<plat::TableView> loginTable_;
    RequestOperation loginOperation_;
    Requests requests_;
    std::shared_ptr<plat::ImageView> rememberImg_;
    std::shared_ptr<plat::View> header_, footer_;
    bool rememberIS_ = true;
    bool closed_ = false; // dismissed by the back button, or the login has been handed over
};

// The login gate: presents the login screen in its own FuNavigationViewController over
// `presenter`. `callback` is called only with true, after a successful login has been saved;
// it must dismiss the login screen. The back button closes the screen without calling it.
// Nothing happens without a presenter.
void presentLoginScreen(const plat::ViewControllerPtr &presenter, std::function<void(bool)> callback);
// The login gate with nothing after it: after a successful login the login screen is only
// dismissed and the user taps again. Nothing happens without a presenter.
void presentLoginGate(const plat::ViewControllerPtr &presenter);
