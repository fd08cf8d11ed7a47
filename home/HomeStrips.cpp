/*
 * Builds two sideways-scrolling home strips from JSON arrays: a grid of category tiles and a row
 * of merchant pictures. Each type is made through initWithFrame, which adds an indicator-free
 * scroller and a half-point line along the bottom. The add methods then lay out one subview per
 * record inside that scroller and set its content size. Taps go through weakly held closures to
 * click or jumpToTheClientDetail, which pass the record index to a weakly held delegate.
 */
#include "home/HomeStrips.h"

#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/widgets/WebImage.h"
#include "ui/AllUI.h"

namespace {
// Shared scroller setup: transparent, no indicators, and free scrolling rather than by page.
std::shared_ptr<plat::ScrollView> homeStripScroller(const QRectF &frame)
{
    auto scroll = std::make_shared<plat::ScrollView>(frame);
    scroll->setBackgroundColor(plat::Color::clearColor());
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setPagingEnabled(false);
    return scroll;
}

std::shared_ptr<plat::Label> homeStripCaption(const QRectF &frame, const QString &text)
{
    auto label = std::make_shared<plat::Label>(frame);
    label->setBackgroundColor(plat::Color::clearColor());
    label->setTextAlignment(plat::TextAlignment::Center);
    label->setFont(plat::Font::systemFontOfSize(13));
    label->setTextColor(plat::Color::rgb(196, 196, 196));
    label->setText(text);
    return label;
}
} // namespace

std::shared_ptr<ClassScrollView> ClassScrollView::initWithFrame(const QRectF &frame)
{
    auto view = std::make_shared<ClassScrollView>(frame);
    view->build();
    return view;
}

void ClassScrollView::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    const double h = frame().height();
    mainScrollView_ = homeStripScroller(QRectF(QPointF(0, 0), frame().size()));
    addSubview(mainScrollView_);
    // The bottom line spans the screen width, not the view's own width.
    addSubview(AllUI::theLineView(QRectF(0, h - 0.5, w, 0.5)));
}

void ClassScrollView::addTheSubView(const plat::JsonValue &records)
{
    const double w = plat::Application::mainScreenBounds().width();
    const float h = float(frame().height());
    // Anything but an array counts as zero records, which gives a content width of 0 and no tiles.
    const int n = records.isArray() ? int(records.count()) : 0;
    // Records fill two rows, and the first row takes the extra one for odd counts. Tile width m is
    // a quarter of the screen less 3, and tile height t is half the view less 3. With 7 records
    // cols is 4, so on a 320-wide screen m is 79.25 and four columns (317 points) fit without
    // scrolling. With 9 records there are 5 columns and the strip scrolls.
    const int cols = (n + 1) / 2;
    const float m = float(w - 3) * 0.25f;
    const float t = (h - 3) * 0.5f;
    mainScrollView_->setContentSize(QSizeF(double(float(cols) * m), h));
    auto weak = weakSelf(this);
    for (int i = 0; i < n; ++i) {
        // Tile i sits at column i % cols and row i / cols, with 4 points between rows; for 7
        // records, tile 5 is at column 1, row 1.
        auto tile = std::make_shared<plat::View>(QRectF(m * float(i % cols), (t + 4) * float(i / cols), m, t));
        tile->setBackgroundColor(plat::Color::clearColor());
        tile->setUserInteractionEnabled(true);
        tile->setTag(i);
        // The index is captured by value and the strip weakly, so the closure held by its own tile
        // does not keep the strip alive.
        tile->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak, i](plat::GestureRecognizer &) {
            if (auto self = weak.lock())
                self->click(i);
        }));
        // The 26-point icon is centred across the tile with its top 26 above the tile's middle;
        // the caption sits just below the middle.
        auto icon = std::make_shared<plat::ImageView>(QRectF(m / 2 - 13, t / 2 - 13 - 13, 26, 26));
        // The last record takes the local "home_more" image and the caption "更多" in place of its
        // own image and name.
        const bool more = i == n - 1;
        if (more)
            icon->setImage(plat::Image::named(QStringLiteral("home_more")));
        else
            plat::setImageWithURL(*icon, LQHttpClient::ShareLQHttpClient().pictureURL(records[i]["image"].string()),
                                  plat::Image::named(QStringLiteral("home_more")));
        tile->addSubview(icon);
        tile->addSubview(homeStripCaption(QRectF(0, t / 2 + 15 - 7.5, m, 15),
                                          more ? QStringLiteral("更多") : records[i]["name"].string()));
        mainScrollView_->addSubview(tile);
    }
}

void ClassScrollView::click(int tag)
{
    // Holds the strip for the whole callback, so a delegate that removes it does not destroy it
    // mid-call.
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->goToTheClassController(tag);
}

std::shared_ptr<HotClientView> HotClientView::initWithFrame(const QRectF &frame)
{
    auto view = std::make_shared<HotClientView>(frame);
    view->build();
    return view;
}

void HotClientView::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    const double h = frame().height();
    mainScrollView_ = homeStripScroller(QRectF(0, 0, w, h));
    addSubview(mainScrollView_);
    addSubview(AllUI::theLineView(QRectF(0, h - 0.5, w, 0.5)));
}

void HotClientView::addTheClients(const plat::JsonValue &records)
{
    const double w = plat::Application::mainScreenBounds().width();
    const int n = records.isArray() ? int(records.count()) : 0;
    // g is the gap left when three 100-wide pictures and four gaps share the screen width. At 320
    // wide, g is 5 and picture i starts at 5 + 105·i, so three records give content of exactly
    // 320; more records scroll.
    const float g = float(w - 300) * 0.25f;
    mainScrollView_->setContentSize(QSizeF(double(float(n) * 100 + g * float(n + 1)), frame().height()));
    auto weak = weakSelf(this);
    for (int i = 0; i < n; ++i) {
        const float x = g + (g + 100) * float(i);
        auto picture = std::make_shared<plat::ImageView>(QRectF(x, 5, 100, 75));
        plat::setImageWithURL(*picture, LQHttpClient::ShareLQHttpClient().pictureURL(records[i]["image"].string()),
                              plat::Image::named(QStringLiteral("moren")));
        picture->setUserInteractionEnabled(true);
        picture->setTag(i);
        picture->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak, i](plat::GestureRecognizer &) {
            if (auto self = weak.lock())
                self->jumpToTheClientDetail(i);
        }));
        mainScrollView_->addSubview(picture);
        // Each caption sits under its picture at the same x, from y 80, which is where the 75-tall
        // picture starting at y 5 ends.
        mainScrollView_->addSubview(homeStripCaption(QRectF(x, 80, 100, 20), records[i]["title"].string()));
    }
}

void HotClientView::jumpToTheClientDetail(int tag)
{
    // Same keep-alive as in click.
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->goToTheClientDetail(tag);
}
