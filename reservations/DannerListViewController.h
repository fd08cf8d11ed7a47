#pragma once

#include "reservations/OrderDannerCell.h"
#include "reservations/ReservationOrder.h"
#include "ui/FuUIViewViewController.h"

#include <QList>

#include <memory>
#include <vector>

namespace plat {
class ScrollView;
}

// "所选菜品": the dishes of an order, one row each showing its chosen count. The rows keep their
// buttons, which count on their own from 0 and report nothing.
class DannerListViewController : public FuUIViewViewController {
public:
    const QList<DannerPair> &dataArray() const { return dataArray_; }
    void setDataArray(const QList<DannerPair> &pairs) { dataArray_ = pairs; }

    void viewDidLoad() override;

    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    const std::vector<std::shared_ptr<OrderDannerCell>> &cells() const { return cells_; }

private:
    QList<DannerPair> dataArray_;
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::vector<std::shared_ptr<OrderDannerCell>> cells_;
};
