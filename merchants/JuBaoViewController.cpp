/*
 * Runs the report screen. Section 0 lists the fixed reasons and ticks the chosen one. Section 1 is
 * one editable row for another reason, and its footer holds the submit button. The chosen row is
 * stored as a decimal string under "index" in selectDic_, and the typed text is stored in
 * otherText_. Tapping a reason rewrites the index and reloads the table. Submitting sends the
 * reason at that index, the typed text and clientId_.
 */
#include "merchants/JuBaoViewController.h"

#include "merchants/JuBaoCell.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "store/UserInfo.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/ScreenTable.h"
#include "platform/core/StringConstant.h"

namespace {
constexpr plat::StringConstant kJuBaoCell = u"jubaoCell";
}

// The list is built once and then shared. Its order gives the row numbers stored under "index", so
// reordering it changes which reason an old index means.
const QStringList &JuBaoViewController::reasons()
{
    static const QStringList list{QStringLiteral("店面不存在"), QStringLiteral("关门了"), QStringLiteral("联系不到"),
                                  QStringLiteral("服务不满意")};
    return list;
}

void JuBaoViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("我要举报"));
    // The first reason starts out chosen, so a submit with no tap reports row 0.
    selectDic_.insert(QStringLiteral("index"), QStringLiteral("0"));
    auto self = sharedSelf(this);
    tableView_ = addFormTable(self);
}

int JuBaoViewController::numberOfSectionsInTableView(plat::TableView &) { return 2; }

int JuBaoViewController::numberOfRowsInSection(plat::TableView &, int section)
{
    // Section 0 has one row per reason, four here. Section 1 has one row, and any other section
    // has none.
    return section == 0 ? int(reasons().size()) : section == 1 ? 1 : 0;
}

std::shared_ptr<plat::TableViewCell> JuBaoViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                const plat::IndexPath &indexPath)
{
    // A null result from the dequeue means there is no spare cell, so a new one is built with the
    // same identifier.
    auto cell = std::dynamic_pointer_cast<JuBaoCell>(tableView.dequeueReusableCellWithIdentifier(kJuBaoCell));
    if (!cell)
        cell = JuBaoCell::initWithStyle(plat::TableViewCellStyle::Default, kJuBaoCell);
    auto field = cell->inputTextField();
    // A cell may come back from the other section: each row sets all it shows.
    cell->setTextChanged({});
    if (indexPath.section == 0) {
        field->setUserInteractionEnabled(false);
        field->setPlaceholder(QString());
        // QStringList::value gives an empty string for a row outside the list.
        field->setText(reasons().value(indexPath.row));
        // A stored index that does not parse as a number becomes 0 through toInt, which ticks the
        // first reason.
        const bool chosen = selectDic_.value(QStringLiteral("index")).toInt() == indexPath.row;
        cell->selcetImg()->setImage(chosen ? plat::Image::named(QStringLiteral("ic_submit")) : nullptr);
    } else {
        field->setUserInteractionEnabled(true);
        field->setPlaceholder(QStringLiteral("其他原因"));
        field->setText(otherText_);
        cell->selcetImg()->setImage(nullptr);
        auto weak = weakSelf(this);
        // Each typed change replaces otherText_. cellForRowAtIndexPath puts this text back when
        // the row is redrawn, and juBaoTheProduct sends it. The screen is held weakly.
        cell->setTextChanged([weak](const QString &text) {
            if (auto self = weak.lock())
                self->otherText_ = text;
        });
    }
    return cell;
}

std::optional<double> JuBaoViewController::heightForFooterInSection(plat::TableView &, int section)
{
    // Only section 1 has a footer, and it is 210 points tall to hold the button.
    return section == 1 ? 210.0 : 0.0;
}

std::shared_ptr<plat::View> JuBaoViewController::viewForFooterInSection(plat::TableView &, int section)
{
    const double w = plat::Application::mainScreenBounds().width();
    // Other sections get an empty view with a zero frame, which matches their zero footer height.
    if (section != 1)
        return std::make_shared<plat::View>(QRectF());
    auto footer = std::make_shared<plat::View>(QRectF(0, 0, w, 210));
    footer->setBackgroundColor(plat::Color::whiteColor());
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    // The button is inset 22.5 points on each side, so on a 375-point screen it is 330 wide.
    button->setFrame(QRectF(22.5, 12, w - 45, 46));
    button->setBackgroundColor(plat::Color::rgb(52, 173, 142));
    button->setTitle(QStringLiteral("提交"));
    button->setTitleColor(plat::Color::whiteColor());
    button->layer().setCornerRadius(5);
    auto weak = weakSelf(this);
    button->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->juBaoTheProduct();
    }, plat::ControlEventTouchUpInside);
    footer->addSubview(button);
    return footer;
}

void JuBaoViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The row is stored as text, so row 2 becomes "2". The reload redraws every row, which leaves
    // a tick on the new row only.
    selectDic_.insert(QStringLiteral("index"), plat::format("%d", {indexPath.row}));
    tableView.reloadData();
}

void JuBaoViewController::juBaoTheProduct()
{
    const int index = selectDic_.value(QStringLiteral("index")).toInt();
    // An index outside the reasons, such as -1, sends an empty reason.
    const QString reason = index >= 0 && index < reasons().size() ? reasons().at(index) : QStringLiteral("");
    const QString other = otherText_.isEmpty() ? QStringLiteral("") : otherText_;
    // The button holds nothing busy: a failure only says so.
    auto self = sharedSelf(this);
    // The handle is kept in requestOperation_, and a later submit overwrites it.
    requestOperation_ = LQHttpClient::ShareLQHttpClient().juBaoTheClientWithClientId(
        UserInfo::SharedUserfo().userId(), reason, other, clientId_,
        actBehindOverlay<JuBaoViewController>(
            requests_, self, QString(),
            [](JuBaoViewController &s, const plat::JsonValue &reply) {
                // This handler shows the success toast only when the status is "200".
                if (reply["status"].string() == QLatin1String("200"))
                    showToast(s.view(), QStringLiteral("举报成功"));
            },
            {}));
}
