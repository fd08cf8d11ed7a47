/*
 * Shows the dishes chosen on an order as a scrolling list, one 30-point OrderDannerCell row per
 * pair. The pair's count is written only into the row's count label.
 */
#include "reservations/DannerListViewController.h"

#include "platform/view/Application.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"

void DannerListViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("所选菜品"));
    const QRectF screen = plat::Application::mainScreenBounds();
    const double W = screen.width();
    scrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, W, screen.height()));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(scrollView_);
    for (int i = 0; i < dataArray_.size(); ++i) {
        // Rows start 10 points down and stack every 30 points, so row 2 sits at y 70. The tag is
        // the pair's index.
        auto cell = OrderDannerCell::initWithFrame(QRectF(0, 10 + 30 * i, W, 30), dataArray_[i].second);
        cell->setTag(i);
        cell->numberLabel()->setText(QString::number(dataArray_[i].first));
        scrollView_->addSubview(cell);
        cells_.push_back(cell);
    }
    // The height is 30 per row plus 10 above and 10 below. Three pairs give 110.
    scrollView_->setContentSize(QSizeF(W, 30 * dataArray_.size() + 20));
}
