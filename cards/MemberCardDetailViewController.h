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

class CardView;

// A merchant's member card: its face, the collect-or-buy button, its description page, the
// merchant bar and the bind button, with favourite and share in the navigation bar. Opening
// it records a footprint. The order's own amount decides: an order of amount zero is collected
// at once; any other is paid through the payment entry and confirmed when the payment hub
// reports this very order paid (PaidOrder).
class MemberCardDetailViewController : public FuUIViewViewController, public plat::WebViewDelegate {
public:
    MemberCardDetailViewController();
    ~MemberCardDetailViewController() override;

    QString clientId() const { return clientId_; }
    void setClientId(const QString &id) { clientId_ = id; }
    QString clientTitle() const { return clientTitle_; }
    void setClientTitle(const QString &title) { clientTitle_ = title; }
    QString imgUrl() const { return imgUrl_; }
    void setImgUrl(const QString &url) { imgUrl_ = url; }
    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }

    void viewDidLoad() override;
    void loadTheNavButton();
    void reuqestData();
    void loadTheMainScrollView(const plat::JsonValue &card);
    void webViewDidFinishLoad(plat::WebView &webView) override;

    // The collect-or-buy button (behind the login gate).
    void getTheCard();
    void fav();
    void share();
    // The bind button (behind the login gate).
    void submite();
    void jumpToClientDetail();

    // The text the share button shares.
    QString shareText() const;

    const plat::JsonValue &dic() const { return dic_; }
    // The paid order waiting for its payment; empty when none.
    QString orderId() const;
    const PaidOrder &order() const { return order_; }
    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<CardView> cardView() const { return cardView_; }
    std::shared_ptr<plat::Button> getCardButton() const { return getCardButton_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    std::shared_ptr<plat::View> clientBar() const { return clientBar_; }
    std::shared_ptr<plat::Button> bindButton() const { return bindButton_; }

private:
    plat::JsonValue card() const { return dic_["card"]; }
    bool hasCard() const { return !card()["id"].text().isEmpty(); }
    void gate();
    // The card's order: its requests and texts.
    void sellTheCard();

    QString clientId_, clientTitle_, imgUrl_, type_;
    plat::JsonValue dic_;
    PaidOrder order_{QStringLiteral("Lingquhuiyuanka"), QStringLiteral("LingquhuiyuankaSuccess")};
    Requests requests_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<CardView> cardView_;
    std::shared_ptr<plat::Button> getCardButton_, bindButton_;
    std::shared_ptr<plat::WebView> webView_;
    std::shared_ptr<plat::View> clientBar_;
};
