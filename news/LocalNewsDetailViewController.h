#pragma once

#include "net/LQHttpClient.h"
#include "ui/FuUIViewViewController.h"
#include "ui/WebPageFit.h"

#include <memory>

namespace plat {
class Button;
class Label;
class ScrollView;
}

// One news item: its title and time at the top of a translucent panel and below them the second
// web server's fixed notice page, as tall as its document. Also serves as a plain titled
// information page: openers may set only the title `t` ("资讯详情" when unset or empty).
// The item is asked once, with `cliendId` ("(null)" when unset); the panel is built only from a
// reply with `succeed` "000".
class LocalNewsDetailViewController : public FuUIViewViewController, public OverlaidPageDelegate {
public:
    LocalNewsDetailViewController();
    ~LocalNewsDetailViewController() override;

    // Set by the opener before the view loads.
    QString cliendId() const { return cliendId_; }
    void setCliendId(const QString &id) { cliendId_ = id; }
    QString t() const { return t_; }
    void setT(const QString &title) { t_ = title; }

    void viewDidLoad() override;

    void addTheRightBtn();
    void rquestData();
    void loadTheScrollView(const plat::JsonValue &news);
    // The right button's action: only logs "Share".
    void Share();

    // The fixed page of the second web server (net/SecondServer.h).
    static QString fixedPageURL();

    void webViewDidFinishLoad(plat::WebView &webView) override;

    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    std::shared_ptr<plat::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<plat::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<plat::Button> rightButton() const { return rightButton_; }
    double sumHeight() const { return sumHeight_; }
    RequestOperation requestOperation() const { return requestOperation_; }

private:
    QString cliendId_;
    QString t_;
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<plat::WebView> webView_;
    std::shared_ptr<plat::Label> titleLabel_;
    std::shared_ptr<plat::Label> timeLabel_;
    std::shared_ptr<plat::Button> rightButton_;
    double sumHeight_ = 0;
    RequestOperation requestOperation_;
    Requests requests_;
};
