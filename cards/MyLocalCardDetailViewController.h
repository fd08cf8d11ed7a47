#pragma once

#include "net/LQHttpClient.h"
#include "ui/FuUIViewViewController.h"

#include <memory>

namespace plat {
class Button;
class ImageView;
class ScrollView;
class TextField;
} // namespace plat

// One local (photographed) card of the card bag: its name, number and remark, read only, its
// two photos, which open full screen when tapped, and "推荐给Qorvane", which opens the
// recommending form for this card.
class MyLocalCardDetailViewController : public FuUIViewViewController {
public:
    MyLocalCardDetailViewController();
    ~MyLocalCardDetailViewController() override;

    QString cardId() const { return cardId_; }
    void setCardId(const QString &cardId) { cardId_ = cardId; }

    void viewDidLoad() override;
    void requestData();
    // Shows the tapped photo (0 left, 1 right) full screen; the placeholder while it has none.
    void ZoomIngThePicture(int index);
    void submite();

    QString strId() const { return strId_; }
    std::shared_ptr<plat::TextField> textField1() const { return textField1_; }
    std::shared_ptr<plat::TextField> textField2() const { return textField2_; }
    std::shared_ptr<plat::TextField> textField3() const { return textField3_; }
    std::shared_ptr<plat::ImageView> leftBtn() const { return leftBtn_; }
    std::shared_ptr<plat::ImageView> rightBtn() const { return rightBtn_; }
    std::shared_ptr<plat::Button> recommendButton() const { return recommendButton_; }

private:
    QString cardId_;
    QString strId_ = QStringLiteral("");
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<plat::TextField> textField1_, textField2_, textField3_;
    std::shared_ptr<plat::ImageView> leftBtn_, rightBtn_;
    std::shared_ptr<plat::Button> recommendButton_;
    Requests requests_;
};
