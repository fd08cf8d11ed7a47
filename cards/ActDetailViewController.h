#pragma once

#include "net/LQHttpClient.h"
#include "platform/core/Json.h"
#include "platform/view/WebView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/PaidOrder.h"

#include <memory>

namespace plat {
class Button;
class ScrollView;
} // namespace plat

class ActHeadScrollView;

// An activity: its picture header, "活动规则:" over its rules page, and a bottom bar that pays
// the deposit ("交定金") or the full price ("交全款") through the payment entry. Opening it
// records a footprint. Each kind is its own PaidOrder: the exact amount of the order is paid, and
// only the hub's report of that order confirms it; no tap sends anything while either is busy.
class ActDetailViewController : public FuUIViewViewController, public plat::WebViewDelegate {
public:
    ActDetailViewController();
    ~ActDetailViewController() override;

    QString actId() const { return actId_; }
    void setActId(const QString &id) { actId_ = id; }
    QString actTitle() const { return actTitle_; }
    void setActTitle(const QString &title) { actTitle_ = title; }
    QString imgUrl() const { return imgUrl_; }
    void setImgUrl(const QString &url) { imgUrl_ = url; }

    void viewDidLoad() override;
    void requestData();
    void loadTheMainScrollView();
    void loadTheBottomView();
    void webViewDidFinishLoad(plat::WebView &webView) override;
    // The payment buttons: tag 0 the deposit, 1 the full price.
    void fonfirmMonet(int tag);

    const plat::JsonValue &dic() const { return dic_; }
    // The deposit and the full-price order waiting for their payments; empty when none.
    QString depositOrder() const { return orders_[0].waitingOrder(); }
    QString fullPriceOrder() const { return orders_[1].waitingOrder(); }
    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<ActHeadScrollView> headView() const { return headView_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    std::shared_ptr<plat::View> bottomView() const { return bottomView_; }

private:
    // The deposit's (0) or the full price's (1) order: its requests and texts.
    void sell(int tag);

    QString actId_, actTitle_, imgUrl_;
    plat::JsonValue dic_;
    PaidOrder orders_[2] = {{QStringLiteral("ACTDingjingOrder"), QStringLiteral("PayActDingjinSuccess")},
                            {QStringLiteral("ACTQuanKuanOrder"), QStringLiteral("PayActQuanKuanSuccess")}};
    Requests requests_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<ActHeadScrollView> headView_;
    std::shared_ptr<plat::WebView> webView_;
    std::shared_ptr<plat::View> bottomView_;
};
