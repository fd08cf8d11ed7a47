/*
 * Lists the signed-in user's reviews page by page. viewDidLoad makes the table, addHeaderView
 * attaches a ListPager, requestData asks for a page, and pageReplied merges each accepted reply
 * into dataArray_ and reloads. Each row is built afresh by cellForReview, both to display it and
 * to measure it, so the measured text and the picture wall decide the row height. The picture wall
 * reports taps back through zoomThePic, which opens the image in the full-screen viewer.
 */
#include "account/MyCommentListViewController.h"

#include "account/AccountFormParts.h"

#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Label.h"
#include "platform/widgets/ImageViewer.h"
#include "store/UserInfo.h"
#include "ui/HUDHelpers.h"
#include "ui/ListPager.h"
#include "ui/MyCommentCell.h"
#include "ui/RatingView.h"
#include "platform/core/StringConstant.h"

#include <algorithm>

namespace {
constexpr plat::StringConstant kCommentCellIdentifier = u"myCommentCel";
// Height limit used when measuring a review's text; the content label is never sized taller than
// this.
constexpr double kLongestText = 200;
} // namespace

MyCommentListViewController::MyCommentListViewController() { setTitle(QStringLiteral("我的评价")); }
MyCommentListViewController::~MyCommentListViewController() = default;

void MyCommentListViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    dataArray_ = QJsonArray();
    listView_ = addListTable(sharedSelf(this));
    addHeaderView();
}

void MyCommentListViewController::addHeaderView()
{
    auto self = sharedSelf(this);
    pager_ = ListPager::attachedTo(listView_, self, &MyCommentListViewController::requestData,
                                   &MyCommentListViewController::pageReplied);
}

RequestOperation MyCommentListViewController::requestData(int page, ReadingCompletion completion)
{
    // The page goes as decimal text, for example "2"; the fixed "1" is sent as it is.
    return LQHttpClient::ShareLQHttpClient().theClientCommentListWithClientId(
        UserInfo::SharedUserfo().userId(), plat::format("%d", {page}), QStringLiteral("1"),
        behindOverlay(view(), std::move(completion)));
}

void MyCommentListViewController::pageReplied(const plat::JsonValue &reply)
{
    if (pager_->takePage(reply, dataArray_)) {
        listView_->reloadData();
        return;
    }
    if (reply["status"].string() == QLatin1String("202"))
        showToast(view(), QStringLiteral("暂无数据"));
}

void MyCommentListViewController::loadTheNavButton()
{
    auto weak = weakSelf(this);
    navigationItem().setRightBarButtonItem(account_form::searchBarButtonItem([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->searchTheNearBy();
    }));
}

std::shared_ptr<MyCommentCell> MyCommentListViewController::cellForReview(int row)
{
    // The screen width drives both the text width and the size of the picture wall.
    const double w = plat::Application::mainScreenBounds().width();
    const plat::JsonValue review = plat::JsonValue(dataArray_)[row];
    auto cell = MyCommentCell::initWithStyle(plat::TableViewCellStyle::Default, kCommentCellIdentifier);
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    cell->titleLabel()->setText(review["clientname"].string());
    cell->nameLabel()->setText(review["username"].string());
    cell->rating()->displayRating(float(review["star"].doubleValue()));
    cell->timeLable()->setText(review["time"].string());

    const QString content = review["content"].string();
    // Measured at a 13-point font, within the screen width less 20 and kLongestText high. The
    // label keeps its origin and takes the measured size.
    const QSizeF size = textBoundingSizeWithFontSize(content, 13, QSizeF(w - 20, kLongestText));
    auto contentLabel = cell->contentLabel();
    const QPointF origin = contentLabel->frame().topLeft();
    contentLabel->setFrame(QRectF(origin, size));
    contentLabel->setText(content);
    contentLabel->setBackgroundColor(plat::Color::clearColor());

    const plat::JsonValue pictures = review["imageList"];
    // A missing or non-array imageList counts as no pictures, which gives no wall and zero wall
    // height.
    const int n = int(pictures.isArray() ? pictures.count() : 0);
    double wallHeight = 0;
    if (n != 0) {
        // Pictures sit four to a row, rounded up: 5 pictures give 1 + 1 = 2 rows.
        const int rows = n / 4 + (n % 4 ? 1 : 0);
        // Each wall row is a quarter of (width − 25) plus 5. On a 320-wide screen that is 73.75 +
        // 5 = 78.75, so 2 rows give 157.5.
        wallHeight = rows * double(float((w - 25) * 0.25) + 5);
        const QRectF text = contentLabel->frame();
        auto wall = cell->imgWall();
        // The wall starts directly under the resized content label.
        wall->setFrame(QRectF(0, text.y() + text.height(), w, wallHeight));
        // Makes this screen the wall's delegate, so taps on its pictures reach zoomThePic.
        wall->setDelegate(sharedSelf(this));
        wall->setTheImgWall(pictures);
    }
    // The fixed parts add up to 105, so text 32 high with no pictures gives a row 137 high.
    // heightForRowAtIndexPath reads this frame.
    cell->setFrame(QRectF(0, 0, w, size.height() + 44 + 5 + 15 + 10 + 21 + 10 + wallHeight));
    return cell;
}

int MyCommentListViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::shared_ptr<plat::TableViewCell> MyCommentListViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                        const plat::IndexPath &indexPath)
{
    // Rows are never reused: a spare cell is taken out of the pool and dropped.
    tableView.dequeueReusableCellWithIdentifier(kCommentCellIdentifier);
    return cellForReview(indexPath.row);
}

std::optional<double> MyCommentListViewController::heightForRowAtIndexPath(plat::TableView &,
                                                                           const plat::IndexPath &indexPath)
{
    // The height agrees with the displayed row because both come from the same cellForReview
    // build.
    return cellForReview(indexPath.row)->frame().height();
}

void MyCommentListViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // Selecting a review only clears the highlight.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void MyCommentListViewController::zoomThePic(const plat::ImagePtr &image)
{
    // A null image opens nothing.
    if (!image)
        return;
    // The viewer opens over the window that holds this screen's view.
    plat::ImageViewer::showImage(image, view()->window());
}
