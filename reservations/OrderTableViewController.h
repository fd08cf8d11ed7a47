#pragma once

#include "net/LQHttpClient.h"
#include "platform/core/Json.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/PagedList.h"

#include <QList>

#include <memory>

// The reservation merchants, 15 a page (partnerList by `type`): "0" meal packages ("订餐列表"),
// a row opening the package; "1" restaurants taking table bookings ("订座列表"), a row opening
// the booking form with the deposit. Any other type: no title, rows that open nothing. Rows are
// MemCarCells of 100 points; deposits show with their cents ("订金￥12.35").
class OrderTableViewController : public FuUIViewViewController,
                                 public PagedList<>,
                                 public plat::TableViewDataSource,
                                 public plat::TableViewDelegate {
public:
    OrderTableViewController();
    ~OrderTableViewController() override;

    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }

    void viewDidLoad() override;

    int totalePage() const { return pager_ ? pager_->totalPage() : 0; }

    // A row's deposit as two-decimal text ("0.00" when it has none).
    static QString depositText(const plat::JsonValue &row);

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    RequestOperation requestData(int page, ReadingCompletion completion);
    void pageReplied(const plat::JsonValue &reply);

    QString type_;
};
