/*
 * A scrolling view that shows a web page by laying out filtered HTML in a QTextDocument. Each load
 * goes through begin, which increments generation_ and cancels running transfers; every later
 * callback compares the generation it captured with the current one, so results of a superseded or
 * stopped load are ignored. Fetched or given HTML passes through filterWebPage, its pictures are
 * registered as placeholders and then fetched by the shared ImageLoader, and the load finishes
 * once every picture is done, or at once when there are none. The delegate may veto a load and is
 * told of its start, finish or failure. Scrolling is a vertical offset, offsetY_, clamped to the
 * content height and moved by touch drags and the wheel; a tap on a link starts a new load.
 */
#include "platform/view/WebView.h"

#include "platform/core/Dispatch.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageLoader.h"
#include "platform/view/Font.h"
#include "platform/view/WebPageFilter.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <cmath>
#include <set>

namespace plat {

namespace {
// Movement below this distance leaves a touch a tap; past it, the touch becomes a drag.
constexpr double kWebDragSlop = 4;

// A document that never fetches anything itself: it has only the resources the web view adds
// (pictures fetched over http or https), so a page cannot make it open a local file.
class WebDocument : public QTextDocument {
protected:
    // Refuses every name that was not added with addResource.
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

// What a picture shows until it arrives (or when it never does). A null image would make the
// layout try the picture's name as a file.
const QImage &pendingPicture()
{
    // A 1×1 transparent image, made once and shared.
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.fill(Qt::transparent);
        return i;
    }();
    return image;
}

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The charset in the Content-Type comes first: "text/html; charset=\"utf-8\"" gives utf-8 once the
// quotes are stripped. Failing that, decoderForHtml reads a byte-order mark or meta tag, and UTF-8
// is the last resort. The search is done on a lowercased copy of the same length, so its index
// also fits the original.
QString decodeHtml(const QByteArray &data, const QByteArray &contentType)
{
    const int at = contentType.toLower().indexOf("charset=");
    if (at >= 0) {
        QByteArray name = contentType.mid(at + 8).trimmed();
        if (int semi = name.indexOf(';'); semi >= 0)
            name = name.left(semi);
        name.replace('"', "");
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            return decoder.decode(data);
    }
    QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
    if (decoder.isValid())
        return decoder.decode(data);
    return QString::fromUtf8(data);
}
} // namespace

WebView::WebView() : WebView(QRectF()) {}

WebView::WebView(const QRectF &frame) : View(frame)
{
    setBackgroundColor(Qt::white);
    setClipsToBounds(true);
    client_ = std::make_unique<HttpClient>();
    client_->setRedirects(HttpRequest::Redirects::AnyHost); // a page may move to another host
    doc_ = std::make_unique<WebDocument>();
    doc_->setDefaultFont(Font::systemFontOfSize(16));
    doc_->setDocumentMargin(8);
}

WebView::~WebView() { cancelTransfers(); }

// Zeroing pendingImages_ makes late imageDone calls from cancelled loads return early.
void WebView::cancelTransfers()
{
    if (operation_)
        operation_->cancel();
    operation_.reset();
    for (auto &t : imageTokens_)
        t->cancel();
    imageTokens_.clear();
    pendingImages_ = 0;
}

void WebView::loadRequest(const QUrl &url) { begin(url, nullptr, WebViewNavigationType::Other, true); }

void WebView::loadHTMLString(const QString &html, const QUrl &baseURL)
{
    begin(baseURL, &html, WebViewNavigationType::Other, true);
}

// Reloads the stored string, or the URL when it is valid, and does nothing when neither is
// available.
void WebView::reload()
{
    if (fromString_)
        begin(url_, &html_, WebViewNavigationType::Reload, true);
    else if (url_.isValid())
        begin(url_, nullptr, WebViewNavigationType::Reload, true);
}

// Incrementing the generation voids callbacks already queued; the delegate is not told.
void WebView::stopLoading()
{
    ++generation_;
    cancelTransfers();
    loading_ = false;
}

// When the view is held by a shared pointer, the work is posted to the main queue, and the
// captured generation discards it if another begin, a stopLoading or destruction comes first. The
// delegate may start another load from inside its callbacks, which the checks after each delegate
// call detect. ask is false for link taps because touchesEnded has already asked.
void WebView::begin(const QUrl &url, const QString *html, WebViewNavigationType type, bool ask)
{
    ++generation_;
    cancelTransfers();
    const int generation = generation_;
    // The string is copied because the caller's pointer need not outlive this call.
    const QString page = html ? *html : QString();
    const bool fromString = html != nullptr;
    std::weak_ptr<View> weak = weak_from_this();
    auto start = [this, weak, generation, url, page, fromString, type, ask] {
        auto self = weak.lock();
        if (!self || generation != generation_)
            return;
        if (ask) {
            if (auto d = delegate(); d && !d->shouldStartLoadWithRequest(*this, url, type))
                return;
            if (generation != generation_)
                return;
        }
        url_ = url;
        fromString_ = fromString;
        html_ = page;
        loading_ = true;
        if (auto d = delegate())
            d->webViewDidStartLoad(*this);
        if (generation != generation_)
            return;
        if (fromString) {
            showHTML(page, url);
            loadImages(generation);
            return;
        }
        if (!isWebScheme(url)) {
            HttpError error;
            error.domain = HttpError::TransportDomain;
            error.code = HttpError::ConnectionFailed;
            error.description = QStringLiteral("unsupported URL");
            pageFailed(generation, error);
            return;
        }
        HttpRequest request = client_->request("GET", QString::fromUtf8(url.toEncoded()));
        request.setRawHeader("Accept", "text/html,*/*");
        operation_ = client_->startPlainOperation(
            request,
            [this, weak, generation](const HttpOperationPtr &op, const QByteArray &data) {
                if (auto s = weak.lock())
                    pageArrived(generation, data, op->contentType());
            },
            [this, weak, generation](const HttpOperationPtr &, const HttpError &error) {
                if (auto s = weak.lock())
                    pageFailed(generation, error);
            });
    };
    if (weak.expired())
        start(); // not held by a shared pointer: nothing can be set after this call anyway
    else
        dispatchMain(start);
}

// The page is shown with url_, the requested URL, as the base for relative pictures and links.
void WebView::pageArrived(int generation, const QByteArray &data, const QByteArray &contentType)
{
    if (generation != generation_)
        return;
    operation_.reset();
    showHTML(decodeHtml(data, contentType), url_);
    loadImages(generation);
}

// Clears loading_ and tells the delegate; pictures are not involved, since none were requested.
void WebView::pageFailed(int generation, const HttpError &error)
{
    if (generation != generation_)
        return;
    operation_.reset();
    loading_ = false;
    if (auto d = delegate())
        d->didFailLoadWithError(*this, error);
}

// clear drops the previous page's resources. The placeholders are added before setHtml, so the
// first layout finds an image for every picture, and the view scrolls back to the top.
void WebView::showHTML(const QString &html, const QUrl &base)
{
    FilteredWebPage page = filterWebPage(html, base);
    pictures_ = std::move(page.pictures);
    doc_->clear();
    doc_->setBaseUrl(base);
    for (const QUrl &url : pictures_)
        doc_->addResource(QTextDocument::ImageResource, url, pendingPicture());
    doc_->setHtml(page.html);
    doc_->setTextWidth(bounds().width());
    offsetY_ = 0;
    setNeedsDisplay();
}

void WebView::loadImages(int generation)
{
    // The page's pictures are all absolute http or https addresses by now; the shared loader
    // fetches and decodes them off the main thread.
    std::weak_ptr<View> weak = weak_from_this();
    // A copy, so the loop is unaffected if pictures_ changes during a callback. pendingImages_ is
    // set before the first load, so a callback that runs at once from the cache counts down
    // correctly.
    const std::vector<QUrl> wanted = pictures_;
    pendingImages_ = int(wanted.size());
    if (wanted.empty()) {
        finish(generation);
        return;
    }
    for (const QUrl &url : wanted) {
        // The document looks resources up by the name resolved against its base URL.
        const QUrl key = url;
        auto token = ImageLoader::shared().load(url, [this, weak, generation, key](const ImagePtr &image) {
            auto self = weak.lock();
            if (!self || generation != generation_)
                return;
            if (image) {
                doc_->addResource(QTextDocument::ImageResource, key, image->pixels());
                // Marking the whole document dirty makes it lay out again with the picture's real
                // size.
                doc_->markContentsDirty(0, doc_->characterCount());
                setNeedsDisplay();
            }
            // A picture that failed to load still counts as done.
            imageDone(generation);
        });
        if (generation != generation_)
            return; // a cached image finished the load and something started another
        // Only pictures still loading are kept, so cancelTransfers can stop them.
        if (token && !token->isFinished())
            imageTokens_.push_back(token);
    }
}

// The guard ignores callbacks beyond the expected count. finish is posted rather than called, so
// it runs after the loader callback and the loop in loadImages have returned.
void WebView::imageDone(int generation)
{
    if (generation != generation_ || pendingImages_ <= 0)
        return;
    if (--pendingImages_ == 0)
        dispatchMain([weak = weak_from_this(), this, generation] {
            if (auto self = weak.lock())
                finish(generation);
        });
}

// The loading_ check keeps the delegate from hearing of one load twice. The width is set again and
// the offset clamped again, now that pictures have their sizes.
void WebView::finish(int generation)
{
    if (generation != generation_ || !loading_)
        return;
    imageTokens_.clear();
    loading_ = false;
    doc_->setTextWidth(bounds().width());
    setContentOffset(QPointF(0, offsetY_));
    setNeedsDisplay();
    if (auto d = delegate())
        d->webViewDidFinishLoad(*this);
}

// Only the body height is answered, as the content height rounded up. Trailing semicolons are
// trimmed, so "document.body.scrollHeight;;" also matches; any other script gives an empty string.
QString WebView::stringByEvaluatingJavaScriptFromString(const QString &script)
{
    QString s = script.trimmed();
    while (s.endsWith(u';'))
        s = s.chopped(1).trimmed();
    if (s == QLatin1String("document.body.offsetHeight") || s == QLatin1String("document.body.scrollHeight"))
        return QString::number(std::ceil(contentSize().height()));
    return QString();
}

// Lays the document out at the view's current width, only when that width has changed.
QSizeF WebView::contentSize() const
{
    if (doc_->textWidth() != bounds().width())
        doc_->setTextWidth(bounds().width());
    return QSizeF(bounds().width(), doc_->size().height());
}

QString WebView::plainText() const { return doc_->toPlainText(); }

// Example: content 1000 high in bounds 600 high gives 400; content shorter than the bounds gives
// 0.
double WebView::maxOffset() const { return std::max(0.0, contentSize().height() - bounds().height()); }

void WebView::setContentOffset(const QPointF &offset)
{
    offsetY_ = std::clamp(offset.y(), 0.0, maxOffset());
    setNeedsDisplay();
}

void WebView::layoutSubviews()
{
    doc_->setTextWidth(bounds().width());
    offsetY_ = std::clamp(offsetY_, 0.0, maxOffset());
}

// The painter is shifted up by the offset, and the context clip keeps drawing to the visible strip
// of the document.
void WebView::draw(QPainter &painter, const QRectF &)
{
    const QRectF b = bounds();
    if (doc_->textWidth() != b.width())
        doc_->setTextWidth(b.width());
    painter.save();
    painter.setClipRect(b);
    painter.translate(b.left(), b.top() - offsetY_);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, offsetY_, b.width(), b.height());
    context.palette.setColor(QPalette::Text, Qt::black);
    doc_->documentLayout()->draw(&painter, context);
    painter.restore();
}

