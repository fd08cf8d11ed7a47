#pragma once

#include "account/LookPassWordForm.h"
#include "net/LQHttpClient.h"

// Password recovery, the new password twice: sends "updatePwd" for the phone number and, after
// the toast, returns to the login screen whatever the answer.
class LookPassWordFourViewController : public LookPassWordForm {
public:
    void loginNow() override;

    QString phone() const { return phone_; }
    void setPhone(const QString &phone) { phone_ = phone; }
    RequestOperation requestOperation() const { return requestOperation_; }
    void setRequestOperation(RequestOperation operation) { requestOperation_ = std::move(operation); }

protected:
    int rowCount() const override { return 2; }
    void configureField(plat::TextField &field, int row) override;
    void buildFooter(plat::View &footer) override;

private:
    void updated(const plat::JsonValue &reply);
    QString phone_;
    RequestOperation requestOperation_;
    Requests requests_;
};
