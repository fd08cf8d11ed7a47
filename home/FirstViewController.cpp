/*
 * Builds the home page and routes its taps. viewDidLoad makes the drop-down's table, then the
 * navigation bar's button, arrow and search field, then the banner and the tile grid, and then
 * asks for the banner records and the group-buy lists. A banner reply appends to imgArray_ and
 * builds a fresh banner over the old one; the group-buy reply is kept until tile 2 is tapped,
 * which hands it on. Each tile's tag indexes kFirstPageTiles for its caption and picture and picks
 * its screen in screenForTile. The drop-down's arrow and isDown_ flip together on each open and
 * each dismissal.
 */
#include "home/FirstViewController.h"

#include "classifieds/BeautyViewControllers.h"
#include "classifieds/LookHouseViewController.h"
#include "classifieds/PositionViewController.h"
#include "classifieds/SecondMarkViewController.h"
#include "merchants/CouponInfoViewController.h"
#include "merchants/GroupViewController.h"
#include "merchants/LocalClientViewController.h"
#include "news/CarInfoViewController.h"
#include "news/CollogesViewController.h"
#include "news/CommunityViewController.h"
#include "news/LifeGuideViewController.h"
#include "news/LocalNewsViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Geometry.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "platform/view/TableViewCell.h"
#include "platform/widgets/PopoverView.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/HeadScrollView.h"

#include <QJsonArray>

#include <cmath>

namespace {
// One tile's caption (UTF-16) and image name; the array is indexed by tile tag, and screenForTile
// follows the same order.
struct FirstPageTile {
    const char16_t *caption;
    const char *picture;
};
constexpr FirstPageTile kFirstPageTiles[FirstViewController::kTiles] = {
    {u"本地资讯", "home_news"},  {u"本地商家", "hoem_shop"},  {u"团购", "home_coupoun"},   {u"找房子", "home_home"},
    {u"招聘", "home_recruit"},   {u"汽车信息", "home_car"},   {u"二手市场", "home_second"}, {u"丽人", "home_beauty"},
    {u"大学城", "home_univer"},  {u"优惠信息", "home_sale"},  {u"社区", "home_bbs"},        {u"生活指南", "home_guide"},
};
} // namespace

FirstViewController::FirstViewController() { setTitle(QStringLiteral("主页")); }
FirstViewController::~FirstViewController() = default;

QString FirstViewController::tileCaption(int tag)
{
    // Any tag outside 0 to kTiles-1 gives an empty string rather than reading past the array.
    return tag >= 0 && tag < kTiles ? QString::fromUtf16(kFirstPageTiles[tag].caption) : QString();
}

QString FirstViewController::tilePicture(int tag)
{
    return tag >= 0 && tag < kTiles ? QString::fromLatin1(kFirstPageTiles[tag].picture) : QString();
}

void FirstViewController::viewDidLoad()
{
    plat::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    view()->setBackgroundColor(plat::Color::whiteColor());
    // The drop-down starts closed; selctTheClient opens it only while this is true.
    isDown_ = true;
    // Emptied so each load starts its banner from no records.
    imgArray_.clear();
    const double w = plat::Application::mainScreenBounds().width();
    // Made here, before any tap, so the drop-down only has to wrap it; it is a third of the screen
    // wide and 200 high.
    clientTable_ = std::make_shared<plat::TableView>(QRectF(0, 0, w / 3, 200), plat::TableViewStyle::Plain);
    auto self = sharedSelf(this);
    clientTable_->setDataSource(self);
    clientTable_->setDelegate(self);
    theHeadSearchView();
    // Builds the banner with no records yet; the reply to requestData then builds a filled one.
    loadTheUI();
    requestData();
    rquestTheGroupCategoryClass();
}

void FirstViewController::theHeadSearchView()
{
    const double w = plat::Application::mainScreenBounds().width();
    auto self = sharedSelf(this);
    std::weak_ptr<FirstViewController> weak = self;
    clientButton_ = plat::Button::buttonWithType(plat::ButtonType::System);
    clientButton_->setFrame(QRectF(0, 0, 40, 25));
    clientButton_->setTitle(QStringLiteral("商家"));
    clientButton_->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
    clientButton_->setBackgroundColor(plat::Color::clearColor());
    // Captures a weak pointer so the button does not keep the screen alive.
    clientButton_->addTarget([weak](plat::Control &) {
        if (auto s = weak.lock())
            s->selctTheClient();
    }, plat::ControlEventTouchUpInside);
    arrowImg_ = std::make_shared<plat::ImageView>(QRectF(0, 0, 10, 5));
    arrowImg_->setImage(plat::Image::named(QStringLiteral("arrow_down")));
    navigationItem().setLeftBarButtonItems({plat::BarButtonItem::withCustomView(clientButton_),
                                            plat::BarButtonItem::withCustomView(arrowImg_), spacerBarButtonItem(3)});

    // 0.675 of the screen width, e.g. 216 on a 320-wide screen.
    searchView_ = HeadSearchView::initWithFrame(QRectF(0, 0, w * 0.25 * 2.7, 25));
    searchView_->setDelegate(self);
    searchView_->setAutoresizingMask(plat::FlexibleWidth | plat::FlexibleRightMargin);
    navigationItem().setTitleView(searchView_);
}

