#pragma once

#include "app/FuUIViewViewController.h"

// The points shop; for now only its title.
class JIfenShopViewController : public FuUIViewViewController {
public:
    void viewDidLoad() override;
};
