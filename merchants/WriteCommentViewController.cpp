/*
 * Runs the review-writing screen: a star rating, a text box, an upload button, a picture area, and
 * a submit button that sends everything as one multipart addComment request. The stars report
 * through ratingChanged into starNumber_, a fraction of five stars. The upload button's action
 * sheet opens either the album screen, which hands pictures to selectTheImg, or the camera, which
 * hands one photo to didFinishPickingMediaWithInfo. Both fill imgDataArray_ and images_ side by
 * side, so the JPEG data sent and the pictures that addTheScrollView draws keep the same order and
 * count. submite is guarded by uploading_, which uploadReplied clears again on a failed reply.
 */
#include "merchants/WriteCommentViewController.h"

#include "net/LQHttpClient.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/NavigationController.h"
#include "store/UserInfo.h"
#include "ui/FieldBounds.h"
#include "ui/FuNavigationViewController.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/UIAlertViewHUIAddtion.h"

#include <cmath>

namespace {
// Title colour of the submit button in the navigation bar.
constexpr QColor kWriteCommentTheme(52, 173, 142);
}

int WriteCommentViewController::starsForNumber(float starNumber)
{
    // The fraction times five in single precision, printed "%f" and its whole part read back.
    const float stars = starNumber * 5.0f;
    // Cutting at the point truncates rather than rounds. For example, 0.59 times five is 2.95,
    // printed "2.950000" and read back as 2, and 1.0 gives 5.
    return QString::asprintf("%f", double(stars)).section(QLatin1Char('.'), 0, 0).toInt();
}

void WriteCommentViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("写评价"));
    // Matches the rating view's starting value of 5, which is 5 / 5 = 1.0, so a review sent
    // without touching the stars carries five stars.
    starNumber_ = 1.0f;
    view()->setBackgroundColor(plat::Color::rgb(240, 240, 240));
    // Both lists are cleared together because they must stay index-aligned.
    imgDataArray_.clear();
    images_.clear();
    const double w = plat::Application::mainScreenBounds().width();
    auto weak = weakSelf(this);

    // Centred horizontally: with a screen width of 375 the x is (375 - 150) * 0.5 = 112.5.
    starRatingView_ = std::make_shared<plat::StarRatingView>(QRectF((w - 150) * 0.5, 74, 150, 30));
    // Exact stepping lets the view report fractional ratings, which ratingChanged rounds to two
    // decimals.
    starRatingView_->setStepping(plat::StarRatingView::Stepping::Exact);
    starRatingView_->setRating(5);
    // The closure lives in a view the screen owns, so it holds the screen weakly; a strong capture
    // would keep the screen and the view alive through each other.
    starRatingView_->ratingChanged = [weak](plat::StarRatingView &, double rating) {
        if (auto self = weak.lock())
            self->ratingChanged(rating);
    };
    view()->addSubview(starRatingView_);

    textView1_ = std::make_shared<plat::TextView>(QRectF(0, 104, w, 60));
    textView1_->setFont(plat::Font::systemFontOfSize(17));
    textView1_->setMaxLength(kMaxTextFieldLength);
    // Makes this screen receive shouldChangeTextInRange, which turns the return key into closing
    // the keyboard.
    textView1_->setDelegate(sharedSelf(this));
    view()->addSubview(textView1_);

    auto upload = plat::Button::buttonWithType(plat::ButtonType::Custom);
    upload->setFrame(QRectF(50, 184, w - 100, 40));
    upload->setTitle(QStringLiteral("上传图片"));
    upload->setTitleColor(plat::Color::grayColor());
    upload->setBackgroundColor(plat::Color::whiteColor());
    upload->layer().setBorderWidth(1);
    upload->layer().setBorderColor(plat::Color::rgb(215, 215, 215));
    upload->layer().setCornerRadius(5);
    upload->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->addThePicture();
    }, plat::ControlEventTouchUpInside);
    view()->addSubview(upload);

    // The picture area runs from y = 234 to the bottom of the view, below the upload button.
    scrollView_ = std::make_shared<plat::ScrollView>(QRectF(10, 234, w - 20, view()->frame().height() - 234));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(scrollView_);
    loadTheNavButton();
}

