#pragma once

#include "platform/view/View.h"

#include <memory>

namespace plat {
class Button;
class ImageView;
} // namespace plat

class HuTuAccountViewDelegate {
public:
    virtual ~HuTuAccountViewDelegate() = default;
    // false: open the kind list; true: close it.
    virtual void changeTheAction(bool rotation) { (void)rotation; }
};

// The kind chooser in the entry screen's title: the kind's name and an arrow that turns half
// round while the kind list is open.
class HuTuAccountView : public plat::View {
public:
    explicit HuTuAccountView(const QRectF &frame);
    static std::shared_ptr<HuTuAccountView> initWithFrame(const QRectF &frame);

    std::shared_ptr<HuTuAccountViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HuTuAccountViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // true while the list is closed and the arrow unturned.
    bool rotation() const { return rotation_; }
    void setRotation(bool rotation) { rotation_ = rotation; }
    std::shared_ptr<plat::Button> headBtn() const { return headBtn_; }
    std::shared_ptr<plat::ImageView> arrowImg() const { return arrowImg_; }

    // The title button's action: turns the arrow, flips `rotation` and tells the delegate.
    void selectOther();

private:
    void build();

    std::weak_ptr<HuTuAccountViewDelegate> delegate_;
    std::shared_ptr<plat::Button> headBtn_;
    std::shared_ptr<plat::ImageView> arrowImg_;
    bool rotation_ = true;
};
