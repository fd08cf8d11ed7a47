#pragma once

#include "platform/view/ViewController.h"

#include <memory>

class MemberCenterHeadView;

// The card bag tab's root screen; the tab shell's login gate recognises the tab by this class.
// For now it shows only its header, which takes the signed-in user's name and picture from the
// user record each time the screen appears (a login posts nothing).
class QORThirdViewController : public plat::ViewController {
public:
    QORThirdViewController();
    ~QORThirdViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::shared_ptr<MemberCenterHeadView> memberCenterView() const { return memberCenterView_; }

private:
    std::shared_ptr<MemberCenterHeadView> memberCenterView_;
};
