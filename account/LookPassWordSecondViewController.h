#pragma once

#include "account/LookPassWordForm.h"

// Password recovery, the phone number: "获取短信验证码" goes on to the code step for a valid
// mobile number.
class LookPassWordSecondViewController : public LookPassWordForm {
public:
    void loginNow() override;
    void getTheTextfieldString(const QString &) override {}

protected:
    int rowCount() const override { return 1; }
    void configureField(plat::TextField &field, int row) override;
    void buildFooter(plat::View &footer) override;
};
