#pragma once

#include "platform/view/TextField.h"
#include "platform/view/View.h"

#include <memory>

namespace plat {
class Button;
}

// What the local search bar tells the card bag; optional.
class CardSearchViewDeleaget {
public:
    virtual ~CardSearchViewDeleaget() = default;
    virtual void searchTheCardWithString(const QString &text) { (void)text; }
};

// The card bag's local search bar: a keyword field that narrows for a "取消" button while
// editing; the search key hands on a non-empty keyword.
class CardSearchView : public plat::View, public plat::TextFieldDelegate {
public:
    static std::shared_ptr<CardSearchView> initWithFrame(const QRectF &frame);
    explicit CardSearchView(const QRectF &frame);
    ~CardSearchView() override;

    std::shared_ptr<CardSearchViewDeleaget> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CardSearchViewDeleaget> delegate) { delegate_ = std::move(delegate); }

    void loadTheCanclebutton();
    void cancleTheKeyBoard();
    void textFieldDidBeginEditing(plat::TextField &field) override;
    bool textFieldShouldReturn(plat::TextField &field) override;

    std::shared_ptr<plat::TextField> textField() const { return textField_; }
    std::shared_ptr<plat::Button> cancleBtn() const { return cancleBtn_; }

private:
    void build();
    void endEditing();
    std::shared_ptr<plat::TextField> textField_;
    std::shared_ptr<plat::Button> cancleBtn_;
    std::weak_ptr<CardSearchViewDeleaget> delegate_;
};
