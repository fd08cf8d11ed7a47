/*
 * Builds the housing hub. It lays out nine image tiles in rows of three, then sends one "preHouse"
 * request, and the reply fills the banner and the four filter lists. A reply counts only when its
 * "succeed" is "000". In that case the banner is replaced and each list is read from its own key.
 * A tile tap uses the tile's tag to index the title table. It pushes a listing screen that gets
 * the filter lists as they stand at that moment.
 */
#include "classifieds/LookHouseViewController.h"

#include "classifieds/PropertyInfoViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "ui/AllUI.h"
#include "ui/HeadScrollView.h"
#include "ui/OverlayRequest.h"

namespace {
// A list of the reply, or an empty list when the key is missing.
plat::JsonValue housingFilterList(const plat::JsonValue &reply, const char *key)
{
    // Anything at the key that is not an array, including a missing key, becomes an empty array.
    // So a listing never gets a non-array filter list from here.
    const plat::JsonValue list = reply[key];
    return list.isArray() ? list : plat::JsonValue(QJsonArray());
}
} // namespace

LookHouseViewController::LookHouseViewController()
{
    setTitle(QStringLiteral("找房子"));
    setEdgesForExtendedLayout(plat::RectEdgeNone);
}

LookHouseViewController::~LookHouseViewController() = default;

const QStringList &LookHouseViewController::titleArray()
{
    static const QStringList titles = {"楼盘信息", "二手房", "整租房", "合租房", "求租房",
                                       "厂房",     "上铺出租", "商铺出售", "日租房"};
    return titles;
}

QString LookHouseViewController::tileImage(int tag)
{
    static const char *const images[] = {"zfz_03", "zfz_05", "zfz_07", "zfz_12", "zfz_13",
                                         "zfz_14", "zfz_18", "zfz_19", "zfz_20"};
    // Both tables have nine entries, so any tag outside 0–8 gets an empty image name instead of an
    // out-of-range read.
    return tag >= 0 && tag < 9 ? QString::fromLatin1(images[tag]) : QString();
}

void LookHouseViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    loadTheUI();
    requestData();
}

void LookHouseViewController::loadTheUI()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double W = screen.width(), H = screen.height();
    // The content size is fixed at 315 high. The third row of tiles starts at 215 (15 + 100·2) and
    // ends at 295, leaving 20 below it.
    scrollView_ = AllUI::addHubScrollView(*view(), H - 150);
    scrollView_->setContentSize(QSizeF(W, 315));

    // Three 90-wide tiles take 270 of the width, and the rest is split into four equal gaps. For W
    // = 320, g = 12.5 and the columns start at x 12.5, 115 and 217.5.
    const double g = (W - 270) / 4;
    // The tap handler holds only a weak reference. A tile never keeps the controller alive, and a
    // tap after the controller is gone does nothing.
    auto weak = weakSelf(this);
    for (int i = 0; i < titleArray().size(); ++i) {
        auto tile = plat::Button::buttonWithType(plat::ButtonType::Custom);
        tile->setFrame(QRectF(g + (g + 90) * (i % 3), 100 * (i / 3) + 15, 90, 80));
        tile->setTitle(titleArray().at(i));
        tile->setTitleColor(plat::Color::whiteColor());
        tile->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
        tile->setBackgroundImage(plat::Image::named(tileImage(i)));
        // The tag is the tile's index into titleArray. jumpToTheSecondClassViewController reads it
        // back to pick the kind.
        tile->setTag(i);
        tile->addTarget(
            [weak](plat::Control &control) {
                if (auto self = weak.lock())
                    self->jumpToTheSecondClassViewController(static_cast<plat::Button &>(control));
            },
            plat::ControlEventTouchUpInside);
        scrollView_->addSubview(tile);
    }
}

void LookHouseViewController::requestData()
{
    auto weak = weakSelf(this);
    // The running request is kept in requesyOperation_. The reply reaches takeReply only through
    // the weak reference, never by a strong capture of the controller.
    requesyOperation_ = LQHttpClient::ShareLQHttpClient().getTHeLookHouseCategoryWithAct(
        QStringLiteral("preHouse"),
        RequestCompletionBlock::reading(requests_, onScreen(weak, &LookHouseViewController::takeReply)));
}

void LookHouseViewController::takeReply(const plat::JsonValue &reply)
{
    // Any other value, including a missing "succeed", leaves the banner and all four lists as they
    // were.
    if (reply["succeed"].string() != QLatin1String("000"))
        return;
    // The "dataList" value is handed to the banner as is, without an array check.
    loadTheHeadView(reply["dataList"]);
    distanceArray_ = housingFilterList(reply, "distance");
    indetifyArray_ = housingFilterList(reply, "identity");
    rentArray_ = housingFilterList(reply, "rent");
    roomArray_ = housingFilterList(reply, "room");
}

void LookHouseViewController::loadTheHeadView(const plat::JsonValue &array)
{
    headView_ = HeadScrollView::replaceHubBanner(*view(), headView_, array);
}

void LookHouseViewController::jumpToTheSecondClassViewController(const plat::Button &tile)
{
    const int tag = tile.tag();
    // A tag outside the title table opens nothing.
    if (tag < 0 || tag >= titleArray().size())
        return;
    auto listing = std::make_shared<PropertyInfoViewController>();
    // Only the first kind (tag 0) opens its listing with a head view.
    listing->setHasTheHeadView(tag == 0);
    listing->setTitleName(titleArray().at(tag));
    listing->setClassId(QString(QLatin1String("")));
    listing->setTypeNumber(tag);
    // These are copies taken at tap time. A tap before a successful reply hands over the fields'
    // default-constructed values.
    listing->setDistanceArray(distanceArray_);
    listing->setIdentityArray(indetifyArray_);
    listing->setRentArray(rentArray_);
    listing->setRoomArray(roomArray_);
    if (auto nav = navigationController())
        nav->pushViewController(listing, true);
}
