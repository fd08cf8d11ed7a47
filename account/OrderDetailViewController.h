#pragma once

#include "net/LQHttpClient.h"
#include "platform/core/Json.h"
#include "platform/view/WebView.h"
#include "ui/FuUIViewViewController.h"

#include <memory>

namespace plat {
class Button;
class ScrollView;
}

// One order or consumption record: its picture, title and detail page, and at the bottom a
// button that shows the refund status and, while a refund is possible, asks for one.
class OrderDetailViewController : public FuUIViewViewController, public plat::WebViewDelegate {
public:
    OrderDetailViewController();
    ~OrderDetailViewController() override;

    void viewDidLoad() override;

    // The kind of the list that opened the screen: "0" orders, "1" consumption records.
    QString state() const { return state_; }
    void setState(const QString &state) { state_ = state; }
    // The order's id.
    QString dId() const { return dId_; }
    void setDId(const QString &dId) { dId_ = dId; }

    void requestData();
    void loadTheMainScrollView();
    void loadTheBottomView();
    // The refund button's action: asks for the order's refund (once at a time).
    void tuiKuan();

    void webViewDidFinishLoad(plat::WebView &webView) override;

    std::shared_ptr<plat::Button> button() const { return button_; }
    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    const plat::JsonValue &dic() const { return dic_; }
    RequestOperation requestCategoryOperation() const { return requestCategoryOperation_; }
    // Whether a refund request has been sent and not refused.
    bool refundRequested() const { return refundRequested_; }

private:
    void detailReplied(const plat::JsonValue &reply);
    void refundReplied(const plat::JsonValue &reply);

    std::shared_ptr<plat::Button> button_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<plat::WebView> webView_;
    plat::JsonValue dic_;
    QString state_;
    QString dId_;
    RequestOperation requestCategoryOperation_;
    Requests requests_;
    bool refundRequested_ = false;
};
