/*
 * Builds the life guide's grid of picture tiles and pushes a screen for the tiles that have one.
 * The constructor sets the title and keeps frames below the bar, and viewDidLoad calls loadTheUI.
 * loadTheUI lays a tile and a caption into a scroll view for each of the kTiles entries of
 * kLifeGuideTiles. Each tile carries its index as its tag and jumpToTheSecondClassViewController
 * as its action. That method chooses the next controller from the tag alone.
 */
#include "news/LifeGuideViewController.h"

#include "classifieds/HouseServiceViewController.h"
#include "classifieds/MarryViewController.h"
#include "news/LocalNewsViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "ui/ImageTile.h"
#include "ui/UILabelHUIAddtion.h"

namespace {
// Holds an image name and a caption for each tile, indexed by tag, with kTiles entries.
const struct {
    const char *image, *caption;
} kLifeGuideTiles[LifeGuideViewController::kTiles] = {
    {"guide_bus", "公交路线"},      {"guide_tel", "常用电话"},   {"guide_wiki", "本地百科"},
    {"guide_friend", "婚恋交友"},   {"guide_city", "同城活动"},  {"guide_housekeep", "家政服务"},
    {"guide_train", "火车信息"},    {"guide_car", "长途汽车"},   {"guide_tour", "Dorvik景点"},
};
} // namespace

LifeGuideViewController::LifeGuideViewController()
{
    setTitle(QStringLiteral("生活指南"));
    setEdgesForExtendedLayout(plat::RectEdgeNone);
}

QString LifeGuideViewController::tileImage(int tag)
{
    // A tag outside 0 to kTiles - 1 gives an empty string, and tileCaption behaves the same way.
    return tag >= 0 && tag < kTiles ? QString::fromLatin1(kLifeGuideTiles[tag].image) : QString();
}

QString LifeGuideViewController::tileCaption(int tag)
{
    return tag >= 0 && tag < kTiles ? QString::fromUtf8(kLifeGuideTiles[tag].caption) : QString();
}

void LifeGuideViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    loadTheUI();
}

void LifeGuideViewController::loadTheUI()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double W = screen.width(), H = screen.height();
    // The scroll view fills the screen less 64 points for the bars.
    scrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, W, H - 64));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setBackgroundColor(plat::Color::clearColor());
    scrollView_->setAutoresizingMask(plat::FlexibleWidth | plat::FlexibleHeight);
    view()->addSubview(scrollView_);
    // The content height is fixed. The three rows of tiles start at y 15, 108 and 201, so the last
    // tile ends at 249.
    scrollView_->setContentSize(QSizeF(W, 294));

    // g is the gap: four 48-point tiles take 192, and the rest splits into five equal gaps. On a
    // 320-wide screen g is 25.6, giving tiles at x 25.6, 99.2, 172.8 and 246.4.
    const float g = (float(W) - 192.0f) / 5.0f;
    auto self = sharedSelf(this);
    for (int i = 0; i < kTiles; ++i) {
        // Row i / 4 sits 93 points below the one before it, starting at y 15. For example, tile 5
        // is in column 1 of row 1, at y 108.
        auto tile = imageTile(tileImage(i), i, QRectF(double(g + (g + 48) * float(i % 4)), (i / 4) * 93 + 15, 48, 48), self,
                              &LifeGuideViewController::jumpToTheSecondClassViewController);
        scrollView_->addSubview(tile);

        // The caption's centre is 37 points below the tile's.
        const QPointF centre = tile->frame().center();
        // The caption is 48 by 15 and centred 37 points below the tile's centre. For a tile at y
        // 15 the centre is 39, so the caption spans y 68.5 to 83.5.
        auto caption = UILabelHUIAddtion::labelWithFrame(QRectF(centre.x() - 24, centre.y() + 37 - 7.5, 48, 15),
                                                         plat::Color::clearColor(), 1);
        caption->setFont(plat::Font::systemFontOfSize(10));
        caption->setText(tileCaption(i));
        // A caption longer than the tile shrinks rather than being cut.
        caption->setAdjustsFontSizeToFitWidth(true);
        caption->setMinimumScaleFactor(0.5);
        scrollView_->addSubview(caption);
    }
}

void LifeGuideViewController::jumpToTheSecondClassViewController(const plat::Button &tile)
{
    plat::ViewControllerPtr next;
    switch (tile.tag()) {
    case 3:
        next = std::make_shared<MarryViewController>();
        break;
    case 4:
    case 8: {
        auto news = std::make_shared<LocalNewsViewController>();
        // Tag 4 opens news kind "6" and tag 8 opens kind "7".
        news->setType(tile.tag() == 4 ? QStringLiteral("6") : QStringLiteral("7"));
        next = news;
        break;
    }
    case 5:
        next = std::make_shared<HouseServiceViewController>();
        break;
    // Tags 0, 1, 2, 6 and 7, and any other tag, return without pushing anything.
    default:
        return;
    }
    // Without a navigation controller nothing is pushed.
    if (auto nav = navigationController())
        nav->pushViewController(next, true);
}
