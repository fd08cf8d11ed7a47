#pragma once

#include "platform/view/View.h"

#include <QFont>

#include <memory>

namespace plat {
class Label;
}

class HuTuHeadViewDelegate {
public:
    virtual ~HuTuHeadViewDelegate() = default;
    // The month label was tapped.
    virtual void selcetTheMoth() {}
};

// The ledger's green month header in three columns: year over month (the month takes taps),
// "支出(元)" over the expense total, "收入(元)" over the income total.
class HuTuHeadView : public plat::View {
public:
    explicit HuTuHeadView(const QRectF &frame);
    static std::shared_ptr<HuTuHeadView> initWithFrame(const QRectF &frame);

    std::shared_ptr<HuTuHeadViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HuTuHeadViewDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<plat::Label> yearLabel() const { return yearLabel_; }
    std::shared_ptr<plat::Label> monthLael() const { return monthLael_; }
    std::shared_ptr<plat::Label> upMLabel() const { return upMLabel_; }
    std::shared_ptr<plat::Label> downMLabel() const { return downMLabel_; }
    std::shared_ptr<plat::Label> upLLabel() const { return upLLabel_; }
    std::shared_ptr<plat::Label> downLLabel() const { return downLLabel_; }

    // A white centred label on a clear background; `canC` makes it take taps (changeTheMonth).
    std::shared_ptr<plat::Label> addTheLabelWithLabelText(const QString &text, const QFont &font, const QRectF &frame,
                                                          bool canC);
    // The month label's tap.
    void changeTheMonth();

private:
    void build();

    std::weak_ptr<HuTuHeadViewDelegate> delegate_;
    std::shared_ptr<plat::Label> yearLabel_, monthLael_, upMLabel_, downMLabel_, upLLabel_, downLLabel_;
};
