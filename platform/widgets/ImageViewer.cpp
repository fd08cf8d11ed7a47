/*
 * A full-screen black pager over a list of pictures, dismissed by a tap. build makes one ImageView
 * per item on a horizontal strip, plus page dots. showInWindow adds the recognisers, puts the
 * viewer in a window and loads the pictures around the current one. layoutSubviews places the
 * pages one viewer width apart and centres the strip so that page index_ fills the screen. A pan
 * drags the strip and, when released, settles on a page. Pictures load lazily, each at most once,
 * as the index moves.
 */
#include "platform/widgets/ImageViewer.h"

#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/PageControl.h"
#include "platform/view/Window.h"
#include "platform/widgets/WebImage.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {
const double kPageDuration = 0.25;
const double kEntranceScale = 1.6;
} // namespace

ImageViewer::ImageViewer(std::vector<Item> items, int index) : items_(std::move(items))
{
    // An empty list keeps index 0; otherwise the start is clamped, so 7 with three items becomes
    // 2.
    index_ = items_.empty() ? 0 : std::clamp(index, 0, int(items_.size()) - 1);
    build();
}

ImageViewer::~ImageViewer() = default;

void ImageViewer::build()
{
    setBackgroundColor(Qt::black);
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setClipsToBounds(true);
    strip_ = View::make();
    for (size_t i = 0; i < items_.size(); ++i) {
        auto page = std::make_shared<ImageView>();
        page->setContentMode(ContentMode::ScaleAspectFit);
        page->setClipsToBounds(true);
        strip_->addSubview(page);
        pages_.push_back(page);
        // loaded_ runs parallel to pages_ and items_. An entry is set once that page's picture has
        // been requested.
        loaded_.push_back(false);
    }
    dots_ = std::make_shared<PageControl>();
    dots_->setNumberOfPages(int(items_.size()));
    dots_->setCurrentPage(index_);
    dots_->setHidesForSinglePage(true);
    dots_->setUserInteractionEnabled(false);
}

std::shared_ptr<ImageViewer> ImageViewer::show(std::vector<Item> items, int index,
                                               const std::shared_ptr<Window> &window)
{
    auto target = window ? window : Window::keyWindow();
    // Without a window argument the key window is used. If there is no window or no items, nothing
    // is shown and null is returned.
    if (!target || items.empty())
        return nullptr;
    auto viewer = std::make_shared<ImageViewer>(std::move(items), index);
    viewer->showInWindow(target, true);
    return viewer;
}

std::shared_ptr<ImageViewer> ImageViewer::showImage(const ImagePtr &image, const std::shared_ptr<Window> &window)
{
    return show({Item::fromImage(image)}, 0, window);
}

void ImageViewer::showInWindow(const std::shared_ptr<Window> &window, bool animated)
{
    if (!window)
        return;
    // The empty check stops a second showInWindow from adding the tap and pan again.
    if (gestureRecognizers().empty()) {
        // Made here: a recogniser needs the viewer to be shared already.
        auto tap = std::make_shared<TapGestureRecognizer>([](GestureRecognizer &r) {
            // The handlers reach the viewer through the recogniser's view, so they hold no
            // reference that would keep it alive.
            if (auto self = std::static_pointer_cast<ImageViewer>(r.view()))
                self->dismiss(true);
        });
        addGestureRecognizer(tap);
        auto pan = std::make_shared<PanGestureRecognizer>([](GestureRecognizer &r) {
            if (auto self = std::static_pointer_cast<ImageViewer>(r.view()))
                self->panned(static_cast<PanGestureRecognizer &>(r));
        });
        addGestureRecognizer(pan);
    }
    // Reset so a viewer that was dismissed can be shown again.
    dismissing_ = false;
    setUserInteractionEnabled(true);
    setFrame(window->bounds());
    window->addSubview(shared_from_this());
    // Layout runs before loading and animating, so the pages have their sizes and the strip is
    // centred on index_.
    layoutIfNeeded();
    loadAround(index_);
    if (!animated) {
        setAlpha(1);
        return;
    }
    // The picture comes down into place from larger than the screen while the black fades in.
    performWithoutAnimation([this] {
        setAlpha(0);
        strip_->setTransform(transformMakeScale(kEntranceScale, kEntranceScale));
    });
    // The starting state is set outright above; this animates from it to full alpha and the
    // identity transform.
    animate(kDuration, 0, AnimationCurveEaseOut, [this] {
        setAlpha(1);
        strip_->setTransform(QTransform());
    });
}

void ImageViewer::dismiss(bool animated)
{
    // Repeated dismiss calls, such as a second tap during the fade, do nothing.
    if (dismissing_)
        return;
    dismissing_ = true;
    setUserInteractionEnabled(false);
    // The completion holds only a weak reference, so it does nothing if the viewer is released
    // during the fade.
    std::weak_ptr<View> weak = weak_from_this();
    auto finish = [weak](bool) {
        auto self = std::static_pointer_cast<ImageViewer>(weak.lock());
        if (!self)
            return;
        self->removeFromSuperview();
        if (self->didDismiss)
            self->didDismiss(*self);
    };
    // With no superview there is nothing to fade, so the viewer finishes at once.
    if (!animated || !superview()) {
        finish(true);
        return;
    }
    animate(kDuration, [this] { setAlpha(0); }, finish);
}

