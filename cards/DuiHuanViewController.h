#pragma once

#include "net/LQHttpClient.h"
#include "platform/core/Json.h"
#include "platform/view/WebView.h"
#include "ui/FuUIViewViewController.h"

#include <memory>

namespace plat {
class Button;
class ImageView;
class ScrollView;
class View;
} // namespace plat

// Redeeming points for one shop item: its picture, title and description, and "兑换" with a
// confirmation. Signed out, either confirmation button opens the login gate. A redemption is
// sent once at a time; once the server accepts it the button reads "已兑换" and takes no
// more taps.
class DuiHuanViewController : public FuUIViewViewController, public plat::WebViewDelegate {
public:
    DuiHuanViewController();
    ~DuiHuanViewController() override;

    QString cId() const { return cId_; }
    void setCId(const QString &cId) { cId_ = cId; }
    QString sTitle() const { return sTitle_; }
    void setSTitle(const QString &sTitle) { sTitle_ = sTitle; }

    void viewDidLoad() override;
    void requestData();
    void loadTheBottomView();
    void loadTheMainScrollView();
    void webViewDidFinishLoad(plat::WebView &webView) override;
    void duihuan();
    void popTheInputView();
    // The confirmation's buttons: 0 "取消", 1 "确定".
    void chongzhi(int tag);

    const plat::JsonValue &dic() const { return dic_; }
    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    std::shared_ptr<plat::ImageView> picture() const { return picture_; }
    std::shared_ptr<plat::Button> button() const { return button_; }
    std::shared_ptr<plat::View> inputBackgroundView() const { return inputBackgroundView_; }
    bool isRedeeming() const { return redeeming_; }

private:
    void closeTheInputView();
    void redeemReplied(const plat::JsonValue &reply);
    // After a redeeming that got no answer: the item and the points again.
    void recheckTheRedeeming(int scoreBefore);
    void showRedeemed();

    QString cId_, sTitle_;
    plat::JsonValue dic_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<plat::WebView> webView_;
    std::shared_ptr<plat::ImageView> picture_;
    std::shared_ptr<plat::Button> button_;
    std::shared_ptr<plat::View> bigBackgroundView_;
    std::shared_ptr<plat::View> inputBackgroundView_;
    Requests requests_;
    bool redeeming_ = false;
    bool redeemed_ = false;
};
