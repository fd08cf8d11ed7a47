#include "platform/net/ImageLoader.h"

#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/Background.h"
#include "platform/net/HttpClient.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>

#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <list>
#include <vector>

namespace plat {

QSize ImageFit::boxPixels() const
{
    return QSize(std::max(1, int(std::lround(points.width() * scale))),
                 std::max(1, int(std::lround(points.height() * scale))));
}

QSize ImageFit::pixelsFor(const QSize &source) const
{
    if (isFull() || source.isEmpty())
        return source;
    const QSize box = boxPixels();
    if (mode == Mode::Inside)
        return source.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return box;
}

namespace {

QString urlKey(const QUrl &url) { return url.toString(QUrl::FullyEncoded); }

// An absolute http or https address: the only kind the loader downloads.
bool downloadable(const QUrl &url)
{
    return url.isValid() && !url.isRelative()
           && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString imageKey(const QString &url, const ImageFit &fit)
{
    if (fit.isFull())
        return QStringLiteral("full ") + url;
    const QSize box = fit.boxPixels();
    return QStringLiteral("%1x%2/%3/%4 ").arg(box.width()).arg(box.height()).arg(int(fit.mode)).arg(fit.scale) + url;
}

QString bytesKey(const QString &url) { return QStringLiteral("bytes ") + url; }

// Decodes `data` and brings it to the fit's size (on a pool thread): the whole picture scaled to
// the box, or scaled to cover it and cut to it, in a format the painter copies as it stands.
QImage decodeTo(const QByteArray &data, const ImageFit &fit)
{
    QBuffer buffer;
    QImageReader reader;
    readPicture(reader, buffer, data);
    reader.setAutoTransform(true);
    const QSize source = reader.size();
    QImage pixels;
    if (!fit.isFull() && source.isValid() && fit.mode != ImageFit::Mode::Cover) {
        const QSize target = fit.pixelsFor(source);
        // Readers that shrink while decoding (JPEG) do it in one step.
        if (reader.supportsOption(QImageIOHandler::ScaledSize) && target.width() < source.width()
            && target.height() < source.height())
            reader.setScaledSize(target);
    }
    if (!reader.read(&pixels) || pixels.isNull())
        return QImage();
    if (!fit.isFull()) {
        const QSize box = fit.boxPixels();
        switch (fit.mode) {
        case ImageFit::Mode::Stretch:
        case ImageFit::Mode::Inside: {
            const QSize target = fit.pixelsFor(source.isValid() ? source : pixels.size());
            if (pixels.size() != target)
                pixels = smoothlyScaled(pixels, target);
            break;
        }
        case ImageFit::Mode::Cover: {
            const QSize cover = pixels.size().scaled(box, Qt::KeepAspectRatioByExpanding);
            if (cover != pixels.size())
                pixels = smoothlyScaled(pixels, cover);
            pixels = pixels.copy(QRect(QPoint((cover.width() - box.width()) / 2, (cover.height() - box.height()) / 2), box));
            break;
        }
        }
    }
    const QImage::Format format = pixels.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (pixels.format() != format)
        pixels = pixels.convertToFormat(format);
    if (!fit.isFull())
        pixels.setDevicePixelRatio(fit.scale);
    return pixels;
}

// Pictures decode one at a time on a thread of their own: the full-size pixels of one picture are
// alive at once, not one picture's for each thread of the global pool. The application's end
// drops what waits and waits for the decode under way, which reads with the image plugins that
// end then.
QThreadPool &decodePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        qAddPostRoutine([] {
            decodePool().clear();
            decodePool().waitForDone();
        });
        return p;
    }();
    return *pool;
}

// Hands the freed pages of the decodes back to the system once none is left to run.
void trimAfterDecodes()
{
#if defined(__GLIBC__)
    QThreadPool &pool = decodePool();
    pool.start([] { malloc_trim(0); });
#endif
}

} // namespace

