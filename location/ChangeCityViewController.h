#pragma once

#include "ui/FuUIViewViewController.h"

// "切换城市" on the base screen, with nothing else on it. Nothing in the app opens it.
class ChangeCityViewController : public FuUIViewViewController {
public:
    ChangeCityViewController() = default;
    ~ChangeCityViewController() override;

    void viewDidLoad() override;
};