void FirstViewController::loadTheUI()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width();
    // The page is laid out for a view that starts below the navigation bar: sized so before the
    // tile area (flexible in height) goes in, it loses only what a tab bar takes when the
    // container sizes the view, and the third row of tiles stays whole.
    view()->setFrame(QRectF(0, 0, w, screen.height() - 64));
    // As tall as the view less the 150-high banner.
    scrollView_ = AllUI::addHubScrollView(*view(), screen.height() - 64 - 150);
    // Added after the scroll view, so the banner sits over it.
    theHead();

    // The gap is computed in single precision, as the tiles were always placed.
    const float g = float(w - 192) / 5;
    auto weak = weakSelf(this);
    for (int i = 0; i < kTiles; ++i) {
        auto tile = plat::Button::buttonWithType(plat::ButtonType::Custom);
        // Column i % 4, row i / 4. On a 320-wide screen g = (320 - 192) / 5 = 25.6, so columns
        // start at 25.6, 99.2, 172.8 and 246.4, leaving 25.6 after the last, and rows start at 15,
        // 108 and 201.
        tile->setFrame(QRectF(g + (g + 48) * float(i % 4), 15 + 93 * (i / 4), 48, 48));
        tile->setImage(plat::Image::named(tilePicture(i)));
        // The tag matches i, which is also what the tap handler passes on.
        tile->setTag(i);
        tile->setAutoresizingMask(plat::FlexibleRightMargin);
        tile->addTarget([weak, i](plat::Control &) {
            if (auto s = weak.lock())
                s->jumpToTheSecondClassViewController(i);
        }, plat::ControlEventTouchUpInside);
        scrollView_->addSubview(tile);
        tiles_.push_back(tile);

        const QPointF centre = tile->frame().center();
        auto caption = std::make_shared<plat::Label>(QRectF(0, 0, 48, 15));
        // 24 below the centre is the tile's bottom edge; the caption's centre sits 13 below that,
        // so its 15-high box spans 5.5 to 20.5 under the tile.
        caption->setCenter(QPointF(centre.x(), centre.y() + 24 + 13));
        caption->setBackgroundColor(plat::Color::clearColor());
        caption->setTextAlignment(plat::TextAlignment::Center);
        caption->setFont(plat::Font::systemFontOfSize(10));
        caption->setText(tileCaption(i));
        scrollView_->addSubview(caption);
        captions_.push_back(caption);
    }
    // 294 covers the third row: its tile starts at 201 and its caption ends at 269.5.
    scrollView_->setContentSize(QSizeF(w, 294));
}

// A new banner over the records so far, above any built before.
void FirstViewController::theHead()
{
    QJsonArray records;
    // Every record in imgArray_, in order, goes into the new banner's array.
    for (const plat::JsonValue &record : imgArray_)
        records.append(record.raw());
    banner_ = HeadScrollView::initWithFrame(QRectF(0, 0, plat::Application::mainScreenBounds().width(), 150),
                                            plat::JsonValue(records));
    banner_->setAutoresizingMask(plat::FlexibleBottomMargin);
    view()->addSubview(banner_);
}

void FirstViewController::requestData()
{
    auto self = sharedSelf(this);
    LQHttpClient::ShareLQHttpClient().getTheFirstPageHeadImageWithAct(
        QStringLiteral("initProgram"),
        readBehindOverlay(requests_, self, [](FirstViewController &s, const plat::JsonValue &reply) {
            // Only succeed "000" counts; any other reply adds no records and builds no banner.
            if (reply["succeed"].string() != QLatin1String("000"))
                return;
            const plat::JsonValue list = reply["dataList"];
            // Appended, not replaced, so records from an earlier reply stay; a non-array dataList
            // still rebuilds the banner with the old ones.
            for (qsizetype i = 0; list.isArray() && i < list.count(); ++i)
                s.imgArray_.append(list[i]);
            s.theHead();
        }));
}

void FirstViewController::rquestTheGroupCategoryClass()
{
    auto weak = weakSelf(this);
    LQHttpClient::ShareLQHttpClient().getTheLocalClientCategoryWithAct(
        QStringLiteral("preTeam"),
        RequestCompletionBlock::reading(requests_, replyAfterOverlay(weak, [](FirstViewController &s, const plat::JsonValue &reply) {
                                            // Kept as they arrive, even if missing. Tile 2 reads
                                            // them only when tapped, so a tap before the reply
                                            // hands on whatever the fields hold then.
                                            s.firstArray_ = reply["maxList"];
                                            s.sortArray_ = reply["sort"];
                                        })));
}

