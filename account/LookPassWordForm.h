#pragma once

#include "account/LoginInputrCell.h"
#include "platform/view/Button.h"
#include "ui/FuUIViewViewController.h"
#include "platform/view/TableView.h"

#include <memory>

// The form the password-recovery steps share: a grouped table of input rows ("loginCell", no
// row delegate) and a 100-high footer holding the step's controls.
class LookPassWordForm : public FuUIViewViewController,
                         public plat::TableViewDataSource,
                         public plat::TableViewDelegate,
                         public LoginInputrCellDelegate {
public:
    void viewDidLoad() override;
    // The step's button.
    virtual void loginNow() = 0;

    std::shared_ptr<plat::TableView> loginTable() const { return loginTable_; }
    void setLoginTable(std::shared_ptr<plat::TableView> table) { loginTable_ = std::move(table); }
    // The field of a row (null when the row is not shown).
    std::shared_ptr<plat::TextField> fieldAtRow(int row) const;

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    std::optional<double> heightForFooterInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::View> viewForFooterInSection(plat::TableView &tableView, int section) override;

protected:
    virtual int rowCount() const = 0;
    // Sets up a row's field (placeholder, secure entry).
    virtual void configureField(plat::TextField &field, int row) = 0;
    // Adds the step's controls to the footer.
    virtual void buildFooter(plat::View &footer) = 0;
    // A themed button that runs `action` on this screen.
    std::shared_ptr<plat::Button> actionButton(const QRectF &frame, const QString &title, void (LookPassWordForm::*action)());

private:
    std::shared_ptr<plat::TableView> loginTable_;
    std::shared_ptr<plat::View> footer_;
};
