/*
 * Builds the "团购" list. viewDidLoad places a table of kRows fixed offer rows under a 33-point
 * filter bar and attaches pull-to-refresh, and a tapped row opens the offer detail as type "1".
 * The bar's two drop-downs are built from firstArray_ and sortArray_ as they stand when seg()
 * runs, and a choice only writes to the log. The static helpers offerCell and fillOfferRow are
 * also used by the promotion screen, so any change to them shows in both lists.
 */
#include "merchants/GroupViewController.h"

#include "merchants/GroupDetailViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "ui/GroupTableViewCell.h"
#include "ui/HUDHelpers.h"
#include "ui/ScreenTable.h"
#include "ui/SegListView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

GroupViewController::GroupViewController() = default;
GroupViewController::~GroupViewController() = default;

void GroupViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    setTitle(QStringLiteral("团购"));
    // Rows are filled only while this list is non-empty, so this single entry makes every row show
    // the offer.
    dataArray_ = {QStringLiteral("1")};
    const QRectF screen = plat::Application::mainScreenBounds();
    auto self = sharedSelf(this);
    // The table starts at 33, directly under the filter bar.
    listView_ = addScreenTable(self, QRectF(0, 33, screen.width(), screen.height() - 64));
    listView_->setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
    edgeToEdgeSeparators(*listView_);
    seg();
    std::weak_ptr<GroupViewController> weak = self;
    // The closure holds the controller weakly because refresh_ belongs to it, so a refresh after
    // the screen closes does nothing.
    refresh_ = SampleRefresh::attachedTo(listView_, [weak] {
        if (auto s = weak.lock())
            s->requestData();
    }, false);
}

// The bar goes on top of the list so that its drop-downs cover the rows.
void GroupViewController::seg()
{
    // Before the opener's lists have come (or after they failed) the drop-downs are empty.
    const auto rows = [](const plat::JsonValue &records) {
        // Anything other than an array becomes an empty list. For example, a null firstArray_
        // gives an empty "全部分类" drop-down.
        return records.isArray() ? records.raw() : QJsonValue(QJsonArray());
    };
    // Each segment is a record with a "name" and its "firstClasss" list: "全部分类" takes firstArray_
    // and "默认排序" takes sortArray_.
    const QJsonArray segments{QJsonObject{{"name", QStringLiteral("全部分类")}, {"firstClasss", rows(firstArray_)}},
                              QJsonObject{{"name", QStringLiteral("默认排序")}, {"firstClasss", rows(sortArray_)}}};
    segView_ = SegListView::initWithFrame(QRectF(0, 0, plat::Application::mainScreenBounds().width(), 33),
                                          plat::JsonValue(segments), 0, false, true);
    // A choice only logs the chosen record as compact JSON; the rows are not filtered.
    segView_->setListBlock([](const plat::JsonValue &record) {
        qInfo("====回掉=%s", qPrintable(QString::fromUtf8(QJsonDocument(record.raw().toObject()).toJson(QJsonDocument::Compact))));
    });
    view()->addSubview(segView_);
}

// Every row gets the same texts. Label widths are measured at the fonts they are drawn in: 13 for
// the offer price, 10 for the market price and the sold count.
void GroupViewController::fillOfferRow(GroupTableViewCell &cell)
{
    const double w = plat::Application::mainScreenBounds().width();
    cell.iconImg()->setImage(plat::Image::named(QStringLiteral("yy.jpg")));
    cell.titleLabel()->setText(QStringLiteral("泉映影城(泉城店)"));
    cell.introduceLabel()->setText(QStringLiteral("【6店通用】电影票一张，2D/3D兑换。"));
    const QString offer = QStringLiteral("12.9元"), market = QStringLiteral("129元"), sold = QStringLiteral("已售123456");
    const double a = textSizeWithFontSize(offer, 13).width();
    const double b = textSizeWithFontSize(market, 10).width();
    const double c = textSizeWithFontSize(sold, 10).width();
    cell.teamPriceLabel()->setFrame(QRectF(71, 36.5, a, 15));
    cell.teamPriceLabel()->setText(offer);
    cell.marktPriceLabel()->setFrame(QRectF(71 + a + b, 36.5, a, 15));
    cell.marktPriceLabel()->setText(market);
    // The sold count ends 8.5 points from the right edge: with w 375 and c 50 it starts at 316.5.
    cell.numberLabel()->setFrame(QRectF(w - 1.5 - 7 - c, 36.5, c, 15));
    cell.numberLabel()->setText(sold);
}

std::shared_ptr<GroupTableViewCell> GroupViewController::offerCell(plat::TableView &tableView)
{
    // Uses this class's kReuseIdentifier, so the promotion screen's rows share the same reuse pool
    // name.
    return GroupTableViewCell::dequeue(tableView, kReuseIdentifier);
}

int GroupViewController::numberOfRowsInSection(plat::TableView &, int) { return kRows; }

std::shared_ptr<plat::TableViewCell> GroupViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                const plat::IndexPath &)
{
    auto cell = offerCell(tableView);
    // With dataArray_ empty, the dequeued cell is returned without new text.
    if (!dataArray_.isEmpty())
        fillOfferRow(*cell);
    return cell;
}

std::optional<double> GroupViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 58.0;
}

void GroupViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto detail = std::make_shared<GroupDetailViewController>();
    // Type "1" gives the detail the title "团购详情". Without a navigation controller, nothing is
    // pushed.
    detail->setType(QStringLiteral("1"));
    if (auto nav = navigationController())
        nav->pushViewController(detail, true);
}
