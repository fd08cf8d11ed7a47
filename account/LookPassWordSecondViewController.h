#pragma once

#include "account/LookPassWordForm.h"
#include "net/LQHttpClient.h"

// Password recovery, the phone number: "获取短信验证码" asks for a code for a valid mobile number
// and goes on to the code step once it has gone out.
class LookPassWordSecondViewController : public LookPassWordForm {
public:
    void loginNow() override;
    void getTheTextfieldString(const QString &) override {}

protected:
    int rowCount() const override { return 1; }
    void configureField(plat::TextField &field, int row) override;
    void buildFooter(plat::View &footer) override;

private:
    RequestOperation requestOperation_;
    Requests requests_;
};
