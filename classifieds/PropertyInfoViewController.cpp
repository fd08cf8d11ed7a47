/*
 * Runs the housing listing screen. viewDidLoad builds, in this order, the filter bar, the table,
 * the optional banner, the publish button and the pull indicators. The filter bar is made once
 * from the four filter lists, so those lists must be set before the view loads. Every row shows
 * the same sample offer and opens the offer detail, while the publish button picks its form by
 * typeNumber_.
 */
#include "classifieds/PropertyInfoViewController.h"

#include "classifieds/ClassifiedParts.h"
#include "classifieds/HousingForms.h"
#include "classifieds/LookHouseDetailViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/NavigationController.h"
#include "ui/GroupTableViewCell.h"
#include "ui/HUDHelpers.h"
#include "ui/HeadScrollView.h"
#include "ui/SampleRefresh.h"
#include "ui/ScreenTable.h"
#include "ui/SegListView.h"

PropertyInfoViewController::PropertyInfoViewController() { setEdgesForExtendedLayout(plat::RectEdgeNone); }
PropertyInfoViewController::~PropertyInfoViewController() = default;

void PropertyInfoViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(titleName_);
    // Only the emptiness of dataArray_ is checked: while it is non-empty, cellForRowAtIndexPath
    // fills the rows. The content of its single entry is not read.
    dataArray_ = {QStringLiteral("1")};
    seg();

    const QRectF screen = plat::Application::mainScreenBounds();
    // The table starts at y 33, under the filter bar. Its height is the screen height less 64 and
    // less those 33 points, so a 568-point screen gives 471.
    listView_ = addScreenTable(sharedSelf(this),
                               QRectF(0, 33, screen.width(), screen.height() - 64 - 33));
    listView_->setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
    edgeToEdgeSeparators(*listView_);

    // theHeadView sets the table's header, so the banner can only be added after listView_ exists.
    // It shows three bundled images.
    if (hasTheHeadView_)
        theHeadView(plat::JsonValue(QJsonArray{"y.jpg", "yy.jpg", "y.jpg"}));
    addTheRightBtn();
    // The rows are fixed: the pulls only show their indicators.
    pager_ = SampleRefresh::attachedTo(listView_, {});
}

void PropertyInfoViewController::seg()
{
    // Each segment record always has a name. firstClasss is added only when the matching list has
    // been set, so an unset list gives a segment without that key.
    const auto segment = [](const char *name, const plat::JsonValue &rows) {
        QJsonObject record{{"name", QString::fromUtf8(name)}};
        if (!rows.isAbsent())
            record.insert("firstClasss", rows.raw());
        return record;
    };
    const QJsonArray segments{segment("租金", rentArray_), segment("距离", distanceArray_),
                              segment("来源", identityArray_), segment("厅室", roomArray_)};
    // The bar is given the full screen frame.
    segView_ = SegListView::initWithFrame(plat::Application::mainScreenBounds(), plat::JsonValue(segments), 0, false, true);
    // A choice only goes to logChoice; nothing here reloads or filters the table.
    segView_->setListBlock([](const plat::JsonValue &record) { classified_parts::logChoice(record); });
    view()->addSubview(segView_);
}

void PropertyInfoViewController::theHeadView(const plat::JsonValue &array)
{
    const double W = plat::Application::mainScreenBounds().width();
    // The banner is 150 high and the full screen width. As the table header it scrolls with the
    // rows.
    listView_->setTableHeaderView(HeadScrollView::initWithFrame(QRectF(0, 0, W, 150), array));
}

void PropertyInfoViewController::addTheRightBtn()
{
    // The button holds the controller weakly, so a tap after the screen is gone does nothing.
    auto weak = weakSelf(this);
    navigationItem().setRightBarButtonItem(classified_parts::publishItem([weak] {
        if (auto self = weak.lock())
            self->publishYourNeed();
    }));
}

void PropertyInfoViewController::publishYourNeed()
{
    auto nav = navigationController();
    if (!nav)
        return;
    // Kind 4 opens the wanted-to-rent form. Every other kind gets the rental form, titled with
    // this screen's title plus 出租: a title of 商铺 gives 商铺出租.
    if (typeNumber_ == kWantedKind) {
        nav->pushViewController(std::make_shared<ForRentViewController>(), true);
        return;
    }
    auto form = std::make_shared<RentOfficeBuildingViewController>();
    form->setTitle(title() + QStringLiteral("出租"));
    nav->pushViewController(form, true);
}

// All 50 rows are returned whatever the section.
int PropertyInfoViewController::numberOfRowsInSection(plat::TableView &, int) { return kRows; }

std::optional<double> PropertyInfoViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 58.0;
}

std::shared_ptr<plat::TableViewCell> PropertyInfoViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                       const plat::IndexPath &)
{
    // Every row uses one reuse identifier, since every row has the same layout.
    static const QString kGroupCell = QStringLiteral("GroupCell");
    auto cell = GroupTableViewCell::dequeue(tableView, kGroupCell);
    // Cells asked for before viewDidLoad fills dataArray_ come back blank.
    if (dataArray_.isEmpty())
        return cell;
    const QString title = QStringLiteral("历下区燕子山小区 2室1厅85平米");
    cell->iconImg()->setImage(plat::Image::named(QStringLiteral("yy.jpg")));
    cell->titleLabel()->setText(title);
    cell->introduceLabel()->setText(title + QStringLiteral(" 押一付三"));
    const QString price = QStringLiteral("12.9元"), space = QStringLiteral("129m"), age = QStringLiteral("16小时");
    // Price, area and age sit in one row at y 36.5. Each label is as wide as its measured text,
    // the row starts at x 71 and the labels are 5 points apart. If the price measures 40, the area
    // starts at 116 and the age at 116 + w2 + 5.
    const double w1 = textSizeWithFontSize(price, 13).width();
    const double w2 = textSizeWithFontSize(space, 10).width();
    const double w3 = textSizeWithFontSize(age, 10).width();
    cell->teamPriceLabel()->setFrame(QRectF(71, 36.5, w1, 15));
    cell->teamPriceLabel()->setText(price);
    cell->marktPriceLabel()->setFrame(QRectF(71 + w1 + 5, 36.5, w2, 15));
    cell->marktPriceLabel()->setText(space);
    cell->numberLabel()->setFrame(QRectF(71 + w1 + 5 + w2 + 5, 36.5, w3, 15));
    cell->numberLabel()->setText(age);
    return cell;
}

void PropertyInfoViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // The highlight is cleared with animation as the detail screen is pushed.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<LookHouseDetailViewController>(), true);
}
