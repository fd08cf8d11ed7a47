#include "news/CollogesViewController.h"

#include "news/CollegeDetailViewController.h"
#include "news/CollegeTableViewCell.h"
#include "news/LocalNewsViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/NavigationController.h"
#include "ui/HeadScrollView.h"

#include <QJsonArray>

namespace {
const QString kAroundCollege = QStringLiteral("大学周围的") + QStringLiteral("商家").repeated(27);
const QString kAroundCollegeShort = QStringLiteral("大学周的") + QStringLiteral("商家").repeated(27);
} // namespace

CollogesViewController::CollogesViewController() = default;
CollogesViewController::~CollogesViewController() = default;

QString CollogesViewController::sampleSchool() { return QStringLiteral("山大"); }

CollogesViewController::RowContent CollogesViewController::rowContent(int row)
{
    const int k = ((row % 5) + 5) % 5;
    const QString picture = QStringLiteral("college_bg%1").arg(k);
    switch (k) {
    case 0:
        return {picture, row == 0 ? QStringLiteral("大学城商家") : QStringLiteral("山东大学"), kAroundCollege};
    case 1:
        return {picture, sampleSchool(), kAroundCollege};
    case 2:
        return {picture, QStringLiteral("山东师范大学"), kAroundCollegeShort};
    case 3:
        return {picture, QStringLiteral("山师"), kAroundCollege};
    default:
        return {picture, QStringLiteral("济南职业学院"), kAroundCollege};
    }
}

void CollogesViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    setTitle(QStringLiteral("大学城"));
    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width();

    banner_ = HeadScrollView::initWithFrame(QRectF(0, 0, w, 150), plat::JsonValue(QJsonArray{"y.jpg", "yy.jpg", "y.jpg"}));
    banner_->setAutoresizingMask(plat::FlexibleBottomMargin);
    view()->addSubview(banner_);

    listView_ = std::make_shared<plat::TableView>(QRectF(0, 150, w, screen.height() - 64 - 150), plat::TableViewStyle::Plain);
    auto self = std::static_pointer_cast<CollogesViewController>(shared_from_this());
    listView_->setDataSource(self);
    listView_->setDelegate(self);
    listView_->setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
    if (plat::Application::systemVersionNumber() >= 7.0)
        listView_->setSeparatorInset(plat::EdgeInsets{0, 0, 0, 0});
    view()->addSubview(listView_);

    std::weak_ptr<CollogesViewController> weak = self;
    refresh_ = SampleRefresh::attachedTo(listView_, [weak] {
        if (auto s = weak.lock())
            s->requestData();
    });
}

int CollogesViewController::numberOfRowsInSection(plat::TableView &, int) { return kRows; }

std::shared_ptr<plat::TableViewCell> CollogesViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                   const plat::IndexPath &indexPath)
{
    auto cell = std::dynamic_pointer_cast<CollegeTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell)
        cell = CollegeTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, kReuseIdentifier);
    const RowContent content = rowContent(indexPath.row);
    cell->bgImg()->setImage(plat::Image::named(content.picture));
    cell->upLabel()->setText(content.upper);
    cell->downLabel()->setText(content.lower);
    return cell;
}

std::optional<double> CollogesViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 61.0;
}

void CollogesViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    plat::ViewControllerPtr next;
    if (indexPath.row == 0) {
        auto news = std::make_shared<LocalNewsViewController>();
        news->setType(QStringLiteral("4"));
        next = news;
    } else {
        auto home = std::make_shared<CollegeDetailViewController>();
        home->setCTitle(sampleSchool());
        home->setType(QStringLiteral("1"));
        next = home;
    }
    if (auto nav = navigationController())
        nav->pushViewController(next, true);
}
