#pragma once

#include "app/FuUIViewViewController.h"

// The car information screen; for now only its title.
class CarInfoViewController : public FuUIViewViewController {
public:
    void viewDidLoad() override;
};
