/*
 * Builds the card-saving form and uploads it. A tap on either photo button records which slot is
 * being filled and opens an action sheet offering album or camera. The chosen source opens an
 * image picker, and its cropped result is stored as JPEG bytes for that slot. The save button
 * checks that name, number and both photos are present, then sends one upload with the user's id
 * and the three texts as fields and the two photos as parts. uploading_ blocks a second tap until
 * the reply or the overlay's closing lambda clears it.
 */
#include "cards/UpMyCardViewController.h"

#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/ScrollView.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/FieldBounds.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"

UpMyCardViewController::UpMyCardViewController() = default;
UpMyCardViewController::~UpMyCardViewController() = default;

void UpMyCardViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("拍照存卡"));
    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width();
    scrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, w, screen.height()));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(scrollView_);

    auto self = sharedSelf(this);
    scrollView_->addSubview(AllUI::theLineView(QRectF(0, 10, w, 1)));
    textField1_ = std::make_shared<plat::TextField>(QRectF(10, 11, w - 20, 44));
    textField1_->setPlaceholder(QStringLiteral("请输入卡名"));
    textField1_->setMaxLength(kMaxNameFieldLength);
    scrollView_->addSubview(textField1_);
    scrollView_->addSubview(AllUI::theLineView(QRectF(10, 55, w - 20, 1)));
    textField2_ = std::make_shared<plat::TextField>(QRectF(10, 56, w - 115, 44));
    textField2_->setPlaceholder(QStringLiteral("请输入卡号"));
    textField2_->setMaxLength(kMaxCodeFieldLength);
    scrollView_->addSubview(textField2_);
    scrollView_->addSubview(AllUI::theLineView(QRectF(10, 100, w - 20, 1)));
    textField3_ = std::make_shared<plat::TextField>(QRectF(10, 100, w - 115, 44));
    textField3_->setPlaceholder(QStringLiteral("请输入备注"));
    scrollView_->addSubview(textField3_);
    scrollView_->addSubview(AllUI::theLineView(QRectF(0, 145, w, 1)));
    for (const auto &field : {textField1_, textField2_, textField3_})
        field->setDelegate(self);

    // Two 122-wide photo buttons with three equal gaps across the width: for w = 320, g = (320 −
    // 244) / 3 ≈ 25.3, so the left button spans 25.3–147.3, the right 172.7–294.7, and 25.3
    // remains at the right edge.
    const double g = (w - 244) / 3;
    auto weak = weakSelf(this);
    leftBtn_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    leftBtn_->setFrame(QRectF(g, 160, 122, 65));
    // The closure holds the controller weakly, so a tap after the controller is gone does nothing.
    leftBtn_->addTarget([weak](plat::Control &) {
        if (auto s = weak.lock())
            s->addTheLeftImg();
    }, plat::ControlEventTouchUpInside);
    rightBtn_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    rightBtn_->setFrame(QRectF(2 * g + 122, 160, 122, 65));
    rightBtn_->addTarget([weak](plat::Control &) {
        if (auto s = weak.lock())
            s->addTheRightImg();
    }, plat::ControlEventTouchUpInside);
    for (const auto &slot : {leftBtn_, rightBtn_}) {
        slot->setBackgroundImage(plat::Image::named(QStringLiteral("photo_upload")));
        scrollView_->addSubview(slot);
    }

    saveButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    saveButton_->setFrame(QRectF(22.5, 235, w - 45, 46));
    saveButton_->setTitle(QStringLiteral("保存"));
    saveButton_->setTitleColor(plat::Color::whiteColor());
    saveButton_->setBackgroundColor(plat::Color::rgb(52, 173, 142));
    saveButton_->layer().setCornerRadius(5);
    saveButton_->addTarget([weak](plat::Control &) {
        if (auto s = weak.lock())
            s->subMite();
    }, plat::ControlEventTouchUpInside);
    scrollView_->addSubview(saveButton_);
}

void UpMyCardViewController::addTheLeftImg()
{
    // Exactly one flag is set, so the picker's result goes to the left slot and the right slot's
    // stored photo is untouched.
    isLeft_ = true;
    isRight_ = false;
    showPhotoSources();
}

void UpMyCardViewController::addTheRightImg()
{
    isLeft_ = false;
    isRight_ = true;
    showPhotoSources();
}

void UpMyCardViewController::showPhotoSources()
{
    auto sheet = plat::ActionSheet::make(QString(), sharedSelf(this),
                                         QStringLiteral("取消"), QString(),
                                         {QStringLiteral("相册"), QStringLiteral("拍照")});
    sheet->showInView(view());
}