struct ImageLoadToken::Impl : std::enable_shared_from_this<ImageLoadToken::Impl> {
    struct Download {
        HttpOperationPtr operation;
        std::vector<ImageLoadTokenPtr> waiters;
    };
    struct Decode {
        QString url;
        std::vector<ImageLoadTokenPtr> waiters;
    };
    struct Entry {
        ImagePtr image; // a picture at one size, or
        QByteArray bytes; // the downloaded bytes of a URL
        qint64 cost = 0;
        std::list<QString>::iterator position;
    };

    HttpClient client;
    // Receiver of decoded pictures; deleted later, so that no handler deletes what runs it.
    struct DeleteLater {
        void operator()(QObject *object) const
        {
            if (QCoreApplication::instance())
                object->deleteLater();
            else
                delete object;
        }
    };
    std::unique_ptr<QObject, DeleteLater> context{new QObject};
    QHash<QString, Download> downloads; // by URL
    QHash<QString, Decode> decodes; // by picture key
    QHash<QString, Entry> cache; // pictures and bytes
    std::list<QString> recent; // most recently used first
    ObserverToken memoryWarnings;
    qint64 limit = 0;
    qint64 cost = 0;
    int images = 0;

    Entry *lookup(const QString &key)
    {
        auto it = cache.find(key);
        if (it == cache.end())
            return nullptr;
        recent.splice(recent.begin(), recent, it->position);
        return &*it;
    }

    void insert(const QString &key, Entry entry)
    {
        remove(key);
        if (entry.cost > limit)
            return;
        recent.push_front(key);
        entry.position = recent.begin();
        cost += entry.cost;
        images += entry.image ? 1 : 0;
        cache.insert(key, std::move(entry));
        evict();
    }

    void remove(const QString &key)
    {
        auto it = cache.find(key);
        if (it == cache.end())
            return;
        cost -= it->cost;
        images -= it->image ? 1 : 0;
        recent.erase(it->position);
        cache.erase(it);
    }

    void evict()
    {
        while (cost > limit && !recent.empty())
            remove(recent.back());
    }

    void clear()
    {
        cache.clear();
        recent.clear();
        cost = 0;
        images = 0;
    }

    // The token waits for its picture: from memory, from bytes in memory, or from a download.
    // A fetch waits for the bytes only.
    void want(const ImageLoadTokenPtr &token)
    {
        const QString url = urlKey(token->url_);
        if (token->bytesOnly_) {
            if (lookup(bytesKey(url)))
                deliver(token, nullptr);
            else
                download(url, token);
            return;
        }
        const QString key = imageKey(url, token->fit_);
        if (Entry *entry = lookup(key)) {
            const ImagePtr image = entry->image;
            lookup(bytesKey(url)); // the bytes stay as long as a size of them is used
            deliver(token, image);
            return;
        }
        if (auto running = decodes.find(key); running != decodes.end()) {
            running->waiters.push_back(token);
            return;
        }
        if (Entry *entry = lookup(bytesKey(url))) {
            decode(url, key, entry->bytes, token->fit_, {token});
            return;
        }
        download(url, token);
    }

    // One download per URL, however many wait for it.
    void download(const QString &url, const ImageLoadTokenPtr &token)
    {
        const bool running = downloads.contains(url);
        downloads[url].waiters.push_back(token);
        if (!running)
            start(url, token->url_);
    }

    void start(const QString &url, const QUrl &address)
    {
        const std::weak_ptr<Impl> weak = weak_from_this();
        HttpRequest request = client.request("GET", QString::fromLatin1(address.toEncoded()));
        request.setRawHeader("Accept", "image/*;q=0.8");
        downloads[url].operation = client.startPlainOperation(
            request,
            [weak, url](const HttpOperationPtr &, const QByteArray &data) {
                if (auto self = weak.lock())
                    self->downloaded(url, data);
            },
            [weak, url](const HttpOperationPtr &, const HttpError &) {
                if (auto self = weak.lock())
                    self->downloaded(url, QByteArray());
            });
    }

