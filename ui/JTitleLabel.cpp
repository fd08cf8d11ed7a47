/*
 * Builds a ready JTitleLabel from text and frame, with a clear background, centred text and a
 * system font of the given size. Without a colour the label keeps its default text colour.
 */
#include "ui/JTitleLabel.h"

#include "platform/view/Color.h"
#include "platform/view/Font.h"

std::shared_ptr<JTitleLabel> JTitleLabel::initJTitleLabel(const QString &text, const QRectF &rect, int fontSize,
                                                          std::optional<QColor> fontColor)
{
    auto label = std::make_shared<JTitleLabel>(rect);
    label->setText(text);
    label->setBackgroundColor(plat::Color::clearColor());
    if (fontColor)
        label->setTextColor(*fontColor);
    label->setTextAlignment(plat::TextAlignment::Center);
    label->setFont(plat::Font::systemFontOfSize(fontSize));
    return label;
}
