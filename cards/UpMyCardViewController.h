#pragma once

#include "net/Requests.h"
#include "platform/device/ImagePickerController.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/TextField.h"
#include "ui/FuUIViewViewController.h"

#include <QByteArray>

#include <memory>

namespace plat {
class Button;
class ScrollView;
} // namespace plat

// Saving a physical card from two photos: name, number, an optional remark and the front and
// side photos, each from the album or the camera (cropped, JPEG at half quality), uploaded in
// one multipart POST. The form keeps what it holds after an upload.
class UpMyCardViewController : public FuUIViewViewController,
                               public plat::TextFieldDelegate,
                               public plat::ActionSheetDelegate,
                               public plat::ImagePickerControllerDelegate {
public:
    UpMyCardViewController();
    ~UpMyCardViewController() override;

    void viewDidLoad() override;
    void addTheLeftImg();
    void addTheRightImg();
    void clickedButtonAtIndex(plat::ActionSheet &actionSheet, int buttonIndex) override;
    void didFinishPickingMediaWithInfo(plat::ImagePickerController &picker, const plat::ImagePickerInfo &info) override;
    void imagePickerControllerDidCancel(plat::ImagePickerController &picker) override;
    void subMite();
    bool textFieldShouldReturn(plat::TextField &field) override;

    std::shared_ptr<plat::TextField> textField1() const { return textField1_; }
    std::shared_ptr<plat::TextField> textField2() const { return textField2_; }
    std::shared_ptr<plat::TextField> textField3() const { return textField3_; }
    std::shared_ptr<plat::Button> leftBtn() const { return leftBtn_; }
    std::shared_ptr<plat::Button> rightBtn() const { return rightBtn_; }
    std::shared_ptr<plat::Button> saveButton() const { return saveButton_; }
    const QByteArray &leftData() const { return leftData_; }
    const QByteArray &rightData() const { return rightData_; }
    bool isLeft() const { return isLeft_; }
    bool isRight() const { return isRight_; }

private:
    void showPhotoSources();
    void presentPicker(plat::ImagePickerSourceType source);
    void uploadReplied(const plat::JsonValue &reply);

    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<plat::TextField> textField1_, textField2_, textField3_;
    std::shared_ptr<plat::Button> leftBtn_, rightBtn_, saveButton_;
    bool isLeft_ = false;
    bool isRight_ = false;
    QByteArray leftData_, rightData_;
    bool uploading_ = false;
    Requests requests_;
};
