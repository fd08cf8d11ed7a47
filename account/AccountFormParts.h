#pragma once

#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/View.h"

#include <QRectF>
#include <QString>

#include <memory>

// Small pieces the registration and password-recovery forms share.
namespace account_form {

inline QColor themeColor() { return plat::Color::rgb(52, 173, 142); }

// A one-point separator in the common grey.
inline std::shared_ptr<plat::View> separator(const QRectF &frame)
{
    auto line = std::make_shared<plat::View>(frame);
    line->setBackgroundColor(plat::Color::rgb(235, 235, 235));
    return line;
}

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
