#pragma once

#include "app/FuUIViewViewController.h"

// Saving a physical card from two photos. For now only its title.
class UpMyCardViewController : public FuUIViewViewController {
public:
    void viewDidLoad() override;
};