void UpMyCardViewController::clickedButtonAtIndex(plat::ActionSheet &actionSheet, int buttonIndex)
{
    // Choices are matched by title rather than position, so only the two titles given in
    // showPhotoSources open a picker; cancel and any other index do nothing.
    if (buttonIndex == actionSheet.cancelButtonIndex())
        return;
    const QString title = actionSheet.buttonTitleAtIndex(buttonIndex);
    if (title == QStringLiteral("相册")) {
        presentPicker(plat::ImagePickerSourceType::PhotoLibrary);
    } else if (title == QStringLiteral("拍照")) {
        presentPicker(plat::ImagePickerSourceType::Camera);
    }
}

void UpMyCardViewController::presentPicker(plat::ImagePickerSourceType source)
{
    auto picker = plat::ImagePickerController::make();
    picker->setSourceType(source);
    // Editing is on because the finished handler reads only the edited image.
    picker->setAllowsEditing(true);
    picker->setDelegate(sharedSelf(this));
    presentViewController(picker, true);
}

void UpMyCardViewController::didFinishPickingMediaWithInfo(plat::ImagePickerController &picker,
                                                           const plat::ImagePickerInfo &info)
{
    // Without an edited image the data stays empty, and the completion below then changes nothing,
    // so the slot keeps its earlier photo.
    const auto edited = info.find(plat::kImagePickerEditedImage);
    const plat::ImagePtr image = edited != info.end() ? edited->second : nullptr;
    const QByteArray data = image ? plat::ImageJPEGRepresentation(image, 0.5) : QByteArray();
    auto weak = weakSelf(this);
    // The slot is filled only once the picker has gone. It is chosen by isLeft_ and isRight_ at
    // that moment, and with both false the picture is dropped.
    picker.dismissViewControllerAnimated(true, [weak, data] {
        auto s = weak.lock();
        if (!s || data.isEmpty())
            return;
        const auto picture = plat::Image::fromData(data);
        if (s->isLeft_) {
            s->leftBtn_->setBackgroundImage(picture);
            s->leftData_ = data;
        } else if (s->isRight_) {
            s->rightBtn_->setBackgroundImage(picture);
            s->rightData_ = data;
        }
    });
}

void UpMyCardViewController::imagePickerControllerDidCancel(plat::ImagePickerController &picker)
{
    picker.dismissViewControllerAnimated(true);
}

void UpMyCardViewController::subMite()
{
    if (uploading_)
        return; // one upload at a time, also while its overlay hides
    // Name, number and both photos are required; the remark is optional. If any required one is
    // missing, a toast is shown and nothing is sent.
    if (textField1_->text().isEmpty() || textField2_->text().isEmpty() || leftData_.isEmpty() || rightData_.isEmpty()) {
        showToast(view(), QStringLiteral("请填写必要的卡信息"));
        return;
    }
    QString userId = UserInfo::SharedUserfo().userId();
    // A missing user id is sent as an empty string rather than a null value.
    if (userId.isNull())
        userId = QStringLiteral("");
    const QueryItems fields{{QStringLiteral("id"), userId},
                            {QStringLiteral("title"), textField1_->text()},
                            {QStringLiteral("code"), textField2_->text()},
                            {QStringLiteral("remark"), textField3_->text().isEmpty() ? QStringLiteral("") : textField3_->text()}};
    // Set before sending and cleared either in uploadReplied or by the last lambda handed to
    // actBehindOverlay.
    uploading_ = true;
    // The photos go as the parts "front" (left slot) and "side" (right slot), and the request is
    // labelled with the card name through about().
    LQHttpClient::ShareLQHttpClient().sendWithPictures<"uploadCard">(
        fields, {{QStringLiteral("front"), leftData_}, {QStringLiteral("side"), rightData_}},
        actBehindOverlay<UpMyCardViewController>(requests_, sharedSelf(this), QString(),
                                                 &UpMyCardViewController::uploadReplied,
                                                 [](UpMyCardViewController &s) { s.uploading_ = false; })
            .about(textField1_->text()));
}

void UpMyCardViewController::uploadReplied(const plat::JsonValue &reply)
{
    // Success needs an object reply whose "status" string is exactly "200"; anything else,
    // including a non-object reply, shows the failure toast. The fields and photos stay filled
    // either way.
    uploading_ = false;
    showToast(view(), reply.isObject() && reply["status"].string() == QLatin1String("200") ? QStringLiteral("上传成功")
                                                                                           : QStringLiteral("上传失败"));
}

bool UpMyCardViewController::textFieldShouldReturn(plat::TextField &field)
{
    // Return only hides the keyboard; it never moves to the next field or submits.
    field.resignFirstResponder();
    return true;
}