    // Hands the bytes to a decode per size asked; a failed download fails its waiters.
    void downloaded(const QString &url, const QByteArray &data)
    {
        const auto self = shared_from_this(); // a completion may drop the loader
        auto it = downloads.find(url);
        if (it == downloads.end())
            return;
        const std::vector<ImageLoadTokenPtr> waiters = std::move(it->waiters);
        downloads.erase(it);
        if (data.isEmpty()) {
            for (const auto &token : waiters)
                deliver(token, nullptr);
            return;
        }
        insert(bytesKey(url), Entry{nullptr, data, data.size(), {}});
        QHash<QString, std::vector<ImageLoadTokenPtr>> bySize;
        std::vector<QString> order;
        for (const auto &token : waiters) {
            if (token->bytesOnly_) {
                deliver(token, nullptr);
                continue;
            }
            if (token->cancelled_ || token->finished_)
                continue;
            const QString key = imageKey(url, token->fit_);
            if (!bySize.contains(key))
                order.push_back(key);
            bySize[key].push_back(token);
        }
        for (const QString &key : order) {
            auto &group = bySize[key];
            const ImageFit fit = group.front()->fit_;
            if (auto running = decodes.find(key); running != decodes.end())
                running->waiters.insert(running->waiters.end(), group.begin(), group.end());
            else
                decode(url, key, data, fit, std::move(group));
        }
    }

    void decode(const QString &url, const QString &key, const QByteArray &data, const ImageFit &fit,
                std::vector<ImageLoadTokenPtr> waiters)
    {
        decodes[key] = Decode{url, std::move(waiters)};
        const std::weak_ptr<Impl> weak = weak_from_this();
        const double scale = fit.isFull() ? 1.0 : fit.scale;
        runInBackground(&decodePool(), context.get(), [data, fit] { return decodeTo(data, fit); },
                        [weak, key, scale](const QImage &pixels) {
                            if (auto self = weak.lock())
                                self->decoded(key, pixels.isNull() ? nullptr : Image::fromQImage(pixels, scale));
                        });
    }

    void decoded(const QString &key, const ImagePtr &image)
    {
        const auto self = shared_from_this();
        auto it = decodes.find(key);
        if (it == decodes.end())
            return; // given up with every download (cancelAllDownloads)
        if (image)
            insert(key, Entry{image, {}, image->pixels().sizeInBytes(), {}});
        const std::vector<ImageLoadTokenPtr> waiters = std::move(it->waiters);
        if (!image)
            remove(bytesKey(it->url)); // not a picture: the next ask downloads again
        decodes.erase(it);
        if (decodes.isEmpty())
            trimAfterDecodes();
        for (const auto &token : waiters)
            deliver(token, image);
    }

    static void deliver(const ImageLoadTokenPtr &token, const ImagePtr &image)
    {
        if (token->cancelled_ || token->finished_)
            return;
        token->finished_ = true;
        auto completion = std::move(token->completion_);
        token->completion_ = nullptr;
        if (completion)
            completion(image);
    }

    // A download that nobody waits for any more stops; a decode runs on (its picture is kept).
    void cancelled(const ImageLoadToken *token)
    {
        const QString url = urlKey(token->url_);
        if (auto it = decodes.find(imageKey(url, token->fit_)); it != decodes.end())
            std::erase_if(it->waiters, [](const ImageLoadTokenPtr &t) { return t->cancelled_; });
        auto it = downloads.find(url);
        if (it == downloads.end())
            return;
        auto &waiters = it->waiters;
        std::erase_if(waiters, [](const ImageLoadTokenPtr &t) { return t->cancelled_; });
        if (!waiters.empty())
            return;
        HttpOperationPtr operation = it->operation;
        downloads.erase(it);
        if (operation)
            operation->cancel();
    }
};

void ImageLoadToken::cancel()
{
    if (cancelled_ || finished_)
        return;
    cancelled_ = true;
    completion_ = nullptr;
    if (auto loader = loader_.lock())
        loader->cancelled(this);
}

ImageLoader &ImageLoader::shared()
{
    static ImageLoader *instance = new ImageLoader;
    return *instance;
}

