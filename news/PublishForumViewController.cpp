/*
 * Runs the question form. viewDidLoad lays out a fixed-size form from the screen width and height,
 * and button callbacks reach the controller through a weak pointer. The camera button opens an
 * action sheet. Its answer, in clickedButtonAtIndex, presents either the album picker, which calls
 * back selectTheImg, or the camera picker, which calls back didFinishPickingMediaWithInfo. Both
 * paths end in addTheScrollView, which appends to images_ and lays thumbnails out in a grid of
 * three. cameraOffered_ carries from the sheet that was shown to the handling of its answer.
 */
#include "news/PublishForumViewController.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "ui/FuNavigationViewController.h"

#include <cmath>

PublishForumViewController::PublishForumViewController() = default;
PublishForumViewController::~PublishForumViewController() = default;

void PublishForumViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    setTitle(QStringLiteral("发消息"));
    const double w = plat::Application::mainScreenBounds().width();
    // Both the delegate pointers and the weak pointer the callbacks lock come from this shared
    // self.
    auto self = sharedSelf(this);
    std::weak_ptr<PublishForumViewController> weak = self;

    auto ask = std::make_shared<plat::Label>(QRectF(10, 10, w - 20, 20));
    ask->setBackgroundColor(plat::Color::clearColor());
    ask->setTextAlignment(plat::TextAlignment::Left);
    ask->setFont(plat::Font::boldSystemFontOfSize(15));
    ask->setText(QStringLiteral("我要提问"));
    view()->addSubview(ask);

    textView_ = std::make_shared<plat::TextView>(QRectF(10, 40, w - 20, 80));
    textView_->setDelegate(self);
    view()->addSubview(textView_);

    cameraButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    cameraButton_->setFrame(QRectF(10, 130, 24, 20));
    cameraButton_->setBackgroundImage(plat::Image::named(QStringLiteral("xiangji")));
    // The callback captures a weak pointer, so the button, held by the controller's own view,
    // never keeps the controller alive; once the controller is gone a tap does nothing.
    cameraButton_->addTarget([weak](plat::Control &) {
        if (auto s = weak.lock())
            s->addThePicture();
    }, plat::ControlEventTouchUpInside);
    view()->addSubview(cameraButton_);

    const struct {
        const char *title;
        double x;
    } buttons[] = {{"取消", w - 70}, {"保存", w - 130}};
    // The tag is the index into buttons, so "取消" gets tag 0 and "保存" gets tag 1. Both are 50 wide,
    // which leaves 10 between them and 20 from the right edge.
    for (int tag = 0; tag < 2; ++tag) {
        auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
        button->setFrame(QRectF(buttons[tag].x, 130, 50, 20));
        button->setTag(tag);
        button->setTitle(QString::fromUtf8(buttons[tag].title), plat::ControlStateNormal);
        button->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
        button->setBackgroundColor(plat::Color::rgb(175, 175, 175));
        button->addTarget([weak](plat::Control &control) {
            if (auto s = weak.lock())
                s->submite(static_cast<plat::Button &>(control));
        }, plat::ControlEventTouchUpInside);
        view()->addSubview(button);
    }

    // The view's height under the bar.
    const double v = plat::Application::mainScreenBounds().height() - 64;
    // The scroll view starts at 160 and is v - 214 tall, so it stops 54 above the bottom of the
    // view.
    imageScrollView_ = std::make_shared<plat::ScrollView>(QRectF(10, 160, w - 20, v - 214));
    imageScrollView_->setShowsHorizontalScrollIndicator(false);
    imageScrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(imageScrollView_);
}

bool PublishForumViewController::shouldChangeTextInRange(plat::TextView &textView, plat::TextRange,
                                                         const QString &replacement)
{
    // Only a replacement that is exactly one newline, the return key, ends editing, and returning
    // false keeps that newline out of the text. Pasted text that contains newlines goes in
    // unchanged.
    if (replacement == QLatin1String("\n")) {
        textView.resignFirstResponder();
        return false;
    }
    return true;
}

void PublishForumViewController::submite(plat::Button &) {}

void PublishForumViewController::addThePicture()
{
    // The camera is offered only where there is one.
    cameraOffered_ = plat::ImagePickerController::isSourceTypeAvailable(plat::ImagePickerSourceType::Camera);
    QStringList sources{QStringLiteral("从相册中上传")};
    if (cameraOffered_)
        sources << QStringLiteral("拍照上传");
    auto sheet = plat::ActionSheet::make(QStringLiteral("上传照片"),
                                         sharedSelf(this),
                                         QStringLiteral("取消"), QString(), sources);
    sheet->showInView(view());
}

void PublishForumViewController::clickedButtonAtIndex(plat::ActionSheet &actionSheet, int buttonIndex)
{
    // The cancel button is ruled out first, whatever index the sheet gives it. Index 0 is then
    // taken as the album, the first entry of sources.
    if (buttonIndex == actionSheet.cancelButtonIndex())
        return;
    auto self = sharedSelf(this);
    if (buttonIndex == 0) {
        auto picker = std::make_shared<MainViewController>();
        picker->setDelegate(self);
        presentViewController(FuNavigationViewController::initWithRootViewController(picker), true, [] {});
    } else if (buttonIndex == 1 && cameraOffered_) {
        auto camera = plat::ImagePickerController::make();
        camera->setSourceType(plat::ImagePickerSourceType::Camera);
        camera->setAllowsEditing(true);
        camera->setDelegate(self);
        presentViewController(camera, true);
    }
}

void PublishForumViewController::selectTheImg(const std::vector<plat::ImagePtr> &images) { addTheScrollView(images); }

// A photo taken joins the thumbnails.
void PublishForumViewController::didFinishPickingMediaWithInfo(plat::ImagePickerController &,
                                                               const plat::ImagePickerInfo &info)
{
    // allowsEditing is set on the camera, so the edited image is preferred, with the original as
    // fallback. A missing or null image adds nothing, but the picker is dismissed in every case.
    auto it = info.find(plat::kImagePickerEditedImage);
    if (it == info.end())
        it = info.find(plat::kImagePickerOriginalImage);
    if (it != info.end() && it->second)
        addTheScrollView({it->second});
    dismissViewControllerAnimated(true);
}

void PublishForumViewController::imagePickerControllerDidCancel(plat::ImagePickerController &)
{
    dismissViewControllerAnimated(true);
}

void PublishForumViewController::addTheScrollView(const std::vector<plat::ImagePtr> &images)
{
    // Three thumbnails with two 5-point gaps fill the width. For width 280, side is 90 and step is
    // 95, so the fourth image (i = 3) goes to x 0, y 95.
    const double width = imageScrollView_->frame().width();
    const double side = (width - 10) / 3, step = side + 5;
    for (const plat::ImagePtr &image : images) {
        // The index counts the thumbnails already shown, so a later batch continues the grid where
        // the last one stopped.
        const int i = int(images_.size());
        auto thumb = std::make_shared<plat::ImageView>(QRectF(step * (i % 3), step * (i / 3), side, side));
        thumb->setImage(image);
        imageScrollView_->addSubview(thumb);
        images_.push_back(image);
    }
    // The height is rows times step, trailing gap included. For four images, ceil(4/3) = 2 rows,
    // 190 at step 95.
    imageScrollView_->setContentSize(QSizeF(width, step * std::ceil(images_.size() / 3.0)));
}
