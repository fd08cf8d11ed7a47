/*
 * Fits a web view's height to its page and hides a screen's overlay when its page fails to load.
 */
#include "ui/WebPageFit.h"

#include "platform/view/ViewController.h"
#include "ui/OverlayRequest.h"

#include <cmath>

double fitWebViewToPage(plat::WebView &webView)
{
    bool ok = false;
    double height = webView.stringByEvaluatingJavaScriptFromString(QStringLiteral("document.body.scrollHeight;")).toDouble(&ok);
    // A non-numeric, infinite, NaN or negative answer becomes 0.
    if (!ok || !std::isfinite(height) || height < 0)
        height = 0;
    QRectF frame = webView.frame();
    frame.setHeight(height);
    webView.setFrame(frame);
    return height;
}

void OverlaidPageDelegate::didFailLoadWithError(plat::WebView &, const plat::HttpError &)
{
    // Does nothing unless this delegate is a view controller whose view is loaded.
    if (auto *screen = dynamic_cast<plat::ViewController *>(this); screen && screen->isViewLoaded())
        hideOverlayAfterPageLoad(screen->view());
}
