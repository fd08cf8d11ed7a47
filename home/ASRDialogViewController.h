#pragma once

#include "platform/device/RecognizerDialogView.h"
#include "ui/FuUIViewViewController.h"

#include <memory>

namespace plat {
class Button;
}
class PopupView;

// Spoken search: a large microphone; a tap starts the speech kit's recogniser panel, and each
// non-empty recognised text opens the card list as a keyword search titled "搜索". Every end of
// listening shows "识别结束,错误码:%d" in a popup. A new recogniser is made on each appearance;
// leaving the screen (popped) cancels it, so nothing it reports afterwards opens a list. It lays
// out below an opaque navigation bar, which is translucent again once it has gone.
class ASRDialogViewController : public FuUIViewViewController, public plat::RecognizerDialogDelegate {
public:
    ASRDialogViewController();
    ~ASRDialogViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void startListenning();
    void jump();

    void onResults(const QString &text, bool isLast) override;
    void onError(int code) override;

    QString result() const { return result_; }
    std::shared_ptr<plat::RecognizerDialogView> recognizerView() const { return iflyRecognizerView_; }
    std::shared_ptr<plat::Button> voiceButton() const { return voiceButton_; }
    std::shared_ptr<PopupView> popView() const { return popView_; }

private:
    void cancelRecognizer();

    QString result_;
    bool left_ = false;
    bool barMadeOpaque_ = false; // the bar was translucent and is opaque while this screen shows
    std::shared_ptr<plat::RecognizerDialogView> iflyRecognizerView_;
    std::shared_ptr<plat::Button> voiceButton_;
    std::shared_ptr<PopupView> popView_;
};
