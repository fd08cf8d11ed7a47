#pragma once

#include "platform/view/View.h"

namespace plat {

// A progress bar in the default style: a grey track filled from the left in the tint colour.
// Progress is kept between 0 and 1 (anything else, NaN included, is clamped; NaN reads 0).
class ProgressView : public View {
public:
    ProgressView();
    explicit ProgressView(const QRectF &frame);

    double progress() const { return progress_; }
    void setProgress(double progress);
    QColor progressTintColor() const { return tint_; }
    void setProgressTintColor(const QColor &color) { tint_ = color; setNeedsDisplay(); }
    QColor trackTintColor() const { return track_; }
    void setTrackTintColor(const QColor &color) { track_ = color; setNeedsDisplay(); }

    void draw(QPainter &painter, const QRectF &rect) override;

private:
    double progress_ = 0;
    QColor tint_;
    QColor track_ = QColor(183, 183, 183);
};

} // namespace plat
