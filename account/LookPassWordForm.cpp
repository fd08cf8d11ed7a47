/*
 * Provides the table, rows and footer that every recovery step shares, leaving the row count, each
 * field's setup, the footer controls and the button action to the subclass. Rows are
 * LoginInputrCell input rows whose delegate is never set, so their return key only dismisses the
 * keyboard. Steps read typed text back through fieldAtRow.
 */
#include "account/LookPassWordForm.h"

#include "account/AccountFormParts.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "ui/ScreenTable.h"
#include "platform/core/StringConstant.h"

namespace {
constexpr plat::StringConstant kRecoveryCell = u"loginCell";
}

void LookPassWordForm::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("找回密码"));
    loginTable_ = addFormTable(sharedSelf(this));
}

std::shared_ptr<plat::TextField> LookPassWordForm::fieldAtRow(int row) const
{
    // Null before viewDidLoad has made the table.
    if (!loginTable_)
        return nullptr;
    // Only a visible row yields a cell here; a row off screen, or a cell of another type, gives
    // null.
    auto cell = std::dynamic_pointer_cast<LoginInputrCell>(
        loginTable_->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)));
    return cell ? cell->inputTextField() : nullptr;
}

int LookPassWordForm::numberOfRowsInSection(plat::TableView &, int) { return rowCount(); }

std::shared_ptr<plat::TableViewCell> LookPassWordForm::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                             const plat::IndexPath &indexPath)
{
    // Reused cells are configured again below, so a field's placeholder and secure entry always
    // match the row it now shows.
    auto cell = std::dynamic_pointer_cast<LoginInputrCell>(tableView.dequeueReusableCellWithIdentifier(kRecoveryCell));
    if (!cell)
        cell = LoginInputrCell::initWithStyle(plat::TableViewCellStyle::Default, kRecoveryCell);
    configureField(*cell->inputTextField(), indexPath.row);
    return cell;
}

std::optional<double> LookPassWordForm::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &) { return 44.0; }

std::optional<double> LookPassWordForm::heightForFooterInSection(plat::TableView &, int) { return 100.0; }

std::shared_ptr<plat::View> LookPassWordForm::viewForFooterInSection(plat::TableView &, int)
{
    // Built once and reused, so buildFooter runs only on the first request.
    if (footer_)
        return footer_;
    footer_ = std::make_shared<plat::View>(QRectF(0, 0, plat::Application::mainScreenBounds().width(), 100));
    footer_->setBackgroundColor(plat::Color::clearColor());
    buildFooter(*footer_);
    return footer_;
}

std::shared_ptr<plat::Button> LookPassWordForm::actionButton(const QRectF &frame, const QString &title,
                                                             void (LookPassWordForm::*action)())
{
    auto button = account_form::themeButton(plat::ButtonType::RoundedRect, frame, title);
    auto weak = weakSelf(this);
    // The button holds the screen weakly. The member pointer is called through virtual dispatch,
    // so passing &LookPassWordForm::loginNow runs the subclass's loginNow.
    button->addTarget([weak, action](plat::Control &) {
        if (auto s = std::dynamic_pointer_cast<LookPassWordForm>(weak.lock()))
            ((*s).*action)();
    }, plat::ControlEventTouchUpInside);
    return button;
}