std::shared_ptr<ImageView> ImageViewer::imageViewAt(int index) const
{
    return index >= 0 && index < int(pages_.size()) ? pages_[size_t(index)] : nullptr;
}

void ImageViewer::loadAround(int index)
{
    // Covers the current page and one on each side, skipping any out of range or already
    // requested.
    for (int i = index - 1; i <= index + 1; ++i) {
        if (i < 0 || i >= int(items_.size()) || loaded_[size_t(i)])
            continue;
        loaded_[size_t(i)] = true;
        const Item &item = items_[size_t(i)];
        // An item with its own image, or with no URL, shows that image at once, falling back to
        // the placeholder. Otherwise the URL is fetched while the placeholder shows.
        if (item.image || item.url.isEmpty())
            pages_[size_t(i)]->setImage(item.image ? item.image : item.placeholder);
        else
            preloadImageWithURL(*pages_[size_t(i)], item.url, item.placeholder);
    }
}

void ImageViewer::layoutSubviews()
{
    // The strip and dots join the viewer on its first layout.
    if (!strip_->superview()) {
        addSubview(strip_);
        addSubview(dots_);
    }
    const QRectF b = bounds();
    const double w = b.width(), h = b.height();
    performWithoutAnimation([&] {
        // The strip is the viewer width times the page count, at least one width. At 320 wide with
        // 3 pages it is 960, with pages at x 0, 320 and 640.
        strip_->setBounds(QRectF(0, 0, w * std::max<size_t>(1, pages_.size()), h));
        for (size_t i = 0; i < pages_.size(); ++i)
            pages_[i]->setFrame(QRectF(w * double(i), 0, w, h));
    });
    // The strip is not recentred while it animates, so a layout pass does not cut a page-settle
    // animation short.
    if (!strip_->isAnimating())
        moveStrip(0, false);
    const QSizeF dots = dots_->sizeThatFits(QSizeF());
    dots_->setFrame(QRectF((w - dots.width()) / 2, h - dots.height() - 20, dots.width(), dots.height()));
}

// Puts page index_ on screen, shifted by `offset` points.
void ImageViewer::moveStrip(double offset, bool animated)
{
    const QRectF b = bounds();
    const double w = b.width();
    const QSizeF size = strip_->bounds().size();
    // Example: a 960-wide strip, a 320-wide viewer, index 1 and offset 0 give centre x 480 - 320 =
    // 160. Page 1 (strip x 320 to 640) then covers viewer x 0 to 320.
    const QPointF centre(size.width() / 2 - w * index_ + offset, b.height() / 2);
    if (animated)
        animate(kPageDuration, 0, AnimationCurveEaseOut, [&] { strip_->setCenter(centre); });
    else
        performWithoutAnimation([&] { strip_->setCenter(centre); });
}

void ImageViewer::setCurrentIndex(int index, bool animated)
{
    if (items_.empty())
        return;
    index = std::clamp(index, 0, int(items_.size()) - 1);
    // pageChanged fires only when the clamped index differs. Moving to the same page still
    // recentres the strip.
    const bool changed = index != index_;
    index_ = index;
    dots_->setCurrentPage(index);
    loadAround(index);
    moveStrip(0, animated);
    if (changed && pageChanged)
        pageChanged(*this, index);
}

void ImageViewer::panned(PanGestureRecognizer &pan)
{
    if (dismissing_)
        return;
    const double w = bounds().width();
    double dx = pan.translationInView(this).x();
    const int last = int(items_.size()) - 1;
    // Resistance beyond the first and the last picture.
    if ((index_ == 0 && dx > 0) || (index_ == last && dx < 0))
        dx /= 3;
    switch (pan.state()) {
    case GestureRecognizer::Began:
    case GestureRecognizer::Changed:
        moveStrip(dx, false);
        break;
    case GestureRecognizer::Ended: {
        const double vx = pan.velocityInView(this).x();
        int target = index_;
        // A page turns on a drag past a quarter of the width (80 on a 320-wide viewer), or on a
        // drag past 20 with horizontal velocity beyond 500. Otherwise the strip snaps back.
        if (dx < -w / 4 || (dx < -20 && vx < -500))
            target = index_ + 1;
        else if (dx > w / 4 || (dx > 20 && vx > 500))
            target = index_ - 1;
        // Clamped so that a flick cannot turn past the first or last picture.
        target = std::clamp(target, 0, std::max(0, last));
        if (target == index_)
            moveStrip(0, true);
        else
            setCurrentIndex(target, true);
        break;
    }
    // Any other state, such as Cancelled or Failed, snaps the strip back to the current page.
    default:
        moveStrip(0, true);
        break;
    }
}

} // namespace plat
