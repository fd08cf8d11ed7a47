/*
 * Lays out and paints the map's callout bubble. setContent fills the two labels and takes the
 * accessory views as subviews. place() then sizes the frame from that content and puts the arrow's
 * tip on the anchor. layoutSubviews arranges the accessories at the sides and the text between
 * them. draw paints the rounded body united with the arrow, over a shadow. So place() should
 * follow setContent for the width to match the content.
 */
#include "platform/device/CalloutView.h"

#include "platform/view/Font.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace plat {

namespace {
constexpr double kPadding = 10;
constexpr double kCalloutGap = 8;
constexpr double kBodyHeight = 46;
constexpr double kRadius = 8;
} // namespace

CalloutView::CalloutView()
    : title_(std::make_shared<Label>()), subtitle_(std::make_shared<Label>())
{
    setBackgroundColor(QColor(0, 0, 0, 0));
    title_->setFont(Font::boldSystemFontOfSize(15));
    subtitle_->setFont(Font::systemFontOfSize(12));
    subtitle_->setTextColor(QColor(90, 90, 90));
}

void CalloutView::setContent(const QString &title, const QString &subtitle, std::shared_ptr<View> left,
                             std::shared_ptr<View> right)
{
    // The labels are added on the first call only.
    if (!title_->superview()) {
        addSubview(title_);
        addSubview(subtitle_);
    }
    title_->setText(title);
    subtitle_->setText(subtitle);
    // An empty subtitle is hidden. It then counts for no width, and the title takes the whole body
    // height.
    subtitle_->setHidden(subtitle.isEmpty());
    // Old accessories are removed only if they are still this callout's subviews.
    for (auto *old : {&left_, &right_})
        if (*old && (*old)->superview().get() == this)
            (*old)->removeFromSuperview();
    left_ = std::move(left);
    right_ = std::move(right);
    for (auto &v : {left_, right_})
        if (v) {
            // A new accessory is taken from wherever it was before being added here.
            v->removeFromSuperview();
            addSubview(v);
        }
    setNeedsLayout();
}

void CalloutView::place(const QPointF &anchor, double maxWidth, const QRectF &limits)
{
    const double leftW = left_ ? left_->bounds().width() + kCalloutGap : 0;
    const double rightW = right_ ? right_->bounds().width() + kCalloutGap : 0;
    const double textW = std::max(Font::sizeOfText(title_->text(), title_->font()).width(),
                                  subtitle_->isHidden() ? 0.0 : Font::sizeOfText(subtitle_->text(), subtitle_->font()).width());
    // Padding, accessories and the longer text line, kept between 80 and maxWidth (80 when
    // maxWidth is smaller), then rounded up. A 100-wide title with no accessories gives 120.
    double width = std::ceil(std::clamp(kPadding * 2 + leftW + rightW + textW, 80.0, std::max(80.0, maxWidth)));
    const double height = kBodyHeight + kArrowHeight;
    double x = anchor.x() - width / 2;
    // Clamping applies only when the limits exceed the width plus two 5-margins. That keeps the
    // clamp's low end at or under its high end; otherwise the bubble stays centred on the anchor.
    if (limits.width() > width + 10)
        x = std::clamp(x, limits.left() + 5, limits.right() - 5 - width);
    // The frame's bottom is at the anchor, so the arrow's tip, kArrowHeight under the 46-high
    // body, lands on it.
    setFrame(QRectF(x, anchor.y() - height, width, height));
    // The arrow keeps 18 from either end, clear of the rounded corners. At width 80 its tip lies
    // between 18 and 62.
    arrowX_ = std::clamp(anchor.x() - x, kRadius + kArrowHeight, width - kRadius - kArrowHeight);
    setNeedsLayout();
    setNeedsDisplay();
}

void CalloutView::layoutSubviews()
{
    const QRectF b = bounds();
    double left = kPadding, right = b.width() - kPadding;
    if (left_) {
        const QSizeF s = left_->bounds().size();
        left_->setFrame(QRectF(QPointF(left, (kBodyHeight - s.height()) / 2), s));
        left += s.width() + kCalloutGap;
    }
    if (right_) {
        const QSizeF s = right_->bounds().size();
        right_->setFrame(QRectF(QPointF(right - s.width(), (kBodyHeight - s.height()) / 2), s));
        right -= s.width() + kCalloutGap;
    }
    // Wide accessories can meet; the text width then stays 0 rather than going negative.
    const double w = std::max(0.0, right - left);
    if (subtitle_->isHidden()) {
        title_->setFrame(QRectF(left, 0, w, kBodyHeight));
    } else {
        title_->setFrame(QRectF(left, 5, w, 20));
        subtitle_->setFrame(QRectF(left, 24, w, 16));
    }
}

void CalloutView::draw(QPainter &painter, const QRectF &)
{
    const QRectF body(0.5, 0.5, bounds().width() - 1, kBodyHeight);
    QPainterPath path;
    path.addRoundedRect(body, kRadius, kRadius);
    QPainterPath arrow;
    // The arrow's base starts 1 inside the body, so the union leaves no seam.
    arrow.moveTo(arrowX_ - kArrowHeight, body.bottom() - 1);
    arrow.lineTo(arrowX_, body.bottom() + kArrowHeight - 0.5);
    arrow.lineTo(arrowX_ + kArrowHeight, body.bottom() - 1);
    arrow.closeSubpath();
    path = path.united(arrow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    // The shadow is the same outline moved 1.5 down, painted before the body.
    painter.drawPath(path.translated(0, 1.5));
    painter.setPen(QPen(QColor(200, 200, 200), 0.8));
    painter.setBrush(QColor(255, 255, 255, 245));
    painter.drawPath(path);
}

} // namespace plat
