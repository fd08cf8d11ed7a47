#pragma once

#include "platform/core/Json.h"
#include "platform/view/WebView.h"
#include "ui/FuUIViewViewController.h"

#include <memory>

namespace plat {
class Button;
class Label;
class ScrollView;
}

// Told when the detail header's buy button is tapped.
class GroupDetailHeadViewDelegate {
public:
    virtual ~GroupDetailHeadViewDelegate() = default;
    virtual void buyRightNow() {}
};

// The offer detail's header: three pictures in a strip, two prices and the buy button
// "立即购买", with a separator below its 179 points. The record it is made with is not read.
class GroupDetailHeadView : public plat::View {
public:
    explicit GroupDetailHeadView(const QRectF &frame) : plat::View(frame) {}
    static std::shared_ptr<GroupDetailHeadView> initWithFrame(const QRectF &frame, const plat::JsonValue &dic);

    std::shared_ptr<GroupDetailHeadViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GroupDetailHeadViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The buy button's action.
    void buy();

    std::shared_ptr<plat::ScrollView> pictureStrip() const { return strip_; }
    std::shared_ptr<plat::Button> buyButton() const { return buyButton_; }
    std::shared_ptr<plat::Label> priceLabel() const { return priceLabel_; }
    std::shared_ptr<plat::Label> secondPriceLabel() const { return secondPriceLabel_; }

private:
    void build();

    std::shared_ptr<plat::ScrollView> strip_;
    std::shared_ptr<plat::Button> buyButton_;
    std::shared_ptr<plat::Label> priceLabel_;
    std::shared_ptr<plat::Label> secondPriceLabel_;
    std::weak_ptr<GroupDetailHeadViewDelegate> delegate_;
};

// The offer detail: "团购详情" for `type` "1", "优惠详情" for "2" (no title otherwise). Fixed
// texts over the second web server's fixed page; both buy buttons push the order screen.
class GroupDetailViewController : public FuUIViewViewController,
                                  public plat::WebViewDelegate,
                                  public GroupDetailHeadViewDelegate {
public:
    GroupDetailViewController();
    ~GroupDetailViewController() override;

    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }

    void viewDidLoad() override;
    void addTheRightBtn();
    void loadTheScrollView();
    // The right button's action: does nothing.
    void fav() {}
    // The buy button under the page.
    void buyDownClick();
    void buyRightNow() override;

    void webViewDidFinishLoad(plat::WebView &webView) override;
    void didFailLoadWithError(plat::WebView &webView, const plat::HttpError &error) override;

    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    std::shared_ptr<plat::Button> buyButton() const { return buyButton_; }
    std::shared_ptr<plat::Button> rightButton() const { return rightButton_; }
    std::shared_ptr<GroupDetailHeadView> headView() const { return headView_; }
    double sumHeight() const { return sumHeight_; }

private:
    QString type_;
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<plat::WebView> webView_;
    std::shared_ptr<plat::Button> buyButton_;
    std::shared_ptr<plat::Button> rightButton_;
    std::shared_ptr<GroupDetailHeadView> headView_;
    double sumHeight_ = 0;
};
