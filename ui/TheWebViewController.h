#pragma once

#include "platform/view/WebView.h"
#include "ui/FuUIViewViewController.h"

#include <memory>

namespace plat {
class ScrollView;
}

// Shows a page of the application server: the information pages of "pabout" by number
// (type "0" to "8", no "6"), or a merchant's page (type "6", `clientDetail` the path under the
// server root). The page sits in a translucent white panel that scrolls as a whole; the web
// view does not scroll itself and is made as tall as its document after every load.
class TheWebViewController : public FuUIViewViewController, public plat::WebViewDelegate {
public:
    TheWebViewController();
    ~TheWebViewController() override;

    // Set by the opener before the view loads.
    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }
    QString clientDetail() const { return clientDetail_; }
    void setClientDetail(const QString &detail) { clientDetail_ = detail; }

    void viewDidLoad() override;
    void webViewDidFinishLoad(plat::WebView &webView) override;

    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    // The address asked for (empty for an unknown type).
    QString urlString() const { return urlString_; }

    // The title and the address for a type; both empty for an unknown type.
    static QString titleForType(const QString &type);
    static QString urlForType(const QString &type, const QString &clientDetail);

private:
    QString type_;
    QString clientDetail_;
    QString urlString_;
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<plat::WebView> webView_;
};
