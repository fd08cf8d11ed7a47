#pragma once

#include "app/FuUIViewViewController.h"

// The personal ledger. For now only its title.
class HuTuZhangViewController : public FuUIViewViewController {
public:
    void viewDidLoad() override;
};
