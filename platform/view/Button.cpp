/*
 * Implements a push button whose title, title colour, image and background image are each kept in
 * a map keyed by control-state bits, with reads falling back first to the selected entry and then
 * to the normal one. Setters only store a value and mark the button for layout or redraw.
 * layoutSubviews reads the current state's values, passes them to the title label and image view,
 * and places both side by side inside the content insets. draw paints the background, the ringed
 * glyph of the round types and the pressed darkening. stateChanged reruns layout at once, so a
 * press shows without waiting for a layout pass.
 */
#include "platform/view/Button.h"

#include "platform/view/Color.h"
#include "platform/view/Font.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace plat {

// RoundedRect is stored as System, so every later test for System also covers it.
Button::Button(ButtonType type) : type_(type == ButtonType::RoundedRect ? ButtonType::System : type)
{
    tint_ = Color::systemTint();
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFontOfSize(type_ == ButtonType::Custom ? 15 : 15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ContentMode::Center);
    // Only Custom gets an explicit normal colour. Other types leave it unset, so
    // titleColorForState falls through to the tint colour.
    if (type_ == ButtonType::Custom)
        titleColors_[ControlStateNormal] = Qt::white;
    else
        titleColors_[ControlStateDisabled] = QColor(0, 0, 0, 66);
}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type)
{
    auto b = std::make_shared<Button>(type);
    // The round types get a 22 by 22 frame, the largest size drawSystemGlyph draws.
    if (type == ButtonType::ContactAdd || type == ButtonType::InfoLight || type == ButtonType::InfoDark
        || type == ButtonType::DetailDisclosure)
        b->setFrame(QRectF(0, 0, 22, 22));
    return b;
}

void Button::setTitle(const QString &title, unsigned state)
{
    titles_[state] = title;
    // A new title changes the label's text and size, so layout is needed. A background only
    // changes painting, so setBackgroundImage asks just for display.
    setNeedsLayout();
}
QString Button::titleForState(unsigned state) const { return lookup(titles_, state); }

void Button::setTitleColor(const QColor &color, unsigned state)
{
    titleColors_[state] = color;
    setNeedsLayout();
}

QColor Button::titleColorForState(unsigned state) const
{
    auto it = titleColors_.find(state);
    if (it != titleColors_.end())
        return it->second;
    // An exact entry was already returned above. For a non-custom button with no normal colour,
    // any state with the disabled bit gets translucent black (alpha 66), and every other state
    // gets the tint. For example, highlighted falls back to the tint.
    if (type_ != ButtonType::Custom && !titleColors_.count(ControlStateNormal)) {
        if (state & ControlStateDisabled)
            return QColor(0, 0, 0, 66);
        return tint_;
    }
    // The disabled bit is removed before falling back, so disabled|selected looks up selected
    // first and then normal.
    return lookup(titleColors_, state & ~unsigned(ControlStateDisabled));
}

void Button::setImage(const ImagePtr &image, unsigned state)
{
    images_[state] = image;
    setNeedsLayout();
}
ImagePtr Button::imageForState(unsigned state) const { return lookup(images_, state); }

void Button::setBackgroundImage(const ImagePtr &image, unsigned state)
{
    backgrounds_[state] = image;
    setNeedsDisplay();
}
ImagePtr Button::backgroundImageForState(unsigned state) const { return lookup(backgrounds_, state); }

void Button::stateChanged()
{
    Control::stateChanged();
    layoutSubviews(); // the highlight shows at once, not only after the next layout pass
}

QSizeF Button::titleSize() const
{
    const QString title = currentTitle();
    // An empty title measures 0 by 0, so it takes no room in sizeThatFits.
    return title.isEmpty() ? QSizeF(0, 0) : Font::sizeOfText(title, titleLabel_->font());
}

QSizeF Button::sizeThatFits(const QSizeF &) const
{
    const ImagePtr image = currentImage();
    const QSizeF is = image ? image->size() : QSizeF(0, 0);
    const QSizeF ts = titleSize();
    // The image and title sit side by side with no gap. With a 20x20 image, a 60x18 title and no
    // insets, the size is 80 by 20; a System button raises the height to 30. ceil then rounds
    // fractional text sizes up.
    double w = is.width() + ts.width() + contentInsets_.left + contentInsets_.right;
    double h = std::max(is.height(), ts.height()) + contentInsets_.top + contentInsets_.bottom;
    if (type_ == ButtonType::System && h < 30)
        h = 30;
    return QSizeF(std::ceil(w), std::ceil(h));
}

