/*
 * Shows one merchant's reviews as a paged list. viewDidLoad clears the rows, adds the table and
 * attaches a ListPager. The pager calls requestData for each page and hands every reply to
 * pageReplied, which lets the pager merge the page into dataArray_. Each row's height comes from
 * the review's text and picture count through MyCommentCell::rowHeight, in both
 * cellForRowAtIndexPath and heightForRowAtIndexPath, so the frame and the reported height agree. A
 * tapped wall picture comes back through zoomThePic.
 */
#include "merchants/ClientCommentViewController.h"

#include "platform/core/Format.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Label.h"
#include "platform/widgets/ImageViewer.h"
#include "ui/HUDHelpers.h"
#include "ui/ListPager.h"
#include "ui/MyCommentCell.h"
#include "ui/RatingView.h"
#include "platform/core/StringConstant.h"

namespace {
constexpr plat::StringConstant kClientCommentCell = u"myCommentCel";

// Counts the review's imageList entries; a missing or non-array value counts as 0.
int clientCommentPictures(const plat::JsonValue &review)
{
    const plat::JsonValue pictures = review["imageList"];
    return pictures.isArray() ? int(pictures.count()) : 0;
}
} // namespace

ClientCommentViewController::ClientCommentViewController() { setTitle(QStringLiteral("评价列表")); }
ClientCommentViewController::~ClientCommentViewController() = default;

void ClientCommentViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // Cleared before the pager is attached, so the first page fills an empty list.
    dataArray_ = QJsonArray();
    auto self = sharedSelf(this);
    listView_ = addListTable(self);
    pager_ = ListPager::attachedTo(listView_, self, &ClientCommentViewController::requestData,
                                   &ClientCommentViewController::pageReplied);
}

RequestOperation ClientCommentViewController::requestData(int page, ReadingCompletion completion)
{
    // The page number is sent as decimal text, and the third argument is always "0". The
    // completion is wrapped by behindOverlay over this view.
    return LQHttpClient::ShareLQHttpClient().theClientCommentListWithClientId(
        clientId_, plat::format("%d", {page}), QStringLiteral("0"), behindOverlay(view(), std::move(completion)));
}

void ClientCommentViewController::pageReplied(const plat::JsonValue &reply)
{
    // When takePage accepts the reply into dataArray_, the table is reloaded. Otherwise only
    // status "202" produces the "暂无数据" toast; any other failed reply is silent.
    if (pager_->takePage(reply, dataArray_)) {
        listView_->reloadData();
        return;
    }
    if (reply["status"].string() == QLatin1String("202"))
        showToast(view(), QStringLiteral("暂无数据"));
}

int ClientCommentViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::shared_ptr<plat::TableViewCell> ClientCommentViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                        const plat::IndexPath &indexPath)
{
    // Each row is built afresh: a picture wall only grows, so a used cell is not taken.
    tableView.dequeueReusableCellWithIdentifier(kClientCommentCell);
    const double w = plat::Application::mainScreenBounds().width();
    // Reads the review at this row by index from dataArray_.
    const plat::JsonValue review = plat::JsonValue(dataArray_)[indexPath.row];
    auto cell = MyCommentCell::initWithStyle(plat::TableViewCellStyle::Default, kClientCommentCell);
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    cell->titleLabel()->setText(sTitle_);
    cell->nameLabel()->setText(review["username"].text());
    cell->rating()->displayRating(float(review["star"].doubleValue()));
    cell->timeLable()->setText(review["time"].text());

    const QString content = review["content"].text();
    const QSizeF size = MyCommentCell::contentSize(content);
    auto contentLabel = cell->contentLabel();
    // The label keeps its origin but takes the size measured from the text, so a longer review
    // pushes everything below it down.
    contentLabel->setFrame(QRectF(contentLabel->frame().topLeft(), size));
    contentLabel->setText(content);
    contentLabel->setBackgroundColor(plat::Color::clearColor());

    const int k = clientCommentPictures(review);
    auto wall = cell->imgWall();
    // The wall sits 94 below the cell top plus the text height; for example, text 30 high puts the
    // wall at y 124. Its height is wallHeight of the picture count.
    wall->setFrame(QRectF(0, 94 + size.height(), w, ImgWall::wallHeight(k)));
    // Pictures are set only when there are some; with 0 the wall stays empty at wallHeight(0).
    if (k > 0)
        wall->setTheImgWall(review["imageList"]);
    // Makes this controller the wall's delegate, so picture taps arrive at zoomThePic.
    wall->setDelegate(sharedSelf(this));
    cell->setFrame(QRectF(0, 0, w, MyCommentCell::rowHeight(content, k)));
    return cell;
}

std::optional<double> ClientCommentViewController::heightForRowAtIndexPath(plat::TableView &,
                                                                           const plat::IndexPath &indexPath)
{
    const plat::JsonValue review = plat::JsonValue(dataArray_)[indexPath.row];
    return MyCommentCell::rowHeight(review["content"].text(), clientCommentPictures(review));
}

void ClientCommentViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void ClientCommentViewController::zoomThePic(const plat::ImagePtr &image)
{
    // A null image is ignored.
    if (image)
        plat::ImageViewer::showImage(image, view()->window());
}
