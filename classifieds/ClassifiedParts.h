#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

namespace plat {
class JsonValue;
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

// Gives a loaded web view the height of its page; returns that height.
float fitToPage(plat::WebView &webView);

// Makes everything laid out in the scroll view reachable: the content reaches `bottom` at least
// (it never shrinks below what is already offered).
void reachDown(plat::ScrollView &scrollView, double bottom);

} // namespace classified_parts
