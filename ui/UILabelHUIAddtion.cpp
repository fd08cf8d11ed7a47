/*
 * Makes a label with the given frame and background colour, plus an alignment when the code is
 * valid.
 */
#include "ui/UILabelHUIAddtion.h"

#include "platform/view/Label.h"

namespace UILabelHUIAddtion {

std::shared_ptr<plat::Label> labelWithFrame(const QRectF &frame, const QColor &backgroundColor, int textAlignment)
{
    auto label = std::make_shared<plat::Label>(frame);
    label->setBackgroundColor(backgroundColor);
    // Any other code, for example -1, leaves the label's default alignment.
    if (textAlignment >= 0 && textAlignment <= 2)
        label->setTextAlignment(static_cast<plat::TextAlignment>(textAlignment));
    return label;
}

} // namespace UILabelHUIAddtion
