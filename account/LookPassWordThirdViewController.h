#pragma once

#include "account/LookPassWordForm.h"
#include "net/LQHttpClient.h"

// Password recovery, the SMS code: opened with the code the phone screen received; asks for a new
// one each time it is shown again and from "重新发送"; "提交" goes on to the new password when the
// typed code is the one received.
class LookPassWordThirdViewController : public LookPassWordForm {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void sendAgain();
    void loginNow() override;

    QString phone() const { return phone_; }
    void setPhone(const QString &phone) { phone_ = phone; }
    QString theRightCode() const { return theRightCode_; }
    // The code already sent to the phone when the screen opens: its first showing asks for none.
    void setTheRightCode(const QString &code) { theRightCode_ = code; }
    RequestOperation requestOperation() const { return requestOperation_; }
    void setRequestOperation(RequestOperation operation) { requestOperation_ = std::move(operation); }

protected:
    int rowCount() const override { return 1; }
    void configureField(plat::TextField &field, int row) override;
    void buildFooter(plat::View &footer) override;

private:
    QString phone_;
    QString theRightCode_;
    bool shown_ = false;
    RequestOperation requestOperation_;
    Requests requests_;
};
