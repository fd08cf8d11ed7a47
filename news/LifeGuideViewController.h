#pragma once

#include "app/FuUIViewViewController.h"

// The life guide screen; for now only its title.
class LifeGuideViewController : public FuUIViewViewController {
public:
    void viewDidLoad() override;
};
