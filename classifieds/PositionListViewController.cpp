/*
 * Shows the job list: a search field over a table of kRows identical sample rows, each with a tick
 * that turns on once the row has been opened. The controller serves as the table's data source and
 * delegate and as the search field's delegate; pressing return closes the keyboard. Selecting a
 * row records it in checked_, updates the visible cell's tick and pushes a fixed detail page. The
 * publish button pushes the publishing form.
 */
#include "classifieds/PositionListViewController.h"

#include "classifieds/ClassifiedParts.h"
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
#include "ui/SampleRefresh.h"
#include "ui/ScreenTable.h"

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
    // dataArray_ only gates whether cellForRowAtIndexPath fills the row texts. The single
    // placeholder entry makes every row get them.
    dataArray_ = {QStringLiteral("1")};

    const QRectF screen = plat::Application::mainScreenBounds();
    // The table starts 35 down, under the search field. Its height removes 64 for the bars and
    // those 35.
    listView_ = addScreenTable(sharedSelf(this),
                               QRectF(0, 35, screen.width(), screen.height() - 64 - 35));
    edgeToEdgeSeparators(*listView_);
    // The rows are fixed: the pulls only show their indicators.
    pager_ = SampleRefresh::attachedTo(listView_, {});
    addTheRightBtn();
}

void PositionListViewController::theSearch()
{
    searchField_ = classified_parts::addKeyboardClosingSearch(view(), sharedSelf(this));
}

bool PositionListViewController::textFieldShouldReturn(plat::TextField &)
{
    // endEditing ends editing for any field in the view, which closes the keyboard.
    view()->endEditing(true);
    return true;
}

void PositionListViewController::addTheRightBtn()
{
    auto weak = weakSelf(this);
    navigationItem().setRightBarButtonItem(classified_parts::publishItem([weak] {
        if (auto self = weak.lock())
            self->publishYourNeed();
    }));
}

void PositionListViewController::publishYourNeed()
{
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<PublishPositionViewController>(), true);
}

int PositionListViewController::numberOfRowsInSection(plat::TableView &, int) { return kRows; }

std::optional<double> PositionListViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    // Every row has the fixed height 58.
    return 58.0;
}

std::shared_ptr<plat::TableViewCell> PositionListViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                       const plat::IndexPath &indexPath)
{
    static const QString kPositionCell = QStringLiteral("positionCell");
    // A new cell is created only when the table has no reusable one with this identifier.
    auto cell = std::dynamic_pointer_cast<PositionSelectTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kPositionCell));
    if (!cell)
        cell = PositionSelectTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, kPositionCell);
    // The tick follows the row, not the reused cell.
    cell->selectImg()->setImage(plat::Image::named(isChecked(indexPath.row) ? QStringLiteral("zfz_fxk")
                                                                            : QStringLiteral("zfz_fxkw")));
    // With no data, a cell gets only its tick. A reused cell then keeps whatever texts it showed
    // before.
    if (dataArray_.isEmpty())
        return cell;
    cell->upLabel()->setText(QStringLiteral("招聘  专职优秀导购"));
    cell->middleLabel()->setText(QStringLiteral("历下区-泉城路-云岫商城"));
    cell->downLabel()->setText(QStringLiteral("5000-8000/元月   15分钟前"));
    return cell;
}

void PositionListViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, false);
    // The row is recorded before anything else, so cells rebuilt later for this row show the tick.
    checked_.insert(indexPath.row);
    // Only a cell currently on screen is updated here. Other rows pick up the tick when their cell
    // is next built.
    if (auto cell = std::dynamic_pointer_cast<PositionSelectTableViewCell>(tableView.cellForRowAtIndexPath(indexPath)))
        cell->selectImg()->setImage(plat::Image::named(QStringLiteral("zfz_fxk")));
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<PositionDetailViewController>(), true);
}
