#pragma once

#include "account/ChangeNickNameViewController.h"
#include "net/Requests.h"
#include "platform/core/Json.h"
#include "platform/device/ImagePickerController.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"

#include <QByteArray>

#include <memory>

namespace plat {
class DatePicker;
class ImageView;
} // namespace plat

// The profile editor: avatar, nickname, sex and birthday. Nickname, sex and birthday go into the
// user record as soon as they are chosen; the avatar stays in memory until "提交" uploads the
// profile in one multipart POST. A successful upload stores the server's values and posts
// "HasChangePersonInfo".
class ChangeInfoViewController : public FuUIViewViewController,
                                 public plat::TableViewDataSource,
                                 public plat::TableViewDelegate,
                                 public plat::ActionSheetDelegate,
                                 public plat::ImagePickerControllerDelegate,
                                 public ChangeNickNameViewControllerDelegate {
public:
    static constexpr int kSexSheetTag = 10000;
    static constexpr int kAvatarSheetTag = 20000;

    ChangeInfoViewController();
    ~ChangeInfoViewController() override;

    void viewDidLoad() override;

    // The JPEG bytes of a newly picked avatar (empty until one is picked).
    const QByteArray &imgData() const { return imgData_; }
    std::shared_ptr<plat::ImageView> headIcon() const { return headIcon_; }
    std::shared_ptr<plat::View> dateView() const { return dateView_; }
    QString brithDayString() const { return brithDayString_; }
    std::shared_ptr<plat::TableView> tabelview() const { return tabelview_; }
    std::shared_ptr<plat::DatePicker> datePicker() const { return datePicker_; }

    void submite();
    void updateSelfHeadIcon();
    void showTheDatePicker();
    void selectTheDate();
    void submiteTheInformation();

    // Action sheets
    void clickedButtonAtIndex(plat::ActionSheet &actionSheet, int buttonIndex) override;
    // Image picker
    void didFinishPickingMediaWithInfo(plat::ImagePickerController &picker, const plat::ImagePickerInfo &info) override;
    void imagePickerControllerDidCancel(plat::ImagePickerController &picker) override;
    // Nickname screen
    void theChangeNickName(const QString &nickName) override;
    bool respondsToTheChangeNickName() const override { return true; }

    // Table
    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    void presentImagePicker(plat::ImagePickerSourceType source);
    void showProfileUploadResult(const plat::JsonValue &reply);
    static void storeUpdatedProfile(const plat::JsonValue &reply);

    Requests requests_;

    QByteArray imgData_;
    std::shared_ptr<plat::ImageView> headIcon_;
    std::shared_ptr<plat::View> dateView_;
    QString brithDayString_;
    std::shared_ptr<plat::TableView> tabelview_;
    std::shared_ptr<plat::DatePicker> datePicker_;
    bool dateTurned_ = false; // the wheels were turned since the picker opened
};
