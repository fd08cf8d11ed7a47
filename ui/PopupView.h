#pragma once

#include "platform/view/Label.h"
#include "platform/view/View.h"

#include <QString>

#include <memory>

// A dark rounded box that shows a text centred within its parent's width and fades out over
// three seconds. A text shown while an earlier one fades restarts the box at full opacity; the
// box leaves its superview when the last text's fade ends. The creator adds it to a view.
class PopupView : public plat::View {
public:
    explicit PopupView(const QRectF &frame) : plat::View(frame) {}
    // The box keeps the y of `frame`; setText replaces the rest.
    static std::shared_ptr<PopupView> initWithFrame(const QRectF &frame);

    void setText(const QString &text);

    // The view within whose width the box is centred (0 wide when unset). Held weakly: the
    // parent usually holds the box.
    std::shared_ptr<plat::View> ParentView() const { return parentView_.lock(); }
    void setParentView(const std::shared_ptr<plat::View> &view) { parentView_ = view; }

    std::shared_ptr<plat::Label> textLabel() const { return textLabel_; }
    int queueCount() const { return queueCount_; }

private:
    void build();

    std::shared_ptr<plat::Label> textLabel_;
    int32_t queueCount_ = 0;
    std::weak_ptr<plat::View> parentView_;
};
