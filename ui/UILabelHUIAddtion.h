#pragma once

#include <QColor>
#include <QRectF>

#include <memory>

namespace plat {
class Label;
}

namespace UILabelHUIAddtion {
// A label with that frame, background colour and alignment (0 left, 1 centre, 2 right); font,
// colour, lines and text stay the label's defaults.
std::shared_ptr<plat::Label> labelWithFrame(const QRectF &frame, const QColor &backgroundColor, int textAlignment);
} // namespace UILabelHUIAddtion
