#pragma once

#include "platform/view/Button.h"

#include <QRectF>
#include <QString>

#include <memory>

// A hub's picture button: a custom button showing the named picture at `frame`, tagged `tag`,
// keeping its distance from the left edge; a tap runs `action` with the button.
std::shared_ptr<plat::Button> imageTile(const QString &picture, int tag, const QRectF &frame, plat::Control::Action action);

// The same, a tap calling `tapped` on `screen` (held weakly) with the button.
template <class Screen>
std::shared_ptr<plat::Button> imageTile(const QString &picture, int tag, const QRectF &frame,
                                        const std::shared_ptr<Screen> &screen, void (Screen::*tapped)(const plat::Button &))
{
    std::weak_ptr<Screen> weak = screen;
    return imageTile(picture, tag, frame, [weak, tapped](plat::Control &control) {
        if (auto self = weak.lock())
            ((*self).*tapped)(static_cast<plat::Button &>(control));
    });
}
