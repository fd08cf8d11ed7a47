#pragma once

#include "net/Requests.h"
#include "platform/core/Image.h"
#include "platform/device/ImagePickerController.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/ScrollView.h"
#include "platform/view/TextView.h"
#include "platform/widgets/StarRatingView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/MainViewController.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <vector>

// "写评价": stars, a text and up to two pictures (from the album or the camera) about the
// merchant `clientId`, sent as one multipart POST of addComment by "提交"; on success the
// screen goes back to the merchant page after the toast "评论成功", and at once when a review
// whose outcome was not known is found done later. Its lines name the merchant (`clientName`).
class WriteCommentViewController : public FuUIViewViewController,
                                   public plat::TextViewDelegate,
                                   public plat::ActionSheetDelegate,
                                   public MainViewControllerDelegate,
                                   public plat::ImagePickerControllerDelegate {
public:
    // Pictures sent with a review.
    static constexpr int kMostPictures = 2;

    QString clientId() const { return clientId_; }
    void setClientId(const QString &id) { clientId_ = id; }
    // The merchant's name, as its page shows it.
    QString clientName() const { return clientName_; }
    void setClientName(const QString &name) { clientName_ = name; }
    // The rating as a fraction of five stars (1.0 until the stars are touched).
    float starNumber() const { return starNumber_; }
    // The collected pictures as JPEG data, in the order collected.
    const QList<QByteArray> &imgDataArray() const { return imgDataArray_; }
    std::shared_ptr<plat::StarRatingView> starRatingView() const { return starRatingView_; }
    std::shared_ptr<plat::TextView> textView1() const { return textView1_; }
    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    bool isUploading() const { return uploading_; }

    // The whole stars sent for a rating fraction (0.59 gives 2, 0.6 gives 3).
    static int starsForNumber(float starNumber);

    void viewDidLoad() override;
    void loadTheNavButton();
    // The rating input's report (0..5 stars) as a fraction, kept to two decimals.
    void ratingChanged(double rating);
    bool shouldChangeTextInRange(plat::TextView &textView, plat::TextRange range, const QString &text) override;
    void addThePicture();
    void clickedButtonAtIndex(plat::ActionSheet &actionSheet, int buttonIndex) override;
    void selectTheImg(const std::vector<plat::ImagePtr> &images) override;
    // Draws the kept pictures in the picture area, in place of what it showed.
    void addTheScrollView();
    void didFinishPickingMediaWithInfo(plat::ImagePickerController &picker, const plat::ImagePickerInfo &info) override;
    void imagePickerControllerDidCancel(plat::ImagePickerController &picker) override;
    void submite();

private:
    void uploadReplied(const plat::JsonValue &reply);

    QString clientId_;
    QString clientName_;
    float starNumber_ = 1.0f;
    std::shared_ptr<plat::StarRatingView> starRatingView_;
    std::shared_ptr<plat::TextView> textView1_;
    std::shared_ptr<plat::ScrollView> scrollView_;
    QList<QByteArray> imgDataArray_;
    std::vector<plat::ImagePtr> images_; // the pictures of imgDataArray_, as shown
    bool uploading_ = false;
    Requests requests_;
};
