/*
 * Shows the featured-applications list. YingyongCell creates its icon and two labels once, in
 * build, which runs from initWithStyle. viewDidLoad adds the list table and attaches a ListPager.
 * The pager calls requestData with a page number and sends each reply to pageReplied, which lets
 * the pager merge the page into dataArray_ and reloads the table when takePage returns true. Rows
 * read image, title and summary from each record. A tap checks the record's ios address with
 * mayOpen before asking the application to open it.
 */
#include "home/YingyongViewController.h"

#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/widgets/WebImage.h"

#include <QUrl>

// Construction alone leaves the cell without subviews; initWithStyle adds them.
YingyongCell::YingyongCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<YingyongCell> YingyongCell::initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier)
{
    auto cell = std::make_shared<YingyongCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void YingyongCell::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    // The 55-point icon with 12.5-point margins fills exactly the 80-point row height.
    yingyongIcon_ = std::make_shared<plat::ImageView>(QRectF(12.5, 12.5, 55, 55));
    yingyongIcon_->layer().setCornerRadius(10);
    yingyongIcon_->setClipsToBounds(true);
    contentView()->addSubview(yingyongIcon_);
    // The labels start at 77.5, which is the icon's right edge at 67.5 plus a 10-point gap.
    titleLabel_ = std::make_shared<plat::Label>(QRectF(77.5, 17.5, w - 100, 15));
    titleLabel_->setTextAlignment(plat::TextAlignment::Left);
    titleLabel_->setBackgroundColor(plat::Color::clearColor());
    titleLabel_->setFont(plat::Font::systemFontOfSize(15));
    titleLabel_->setTextColor(plat::Color::blackColor());
    contentView()->addSubview(titleLabel_);
    // The description sits under the title, from 32.5 to 62.5, and wraps by word within that
    // 30-point height.
    introduceLabel_ = std::make_shared<plat::Label>(QRectF(77.5, 32.5, w - 100, 30));
    introduceLabel_->setTextAlignment(plat::TextAlignment::Left);
    introduceLabel_->setBackgroundColor(plat::Color::clearColor());
    introduceLabel_->setFont(plat::Font::systemFontOfSize(13));
    introduceLabel_->setTextColor(plat::Color::blackColor());
    introduceLabel_->setNumberOfLines(0);
    introduceLabel_->setLineBreakMode(plat::LineBreakMode::WordWrap);
    contentView()->addSubview(introduceLabel_);
}

YingyongViewController::YingyongViewController() = default;
YingyongViewController::~YingyongViewController() = default;

void YingyongViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("精品应用"));
    auto self = sharedSelf(this);
    listView_ = addListTable(self);
    pager_ = ListPager::attachedTo(listView_, self, &YingyongViewController::requestData,
                                   &YingyongViewController::pageReplied);
}

RequestOperation YingyongViewController::requestData(int page, ReadingCompletion completion)
{
    // The page number is sent as a decimal string.
    return LQHttpClient::ShareLQHttpClient().theBestAppWithCurrentPage(plat::format(QStringLiteral("%d"), {page}),
                                                                       behindOverlay(view(), std::move(completion)));
}

void YingyongViewController::pageReplied(const plat::JsonValue &reply)
{
    // takePage decides whether the reply changes dataArray_. The table reloads only when it does,
    // and nothing happens before viewDidLoad has created the pager.
    if (pager_ && pager_->takePage(reply, dataArray_))
        listView_->reloadData();
}

bool YingyongViewController::mayOpen(const QString &address)
{
    // The address is trimmed and parsed strictly. An invalid result, or one without a host, is
    // refused.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // The scheme is compared in lowercase, so "HTTPS" passes, while "ftp" or any other scheme is
    // refused even with a host.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("itms-apps");
}

int YingyongViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::shared_ptr<plat::TableViewCell> YingyongViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                   const plat::IndexPath &indexPath)
{
    // A reused cell of another type casts to null, and a new YingyongCell is made instead.
    auto cell = std::dynamic_pointer_cast<YingyongCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell)
        cell = YingyongCell::initWithStyle(plat::TableViewCellStyle::Default, kReuseIdentifier);
    cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
    // An out-of-range row gets an empty cell that still shows the disclosure arrow.
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return cell;
    const plat::JsonValue &record = dataArray_[indexPath.row];
    // The "moren" image is shown as the placeholder for the icon loaded from the record's image
    // path.
    plat::setImageWithURL(*cell->yingyongIcon(), LQHttpClient::ShareLQHttpClient().pictureURL(record["image"].string()),
                          plat::Image::named(QStringLiteral("moren")));
    cell->titleLabel()->setText(record["title"].string());
    cell->introduceLabel()->setText(record["summary"].string());
    return cell;
}

std::optional<double> YingyongViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    // Fixed to match the cell's 80-point layout.
    return 80.0;
}

void YingyongViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return;
    const QString address = dataArray_[indexPath.row]["ios"].string();
    // The trimmed address is opened, the same string that mayOpen checked.
    if (mayOpen(address))
        plat::Application::sharedApplication().openURL(QUrl(address.trimmed()));
}
