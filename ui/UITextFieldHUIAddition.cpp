/*
 * Implements the keyboard accessory bar and the text-field factories. The bar builds its buttons
 * lazily: setItems only stores the items, marks the bar dirty and requests layout. layoutSubviews
 * then rebuilds the buttons before placing them, so they exist only after a layout pass. Each
 * button reaches its item through a weak pointer and calls trigger. The one-title factory fills a
 * bar with a flexible space and a done-style item.
 */
#include "ui/UITextFieldHUIAddition.h"

#include "platform/view/Color.h"
#include "platform/view/Font.h"

HUIAccessoryToolbar::HUIAccessoryToolbar(const QRectF &frame) : plat::View(frame)
{
    setBackgroundColor(QColor(0, 0, 0, 178));
}

void HUIAccessoryToolbar::setItems(std::vector<plat::BarButtonItemPtr> items)
{
    items_ = std::move(items);
    // The rebuild is deferred to the next layout, so calling setItems several times in a row
    // rebuilds only once.
    dirty_ = true;
    setNeedsLayout();
}

std::shared_ptr<plat::Button> HUIAccessoryToolbar::buttonForItem(const plat::BarButtonItemPtr &item) const
{
    for (const auto &[it, button] : buttons_)
        if (it == item)
            return button;
    return nullptr;
}

void HUIAccessoryToolbar::rebuild()
{
    // The old buttons leave the view before the list is cleared, so no stale buttons stay on the
    // bar.
    for (auto &[item, button] : buttons_)
        button->removeFromSuperview();
    buttons_.clear();
    for (const auto &item : items_) {
        // Null items and spaces get no button and take up no room; the buttons are packed to the
        // right whatever spaces the list holds.
        if (!item || item->isSpace())
            continue;
        auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
        button->setTitle(item->title());
        button->setTitleColor(plat::Color::whiteColor());
        button->titleLabel()->setFont(item->style() == plat::BarButtonItemStyle::Done
                                          ? plat::Font::boldSystemFontOfSize(17)
                                          : plat::Font::systemFontOfSize(17));
        // The action holds the item weakly, so the button does not own it. Once the item is freed,
        // a tap does nothing.
        std::weak_ptr<plat::BarButtonItem> weak = item;
        button->addTarget([weak](plat::Control &) {
            if (auto i = weak.lock())
                i->trigger();
        }, plat::ControlEventTouchUpInside);
        addSubview(button);
        buttons_.emplace_back(item, button);
    }
}

void HUIAccessoryToolbar::layoutSubviews()
{
    if (dirty_) {
        dirty_ = false;
        rebuild();
    }
    // Buttons sit at the right edge, in item order, 8 points apart.
    const QRectF b = bounds();
    double x = b.width() - 8;
    // Placed from the right in reverse. Example: bounds 320 wide and one title measuring 40 gives
    // w = 56 and a frame at x = 256, ending 8 points from the edge.
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
        // The width is the title measured in the button's own font, plus 16 points of padding.
        const double w = plat::Font::sizeOfText(it->first->title(), it->second->titleLabel()->font()).width() + 16;
        x -= w;
        it->second->setFrame(QRectF(x, 0, w, b.height()));
        x -= 8;
    }
}

namespace UITextFieldHUIAddition {

std::shared_ptr<plat::TextField> textFieldWithDelegate(std::weak_ptr<plat::TextFieldDelegate> delegate,
                                                       const QRectF &frame, const plat::ImagePtr &background,
                                                       plat::KeyboardType keyboardType,
                                                       plat::ReturnKeyType returnKeyType, const QString &placeholder)
{
    auto field = std::make_shared<plat::TextField>(frame);
    field->setClearButtonMode(plat::TextFieldViewMode::WhileEditing);
    field->setDelegate(std::move(delegate));
    field->setBackground(background);
    field->setKeyboardType(keyboardType);
    field->setReturnKeyType(returnKeyType);
    field->setPlaceholder(placeholder);
    return field;
}

std::shared_ptr<HUIAccessoryToolbar> inputAccessoryViewWithHeight(double height, const QString &doneButtonTitle,
                                                                  plat::BarButtonItem::Action action)
{
    // The bar starts zero wide; its width comes from the flexible-width mask.
    auto bar = std::make_shared<HUIAccessoryToolbar>(QRectF(0, 0, 0, height));
    bar->setAutoresizingMask(plat::FlexibleWidth);
    bar->setItems({plat::BarButtonItem::withSystemItem(plat::BarButtonSystemItem::FlexibleSpace),
                   plat::BarButtonItem::withTitle(doneButtonTitle, plat::BarButtonItemStyle::Done, std::move(action))});
    return bar;
}

std::shared_ptr<HUIAccessoryToolbar> inputAccessoryViewWithHeight(double, const QString &, const QString &,
                                                                  const QString &, plat::BarButtonItem::Action,
                                                                  plat::BarButtonItem::Action,
                                                                  plat::BarButtonItem::Action)
{
    return nullptr;
}

} // namespace UITextFieldHUIAddition
