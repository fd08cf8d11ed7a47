#pragma once

#include "app/FuUIViewViewController.h"

// The beauty services screen; for now only its title.
class BeautyPersonViewController : public FuUIViewViewController {
public:
    void viewDidLoad() override;
};
