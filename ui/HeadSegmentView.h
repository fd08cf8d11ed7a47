#pragma once

#include "platform/core/Json.h"
#include "platform/view/View.h"

#include <memory>

// A plain view kept for a segment header that was never built: it takes its frame and nothing
// else. Nothing in the app creates it.
class HeadSegmentView : public plat::View {
public:
    explicit HeadSegmentView(const QRectF &frame) : plat::View(frame) {}
    ~HeadSegmentView() override;
    // The titles and the current number are not used.
    static std::shared_ptr<HeadSegmentView> initWithFrame(const QRectF &frame, const plat::JsonValue &array,
                                                          int currentNumber);
};
