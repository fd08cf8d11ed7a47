#include "news/BannerListViewController.h"

#include "platform/view/Application.h"
#include "ui/HeadScrollView.h"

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

    listView_ = std::make_shared<plat::TableView>(QRectF(0, 150, w, screen.height() - 64 - 150), plat::TableViewStyle::Plain);
    auto self = std::static_pointer_cast<BannerListViewController>(shared_from_this());
    listView_->setDataSource(self);
    listView_->setDelegate(self);
    listView_->setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
    if (plat::Application::systemVersionNumber() >= 7.0)
        listView_->setSeparatorInset(plat::EdgeInsets{0, 0, 0, 0});
    view()->addSubview(listView_);

    std::weak_ptr<BannerListViewController> weak = self;
    refresh_ = SampleRefresh::attachedTo(listView_, [weak] {
        if (auto s = weak.lock())
            s->requestData();
    });
}
