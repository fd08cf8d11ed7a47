#pragma once

#include "app/FuUIViewViewController.h"

// The legal advice list. For now only its title.
class LegalAdviceViewController : public FuUIViewViewController {
public:
    void viewDidLoad() override;
};
