/*
 * Lays out the quick-registration form: six fixed rows, each taken from kRows and built with the
 * older form helpers, and a footer whose 注册 button calls click. Row position drives the cell
 * setup, with rows 2 and 3 as hidden-text password fields and rows 4 and 5 showing a disclosure
 * arrow.
 */
#include "account/RegisteViewController.h"

#include "account/OlderFormParts.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"

#include <array>
#include <utility>

namespace {
// Caption and placeholder of each row.
const std::array<std::pair<const char *, const char *>, 6> kRows{{
    {"用户名", "4-20个字符"},
    {"邮箱", "请输入常用邮箱"},
    {"密码", "请输入密码"},
    {"确认密码", "请输入密码"},
    {"选择区域", "请选择区域"},
    {"关注小区", "请选择关注的小区"},
}};
} // namespace

RegisteViewController::RegisteViewController() = default;
RegisteViewController::~RegisteViewController() = default;

std::shared_ptr<RegisteViewController> RegisteViewController::initWithNibName(const QString &, const QString &)
{
    auto screen = std::make_shared<RegisteViewController>();
    screen->setTitle(QStringLiteral("快速注册"));
    return screen;
}

void RegisteViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    listView_ = older_form::addFormTable(sharedSelf(this));
}

void RegisteViewController::click() {}

int RegisteViewController::numberOfRowsInSection(plat::TableView &, int) { return int(kRows.size()); }

std::shared_ptr<plat::TableViewCell> RegisteViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                  const plat::IndexPath &indexPath)
{
    auto cell = older_form::formCell(tableView, sharedSelf(this));
    // The row index is clamped into the table: -1 reads row 0 and 7 reads row 5, so no index reads
    // past kRows.
    const size_t row = std::min(size_t(std::max(indexPath.row, 0)), kRows.size() - 1);
    cell->leftLabel()->setText(QString::fromUtf8(kRows[row].first));
    cell->rightTextField()->setPlaceholder(QString::fromUtf8(kRows[row].second));
    cell->rightTextField()->setSecureTextEntry(row == 2 || row == 3); // passwords are typed hidden
    // Rows 4 and 5, the area and community choices, show a disclosure arrow; the other rows show
    // none.
    cell->setAccessoryType(row >= 4 ? plat::TableViewCellAccessoryType::DisclosureIndicator
                                    : plat::TableViewCellAccessoryType::None);
    return cell;
}

std::optional<double> RegisteViewController::heightForFooterInSection(plat::TableView &, int section)
{
    // Section 0's footer is 58 points to hold the button placed at y 20; other sections get a
    // 5-point gap.
    return section == 0 ? 58.0 : 5.0;
}

std::shared_ptr<plat::View> RegisteViewController::viewForFooterInSection(plat::TableView &tableView, int section)
{
    if (section != 0)
        return std::make_shared<plat::View>(QRectF(0, 0, tableView.bounds().width(), 5));
    if (footer_)
        return footer_;
    const double w = tableView.bounds().width();
    footer_ = std::make_shared<plat::View>(QRectF(0, 0, w, 58));
    footer_->setBackgroundColor(plat::Color::clearColor());
    auto registe = older_form::submitButton(QRectF(0, 20, w, 38.5), QStringLiteral("注册"));
    auto weak = weakSelf(this);
    // Held weakly so the cached footer's button does not keep the screen alive.
    registe->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->click();
    }, plat::ControlEventTouchUpInside);
    footer_->addSubview(registe);
    return footer_;
}

void RegisteViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // Rows only lose their highlight, without animation; selecting does nothing else.
    tableView.deselectRowAtIndexPath(indexPath, false);
}
