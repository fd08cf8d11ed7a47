/*
 * Shows sample account data on a read-only panel stacked over an edit form with the same layout.
 * viewDidLoad builds both panels at the same frame, with the read-only panel on top. The right bar
 * button calls edite, which renames the button from exchange_ and runs flipFromLeft. The flip's
 * step swaps the two panels' subview positions. Tick boxes in the form's community block toggle
 * entries of selectArray_, found by the box's view tag.
 */
#include "account/MyInformationViewController.h"

#include "account/OldTabSampleList.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "ui/UILabelHUIAddtion.h"
#include "platform/core/StringConstant.h"

#include <algorithm>

namespace {
// The only key in every selection record; its value is "0" or "1".
constexpr plat::StringConstant kSelectKey = u"selct";
QStringList communities() { return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}; }
// The length of a whole flip; each of its two halves takes 0.25 s.
constexpr double kFlipSeconds = 0.5;

QRectF screenBounds() { return plat::Application::mainScreenBounds(); }

std::shared_ptr<plat::Label> textLabel(const QRectF &frame, int alignment, const QString &text, double fontSize)
{
    auto label = UILabelHUIAddtion::labelWithFrame(frame, plat::Color::clearColor(), alignment);
    label->setFont(plat::Font::systemFontOfSize(fontSize));
    label->setText(text);
    return label;
}
} // namespace

MyInformationViewController::MyInformationViewController()
{
    setTitle(QStringLiteral("我的信息"));
    // The panels are laid out from the bottom of the navigation bar.
    setEdgesForExtendedLayout(plat::RectEdgeNone);
}

void MyInformationViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    const QRectF screen = screenBounds();
    // Each panel fills the screen width and the screen height less 64, the space under the
    // navigation bar; a 568-high screen gives 504.
    const QRectF panel(0, 0, screen.width(), screen.height() - 64);
    // Resetting the flag and the records makes a repeated load start on the read-only side with no
    // old records.
    exchange_ = false;
    selectArray_.clear();
    // The form goes in first and the read-only panel second, so the read-only panel covers the
    // form until the first flip.
    downView_ = std::make_shared<plat::View>(panel);
    downView_->setBackgroundColor(plat::Color::whiteColor());
    view()->addSubview(downView_);
    upView_ = std::make_shared<plat::View>(panel);
    upView_->setBackgroundColor(plat::Color::whiteColor());
    view()->addSubview(upView_);
    addTheRightBtn();
    loadTheUpView();
    loadTheDownView();
}

void MyInformationViewController::addTheRightBtn()
{
    // The action holds the screen weakly, so the button the screen keeps does not keep the screen
    // alive; a tap after the screen is gone does nothing.
    auto weak = weakSelf(this);
    navgitionItemButton_ = addOldTabEditButton(*this, [weak](plat::Control &) {
        if (auto self = weak.lock())
            self->edite();
    });
}

void MyInformationViewController::addFieldLabels(const std::shared_ptr<plat::View> &panel)
{
    const QStringList names = {QStringLiteral("用户名:"), QStringLiteral("邮箱:"), QStringLiteral("关注小区:")};
    // Label i sits at y = 10 + 25·i, so the three 25-high, 80-wide rows start at 10, 35 and 60.
    for (int i = 0; i < names.size(); ++i)
        panel->addSubview(textLabel(QRectF(0, 10 + 25 * i, 80, 25), 2, names[i], 15));
}

void MyInformationViewController::loadTheUpView()
{
    const double W = screenBounds().width();
    addFieldLabels(upView_);
    const QStringList values = {QStringLiteral("泉城小鹿"), QStringLiteral("xiaolu@example.com")};
    // The values start at x 85, right of the labels, on the first two rows; the community block at
    // y 62.5 fills the third row.
    for (int i = 0; i < values.size(); ++i)
        upView_->addSubview(textLabel(QRectF(85, 10 + 25 * i, W - 90, 25), 0, values[i], 15));
    upView_->addSubview(addTheCommity(communities(), true));
}

void MyInformationViewController::loadTheDownView()
{
    const double W = screenBounds().width();
    addFieldLabels(downView_);
    auto self = sharedSelf(this);
    // Each field is 20 high and centred in its 25-high label row: 10 + (25 − 20) / 2 = 12.5, and
    // 37.5 for the second row.
    auto field = [&](double y) {
        auto textField = std::make_shared<plat::TextField>(QRectF(85, y, W - 90, 20));
        textField->setBorderStyle(plat::TextBorderStyle::RoundedRect);
        textField->setDelegate(self);
        downView_->addSubview(textField);
        return textField;
    };
    nameTextField_ = field(12.5);
    emaiTextField_ = field(37.5);
    downView_->addSubview(addTheCommity(communities(), false));
}

