#pragma once

#include "platform/core/Json.h"
#include "platform/view/View.h"

#include <memory>

namespace plat {
class Button;
class Label;
} // namespace plat

class OrderDannerCell;

// Told of every change of a dish row's count; the price is the dish's, in cents.
class OrderDannerCellDelegate {
public:
    virtual ~OrderDannerCellDelegate() = default;
    virtual void plusTheAddNumber(qint64 priceCents, int num, int tag) { (void)priceCents, (void)num, (void)tag; }
    virtual void minTheMinNumber(qint64 priceCents, int num, int tag) { (void)priceCents, (void)num, (void)tag; }
};

// A dish row, 30 points high (a plain view): title, price ("9.99元"), minus, count and plus. The
// count starts at 0 and never goes below it; the view's tag is the dish's index.
class OrderDannerCell : public plat::View {
public:
    explicit OrderDannerCell(const QRectF &frame);
    static std::shared_ptr<OrderDannerCell> initWithFrame(const QRectF &frame, const plat::JsonValue &dic);

    qint64 price() const { return price_; }
    int num() const { return num_; }
    std::shared_ptr<plat::Label> numberLabel() const { return numberLabel_; }
    std::shared_ptr<plat::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<plat::Label> priceLabel() const { return priceLabel_; }
    std::shared_ptr<plat::Button> plusButton() const { return plusButton_; }
    std::shared_ptr<plat::Button> minButton() const { return minButton_; }
    void setDelegate(std::weak_ptr<OrderDannerCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void plusTheMumber();
    void minTheMumber();

private:
    void build(const plat::JsonValue &dic);

    qint64 price_ = 0;
    int num_ = 0;
    std::shared_ptr<plat::Label> titleLabel_, priceLabel_, numberLabel_;
    std::shared_ptr<plat::Button> plusButton_, minButton_;
    std::weak_ptr<OrderDannerCellDelegate> delegate_;
};
