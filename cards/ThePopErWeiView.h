#pragma once

#include "platform/core/Json.h"
#include "platform/view/View.h"
#include "platform/view/WebView.h"

#include <memory>

namespace plat {
class ImageView;
class Label;
} // namespace plat

// The code panel: the card's title, its QR code (type "1") or bar code (type "2") picture, the
// cashier hint and the strip that shows the card's `dialog` text.
class MaView : public plat::View, public plat::WebViewDelegate {
public:
    static std::shared_ptr<MaView> initWithFrame(const QRectF &frame, const QString &type, const plat::JsonValue &dic);
    explicit MaView(const QRectF &frame);
    ~MaView() override;

    // Three "折扣率:7折" labels across the strip for kinds "0" and "1" (nothing calls it).
    void loadTheBordLabel(const QString &kind);
    void webViewDidFinishLoad(plat::WebView &webView) override;

    std::shared_ptr<plat::View> erweiBgView() const { return erweiBgView_; }
    std::shared_ptr<plat::ImageView> erWeiImg() const { return erWeiImg_; }
    std::shared_ptr<plat::ImageView> bordImg() const { return bordImg_; }
    std::shared_ptr<plat::WebView> stripWebView() const { return stripWebView_; }

private:
    void build(const QString &type, const plat::JsonValue &dic);
    std::shared_ptr<plat::View> erweiBgView_;
    std::shared_ptr<plat::ImageView> erWeiImg_, bordImg_;
    std::shared_ptr<plat::WebView> stripWebView_;
};

// The code popup over the whole screen: a dim backdrop that closes it when tapped and the code
// panel, which springs in (295, 275, then 285 points square).
class ThePopErWeiView : public plat::View {
public:
    static std::shared_ptr<ThePopErWeiView> initWithFrame(const QRectF &frame, const QString &type,
                                                          const plat::JsonValue &dic);
    explicit ThePopErWeiView(const QRectF &frame);
    ~ThePopErWeiView() override;

    void popTheErWeiView();
    void removeSelf();

    std::shared_ptr<plat::View> bgView() const { return bgView_; }
    std::shared_ptr<MaView> maView() const { return maView_; }

private:
    void build(const QString &type, const plat::JsonValue &dic);
    std::shared_ptr<plat::View> bgView_;
    std::shared_ptr<MaView> maView_;
};
