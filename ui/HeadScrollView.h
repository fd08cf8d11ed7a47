#pragma once

#include "platform/core/Json.h"
#include "platform/view/ScrollView.h"

#include <memory>

namespace plat {
class ImageView;
class PageControl;
class Timer;
}

// Receives taps on a banner's pages. Optional (a no-op by default).
class HeadScrollViewDelegate {
public:
    virtual ~HeadScrollViewDelegate() = default;
    // The tapped page's record, handed back as given ({"image", and whatever else it holds}).
    virtual void jumpToTheActivityDetailFromFirstPage(const plat::JsonValue &record) { (void)record; }
};

// The auto-advancing banner: one page per record (a JSON array of {"image": path} objects,
// pictures from the server root plus the path, placeholder "moren"), page dots and a
// repeating timer that shows the next page each tick, back to the first after the last (the
// first page stays two ticks). The timer starts at creation, stops when the banner leaves its
// window or goes, and starts again when it enters a window. A string in place of a record names
// a shipped picture: that page shows it and reports no tap. The banner itself does not scroll.
class HeadScrollView : public plat::ScrollView, public plat::ScrollViewDelegate {
public:
    explicit HeadScrollView(const QRectF &frame);
    ~HeadScrollView() override;

    // Builds the banner and starts its timer (`interval` seconds; 1 on the phone).
    static std::shared_ptr<HeadScrollView> initWithFrame(const QRectF &frame, const plat::JsonValue &array,
                                                         double interval = 1.0);
    // The banner of the three sample pictures ("y.jpg", "yy.jpg", "y.jpg") that the fixed pages
    // show, at the top left, `height` high and the screen's width.
    static std::shared_ptr<HeadScrollView> sampleBanner(double height = 150);
    // A hub's banner of the server's records: only the records of `array` that are objects (any
    // other entry would name a shipped picture), at the top left, 150 high and the screen's
    // width, keeping its distance from the top. It takes the place of `previous` in `parent`.
    static std::shared_ptr<HeadScrollView> replaceHubBanner(plat::View &parent, const std::shared_ptr<HeadScrollView> &previous,
                                                            const plat::JsonValue &array);

    std::shared_ptr<HeadScrollViewDelegate> hdelegate() const { return hdelegate_.lock(); }
    void setHdelegate(std::weak_ptr<HeadScrollViewDelegate> delegate) { hdelegate_ = std::move(delegate); }

    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<plat::PageControl> pageControl() const { return pageControl_; }
    int number() const { return number_; }
    int count() const { return count_; }
    const plat::JsonValue &dataArray() const { return dataArray_; }
    bool isTimerRunning() const;

    // The timer's tick, the page dots' action, a page's tap.
    void scrollTheImg();
    void moveThePic();
    void jumpToTheActDetail(int page);

    void scrollViewDidEndDecelerating(plat::ScrollView &scrollView) override;
    void didMoveToWindow() override;

private:
    void build();
    void startTimer();
    void stopTimer();

    std::shared_ptr<plat::Timer> timer_;
    double interval_ = 1.0;
    int number_ = 0;
    int count_ = 0;
    plat::JsonValue dataArray_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<plat::PageControl> pageControl_;
    std::weak_ptr<HeadScrollViewDelegate> hdelegate_;
};
