/*
 * Shows one of three account lists, chosen by the state string, and fetches it page by page
 * through a ListPager attached in viewDidLoad. The pager calls requestData with a page number and
 * hands each reply to pageReplied, which merges it into dataArray_ and reloads the table. Rows are
 * drawn from dataArray_ in MemCarCell cells. A tap on an order or consumption row pushes
 * OrderDetailViewController with the same state and the row's id. state_ must be set before
 * viewDidLoad, because both the title and every request use it.
 */
#include "account/MyAccountListViewController.h"

#include "account/AccountFormParts.h"

#include "account/OrderDetailViewController.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/NavigationController.h"
#include "platform/widgets/WebImage.h"
#include "store/UserInfo.h"
#include "ui/HUDHelpers.h"
#include "ui/ListPager.h"
#include "ui/MemCarCell.h"
#include "platform/core/StringConstant.h"

namespace {
constexpr plat::StringConstant kCellIdentifier = u"youLikeCell";
} // namespace

MyAccountListViewController::MyAccountListViewController() = default;
MyAccountListViewController::~MyAccountListViewController() = default;

void MyAccountListViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // Any state other than "0", "1" or "2" leaves the title unset, but the request still sends
    // that state as it is.
    if (state_ == QLatin1String("0"))
        setTitle(QStringLiteral("订单列表"));
    else if (state_ == QLatin1String("1"))
        setTitle(QStringLiteral("消费记录"));
    else if (state_ == QLatin1String("2"))
        setTitle(QStringLiteral("退款流水"));
    // Starts empty, so the table has no rows until the first page is taken.
    dataArray_ = QJsonArray();

    // The table has to exist before addHeaderView, because the pager is attached to listView_.
    listView_ = addListTable(sharedSelf(this));
    addHeaderView();
}

void MyAccountListViewController::addHeaderView()
{
    auto self = sharedSelf(this);
    pager_ = ListPager::attachedTo(listView_, self, &MyAccountListViewController::requestData,
                                   &MyAccountListViewController::pageReplied);
}

RequestOperation MyAccountListViewController::requestData(int page, ReadingCompletion completion)
{
    // The page goes as decimal text, so page 3 sends "3". The fixed "0" and the empty string are
    // sent unchanged, and the completion runs behind an overlay on this screen's view.
    return LQHttpClient::ShareLQHttpClient().myOrderListWithUserId(
        UserInfo::SharedUserfo().userId(), QStringLiteral("0"), state_, QString(""), plat::format("%d", {page}),
        behindOverlay(view(), std::move(completion)));
}

void MyAccountListViewController::pageReplied(const plat::JsonValue &reply)
{
    // When the pager takes the reply into dataArray_, the table reloads to show it. Otherwise only
    // a reply with status "202" gives feedback, as a "no data" toast; any other reply is silent.
    if (pager_->takePage(reply, dataArray_)) {
        listView_->reloadData();
        return;
    }
    if (reply["status"].string() == QLatin1String("202"))
        showToast(view(), QStringLiteral("暂无数据"));
}

void MyAccountListViewController::loadTheNavButton()
{
    // The closure captures the screen weakly, so the button it belongs to does not keep the screen
    // alive.
    auto weak = weakSelf(this);
    navigationItem().setRightBarButtonItem(account_form::searchBarButtonItem([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->searchTheNearBy();
    }));
}

int MyAccountListViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::shared_ptr<plat::TableViewCell> MyAccountListViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                        const plat::IndexPath &indexPath)
{
    // A reusable cell that is not a MemCarCell fails the cast, and a new MemCarCell is made
    // instead.
    auto cell = std::dynamic_pointer_cast<MemCarCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = MemCarCell::initWithStyle(plat::TableViewCellStyle::Default, kCellIdentifier);
    const plat::JsonValue row = plat::JsonValue(dataArray_)[indexPath.row];
    // Both flags are hidden on every pass, so a reused cell never shows one here.
    cell->hotFlagImgView()->setHidden(true);
    cell->actFlagImgView()->setHidden(true);
    // No likes or kind flag here: the title takes the line up to the row's right margin, so what
    // ends it (充值 or 消费, 订餐 or 订座 with the place) shows.
    QRectF title = cell->titleLabel()->frame();
    // Worked example: a title at x 120 with the content label ending at 300 becomes 180 wide.
    title.setWidth(cell->contentLabel()->frame().right() - title.left());
    cell->titleLabel()->setFrame(title);
    // The image URL is the server root followed directly by the row's image path. The "moren"
    // image is the placeholder.
    plat::setImageWithURL(*cell->cardImgView(),
                          plat::format("%@%@", {LQHttpClient::ShareLQHttpClient().serverRoot(), row["image"]}),
                          plat::Image::named(QStringLiteral("moren")));
    cell->titleLabel()->setText(row["title"].string());
    cell->contentLabel()->setText(plat::format("数量:%d", {row["num"].intValue()}));
    // The price keeps its cents.
    cell->numberLabel()->setText(plat::format("￥%.2f", {row["price"].doubleValue()}));
    return cell;
}

std::optional<double> MyAccountListViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    // Every row has the same fixed height.
    return 100.0;
}

void MyAccountListViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Refund rows ("2") are only deselected.
    if (state_ == QLatin1String("2"))
        return;
    auto nav = navigationController();
    // Without a navigation controller, a tap only deselects the row.
    if (!nav)
        return;
    auto detail = std::make_shared<OrderDetailViewController>();
    detail->setHidesBottomBarWhenPushed(true);
    // The detail screen gets the same state, together with the row's id as text.
    detail->setState(state_);
    detail->setDId(plat::JsonValue(dataArray_)[indexPath.row]["id"].string());
    nav->pushViewController(detail, true);
}
