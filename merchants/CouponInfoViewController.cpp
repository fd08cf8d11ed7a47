/*
 * Builds the "优惠信息" screen. viewDidLoad lays out a background picture, then a table of kRows fixed
 * offer rows with a promotion notice as its header, attaches pull-to-refresh and starts the
 * act=mobile_prePreferential category request. When that reply comes, its `type` records are
 * copied into categoryArray_, and seg() adds a banner and a filter bar above the list. Rows are
 * dequeued and filled through GroupViewController's shared offer-cell helpers, and a tapped row
 * pushes the offer detail with type "2".
 */
#include "merchants/CouponInfoViewController.h"

#include "merchants/GroupDetailViewController.h"
#include "merchants/GroupViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "ui/AllUI.h"
#include "ui/GroupTableViewCell.h"
#include "ui/HeadScrollView.h"
#include "ui/OverlayRequest.h"
#include "ui/ScreenTable.h"
#include "ui/SegListView.h"

#include <QJsonDocument>
#include <QJsonObject>

CouponInfoViewController::CouponInfoViewController() = default;
CouponInfoViewController::~CouponInfoViewController() = default;

void CouponInfoViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    setTitle(QStringLiteral("优惠信息"));
    // cellForRowAtIndexPath fills a row only while this list is non-empty, so this single entry is
    // what puts the offer texts into every row.
    dataArray_ = {QStringLiteral("1")};
    // The reply handler touches only categoryArray_ and the views that seg() adds, not listView_,
    // so the request can start before the table exists.
    requestTheCategory();
    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width();
    view()->addSubview(AllUI::getTheBackGroundImg(QRectF(0, 183, w, 306)));
    auto self = sharedSelf(this);
    // The table's top, at 183, meets the bottom of the bar at 150 + 33. Its height is the screen
    // minus 64, 150 and 35: a 667-point screen gives 667 - 249 = 418.
    listView_ = addScreenTable(self, QRectF(0, 183, w, screen.height() - 64 - 150 - 35));
    listView_->setBackgroundColor(plat::Color::clearColor());
    listView_->setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
    edgeToEdgeSeparators(*listView_);
    // This must come after listView_ is created, because theListHeadView installs its view as that
    // table's header.
    theListHeadView(QStringLiteral("泉城广场云岫商城夏季大促，全场商品一折起，会员再享积分加倍！"));
    std::weak_ptr<CouponInfoViewController> weak = self;
    // refresh_ belongs to this controller, so the closure holds only a weak reference to avoid an
    // ownership cycle. A refresh after the screen is gone does nothing.
    refresh_ = SampleRefresh::attachedTo(listView_, [weak] {
        if (auto s = weak.lock())
            s->requestData();
    });
}

void CouponInfoViewController::requestTheCategory()
{
    auto weak = weakSelf(this);
    // The handle is kept in requestCategoryOperation_, and the reply handler receives only a weak
    // reference to this screen.
    requestCategoryOperation_ = LQHttpClient::ShareLQHttpClient().getTheLocalClientCategoryWithAct(
        QStringLiteral("mobile_prePreferential"),
        RequestCompletionBlock::reading(requests_, onScreen(weak, [](CouponInfoViewController &self, const plat::JsonValue &reply) {
                                            // Once the bar exists, later replies are ignored.
                                            // Without this check a second reply would append
                                            // duplicate records and stack a second banner and bar.
                                            if (self.segView_)
                                                return;
                                            const plat::JsonValue types = reply["type"];
                                            // A reply without a `type` array leaves categoryArray_
                                            // empty, and the bar is still built with no records.
                                            // Each record is appended as raw JSON, unchanged.
                                            for (qsizetype i = 0; types.isArray() && i < types.count(); ++i)
                                                self.categoryArray_.append(types[i].raw());
                                            self.seg();
                                        })));
}

void CouponInfoViewController::seg()
{
    const double w = plat::Application::mainScreenBounds().width();
    banner_ = HeadScrollView::sampleBanner();
    view()->addSubview(banner_);
    // The bar sits at y 150 and is 33 high, so it ends exactly where the list begins. It starts
    // with index 0 chosen.
    segView_ = SegListView::initWithFrame(QRectF(0, 150, w, 33), plat::JsonValue(categoryArray_), 0, true, false);
    // A choice only writes the chosen record to the log as compact JSON; nothing in the list is
    // filtered.
    segView_->setListBlock([](const plat::JsonValue &record) {
        qInfo("====回掉=%s", qPrintable(QString::fromUtf8(QJsonDocument(record.raw().toObject()).toJson(QJsonDocument::Compact))));
    });
    view()->addSubview(segView_);
}

// The header is 66 points high, with a 57-point picture inset 2.5 on each side. The red notice
// sits inside the picture from x 108 and is w - 123 wide (252 on a 375-point screen), wrapping
// over at most two lines.
void CouponInfoViewController::theListHeadView(const QString &text)
{
    const double w = plat::Application::mainScreenBounds().width();
    auto head = std::make_shared<plat::View>(QRectF(0, 0, w, 66));
    head->setBackgroundColor(plat::Color::clearColor());
    auto picture = std::make_shared<plat::ImageView>(QRectF(2.5, 4.5, w - 5, 57));
    picture->setImage(plat::Image::named(QStringLiteral("weeksale_bg")));
    head->addSubview(picture);
    noticeLabel_ = std::make_shared<plat::Label>(QRectF(108, 12, w - 5 - 108 - 10, 40));
    noticeLabel_->setTextAlignment(plat::TextAlignment::Left);
    noticeLabel_->setTextColor(plat::Color::redColor());
    noticeLabel_->setFont(plat::Font::systemFontOfSize(13));
    noticeLabel_->setNumberOfLines(2);
    noticeLabel_->setLineBreakMode(plat::LineBreakMode::WordWrap);
    noticeLabel_->setText(text);
    picture->addSubview(noticeLabel_);
    listView_->setTableHeaderView(head);
}

// The count is fixed: it does not depend on dataArray_ or on any reply.
int CouponInfoViewController::numberOfRowsInSection(plat::TableView &, int) { return kRows; }

std::shared_ptr<plat::TableViewCell> CouponInfoViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                     const plat::IndexPath &)
{
    // The row is borrowed from the group-buy list, so both screens share its reuse identifier and
    // look. The index path is unused, so every row shows the same fixed texts.
    auto cell = GroupViewController::offerCell(tableView);
    if (!dataArray_.isEmpty())
        GroupViewController::fillOfferRow(*cell);
    return cell;
}

std::optional<double> CouponInfoViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    // This height matches the row height of the group-buy list, which uses the same cell.
    return 58.0;
}

void CouponInfoViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Type "2" gives the detail the title "优惠详情". Without a navigation controller the detail is
    // simply dropped.
    auto detail = std::make_shared<GroupDetailViewController>();
    detail->setType(QStringLiteral("2"));
    if (auto nav = navigationController())
        nav->pushViewController(detail, true);
}
