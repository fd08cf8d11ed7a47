#pragma once

#include "ui/FuUIViewViewController.h"

#include <memory>

namespace plat {
class Button;
class ScrollView;
}

// The life guide hub "生活指南": nine picture tiles with captions, four to a row. "婚恋交友" opens
// the dating list, "同城活动" and "Dorvik景点" the news lists of kinds "6" and "7", "家政服务"
// the housekeeping list; the other five tiles do nothing. Nothing is sent.
class LifeGuideViewController : public FuUIViewViewController {
public:
    static constexpr int kTiles = 9;

    LifeGuideViewController();
    void viewDidLoad() override;

    static QString tileImage(int tag);
    static QString tileCaption(int tag);
    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }

    void loadTheUI();
    void jumpToTheSecondClassViewController(const plat::Button &tile);

private:
    std::shared_ptr<plat::ScrollView> scrollView_;
};
