/*
 * Provides what the sample lists share: a plain table whose data source and delegate are the
 * controller itself, a fixed row count and height, a refresh that calls an empty request, and a
 * publish bar button. Subclasses call addThePlaceholder, addTable, addTheRightBtn and addRefresh
 * from their own viewDidLoad. addRefresh needs addTable first, because it attaches to the table.
 * Each row is dequeued by the subclass's reuse identifier and handed to fillRow, which mostly
 * calls one of the static fill helpers that set the cell's labels from fixed texts and measured
 * widths.
 */
#include "classifieds/SampleListViewController.h"

#include "classifieds/ClassifiedParts.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "ui/GroupTableViewCell.h"
#include "ui/HUDHelpers.h"

SampleListViewController::SampleListViewController(QString reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier))
{
    setEdgesForExtendedLayout(plat::RectEdgeNone);
}

SampleListViewController::~SampleListViewController() = default;

QString SampleListViewController::sampleCinema() { return QStringLiteral("泉映影城(CBD店)"); }
QString SampleListViewController::ticketText() { return QStringLiteral("【6店通用】电影票一张，2D/3D兑换。"); }
QString SampleListViewController::publisherText() { return QStringLiteral("商家发布发布发布发布发布发布发布发布"); }
QString SampleListViewController::businessPhone() { return QStringLiteral("0531-88888888  13805310000"); }
QString SampleListViewController::businessAddress() { return QStringLiteral("济南市历下区泉城路188号"); }

// One entry is enough, because cellForRowAtIndexPath only checks that the array is not empty and
// never reads its contents.
void SampleListViewController::addThePlaceholder() { dataArray_ = {QStringLiteral("1")}; }

void SampleListViewController::addTable(const QRectF &frame, int rows, bool separators)
{
    // Stored before the table is built, so the first row count the table asks for is already
    // right.
    rows_ = rows;
    listView_ = std::make_shared<plat::TableView>(frame, plat::TableViewStyle::Plain);
    auto self = sharedSelf(this);
    listView_->setDataSource(self);
    listView_->setDelegate(self);
    if (!separators)
        listView_->setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
    if (plat::Application::systemVersionNumber() >= 7.0)
        listView_->setSeparatorInset(plat::EdgeInsets{});
    view()->addSubview(listView_);
}

void SampleListViewController::addRefresh()
{
    auto weak = weakSelf(this);
    // A weak capture: the controller owns the refresh, so a strong pointer here would keep both
    // alive.
    refresh_ = SampleRefresh::attachedTo(listView_, [weak] {
        if (auto self = weak.lock())
            self->requestData();
    });
}

void SampleListViewController::addTheRightBtn()
{
    auto weak = weakSelf(this);
    navigationItem().setRightBarButtonItem(classified_parts::publishItem([weak] {
        if (auto self = weak.lock())
            self->publishYourNeed();
    }));
}

int SampleListViewController::numberOfRowsInSection(plat::TableView &, int) { return rows_; }

std::optional<double> SampleListViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return kRowHeight;
}

std::shared_ptr<plat::TableViewCell> SampleListViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                     const plat::IndexPath &)
{
    auto cell = GroupTableViewCell::dequeue(tableView, reuseIdentifier_);
    // With an empty data array the rows still appear but are not filled.
    if (!dataArray_.isEmpty())
        fillRow(*cell);
    return cell;
}

void SampleListViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    rowTapped(tableView, indexPath);
}

void SampleListViewController::rowTapped(plat::TableView &, const plat::IndexPath &) {}

void SampleListViewController::fillCinemaRow(GroupTableViewCell &cell)
{
    cell.iconImg()->setImage(plat::Image::named(QStringLiteral("yy.jpg")));
    cell.titleLabel()->setText(sampleCinema());
    cell.introduceLabel()->setText(ticketText());
}

void SampleListViewController::fillSecondHandRow(GroupTableViewCell &cell)
{
    // The cinema fill comes first, and this only adds the price line over it.
    fillCinemaRow(cell);
    const double W = plat::Application::mainScreenBounds().width();
    const QString price = QStringLiteral("12.9元"), market = QStringLiteral("129元"), sold = QStringLiteral("已售123456");
    // Widths are measured at 13 and 10 points. With P = 40 and M = 25, the market price starts at
    // 71 + 40 + 25 = 136 and spans 40 points, and the sold count ends 8.5 points from the screen's
    // right edge.
    const double P = textSizeWithFontSize(price, 13).width();
    const double M = textSizeWithFontSize(market, 10).width();
    const double N = textSizeWithFontSize(sold, 10).width();
    cell.teamPriceLabel()->setFrame(QRectF(71, 36.5, P, 15));
    cell.teamPriceLabel()->setText(price);
    // The gap before the market price is as wide as its text, and it is as wide as the price.
    cell.marktPriceLabel()->setFrame(QRectF(71 + P + M, 36.5, P, 15));
    cell.marktPriceLabel()->setText(market);
    cell.numberLabel()->setFrame(QRectF(W - 8.5 - N, 36.5, N, 15));
    cell.numberLabel()->setText(sold);
}

void SampleListViewController::fillPublisherRow(GroupTableViewCell &cell)
{
    fillCinemaRow(cell);
    const QString text = publisherText();
    auto label = cell.teamPriceLabel();
    label->setFont(plat::Font::systemFontOfSize(10));
    label->setTextColor(classified_parts::grey());
    // Measured at the price's size, as the line was laid out for it.
    label->setFrame(QRectF(71, 36.5, textSizeWithFontSize(text, 13).width(), 15));
    label->setText(text);
}

void SampleListViewController::fillBusinessRow(GroupTableViewCell &cell)
{
    // The two price-line labels are hidden, not removed, and the price label is reused for the
    // address.
    cell.marktPriceLabel()->setHidden(true);
    cell.numberLabel()->setHidden(true);
    cell.iconImg()->setImage(plat::Image::named(QStringLiteral("yy.jpg")));
    cell.titleLabel()->setText(QStringLiteral("商家名称"));
    cell.introduceLabel()->setText(QStringLiteral("电话：") + businessPhone());
    auto address = cell.teamPriceLabel();
    address->setText(QStringLiteral("地址：") + businessAddress());
    address->setFont(plat::Font::systemFontOfSize(10));
    address->setTextColor(plat::Color::rgb(166, 166, 166));
    address->setFrame(QRectF(cell.titleLabel()->frame().x(), 36.5, cell.introduceLabel()->frame().width(), 15));
    cell.lineImg()->setHidden(true);
}
