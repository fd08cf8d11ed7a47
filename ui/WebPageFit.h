#pragma once

#include "platform/view/WebView.h"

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
