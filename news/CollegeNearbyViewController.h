#pragma once

#include "ui/FuUIViewViewController.h"

#include <memory>
#include <vector>

namespace plat {
class GestureRecognizer;
class ImageView;
class ScrollView;
}

// "周边服务": four rows of a sample picture beside a service tile (food, hotels, entertainment,
// other); every tile opens the merchant list without sub-categories.
class CollegeNearbyViewController : public FuUIViewViewController {
public:
    CollegeNearbyViewController();
    ~CollegeNearbyViewController() override;

    void viewDidLoad() override;
    void loadTheUI();
    // A tile's tap.
    void jumpToTheSecondClassViewController(plat::GestureRecognizer &tap);

    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    const std::vector<std::shared_ptr<plat::ImageView>> &tiles() const { return tiles_; }
    const std::vector<std::shared_ptr<plat::ImageView>> &pictures() const { return pictures_; }

private:
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::vector<std::shared_ptr<plat::ImageView>> tiles_;
    std::vector<std::shared_ptr<plat::ImageView>> pictures_;
};
