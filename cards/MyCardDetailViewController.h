#pragma once

#include "net/LQHttpClient.h"
#include "platform/core/Json.h"
#include "platform/view/TextField.h"
#include "platform/view/WebView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/PaidOrder.h"

#include <memory>
#include <optional>

namespace plat {
class ScrollView;
}

class CardView;

// One cloud card of the card bag: its face, the zones that show its QR code and bar code to a
// cashier, its page, the merchant row and, for a stored-value card, "我要付款" (pay from the
// balance) and "我要充值" (top up through the payment entry). Amounts are checked before
// anything is sent; a top-up (PaidOrder) creates its order with the amount, pays and confirms
// exactly that amount, and only the hub's report of that order confirms it. After a payment or a
// top-up the card is read again, so its code popup shows the new balance.
class MyCardDetailViewController : public FuUIViewViewController,
                                   public plat::WebViewDelegate,
                                   public plat::TextFieldDelegate {
public:
    MyCardDetailViewController();
    ~MyCardDetailViewController() override;

    QString cId() const { return cId_; }
    void setCId(const QString &cId) { cId_ = cId; }
    QString cardId() const { return cardId_; }
    void setCardId(const QString &cardId) { cardId_ = cardId; }

    void viewDidLoad() override;
    void loadTheNavButton();
    void requestData();
    void loadTheMainScrollView();
    void loadTheButtomView(double y);
    void webViewDidFinishLoad(plat::WebView &webView) override;
    bool textFieldShouldReturn(plat::TextField &field) override;

    void share();
    void popTheErWeiView();
    void popTheTiaoXingView();
    void jumpToClientDetail();
    // The strip buttons: 0 pay, 1 top up.
    void fonfirmMonet(int tag);
    void popTheInputView();
    // The panel buttons: 0 "取消", 1 "确定".
    void chongzhi(int tag);

    // A typed amount as sent: positive, at most two decimals, at most 9,999,999.99; nothing
    // otherwise.
    static std::optional<QString> checkedAmount(const QString &text);

    const plat::JsonValue &dic() const { return dic_; }
    QString orderId() const { return order_.orderNumber(); }
    const PaidOrder &order() const { return order_; }
    int selectWay() const { return selectWay_; }
    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    std::shared_ptr<plat::View> bottomView() const { return bottomView_; }
    std::shared_ptr<plat::View> strip() const { return strip_; }
    std::shared_ptr<CardView> cardView() const { return cardView_; }
    std::shared_ptr<plat::View> useButton() const { return useButton_; }
    std::shared_ptr<plat::View> bigBackgroundView() const { return bigBackgroundView_; }
    std::shared_ptr<plat::View> inputBackgroundView() const { return inputBackgroundView_; }
    std::shared_ptr<plat::TextField> inputField() const { return inputField_; }

private:
    void closePanel();
    void pay(const QString &money);
    void topUp(const QString &money);
    void popCode(const QString &type);
    // The top-up's order: its requests and texts.
    void sellTopUps();
    void refreshCard();

    QString cId_, cardId_;
    plat::JsonValue dic_;
    PaidOrder order_{QStringLiteral("CHONGZHIREQUEST"), QStringLiteral("ChongzhiForCardSuccess")};
    int selectWay_ = 0;
    bool paying_ = false;
    QString topUpMoney_; // the amount of the top-up being ordered
    Requests requests_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<plat::WebView> webView_;
    std::shared_ptr<plat::View> bottomView_, strip_, useButton_;
    std::shared_ptr<CardView> cardView_;
    std::shared_ptr<plat::View> bigBackgroundView_, inputBackgroundView_;
    std::shared_ptr<plat::TextField> inputField_;
};
