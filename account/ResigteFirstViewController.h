#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TextField.h"
#include "ui/FuUIViewViewController.h"

#include <memory>

namespace plat {
class Button;
class Timer;
} // namespace plat

// First registration step: the phone number and the SMS code. The code button asks the server
// to send a code and counts down 59 seconds; "提交" goes on to the password step when the typed
// code is the one received for the number in the field.
class ResigteFirstViewController : public FuUIViewViewController, public plat::TextFieldDelegate {
public:
    ResigteFirstViewController();
    ~ResigteFirstViewController() override;

    void viewDidLoad() override;

    void gethTheMobileCode();
    void startCount();
    void submite();
    void JumpToPrivateVC();
    bool textFieldShouldReturn(plat::TextField &textField) override;

    std::shared_ptr<plat::TextField> textField1() const { return textField1_; }
    std::shared_ptr<plat::TextField> textField2() const { return textField2_; }
    std::shared_ptr<plat::Button> getTheCodeBtn() const { return getTheCodeBtn_; }
    // The running count-down (null when idle).
    std::shared_ptr<plat::Timer> timer() const { return timer_; }
    int count() const { return count_; }
    QString theRightCode() const { return theRightCode_; }
    // The number the expected code was sent to.
    QString codePhone() const { return codePhone_; }
    RequestOperation requestOperation() const { return requestOperation_; }
    void setRequestOperation(RequestOperation operation) { requestOperation_ = std::move(operation); }

private:
    void stopCount();
    // Ends the count-down and gives the code button back.
    void resetCount();

    std::shared_ptr<plat::TextField> textField1_, textField2_;
    std::shared_ptr<plat::Button> getTheCodeBtn_;
    std::shared_ptr<plat::Timer> timer_;
    int count_ = 59;
    QString theRightCode_;
    QString codePhone_;
    RequestOperation requestOperation_;
    Requests requests_;
};
