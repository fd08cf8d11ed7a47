/*
 * Wires the second-hand list to its publish form and offer detail, and lays out the detail's fact
 * block. The list pushes a new detail on every tap and a new form from the publish button, in both
 * cases only when it sits in a navigation controller. The detail's addFacts places the pictures,
 * title, time, price, place and heading from top to bottom, each below the measured one before it,
 * and records their total height for the page underneath.
 */
#include "classifieds/SecondMarkViewController.h"

#include "classifieds/ClassifiedParts.h"
#include "classifieds/SecondHandForms.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "ui/HUDHelpers.h"
#include "ui/HeadPictureScrollView.h"

SecondMarkViewController::SecondMarkViewController() : SampleListViewController(kReuseIdentifier)
{
    setTitle(QStringLiteral("二手交易平台"));
}

void SecondMarkViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // The placeholder comes before the table, so the rows the table first asks for are filled.
    addThePlaceholder();
    const QRectF screen = plat::Application::mainScreenBounds();
    addTable(QRectF(0, 0, screen.width(), screen.height() - 64), kRows, false);
    addTheRightBtn();
    addRefresh();
}

void SecondMarkViewController::publishYourNeed()
{
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<SecondMarkPublishViewController>(), true);
}

void SecondMarkViewController::rowTapped(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // Deselected here, because the base tap leaves rows selected.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<SecondMarkDetailViewController>(), true);
}

SecondMarkDetailViewController::Offer SecondMarkDetailViewController::secondHandOffer()
{
    return {QStringLiteral("九成新 iPad Air 2 16G WiFi版 金色 原装充电器 带保护套 低价出售"),
            QStringLiteral("iPad Air 2  济南市历下区")};
}

// The default constructor delegates with the second-hand texts, and the protected one takes other
// texts.
SecondMarkDetailViewController::SecondMarkDetailViewController() : SecondMarkDetailViewController(secondHandOffer()) {}

SecondMarkDetailViewController::SecondMarkDetailViewController(Offer offer) : offer_(std::move(offer))
{
    setTitle(QStringLiteral("详情"));
}

QRectF SecondMarkDetailViewController::addFacts(double W)
{
    using namespace classified_parts;
    auto scroll = scrollView();
    auto pictures = HeadPictureScrollView::initWithFrame(QRectF(0, 0, W, 168),
                                                         {QStringLiteral("y.jpg"), QStringLiteral("yy.jpg"), QStringLiteral("y.jpg")});
    pictures->setBackgroundColor(plat::Color::whiteColor());
    scroll->addSubview(pictures);

    // The title is measured within the width less both margins and at most 80 points of height, so
    // a long title wraps but cannot push the block down by more than 80.
    const QSizeF B = textBoundingSizeWithFontSize(offer_.title, 15, QSizeF(W - 18, 80));
    auto title = label(QRectF(QPointF(9, 183), B), offer_.title, plat::Color::blackColor(), 15);
    title->setNumberOfLines(2);
    title->setLineBreakMode(plat::LineBreakMode::WordWrap);
    scroll->addSubview(title);
    const double T = 183 + B.height() + 10;

    auto clock = std::make_shared<plat::ImageView>(QRectF(9, T, 11, 11));
    clock->setImage(plat::Image::named(QStringLiteral("seconddetail_time")));
    scroll->addSubview(clock);
    scroll->addSubview(label(QRectF(20, T, 150, 11), QStringLiteral("发布时间:2014-06-05"), grey(), 10));

    const QString price = QStringLiteral("400元");
    const QSizeF S = textSizeWithFontSize(price, 13);
    scroll->addSubview(label(QRectF(QPointF(9, T + 21), S), price, plat::Color::rgb(254, 84, 0), 13));
    scroll->addSubview(label(QRectF(9, T + 21 + S.height() + 10, W - 34 - S.width(), S.height()), offer_.place, grey(), 11));

    // Worked: a title 36 high gives T = 229. With a price 16 high the heading sits at 229 + 21 +
    // 52 = 302, the sum height is 327, and the page starts there.
    const double headingY = T + 21 + 2 * (S.height() + 10);
    scroll->addSubview(label(QRectF(9, headingY, W - 26, 15), QStringLiteral("|  详细信息"), plat::Color::blackColor(), 15));
    sumHeight_ = float(headingY + 25);
    return QRectF(9, sumHeight_, W - 26, 15);
}
