#pragma once

#include "ui/FuUIViewViewController.h"

// Instructions for resetting the password by SMS, with a button that opens the phone-number
// step. No screen opens it.
class LookPassWordFirstViewController : public FuUIViewViewController {
public:
    void viewDidLoad() override;
    void jumpToSecondVC();

    // The service's SMS number as shown on the button.
    static QString serviceNumber();
};
