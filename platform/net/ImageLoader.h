#pragma once

#include "platform/core/Image.h"

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace plat {

class HttpClient;

// The size a picture is kept at: the box it is drawn in (points), the pixels per point where it
// is drawn, and how it fits the box. Stretch fills the box; Inside keeps the picture's shape
// within it; Cover keeps the shape, fills the box and cuts off what overflows. An empty box
// keeps the picture at its full size.
struct ImageFit {
    enum class Mode { Stretch, Inside, Cover };
    QSizeF points;
    double scale = 1.0;
    Mode mode = Mode::Stretch;

    bool isFull() const { return !(points.width() > 0 && points.height() > 0); }
    QSize boxPixels() const; // the box in pixels, at least 1 x 1
    // The pixel size of a `source`-sized picture kept for this fit.
    QSize pixelsFor(const QSize &source) const;
    bool operator==(const ImageFit &) const = default;
};

// One caller's wait for an image. Cancelling it guarantees that its completion never runs, so a
// view that is reused for another URL cancels its old token and never shows the old picture.
class ImageLoadToken {
public:
    void cancel();
    bool isCancelled() const { return cancelled_; }
    bool isFinished() const { return finished_; }
    const QUrl &url() const { return url_; }
    const ImageFit &fit() const { return fit_; }

private:
    friend class ImageLoader;
    struct Impl;
    QUrl url_;
    ImageFit fit_;
    std::function<void(const ImagePtr &)> completion_;
    std::weak_ptr<Impl> loader_;
    bool cancelled_ = false;
    bool finished_ = false;
    bool bytesOnly_ = false; // a fetch: no picture to decode
};

using ImageLoadTokenPtr = std::shared_ptr<ImageLoadToken>;

// Loads images from URLs: one download per URL however many callers wait for it and at whatever
// sizes; each picture is decoded and scaled off the main thread to the size its caller draws it
// at. Memory holds the downloaded bytes of each URL (so another size needs no new download) and
// the pictures at their sizes, together up to a bound in bytes, least recently used out first;
// a memory warning (ApplicationDidReceiveMemoryWarningNotification) empties it. Used from the
// main thread; completions run on the main thread.
class ImageLoader {
public:
    using Completion = std::function<void(const ImagePtr &image)>; // null when it failed

    static ImageLoader &shared(); // made on first use, kept for the run

    explicit ImageLoader(qint64 memoryLimitBytes = 24LL * 1024 * 1024);
    ~ImageLoader(); // stops downloads; no completion runs afterwards
    ImageLoader(const ImageLoader &) = delete;
    ImageLoader &operator=(const ImageLoader &) = delete;

    // Calls `completion` with the image of `url` at `fit`: at once when it is in memory at that
    // size, otherwise once it is downloaded (or taken from the bytes in memory) and decoded
    // (with null when that fails, then nothing is cached). The image's pixels are exactly
    // `fit.pixelsFor(source size)` with the fit's scale; without a fit, the full picture at scale 1.
    ImageLoadTokenPtr load(const QUrl &url, const ImageFit &fit, Completion completion);
    // Downloads the bytes of `url` into memory without decoding them, for a load that follows
    // (the same one download). The token is finished once they are in memory or have failed;
    // cancelling it stops a download that no load waits for.
    ImageLoadTokenPtr fetch(const QUrl &url);
    ImageLoadTokenPtr load(const QUrl &url, Completion completion);
    ImageLoadTokenPtr load(const QString &url, Completion completion);

    // Stops every download; their waiters are never called (the test harness ends one test's
    // downloads with it before the next begins).
    void cancelAllDownloads();

    // The image in memory for a URL at a fit (the full picture by default), or null.
    ImagePtr cachedImage(const QUrl &url, const ImageFit &fit = {}) const;
    void clearMemory();

    void setMemoryLimit(qint64 bytes); // evicts at once when over
    qint64 memoryLimit() const;
    qint64 memoryCost() const; // bytes in memory: downloaded bytes and decoded pixels
    int cachedCount() const; // pictures in memory, at any size
    // Pictures on their way: downloads running now, and decodes of each size asked.
    int downloadCount() const;

    void setTimeoutInterval(double seconds);
    // The longest picture downloaded, in bytes; a longer one fails like any other download.
    static constexpr qint64 kDefaultMaximumPictureBytes = 10LL * 1024 * 1024;
    void setMaximumPictureBytes(qint64 bytes);
    qint64 maximumPictureBytes() const;

private:
    std::shared_ptr<ImageLoadToken::Impl> d_;
};

} // namespace plat
