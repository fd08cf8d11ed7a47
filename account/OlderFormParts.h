#pragma once

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/TableView.h"
#include "platform/view/ViewController.h"
#include "ui/EditeTableViewCell.h"

#include <QRectF>
#include <QString>

#include <memory>

// What the two earlier login and registration forms share.
namespace older_form {

// The grouped form table inset by 8 on a grey view, the screen its data source and delegate.
template <class Screen>
std::shared_ptr<plat::TableView> addFormTable(const std::shared_ptr<Screen> &screen)
{
    const double width = plat::Application::mainScreenBounds().width();
    auto table = std::make_shared<plat::TableView>(QRectF(8, 0, width - 16, screen->view()->bounds().height() - 64),
                                                   plat::TableViewStyle::Grouped);
    table->setBackgroundColor(plat::Color::clearColor());
    table->setBackgroundView(nullptr);
    screen->view()->setBackgroundColor(plat::Color::rgb(225, 230, 233));
    if (plat::Application::systemVersionNumber() >= 7.0)
        table->setSeparatorInset(plat::EdgeInsets{});
    table->setDataSource(screen);
    table->setDelegate(screen);
    screen->view()->addSubview(table);
    return table;
}

// A form row: an "editeCell" of type "1" without its check box, the text left-aligned.
inline std::shared_ptr<EditeTableViewCell> formCell(plat::TableView &tableView,
                                                    const std::shared_ptr<EditeTableViewCellDelegate> &delegate)
{
    const QString identifier = QStringLiteral("editeCell");
    auto cell = std::dynamic_pointer_cast<EditeTableViewCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = EditeTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, identifier, QStringLiteral("1"),
                                                 {{QStringLiteral("from"), QStringLiteral("0")}});
    cell->setDelegate(delegate);
    cell->tmrCheckBox()->setHidden(true);
    cell->rightTextField()->setTextAlignment(plat::TextAlignment::Left);
    return cell;
}

// The forms' wide submit button on the picture "qiuzu_button_fabu.jpg".
inline std::shared_ptr<plat::Button> submitButton(const QRectF &frame, const QString &title)
{
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundImage(plat::Image::named(QStringLiteral("qiuzu_button_fabu.jpg")));
    button->setTitle(title);
    button->setTitleColor(plat::Color::whiteColor());
    button->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
    return button;
}

} // namespace older_form
