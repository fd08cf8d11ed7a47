/*
 * Stores each text attribute, then calls the subclass's textAttributeChanged with the attribute
 * that changed, so the view reapplies only that one value.
 */
#include "platform/view/TextAttributes.h"

namespace plat {

void TextAttributes::setFont(const QFont &font)
{
    font_ = font;
    textAttributeChanged(Attribute::Font);
}

void TextAttributes::setTextColor(const QColor &color)
{
    textColor_ = color.isValid() ? color : QColor(Qt::black);
    textAttributeChanged(Attribute::Color);
}

void TextAttributes::setTextAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    textAttributeChanged(Attribute::Alignment);
}

} // namespace plat
