#pragma once

#include "platform/view/ScrollView.h"

#include <QStringList>

namespace plat {
class Label;
class PageControl;
}

// The picture strip of the classified detail screens: shipped pictures by name, one page each
// (the strip always offers three pages), each with a badge "i" "/n".
class HeadPictureScrollView : public plat::View, public plat::ScrollViewDelegate {
public:
    explicit HeadPictureScrollView(const QRectF &frame);

    static std::shared_ptr<HeadPictureScrollView> initWithFrame(const QRectF &frame, const QStringList &array);

    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    // Never created; kept for the screens that ask.
    std::shared_ptr<plat::PageControl> pageControl() const { return pageControl_; }
    // The last page's number label; a swipe that comes to rest writes the page number into it.
    std::shared_ptr<plat::Label> minLabel() const { return minLabel_; }

    void scrollViewDidEndDecelerating(plat::ScrollView &scrollView) override;

private:
    void build(const QStringList &names);

    std::shared_ptr<plat::Label> minLabel_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<plat::PageControl> pageControl_;
};