std::shared_ptr<plat::View> MyInformationViewController::addTheCommity(const QStringList &array, bool hasImg)
{
    const double W = screenBounds().width();
    const int n = int(array.size());
    // The row count rounds up: three entries give 3 / 2 + 3 % 2 = 2 rows, so the block is 60 high.
    const int rows = n / 2 + n % 2;
    auto block = std::make_shared<plat::View>(QRectF(85, 62.5, W - 90, rows * 30));
    block->setBackgroundColor(plat::Color::clearColor());
    auto weak = weakSelf(this);
    for (int i = 0; i < n; ++i) {
        // Each call appends n records, all "0", so after both panels load the list holds 2·n
        // records.
        selectArray_.append(SelectRecord{{kSelectKey, QStringLiteral("0")}});
        // Even entries go in the left column and odd ones 120 to the right; entry 2 lands at (0,
        // 30).
        const double x = (i % 2) * 120;
        const double y = (i / 2) * 30;
        // With hasImg true an entry is only a label. With false it gets a tick box and a label
        // moved 30 to the right.
        if (hasImg) {
            block->addSubview(textLabel(QRectF(x, y, 90, 25), 1, QStringLiteral("百花小区"), 13));
            continue;
        }
        auto box = std::make_shared<plat::ImageView>(QRectF(x + 5, y, 20, 20));
        box->setImage(plat::Image::named(QStringLiteral("zfz_fxkw")));
        box->setUserInteractionEnabled(true);
        // The tag is the entry's position in its block, 0 to n − 1, and selectTheImg uses it as
        // the record index.
        box->setTag(i);
        box->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &tap) {
            if (auto self = weak.lock())
                self->selectTheImg(tap);
        }));
        block->addSubview(box);
        // Every entry shows the same fixed name; the array only sets how many entries there are.
        block->addSubview(textLabel(QRectF(x + 30, y, 90, 25), 1, QStringLiteral("百花小区"), 13));
    }
    return block;
}

void MyInformationViewController::selectTheImg(plat::GestureRecognizer &recognizer)
{
    auto box = std::dynamic_pointer_cast<plat::ImageView>(recognizer.view());
    if (!box)
        return;
    const int index = box->tag();
    if (index < 0 || index >= selectArray_.size())
        return;
    // Any value other than "0" counts as selected. A selected box goes back to its starting
    // picture "zfz_fxkw" with record "0"; an unselected box gets "zfz_fxk" and "1".
    const bool selected = selectArray_[index].value(kSelectKey) != QLatin1String("0");
    box->setImage(plat::Image::named(selected ? QStringLiteral("zfz_fxkw") : QStringLiteral("zfz_fxk")));
    selectArray_[index] = SelectRecord{{kSelectKey, selected ? QStringLiteral("0") : QStringLiteral("1")}};
}

void MyInformationViewController::edite()
{
    if (!navgitionItemButton_)
        return; // not loaded yet: nothing to flip
    // The title is chosen before exchange_ toggles. While it is false the form is about to show,
    // so the button reads "完成".
    navgitionItemButton_->setTitle(exchange_ ? QStringLiteral("编辑") : QStringLiteral("完成"), plat::ControlStateNormal);
    // The step runs after the picture is taken. It finds where each panel now sits and swaps the
    // two, which brings the hidden panel to the top.
    flipFromLeft([this] {
        const auto &subviews = view()->subviews();
        const auto down = std::find(subviews.begin(), subviews.end(), downView_);
        const auto up = std::find(subviews.begin(), subviews.end(), upView_);
        exchangeTheViewSubViewIndex(int(down - subviews.begin()), int(up - subviews.begin()));
    });
    exchange_ = !exchange_;
}

void MyInformationViewController::exchangeTheViewSubViewIndex(int first, int second)
{
    auto v = view();
    const int count = int(v->subviews().size());
    if (first == second || first < 0 || second < 0 || first >= count || second >= count)
        return;
    const int low = std::min(first, second), high = std::max(first, second);
    // With subviews [A, B, C] and positions 0 and 2, inserting C at 0 gives [C, A, B], then
    // inserting A at 2 gives [C, B, A].
    auto lower = v->subviews()[size_t(low)];
    auto upper = v->subviews()[size_t(high)];
    // Moving the upper one down pushes the lower one up by one; then it goes to the upper place.
    v->insertSubview(upper, low);
    v->insertSubview(lower, high);
}

// The screen's view flips about its vertical axis in 0.5 s: a picture of what was shown turns
// edge-on, then the changed view turns back in. The changes take effect at once.
void MyInformationViewController::flipFromLeft(const std::function<void()> &changes)
{
    auto v = view();
    // Each flip takes a new serial, so when an older flip's first half ends it can tell it has
    // been overtaken.
    const int serial = ++flipSerial_;
    // A flip still running ends where it would have ended.
    if (flipCover_) {
        flipCover_->removeFromSuperview();
        flipCover_.reset();
    }
    v->removeAllAnimations();
    v->setTransform(QTransform());

    auto cover = std::make_shared<plat::ImageView>(v->bounds());
    // The picture is taken before the changes run, so it shows the old view. Added on top
    // afterwards, it hides the changed view during the first half.
    cover->setImage(plat::Image::fromQImage(v->renderToImage(2.0), 2.0));
    changes();
    v->addSubview(cover);
    flipCover_ = cover;

    auto weak = weakSelf(this);
    const QTransform edgeOn = QTransform::fromScale(0.01, 1);
    plat::View::animate(kFlipSeconds / 2, 0, plat::AnimationCurveEaseIn, [v, edgeOn] { v->setTransform(edgeOn); },
                        [weak, serial, cover](bool) {
                            // The cover is removed either way. Only the current flip clears
                            // flipCover_ and turns the view back to full width, now showing the
                            // changed subviews.
                            cover->removeFromSuperview();
                            auto self = weak.lock();
                            if (!self || self->flipSerial_ != serial)
                                return;
                            self->flipCover_.reset();
                            auto v = self->view();
                            plat::View::animate(kFlipSeconds / 2, 0, plat::AnimationCurveEaseOut,
                                                [v] { v->setTransform(QTransform()); });
                        });
}

bool MyInformationViewController::textFieldShouldReturn(plat::TextField &textField)
{
    // Return only hides the keyboard; nothing typed is read.
    textField.resignFirstResponder();
    return true;
}
