#pragma once

#include <QColor>
#include <QFont>

namespace plat {

// Text alignment, with the phone's numbers (0 left, 1 centre, 2 right).
enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

// The font, colour and alignment of a view's text (Label, TextField, TextView). Each setter keeps
// the value, then tells the view through textAttributeChanged so that it applies it. An invalid
// colour is black.
class TextAttributes {
public:
    enum class Attribute { Font, Color, Alignment };

    virtual ~TextAttributes() = default;

    QFont font() const { return font_; }
    void setFont(const QFont &font);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor &color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);

protected:
    explicit TextAttributes(const QFont &font) : font_(font) {}
    virtual void textAttributeChanged(Attribute attribute) = 0;

private:
    QFont font_;
    QColor textColor_ = Qt::black;
    TextAlignment alignment_ = TextAlignment::Left;
};

} // namespace plat
