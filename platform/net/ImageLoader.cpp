#include "platform/net/ImageLoader.h"

#include "platform/core/Dispatch.h"
#include "platform/net/Background.h"
#include "platform/net/HttpClient.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>

#include <list>
#include <vector>

namespace plat {

namespace {
QString keyFor(const QUrl &url) { return url.toString(QUrl::FullyEncoded); }
} // namespace

struct ImageLoadToken::Impl : std::enable_shared_from_this<ImageLoadToken::Impl> {
    struct Download {
        HttpOperationPtr operation;
        std::vector<ImageLoadTokenPtr> waiters;
    };
    struct Entry {
        ImagePtr image;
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
    QHash<QString, Download> downloads;
    QHash<QString, Entry> cache;
    std::list<QString> recent; // most recently used first
    qint64 limit = 0;
    qint64 cost = 0;

    ImagePtr lookup(const QString &key)
    {
        auto it = cache.find(key);
        if (it == cache.end())
            return nullptr;
        recent.splice(recent.begin(), recent, it->position);
        return it->image;
    }

    void insert(const QString &key, const ImagePtr &image)
    {
        remove(key);
        const qint64 bytes = image->pixels().sizeInBytes();
        if (bytes > limit)
            return;
        recent.push_front(key);
        cache.insert(key, Entry{image, bytes, recent.begin()});
        cost += bytes;
        evict();
    }

    void remove(const QString &key)
    {
        auto it = cache.find(key);
        if (it == cache.end())
            return;
        cost -= it->cost;
        recent.erase(it->position);
        cache.erase(it);
    }

    void evict()
    {
        while (cost > limit && !recent.empty())
            remove(recent.back());
    }

    void start(const QString &key, const QUrl &url)
    {
        const std::weak_ptr<Impl> weak = weak_from_this();
        auto done = [weak, key](const ImagePtr &image) {
            if (auto self = weak.lock())
                self->finished(key, image);
        };
        HttpRequest request = client.request("GET", QString::fromLatin1(url.toEncoded()));
        request.setRawHeader("Accept", "image/*;q=0.8");
        downloads[key].operation = client.startPlainOperation(
            request,
            [weak, key, done](const HttpOperationPtr &, const QByteArray &data) {
                auto self = weak.lock();
                if (!self)
                    return;
                runInBackground(self->context.get(), [data] { return QImage::fromData(data); },
                                [done](const QImage &pixels) {
                                    done(pixels.isNull() ? nullptr : Image::fromQImage(pixels));
                                });
            },
            [done](const HttpOperationPtr &, const HttpError &) { done(nullptr); });
    }

    void finished(const QString &key, const ImagePtr &image)
    {
        const auto self = shared_from_this(); // a completion may drop the loader
        if (image)
            insert(key, image);
        auto it = downloads.find(key);
        if (it == downloads.end())
            return;
        const std::vector<ImageLoadTokenPtr> waiters = std::move(it->waiters);
        downloads.erase(it);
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

    void cancelled(const ImageLoadToken *token)
    {
        auto it = downloads.find(keyFor(token->url_));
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
}

ImageLoader::~ImageLoader()
{
    cancelAllDownloads();
}

void ImageLoader::cancelAllDownloads()
{
    const auto downloads = std::move(d_->downloads);
    d_->downloads.clear();
    d_->client.cancelAllOperations();
    for (const auto &download : downloads)
        for (const auto &token : download.waiters) {
            token->cancelled_ = true;
            token->completion_ = nullptr;
        }
}

ImageLoadTokenPtr ImageLoader::load(const QString &url, Completion completion)
{
    return load(urlFromEncoded(url), std::move(completion));
}

ImageLoadTokenPtr ImageLoader::load(const QUrl &url, Completion completion)
{
    auto token = std::make_shared<ImageLoadToken>();
    token->url_ = url;
    token->completion_ = std::move(completion);
    token->loader_ = d_;

    const QString key = keyFor(url);
    if (ImagePtr image = d_->lookup(key)) {
        ImageLoadToken::Impl::deliver(token, image);
        return token;
    }
    if (!url.isValid() || url.isRelative()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        // Nothing to fetch: fail as a download would, later and on the main loop.
        dispatchMain([token, weak = std::weak_ptr<ImageLoadToken::Impl>(d_)] {
            if (weak.lock())
                ImageLoadToken::Impl::deliver(token, nullptr);
        });
        return token;
    }
    const bool running = d_->downloads.contains(key);
    d_->downloads[key].waiters.push_back(token);
    if (!running)
        d_->start(key, url);
    return token;
}

ImagePtr ImageLoader::cachedImage(const QUrl &url) const { return d_->lookup(keyFor(url)); }

void ImageLoader::clearMemory()
{
    d_->cache.clear();
    d_->recent.clear();
    d_->cost = 0;
}

void ImageLoader::setMemoryLimit(qint64 bytes)
{
    d_->limit = std::max<qint64>(0, bytes);
    d_->evict();
}

qint64 ImageLoader::memoryLimit() const { return d_->limit; }
qint64 ImageLoader::memoryCost() const { return d_->cost; }
int ImageLoader::cachedCount() const { return int(d_->cache.size()); }
int ImageLoader::downloadCount() const { return int(d_->downloads.size()); }
void ImageLoader::setTimeoutInterval(double seconds) { d_->client.setTimeoutInterval(seconds); }
void ImageLoader::setMaximumPictureBytes(qint64 bytes) { d_->client.setMaximumResponseBytes(bytes); }
qint64 ImageLoader::maximumPictureBytes() const { return d_->client.maximumResponseBytes(); }

} // namespace plat
