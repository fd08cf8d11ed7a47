#pragma once

#include "platform/view/Label.h"
#include "platform/view/TouchSink.h"

#include <memory>

namespace plat {

// The bubble a map shows over a selected annotation view: the title (and the subtitle under
// it) between the left and right accessory views, with an arrow at the bottom pointing at the
// annotation. The map makes and places it; it swallows the touches that reach its background.
class CalloutView : public TouchSink {
public:
    CalloutView();

    std::shared_ptr<Label> titleLabel() const { return title_; }
    std::shared_ptr<Label> subtitleLabel() const { return subtitle_; }
    std::shared_ptr<View> leftAccessoryView() const { return left_; }
    std::shared_ptr<View> rightAccessoryView() const { return right_; }

    void setContent(const QString &title, const QString &subtitle, std::shared_ptr<View> left,
                    std::shared_ptr<View> right);
    // Sizes itself for its content (at most `maxWidth` wide) and puts the arrow's point at
    // `anchor` (in the superview), moving sideways to stay within `limits` (the map's bounds).
    void place(const QPointF &anchor, double maxWidth, const QRectF &limits);

    static constexpr double kArrowHeight = 10;

    void layoutSubviews() override;
    void draw(QPainter &painter, const QRectF &rect) override;
    void wheelScrolled(const QPointF &) override {}

private:
    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> subtitle_;
    std::shared_ptr<View> left_, right_;
    double arrowX_ = 0; // in bounds coordinates
};

} // namespace plat
