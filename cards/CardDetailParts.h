#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace plat {
class ScrollView;
class View;
class WebView;
class WebViewDelegate;
} // namespace plat

class CardView;

// Pieces the two card detail screens lay out alike.
namespace CardDetailParts {
// What stands below the card's white panel, added to `scroll`: the heading "会员卡详情" with its
// icon and up arrow between two separators (254 to 300), the web view of the card's page (0, 300,
// W, 30; not scrolling, with `delegate`, loading the picture address of `pagePath` unless that is
// empty) and the white 47-point row "查看商户信息" at 345, whose tap runs `openMerchant`.
struct PageAndMerchantBar {
    std::shared_ptr<plat::WebView> page;
    std::shared_ptr<plat::View> merchantBar;
};
PageAndMerchantBar addPageAndMerchantBar(const std::shared_ptr<plat::ScrollView> &scroll, const QString &pagePath,
                                         const std::shared_ptr<plat::WebViewDelegate> &delegate,
                                         std::function<void()> openMerchant);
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
