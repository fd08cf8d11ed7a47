#pragma once

#include "platform/core/Image.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"

#include <QRectF>
#include <QString>

#include <memory>

// Helpers the account screens share.
namespace account_form {

inline QColor themeColor() { return plat::Color::rgb(52, 173, 142); }

// A button in the theme colour with a white title and rounded corners.
inline std::shared_ptr<plat::Button> themeButton(plat::ButtonType type, const QRectF &frame, const QString &title)
{
    auto button = plat::Button::buttonWithType(type);
    button->setFrame(frame);
    button->setBackgroundColor(themeColor());
    button->setTitle(title);
    button->setTitleColor(plat::Color::whiteColor());
    button->layer().setCornerRadius(5);
    return button;
}

// The lists' search item: a 16-point button on the picture "search"; `action` on touch-up-inside.
inline std::shared_ptr<plat::BarButtonItem> searchBarButtonItem(plat::Control::Action action)
{
    auto button = plat::Button::buttonWithType(plat::ButtonType::System);
    button->setFrame(QRectF(0, 0, 16, 16));
    button->setBackgroundColor(plat::Color::clearColor());
    button->setBackgroundImage(plat::Image::named(QStringLiteral("search")));
    button->setTitleColor(themeColor());
    button->addTarget(std::move(action), plat::ControlEventTouchUpInside);
    return plat::BarButtonItem::withCustomView(button);
}

} // namespace account_form
