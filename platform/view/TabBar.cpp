/*
 * Paints a tab bar from borrowed TabBarItem pointers in draw: the bar material, a top hairline,
 * then for each equal-width cell an image, a title and an optional badge. The cell under the first
 * touch is recorded when the touch begins, and the tap handler is called only if the touch ends in
 * that same enabled cell. The bar never changes selected_ itself; its owner sets it.
 */
#include "platform/view/TabBar.h"

#include "platform/view/Color.h"
#include "platform/view/Font.h"

#include <QPainter>
#include <QPainterPath>

namespace plat {

namespace {
const QColor kUnselected(146, 146, 146);
const QColor kBadge(255, 59, 48);

// The image drawn in one colour (its alpha kept), as a bar draws template images.
QImage tinted(const QImage &source, const QColor &color)
{
    // SourceIn keeps each pixel's alpha and replaces its colour with the fill colour.
    QImage out = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}
} // namespace

// The default frame sits at the bottom of a 320x568 area, and the mask keeps it pinned to the
// bottom with a flexible width.
TabBar::TabBar() : View(QRectF(0, 568 - kHeight, 320, kHeight)), tint_(Color::systemTint())
{
    setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
}

void TabBar::setItems(std::vector<TabBarItem *> items)
{
    items_ = std::move(items);
    // An out-of-range selection falls back to 0, or to -1 when there are no items; a selection of
    // -1 stays -1.
    if (selected_ >= int(items_.size()))
        selected_ = items_.empty() ? -1 : 0;
    setNeedsDisplay();
}

void TabBar::setSelectedIndex(int index)
{
    // There is no range check; an index outside the items just leaves no cell drawn as selected.
    selected_ = index;
    setNeedsDisplay();
}

void TabBar::setTintColor(const QColor &color)
{
    // An invalid colour means the system tint.
    tint_ = color.isValid() ? color : Color::systemTint();
    setNeedsDisplay();
}

void TabBar::setBarTintColor(const QColor &color)
{
    barTint_ = color;
    setNeedsDisplay();
}

void TabBar::setTranslucent(bool translucent)
{
    translucent_ = translucent;
    setNeedsDisplay();
}

QRectF TabBar::itemRect(int index) const
{
    const int n = int(items_.size());
    if (index < 0 || index >= n)
        return {};
    // Example: width 320 with 4 items gives 80 per cell, so item 2 covers x 160 to 240.
    const double w = bounds().width() / n;
    return QRectF(index * w, 0, w, kHeight);
}

int TabBar::indexAt(const QPointF &point) const
{
    for (int i = 0; i < int(items_.size()); ++i)
        if (itemRect(i).contains(point))
            return i;
    return -1;
}

void TabBar::draw(QPainter &painter, const QRectF &rect)
{
    (void)rect;
    const QRectF b = bounds();
    painter.fillRect(b, Color::barMaterial(barTint_, translucent_));
    painter.fillRect(QRectF(0, 0, b.width(), 0.5), QColor(178, 178, 178));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < int(items_.size()); ++i) {
        const TabBarItem *item = items_[i];
        const QRectF cell = itemRect(i);
        const bool selected = i == selected_;
        QColor color = selected ? tint_ : kUnselected;
        if (!item->isEnabled())
            color.setAlphaF(0.4);
        // A 30x30 image box, centred in the cell, 4 points from the top.
        const QRectF imageRect(cell.center().x() - 15, 4, 30, 30);
        ImagePtr image = selected && item->selectedImage() ? item->selectedImage() : item->image();
        if (image) {
            const QSizeF size = image->size();
            // Images are only scaled down, never up. Example: 60x40 gives min(1, 0.5, 0.75) = 0.5,
            // so it is drawn at 30x20 and centred. max(1.0, …) avoids dividing by zero for an
            // empty image.
            const double scale = std::min({1.0, 30 / std::max(1.0, size.width()), 30 / std::max(1.0, size.height())});
            const QSizeF drawn(size.width() * scale, size.height() * scale);
            const QRectF r(imageRect.center().x() - drawn.width() / 2, imageRect.center().y() - drawn.height() / 2,
                           drawn.width(), drawn.height());
            // A selected image is drawn as it is; every other image is recoloured with the cell
            // colour.
            if (selected && item->selectedImage())
                image->draw(painter, r);
            else
                painter.drawImage(r, tinted(image->pixels(), color));
        }
        QFont font = Font::systemFontOfSize(10);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(cell.x(), 35, cell.width(), 12), Qt::AlignHCenter | Qt::AlignVCenter, item->title());
        // A null badge value means no badge. An empty, non-null value draws a 10-point dot with no
        // text.
        if (!item->badgeValue().isNull()) {
            const QString text = item->badgeValue();
            const QFont badgeFont = Font::systemFontOfSize(13);
            const double tw = text.isEmpty() ? 0 : Font::sizeOfText(text, badgeFont).width();
            const double h = text.isEmpty() ? 10 : 18;
            // The width is never less than the height, so short text gives a circle. Example: text
            // 8 wide gives max(18, 18) = 18.
            const double bw = std::max(h, tw + 10);
            const QRectF badge(imageRect.center().x() + 6, 2, bw, h);
            QPainterPath path;
            path.addRoundedRect(badge, h / 2, h / 2);
            painter.fillPath(path, kBadge);
            if (!text.isEmpty()) {
                painter.setFont(badgeFont);
                painter.setPen(Qt::white);
                painter.drawText(badge, Qt::AlignCenter, text);
            }
        }
    }
}

void TabBar::touchesBegan(const std::vector<Touch> &touches)
{
    pressed_ = touches.empty() ? -1 : indexAt(touches.front().locationInView(this));
}

void TabBar::touchesMoved(const std::vector<Touch> &) {}

void TabBar::touchesEnded(const std::vector<Touch> &touches)
{
    const int index = touches.empty() ? -1 : indexAt(touches.front().locationInView(this));
    const int pressed = pressed_;
    pressed_ = -1;
    // A tap needs the same cell at begin and end, an enabled item and a handler.
    if (index < 0 || index != pressed || !items_[index]->isEnabled() || !onTap_)
        return;
    // The handler is copied before it is called, so it survives if the handler itself replaces
    // onTap_.
    auto handler = onTap_;
    handler(index);
}

void TabBar::touchesCancelled(const std::vector<Touch> &) { pressed_ = -1; }

} // namespace plat
