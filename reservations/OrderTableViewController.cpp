/*
 * Shows a paged list of reservation merchants for type_ and opens a detail screen when a row is
 * tapped. viewDidLoad sets the title by type, adds the list table and attaches a ListPager. The
 * pager calls requestData for each page and pageReplied with each reply, and takePage moves the
 * reply's rows into dataArray_, which the data source methods read. Each row is a MemCarCell
 * filled from the row's JSON fields. A tap pushes the booking form for type "1" or the package
 * detail for type "0".
 */
#include "reservations/OrderTableViewController.h"

#include "platform/core/Image.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/widgets/WebImage.h"
#include "reservations/OrderDannerDetailViewController.h"
#include "reservations/OrderTableDetailViewController.h"
#include "reservations/ReservationOrder.h"
#include "ui/HUDHelpers.h"
#include "ui/MemCarCell.h"

OrderTableViewController::OrderTableViewController() = default;
OrderTableViewController::~OrderTableViewController() = default;

void OrderTableViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // Only "0" and "1" set a title; any other type leaves it unset.
    if (type_ == QLatin1String("0"))
        setTitle(QStringLiteral("订餐列表"));
    else if (type_ == QLatin1String("1"))
        setTitle(QStringLiteral("订座列表"));
    // dataArray_ is emptied before the pager is attached and starts loading pages into it.
    dataArray_.clear();
    auto self = sharedSelf(this);
    listView_ = addListTable(self);
    pager_ = ListPager::attachedTo(listView_, self, &OrderTableViewController::requestData,
                                   &OrderTableViewController::pageReplied);
}

RequestOperation OrderTableViewController::requestData(int page, ReadingCompletion completion)
{
    // The page number goes to the server as text together with the type, and the completion is
    // wrapped by behindOverlay over this screen's view.
    return LQHttpClient::ShareLQHttpClient().theOrderDannerListWithstate(
        type_, QString::number(page), behindOverlay(view(), std::move(completion)));
}

void OrderTableViewController::pageReplied(const plat::JsonValue &reply)
{
    // When takePage returns false, the table is not reloaded and a "暂无数据" toast shows instead.
    if (pager_->takePage(reply, dataArray_)) {
        listView_->reloadData();
        return;
    }
    showToast(view(), QStringLiteral("暂无数据"));
}

QString OrderTableViewController::depositText(const plat::JsonValue &row)
{
    // When Money::cents yields no value, 0 cents is used, shown by Money::text as "0.00".
    return Money::text(Money::cents(row["deposit"]).value_or(0));
}

int OrderTableViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::shared_ptr<plat::TableViewCell> OrderTableViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                     const plat::IndexPath &indexPath)
{
    const QString identifier = QStringLiteral("cell1");
    // Cells are reused under "cell1". A reused cell of another type, or no reused cell at all,
    // gives a new MemCarCell.
    auto cell = std::dynamic_pointer_cast<MemCarCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = MemCarCell::initWithStyle(plat::TableViewCellStyle::Default, identifier);
    // A row outside dataArray_ gets the dequeued cell back unfilled.
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return cell;
    const plat::JsonValue &row = dataArray_[indexPath.row];
    // A cell showing the same row again (a reload) keeps its picture and its download.
    const QString picture = LQHttpClient::ShareLQHttpClient().pictureURL(row["image"].string());
    // The image is set again when the URL is empty or differs from the view's current URL. A
    // matching non-empty URL keeps its running download, and "moren" shows until a new picture
    // loads.
    if (picture.isEmpty() || plat::imageURL(*cell->cardImgView()) != picture)
        plat::setImageWithURL(*cell->cardImgView(), picture, plat::Image::named(QStringLiteral("moren")));
    // A missing positive rating shows the literal text "(null)%好评".
    cell->commentPercentLabel()->setText(row["positive"].string().isNull()
                                             ? QStringLiteral("(null)%好评")
                                             : row["positive"].string() + QStringLiteral("%好评"));
    cell->titleLabel()->setText(row["title"].text());
    cell->contentLabel()->setText(row["summary"].text());
    cell->numberLabel()->setText(QStringLiteral("订金￥") + depositText(row));
    return cell;
}

std::optional<double> OrderTableViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 100.0;
}

void OrderTableViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The row is deselected first; taps outside the data, or with no navigation controller, then
    // do nothing.
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size() || !navigationController())
        return;
    const plat::JsonValue &row = dataArray_[indexPath.row];
    // The booking form also receives the deposit text, for example "12.35". Types other than "0"
    // and "1" push nothing.
    if (type_ == QLatin1String("1")) {
        auto form = std::make_shared<OrderTableDetailViewController>();
        form->setClientId(row["id"].text());
        form->setTableTitle(row["title"].text());
        form->setMoney(depositText(row));
        navigationController()->pushViewController(form, true);
    } else if (type_ == QLatin1String("0")) {
        auto detail = std::make_shared<OrderDannerDetailViewController>();
        detail->setDannerId(row["id"].text());
        detail->setDannerTitle(row["title"].text());
        navigationController()->pushViewController(detail, true);
    }
}
