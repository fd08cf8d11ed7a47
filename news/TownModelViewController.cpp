#include "news/TownModelViewController.h"

#include "news/CollegeDetailViewController.h"
#include "news/CommityTableViewCell.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/NavigationController.h"
#include "ui/HeadScrollView.h"

#include <QJsonArray>

TownModelViewController::TownModelViewController() = default;
TownModelViewController::~TownModelViewController() = default;

QString TownModelViewController::tilePicture(int row)
{
    const char *const tiles[] = {"xiaoqu_lvbg", "xiaoqu_chengbg", "xiaoqu_hongbg", "xiaoqu_lanbg"};
    return QString::fromLatin1(tiles[((row % 4) + 4) % 4]);
}

bool TownModelViewController::pictureOnLeft(int row) { return row % 2 == 0; }

QString TownModelViewController::sampleAddress() { return QStringLiteral("泉景小区经十路88号").repeated(11); }

void TownModelViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    if (type_ == QLatin1String("0"))
        setTitle(QStringLiteral("城区小区"));
    else if (type_ == QLatin1String("1"))
        setTitle(QStringLiteral("乡镇小区"));

    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width();
    banner_ = HeadScrollView::initWithFrame(QRectF(0, 0, w, 150), plat::JsonValue(QJsonArray{"y.jpg", "yy.jpg", "y.jpg"}));
    banner_->setAutoresizingMask(plat::FlexibleBottomMargin);
    view()->addSubview(banner_);

    listView_ = std::make_shared<plat::TableView>(QRectF(0, 150, w, screen.height() - 64 - 150), plat::TableViewStyle::Plain);
    auto self = std::static_pointer_cast<TownModelViewController>(shared_from_this());
    listView_->setDataSource(self);
    listView_->setDelegate(self);
    listView_->setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
    if (plat::Application::systemVersionNumber() >= 7.0)
        listView_->setSeparatorInset(plat::EdgeInsets{0, 0, 0, 0});
    view()->addSubview(listView_);

    std::weak_ptr<TownModelViewController> weak = self;
    refresh_ = SampleRefresh::attachedTo(listView_, [weak] {
        if (auto s = weak.lock())
            s->requestData();
    });
}

int TownModelViewController::numberOfRowsInSection(plat::TableView &, int) { return kRows; }

std::shared_ptr<plat::TableViewCell> TownModelViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                    const plat::IndexPath &indexPath)
{
    auto cell = std::dynamic_pointer_cast<CommityTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell)
        cell = CommityTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, kReuseIdentifier);
    const bool left = pictureOnLeft(indexPath.row);
    auto pictureSide = left ? cell->leftImg() : cell->rightImg();
    auto textSide = left ? cell->rightImg() : cell->leftImg();
    auto textUp = left ? cell->rightUpLabel() : cell->leftUpLabel();
    auto textDown = left ? cell->rightDownLabel() : cell->leftDownLabel();
    auto hiddenUp = left ? cell->leftUpLabel() : cell->rightUpLabel();
    auto hiddenDown = left ? cell->leftDownLabel() : cell->rightDownLabel();
    pictureSide->setImage(plat::Image::named(QStringLiteral("y.jpg")));
    hiddenUp->setHidden(true);
    hiddenDown->setHidden(true);
    textSide->setImage(plat::Image::named(tilePicture(indexPath.row)));
    textUp->setHidden(false);
    textDown->setHidden(false);
    textUp->setText(QStringLiteral("花园校区A"));
    textDown->setText(sampleAddress());
    return cell;
}

std::optional<double> TownModelViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 73.0;
}

void TownModelViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto home = std::make_shared<CollegeDetailViewController>();
    home->setType(QStringLiteral("2"));
    home->setCTitle(QStringLiteral("花园小区A"));
    if (auto nav = navigationController())
        nav->pushViewController(home, true);
}
