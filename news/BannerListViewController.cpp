/*
 * Lays out a sample banner above a table without separators, pinned to the screen's width, and
 * attaches a pull-to-refresh whose action calls requestData(), which asks nothing.
 */
#include "news/BannerListViewController.h"

#include "platform/view/Application.h"
#include "ui/HeadScrollView.h"
#include "ui/ScreenTable.h"

BannerListViewController::BannerListViewController() = default;
BannerListViewController::~BannerListViewController() = default;

void BannerListViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width();

    banner_ = HeadScrollView::sampleBanner();
    banner_->setAutoresizingMask(plat::FlexibleBottomMargin);
    view()->addSubview(banner_);

    auto self = sharedSelf(this);
    listView_ = addScreenTable(self, QRectF(0, 150, w, screen.height() - 64 - 150));
    listView_->setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
    edgeToEdgeSeparators(*listView_);

    // The refresh holds the controller weakly, so a pull after the controller is gone does nothing
    // and no ownership cycle forms.
    std::weak_ptr<BannerListViewController> weak = self;
    refresh_ = SampleRefresh::attachedTo(listView_, [weak] {
        if (auto s = weak.lock())
            s->requestData();
    });
}
