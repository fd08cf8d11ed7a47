/*
 * A fixed welfare list. viewDidLoad builds a background picture, a table under a sample banner and
 * a pull-to-refresh whose pulls call requestData, which only counts and logs them. The table asks
 * this controller for rows, and every row is filled from the same static title and summary. A tap
 * pushes a news detail onto the navigation stack. dataArray_ holds one placeholder entry, and it
 * only decides whether cells get filled.
 */
#include "home/FourthViewController.h"

#include "news/LocalNewsDetailViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "ui/GroupTableViewCell.h"
#include "ui/HUDHelpers.h"
#include "ui/HeadScrollView.h"
#include "ui/ScreenTable.h"

QString FourthViewController::itemTitle() { return QStringLiteral("2014山东十大杰出青年出炉"); }

QString FourthViewController::itemSummary()
{
    return QStringLiteral("经过层层推荐和评选，十位在创业、科研和公益服务中表现突出的山东青年获评2014年度十大杰出青年。");
}

FourthViewController::FourthViewController() = default;
FourthViewController::~FourthViewController() = default;

void FourthViewController::viewDidLoad()
{
    plat::ViewController::viewDidLoad();
    // Lays the view out below the bars instead of under them.
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    view()->setBackgroundColor(plat::Color::whiteColor());
    auto background = std::make_shared<plat::ImageView>(view()->frame());
    background->setImage(plat::Image::named(QStringLiteral("beijing.jpg")));
    view()->addSubview(background);
    const QRectF screen = plat::Application::mainScreenBounds();
    auto self = sharedSelf(this);
    // The table is the screen height less 64 and starts at the view's top.
    listView_ = addScreenTable(self, QRectF(0, 0, screen.width(), screen.height() - 64));
    setTitle(QStringLiteral("公益"));
    banner_ = HeadScrollView::sampleBanner();
    listView_->setTableHeaderView(banner_);
    // A single entry is enough: cells only check that the list is non-empty, so all kRows rows
    // show the same item.
    dataArray_ = {QStringLiteral("1")};
    edgeToEdgeSeparators(*listView_);
    listView_->setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
    std::weak_ptr<FourthViewController> weak = self;
    // The closure holds the controller weakly, so the refresh control that the controller owns
    // does not keep it alive. A pull after the controller is gone does nothing.
    refresh_ = SampleRefresh::attachedTo(listView_, [weak] {
        if (auto s = weak.lock())
            s->requestData();
    });
}

void FourthViewController::requestData()
{
    ++requestCount_;
    qInfo("requestData");
}

int FourthViewController::numberOfRowsInSection(plat::TableView &, int) { return kRows; }

std::shared_ptr<plat::TableViewCell> FourthViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                 const plat::IndexPath &)
{
    auto cell = GroupTableViewCell::dequeue(tableView, kReuseIdentifier);
    // The price and number parts are hidden on every pass, whether or not the cell is then filled.
    cell->hidePricesAndNumber();
    if (dataArray_.isEmpty())
        return cell;
    cell->iconImg()->setImage(plat::Image::named(QStringLiteral("yy.jpg")));
    cell->titleLabel()->setText(itemTitle());
    auto intro = cell->introduceLabel();
    intro->setTextColor(plat::Color::rgb(51, 51, 51));
    intro->setNumberOfLines(2);
    intro->setLineBreakMode(plat::LineBreakMode::WordWrap);
    const QRectF title = cell->titleLabel()->frame();
    // The summary is measured at font size 10, within the title's width and at most 30 points
    // tall. The intro label is then placed directly under the title at exactly that size.
    const QSizeF size = textBoundingSizeWithFontSize(itemSummary(), 10, QSizeF(title.width(), 30));
    intro->setFrame(QRectF(title.x(), title.y() + title.height(), size.width(), size.height()));
    intro->setText(itemSummary());
    return cell;
}

std::optional<double> FourthViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 58.0;
}

void FourthViewController::didSelectRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    auto detail = std::make_shared<LocalNewsDetailViewController>();
    detail->setT(QStringLiteral("公益"));
    // Without a navigation controller the detail is built but never shown.
    if (auto nav = navigationController())
        nav->pushViewController(detail, true);
}
