/*
 * Builds a bare view from the frame alone; the factory ignores its array and number.
 */
#include "ui/HeadSegmentView.h"

HeadSegmentView::~HeadSegmentView() = default;

std::shared_ptr<HeadSegmentView> HeadSegmentView::initWithFrame(const QRectF &frame, const plat::JsonValue &,
                                                                int)
{
    return std::make_shared<HeadSegmentView>(frame);
}
