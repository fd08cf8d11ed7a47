#pragma once

#include "merchants/ActCollertionCell.h"
#include "merchants/FootPrintCell.h"
#include "merchants/SpecialProductCell.h"
#include "net/LQHttpClient.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/TableView.h"
#include "store/DataItem.h"
#include "ui/FuUIViewViewController.h"

#include <QJsonArray>
#include <QList>

class ListPager;

// The two-to-a-row list, by `type`: "1" the city's activities (paged from the server, 20 a page),
// "2" the special products of the merchant `clientId` (10 a page), "3" the browsing footprints of
// the device (the table "FootRecord") with a navigation-bar button that clears them. An activity
// opens the activity detail, a product the product detail, a footprint the card or activity
// detail by its type. Any other type gives an empty, untitled list.
class SpecialProductViewController : public FuUIViewViewController,
                                     public plat::TableViewDataSource,
                                     public plat::TableViewDelegate,
                                     public FootPrintCellDelegate,
                                     public SpecialProductCellDelegate,
                                     public ActCollertionCellDelegate,
                                     public plat::ActionSheetDelegate {
public:
    SpecialProductViewController();
    ~SpecialProductViewController() override;

    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }
    QString clientId() const { return clientId_; }
    void setClientId(const QString &id) { clientId_ = id; }
    // The footprints (type "3").
    const QList<DataItem> &dataArray() const { return dataArray_; }
    // The activities or products received (types "1" and "2"), in list order.
    const QJsonArray &items() const { return items_; }
    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    // Paging of types "1" and "2"; none for the others.
    std::shared_ptr<ListPager> pager() const { return pager_; }
    RequestOperation requestOperation() const { return requestOperation_; }

    void viewDidLoad() override;
    // Sends the page request of the mode for `page`.
    RequestOperation requestTheData(int page, ReadingCompletion completion);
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
    void theLeftClick(SpecialProductCell &cell) override;
    void theRightClick(SpecialProductCell &cell) override;
    void clickTheLeftBigImg(ActCollertionCell &cell) override;
    void clickTheRightBigImg(ActCollertionCell &cell) override;

private:
    bool isServerList() const;
    void pageReplied(const plat::JsonValue &reply);
    void openItem(plat::TableViewCell &cell, int side);
    std::shared_ptr<plat::TableViewCell> footCell(plat::TableView &tableView, qsizetype left);
    std::shared_ptr<plat::TableViewCell> activityCell(plat::TableView &tableView, qsizetype left);
    std::shared_ptr<plat::TableViewCell> productCell(plat::TableView &tableView, qsizetype left);

    QString type_;
    QString clientId_;
    QList<DataItem> dataArray_;
    QJsonArray items_;
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<ListPager> pager_;
    RequestOperation requestOperation_;
};
