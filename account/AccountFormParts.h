#pragma once

#include "platform/view/Button.h"
#include "platform/view/Color.h"

#include <QRectF>
#include <QString>

#include <memory>

// Helpers the registration and password-recovery forms share.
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

} // namespace account_form