plat::ViewControllerPtr FirstViewController::screenForTile(int tag) const
{
    // Cases follow the order of kFirstPageTiles, so tag 0 opens the screen for the first caption.
    switch (tag) {
    case 0: {
        auto news = std::make_shared<LocalNewsViewController>();
        news->setType(QStringLiteral("1"));
        return news;
    }
    case 1:
        return std::make_shared<LocalClientViewController>();
    case 2: {
        auto group = std::make_shared<GroupViewController>();
        // Read at the tap, so the group-buy screen gets the preTeam reply if it has arrived.
        group->setFirstArray(firstArray_);
        group->setSortArray(sortArray_);
        return group;
    }
    case 3:
        return std::make_shared<LookHouseViewController>();
    case 4:
        return std::make_shared<PositionViewController>();
    case 5:
        return std::make_shared<CarInfoViewController>();
    case 6:
        return std::make_shared<SecondMarkViewController>();
    case 7:
        return std::make_shared<BeautyPersonViewController>();
    case 8:
        return std::make_shared<CollogesViewController>();
    case 9:
        return std::make_shared<CouponInfoViewController>();
    case 10:
        return std::make_shared<CommunityViewController>();
    case 11:
        return std::make_shared<LifeGuideViewController>();
    default:
        return nullptr;
    }
}

void FirstViewController::jumpToTheSecondClassViewController(int tag)
{
    auto screen = screenForTile(tag);
    // An unknown tag opens nothing.
    if (!screen)
        return;
    screen->setHidesBottomBarWhenPushed(true);
    // Without a navigation controller the screen is made and dropped.
    if (auto nav = navigationController())
        nav->pushViewController(screen, true);
}

void FirstViewController::selctTheClient()
{
    qInfo("this is a list");
    // While the drop-down is open the button does nothing, so only one is presented at a time.
    if (!isDown_)
        return;
    // The arrow is turned by pi while the drop-down is open.
    arrowImg_->setTransform(plat::transformMakeRotation(M_PI));
    // Anchored under the button, wherever the bar has placed it.
    const QRectF button = clientButton_->convertRectToView(clientButton_->bounds(), view().get());
    auto weak = weakSelf(this);
    clientPopView_ = std::make_shared<plat::PopoverView>();
    clientPopView_->setContentView(clientTable_);
    clientPopView_->didDismiss = [weak](plat::PopoverView &) {
        if (auto s = weak.lock())
            s->popoverDidDismiss();
    };
    clientPopView_->presentAtPoint(QPointF(button.center().x(), button.bottom() + 5), view());
    // isDown_ becomes false here; popoverDidDismiss sets it back.
    isDown_ = !isDown_;
}

void FirstViewController::popoverDidDismiss()
{
    // Reached with isDown_ false after an open, so it rotates by 2 pi, back to the arrow's
    // starting direction, then sets isDown_ true so the button opens the drop-down again.
    arrowImg_->setTransform(plat::transformMakeRotation(isDown_ ? M_PI : 2 * M_PI));
    isDown_ = !isDown_;
}

void FirstViewController::startSearchContent(const QString &text)
{
    // Only logs the text; no search is made.
    qInfo("search========%s", qPrintable(text));
}

// A fixed ten rows for the drop-down, each reading "Client".
int FirstViewController::numberOfRowsInSection(plat::TableView &, int) { return 10; }

std::shared_ptr<plat::TableViewCell> FirstViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                const plat::IndexPath &)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(QStringLiteral("cell"));
    if (!cell)
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, QStringLiteral("cell"));
    cell->textLabel()->setText(QStringLiteral("Client"));
    cell->textLabel()->setFont(plat::Font::systemFontOfSize(15));
    return cell;
}

void FirstViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // Deselects only; a pick opens nothing.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void FifthViewController::viewDidLoad()
{
    plat::ViewController::viewDidLoad();
    setTitle(QStringLiteral("更多"));
    view()->setBackgroundColor(plat::Color::whiteColor());
    // The picture takes the view's frame at load, covering it.
    auto picture = std::make_shared<plat::ImageView>(view()->frame());
    picture->setImage(plat::Image::named(QStringLiteral("beijing.jpg")));
    view()->addSubview(picture);
}

void SecondViewController::viewDidLoad()
{
    plat::ViewController::viewDidLoad();
    view()->setBackgroundColor(plat::Color::whiteColor());
    auto picture = std::make_shared<plat::ImageView>(view()->frame());
    picture->setImage(plat::Image::named(QStringLiteral("beijing.jpg")));
    view()->addSubview(picture);
    button_ = plat::Button::buttonWithType(plat::ButtonType::System);
    button_->setFrame(QRectF(0, 100, 320, 50));
    button_->setBackgroundColor(plat::Color::redColor());
    button_->addTarget([](plat::Control &) {}, plat::ControlEventTouchUpInside);
    view()->addSubview(button_);
}
