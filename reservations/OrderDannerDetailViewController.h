#pragma once

#include "net/LQHttpClient.h"
#include "platform/core/Json.h"
#include "platform/view/WebView.h"
#include "reservations/OrderDannerCell.h"
#include "reservations/ReservationOrder.h"
#include "ui/FuUIViewViewController.h"

#include <QList>

#include <memory>
#include <vector>

namespace plat {
class Button;
class ImageView;
class Label;
class ScrollView;
} // namespace plat

// "订餐详情": one meal package (otherDetail): a picture pager (a tap shows the picture full
// screen), the dishes with their counters, the running total, "立即购买" and the package's page.
// "立即购买" passes the login gate, needs a dish, and creates the meal order with the exact total
// ("37.50") once at a time; a created order opens the payment screen with the reply's amount.
class OrderDannerDetailViewController : public FuUIViewViewController,
                                        public OrderDannerCellDelegate,
                                        public plat::WebViewDelegate {
public:
    OrderDannerDetailViewController();
    ~OrderDannerDetailViewController() override;

    QString dannerId() const { return dannerId_; }
    void setDannerId(const QString &id) { dannerId_ = id; }
    QString dannerTitle() const { return dannerTitle_; }
    void setDannerTitle(const QString &title) { dannerTitle_ = title; }

    void viewDidLoad() override;

    const plat::JsonValue &dic() const { return dic_; }
    const QList<int> &selectArray() const { return selectArray_; }
    // The running total in cents.
    qint64 sumPrice() const { return sumPrice_; }
    std::shared_ptr<plat::Label> sumPriceLabel() const { return sumPriceLabel_; }
    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    std::shared_ptr<plat::Button> buyButton() const { return buyButton_; }
    const std::vector<std::shared_ptr<OrderDannerCell>> &dannerCells() const { return cells_; }
    const std::vector<std::shared_ptr<plat::ImageView>> &pictures() const { return pictures_; }
    RequestOperation requestOperation() const { return requestOperation_; }

    // The chosen pairs, in dish order.
    QList<DannerPair> chosenPairs() const;
    // "总价:37.50".
    static QString totalText(qint64 cents);

    void buyTheDanner();
    void showThePicture(int index);

    void plusTheAddNumber(qint64 priceCents, int num, int tag) override;
    void minTheMinNumber(qint64 priceCents, int num, int tag) override;
    void webViewDidFinishLoad(plat::WebView &webView) override;
    void didFailLoadWithError(plat::WebView &webView, const plat::HttpError &error) override;

private:
    void requestDetail();
    void loadTheContent();
    void createReplied(const plat::JsonValue &reply, const QList<DannerPair> &pairs, const QString &content);

    QString dannerId_, dannerTitle_;
    plat::JsonValue dic_;
    QList<int> selectArray_;
    qint64 sumPrice_ = 0;
    bool creating_ = false;
    std::shared_ptr<plat::Label> sumPriceLabel_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<plat::WebView> webView_;
    std::shared_ptr<plat::Button> buyButton_;
    std::vector<std::shared_ptr<OrderDannerCell>> cells_;
    std::vector<std::shared_ptr<plat::ImageView>> pictures_;
    RequestOperation requestOperation_;
    Requests requests_;
};
