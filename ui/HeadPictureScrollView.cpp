/*
 * Builds a paging strip of shipped pictures. build makes one inner scroll view, one aspect-fit
 * image page per name and a grey badge on each page showing its number over the total. The strip
 * is the scroll view's delegate, so a swipe that comes to rest updates minLabel_. initWithFrame
 * creates the strip first and only then builds it.
 */
#include "ui/HeadPictureScrollView.h"

#include "platform/core/Image.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"


namespace {
std::shared_ptr<plat::Label> badgeLabel(const QRectF &frame, plat::TextAlignment alignment, const QColor &color,
                                        const QString &text)
{
    auto label = std::make_shared<plat::Label>(frame);
    label->setBackgroundColor(plat::Color::clearColor());
    label->setTextAlignment(alignment);
    label->setFont(plat::Font::systemFontOfSize(13));
    label->setTextColor(color);
    label->setText(text);
    return label;
}
} // namespace

HeadPictureScrollView::HeadPictureScrollView(const QRectF &frame) : plat::View(frame) {}

std::shared_ptr<HeadPictureScrollView> HeadPictureScrollView::initWithFrame(const QRectF &frame,
                                                                            const QStringList &array)
{
    auto strip = std::make_shared<HeadPictureScrollView>(frame);
    strip->build(array);
    return strip;
}

void HeadPictureScrollView::build(const QStringList &names)
{
    const double w = frame().width();
    const double h = frame().height();
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, w, h));
    // The content is three frame widths wide whatever the number of names.
    mainScrollView_->setContentSize(QSizeF(3 * w, h));
    mainScrollView_->setPagingEnabled(true);
    mainScrollView_->setBounces(false);
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    mainScrollView_->setClipsToBounds(true);
    mainScrollView_->setDelegate(sharedSelf(this));
    const int n = int(names.size());
    for (int i = 0; i < n; ++i) {
        // Page i sits i frame widths across and 5 points below the top.
        auto page = std::make_shared<plat::ImageView>(QRectF(i * w, 5, w, h));
        page->setImage(plat::Image::named(names[i]));
        page->setContentMode(plat::ContentMode::ScaleAspectFit);
        page->setUserInteractionEnabled(true);
        // The badge's origin is at three quarters of the page's width and height.
        auto badge = std::make_shared<plat::View>(QRectF(0.75 * w, 0.75 * h, 50, 20));
        badge->setBackgroundColor(plat::Color::rgb(102, 102, 102));
        badge->layer().setCornerRadius(5);
        // minLabel_ is replaced on each pass, so it ends as the last page's number label; three
        // names give badges "1" "/3", "2" "/3" and "3" "/3".
        minLabel_ = badgeLabel(QRectF(0, 0, 25, 20), plat::TextAlignment::Right, plat::Color::rgb(219, 99, 23),
                               QString::number(i + 1));
        badge->addSubview(minLabel_);
        badge->addSubview(badgeLabel(QRectF(25, 0, 12.5, 20), plat::TextAlignment::Left, plat::Color::whiteColor(),
                                     QString::asprintf("/%d", n)));
        page->addSubview(badge);
        mainScrollView_->addSubview(page);
    }
    addSubview(mainScrollView_);
}

void HeadPictureScrollView::scrollViewDidEndDecelerating(plat::ScrollView &scrollView)
{
    const QPointF offset = scrollView.contentOffset();
    // The page number is the x offset divided by 305, truncated, plus one: an offset of 610 gives
    // 3.
    if (minLabel_)
        minLabel_->setText(QString::number(int(offset.x() / 305) + 1));
}
