/*
 * Lays out the nearby-services screen: a scroll view of four rows, each a sample picture beside a
 * tappable service tile, with picture and tile swapping sides from row to row. Each tile's tap
 * reaches jumpToTheSecondClassViewController, which pushes a merchant list with no sub-categories.
 */
#include "news/CollegeNearbyViewController.h"

#include "merchants/ClientListViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"

#include <QJsonArray>

CollegeNearbyViewController::CollegeNearbyViewController() { setTitle(QStringLiteral("周边服务")); }
CollegeNearbyViewController::~CollegeNearbyViewController() = default;

void CollegeNearbyViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    loadTheUI();
}

void CollegeNearbyViewController::loadTheUI()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    scrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, screen.width(), screen.height()));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setBackgroundColor(plat::Color::clearColor());
    scrollView_->setAutoresizingMask(plat::FlexibleWidth | plat::FlexibleHeight);
    // Content is 452 high: four rows 110 apart from y 12, the last ending at 12 + 330 + 98 = 440,
    // plus 12 of margin.
    scrollView_->setContentSize(QSizeF(screen.width(), 452));
    view()->addSubview(scrollView_);

    const char *const services[] = {"cityservice_food", "cityservice_hotel", "cityservice_enterl", "cityservice_other"};
    auto weak = weakSelf(this);
    for (int i = 0; i < 4; ++i) {
        const double y = 12 + 110 * i;
        // Even rows put the tile at x 11.5 and the picture at 92.5; odd rows put the picture at
        // 11.5 and the tile at 213.5, so the 89-wide tile and 210-wide picture overlap by 8 either
        // way.
        const bool even = i % 2 == 0;
        auto picture = std::make_shared<plat::ImageView>(QRectF(even ? 92.5 : 11.5, y, 210, 98));
        picture->setImage(plat::Image::named(even ? QStringLiteral("yy.jpg") : QStringLiteral("y.jpg")));
        scrollView_->addSubview(picture);
        pictures_.push_back(picture);

        auto tile = std::make_shared<plat::ImageView>(QRectF(even ? 11.5 : 213.5, y, 89, 98));
        tile->setTag(i);
        tile->setImage(plat::Image::named(QString::fromLatin1(services[i])));
        tile->setUserInteractionEnabled(true);
        // The recognizer holds only a weak reference, so a tap after the screen is gone does
        // nothing.
        tile->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &tap) {
            if (auto self = weak.lock())
                self->jumpToTheSecondClassViewController(tap);
        }));
        scrollView_->addSubview(tile);
        tiles_.push_back(tile);
    }
}

// Every tile opens the same list: the tile's tag is not read.
void CollegeNearbyViewController::jumpToTheSecondClassViewController(plat::GestureRecognizer &)
{
    auto list = std::make_shared<ClientListViewController>();
    // An empty JSON array gives the list no sub-categories.
    list->setMinCategoryArray(plat::JsonValue(QJsonArray()));
    if (auto nav = navigationController())
        nav->pushViewController(list, true);
}
