#pragma once

#include "platform/core/Json.h"
#include "platform/view/Label.h"
#include "platform/view/View.h"

#include <memory>
#include <vector>

// What the filter bar tells the screen; optional, the default does nothing.
class TmrSegMentViewDelegate {
public:
    virtual ~TmrSegMentViewDelegate() = default;
    // A segment was tapped: its choice list (the segment's entry of allDataArray, absent when the
    // screen gave fewer lists) and its index (0 category, 1 district, 2 sort).
    virtual void theSelectList(const plat::JsonValue &list, int selectIndex)
    {
        (void)list;
        (void)selectIndex;
    }
};

// The card list's filter bar: three equal segments "分类", "商区" and "智能排序", 44 points high.
// A tap colours the segment in the theme colour, greys the others and tells the delegate; the
// bar keeps no selection of its own.
class TmrSegMentView : public plat::View {
public:
    explicit TmrSegMentView(const QRectF &frame) : plat::View(frame) {}
    static std::shared_ptr<TmrSegMentView> initWithFrame(const QRectF &frame);

    // The segments' tap action.
    void selectTheLabel(int index);
    // Sets the title of the segment whose tag is `index` (nothing for another index).
    void refreshTheSelectLabelText(const QString &text, int index);

    std::shared_ptr<TmrSegMentViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TmrSegMentViewDelegate> &delegate) { delegate_ = delegate; }
    // One choice list per segment (an array of arrays of choice records).
    plat::JsonValue allDataArray() const { return allDataArray_; }
    void setAllDataArray(const plat::JsonValue &lists) { allDataArray_ = lists; }
    // The segment labels, in order.
    const std::vector<std::shared_ptr<plat::Label>> &array() const { return array_; }

private:
    void build();

    std::vector<std::shared_ptr<plat::Label>> array_;
    std::weak_ptr<TmrSegMentViewDelegate> delegate_;
    plat::JsonValue allDataArray_;
};
