#pragma once

#include "platform/net/HttpError.h"
#include "platform/view/View.h"

#include <QUrl>

#include <map>
#include <memory>
#include <set>

class QTextDocument;

namespace plat {

class HttpClient;
class HttpOperation;
class ImageLoadToken;
class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// What a web view asks and tells its delegate; every operation is optional.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // False stops the load before it starts (nothing else is reported for it).
    virtual bool shouldStartLoadWithRequest(WebView &, const QUrl & /*url*/, WebViewNavigationType) { return true; }
    virtual void webViewDidStartLoad(WebView &) {}
    // The page and its pictures have loaded (pictures that failed are left out).
    virtual void webViewDidFinishLoad(WebView &) {}
    virtual void didFailLoadWithError(WebView &, const HttpError &) {}
};

// Shows a web page with Qt's rich-text engine: HTML with the CSS subset Qt understands, and
// pictures (relative or absolute http or https URLs, loaded through the shared ImageLoader off
// the main thread; nothing else is fetched, and no local file is ever opened for a page). What
// is laid out is bounded in size and nesting (WebPageFilter.h), so no page can exhaust the
// layout. Pages come over
// HTTP through the platform's HttpClient (a plain GET) or from an HTML string with a base URL.
// Scripts do not run; stringByEvaluatingJavaScriptFromString answers only the page-height
// queries. A tapped link is offered to shouldStartLoadWithRequest and then loaded in place
// when it is http or https; other links are refused. The page scrolls inside the view.
//
// As on the phone, a load starts on the next turn of the main loop, so a delegate set just after
// loadRequest hears all of it.
class WebView : public View {
public:
    WebView();
    explicit WebView(const QRectF &frame);
    ~WebView() override;

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadRequest(const QUrl &url);
    void loadHTMLString(const QString &html, const QUrl &baseURL);
    void stopLoading();
    void reload();
    bool isLoading() const { return loading_; }
    // The address of the page shown or loading.
    QUrl url() const { return url_; }

    // Only "document.body.offsetHeight" and "document.body.scrollHeight" (a trailing ";" and
    // blanks allowed) are understood: the laid-out page height in points, as text. Anything else
    // gives "".
    QString stringByEvaluatingJavaScriptFromString(const QString &script);

    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; } // accepted; pages are not scaled

    // The inner scrolling.
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    QPointF contentOffset() const { return QPointF(0, offsetY_); }
    void setContentOffset(const QPointF &offset);
    QSizeF contentSize() const;
    // The page's text as plain text (for tests and accessibility).
    QString plainText() const;
    QTextDocument *document() const { return doc_.get(); }

    void draw(QPainter &painter, const QRectF &rect) override;
    void layoutSubviews() override;
    void touchesBegan(const std::vector<Touch> &touches) override;
    void touchesMoved(const std::vector<Touch> &touches) override;
    void touchesEnded(const std::vector<Touch> &touches) override;
    void touchesCancelled(const std::vector<Touch> &touches) override;
    void wheelScrolled(const QPointF &delta) override;

private:
    void begin(const QUrl &url, const QString *html, WebViewNavigationType type, bool ask);
    void pageArrived(int generation, const QByteArray &data, const QByteArray &contentType);
    void pageFailed(int generation, const HttpError &error);
    void showHTML(const QString &html, const QUrl &base);
    void loadImages(int generation);
    void imageDone(int generation);
    void finish(int generation);
    void cancelTransfers();
    double maxOffset() const;

    std::weak_ptr<WebViewDelegate> delegate_;
    std::unique_ptr<HttpClient> client_;
    std::shared_ptr<HttpOperation> operation_;
    std::vector<std::shared_ptr<ImageLoadToken>> imageTokens_;
    std::unique_ptr<QTextDocument> doc_;
    std::vector<QUrl> pictures_; // of the page shown
    QUrl url_;
    QString html_;
    bool fromString_ = false;
    int generation_ = 0;
    int pendingImages_ = 0;
    double offsetY_ = 0;
    double touchStartY_ = 0, touchStartOffset_ = 0;
    bool dragging_ = false;
    bool loading_ = false;
    bool scrollEnabled_ = true;
    bool scalesPageToFit_ = false;
};

} // namespace plat
