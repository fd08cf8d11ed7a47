#pragma once

#include "platform/core/Json.h"
#include "platform/view/View.h"

#include <memory>

namespace plat {
class ImageView;
class Label;
} // namespace plat

class OrderPayCell;

class OrderPayCellDelegate {
public:
    virtual ~OrderPayCellDelegate() = default;
    virtual void selectThePayWay(OrderPayCell &cell) { (void)cell; }
};

// A pay-way row, 60 points high (a plain view): icon ("img"), "upTitle", "downTitle" and the
// tick. A tap on the tick flips the row's own flag; switching it on tells the delegate first.
// The view's tag is the pay way.
class OrderPayCell : public plat::View {
public:
    explicit OrderPayCell(const QRectF &frame);
    static std::shared_ptr<OrderPayCell> initWithFrame(const QRectF &frame, const plat::JsonValue &dic);

    bool isSelect() const { return isSelect_; }
    std::shared_ptr<plat::ImageView> selectImg() const { return selectImg_; }
    void setDelegate(std::weak_ptr<OrderPayCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void select();

private:
    void build(const plat::JsonValue &dic);

    bool isSelect_ = false;
    std::shared_ptr<plat::ImageView> selectImg_;
    std::weak_ptr<OrderPayCellDelegate> delegate_;
};
