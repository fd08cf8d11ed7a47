#pragma once

#include "platform/core/Image.h"
#include "platform/view/TouchSink.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

// A popover anchored at a point: a rounded white panel with an arrow whose tip is at the point,
// below it (arrow up) when there is room there, else above it (arrow down); moved sideways to
// stay 10 points inside the screen. It shows a list of titles (with optional images), reporting
// the chosen row and then dismissing itself, or any content view, at the content view's size.
//
// It covers the whole window of the view it is shown in (or that view's topmost ancestor
// outside a window): a tap anywhere outside the panel dismisses it, and reaches nothing
// below. Every dismissal, by tap, choice or call, reports didDismiss once. The window keeps
// the popover while it is shown.
class PopoverView : public TouchSink {
public:
    static constexpr double kArrowHeight = 10;
    static constexpr double kArrowWidth = 20;
    static constexpr double kScreenMargin = 10;
    static constexpr double kRowHeight = 40;
    static constexpr double kCornerRadius = 6;

    PopoverView();
    ~PopoverView() override;

    // A list; `images` may be shorter than `titles` or hold nulls.
    static std::shared_ptr<PopoverView> showAtPoint(const QPointF &point, const std::shared_ptr<View> &inView,
                                                    const QStringList &titles,
                                                    const std::vector<ImagePtr> &images,
                                                    std::function<void(int index)> selected);
    // Any content, shown at its frame's size.
    static std::shared_ptr<PopoverView> showAtPoint(const QPointF &point, const std::shared_ptr<View> &inView,
                                                    const std::shared_ptr<View> &contentView);

    void setTitles(const QStringList &titles, const std::vector<ImagePtr> &images = {});
    void setContentView(const std::shared_ptr<View> &contentView);
    std::shared_ptr<View> contentView() const { return content_; }
    // Shows at `point` in `inView`'s coordinates; false when there is nowhere to show it.
    bool presentAtPoint(const QPointF &point, const std::shared_ptr<View> &inView, bool animated = true);
    void dismiss(bool animated = true);
    bool isDismissing() const { return dismissing_; }

    // The chosen row of a list (the popover dismisses itself afterwards).
    std::function<void(PopoverView &, int index)> didSelectIndex;
    std::function<void(PopoverView &)> didDismiss;

    std::shared_ptr<View> panel() const { return panel_; }
    bool arrowPointsUp() const { return arrowUp_; }
    // Where the arrow's tip is, in the popover's coordinates.
    QPointF arrowPoint() const { return arrowTip_; }
    const std::vector<std::shared_ptr<View>> &rows() const { return rows_; }


private:
    void select(int index);
    void place(const QPointF &tip);
    void finishDismiss();

    std::shared_ptr<View> panel_;
    std::shared_ptr<View> content_;
    std::vector<std::shared_ptr<View>> rows_;
    QPointF arrowTip_;
    bool arrowUp_ = true;
    bool dismissing_ = false;
    bool reported_ = false;
};

} // namespace plat
