#include "ui/WebPageFit.h"

#include "platform/view/WebView.h"

#include <cmath>

double fitWebViewToPage(plat::WebView &webView)
{
    bool ok = false;
    double height = webView.stringByEvaluatingJavaScriptFromString(QStringLiteral("document.body.scrollHeight;")).toDouble(&ok);
    if (!ok || !std::isfinite(height) || height < 0)
        height = 0;
    QRectF frame = webView.frame();
    frame.setHeight(height);
    webView.setFrame(frame);
    return height;
}
