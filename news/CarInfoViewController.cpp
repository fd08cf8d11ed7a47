/*
 * Builds a grid of nine car-service tiles; each tap pushes a list whose type string "1" to "7"
 * selects its title, banner height and whether it offers publishing. The list fills every row with
 * fixed sample text chosen by the same type. Tapping a row pushes a news detail or a car-offer
 * detail, and the car-offer detail is the second-hand detail screen fed one fixed offer.
 */
#include "news/CarInfoViewController.h"

#include "classifieds/ClassifiedParts.h"
#include "classifieds/SecondHandForms.h"
#include "news/LocalNewsDetailViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/HeadScrollView.h"
#include "ui/ImageTile.h"

#include <QJsonArray>

CarInfoViewController::CarInfoViewController()
{
    setTitle(QStringLiteral("汽车信息"));
    setEdgesForExtendedLayout(plat::RectEdgeNone);
}

// Maps a tile index from 0 to 8 to its image name; any other index gives an empty string.
QString CarInfoViewController::tileImage(int tag)
{
    static const char *const images[] = {"car_news",   "car_4S",        "car_buy",   "car_school", "car_beauty",
                                         "car_rental", "car_insurance", "car_check", "car_more"};
    return tag >= 0 && tag < 9 ? QString::fromLatin1(images[tag]) : QString();
}

void CarInfoViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    loadTheUI();
}

void CarInfoViewController::loadTheUI()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double W = screen.width(), H = screen.height();
    scrollView_ = AllUI::addHubScrollView(*view(), H - 64 - 150);
    scrollView_->setContentSize(QSizeF(W, 270));

    banner_ = HeadScrollView::sampleBanner();
    banner_->setAutoresizingMask(plat::FlexibleBottomMargin);
    view()->addSubview(banner_);

    // Three 72-wide columns with four equal gaps (216 = 3 × 72): on a 320-wide screen g = 26, so
    // the columns sit at x = 26, 124 and 222, and the rows are 85 apart starting at y = 15.
    const float g = (float(W) - 216.0f) / 4.0f;
    auto self = sharedSelf(this);
    for (int i = 0; i < 9; ++i)
        scrollView_->addSubview(imageTile(tileImage(i), i, QRectF(double(g + (g + 72) * float(i % 3)), (i / 3) * 85 + 15, 72, 60),
                                          self, &CarInfoViewController::jumpToTheSecondClassViewController));
}

void CarInfoViewController::jumpToTheSecondClassViewController(const plat::Button &tile)
{
    const int tag = int(tile.tag());
    auto list = std::make_shared<CarNewsViewController>();
    // Tags 0 to 6 become types "1" to "7"; tags 7 and 8 push a list with no type set, whose
    // kindFor() lookup then finds nothing.
    if (tag >= 0 && tag <= 6)
        list->setType(QString::number(tag + 1));
    if (auto nav = navigationController())
        nav->pushViewController(list, true);
}

std::optional<CarNewsViewController::Kind> CarNewsViewController::kindFor(const QString &type)
{
    // A banner height of 0 means no banner and becomes nullopt, so types "3" and "6" have none;
    // only "3" gets the publish button.
    static const struct {
        const char *type, *title;
        double banner; // 0: none
        bool publishes;
    } kinds[] = {{"1", "汽车最新资讯", 150, false},    {"2", "本地汽车4S信息", 77, false}, {"3", "二手车交易平台", 0, true},
                 {"4", "驾校信息", 77, false},         {"5", "汽车美容装具信息", 77, false}, {"6", "自驾与预约租车", 0, false},
                 {"7", "汽车保险", 77, false}};
    for (const auto &kind : kinds)
        if (type == QLatin1String(kind.type))
            return Kind{QString::fromUtf8(kind.title), kind.banner > 0 ? std::optional<double>(kind.banner) : std::nullopt,
                        kind.publishes};
    return std::nullopt;
}

CarNewsViewController::CarNewsViewController() : SampleListViewController(kReuseIdentifier) {}

void CarNewsViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    addThePlaceholder();
    addTable(QRectF(), kRows, true);
    // An unknown type skips the title, frame, banner and publish button, leaving the table as
    // addTable() made it; the refresh is attached in every case.
    if (const auto kind = kindFor(type_)) {
        const QRectF screen = plat::Application::mainScreenBounds();
        setTitle(kind->title);
        listView()->setFrame(QRectF(0, 0, screen.width(), screen.height() - 64));
        if (kind->bannerHeight)
            theHeadView(plat::JsonValue(QJsonArray{"yy.jpg", "y.jpg", "yy.jpg", "y.jpg"}), *kind->bannerHeight);
        if (kind->publishes)
            addTheRightBtn();
    }
    addRefresh();
}

void CarNewsViewController::theHeadView(const plat::JsonValue &array, double height)
{
    const double W = plat::Application::mainScreenBounds().width();
    banner_ = HeadScrollView::initWithFrame(QRectF(0, 0, W, height), array);
    listView()->setTableHeaderView(banner_);
}

void CarNewsViewController::publishYourNeed()
{
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<SecondCarPublishViewController>(), true);
}