void WriteCommentViewController::loadTheNavButton()
{
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button->setFrame(QRectF(0, 0, 40, 40));
    button->setTitle(QStringLiteral("提交"));
    button->setTitleColor(kWriteCommentTheme);
    button->setBackgroundColor(plat::Color::clearColor());
    auto weak = weakSelf(this);
    button->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->submite();
    }, plat::ControlEventTouchUpInside);
    // The submit button is the only right bar item this screen sets.
    navigationItem().setRightBarButtonItem(plat::BarButtonItem::withCustomView(button));
}

void WriteCommentViewController::ratingChanged(double rating)
{
    // Clamping keeps the fraction within 0..1, so starsForNumber can only give 0 to 5.
    const double fraction = std::clamp(rating / 5.0, 0.0, 1.0);
    // Rounds to two decimals: 3.7 stars gives 0.74, and 4.333 gives 0.8666, stored as 0.87.
    starNumber_ = float(std::round(fraction * 100) / 100);
}

bool WriteCommentViewController::shouldChangeTextInRange(plat::TextView &textView, plat::TextRange, const QString &text)
{
    // Only an edit that is exactly one newline is refused, and it closes the keyboard. Pasted text
    // that contains newlines is let through.
    if (text == QLatin1String("\n")) {
        textView.resignFirstResponder();
        return false;
    }
    return true;
}

void WriteCommentViewController::addThePicture()
{
    auto sheet = plat::ActionSheet::make(QStringLiteral("上传照片"),
                                         sharedSelf(this),
                                         QStringLiteral("取消"), QString(),
                                         {QStringLiteral("从相册中上传"), QStringLiteral("拍照上传")});
    // The choice comes back to clickedButtonAtIndex: index 0 is the album, index 1 is the camera.
    sheet->showInView(view());
}

void WriteCommentViewController::clickedButtonAtIndex(plat::ActionSheet &, int buttonIndex)
{
    auto self = sharedSelf(this);
    // Any index other than 0 or 1 does nothing.
    if (buttonIndex == 0) {
        auto album = std::make_shared<MainViewController>();
        album->setDelegate(self);
        // The album screen is wrapped in a navigation controller and reports its pictures to
        // selectTheImg through the delegate.
        presentViewController(FuNavigationViewController::initWithRootViewController(album), true);
    } else if (buttonIndex == 1) {
        // Without a camera an alert is shown and nothing is presented.
        if (!plat::ImagePickerController::isSourceTypeAvailable(plat::ImagePickerSourceType::Camera)) {
            UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("此设备没有可用的相机"),
                                                      QStringLiteral("确定"));
            return;
        }
        auto picker = plat::ImagePickerController::make();
        picker->setDelegate(self);
        // Editing is allowed because didFinishPickingMediaWithInfo reads only the edited image.
        picker->setAllowsEditing(true);
        picker->setSourceType(plat::ImagePickerSourceType::Camera);
        presentViewController(picker, true);
    }
}

void WriteCommentViewController::selectTheImg(const std::vector<plat::ImagePtr> &images)
{
    // Only what will be sent is kept: the first pictures collected, up to the limit.
    for (const auto &image : images) {
        // Pictures are appended to those already kept, so with one kept and three chosen, only the
        // first non-null of the three is added. Null images are skipped and do not count.
        if (imgDataArray_.size() >= kMostPictures)
            break;
        if (!image)
            continue;
        imgDataArray_.append(plat::ImageJPEGRepresentation(image, 0.5));
        images_.push_back(image);
    }
    addTheScrollView();
}

void WriteCommentViewController::addTheScrollView()
{
    // The subview list is copied before anything is removed, so the loop does not walk a list it
    // is changing. Only image views are removed; other subviews of the scroll view stay.
    const auto drawn = scrollView_->subviews();
    for (const auto &old : drawn)
        if (std::dynamic_pointer_cast<plat::ImageView>(old))
            old->removeFromSuperview();
    const float areaWidth = float(scrollView_->frame().width());
    // Three pictures per row with 5-point gaps. With an area width of 355, c = (355 - 10) / 3 =
    // 115 and d = 120, so the second picture sits at x = 120 and a fourth would start the next row
    // at y = 120.
    const float c = (areaWidth - 10) / 3;
    const float d = c + 5;
    const int n = int(images_.size());
    for (int i = 0; i < n; ++i) {
        auto picture = std::make_shared<plat::ImageView>(QRectF(double(d) * (i % 3), double(d) * (i / 3), c, c));
        picture->setImage(images_[std::size_t(i)]);
        scrollView_->addSubview(picture);
    }
    // The height covers every started row: two pictures give 120 × ceil(2 / 3) = 120, and none
    // gives 0.
    scrollView_->setContentSize(QSizeF(areaWidth, double(d) * std::ceil(n / 3.0)));
}

