/*
 * Lays out a rental listing's detail page in one scroll view, stacking rows by a running y:
 * pictures, title, time, price, two item grids, community lines, a map with one pin, a link to
 * more, and a web page of description. A contact bar sits under the scroll view. The y where the
 * web page starts is kept in sumHeight_. When the page finishes loading, fitToPage gives its
 * height and the content is extended to cover it. The pin's callout button geocodes a fixed
 * address and then opens walking directions from the stored position.
 */
#include "classifieds/LookHouseDetailViewController.h"

#include "classifieds/MyAnnotationView.h"
#include "net/SecondServer.h"
#include "platform/core/Image.h"
#include "platform/device/Directions.h"
#include "platform/device/Geocoder.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/ClientBottomView.h"
#include "ui/HUDHelpers.h"
#include "ui/HeadPictureScrollView.h"
#include "ui/UIAlertViewHUIAddtion.h"
#include "platform/core/StringConstant.h"

namespace {
constexpr plat::StringConstant kAnnotationName = u"AnnotationName";

// The person's position as last stored; invalid before the first fix.
plat::LocationCoordinate2D storedPosition()
{
    const UserInfo &user = UserInfo::SharedUserfo();
    bool latOk = false, lonOk = false;
    const plat::LocationCoordinate2D position{user.mapx().toDouble(&latOk), user.mapy().toDouble(&lonOk)};
    return latOk && lonOk && plat::LocationCoordinate2DIsValid(position) ? position : plat::kLocationCoordinate2DInvalid;
}
} // namespace

LookHouseDetailViewController::LookHouseDetailViewController()
{
    setTitle(QStringLiteral("详情"));
    // Layout edges are not extended, so the view begins below the bars rather than behind them.
    setEdgesForExtendedLayout(plat::RectEdgeNone);
}
LookHouseDetailViewController::~LookHouseDetailViewController() = default;

QString LookHouseDetailViewController::directionsTarget() { return QStringLiteral("济南市历下区泉城广场"); }
plat::LocationCoordinate2D LookHouseDetailViewController::mapCentre() { return {36.6612, 117.0216}; }

void LookHouseDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    addTheRightBtn();
    loadTheScrollView();
}

void LookHouseDetailViewController::addTheRightBtn()
{
    auto weak = weakSelf(this);
    navigationItem().setRightBarButtonItem(AllUI::getTheBarButtonItemImg(
        QStringLiteral("seconddetail_fav.png"),
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->fav();
        },
        QSizeF(25, 25)));
}

