/*
 * Builds and lays out the ledger entry's input rows and hands their text to the delegate on "完成".
 * initWithFrame constructs the view and then runs build, which makes every subview once with empty
 * frames. Each loadThe… call later sets frames, images, label text and visibility for the current
 * type_ and empties all four fields. The done button's tap calls subSite, which reads the four
 * fields and type_ and passes them on; the view itself never checks what was typed.
 */
#include "ledger/TheHuTuMainView.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "ui/AllUI.h"
#include "ui/UILabelHUIAddtion.h"

TheHuTuMainView::TheHuTuMainView(const QRectF &frame) : plat::View(frame) {}

std::shared_ptr<TheHuTuMainView> TheHuTuMainView::initWithFrame(const QRectF &frame)
{
    // build runs here rather than in the constructor because it takes weak and shared references
    // to the view itself, which need the view to be held by a shared pointer already.
    auto view = std::make_shared<TheHuTuMainView>(frame);
    view->build();
    return view;
}

void TheHuTuMainView::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    const QColor grey = plat::Color::rgb(145, 146, 148);
    for (auto *line : {&line1_, &line2_, &line3_, &line4_}) {
        *line = AllUI::theLineView(QRectF(), grey);
        addSubview(*line);
    }
    imgView2_ = std::make_shared<plat::ImageView>(QRectF(0, 0, 15, 15));
    imgView1_ = std::make_shared<plat::ImageView>(QRectF(0, 0, 15, 15));

    done_ = plat::Button::buttonWithType(plat::ButtonType::System);
    done_->setFrame(QRectF(15, 100, w - 30, 44));
    done_->setBackgroundColor(plat::Color::rgb(52, 173, 142));
    done_->setTitle(QStringLiteral("完成"));
    done_->setTitleColor(plat::Color::whiteColor());
    done_->layer().setCornerRadius(5);
    // The tap handler holds the view weakly, so the button the view owns does not keep the view
    // alive; once the view is gone a tap does nothing.
    auto weak = weakSelf(this);
    done_->addTarget(
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->subSite();
        },
        plat::ControlEventTouchUpInside);
    addSubview(done_);

    auto self = sharedSelf(this);
    // Each field reports to this view, whose textFieldShouldReturn closes the keyboard on return.
    for (auto *field : {&textField1_, &textField2_, &textField3_, &textField4_}) {
        *field = std::make_shared<plat::TextField>(QRectF());
        (*field)->setDelegate(self);
        addSubview(*field);
    }
    // The 15-point sign images sit inside the two amount fields, the second and the fourth.
    textField2_->setLeftView(imgView1_);
    textField2_->setLeftViewMode(plat::TextFieldViewMode::Always);
    textField4_->setLeftView(imgView2_);
    textField4_->setLeftViewMode(plat::TextFieldViewMode::Always);

    leftImg1_ = std::make_shared<plat::ImageView>(QRectF());
    leftImg2_ = std::make_shared<plat::ImageView>(QRectF());
    addSubview(leftImg1_);
    addSubview(leftImg2_);

    for (auto *label : {&upLabel_, &downLabel_}) {
        *label = UILabelHUIAddtion::labelWithFrame(QRectF(), plat::Color::clearColor(), 1);
        (*label)->setTextColor(grey);
        (*label)->setFont(plat::Font::systemFontOfSize(15));
        addSubview(*label);
    }
    textField2_->setKeyboardType(plat::KeyboardType::NumberPad);
    textField4_->setKeyboardType(plat::KeyboardType::NumberPad);
}

void TheHuTuMainView::loadTheInputView(bool direction)
{
    // A type other than "0", "1" or "2" lays nothing out and leaves the fields' text as it was.
    if (type_ == QLatin1String("0"))
        loadTheshouRu();
    else if (type_ == QLatin1String("1"))
        loadThezhiChu();
    else if (type_ == QLatin1String("2"))
        loadTheqianKuan(direction);
}

void TheHuTuMainView::emptyFields()
{
    for (const auto &field : {textField1_, textField2_, textField3_, textField4_})
        field->setText(QString());
}

void TheHuTuMainView::showUpperRow(bool shown)
{
    for (const plat::ViewPtr &v : std::initializer_list<plat::ViewPtr>{textField1_, textField2_, leftImg1_, line1_, line2_, upLabel_})
        v->setHidden(!shown);
}

void TheHuTuMainView::showLowerRow(bool shown)
{
    for (const plat::ViewPtr &v :
         std::initializer_list<plat::ViewPtr>{textField3_, textField4_, leftImg2_, line3_, line4_, downLabel_})
        v->setHidden(!shown);
}

