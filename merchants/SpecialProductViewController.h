#pragma once

#include "app/FuUIViewViewController.h"
#include "merchants/FootPrintCell.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/TableView.h"
#include "store/DataItem.h"

#include <QList>

// The two-to-a-row list. With `type` "3" it shows the browsing footprints of the device (the
// table "FootRecord"), opens the card or activity detail of a tapped footprint, and clears them
// all from its navigation-bar button.
class SpecialProductViewController : public FuUIViewViewController,
                                     public plat::TableViewDataSource,
                                     public plat::TableViewDelegate,
                                     public FootPrintCellDelegate,
                                     public plat::ActionSheetDelegate {
public:
    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }
    const QList<DataItem> &dataArray() const { return dataArray_; }
    std::shared_ptr<plat::TableView> listView() const { return listView_; }

    void viewDidLoad() override;
    // The clear button on the right of the navigation bar.
    void loadTheNavButton();
    // Asks before clearing.
    void clearTheOldFoot();
    void clickedButtonAtIndex(plat::ActionSheet &actionSheet, int buttonIndex) override;
    // Opens a footprint by its type: "0" the card detail, "1" the activity detail.
    void jumpToTheDetailWithType(const QString &type, const QString &selfId);

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

    void leftClickTheFootCell(FootPrintCell &cell) override;
    void rightClickTheFootCell(FootPrintCell &cell) override;

private:
    void openItem(FootPrintCell &cell, int side);

    QString type_;
    QList<DataItem> dataArray_;
    std::shared_ptr<plat::TableView> listView_;
};
