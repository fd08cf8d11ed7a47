#pragma once

#include "platform/view/WebView.h"
#include "ui/OverlayRequest.h"

#include <functional>
#include <memory>

// Gives a loaded web view the height of its page (its body's scroll height; 0 when the page
// answers no usable height) and returns that height. Moving what lies below it and the scroll
// extent are left to the caller.
double fitWebViewToPage(plat::WebView &webView);

// The web view delegate of a screen whose page loads under the screen's progress overlay: a page
// that fails takes that overlay down, so that the screen takes touches again. The screen itself
// must be the delegate.
class OverlaidPageDelegate : public plat::WebViewDelegate {
public:
    void didFailLoadWithError(plat::WebView &webView, const plat::HttpError &error) override;
};

// What a finished page load does on `screen`, whose page loads under the screen's overlay in the
// web view that `webView` names (the screen's member or its getter): the overlay goes
// (hideOverlayAfterPageLoad), then, while the screen is there and still has a web view,
// `layOut(screen, thatWebView)` lays the screen out around the page.
template <class Screen, class WebViewOf, class LayOut>
void layOutAfterPageLoad(Screen &screen, WebViewOf webView, LayOut layOut)
{
    hideOverlayAfterPageLoad(screen.view(), [weak = weakSelf(&screen), webView, layOut = std::move(layOut)] {
        auto s = weak.lock();
        if (!s)
            return;
        if (const std::shared_ptr<plat::WebView> page = std::invoke(webView, *s))
            layOut(*s, *page);
    });
}
