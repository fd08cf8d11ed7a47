#pragma once

#include "net/LQHttpClient.h"
#include "ui/FuUIViewViewController.h"
#include "ui/WebPageFit.h"

#include <memory>

namespace plat {
class ScrollView;
}

// One message: fetches it by `mId`, shows its title, time and web body, and posts "TheCount"
// with the unread count that the server returns with it.
class MessageDetailViewController : public FuUIViewViewController, public OverlaidPageDelegate {
public:
    MessageDetailViewController();
    ~MessageDetailViewController() override;

    QString mId() const { return mId_; }
    void setMId(const QString &mId) { mId_ = mId; }

    void viewDidLoad() override;
    void requestData();
    // Builds the page from the message.
    void loadTheScrollView(const plat::JsonValue &message);
    void webViewDidFinishLoad(plat::WebView &webView) override;

    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    double sumHeight() const { return sumHeight_; }
    const plat::JsonValue &dic() const { return dic_; }

private:
    void replied(const plat::JsonValue &reply);

    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<plat::WebView> webView_;
    double sumHeight_ = 0;
    plat::JsonValue dic_;
    QString mId_;
    Requests requests_;
};
