/*
 * Runs a one-row form for a new nickname. viewDidLoad builds the table. Each input cell has this
 * screen as its delegate and its field capped at StoredValue::kMaxNameLength. The footer is built
 * once and holds the "提交" button, which calls submiteNow. submiteNow reads the text from the row's
 * cell, alerts if it is empty, and otherwise hands the text to the delegate and pops the screen.
 */
#include "account/ChangeNickNameViewController.h"

#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "store/StoredValue.h"
#include "ui/ScreenTable.h"
#include "ui/UIAlertViewHUIAddtion.h"
#include "ui/UILabelHUIAddtion.h"
#include "platform/core/StringConstant.h"

namespace {
constexpr plat::StringConstant kNickCell = u"loginCell";
}

ChangeNickNameViewController::ChangeNickNameViewController() = default;
ChangeNickNameViewController::~ChangeNickNameViewController() = default;

void ChangeNickNameViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("修改昵称"));
    auto self = sharedSelf(this);
    loginTable_ = addFormTable(self);
}

// Left empty: submiteNow reads the text straight from the field when it runs.
void ChangeNickNameViewController::getTheTextfieldString(const QString &) {}

void ChangeNickNameViewController::submiteNow()
{
    // Reads the row through the table. If the table or the cell is missing, the text counts as
    // empty and the alert shows.
    auto cell = loginTable_ ? std::dynamic_pointer_cast<LoginInputrCell>(
                                  loginTable_->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)))
                            : nullptr;
    const QString text = cell ? cell->inputTextField()->text() : QString();
    if (text.isEmpty()) {
        UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("请填写要修改的昵称"),
                                                  QStringLiteral("确定"));
        return;
    }
    auto delegate = delegate_.lock();
    // Without a live delegate that answers, nothing is stored and the screen stays open.
    if (!delegate || !delegate->respondsToTheChangeNickName())
        return;
    delegate->theChangeNickName(text);
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

int ChangeNickNameViewController::numberOfRowsInSection(plat::TableView &, int) { return 1; }

std::shared_ptr<plat::TableViewCell> ChangeNickNameViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                         const plat::IndexPath &)
{
    auto cell = std::dynamic_pointer_cast<LoginInputrCell>(tableView.dequeueReusableCellWithIdentifier(kNickCell));
    if (!cell)
        cell = LoginInputrCell::initWithStyle(plat::TableViewCellStyle::Default, kNickCell);
    // The delegate and the limits are set again on each pass, because the cell may be a reused
    // one.
    cell->setDelegate(sharedSelf(this));
    cell->inputTextField()->setPlaceholder(QStringLiteral("请输入您要修改的昵称"));
    // The field takes no more than the user record keeps of a name.
    cell->inputTextField()->setMaxLength(StoredValue::kMaxNameLength);
    return cell;
}

std::optional<double> ChangeNickNameViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 44.0;
}

std::optional<double> ChangeNickNameViewController::heightForFooterInSection(plat::TableView &, int) { return 100.0; }

std::shared_ptr<plat::View> ChangeNickNameViewController::viewForFooterInSection(plat::TableView &, int)
{
    // Built once and cached, so every request for the footer returns the same view with the same
    // button.
    if (footer_)
        return footer_;
    const double w = plat::Application::mainScreenBounds().width();
    footer_ = std::make_shared<plat::View>(QRectF(0, 0, w, 100));
    footer_->setBackgroundColor(plat::Color::clearColor());

    auto label = UILabelHUIAddtion::labelWithFrame(QRectF(0, 12, w, 30), plat::Color::clearColor(), 1);
    label->setFont(plat::Font::systemFontOfSize(13));
    label->setUserInteractionEnabled(false);
    footer_->addSubview(label);

    auto submit = plat::Button::buttonWithType(plat::ButtonType::System);
    // The label ends at 12 + 30 = 42, so the button starts at y 54 and its 46 points end at 100,
    // the footer height. The 22.5-point margins take the 45 off the width.
    submit->setFrame(QRectF(22.5, label->frame().bottom() + 12, w - 45, 46));
    submit->setBackgroundColor(plat::Color::rgb(52, 173, 142));
    submit->setTitle(QStringLiteral("提交"));
    submit->setTitleColor(plat::Color::whiteColor());
    submit->layer().setCornerRadius(5);
    auto weak = weakSelf(this);
    // The controller owns the footer and the footer owns the button, so a strong capture here
    // would keep the controller alive for good.
    submit->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->submiteNow();
    }, plat::ControlEventTouchUpInside);
    footer_->addSubview(submit);
    return footer_;
}
