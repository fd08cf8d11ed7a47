#pragma once

#include "platform/device/ImagePickerController.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/TextView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/MainViewController.h"

#include <memory>
#include <vector>

namespace plat {
class Button;
class ScrollView;
}

// The question form "发消息": a text view for the question, a camera button whose sheet
// "上传照片" offers the album and, when the device has one, the camera, and thumbnails three to
// a row. "取消" and "保存" do nothing: a question is neither stored nor sent.
class PublishForumViewController : public FuUIViewViewController,
                                   public plat::TextViewDelegate,
                                   public plat::ActionSheetDelegate,
                                   public plat::ImagePickerControllerDelegate,
                                   public MainViewControllerDelegate {
public:
    PublishForumViewController();
    ~PublishForumViewController() override;

    void viewDidLoad() override;

    std::shared_ptr<plat::TextView> textView() const { return textView_; }
    std::shared_ptr<plat::Button> cameraButton() const { return cameraButton_; }
    std::shared_ptr<plat::ScrollView> imageScrollView() const { return imageScrollView_; }
    // The thumbnails shown, in order.
    const std::vector<plat::ImagePtr> &images() const { return images_; }

    // The camera button's action: the sheet of picture sources.
    void addThePicture();
    // "取消" and "保存".
    void submite(plat::Button &button);
    // Adds pictures after those shown.
    void addTheScrollView(const std::vector<plat::ImagePtr> &images);

    bool shouldChangeTextInRange(plat::TextView &textView, plat::TextRange range, const QString &replacement) override;
    void clickedButtonAtIndex(plat::ActionSheet &actionSheet, int buttonIndex) override;
    void selectTheImg(const std::vector<plat::ImagePtr> &images) override;
    void didFinishPickingMediaWithInfo(plat::ImagePickerController &picker, const plat::ImagePickerInfo &info) override;
    void imagePickerControllerDidCancel(plat::ImagePickerController &picker) override;

private:
    std::shared_ptr<plat::TextView> textView_;
    std::shared_ptr<plat::Button> cameraButton_;
    std::shared_ptr<plat::ScrollView> imageScrollView_;
    std::vector<plat::ImagePtr> images_;
    bool cameraOffered_ = false; // the sheet shown last has the camera button
};
