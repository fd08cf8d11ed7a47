#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace plat {
class BarButtonItem;
class JsonValue;
class TextField;
class TextFieldDelegate;
class Label;
class ScrollView;
class View;
class WebView;
}

// What the classified screens share: the sample lists' choice log and the detail pages' parts.
namespace classified_parts {

// Writes a filter or segment choice to the log ("====回掉=<record>"); lists only log choices.
void logChoice(const plat::JsonValue &record);

// The grey of the pages' secondary text.
QColor grey();

// A one-line label on a clear background, left aligned, in the system font of `fontSize`.
std::shared_ptr<plat::Label> label(const QRectF &frame, const QString &text, const QColor &color, double fontSize);

// A grid of short texts at `point`: four columns with a tick icon before each text, or three
// without. Rows are 20 points high; the height is 0 for no items.
struct ItemGrid {
    float height = 0;
    std::shared_ptr<plat::View> view;
};
ItemGrid addTheHomeFurnishing(const QStringList &items, const QPointF &point, bool hasPic);

// The page's scroll view over `view` (inset 7.5, leaving 50 points for the contact bar below):
// white, without indicators.
std::shared_ptr<plat::ScrollView> pageScrollView(const plat::View &view);

// fitWebViewToPage (ui/WebPageFit.h) for the detail pages.
float fitToPage(plat::WebView &webView);

// Makes everything laid out in the scroll view reachable: the content reaches `bottom` at least
// (it never shrinks below what is already offered).
void reachDown(plat::ScrollView &scrollView, double bottom);

// A list's publish button: the right bar item, a 23-point button showing "edit".
std::shared_ptr<plat::BarButtonItem> publishItem(std::function<void()> action);

// A detail page's right bar items, right to left: share ("shoucang.png", 25 points) and
// favourite ("seconddetail_fav.png", 23 points).
std::vector<std::shared_ptr<plat::BarButtonItem>> shareAndFavItems(std::function<void()> share,
                                                                   std::function<void()> fav);

// A list's search field at (10, 5, W - 20, 25): a magnifier on the left and the label "搜索" on
// the right, whose tap calls `search`; the delegate hears the keyboard's search key.
std::shared_ptr<plat::TextField> searchField(std::weak_ptr<plat::TextFieldDelegate> delegate, std::function<void()> search);

// The search field of a list that searches nothing, added to `view`: its "搜索" label only closes
// the keyboard (ends editing in `view`); the delegate hears the search key.
std::shared_ptr<plat::TextField> addKeyboardClosingSearch(const std::shared_ptr<plat::View> &view,
                                                          std::weak_ptr<plat::TextFieldDelegate> delegate);

} // namespace classified_parts
