#pragma once

#include "platform/view/Button.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>

namespace UIButtonNewbutton {

// A flat button: custom type, the colour stretched as its background, a white bold 14 title,
// corners rounded by 3 and `action` on touch-up-inside. The caller keeps it (in the view tree).
std::shared_ptr<plat::Button> creatOneBtn(const QString &title, const QColor &color, const QRectF &frame,
                                          plat::Control::Action action);

} // namespace UIButtonNewbutton
