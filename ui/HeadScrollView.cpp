/*
 * Builds a timed banner. initWithFrame keeps up to kMostStripRecords records and sets number_;
 * build then lays out one image page per record, each with a tap action, plus a page control, and
 * the timer starts. scrollTheImg, moveThePic and scrollViewDidEndDecelerating keep the inner
 * scroll view's offset and the page control's current page in step. count_ holds the next page the
 * timer shows. didMoveToWindow and the destructor stop the timer when the banner leaves its window
 * or is destroyed.
 */
#include "ui/HeadScrollView.h"

#include "ui/RecordBounds.h"

#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/core/Timer.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/PageControl.h"
#include "platform/widgets/WebImage.h"

HeadScrollView::HeadScrollView(const QRectF &frame) : plat::ScrollView(frame)
{
    setScrollEnabled(false);
}

HeadScrollView::~HeadScrollView() { stopTimer(); }

std::shared_ptr<HeadScrollView> HeadScrollView::initWithFrame(const QRectF &frame, const plat::JsonValue &array,
                                                              double interval)
{
    auto banner = std::make_shared<HeadScrollView>(frame);
    // A non-array input gives an empty banner: no pages, and ticks that change nothing.
    banner->dataArray_ = array.isArray() ? firstRecords(array, kMostStripRecords) : plat::JsonValue(QJsonArray());
    banner->number_ = int(banner->dataArray_.count());
    // A zero or negative interval becomes one second.
    banner->interval_ = interval > 0 ? interval : 1.0;
    banner->build();
    banner->startTimer();
    return banner;
}

std::shared_ptr<HeadScrollView> HeadScrollView::sampleBanner(double height)
{
    const double w = plat::Application::mainScreenBounds().width();
    return initWithFrame(QRectF(0, 0, w, height), plat::JsonValue(QJsonArray{"y.jpg", "yy.jpg", "y.jpg"}));
}

std::shared_ptr<HeadScrollView> HeadScrollView::replaceHubBanner(plat::View &parent,
                                                                 const std::shared_ptr<HeadScrollView> &previous,
                                                                 const plat::JsonValue &array)
{
    QJsonArray records;
    // Entries that are not objects are skipped, and a non-array input gives no records.
    for (qsizetype i = 0; array.isArray() && i < array.count(); ++i)
        if (array[i].isObject())
            records.append(array[i].raw());
    // The previous banner leaves parent before the new one is added.
    if (previous)
        previous->removeFromSuperview();
    const double w = plat::Application::mainScreenBounds().width();
    auto banner = initWithFrame(QRectF(0, 0, w, 150), plat::JsonValue(records));
    banner->setAutoresizingMask(plat::FlexibleBottomMargin);
    parent.addSubview(banner);
    return banner;
}

void HeadScrollView::build()
{
    const double w = frame().width();
    const double h = frame().height();
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, w, h));
    mainScrollView_->setContentSize(QSizeF(number_ * w, h));
    mainScrollView_->setPagingEnabled(true);
    mainScrollView_->setBounces(false);
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    mainScrollView_->setAutoresizesSubviews(true);
    mainScrollView_->setDelegate(sharedSelf(this));

    const auto placeholder = plat::Image::named("moren");
    const QString root = LQHttpClient::ShareLQHttpClient().serverRoot();
    auto weak = weakSelf(this);
    for (int i = 0; i < number_; ++i) {
        const plat::JsonValue record = dataArray_[i];
        auto page = std::make_shared<plat::ImageView>(QRectF(i * w, 0, w, h));
        page->setTag(i);
        page->setUserInteractionEnabled(true);
        // The tap captures the page index and a weak pointer, so a tap after the banner is gone
        // does nothing.
        page->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak, i](plat::GestureRecognizer &) {
            if (auto self = weak.lock())
                self->jumpToTheActDetail(i);
        }));
        mainScrollView_->addSubview(page);
        // An object with a non-empty "image" string loads the server root plus that path over the
        // placeholder. A string shows the shipped picture of that name if one exists. Every other
        // case shows the placeholder.
        if (record.isObject()) {
            const plat::JsonValue image = record["image"];
            if (image.isString() && !image.string().isEmpty())
                plat::setImageWithURL(*page, root + image.string(), placeholder);
            else
                page->setImage(placeholder);
        } else if (record.isString() && plat::Image::namedExists(record.string())) {
            page->setImage(plat::Image::named(record.string()));
        } else {
            page->setImage(placeholder);
        }
    }
    addSubview(mainScrollView_);

    pageControl_ = std::make_shared<plat::PageControl>(QRectF(0, h - 20, w, 15));
    pageControl_->setCurrentPageIndicatorTintColor(plat::Color::rgb(52, 173, 142));
    pageControl_->setPageIndicatorTintColor(plat::Color::whiteColor());
    pageControl_->setBackgroundColor(plat::Color::clearColor());
    pageControl_->setNumberOfPages(number_);
    pageControl_->setCurrentPage(0);
    // Choosing a dot moves the pages to the chosen page.
    pageControl_->addTarget(
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->moveThePic();
        },
        plat::ControlEventValueChanged);
    addSubview(pageControl_);
}

bool HeadScrollView::isTimerRunning() const { return timer_ && timer_->isValid(); }

void HeadScrollView::startTimer()
{
    // A running timer is kept, so repeated window moves never start a second one.
    if (isTimerRunning())
        return;
    timer_ = plat::Timer::scheduledTimer(interval_, sharedSelf(this),
                                         &HeadScrollView::scrollTheImg, true);
}

void HeadScrollView::stopTimer()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

void HeadScrollView::didMoveToWindow()
{
    plat::ScrollView::didMoveToWindow();
    if (window())
        startTimer();
    else
        stopTimer();
}

void HeadScrollView::scrollTheImg()
{
    // With three pages the ticks show 0, 1, 2, 0 and so on; the first tick shows page 0 again, so
    // it stays for two ticks.
    if (count_ >= number_)
        count_ = 0;
    // With no pages count_ stays 0 and nothing is shown.
    if (count_ < number_) {
        mainScrollView_->setContentOffset(QPointF(frame().width() * count_, 0));
        pageControl_->setCurrentPage(count_);
        ++count_;
    }
}

void HeadScrollView::moveThePic()
{
    mainScrollView_->setContentOffset(QPointF(pageControl_->currentPage() * frame().width(), 0));
}

void HeadScrollView::jumpToTheActDetail(int page)
{
    const plat::JsonValue record = dataArray_[page];
    // Only object records are reported, so a tap on a shipped-picture page ends here.
    if (!record.isObject())
        return;
    if (auto delegate = hdelegate_.lock())
        delegate->jumpToTheActivityDetailFromFirstPage(record);
}

void HeadScrollView::scrollViewDidEndDecelerating(plat::ScrollView &scrollView)
{
    const double w = frame().width();
    // A zero width leaves the page control unchanged instead of dividing by it.
    if (w <= 0)
        return;
    // The offset is divided by the width and truncated: 750 at a width of 375 gives page 2.
    pageControl_->setCurrentPage(int(scrollView.contentOffset().x() / w));
}
