#pragma once

#include "platform/view/View.h"

#include <memory>

namespace plat {
class ProgressView;
}

class PersonInfoHeadViewDelegate {
public:
    virtual ~PersonInfoHeadViewDelegate() = default;
    virtual void jumpToTheHowUpSelfLevel() {}
};

// The member-level header of the personal centre: the growth value of the user record as a bar
// over the scale 300 to 1000, the level line and the "如何升级?" link. The user record is read
// once, when the header is built.
class PersonInfoHeadView : public plat::View {
public:
    explicit PersonInfoHeadView(const QRectF &frame);
    static std::shared_ptr<PersonInfoHeadView> initWithFrame(const QRectF &frame);

    std::weak_ptr<PersonInfoHeadViewDelegate> delegate() const { return delegate_; }
    void setDelegate(const std::shared_ptr<PersonInfoHeadViewDelegate> &delegate) { delegate_ = delegate; }

    // The link's tap action.
    void howUpYourLevel();

    // Parts, once built.
    std::shared_ptr<plat::ProgressView> progressBar() const { return bar_; }

private:
    void build();

    std::weak_ptr<PersonInfoHeadViewDelegate> delegate_;
    std::shared_ptr<plat::ProgressView> bar_;
};
