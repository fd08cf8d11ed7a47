#include "merchants/SpecialProductViewController.h"

#include "cards/ActDetailViewController.h"
#include "cards/MemberCardDetailViewController.h"
#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/NavigationController.h"
#include "platform/widgets/WebImage.h"
#include "store/DataBase.h"
#include "ui/MemCarCell.h"

namespace {
const QString kFootCell = QStringLiteral("FootCell");
}

void SpecialProductViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    const QRectF screen = plat::Application::mainScreenBounds();
    listView_ = std::make_shared<plat::TableView>(QRectF(0, 0, screen.width(), screen.height()),
                                                  plat::TableViewStyle::Plain);
    auto self = std::static_pointer_cast<SpecialProductViewController>(shared_from_this());
    listView_->setDataSource(self);
    listView_->setDelegate(self);
    if (type_ == QLatin1String("3")) {
        setTitle(QStringLiteral("历史足迹"));
        dataArray_ = DataBase::sharedDataBase().selecetItem(nullptr, DataBase::kFootRecord);
        loadTheNavButton();
    }
    if (plat::Application::systemVersionNumber() >= 7.0)
        listView_->setSeparatorInset(plat::EdgeInsets{0, 0, 0, 0});
    view()->addSubview(listView_);
}

void SpecialProductViewController::loadTheNavButton()
{
    auto button = plat::Button::buttonWithType(plat::ButtonType::System);
    button->setFrame(QRectF(0, 0, 26, 26));
    button->setBackgroundColor(plat::Color::clearColor());
    button->setBackgroundImage(plat::Image::named(QStringLiteral("clear")));
    std::weak_ptr<plat::ViewController> weak = weak_from_this();
    button->addTarget([weak](plat::Control &) {
        if (auto self = std::static_pointer_cast<SpecialProductViewController>(weak.lock()))
            self->clearTheOldFoot();
    }, plat::ControlEventTouchUpInside);
    navigationItem().setRightBarButtonItem(plat::BarButtonItem::withCustomView(button));
}

void SpecialProductViewController::clearTheOldFoot()
{
    auto sheet = plat::ActionSheet::make(QStringLiteral("清空最近浏览记录"),
                                         std::static_pointer_cast<SpecialProductViewController>(shared_from_this()),
                                         QStringLiteral("取消"), QString(), {QStringLiteral("清空")});
    sheet->setTag(30000);
    sheet->showInView(view());
}

void SpecialProductViewController::clickedButtonAtIndex(plat::ActionSheet &, int buttonIndex)
{
    if (buttonIndex != 0)
        return;
    DataBase::sharedDataBase().deleteAllTableName(DataBase::kFootRecord);
    dataArray_.clear();
    listView_->reloadData();
}

void SpecialProductViewController::jumpToTheDetailWithType(const QString &type, const QString &selfId)
{
    plat::ViewControllerPtr screen;
    if (type == QLatin1String("0")) {
        auto card = std::make_shared<MemberCardDetailViewController>();
        card->setClientId(selfId);
        screen = card;
    } else if (type == QLatin1String("1")) {
        auto act = std::make_shared<ActDetailViewController>();
        act->setActId(selfId);
        screen = act;
    }
    auto nav = navigationController();
    if (!screen || !nav)
        return;
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}

int SpecialProductViewController::numberOfRowsInSection(plat::TableView &, int)
{
    return type_ == QLatin1String("3") ? int((dataArray_.size() + 1) / 2) : 0;
}

std::shared_ptr<plat::TableViewCell> SpecialProductViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                         const plat::IndexPath &indexPath)
{
    auto cell = std::dynamic_pointer_cast<FootPrintCell>(tableView.dequeueReusableCellWithIdentifier(kFootCell));
    if (!cell)
        cell = FootPrintCell::initWithStyle(plat::TableViewCellStyle::Default, kFootCell);
    cell->setDelegate(std::static_pointer_cast<SpecialProductViewController>(shared_from_this()));
    const auto placeholder = plat::Image::named(QStringLiteral("moren"));
    const qsizetype left = qsizetype(indexPath.row) * 2;
    if (left < dataArray_.size()) {
        const DataItem &item = dataArray_[left];
        plat::setImageWithURL(*cell->lImg(), LQHttpClient::ShareLQHttpClient().pictureURL(item.imgUrl()), placeholder);
        cell->lTitleLable()->setText(item.title());
    }
    // The right half shows only when there is a second item, and takes no taps otherwise.
    const bool hasRight = left + 1 < dataArray_.size();
    for (const auto &v : std::initializer_list<std::shared_ptr<plat::View>>{cell->rImg(), cell->rTitleLable(),
                                                                           cell->rNumberLable()})
        v->setHidden(!hasRight);
    if (hasRight) {
        const DataItem &item = dataArray_[left + 1];
        plat::setImageWithURL(*cell->rImg(), LQHttpClient::ShareLQHttpClient().pictureURL(item.imgUrl()), placeholder);
        cell->rTitleLable()->setText(item.title());
    } else {
        plat::cancelImageLoad(*cell->rImg());
    }
    return cell;
}

std::optional<double> SpecialProductViewController::heightForRowAtIndexPath(plat::TableView &,
                                                                             const plat::IndexPath &)
{
    return type_ == QLatin1String("3") ? 140.0 : 0.0;
}

void SpecialProductViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void SpecialProductViewController::leftClickTheFootCell(FootPrintCell &cell) { openItem(cell, 0); }
void SpecialProductViewController::rightClickTheFootCell(FootPrintCell &cell) { openItem(cell, 1); }

void SpecialProductViewController::openItem(FootPrintCell &cell, int side)
{
    const auto indexPath = listView_->indexPathForCell(cell);
    if (!indexPath)
        return;
    const qsizetype index = qsizetype(indexPath->row) * 2 + side;
    if (index >= dataArray_.size())
        return;
    const DataItem item = dataArray_[index];
    jumpToTheDetailWithType(item.type(), item.detail());
}
