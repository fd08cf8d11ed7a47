#pragma once

#include "account/LoginInputrCell.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"

#include <memory>

class ChangeNickNameViewControllerDelegate {
public:
    virtual ~ChangeNickNameViewControllerDelegate() = default;
    virtual void theChangeNickName(const QString &nickName) { (void)nickName; }
    // Whether theChangeNickName is answered (the screen checks before it calls).
    virtual bool respondsToTheChangeNickName() const { return false; }
};

// The nickname screen: one input row and "提交". The field takes at most the length of a name the
// user record keeps (StoredValue::kMaxNameLength), so the nickname stored and sent is the one the
// field shows. A non-empty text goes to the delegate as typed and the screen pops itself; an empty
// one alerts.
class ChangeNickNameViewController : public FuUIViewViewController,
                                     public plat::TableViewDataSource,
                                     public plat::TableViewDelegate,
                                     public LoginInputrCellDelegate {
public:
    ChangeNickNameViewController();
    ~ChangeNickNameViewController() override;

    void viewDidLoad() override;

    std::shared_ptr<ChangeNickNameViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ChangeNickNameViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<plat::TableView> loginTable() const { return loginTable_; }

    void submiteNow();

    // Input cell: the text is only kept by the field.
    void getTheTextfieldString(const QString &text) override;
    bool respondsToGetTheTextfieldString() const override { return true; }

    // Table
    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    std::optional<double> heightForFooterInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::View> viewForFooterInSection(plat::TableView &tableView, int section) override;

private:
    std::weak_ptr<ChangeNickNameViewControllerDelegate> delegate_;
    std::shared_ptr<plat::TableView> loginTable_;
    std::shared_ptr<plat::View> footer_;
};
