#pragma once

#include "platform/view/View.h"

namespace plat {

class Timer;

// A spinning wheel of twelve spokes. While stopped it hides itself (hidesWhenStopped, the
// default). It turns only while animating and in a window; its timer holds it weakly.
class ActivityIndicatorView : public View {
public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicatorView(Style style = Style::White);
    ~ActivityIndicatorView() override;

    Style style() const { return style_; }
    void setStyle(Style style);
    QColor color() const { return color_; }
    void setColor(const QColor &color) { color_ = color; setNeedsDisplay(); }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void draw(QPainter &painter, const QRectF &rect) override;
    void didMoveToWindow() override;

private:
    void updateTimer();
    Style style_;
    QColor color_;
    std::shared_ptr<Timer> timer_;
    int step_ = 0;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

} // namespace plat
