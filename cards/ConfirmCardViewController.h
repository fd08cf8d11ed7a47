#pragma once

#include "app/FuUIViewViewController.h"

// The code scanner. For now only its title.
class ConfirmCardViewController : public FuUIViewViewController {
public:
    void viewDidLoad() override;
};
