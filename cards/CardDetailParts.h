#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace plat {
class ScrollView;
class View;
class WebView;
} // namespace plat

class CardView;

// Pieces the two card detail screens lay out alike.
namespace CardDetailParts {
// The 44-point heading "会员卡详情" with its icon and the up arrow, at y in `parent`.
void addDetailHeading(const std::shared_ptr<plat::View> &parent, double y);
// The white 47-point row "查看商户信息" with its arrow and separators; a tap runs `open`.
std::shared_ptr<plat::View> merchantBar(double y, std::function<void()> open);
// The 26 x 26 navigation bar button with the named background image.
std::shared_ptr<plat::View> navButton(const QString &imageName, std::function<void()> action);
// The card background "card_bg" (0, 0, W, 172) and over it the card face, with the picture of
// `imagePath` (placeholder "1") and `title` in its upper-left label.
std::shared_ptr<CardView> addCardFace(const std::shared_ptr<plat::ScrollView> &scroll, const QString &imagePath,
                                      const QString &title);
// A finished page: the web view takes the page's height and a separator at its bottom; returns
// its new bottom.
double fitPage(plat::WebView &webView);
// The kind word of a card kind "0" to "3" ("优惠卡", "打折卡", "计次卡", "储值卡"); empty otherwise.
QString kindWord(const QString &state);
} // namespace CardDetailParts
