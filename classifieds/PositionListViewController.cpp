#include "classifieds/PositionListViewController.h"

#include "classifieds/JobForms.h"
#include "classifieds/PositionDetailViewController.h"
#include "classifieds/PositionSelectTableViewCell.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "ui/ListPager.h"

PositionListViewController::PositionListViewController()
{
    setTitle(QStringLiteral("招聘信息"));
    setEdgesForExtendedLayout(plat::RectEdgeNone);
}

PositionListViewController::~PositionListViewController() = default;

void PositionListViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    theSearch();
    dataArray_ = {QStringLiteral("1")};

    const QRectF screen = plat::Application::mainScreenBounds();
    listView_ = std::make_shared<plat::TableView>(QRectF(0, 35, screen.width(), screen.height() - 64 - 35),
                                                  plat::TableViewStyle::Plain);
    if (plat::Application::systemVersionNumber() >= 7.0)
        listView_->setSeparatorInset(plat::EdgeInsets{});
    auto self = std::static_pointer_cast<PositionListViewController>(shared_from_this());
    listView_->setDataSource(self);
    listView_->setDelegate(self);
    view()->addSubview(listView_);
    // The rows are fixed: the pulls only show their indicators.
    pager_ = ListPager::attachedTo(listView_, ListPager::PageRequest(), RequestCompletionBlock());
    addTheRightBtn();
}

void PositionListViewController::theSearch()
{
    const double W = plat::Application::mainScreenBounds().width();
    searchField_ = std::make_shared<plat::TextField>(QRectF(10, 5, W - 20, 25));
    searchField_->setAutoresizingMask(plat::FlexibleWidth | plat::FlexibleRightMargin);
    searchField_->setBorderStyle(plat::TextBorderStyle::RoundedRect);
    searchField_->setPlaceholder(QStringLiteral("输入类别或者关键字"));
    searchField_->setDelegate(std::static_pointer_cast<PositionListViewController>(shared_from_this()));
    searchField_->setReturnKeyType(plat::ReturnKeyType::Search);
    searchField_->setFont(plat::Font::systemFontOfSize(12));

    auto left = std::make_shared<plat::View>(QRectF(0, 0, 25, 15));
    auto magnifier = std::make_shared<plat::ImageView>(QRectF(5, 0, 15, 15));
    magnifier->setImage(plat::Image::named(QStringLiteral("Search")));
    left->addSubview(magnifier);
    searchField_->setLeftView(left);
    searchField_->setLeftViewMode(plat::TextFieldViewMode::Always);

    auto searchLabel = std::make_shared<plat::Label>(QRectF(0, 2.5, 40, 20));
    searchLabel->setTextAlignment(plat::TextAlignment::Center);
    searchLabel->setTextColor(plat::Color::grayColor());
    searchLabel->setFont(plat::Font::systemFontOfSize(12));
    searchLabel->setText(QStringLiteral("搜索"));
    searchLabel->setUserInteractionEnabled(true);
    std::weak_ptr<plat::ViewController> weak = weak_from_this();
    searchLabel->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto self = std::static_pointer_cast<PositionListViewController>(weak.lock()))
            self->search();
    }));
    searchField_->setRightView(searchLabel);
    searchField_->setRightViewMode(plat::TextFieldViewMode::Always);
    view()->addSubview(searchField_);
}

void PositionListViewController::search() { view()->endEditing(true); }

bool PositionListViewController::textFieldShouldReturn(plat::TextField &)
{
    view()->endEditing(true);
    return true;
}

void PositionListViewController::addTheRightBtn()
{
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button->setFrame(QRectF(0, 0, 23, 23));
    button->setBackgroundImage(plat::Image::named(QStringLiteral("edit")));
    std::weak_ptr<plat::ViewController> weak = weak_from_this();
    button->addTarget(
        [weak](plat::Control &) {
            if (auto self = std::static_pointer_cast<PositionListViewController>(weak.lock()))
                self->publishYourNeed();
        },
        plat::ControlEventTouchUpInside);
    navigationItem().setRightBarButtonItem(plat::BarButtonItem::withCustomView(button));
}

void PositionListViewController::publishYourNeed()
{
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<PublishPositionViewController>(), true);
}

int PositionListViewController::numberOfRowsInSection(plat::TableView &, int) { return kRows; }

std::optional<double> PositionListViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 58.0;
}

std::shared_ptr<plat::TableViewCell> PositionListViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                       const plat::IndexPath &indexPath)
{
    static const QString kPositionCell = QStringLiteral("positionCell");
    auto cell = std::dynamic_pointer_cast<PositionSelectTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kPositionCell));
    if (!cell)
        cell = PositionSelectTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, kPositionCell);
    // The tick follows the row, not the reused cell.
    cell->selectImg()->setImage(plat::Image::named(isChecked(indexPath.row) ? QStringLiteral("zfz_fxk")
                                                                            : QStringLiteral("zfz_fxkw")));
    if (dataArray_.isEmpty())
        return cell;
    cell->upLabel()->setText(QStringLiteral("招聘  专职优秀导购"));
    cell->middleLabel()->setText(QStringLiteral("历下区-泉城路-银座商城"));
    cell->downLabel()->setText(QStringLiteral("5000-8000/元月   15分钟前"));
    return cell;
}

void PositionListViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, false);
    checked_.insert(indexPath.row);
    if (auto cell = std::dynamic_pointer_cast<PositionSelectTableViewCell>(tableView.cellForRowAtIndexPath(indexPath)))
        cell->selectImg()->setImage(plat::Image::named(QStringLiteral("zfz_fxk")));
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<PositionDetailViewController>(), true);
}
