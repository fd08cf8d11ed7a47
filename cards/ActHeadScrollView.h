#pragma once

#include "platform/core/Json.h"
#include "platform/view/ScrollView.h"
#include "platform/view/View.h"

#include <memory>

// The activity's picture header: one page of a paging scroll view per picture and, with the
// line on, a theme-coloured page line along the bottom that slides to the page in view.
class ActHeadScrollView : public plat::View, public plat::ScrollViewDelegate {
public:
    // `hasPotoLabray` has no effect. An empty list gives no pages and no line.
    static std::shared_ptr<ActHeadScrollView> initWithFrame(const QRectF &frame, const plat::JsonValue &array,
                                                            bool hasPotoLabray, bool hasLine);
    explicit ActHeadScrollView(const QRectF &frame);
    ~ActHeadScrollView() override;

    void scrollViewDidEndDecelerating(plat::ScrollView &scrollView) override;

    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    int number() const { return number_; }
    std::shared_ptr<plat::View> lineView() const { return lineView_; }

private:
    void build(const plat::JsonValue &array, bool hasLine);
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<plat::View> lineView_;
    int number_ = 0;
};