void CarNewsViewController::fillRow(GroupTableViewCell &cell)
{
    const double W = plat::Application::mainScreenBounds().width();
    const QColor grey = plat::Color::rgb(166, 166, 166);
    const auto smallGrey = [&grey](plat::Label &label) {
        label.setFont(plat::Font::systemFontOfSize(10));
        label.setTextColor(grey);
    };
    // A dated news line: the date under the title, the source at the right.
    const auto dated = [&](const QString &title, const QString &date, const QString &source) {
        cell.iconImg()->setImage(plat::Image::named(QStringLiteral("yy.jpg")));
        cell.titleLabel()->setText(title);
        auto when = cell.teamPriceLabel();
        smallGrey(*when);
        const QRectF t = cell.titleLabel()->frame();
        when->setFrame(QRectF(t.x(), 35.5, t.width() / 2, 15));
        when->setText(date);
        auto from = cell.numberLabel();
        smallGrey(*from);
        from->setTextAlignment(plat::TextAlignment::Right);
        from->setFrame(QRectF(cell.bgView()->frame().width() - 107.5, 35.5, 100, 15));
        from->setText(source);
    };
    // An offer: the company under the text, the place at the right.
    const auto offer = [&](const QString &title, const QString &text, const QString &company, const QString &place) {
        cell.iconImg()->setImage(plat::Image::named(QStringLiteral("yy.jpg")));
        cell.titleLabel()->setText(title);
        cell.introduceLabel()->setText(text);
        auto by = cell.teamPriceLabel();
        smallGrey(*by);
        by->setFrame(QRectF(71, 36.5, textSizeWithFontSize(company, 10).width(), 15));
        by->setText(company);
        // Right-aligns the place by width: with W = 320 and a 30-wide text, x = 320 − 8.5 − 30 =
        // 281.5.
        const double pw = textSizeWithFontSize(place, 10).width();
        cell.numberLabel()->setFrame(QRectF(W - 8.5 - pw, 36.5, pw, 15));
        cell.numberLabel()->setText(place);
    };
    const QString serviceCentre = QStringLiteral("泉城汽车服务中心");
    const QString place = QStringLiteral("历下区");
    if (type_ == QLatin1String("1")) {
        dated(QStringLiteral("商家名称"), QStringLiteral("2014-06-01"), QStringLiteral("来源：济南汽车网"));
    } else if (type_ == QLatin1String("2")) {
        dated(QStringLiteral("免费来4s店领礼物，进店看车有礼相送"), QStringLiteral("济南泺驰销售中心"),
              QStringLiteral("经十路"));
    } else if (type_ == QLatin1String("3")) {
        offer(QStringLiteral("专业汽车打蜡"), QStringLiteral("汽车美容"), QStringLiteral("济南车之美汽车服务公司"), place);
    } else if (type_ == QLatin1String("4")) {
        offer(QStringLiteral("六月底疯狂学车大优惠"), QStringLiteral("驾校招生"), QStringLiteral("济南交通驾校"), place);
    } else if (type_ == QLatin1String("5") || type_ == QLatin1String("6")) {
        offer(QStringLiteral("汽车美容服务"), QStringLiteral("汽车精品"), serviceCentre, place);
    } else if (type_ == QLatin1String("7")) {
        cell.titleLabel()->setText(QStringLiteral("汽车美容服务"));
        QRectF t = cell.titleLabel()->frame();
        t.moveLeft(14);
        cell.titleLabel()->setFrame(t);
        cell.introduceLabel()->setText(QStringLiteral("汽车精品"));
        QRectF d = cell.introduceLabel()->frame();
        d.moveLeft(14);
        cell.introduceLabel()->setFrame(d);
        auto by = cell.teamPriceLabel();
        smallGrey(*by);
        by->setFrame(QRectF(14, 36.5, textSizeWithFontSize(serviceCentre, 10).width(), 15));
        by->setText(serviceCentre);
        cell.setDelegate(sharedSelf(this));
        cell.telImg()->setHidden(false);
        cell.telImg()->setFrame(QRectF(W - 42, 15.75, 25, 25));
    }
}

void CarNewsViewController::rowTapped(plat::TableView &, const plat::IndexPath &)
{
    plat::ViewControllerPtr next;
    // Type "1" opens a news detail, "7" opens nothing, and any other type, including an unset one,
    // opens the car-offer detail.
    if (type_ == QLatin1String("1"))
        next = std::make_shared<LocalNewsDetailViewController>();
    else if (type_ != QLatin1String("7"))
        next = std::make_shared<CarInfoDetailViewController>();
    if (!next)
        return;
    if (auto nav = navigationController())
        nav->pushViewController(next, true);
}

void CarNewsViewController::callTheCompany(GroupTableViewCell &cell)
{
    // The row is found; no call is placed.
    const auto path = listView()->indexPathForCell(cell);
    (void)path;
}

CarInfoDetailViewController::Offer CarInfoDetailViewController::carOffer()
{
    return {QStringLiteral("2012年 泺驰青枫 1.6L 手动舒适版 一手车 无事故 低价出售"), QStringLiteral("泺驰青枫  济南市历城区")};
}

// The second-hand detail screen, built with the fixed car offer from carOffer().
CarInfoDetailViewController::CarInfoDetailViewController() : SecondMarkDetailViewController(carOffer()) {}
