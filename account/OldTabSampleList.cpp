/*
 * Builds the shared body of the sample lists from a Shape. viewDidLoad adds a segment bar when
 * titles are given, then a plain table below it with this screen as data source and delegate, then
 * the right button when asked. Row count and height come straight from the shape for every section
 * and row. Subclasses supply the cells, and two of them use positionRow.
 */
#include "account/OldTabSampleList.h"

#include "account/MyPositionTableViewCell.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "ui/CustomSegView.h"

OldTabSampleList::OldTabSampleList(Shape shape) : shape_(std::move(shape))
{
    setTitle(shape_.title);
    setEdgesForExtendedLayout(plat::RectEdgeNone);
}

void OldTabSampleList::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    const QRectF screen = plat::Application::mainScreenBounds();
    const bool seven = plat::Application::systemVersionNumber() >= 7.0;
    const double top = shape_.segments.isEmpty() ? 0 : 44;

    if (!shape_.segments.isEmpty()) {
        segView_ = CustomSegView::initWithFrame(QRectF(0, 0, screen.width(), 44), shape_.segments);
        view()->addSubview(segView_);
    }

    // On system 7 or later the bars above take 64, before that 44. A segment bar moves the table
    // down 44 and takes that height too: a 568 screen on system 7 with segments gives 568 − 64 −
    // 44 = 460.
    const double height = screen.height() - (seven ? 64 : 44) - top;
    tableView_ = std::make_shared<plat::TableView>(QRectF(0, top, screen.width(), height), plat::TableViewStyle::Plain);
    tableView_->setBackgroundColor(plat::Color::clearColor());
    tableView_->setBackgroundView(nullptr);
    auto self = sharedSelf(this);
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    if (seven)
        tableView_->setSeparatorInset(plat::EdgeInsets());
    view()->addSubview(tableView_);

    if (shape_.rightButton)
        addTheRightBtn();
}

void OldTabSampleList::addTheRightBtn()
{
    // The capture is weak because this screen keeps the button; the action only calls the empty
    // edite.
    auto weak = weakSelf(this);
    rightButton_ = addOldTabEditButton(*this, [weak](plat::Control &) {
        if (auto self = weak.lock())
            self->edite();
    });
}

std::shared_ptr<plat::Button> addOldTabEditButton(plat::ViewController &screen, plat::Control::Action action)
{
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button->setFrame(QRectF(0, 0, 50, 25));
    button->setTitle(QStringLiteral("编辑"), plat::ControlStateNormal);
    button->setTitleColor(plat::Color::redColor(), plat::ControlStateNormal);
    // The action runs on touch-up inside. The button is returned so the caller can keep it and
    // change its title.
    button->addTarget(std::move(action), plat::ControlEventTouchUpInside);
    screen.navigationItem().setRightBarButtonItem(plat::BarButtonItem::withCustomView(button));
    return button;
}

int OldTabSampleList::numberOfRowsInSection(plat::TableView &, int) { return shape_.rows; }

std::optional<double> OldTabSampleList::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return shape_.rowHeight;
}

std::shared_ptr<plat::TableViewCell> OldTabSampleList::positionRow(plat::TableView &tableView)
{
    static const QString kPositionCell = QStringLiteral("positionCell");
    // A reused cell of any other type fails the cast and is replaced by a new one. The three texts
    // are set again on every call.
    auto cell = std::dynamic_pointer_cast<MyPositionTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kPositionCell));
    if (!cell)
        cell = MyPositionTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, kPositionCell);
    cell->upLabel()->setText(QStringLiteral("济南泉城网络科技有限公司"));
    cell->middleLabel()->setText(QStringLiteral("网页设计"));
    cell->downLabel()->setText(QStringLiteral("2014-05-06"));
    return cell;
}
