#pragma once

#include "platform/core/Image.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/TextField.h"

#include <memory>
#include <vector>

// A bar of items shown above the keyboard (a black translucent toolbar). Title items become
// buttons on the right, after the flexible spaces; a tap on one triggers its item. The text
// field has no accessory slot on the desktop: the form places the bar itself (above the
// keyboard's 216 points, see HUIKeyboard).
class HUIAccessoryToolbar : public plat::View {
public:
    explicit HUIAccessoryToolbar(const QRectF &frame = QRectF());

    const std::vector<plat::BarButtonItemPtr> &items() const { return items_; }
    void setItems(std::vector<plat::BarButtonItemPtr> items);
    // The button showing a title item (null before layout or for spaces).
    std::shared_ptr<plat::Button> buttonForItem(const plat::BarButtonItemPtr &item) const;

    void layoutSubviews() override;

private:
    void rebuild();
    std::vector<plat::BarButtonItemPtr> items_;
    std::vector<std::pair<plat::BarButtonItemPtr, std::shared_ptr<plat::Button>>> buttons_;
    bool dirty_ = true;
};

// Text-field helpers for forms.
namespace UITextFieldHUIAddition {

// A field centred vertically, with the clear button while editing (capitalisation and
// correction have no meaning on the desktop), and the delegate, background, keyboard type,
// return key and placeholder given.
std::shared_ptr<plat::TextField> textFieldWithDelegate(std::weak_ptr<plat::TextFieldDelegate> delegate,
                                                       const QRectF &frame, const plat::ImagePtr &background,
                                                       plat::KeyboardType keyboardType,
                                                       plat::ReturnKeyType returnKeyType, const QString &placeholder);
// A bar (0, 0, 0, height), flexible width, holding a flexible space and a done-style button
// with the title whose tap calls `action`.
std::shared_ptr<HUIAccessoryToolbar> inputAccessoryViewWithHeight(double height, const QString &doneButtonTitle,
                                                                  plat::BarButtonItem::Action action);
// The three-button bar is not built: always null.
std::shared_ptr<HUIAccessoryToolbar> inputAccessoryViewWithHeight(double height, const QString &preButtonTitle,
                                                                  const QString &nextButtonTitle,
                                                                  const QString &doneButtonTitle,
                                                                  plat::BarButtonItem::Action preAction,
                                                                  plat::BarButtonItem::Action nextAction,
                                                                  plat::BarButtonItem::Action doneAction);

} // namespace UITextFieldHUIAddition