void Button::layoutSubviews()
{
    const unsigned s = state();
    const QString title = titleForState(s);
    const ImagePtr image = imageForState(s);
    titleLabel_->setText(title);
    QColor color = titleColorForState(s);
    // Without an explicit highlighted colour, non-custom titles fade to a fifth of their alpha
    // while pressed (1.0 becomes 0.2).
    if (type_ != ButtonType::Custom && isHighlighted() && !titleColors_.count(ControlStateHighlighted))
        color.setAlphaF(color.alphaF() * 0.2);
    titleLabel_->setTextColor(color);
    imageView_->setImage(image);
    // A custom button dims its image to 0.6 while pressed, but only when adjustsImage_ is set.
    imageView_->setAlpha(isHighlighted() && type_ == ButtonType::Custom && adjustsImage_ ? 0.6 : 1.0);

    const QRectF content = insetRect(bounds(), contentInsets_);
    // The image is clipped to the content area, and the title gets only the width left over. With
    // 100 points of content and a 30-point image, the title is capped at 70, and the label
    // truncates it in the middle.
    QSizeF is = image ? image->size() : QSizeF(0, 0);
    is = is.boundedTo(content.size());
    QSizeF ts = title.isEmpty() ? QSizeF(0, 0) : titleSize();
    ts.setWidth(std::min(ts.width(), std::max(0.0, content.width() - is.width())));
    ts.setHeight(std::min(ts.height(), content.height()));
    const double total = is.width() + ts.width();
    // By default the image and title are centred as one block; Left and Right alignment pin the
    // block to that side of the content rect.
    double x = content.left() + (content.width() - total) / 2;
    const auto h = contentHorizontalAlignment();
    if (h == ContentHorizontalAlignment::Left)
        x = content.left();
    else if (h == ContentHorizontalAlignment::Right)
        x = content.right() - total;
    auto yFor = [&](double height) {
        switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::Top: return content.top();
        case ContentVerticalAlignment::Bottom: return content.bottom() - height;
        default: return content.top() + (content.height() - height) / 2;
        }
    };
    // Edge insets move a rect rather than resize it. When centred, the move is half of left minus
    // right: left 10 and right 0 gives 5. When left-aligned, the left inset counts in full and the
    // right inset in half: left 10 and right 4 gives 8.
    auto shift = [&](const EdgeInsets &i) {
        const double dx = h == ContentHorizontalAlignment::Left ? i.left - i.right / 2
            : h == ContentHorizontalAlignment::Right            ? i.left / 2 - i.right
                                                                : (i.left - i.right) / 2;
        return QPointF(dx, (i.top - i.bottom) / 2);
    };
    QRectF imageRect(QPointF(x, yFor(is.height())), is);
    QRectF titleRect(QPointF(x + is.width(), yFor(ts.height())), ts);
    imageRect.translate(shift(imageInsets_));
    titleRect.translate(shift(titleInsets_));
    imageView_->setFrame(imageRect);
    titleLabel_->setFrame(titleRect);
    // As on the phone, the button's own image and title lie under the views put on it.
    if (image && !imageView_->superview())
        insertSubview(imageView_, 0);
    // The title goes just above the image view, or at the bottom when there is no image. Either
    // way both stay under any views added to the button.
    if (!title.isEmpty() && !titleLabel_->superview()) {
        if (imageView_->superview())
            insertSubviewAbove(titleLabel_, imageView_);
        else
            insertSubview(titleLabel_, 0);
    }
    // Redraw as well, because the background and the highlight overlay depend on the state.
    setNeedsDisplay();
}

// The glyph of the system's round buttons: a ring of the tint colour around an "i" (detail
// disclosure, info) or a "+" (contact add), 22 points across, centred.
namespace {
void drawSystemGlyph(QPainter &painter, ButtonType type, const QRectF &bounds, QColor color)
{
    // The glyph is at most 22 points and shrinks to fit the bounds. Below 4 points nothing is
    // drawn.
    const double side = std::min({22.0, bounds.width(), bounds.height()});
    if (side < 4)
        return;
    const QRectF ring(bounds.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke scales with the glyph and is 1.5 points wide at 22.
    QPen pen(color, side / 22.0 * 1.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The ring is pulled in by a point on each side so the stroke stays inside the square.
    painter.drawEllipse(ring.adjusted(1, 1, -1, -1));
    const QPointF c = ring.center();
    const double u = side / 22.0;
    if (type == ButtonType::ContactAdd) {
        painter.drawLine(QPointF(c.x() - 5 * u, c.y()), QPointF(c.x() + 5 * u, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - 5 * u), QPointF(c.x(), c.y() + 5 * u));
    } else {
        // For the "i", the stem runs from one unit above the centre to five below. A filled dot of
        // radius 1.2 units sits 4.5 units above the centre.
        painter.drawLine(QPointF(c.x(), c.y() - 1 * u), QPointF(c.x(), c.y() + 5 * u));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(c.x(), c.y() - 4.5 * u), 1.2 * u, 1.2 * u);
    }
    painter.restore();
}
} // namespace

void Button::draw(QPainter &painter, const QRectF &)
{
    if (const ImagePtr bg = backgroundImageForState(state()))
        bg->draw(painter, bounds());
    const bool round = type_ == ButtonType::DetailDisclosure || type_ == ButtonType::InfoLight
                       || type_ == ButtonType::InfoDark || type_ == ButtonType::ContactAdd;
    // The glyph only replaces a missing image and background. A round button given either one
    // draws that instead.
    if (round && !currentImage() && !backgroundImageForState(state())) {
        QColor color = tint_;
        if (isHighlighted())
            color.setAlphaF(color.alphaF() * 0.2);
        drawSystemGlyph(painter, type_, bounds(), color);
    }
    // A custom button darkens while pressed (its image and background).
    if (isHighlighted() && type_ == ButtonType::Custom && adjustsImage_
        && (backgroundImageForState(state()) || currentImage())) {
        // Black at alpha 70 over the whole bounds darkens whatever was drawn beneath it.
        painter.fillRect(bounds(), QColor(0, 0, 0, 70));
    }
}

} // namespace plat