ImageLoader::ImageLoader(qint64 memoryLimitBytes) : d_(std::make_shared<ImageLoadToken::Impl>())
{
    d_->limit = memoryLimitBytes;
    d_->client.setMaximumResponseBytes(kDefaultMaximumPictureBytes);
    d_->client.setRedirects(HttpRequest::Redirects::AnyHost); // pictures may live on other hosts
    const std::weak_ptr<ImageLoadToken::Impl> weak = d_;
    d_->memoryWarnings = NotificationCenter::defaultCenter().addObserver(
        d_, ApplicationDidReceiveMemoryWarningNotification, [weak](const Notification &) {
            if (auto d = weak.lock())
                d->clear();
        });
}

ImageLoader::~ImageLoader()
{
    NotificationCenter::defaultCenter().removeObserver(d_->memoryWarnings);
    cancelAllDownloads();
}

void ImageLoader::cancelAllDownloads()
{
    const auto downloads = std::move(d_->downloads);
    const auto decodes = std::move(d_->decodes);
    d_->downloads.clear();
    d_->decodes.clear();
    d_->client.cancelAllOperations();
    const auto drop = [](const std::vector<ImageLoadTokenPtr> &waiters) {
        for (const auto &token : waiters) {
            token->cancelled_ = true;
            token->completion_ = nullptr;
        }
    };
    for (const auto &download : downloads)
        drop(download.waiters);
    for (const auto &decode : decodes)
        drop(decode.waiters);
}

ImageLoadTokenPtr ImageLoader::load(const QString &url, Completion completion)
{
    return load(urlFromEncoded(url), ImageFit(), std::move(completion));
}

ImageLoadTokenPtr ImageLoader::load(const QUrl &url, Completion completion)
{
    return load(url, ImageFit(), std::move(completion));
}

ImageLoadTokenPtr ImageLoader::load(const QUrl &url, const ImageFit &fit, Completion completion)
{
    auto token = std::make_shared<ImageLoadToken>();
    token->url_ = url;
    token->fit_ = fit;
    token->completion_ = std::move(completion);
    token->loader_ = d_;

    if (!downloadable(url)) {
        // Nothing to fetch: fail as a download would, later and on the main loop.
        dispatchMain([token, weak = std::weak_ptr<ImageLoadToken::Impl>(d_)] {
            if (weak.lock())
                ImageLoadToken::Impl::deliver(token, nullptr);
        });
        return token;
    }
    d_->want(token);
    return token;
}

ImageLoadTokenPtr ImageLoader::fetch(const QUrl &url)
{
    auto token = std::make_shared<ImageLoadToken>();
    token->url_ = url;
    token->bytesOnly_ = true;
    token->loader_ = d_;
    if (!downloadable(url))
        token->finished_ = true; // nothing to fetch; the load that follows fails
    else
        d_->want(token);
    return token;
}

ImagePtr ImageLoader::cachedImage(const QUrl &url, const ImageFit &fit) const
{
    auto *entry = d_->lookup(imageKey(urlKey(url), fit));
    return entry ? entry->image : nullptr;
}

void ImageLoader::clearMemory() { d_->clear(); }

void ImageLoader::setMemoryLimit(qint64 bytes)
{
    d_->limit = std::max<qint64>(0, bytes);
    d_->evict();
}

qint64 ImageLoader::memoryLimit() const { return d_->limit; }
qint64 ImageLoader::memoryCost() const { return d_->cost; }
int ImageLoader::cachedCount() const { return d_->images; }
int ImageLoader::downloadCount() const { return int(d_->downloads.size() + d_->decodes.size()); }
void ImageLoader::setTimeoutInterval(double seconds) { d_->client.setTimeoutInterval(seconds); }
void ImageLoader::setMaximumPictureBytes(qint64 bytes) { d_->client.setMaximumResponseBytes(bytes); }
qint64 ImageLoader::maximumPictureBytes() const { return d_->client.maximumResponseBytes(); }

} // namespace plat
