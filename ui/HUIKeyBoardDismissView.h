#pragma once

#include "platform/view/GestureRecognizer.h"
#include "platform/view/View.h"

#include <memory>
#include <vector>

// A transparent overlay over a form: a tap on it ends editing in its superview (the host),
// while touches on the pass-through views go to them. Make it with initWithFrame (the tap
// recogniser needs the view to exist first).
class HUIKeyBoardDismissView : public plat::View {
public:
    explicit HUIKeyBoardDismissView(const QRectF &frame = QRectF());
    static std::shared_ptr<HUIKeyBoardDismissView> initWithFrame(const QRectF &frame);

    // Adds an overlay over the host's bounds, topmost, with the pass-through views.
    static void addKeyBoardDismissViewOnView(const std::shared_ptr<plat::View> &host,
                                             const std::vector<std::shared_ptr<plat::View>> &passthroughViews);
    // Removes the host's direct subviews that are overlays of this class.
    static void removeKeyBoardDismissViewsOnView(const std::shared_ptr<plat::View> &host);

    // Held weakly; null entries are dropped.
    std::vector<std::shared_ptr<plat::View>> passthroughViews() const;
    void setPassthroughViews(const std::vector<std::shared_ptr<plat::View>> &views);

    std::shared_ptr<plat::View> hitTest(const QPointF &point) override;
    void _closeKeyBoard(plat::GestureRecognizer &recognizer);

private:
    std::vector<std::weak_ptr<plat::View>> _passthroughViews;
};
