#pragma once

#include "net/LQHttpClient.h"
#include "ui/FuUIViewViewController.h"
#include "ui/JLeadPlanViewController.h"

#include <memory>

namespace plat {
class ImageView;
class Label;
class ScrollView;
} // namespace plat

// The daily sign-in: the user's picture and points over a background, the sign-in button, and
// the month with the days already signed in marked (the calendar takes no touches here). A
// sign-in the server accepts plays the stamp once; "504" says it was already done today.
class TodaySignViewController : public FuUIViewViewController, public JLeadPlanViewControllerDelegate {
public:
    TodaySignViewController();
    ~TodaySignViewController() override;

    void viewDidLoad() override;
    // Shown again (a screen over it gone, its tab chosen again): reads the record anew, unless a
    // read is on its way.
    void viewWillAppear(bool animated) override;
    void loadNavButton();
    void loadTheUI();
    void requestTheSignUpRecord();
    void signUpToday();
    void loadTheSuccessImg();
    void myjifen();
    void theSelectNumber(const QString &number) override;
    void theSelectDate(const QString &date) override;

    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<plat::ImageView> img() const { return img_; }
    std::shared_ptr<JLeadPlanViewController> jLeadPlanView() const { return jLeadPlanView_; }
    std::shared_ptr<plat::Label> scoreLabel() const { return scoreLabel_; }
    std::shared_ptr<plat::ImageView> headImg() const { return headImg_; }

private:
    // Reads the month's record; a reply to a read older than the one shown is dropped. With
    // `stampWhenSignedToday`, the stamp plays when today is in the record.
    void readTheRecord(bool stampWhenSignedToday);
    // Builds the month's calendar (in place of one shown) from a record of the days signed in,
    // and shows the record's points.
    void showTheSignUpRecord(const plat::JsonValue &reply);
    // The server's figure for the account's points (stored as the account's); a value that is
    // not a whole number leaves the figure shown.
    void showThePoints(const plat::JsonValue &score);
    // After a sign-in that got no answer: the record again, and the stamp when today is in it.
    void recheckTheSignUp();

    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<plat::ImageView> img_;
    std::shared_ptr<plat::ImageView> headImg_;
    std::shared_ptr<plat::Label> scoreLabel_;
    std::shared_ptr<JLeadPlanViewController> jLeadPlanView_;
    Requests requests_;
    RequestOperation lastRecordRead_;
    int recordReads_ = 0;
    int shownRecord_ = 0;
};
