/*
 * Stateless builders shared by the classified screens: plain labels, grids of item names, the
 * white page scroll view and its content growth, bar button items, and a search field with a
 * tappable 搜索 label. Each function builds views and returns them for the caller to place; only
 * addKeyboardClosingSearch also adds its field to a view. Widths come from the main screen bounds
 * at the time of the call, not from the parent view.
 */
#include "classifieds/ClassifiedParts.h"

#include "platform/core/Image.h"
#include "platform/core/Json.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/view/TextField.h"
#include "platform/view/WebView.h"
#include "ui/AllUI.h"
#include "ui/WebPageFit.h"

#include <cmath>

namespace classified_parts {

void logChoice(const plat::JsonValue &record)
{
    // Objects and arrays are written as compact JSON; any other value is logged through its
    // text().
    const QString text = record.isObject()  ? QString::fromUtf8(QJsonDocument(record.object()).toJson(QJsonDocument::Compact))
                         : record.isArray() ? QString::fromUtf8(QJsonDocument(record.array()).toJson(QJsonDocument::Compact))
                                            : record.text();
    qInfo("====回掉=%s", qUtf8Printable(text));
}

QColor grey() { return plat::Color::rgb(145, 146, 148); }

std::shared_ptr<plat::Label> label(const QRectF &frame, const QString &text, const QColor &color, double fontSize)
{
    auto l = std::make_shared<plat::Label>(frame);
    l->setBackgroundColor(plat::Color::clearColor());
    l->setTextAlignment(plat::TextAlignment::Left);
    l->setTextColor(color);
    l->setFont(plat::Font::systemFontOfSize(fontSize));
    l->setText(text);
    return l;
}

ItemGrid addTheHomeFurnishing(const QStringList &items, const QPointF &point, bool hasPic)
{
    const double W = plat::Application::mainScreenBounds().width();
    // Four columns when each item carries a tick image, three otherwise; the row count rounds up.
    const int columns = hasPic ? 4 : 3;
    const float cw = float(W - 16) / float(columns);
    // With 7 items with pictures on a 320-wide screen there are 4 columns of cw = 76 and 2 rows,
    // giving a grid 40 high. Item 5 lands in column 1, row 1, with its tick at (76, 22) and its
    // label at (87, 20, 65, 15). An empty list gives an empty view 0 high.
    const int rows = int((items.size() + columns - 1) / columns);
    ItemGrid grid;
    grid.height = float(20 * rows);
    grid.view = std::make_shared<plat::View>(QRectF(point.x(), point.y(), W - 16, grid.height));
    grid.view->setBackgroundColor(plat::Color::clearColor());
    for (int i = 0; i < items.size(); ++i) {
        const int column = i % columns, row = i / columns;
        if (hasPic) {
            auto tick = std::make_shared<plat::ImageView>(QRectF(cw * column, 22 * row, 11, 12));
            tick->setImage(plat::Image::named(QStringLiteral("zfz_xq_bz")));
            grid.view->addSubview(tick);
            grid.view->addSubview(label(QRectF(11 + cw * column, 20 * row, cw - 11, 15), items.at(i), grey(), 13));
        } else {
            grid.view->addSubview(label(QRectF(cw * column, 20 * row, cw, 15), items.at(i), grey(), 13));
        }
    }
    return grid;
}

std::shared_ptr<plat::ScrollView> pageScrollView(const plat::View &view)
{
    const double W = plat::Application::mainScreenBounds().width();
    const double V = view.bounds().height();
    // The scroll view is inset 7.5 on each side; for a view 568 high its height is 568 − 64 − 15 −
    // 50 = 439.
    auto scroll = std::make_shared<plat::ScrollView>(QRectF(7.5, 7.5, W - 15, V - 64 - 15 - 50));
    scroll->setBackgroundColor(plat::Color::whiteColor());
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(false);
    return scroll;
}

float fitToPage(plat::WebView &webView) { return float(fitWebViewToPage(webView)); }

void reachDown(plat::ScrollView &scrollView, double bottom)
{
    const double W = plat::Application::mainScreenBounds().width();
    // Content height only grows: a bottom above the current height leaves it unchanged. The width
    // stays W − 15, matching pageScrollView.
    scrollView.setContentSize(QSizeF(W - 15, std::max(bottom, scrollView.contentSize().height())));
}

namespace {
std::shared_ptr<plat::BarButtonItem> imageItem(const QString &image, double side, std::function<void()> action)
{
    return AllUI::getTheBarButtonItemImg(
        image,
        [action = std::move(action)](plat::Control &) {
            // An empty action makes the item do nothing when tapped.
            if (action)
                action();
        },
        QSizeF(side, side));
}
} // namespace

std::shared_ptr<plat::BarButtonItem> publishItem(std::function<void()> action)
{
    return imageItem(QStringLiteral("edit"), 23, std::move(action));
}

std::vector<std::shared_ptr<plat::BarButtonItem>> shareAndFavItems(std::function<void()> share, std::function<void()> fav)
{
    // The first item runs share and the second runs fav; their images are square, 25 and 23
    // points.
    return {imageItem(QStringLiteral("shoucang.png"), 25, std::move(share)),
            imageItem(QStringLiteral("seconddetail_fav.png"), 23, std::move(fav))};
}

std::shared_ptr<plat::TextField> searchField(std::weak_ptr<plat::TextFieldDelegate> delegate, std::function<void()> search)
{
    const double W = plat::Application::mainScreenBounds().width();
    // With y 5 and height 25 the field's bottom is at 30, which is where
    // BeautyFaceViewController's table begins.
    auto field = std::make_shared<plat::TextField>(QRectF(10, 5, W - 20, 25));
    field->setAutoresizingMask(plat::FlexibleWidth | plat::FlexibleRightMargin);
    field->setBorderStyle(plat::TextBorderStyle::RoundedRect);
    field->setPlaceholder(QStringLiteral("输入类别或者关键字"));
    // The delegate is passed as a weak reference, and what Return does is left to it.
    field->setDelegate(std::move(delegate));
    field->setReturnKeyType(plat::ReturnKeyType::Search);
    field->setFont(plat::Font::systemFontOfSize(12));

    // The 15-point magnifier sits 5 in from the left of a 25-wide view, leaving padding on both
    // sides of the icon.
    auto left = std::make_shared<plat::View>(QRectF(0, 0, 25, 15));
    auto magnifier = std::make_shared<plat::ImageView>(QRectF(5, 0, 15, 15));
    magnifier->setImage(plat::Image::named(QStringLiteral("Search")));
    left->addSubview(magnifier);
    field->setLeftView(left);
    field->setLeftViewMode(plat::TextFieldViewMode::Always);

    auto searchLabel = std::make_shared<plat::Label>(QRectF(0, 2.5, 40, 20));
    searchLabel->setTextAlignment(plat::TextAlignment::Center);
    searchLabel->setTextColor(plat::Color::grayColor());
    searchLabel->setFont(plat::Font::systemFontOfSize(12));
    searchLabel->setText(QStringLiteral("搜索"));
    searchLabel->setUserInteractionEnabled(true);
    // Tapping the 搜索 label runs search, if one is given.
    searchLabel->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>(
        [search = std::move(search)](plat::GestureRecognizer &) {
            if (search)
                search();
        }));
    field->setRightView(searchLabel);
    field->setRightViewMode(plat::TextFieldViewMode::Always);
    return field;
}

std::shared_ptr<plat::TextField> addKeyboardClosingSearch(const std::shared_ptr<plat::View> &view,
                                                          std::weak_ptr<plat::TextFieldDelegate> delegate)
{
    // The search closure holds the view weakly, so the field added to it does not keep it alive. A
    // tap after the view is gone does nothing; otherwise it ends editing on the whole view, which
    // closes the keyboard.
    std::weak_ptr<plat::View> weak = view;
    auto field = searchField(std::move(delegate), [weak] {
        if (auto v = weak.lock())
            v->endEditing(true);
    });
    view->addSubview(field);
    return field;
}

} // namespace classified_parts