void LookHouseDetailViewController::loadTheScrollView()
{
    using namespace classified_parts;
    const double W = plat::Application::mainScreenBounds().width();
    const double Sw = W - 15;
    // The shared pointer becomes the delegate of the map and the web view, and the source of the
    // weak pointer for the "more" tap.
    auto self = sharedSelf(this);

    // Sw = W - 15 is the scroll view's width once pageScrollView insets it by 7.5 on each side.
    scrollView_ = pageScrollView(*view());
    view()->addSubview(scrollView_);

    auto pictures = HeadPictureScrollView::initWithFrame(QRectF(0, 0, Sw, 168), {"y.jpg", "yy.jpg", "y.jpg"});
    pictures->setBackgroundColor(plat::Color::whiteColor());
    scrollView_->addSubview(pictures);

    const QString title = QStringLiteral("【个人出租】泉城公寓 女生豪华实木公寓24小时空调 热水 高速宽带");
    // The title is measured at 15 points within Sw - 18 by 80, leaving 9 points on each side of
    // the text.
    const QSizeF titleSize = textBoundingSizeWithFontSize(title, 15, QSizeF(Sw - 18, 80));
    auto titleLabel = label(QRectF(QPointF(9, 183), titleSize), title, plat::Color::blackColor(), 15);
    titleLabel->setNumberOfLines(2);
    titleLabel->setLineBreakMode(plat::LineBreakMode::WordWrap);
    scrollView_->addSubview(titleLabel);
    // y is the next row's top. After the title it is 183 + title height + 10, so a 36-point title
    // gives 229.
    double y = 183 + titleSize.height() + 10;

    auto clock = std::make_shared<plat::ImageView>(QRectF(9, y, 11, 11));
    clock->setImage(plat::Image::named(QStringLiteral("seconddetail_time")));
    scrollView_->addSubview(clock);
    scrollView_->addSubview(label(QRectF(20, y, 150, 11), QStringLiteral("发布时间:2014-06-05"), grey(), 10));
    // 21 is the 11-point time row plus a 10-point gap.
    y += 21;

    const QString price = QStringLiteral("400");
    const QSizeF priceSize = textSizeWithFontSize(price, 13);
    scrollView_->addSubview(label(QRectF(QPointF(9, y), priceSize), price, plat::Color::rgb(254, 84, 0), 13));
    // The unit label starts where the measured price ends, so the two read as one line.
    scrollView_->addSubview(label(QRectF(9 + priceSize.width(), y, Sw - 34 - priceSize.width(), priceSize.height()),
                                  QStringLiteral("元/月（押一付三）"), grey(), 13));
    y += priceSize.height() + 10;

    const ItemGrid facts = addTheHomeFurnishing(
        {"3室2厅2卫", "精装修", "南北/主卧160m", "限女生", "商住两用", "2/18ceng"}, QPointF(9, y), false);
    scrollView_->addSubview(facts.view);
    // Each grid adds its height plus 10. Six items in three columns make two 20-point rows, so 40;
    // eight items in four columns also make 40.
    y += facts.height + 10;
    const ItemGrid amenities = addTheHomeFurnishing({"床", "热水器", "宽带", "洗衣机", "冰箱", "电视", "暖气", "空调"},
                                                    QPointF(9, y), true);
    scrollView_->addSubview(amenities.view);
    y += amenities.height + 10;

    scrollView_->addSubview(label(QRectF(9, y, Sw - 26, 15), QStringLiteral("|  房源小区"), plat::Color::blackColor(), 15));
    // 25 is a 15-point line plus a 10-point gap.
    y += 25;
    scrollView_->addSubview(label(QRectF(9, y, Sw - 26, 15), QStringLiteral("小区:历下区  泉城路  世茂国际广场"), grey(), 13));
    y += 25;
    scrollView_->addSubview(label(QRectF(9, y, Sw - 26, 15), QStringLiteral("地址:济南市历下区泉城路188号"), grey(), 13));
    y += 30;

    // The map is inset 25 points on each side of the scroll width. y then moves on by 130, which
    // is 115 plus 15.
    mapView_ = std::make_shared<plat::MapView>(QRectF(25, y, Sw - 50, 115));
    mapView_->setMapType(plat::MapType::Standard);
    mapView_->setZoomEnabled(true);
    mapView_->setScrollEnabled(true);
    mapView_->setDelegate(self);
    // The region spans 0.014 degrees each way around mapCentre and is set without animation.
    mapView_->setRegion({mapCentre(), {0.014, 0.014}}, false);
    annotation_ = MyAnnotationView::init(QStringLiteral("泉城广场"), QStringLiteral("欢迎来到泉城济南"), mapCentre());
    mapView_->addAnnotation(annotation_);
    scrollView_->addSubview(mapView_);
    y += 130;

    auto more = label(QRectF(36, y, Sw - 72, 32.5), QStringLiteral("小区均价，交通配套等更多信息"), grey(), 15);
    more->setUserInteractionEnabled(true);
    more->layer().setBorderWidth(0.5);
    more->layer().setBorderColor(grey());
    // The arrow sits 15 points from the label's right edge and is centred vertically: (32.5 - 9) /
    // 2 = 11.75.
    auto arrow = std::make_shared<plat::ImageView>(QRectF(more->frame().width() - 15, 11.75, 5, 9));
    arrow->setImage(plat::Image::named(QStringLiteral("localdv_arrow")));
    more->addSubview(arrow);
    std::weak_ptr<LookHouseDetailViewController> weak = self;
    more->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto screen = weak.lock())
            screen->jumpToTheMore();
    }));
    scrollView_->addSubview(more);
    // 42.5 is the 32.5-point label plus a 10-point gap.
    y += 42.5;

    scrollView_->addSubview(label(QRectF(9, y, Sw - 26, 15), QStringLiteral("|  房源描述"), plat::Color::blackColor(), 15));
    y += 25;
    // sumHeight_ records where the web view starts, so webViewDidFinishLoad can add the page's
    // height to it.
    sumHeight_ = float(y);

    webView_ = std::make_shared<plat::WebView>(QRectF(9, y, Sw - 26, 15));
    webView_->setDelegate(self);
    // Scrolling is off, so the outer scroll view is what moves the page.
    webView_->setScrollEnabled(false);
    webView_->loadRequest(QUrl(SecondServer::buyNeedToknowPageURL()));
    scrollView_->addSubview(webView_);
    // Everything above the page can be reached before it has loaded (or when it never does).
    reachDown(*scrollView_, webView_->frame().bottom() + 5 + 5);

    // The contact bar sits 7.5 points under the scroll view, in the 50 points pageScrollView left
    // free.
    bottomView_ = ClientBottomView::initWithFrame(QRectF(0, scrollView_->frame().bottom() + 7.5, W, 50),
                                                  plat::JsonValue(QJsonObject{{"", ""}}), false);
    view()->addSubview(bottomView_);
}

