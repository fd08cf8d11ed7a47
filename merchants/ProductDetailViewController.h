#pragma once

#include "merchants/ClientDetailHeadView.h"
#include "net/LQHttpClient.h"
#include "platform/view/ScrollView.h"
#include "platform/view/WebView.h"
#include "ui/FuUIViewViewController.h"

// A special product: the picture header of the merchant page (the product's name, stars and
// review count) above the product's page from the server, in one scroll view whose content
// height follows the page's own height.
class ProductDetailViewController : public FuUIViewViewController,
                                    public ClientDetailHeadViewDelegate,
                                    public plat::WebViewDelegate {
public:
    QString productId() const { return productId_; }
    void setProductId(const QString &id) { productId_ = id; }
    const plat::JsonValue &dic() const { return dic_; }
    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    std::shared_ptr<ClientDetailHeadView> headView() const { return headView_; }
    RequestOperation requestOperation() const { return requestOperation_; }

    void viewDidLoad() override;
    void reuqestData();
    void loadTheMainScrollView();
    void webViewDidFinishLoad(plat::WebView &webView) override;
    void ZoomIngThePicture(plat::ImageView &imageView) override;

private:
    QString productId_;
    plat::JsonValue dic_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<plat::WebView> webView_;
    std::shared_ptr<ClientDetailHeadView> headView_;
    RequestOperation requestOperation_;
    Requests requests_;
};
