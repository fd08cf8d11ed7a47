#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/WebView.h"
#include "ui/FuUIViewViewController.h"

#include <memory>
#include <vector>

class ClientBottomView;
namespace plat {
class Button;
class ImageView;
class Label;
class ScrollView;
}

// The older merchant detail "商家详情" (act=partnerDetails, `succeed` "000"): name, time,
// address and phone over the second web server's fixed page, three pictures under the page
// that open full screen, and the contact bar along the bottom.
class ClientDetailViewController : public FuUIViewViewController, public plat::WebViewDelegate {
public:
    ClientDetailViewController();
    ~ClientDetailViewController() override;

    // Set by the opener before the view loads.
    QString clientDetailId() const { return clientDetailId_; }
    void setClientDetailId(const QString &id) { clientDetailId_ = id; }

    void viewDidLoad() override;
    void addTheRightBtn();
    void requestData();
    void loadTheScrollView(const plat::JsonValue &partner);
    // Lays the named pictures in one row at `imgY` of a panel `width` wide.
    void thePictureWall(const QStringList &names, double imgY, double width);
    void scaleTheImg(const std::shared_ptr<plat::ImageView> &view);
    // The right button's action: does nothing.
    void Share() {}

    void webViewDidFinishLoad(plat::WebView &webView) override;
    void didFailLoadWithError(plat::WebView &webView, const plat::HttpError &error) override;

    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    std::shared_ptr<plat::Button> rightButton() const { return rightButton_; }
    std::shared_ptr<ClientBottomView> bottomView() const { return bottomView_; }
    const std::vector<std::shared_ptr<plat::ImageView>> &pictures() const { return pictures_; }
    const std::vector<std::shared_ptr<plat::Label>> &labels() const { return labels_; }
    double sumHeight() const { return sumHeight_; }
    RequestOperation requestOperation() const { return requestOperation_; }

private:
    QString clientDetailId_;
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<plat::WebView> webView_;
    std::shared_ptr<plat::Button> rightButton_;
    std::shared_ptr<ClientBottomView> bottomView_;
    std::vector<std::shared_ptr<plat::ImageView>> pictures_;
    std::vector<std::shared_ptr<plat::Label>> labels_; // name, time, address, phone, heading
    double sumHeight_ = 0;
    RequestOperation requestOperation_;
    Requests requests_;
};
