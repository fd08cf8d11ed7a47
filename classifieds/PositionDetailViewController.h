#pragma once

#include "platform/view/WebView.h"
#include "ui/ClientBottomView.h"
#include "ui/FuUIViewViewController.h"

#include <memory>

namespace plat {
class Label;
class ScrollView;
}

// The detail page of a job offer, fixed sample content: title, date, salary, company, address,
// conditions, benefits, the job and company description pages of the second web server and the
// contact bar with the apply button (which does nothing). Each page takes its height when it has
// loaded; the company section moves under the job page once both have loaded, in either order.
class PositionDetailViewController : public FuUIViewViewController,
                                     public plat::WebViewDelegate,
                                     public ClientBottomViewDelegate {
public:
    PositionDetailViewController();
    ~PositionDetailViewController() override;

    void viewDidLoad() override;

    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    std::shared_ptr<plat::Label> companyDetailLabel() const { return companyDetailLabel_; }
    std::shared_ptr<plat::WebView> companyWebView() const { return companyWebView_; }
    std::shared_ptr<ClientBottomView> bottomView() const { return bottomView_; }
    bool upWebLoadFinish() const { return upWebLoadFinish_; }
    bool downWebLoadFinish() const { return downWebLoadFinish_; }

    void addTheRightBtn();
    void loadTheScrollView();
    // The bar buttons and the apply button: they do nothing.
    void Share() {}
    void fav() {}
    void applyThePosition() override {}

    void webViewDidFinishLoad(plat::WebView &webView) override;

private:
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<plat::WebView> webView_;
    std::shared_ptr<plat::Label> companyDetailLabel_;
    std::shared_ptr<plat::WebView> companyWebView_;
    std::shared_ptr<ClientBottomView> bottomView_;
    bool upWebLoadFinish_ = false;
    bool downWebLoadFinish_ = false;
};