void WriteCommentViewController::didFinishPickingMediaWithInfo(plat::ImagePickerController &,
                                                               const plat::ImagePickerInfo &info)
{
    // A camera photo replaces whatever was collected before, so the lists are cleared before the
    // picker closes.
    imgDataArray_.clear();
    images_.clear();
    auto found = info.find(plat::kImagePickerEditedImage);
    const plat::ImagePtr image = found != info.end() ? found->second : nullptr;
    auto weak = weakSelf(this);
    // The photo is added and drawn only after the picker has closed. If the screen is gone by
    // then, nothing happens.
    dismissViewControllerAnimated(true, [weak, image] {
        auto self = weak.lock();
        if (!self)
            return;
        if (image) {
            self->imgDataArray_.append(plat::ImageJPEGRepresentation(image, 0.5));
            self->images_.push_back(image);
        }
        self->addTheScrollView();
    });
}

void WriteCommentViewController::imagePickerControllerDidCancel(plat::ImagePickerController &)
{
    // Cancelling keeps the pictures already collected.
    dismissViewControllerAnimated(true);
}

void WriteCommentViewController::submite()
{
    // One upload at a time.
    if (uploading_)
        return;
    // Set before sending and cleared by the handler passed to the request or by a failed reply, so
    // a second tap during an upload is ignored.
    uploading_ = true;
    const QString content = textView1_->text();
    QueryItems fields;
    fields.emplace_back(QStringLiteral("uid"), UserInfo::SharedUserfo().userId());
    fields.emplace_back(QStringLiteral("id"), clientId_);
    // An empty box is sent as a non-null empty string rather than whatever empty value text()
    // returns.
    fields.emplace_back(QStringLiteral("content"), content.isEmpty() ? QStringLiteral("") : content);
    // The fraction goes out as whole stars: 0.74 gives 3.
    fields.emplace_back(QStringLiteral("star"), QString::number(starsForNumber(starNumber_)));

    QList<LQHttpClient::PicturePart> pictures;
    // Parts are named image1 and image2, and the limit caps them again at two.
    for (qsizetype i = 0; i < imgDataArray_.size() && i < kMostPictures; ++i)
        pictures.append({QStringLiteral("image%1").arg(i + 1), imgDataArray_[i]});
    LQHttpClient::ShareLQHttpClient().sendWithPictures<"addComment">(
        fields, pictures,
        actBehindOverlay<WriteCommentViewController>(requests_, sharedSelf(this), QString(),
                                                     &WriteCommentViewController::uploadReplied,
                                                     [](WriteCommentViewController &s) { s.uploading_ = false; })
            .about(clientName_)
            .onDoneLater([weak = weakSelf(this)] {
                // Per the action table, addComment is kept by "id". A review with no reply that a
                // later settle finds done leaves the screen through this callback. The weak
                // capture keeps a closed screen from being revived.
                if (auto self = weak.lock())
                    self->goBackWhenOnTop();
            }));
}

void WriteCommentViewController::uploadReplied(const plat::JsonValue &reply)
{
    // Success is a status that reads as the text "200".
    if (reply["status"].string() == QLatin1String("200")) {
        auto weak = weakSelf(this);
        // On success uploading_ stays set, so submit cannot resend while the toast shows before
        // the screen goes back.
        showToast(view(), QStringLiteral("评论成功"), [weak] {
            if (auto screen = weak.lock())
                screen->goBackWhenOnTop();
        });
        return;
    }
    // On failure the flag is cleared so the user can submit again.
    uploading_ = false;
    showToast(view(), QStringLiteral("评论失败"));
}
