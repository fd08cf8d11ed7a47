/*
 * Lays out the community hub: a sample banner added straight to the view, and a hub scroll view
 * with two rows, each a sample picture beside a tappable tile carrying three white labels. A
 * tile's tap reaches jumpToTheSecondClassViewController, which reads the tile's tag to choose the
 * estate list kind and pushes a TownModelViewController.
 */
#include "news/CommunityViewController.h"

#include "news/TownModelViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "ui/AllUI.h"
#include "ui/HeadScrollView.h"

CommunityViewController::CommunityViewController() { setTitle(QStringLiteral("社区")); }
CommunityViewController::~CommunityViewController() = default;

void CommunityViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    loadTheUI();
}

void CommunityViewController::loadTheUI()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width();
    // The scroll view is the screen height less 150; its 273-high content covers two 117-high rows
    // 129 apart from y 12 (12 + 129 + 117 = 258) plus 15 of margin.
    scrollView_ = AllUI::addHubScrollView(*view(), screen.height() - 150);
    scrollView_->setContentSize(QSizeF(w, 273));
    banner_ = HeadScrollView::sampleBanner();
    // A flexible bottom margin keeps the banner pinned to the top at its own height when the view
    // resizes.
    banner_->setAutoresizingMask(plat::FlexibleBottomMargin);
    view()->addSubview(banner_);

    const struct {
        const char *picture;
        double pictureX;
        double tileX;
        const char *tile;
    } rows[] = {{"y.jpg", 10, 215, "district_bg1"}, {"yy.jpg", 99, 10, "district_bg2"}};
    auto weak = weakSelf(this);
    for (int i = 0; i < 2; ++i) {
        const double y = 12 + 129 * i;
        auto picture = std::make_shared<plat::ImageView>(QRectF(rows[i].pictureX, y, 210, 117));
        picture->setImage(plat::Image::named(QString::fromLatin1(rows[i].picture)));
        scrollView_->addSubview(picture);

        auto tile = std::make_shared<plat::ImageView>(QRectF(rows[i].tileX, y, 94, 117));
        // The tag is the row index, which the tap handler turns into the list kind.
        tile->setTag(i);
        tile->setImage(plat::Image::named(QString::fromLatin1(rows[i].tile)));
        tile->setUserInteractionEnabled(true);
        tile->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &tap) {
            if (auto self = weak.lock())
                self->jumpToTheSecondClassViewController(tap);
        }));
        const struct {
            QRectF frame;
            double font;
            QString text;
            int lines;
        } labels[] = {{QRectF(13, 15, 75, 15), 15, QStringLiteral("城区小区"), 1},
                      {QRectF(13, 40, 75, 40), 11, QStringLiteral("城区小区").repeated(21), 3},
                      {QRectF(13, 80, 75, 40), 11, QStringLiteral("详情>>"), 1}};
        for (const auto &l : labels) {
            auto label = std::make_shared<plat::Label>(l.frame);
            label->setBackgroundColor(plat::Color::clearColor());
            label->setTextAlignment(plat::TextAlignment::Left);
            label->setTextColor(plat::Color::whiteColor());
            label->setFont(plat::Font::systemFontOfSize(l.font));
            // Only multi-line labels set word wrap and a line count; single-line ones keep the
            // label defaults.
            if (l.lines > 1) {
                label->setLineBreakMode(plat::LineBreakMode::WordWrap);
                label->setNumberOfLines(l.lines);
            }
            label->setText(l.text);
            tile->addSubview(label);
        }
        scrollView_->addSubview(tile);
        tiles_.push_back(tile);
    }
}

void CommunityViewController::jumpToTheSecondClassViewController(plat::GestureRecognizer &tap)
{
    auto tile = tap.view();
    // A recognizer with no view gives no tag to read, so nothing is pushed.
    if (!tile)
        return;
    auto list = std::make_shared<TownModelViewController>();
    // Tag 0 selects kind "0", any other tag kind "1".
    list->setType(tile->tag() == 0 ? QStringLiteral("0") : QStringLiteral("1"));
    if (auto nav = navigationController())
        nav->pushViewController(list, true);
}
