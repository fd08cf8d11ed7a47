#pragma once

#include "platform/view/TextField.h"
#include "platform/view/View.h"

#include <QString>

#include <memory>

namespace plat {
class Button;
class ImageView;
class Label;
} // namespace plat

class TheHuTuMainViewDelegate {
public:
    virtual ~TheHuTuMainViewDelegate() = default;
    // "完成": the four field texts (upper description, upper amount, lower description, lower
    // amount) and the view's kind.
    virtual void resposeTheUpLeftText(const QString &upLeft, const QString &upRight, const QString &downLeft,
                                      const QString &downRight, const QString &type)
    {
        (void)upLeft, (void)upRight, (void)downLeft, (void)downRight, (void)type;
    }
};

// The entry screen's input rows: a description and an amount field (number pad) per row, the
// row icons and sign marks, and "完成". Kind "0" income and "1" expense use the upper row; kind
// "2" (debts) shows the upper row ("我欠") or the lower row ("欠我") by direction. Every layout
// empties the four fields.
class TheHuTuMainView : public plat::View, public plat::TextFieldDelegate {
public:
    explicit TheHuTuMainView(const QRectF &frame);
    static std::shared_ptr<TheHuTuMainView> initWithFrame(const QRectF &frame);

    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }
    std::shared_ptr<TheHuTuMainViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TheHuTuMainViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Lays the rows out for `type`; `direction` true is "我欠" (debts only).
    void loadTheInputView(bool direction);
    void loadTheshouRu();
    void loadThezhiChu();
    void loadTheqianKuan(bool direction);
    // "完成".
    void subSite();

    bool textFieldShouldReturn(plat::TextField &textField) override;

    std::shared_ptr<plat::TextField> textField1() const { return textField1_; }
    std::shared_ptr<plat::TextField> textField2() const { return textField2_; }
    std::shared_ptr<plat::TextField> textField3() const { return textField3_; }
    std::shared_ptr<plat::TextField> textField4() const { return textField4_; }
    std::shared_ptr<plat::ImageView> leftImg1() const { return leftImg1_; }
    std::shared_ptr<plat::ImageView> leftImg2() const { return leftImg2_; }
    std::shared_ptr<plat::ImageView> imgView1() const { return imgView1_; }
    std::shared_ptr<plat::ImageView> imgView2() const { return imgView2_; }
    std::shared_ptr<plat::Label> upLabel() const { return upLabel_; }
    std::shared_ptr<plat::Label> downLabel() const { return downLabel_; }
    std::shared_ptr<plat::Button> doneButton() const { return done_; }

private:
    void build();
    void emptyFields();
    void showUpperRow(bool shown);
    void showLowerRow(bool shown);

    QString type_;
    std::weak_ptr<TheHuTuMainViewDelegate> delegate_;
    std::shared_ptr<plat::TextField> textField1_, textField2_, textField3_, textField4_;
    std::shared_ptr<plat::ImageView> leftImg1_, leftImg2_, imgView1_, imgView2_;
    std::shared_ptr<plat::View> line1_, line2_, line3_, line4_;
    std::shared_ptr<plat::Label> upLabel_, downLabel_;
    std::shared_ptr<plat::Button> done_;
};
