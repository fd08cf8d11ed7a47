#pragma once

#include "platform/core/Image.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace plat {

class HttpClient;

// One caller's wait for an image. Cancelling it guarantees that its completion never runs, so a
// view that is reused for another URL cancels its old token and never shows the old picture.
class ImageLoadToken {
public:
    void cancel();
    bool isCancelled() const { return cancelled_; }
    bool isFinished() const { return finished_; }
    const QUrl &url() const { return url_; }

private:
    friend class ImageLoader;
    struct Impl;
    QUrl url_;
    std::function<void(const ImagePtr &)> completion_;
    std::weak_ptr<Impl> loader_;
    bool cancelled_ = false;
    bool finished_ = false;
};

using ImageLoadTokenPtr = std::shared_ptr<ImageLoadToken>;

// Loads images from URLs: one download per URL however many callers wait for it, decoding off
// the main thread, decoded images kept in memory up to a bound in bytes (least recently used go
// first). Used from the main thread; completions run on the main thread.
class ImageLoader {
public:
    using Completion = std::function<void(const ImagePtr &image)>; // null when it failed

    static ImageLoader &shared(); // made on first use, kept for the run

    explicit ImageLoader(qint64 memoryLimitBytes = 48LL * 1024 * 1024);
    ~ImageLoader(); // stops downloads; no completion runs afterwards
    ImageLoader(const ImageLoader &) = delete;
    ImageLoader &operator=(const ImageLoader &) = delete;

    // Calls `completion` with the image of `url`: at once when it is in memory, otherwise once
    // it is downloaded and decoded (or with null when that fails, then nothing is cached).
    ImageLoadTokenPtr load(const QUrl &url, Completion completion);
    ImageLoadTokenPtr load(const QString &url, Completion completion);

    // Stops every download; their waiters are never called (the test harness ends one test's
    // downloads with it before the next begins).
    void cancelAllDownloads();

    // The image in memory for a URL, or null.
    ImagePtr cachedImage(const QUrl &url) const;
    void clearMemory();

    void setMemoryLimit(qint64 bytes); // evicts at once when over
    qint64 memoryLimit() const;
    qint64 memoryCost() const; // bytes of the decoded images in memory
    int cachedCount() const;
    int downloadCount() const; // downloads running now

    void setTimeoutInterval(double seconds);
    // The longest picture downloaded, in bytes; a longer one fails like any other download.
    static constexpr qint64 kDefaultMaximumPictureBytes = 10LL * 1024 * 1024;
    void setMaximumPictureBytes(qint64 bytes);
    qint64 maximumPictureBytes() const;

private:
    std::shared_ptr<ImageLoadToken::Impl> d_;
};

} // namespace plat
