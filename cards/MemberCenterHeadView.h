#pragma once

#include "platform/view/View.h"

#include <memory>

namespace plat {
class ImageView;
class Label;
} // namespace plat

// The card bag tab's header: a theme-coloured bar with the user's avatar and nickname, redrawn
// from the user record whenever "HasChangePersonInfo" is posted.
class MemberCenterHeadView : public plat::View {
public:
    static std::shared_ptr<MemberCenterHeadView> initWithFrame(const QRectF &frame);
    explicit MemberCenterHeadView(const QRectF &frame);
    ~MemberCenterHeadView() override;

    std::shared_ptr<plat::ImageView> headIconImg() const { return headIconImg_; }
    std::shared_ptr<plat::Label> nameLabel() const { return nameLabel_; }

    void refreshTheInfo();

private:
    void build();
    std::shared_ptr<plat::ImageView> headIconImg_;
    std::shared_ptr<plat::Label> nameLabel_;
};
