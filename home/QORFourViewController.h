#pragma once

#include "platform/view/ViewController.h"

#include <memory>

namespace plat {
class Button;
class ScrollView;
} // namespace plat

// The discover tab's root screen: nine picture buttons with captions, each opening one screen;
// the sign-in, ledger and personal-centre entries pass the login gate first.
class QORFourViewController : public plat::ViewController {
public:
    void viewDidLoad() override;

    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }

    void loadTheMainScrollView();
    // The buttons' action, by tag.
    void lookForTheModel(const plat::Button &button);

private:
    void push(const plat::ViewControllerPtr &screen);

    std::shared_ptr<plat::ScrollView> mainScrollView_;
};
