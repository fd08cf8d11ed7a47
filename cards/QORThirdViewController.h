#pragma once

#include "platform/view/ViewController.h"

#include <memory>

class MemberCenterHeadView;

// The card bag tab's root screen; the tab shell's login gate recognises the tab by this class.
// For now it shows only its header.
class QORThirdViewController : public plat::ViewController {
public:
    QORThirdViewController();
    ~QORThirdViewController() override;

    void viewDidLoad() override;

    std::shared_ptr<MemberCenterHeadView> memberCenterView() const { return memberCenterView_; }

private:
    std::shared_ptr<MemberCenterHeadView> memberCenterView_;
};
