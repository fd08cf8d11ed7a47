#pragma once

#include "platform/view/Label.h"

#include <optional>

// A centred label with a clear background, for the calendar's title bar and week header.
class JTitleLabel : public plat::Label {
public:
    using plat::Label::Label;
    static std::shared_ptr<JTitleLabel> initJTitleLabel(const QString &text, const QRectF &rect, int fontSize,
                                                        std::optional<QColor> fontColor = std::nullopt);
};
