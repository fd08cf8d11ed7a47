#pragma once

#include "merchants/ClientDetailHeadView.h"
#include "net/LQHttpClient.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/ScrollView.h"
#include "ui/FuUIViewViewController.h"

#include <memory>
#include <utility>

// The merchant page: the picture header, the telephone, address and shop-page rows, the special
// products two to a row, the latest reviews and the buttons "我要举报" and "写评价", all in one
// scroll view built from the reply of partnerDetail; a favourite button on the navigation bar.
class QORClientDetailViewController : public FuUIViewViewController,
                                      public ClientDetailHeadViewDelegate,
                                      public plat::ActionSheetDelegate {
public:
    ~QORClientDetailViewController() override;
    QString clientId() const { return clientId_; }
    void setClientId(const QString &id) { clientId_ = id; }
    // The detail reply, once it has come with status "200".
    const plat::JsonValue &dic() const { return dic_; }
    RequestOperation requestOperation() const { return requestOperation_; }
    RequestOperation favRequestOperation() const { return favRequestOperation_; }
    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<ClientDetailHeadView> headView() const { return headView_; }
    // The product tile area (none without products) and the review blocks, once built.
    std::shared_ptr<plat::View> productTiles() const { return productTiles_; }
    const std::vector<std::shared_ptr<plat::View>> &reviewBlocks() const { return reviewBlocks_; }

    void viewDidLoad() override;
    void requestData();
    void loadTheMainScrollView();
    void loadTheNavButton();
    // One white row 44 high whose label (tagged `tag`) takes taps; an empty icon or arrow name
    // shows none.
    std::shared_ptr<plat::View> theCellWithRect(const QRectF &rect, const QString &icon, const QString &title,
                                                const QColor &color, const QString &arrow, int tag);
    std::shared_ptr<plat::View> theSpecialForFourView(const plat::JsonValue &products, const QRectF &rect);
    // A review block at `rect`'s origin and its height.
    std::pair<std::shared_ptr<plat::View>, double> theLikeCommentCell(const QRectF &rect, const plat::JsonValue &review);
    // Height of the product tile area for n products.
    static double tileAreaHeight(int n);

    void jumpToTheDetail(int tag);
    void jumpToTheProductDetail(int index);
    void shouCang();
    void clickedButtonAtIndex(plat::ActionSheet &actionSheet, int buttonIndex) override;
    void writeTheComment();
    void JuBaoTheProduct();
    void ZoomIngThePicture(plat::ImageView &imageView) override;

private:
    // Pushes the screen `make` builds, behind the login gate.
    void pushAfterLogin(std::function<plat::ViewControllerPtr()> make);
    QString partnerValue(const char *key) const { return dic_["partner"][key].text(); }

    QString clientId_;
    plat::JsonValue dic_;
    RequestOperation requestOperation_;
    RequestOperation favRequestOperation_;
    Requests requests_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<ClientDetailHeadView> headView_;
    std::shared_ptr<plat::View> productTiles_;
    std::vector<std::shared_ptr<plat::View>> reviewBlocks_;
};
