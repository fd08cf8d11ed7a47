#pragma once

#include "platform/view/View.h"

#include <memory>

namespace plat {
class ImageView;
class Label;
} // namespace plat

// A large card face: a rounded picture with six text slots laid on it. It sets no picture and
// no text; the screens that place it fill the slots.
class CardView : public plat::View {
public:
    static std::shared_ptr<CardView> initWithFrame(const QRectF &frame);
    explicit CardView(const QRectF &frame);
    ~CardView() override;

    std::shared_ptr<plat::ImageView> backgroundCard() const { return backgroundCard_; }
    std::shared_ptr<plat::Label> upLeftLabel() const { return upLeftLabel_; }
    std::shared_ptr<plat::Label> upRightLabel() const { return upRightLabel_; }
    std::shared_ptr<plat::Label> downRightLabel() const { return downRightLabel_; }
    std::shared_ptr<plat::Label> downLeftLabel1() const { return downLeftLabel1_; }
    std::shared_ptr<plat::Label> downLeftLabel2() const { return downLeftLabel2_; }
    std::shared_ptr<plat::Label> downLeftLabel3() const { return downLeftLabel3_; }

private:
    void build();
    std::shared_ptr<plat::ImageView> backgroundCard_;
    std::shared_ptr<plat::Label> upLeftLabel_, upRightLabel_, downRightLabel_;
    std::shared_ptr<plat::Label> downLeftLabel1_, downLeftLabel2_, downLeftLabel3_;
};
