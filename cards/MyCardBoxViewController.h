#pragma once

#include "cards/CardBoxView.h"
#include "net/LQHttpClient.h"
#include "platform/view/TableViewCell.h"
#include "platform/view/TextField.h"
#include "ui/FuUIViewViewController.h"

#include <memory>

class CardView;
namespace plat {
class Button;
class GestureRecognizer;
class ImageView;
}

// "本地卡包": the user's local cards (act=myCards) in a card box under a keyword bar; pin, unpin
// and delete are sent with type "0", a card opens the local card detail.
class MyCardBoxViewController : public FuUIViewViewController,
                                public plat::TextFieldDelegate,
                                public CardBoxViewDelegate {
public:
    MyCardBoxViewController();
    ~MyCardBoxViewController() override;

    void viewDidLoad() override;
    void loadTheHeadView();
    void requestData(const QString &title);
    void cancleTheSearch();

    void textFieldDidBeginEditing(plat::TextField &textField) override;
    bool textFieldShouldReturn(plat::TextField &textField) override;

    void jumpToTheMemberCardDetailView(const plat::JsonValue &record) override;
    void upTheCard(const plat::JsonValue &record, const std::shared_ptr<MemberCardView> &card) override;
    void deleteTheCard(const plat::JsonValue &record) override;

    std::shared_ptr<CardBoxView> cardBoxView() const { return cardBoxView_; }
    std::shared_ptr<plat::TextField> seachText() const { return seachText_; }
    std::shared_ptr<plat::Button> cancleButton() const { return cancleButton_; }
    RequestOperation requestOperation() const { return requestOperation_; }
    RequestOperation upOrDeleteOperation() const { return upOrDeleteOperation_; }

private:
    void pinAccepted(const QString &message);

    std::shared_ptr<CardBoxView> cardBoxView_;
    std::shared_ptr<plat::TextField> seachText_;
    std::shared_ptr<plat::Button> cancleButton_;
    RequestOperation requestOperation_;
    RequestOperation upOrDeleteOperation_;
    Requests requests_;
};

// A table cell holding a card face that slides sideways in three short stages on a swipe.
class AddCardCell : public plat::TableViewCell {
public:
    AddCardCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<AddCardCell> initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    // A swipe recogniser's action (any other recogniser is ignored).
    void swipeTheCar(plat::GestureRecognizer &recognizer);
    // Runs the three stages for a left (true) or right swipe.
    void slide(bool left);

    std::shared_ptr<CardView> cardView() const { return cardView_; }
    std::shared_ptr<plat::ImageView> leftImg() const { return leftImg_; }
    std::shared_ptr<plat::ImageView> rightImg() const { return rightImg_; }

private:
    void build();
    void stage(const std::vector<double> &xs, std::size_t index);

    std::shared_ptr<CardView> cardView_;
    std::shared_ptr<plat::ImageView> leftImg_, rightImg_; // never made
};
