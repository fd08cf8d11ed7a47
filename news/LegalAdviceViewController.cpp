/*
 * Lists legal-advice providers page by page and lets the user dial one of them. viewDidLoad builds
 * the table with addListTable and attaches a ListPager, which calls requestData for each page and
 * pageReplied with each reply. pageReplied lets the pager append the page to dataArray_ before
 * reloading the table. Rows are DrivingCell cells with this controller as their delegate, so a
 * cell's phone button reaches call. call stores the number in tel_ and shows an action sheet, and
 * clickedButtonAtIndex then dials tel_. screenTitle, listState and secondLine are virtual and are
 * the points a subclass changes.
 */
#include "news/LegalAdviceViewController.h"

#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/WebView.h"
#include "platform/widgets/WebImage.h"
#include "store/UserInfo.h"
#include "ui/ClientBottomView.h"
#include "ui/HUDHelpers.h"

LegalAdviceViewController::LegalAdviceViewController() = default;
LegalAdviceViewController::~LegalAdviceViewController() = default;

QString LegalAdviceViewController::screenTitle() const { return QStringLiteral("法律咨询"); }

QString LegalAdviceViewController::listState() const { return QStringLiteral("1"); }

QString LegalAdviceViewController::secondLine(const plat::JsonValue &record) const { return record["company"].string(); }

void LegalAdviceViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(screenTitle());
    // The list starts from no rows before the pager is attached.
    dataArray_.clear();
    auto self = sharedSelf(this);
    listView_ = addListTable(self);
    // The pager drives both halves: requestData builds each page's request and pageReplied takes
    // each reply.
    pager_ = ListPager::attachedTo(listView_, self, &LegalAdviceViewController::requestData,
                                   &LegalAdviceViewController::pageReplied);
}

RequestOperation LegalAdviceViewController::requestData(int page, ReadingCompletion completion)
{
    UserInfo &user = UserInfo::SharedUserfo();
    // Each stored coordinate string is wrapped as a JSON value, read as a double and written out
    // again with "%lf", so both coordinates go out in one numeric form.
    const auto position = [](const QString &stored) {
        return plat::format(QStringLiteral("%lf"), {plat::JsonValue(QJsonValue(stored)).doubleValue()});
    };
    return LQHttpClient::ShareLQHttpClient().theLawAdviceAndHelpDrivingWithState(
        listState(), position(user.mapx()), position(user.mapy()), plat::format(QStringLiteral("%d"), {page}),
        behindOverlay(view(), std::move(completion)));
}

void LegalAdviceViewController::pageReplied(const plat::JsonValue &reply)
{
    // Only a reply that the pager accepts as a page reloads the table. Status "202" shows a
    // no-data toast, and any other failure shows nothing.
    if (pager_->takePage(reply, dataArray_)) {
        listView_->reloadData();
        return;
    }
    if (reply["status"].string() == QLatin1String("202"))
        showToast(view(), QStringLiteral("暂无数据"));
}

int LegalAdviceViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::shared_ptr<plat::TableViewCell> LegalAdviceViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                      const plat::IndexPath &indexPath)
{
    const QString identifier = QStringLiteral("cell1");
    // A queued cell is reused only if it is a DrivingCell; otherwise a new one is made with the
    // same identifier.
    auto cell = std::dynamic_pointer_cast<DrivingCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = DrivingCell::initWithStyle(plat::TableViewCellStyle::Default, identifier);
    // The delegate is set again on every reuse, so the phone button of any cell reaches this
    // controller.
    cell->setDelegete(sharedSelf(this));
    // An index outside dataArray_ gets the cell back unfilled.
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return cell;
    const plat::JsonValue &record = dataArray_[indexPath.row];
    const LQHttpClient &client = LQHttpClient::ShareLQHttpClient();
    plat::setImageWithURL(*cell->headImg(), client.pictureURL(record["image"].string()),
                          plat::Image::named(QStringLiteral("moren")));
    cell->nameLabel()->setText(record["name"].string());
    cell->titleLabel()->setText(record["title"].string());
    // The third label holds secondLine's text, which is the record's "company" here.
    cell->ageLabel()->setText(secondLine(record));
    // A cell that shows the same provider again keeps its page.
    const QUrl page(client.pictureURL(record["iosContent"].string()));
    // A reused cell already showing the same provider's page does not reload it. An empty URL is
    // loaded every time.
    if (cell->webView()->url() != page || page.isEmpty())
        cell->webView()->loadRequest(page);
    return cell;
}

std::optional<double> LegalAdviceViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 95.0;
}

void LegalAdviceViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // A tap only flashes the selection, and nothing opens.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void LegalAdviceViewController::call(DrivingCell &cell)
{
    // The row is found from the cell's place in the table. With no table, or a cell the table no
    // longer shows, there is no index and the tap does nothing.
    const auto indexPath = listView_ ? listView_->indexPathForCell(cell) : std::nullopt;
    if (!indexPath || indexPath->row < 0 || indexPath->row >= dataArray_.size())
        return;
    const QString number = dataArray_[indexPath->row]["tel"].string();
    // Only a number that can be dialled is offered.
    if (ClientBottomView::phoneURL(QStringLiteral("tel"), number).isEmpty()) {
        qWarning("no phone number to offer: \"%s\"", qUtf8Printable(number));
        return;
    }
    // The sheet reports only a button index, so the number is kept in tel_ for
    // clickedButtonAtIndex.
    tel_ = number;
    auto sheet = plat::ActionSheet::make(QString(), sharedSelf(this),
                                         QStringLiteral("取消"), QString(), {tel_});
    sheet->showInView(view());
}

void LegalAdviceViewController::clickedButtonAtIndex(plat::ActionSheet &, int buttonIndex)
{
    // Only button 0 dials, and any other index returns.
    if (buttonIndex != 0)
        return;
    const QUrl url = ClientBottomView::phoneURL(QStringLiteral("tel"), tel_);
    if (!url.isEmpty())
        plat::Application::sharedApplication().openURL(url);
}