// Income and expense: the upper row only; the lower row collapsed to no height.
void TheHuTuMainView::loadTheshouRu()
{
    const double w = plat::Application::mainScreenBounds().width();
    emptyFields();
    // Any kind but "1" gets the income images, so only "1" shows the expense icon and the minus
    // mark.
    const bool income = type_ != QLatin1String("1");
    // The collapsed lower row and the debt labels are hidden too, so no editor shows at no height.
    showUpperRow(true);
    showLowerRow(false);
    // This must follow showUpperRow(true), which would otherwise leave the debt label visible over
    // the row.
    upLabel_->setHidden(true);
    leftImg1_->setFrame(QRectF(15, 0, 34, 34));
    leftImg1_->setImage(plat::Image::named(income ? QStringLiteral("ic_income") : QStringLiteral("ic_pay")));
    // With a 375-point screen the description field runs from x 51 to 201.5 and the amount field
    // from 216.5 to 367, each 150.5 wide with a 15-point gap between them.
    textField1_->setFrame(QRectF(51, 0, (w - 74) / 2, 33));
    textField2_->setFrame(QRectF((w - 64) / 2 + 61, 0, (w - 74) / 2, 33));
    imgView1_->setImage(plat::Image::named(income ? QStringLiteral("n_plus") : QStringLiteral("n_minus")));
    line1_->setFrame(QRectF(51, 33, (w - 74) / 2, 1));
    line2_->setFrame(QRectF((w - 64) / 2 + 61, 33, (w - 74) / 2, 1));
    upLabel_->setFrame(QRectF());
    downLabel_->setFrame(QRectF());
    leftImg2_->setFrame(QRectF(15, 49, 34, 0));
    leftImg2_->setImage(plat::Image::named(QStringLiteral("ic_debt")));
    textField3_->setFrame(QRectF(91, 49, (w - 114) / 2, 0));
    textField4_->setFrame(QRectF((w - 104) / 2 + 101, 49, (w - 114) / 2, 0));
    line3_->setFrame(QRectF(91, 82, (w - 114) / 2, 0));
    line4_->setFrame(QRectF((w - 104) / 2 + 101, 82, (w - 114) / 2, 0));
}

void TheHuTuMainView::loadThezhiChu() { loadTheshouRu(); }

void TheHuTuMainView::loadTheqianKuan(bool direction)
{
    const double w = plat::Application::mainScreenBounds().width();
    emptyFields();
    // One row is shown at a time: direction true shows the upper "我欠" row and false the lower "欠我"
    // row, but both rows are laid out either way.
    showUpperRow(direction);
    showLowerRow(!direction);
    leftImg1_->setFrame(QRectF(15, 0, 34, 34));
    leftImg1_->setImage(plat::Image::named(QStringLiteral("ic_debt")));
    upLabel_->setFrame(QRectF(51, 0, 40, 33));
    upLabel_->setText(QStringLiteral("我欠"));
    textField1_->setFrame(QRectF(91, 0, (w - 114) / 2, 33));
    textField2_->setFrame(QRectF((w - 104) / 2 + 101, 0, (w - 114) / 2, 33));
    imgView1_->setImage(plat::Image::named(QStringLiteral("n_minus")));
    line1_->setFrame(QRectF(91, 33, (w - 114) / 2, 1));
    line2_->setFrame(QRectF((w - 104) / 2 + 101, 33, (w - 114) / 2, 1));

    leftImg2_->setFrame(QRectF(15, 49, 34, 34));
    leftImg2_->setImage(plat::Image::named(QStringLiteral("ic_debt")));
    textField3_->setFrame(QRectF(51, 49, (w - 114) / 2, 33));
    // In the lower row the label sits between the fields: on a 375-point screen the description
    // spans 51 to 181.5, "欠我" spans 181.5 to 221.5 and the amount starts at 236.5, in line with
    // the upper amount field.
    downLabel_->setFrame(QRectF((w - 114) / 2 + 51, 49, 40, 33));
    downLabel_->setText(QStringLiteral("欠我"));
    textField4_->setFrame(QRectF((w - 104) / 2 + 101, 49, (w - 114) / 2, 33));
    imgView2_->setImage(plat::Image::named(QStringLiteral("n_plus")));
    line3_->setFrame(QRectF(51, 82, (w - 114) / 2, 1));
    line4_->setFrame(QRectF((w - 104) / 2 + 101, 82, (w - 114) / 2, 1));
}

void TheHuTuMainView::subSite()
{
    // The texts go out unchecked, together with type_ as last given to setType; with no live
    // delegate the tap is dropped.
    if (auto delegate = delegate_.lock())
        delegate->resposeTheUpLeftText(textField1_->text(), textField2_->text(), textField3_->text(),
                                       textField4_->text(), type_);
}

bool TheHuTuMainView::textFieldShouldReturn(plat::TextField &textField)
{
    // Return only closes the keyboard; it does not submit the entry.
    textField.resignFirstResponder();
    return true;
}
