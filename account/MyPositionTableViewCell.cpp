/*
 * A table cell of three full-width text lines. initWithStyle is the way to get a built cell, since
 * the constructor alone adds no labels.
 */
#include "account/MyPositionTableViewCell.h"

#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "ui/UILabelHUIAddtion.h"

MyPositionTableViewCell::MyPositionTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<MyPositionTableViewCell> MyPositionTableViewCell::initWithStyle(plat::TableViewCellStyle style,
                                                                                const QString &reuseIdentifier)
{
    auto cell = std::make_shared<MyPositionTableViewCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void MyPositionTableViewCell::build()
{
    // Each line is 20 high, inset 10 from both edges, at y 5, 25 and 45, so the last one ends at
    // 65.
    const double W = plat::Application::mainScreenBounds().width();
    auto line = [&](double y, double fontSize, const QColor &color) {
        auto label = UILabelHUIAddtion::labelWithFrame(QRectF(10, y, W - 20, 20), plat::Color::clearColor(), 0);
        label->setFont(plat::Font::systemFontOfSize(fontSize));
        label->setTextColor(color);
        addSubview(label);
        return label;
    };
    upLabel_ = line(5, 15, plat::Color::blackColor());
    middleLabel_ = line(25, 13, plat::Color::grayColor());
    downLabel_ = line(45, 13, plat::Color::grayColor());
}