// Only the first touch is followed.
void WebView::touchesBegan(const std::vector<Touch> &touches)
{
    touchStartY_ = touches.front().locationInView(this).y();
    touchStartOffset_ = offsetY_;
    dragging_ = false;
}

void WebView::touchesMoved(const std::vector<Touch> &touches)
{
    const double y = touches.front().locationInView(this).y();
    if (!dragging_ && std::abs(y - touchStartY_) < kWebDragSlop)
        return;
    dragging_ = true;
    if (!scrollEnabled_)
        return; // an enclosing scroll view's pan takes the drag
    // Moving the finger up scrolls down: starting at offset 100, a finger moved 30 up gives 130,
    // then clamped.
    setContentOffset(QPointF(0, touchStartOffset_ - (y - touchStartY_)));
}

// Only a tap follows a link; adding the offset turns the point into document coordinates.
void WebView::touchesEnded(const std::vector<Touch> &touches)
{
    if (dragging_)
        return;
    const QPointF p = touches.front().locationInView(this) - bounds().topLeft() + QPointF(0, offsetY_);
    const QString anchor = doc_->documentLayout()->anchorAt(p);
    if (anchor.isEmpty())
        return;
    const QUrl target = doc_->baseUrl().resolved(QUrl(anchor));
    // Holds a reference to the view while the delegate runs, when a shared pointer owns it.
    auto self = weak_from_this().lock();
    if (auto d = delegate(); d && !d->shouldStartLoadWithRequest(*this, target, WebViewNavigationType::LinkClicked))
        return;
    // The delegate is asked first, and a target that is not http or https is never loaded even
    // when allowed.
    if (!isWebScheme(target))
        return;
    // ask is false because the delegate was already asked above.
    begin(target, nullptr, WebViewNavigationType::LinkClicked, false);
}

void WebView::touchesCancelled(const std::vector<Touch> &) { dragging_ = false; }

// With scrolling off or nothing to scroll, the wheel goes to View's own handling.
void WebView::wheelScrolled(const QPointF &delta)
{
    if (!scrollEnabled_ || maxOffset() <= 0)
        return View::wheelScrolled(delta);
    setContentOffset(QPointF(0, offsetY_ - delta.y()));
}

} // namespace plat
