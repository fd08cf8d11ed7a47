#pragma once

#include "platform/core/SharedSelf.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/NavigationItem.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

// A button of `type` (custom unless said) and `size` with the named image as its background;
// `action`, when given, runs on touch-up-inside.
std::shared_ptr<plat::Button> imageBarButton(const QString &imageName, const QSizeF &size, plat::Control::Action action,
                                             plat::ButtonType type = plat::ButtonType::Custom);

// Makes such a button, `side` points square, the right item of `screen`'s navigation bar and
// returns it. A tap runs `action` (a member function or a callable taking the screen) on the
// screen while it is there; the button never keeps the screen.
template <class Screen, class Action>
std::shared_ptr<plat::Button> setRightImageButton(Screen &screen, const QString &imageName, double side, Action action,
                                                  plat::ButtonType type = plat::ButtonType::Custom)
{
    auto button = imageBarButton(
        imageName, QSizeF(side, side),
        [weak = weakSelf(&screen), action](plat::Control &) {
            if (auto self = weak.lock())
                std::invoke(action, *self);
        },
        type);
    screen.navigationItem().setRightBarButtonItem(plat::BarButtonItem::withCustomView(button));
    return button;
}