void LookHouseDetailViewController::webViewDidFinishLoad(plat::WebView &webView)
{
    // fitToPage returns the fitted height. Because reachDown never shrinks the content, a size
    // already larger stays.
    const float height = classified_parts::fitToPage(webView);
    if (scrollView_)
        classified_parts::reachDown(*scrollView_, sumHeight_ + height + 5 + 5);
}

std::shared_ptr<plat::AnnotationView> LookHouseDetailViewController::viewForAnnotation(plat::MapView &mapView,
                                                                                      const plat::AnnotationPtr &annotation)
{
    // The person's own location gets no custom view.
    if (std::dynamic_pointer_cast<plat::UserLocation>(annotation))
        return nullptr;
    // Pins are reused under kAnnotationName. Only a newly made pin gets the callout and disclosure
    // button; a reused pin already has them.
    auto pin = mapView.dequeueReusableAnnotationViewWithIdentifier(kAnnotationName);
    if (!pin) {
        pin = std::make_shared<plat::PinAnnotationView>(annotation, kAnnotationName);
        pin->setCanShowCallout(true);
        auto disclosure = plat::Button::buttonWithType(plat::ButtonType::DetailDisclosure);
        disclosure->setFrame(QRectF(0, 0, 30, 30));
        auto weak = weakSelf(this);
        disclosure->addTarget(
            [weak](plat::Control &) {
                if (auto self = weak.lock())
                    self->jumpToDaohang();
            },
            plat::ControlEventTouchUpInside);
        pin->setRightCalloutAccessoryView(disclosure);
    }
    // The annotation is set on every call, because a reused pin may still carry an earlier one.
    pin->setAnnotation(annotation);
    return pin;
}

void LookHouseDetailViewController::jumpToDaohang()
{
    // An answer that comes after the screen has gone opens nothing.
    plat::Geocoder geocoder;
    // Only the placemarks are read; the next method handles a list in which none is valid.
    geocoder.geocodeAddressString(directionsTarget(), [weak = weakSelf(this)](const std::vector<plat::Placemark> &placemarks,
                                                                              const plat::DeviceError &) {
        if (auto self = weak.lock())
            self->openWalkingDirectionsToFixedAddress(placemarks);
    });
}

void LookHouseDetailViewController::openWalkingDirectionsToFixedAddress(const std::vector<plat::Placemark> &placemarks)
{
    const plat::Placemark *destination = nullptr;
    // The first placemark with a valid coordinate wins. An empty list, or one with no valid
    // coordinate, leads to the alert.
    for (const plat::Placemark &placemark : placemarks)
        if (plat::LocationCoordinate2DIsValid(placemark.location.coordinate())) {
            destination = &placemark;
            break;
        }
    if (!destination) {
        UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("请输入有效的地址"), QStringLiteral("取消"));
        return;
    }
    // The route starts at the person's last known position; without one there is no route.
    const plat::LocationCoordinate2D from = storedPosition();
    if (!plat::LocationCoordinate2DIsValid(from)) {
        UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("无法定位"), QString(), QStringLiteral("确定"));
        return;
    }
    // Directions run from the stored position to the placemark's coordinate, labelled with its
    // name.
    plat::openWalkingDirections(from, destination->location.coordinate(), destination->name);
}
