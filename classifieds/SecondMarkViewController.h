#pragma once

#include "app/FuUIViewViewController.h"

// The second-hand market; for now only its title.
class SecondMarkViewController : public FuUIViewViewController {
public:
    void viewDidLoad() override;
};
