#pragma once

#include "account/LookPassWordForm.h"
#include "net/LQHttpClient.h"

// Password recovery, the SMS code: asks for a code each time it is shown and from "重新发送";
// "提交" goes on to the new password when the typed code is the one received.
class LookPassWordThirdViewController : public LookPassWordForm {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void sendAgain();
    void loginNow() override;

    QString phone() const { return phone_; }
    void setPhone(const QString &phone) { phone_ = phone; }
    QString theRightCode() const { return theRightCode_; }
    RequestOperation requestOperation() const { return requestOperation_; }
    void setRequestOperation(RequestOperation operation) { requestOperation_ = std::move(operation); }

protected:
    int rowCount() const override { return 1; }
    void configureField(plat::TextField &field, int row) override;
    void buildFooter(plat::View &footer) override;

private:
    QString phone_;
    QString theRightCode_;
    RequestOperation requestOperation_;
    Requests requests_;
};
