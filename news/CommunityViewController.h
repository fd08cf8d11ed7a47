#pragma once

#include "ui/FuUIViewViewController.h"

#include <memory>
#include <vector>

class HeadScrollView;
namespace plat {
class GestureRecognizer;
class ImageView;
class ScrollView;
}

// The community hub "社区": a banner of sample pictures and two tiles beside sample pictures;
// the first opens the urban estates, the second the town estates (both tiles read "城区小区").
class CommunityViewController : public FuUIViewViewController {
public:
    CommunityViewController();
    ~CommunityViewController() override;

    void viewDidLoad() override;
    void loadTheUI();
    // A tile's tap.
    void jumpToTheSecondClassViewController(plat::GestureRecognizer &tap);

    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    const std::vector<std::shared_ptr<plat::ImageView>> &tiles() const { return tiles_; }

private:
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<HeadScrollView> banner_;
    std::vector<std::shared_ptr<plat::ImageView>> tiles_;
};
