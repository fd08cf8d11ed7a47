#pragma once

#include "platform/device/DeviceError.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

// One photo of the library: a PNG or JPEG file.
class PhotoAsset {
public:
    static constexpr int kThumbnailSize = 150; // pixels, square

    PhotoAsset(QString path, QDateTime date, QImage thumbnail)
        : path_(std::move(path)), date_(std::move(date)), thumbnail_(std::move(thumbnail)) {}

    QString path() const { return path_; }
    // The address that finds this asset again (assetForURL).
    QUrl url() const { return QUrl::fromLocalFile(path_); }
    QDateTime date() const { return date_; }
    // A square picture of the photo's centre, kThumbnailSize wide.
    QImage thumbnail() const { return thumbnail_; }
    // The whole photo, decoded on each call.
    QImage fullImage() const;

    // Reads the file's date and makes its thumbnail (slow: call off the main thread); null for
    // a file that is not a PNG or JPEG picture.
    static std::shared_ptr<PhotoAsset> load(const QString &path);
    static QImage makeThumbnail(const QString &path);

private:
    QString path_;
    QDateTime date_;
    QImage thumbnail_;
};

// The one group of saved photos, as found when it was enumerated.
class PhotoGroup {
public:
    PhotoGroup(QString name, std::vector<std::shared_ptr<PhotoAsset>> assets)
        : name_(std::move(name)), assets_(std::move(assets)) {}
    QString name() const { return name_; }
    int numberOfAssets() const { return int(assets_.size()); }
    // Newest first (by file time, then by name); each file once.
    const std::vector<std::shared_ptr<PhotoAsset>> &assets() const { return assets_; }

private:
    QString name_;
    std::vector<std::shared_ptr<PhotoAsset>> assets_;
};

// The device's photos: the files of one folder, the person's Pictures folder unless the
// environment variable QORVANE_PICTURES or the user defaults key "photos/folder" names
// another (in that order). Reading, thumbnails and saving run off the main thread; every
// answer comes on the main thread. Answers do not need the library object to stay. The
// reading methods are virtual so that a caller can be given another source of photos.
class PhotoLibrary {
public:
    using GroupBlock = std::function<void(std::shared_ptr<PhotoGroup> group)>;
    using FailureBlock = std::function<void(const DeviceError &error)>;
    using AssetBlock = std::function<void(std::shared_ptr<PhotoAsset> asset)>;
    using SaveBlock = std::function<void(const QUrl &assetURL, const DeviceError &error)>;

    virtual ~PhotoLibrary() = default;

    static QString picturesFolder();

    // The saved-photos group once (a missing folder is an empty group); failure when the
    // folder exists but cannot be read.
    virtual void enumerateSavedPhotos(GroupBlock groupBlock, FailureBlock failureBlock);
    // The asset at `url`, or null when it is not a photo of the library (any more).
    virtual void assetForURL(const QUrl &url, AssetBlock resultBlock);
    // Adds the picture to the library as a JPEG file.
    void writeImageToSavedPhotosAlbum(const QImage &image, SaveBlock completion);
};

} // namespace plat
