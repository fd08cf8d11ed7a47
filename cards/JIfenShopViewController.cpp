/*
 * Lists the points shop as a paged table and opens the redeem screen for a chosen row. viewDidLoad
 * attaches a ListPager to the table, which calls requestData for each page and hands every reply
 * to pageReplied, where the pager's takePage fills dataArray_. The data source reads dataArray_ by
 * row. Each cell gets this controller as its delegate, so a tap on its "详情" button comes back to
 * theSoreDetail, which pushes DuiHuanViewController with the row's id and title.
 */
#include "cards/JIfenShopViewController.h"

#include "cards/DuiHuanViewController.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/widgets/WebImage.h"
#include "ui/HUDHelpers.h"
#include "ui/ListPager.h"
#include "platform/core/StringConstant.h"

namespace {
// The same identifier is used to dequeue and to create cells, so recycled rows are found again.
constexpr plat::StringConstant kJifenCellIdentifier = u"cell1";
} // namespace

JIfenShopViewController::JIfenShopViewController() = default;
JIfenShopViewController::~JIfenShopViewController() = default;

void JIfenShopViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("积分商城"));
    auto self = sharedSelf(this);
    listView_ = addListTable(self);
    // The pager calls requestData with a page number and routes each reply to pageReplied, both on
    // this controller.
    pager_ = ListPager::attachedTo(listView_, self, &JIfenShopViewController::requestData,
                                   &JIfenShopViewController::pageReplied);
}

RequestOperation JIfenShopViewController::requestData(int page, ReadingCompletion completion)
{
    // State is fixed at "0", the second argument is empty, and the page is sent as decimal text,
    // so page 3 becomes "3".
    return LQHttpClient::ShareLQHttpClient().theIntegralLsitWithState(
        QStringLiteral("0"), QStringLiteral(""), plat::format("%d", {page}), behindOverlay(view(), std::move(completion)));
}

void JIfenShopViewController::pageReplied(const plat::JsonValue &reply)
{
    if (pager_->takePage(reply, dataArray_)) {
        listView_->reloadData();
        return;
    }
    // When the pager takes no page, status "202" means an empty list and shows a toast; any other
    // status shows nothing.
    if (reply["status"].string() == QLatin1String("202"))
        showToast(view(), QStringLiteral("暂无数据"));
}

int JIfenShopViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::shared_ptr<plat::TableViewCell> JIfenShopViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                    const plat::IndexPath &indexPath)
{
    auto cell = std::dynamic_pointer_cast<JifenCell>(tableView.dequeueReusableCellWithIdentifier(kJifenCellIdentifier));
    if (!cell)
        cell = JifenCell::initWithStyle(plat::TableViewCellStyle::Default, kJifenCellIdentifier);
    const plat::JsonValue item = plat::JsonValue(dataArray_)[indexPath.row];
    plat::setImageWithURL(*cell->picImg(), LQHttpClient::ShareLQHttpClient().pictureURL(item["image"].text()),
                          plat::Image::named(QStringLiteral("moren")));
    cell->titleLabel()->setText(item["title"].text());
    // Integer credit followed by 积分, so a credit of 120 reads "120积分".
    cell->scroeLabel()->setText(plat::format("%d积分", {item["credit"].intValue()}));
    // Set again on every reuse; the cell holds it weakly.
    cell->setDelegate(sharedSelf(this));
    return cell;
}

std::optional<double> JIfenShopViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    // Matches the cell's layout: a 55-high picture with 10 above and 10 below.
    return 75.0;
}

void JIfenShopViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void JIfenShopViewController::theSoreDetail(JifenCell &cell)
{
    // The row is looked up when the tap happens, because a reused cell may now show another item;
    // a cell outside the table or a row beyond dataArray_ does nothing.
    const auto indexPath = listView_->indexPathForCell(cell);
    if (!indexPath || indexPath->row < 0 || indexPath->row >= dataArray_.size())
        return;
    const plat::JsonValue item = plat::JsonValue(dataArray_)[indexPath->row];
    auto redeem = std::make_shared<DuiHuanViewController>();
    redeem->setCId(item["id"].text());
    redeem->setSTitle(item["title"].text());
    if (auto nav = navigationController())
        nav->pushViewController(redeem, true);
}
