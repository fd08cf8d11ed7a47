#pragma once

#include "platform/core/Image.h"
#include "platform/view/Control.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"

#include <map>

namespace plat {

enum class ButtonType { Custom, System, RoundedRect, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// A button with a title, an image and a background image per control state (a state without
// its own value shows the normal state's). The image sits left of the title; both are centred
// in the bounds less contentEdgeInsets by default, then moved by their own edge insets.
// Highlighted while a touch is down: the system type fades its title, a custom type darkens its
// image (adjustsImageWhenHighlighted). The round types draw a ringed "i" or "+" in the tint colour.
// Fires ControlEventTouchUpInside on release within the slop.
class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    ButtonType buttonType() const { return type_; }

    void setTitle(const QString &title, unsigned state = ControlStateNormal);
    QString titleForState(unsigned state) const;
    void setTitleColor(const QColor &color, unsigned state = ControlStateNormal);
    QColor titleColorForState(unsigned state) const;
    void setImage(const ImagePtr &image, unsigned state = ControlStateNormal);
    ImagePtr imageForState(unsigned state) const;
    void setBackgroundImage(const ImagePtr &image, unsigned state = ControlStateNormal);
    ImagePtr backgroundImageForState(unsigned state) const;
    QString currentTitle() const { return titleForState(state()); }
    ImagePtr currentImage() const { return imageForState(state()); }

    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets &insets) { contentInsets_ = insets; setNeedsLayout(); }
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets &insets) { titleInsets_ = insets; setNeedsLayout(); }
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets &insets) { imageInsets_ = insets; setNeedsLayout(); }
    bool adjustsImageWhenHighlighted() const { return adjustsImage_; }
    void setAdjustsImageWhenHighlighted(bool on) { adjustsImage_ = on; setNeedsDisplay(); }
    QColor tintColor() const { return tint_; }
    void setTintColor(const QColor &color) { tint_ = color; setNeedsLayout(); }

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void layoutSubviews() override;
    void draw(QPainter &painter, const QRectF &rect) override;

protected:
    void stateChanged() override;

private:
    template <class T>
    static T lookup(const std::map<unsigned, T> &m, unsigned state)
    {
        auto it = m.find(state);
        if (it != m.end())
            return it->second;
        // Selected and highlighted falls back to selected, then to normal.
        if (state & ControlStateSelected)
            if (auto s = m.find(ControlStateSelected); s != m.end())
                return s->second;
        auto n = m.find(ControlStateNormal);
        return n != m.end() ? n->second : T();
    }
    QSizeF titleSize() const;

    ButtonType type_;
    std::map<unsigned, QString> titles_;
    std::map<unsigned, QColor> titleColors_;
    std::map<unsigned, ImagePtr> images_;
    std::map<unsigned, ImagePtr> backgrounds_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_, titleInsets_, imageInsets_;
    QColor tint_;
    bool adjustsImage_ = true;
};

} // namespace plat
