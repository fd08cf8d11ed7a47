/*
 * Builds the activity's picture header and keeps its page line in step. build makes a paging
 * scroll view with one screen-wide picture page per array entry, each fetched from the entry's
 * "image" through the client's picture URL with a placeholder, plus an optional 1-point line one
 * page's share wide. The view is the scroll view's delegate, so scrollViewDidEndDecelerating moves
 * that line under the page that came to rest.
 */
#include "cards/ActHeadScrollView.h"

#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/ImageView.h"
#include "platform/widgets/WebImage.h"

#include <cmath>

ActHeadScrollView::ActHeadScrollView(const QRectF &frame) : plat::View(frame) {}
ActHeadScrollView::~ActHeadScrollView() = default;

std::shared_ptr<ActHeadScrollView> ActHeadScrollView::initWithFrame(const QRectF &frame, const plat::JsonValue &array,
                                                                    bool, bool hasLine)
{
    auto view = std::make_shared<ActHeadScrollView>(frame);
    view->build(array, hasLine);
    return view;
}

void ActHeadScrollView::build(const plat::JsonValue &array, bool hasLine)
{
    // Pages use the screen width W, not the view's own width, so 3 entries on a 375-wide screen
    // give content 1125 wide.
    const double W = plat::Application::mainScreenBounds().width();
    const double w = frame().width(), h = frame().height();
    number_ = array.isArray() ? int(array.count()) : 0;
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, w, h));
    mainScrollView_->setPagingEnabled(true);
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    mainScrollView_->setDelegate(sharedSelf(this));
    mainScrollView_->setContentSize(QSizeF(W * number_, h));
    addSubview(mainScrollView_);
    // The count check keeps W / number_ from dividing by zero; 3 entries give a 125-wide line.
    if (hasLine && number_ > 0) {
        lineView_ = std::make_shared<plat::View>(QRectF(0, h - 1, W / number_, 1));
        lineView_->setBackgroundColor(plat::Color::rgb(52, 173, 142));
        addSubview(lineView_);
    }
    LQHttpClient &client = LQHttpClient::ShareLQHttpClient();
    for (int i = 0; i < number_; ++i) {
        // One point shorter than the view, leaving the bottom point to the line.
        auto picture = std::make_shared<plat::ImageView>(QRectF(i * W, 0, W, h - 1));
        plat::setImageWithURL(*picture, client.pictureURL(array[i]["image"].text()),
                              plat::Image::named(QStringLiteral("moren")));
        mainScrollView_->addSubview(picture);
    }
}

void ActHeadScrollView::scrollViewDidEndDecelerating(plat::ScrollView &scrollView)
{
    if (&scrollView != mainScrollView_.get() || !lineView_ || number_ <= 0)
        return;
    const double W = plat::Application::mainScreenBounds().width();
    // An offset of 750 on a 375-wide screen gives page 2, so with 3 pages the line moves to x 250.
    const int page = int(std::floor(scrollView.contentOffset().x() / W));
    auto line = lineView_;
    const int n = number_;
    plat::View::animate(0.15, [line, page, n, W] {
        const QRectF f = line->frame();
        line->setFrame(QRectF(W / n * page, f.y(), W / n, 1));
    });
}
