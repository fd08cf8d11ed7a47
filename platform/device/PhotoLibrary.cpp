/*
 * Backs the photo library with the PNG and JPEG files of one folder. Listing, lookup by URL and
 * saving each capture their inputs, run on Qt's global thread pool, and post the answer back with
 * dispatchMain. PhotoAsset::load is the step that listing and lookup share: it filters files by
 * suffix, builds a centred square thumbnail, and records the canonical path and the modification
 * time that the listing sorts by.
 */
#include "platform/device/PhotoLibrary.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Image.h"
#include "platform/core/OwnFiles.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <mutex>

namespace plat {

namespace {
// Suffixes are compared after lowercasing, so "IMG.JPG" counts.
constexpr QLatin1StringView kPhotoSuffixes[] = {QLatin1StringView("png"), QLatin1StringView("jpg"),
                                                QLatin1StringView("jpeg")};

// All photo errors share one domain and one code; only the text differs.
DeviceError photoError(const QString &text) { return {kPhotoErrorDomain, -3311, text}; }

bool isPhotoFile(const QFileInfo &info)
{
    const QString suffix = info.suffix().toLower();
    return info.isFile() && std::find(std::begin(kPhotoSuffixes), std::end(kPhotoSuffixes), suffix) != std::end(kPhotoSuffixes);
}

// Each request is a separate pool task, so answers to different requests may arrive in any order.
void runInBackground(std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); }
} // namespace

QImage PhotoAsset::fullImage() const
{
    QImageReader reader(path_);
    // Applies the image's orientation metadata, so the decoded picture is upright.
    reader.setAutoTransform(true);
    return reader.read();
}

QImage PhotoAsset::makeThumbnail(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Decode at a reduced size only for JPEG, whose decoder scales as it decodes, keeping the
    // aspect; others are scaled below from the whole picture.
    const QByteArray format = reader.format();
    if ((format == "jpeg" || format == "jpg") && size.isValid() && size.width() > 0 && size.height() > 0) {
        // This scale brings the shorter side down to kThumbnailSize. Example: a 4000x3000 JPEG
        // gives 150/3000 = 0.05 and decodes at 200x150. A picture with a scale of 1 or more is
        // decoded whole.
        const double scale = double(kThumbnailSize) / std::min(size.width(), size.height());
        if (scale < 1.0)
            reader.setScaledSize(QSize(std::max(kThumbnailSize, int(size.width() * scale + 0.5)),
                                       std::max(kThumbnailSize, int(size.height() * scale + 0.5))));
    }
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    // Scales the picture to cover the square and then crops its centre. Example: 200x150 stays
    // 200x150 and is cut at offset (25, 0).
    const QImage covered = smoothlyScaled(image, QSize(kThumbnailSize, kThumbnailSize), Qt::KeepAspectRatioByExpanding);
    return covered.copy((covered.width() - kThumbnailSize) / 2, (covered.height() - kThumbnailSize) / 2,
                        kThumbnailSize, kThumbnailSize);
}

std::shared_ptr<PhotoAsset> PhotoAsset::load(const QString &path)
{
    const QFileInfo info(path);
    // Non-files and other suffixes are rejected before any decoding.
    if (!isPhotoFile(info))
        return nullptr;
    QImage thumbnail = makeThumbnail(path);
    if (thumbnail.isNull())
        return nullptr; // not a picture after all
    // The canonical path, with symbolic links resolved, is the asset's path; duplicate detection
    // and assetForURL compare against it.
    return std::make_shared<PhotoAsset>(info.canonicalFilePath(), info.lastModified(), std::move(thumbnail));
}

QString PhotoLibrary::picturesFolder()
{
    const QString env = qEnvironmentVariable("QORVANE_PICTURES");
    if (!env.isEmpty())
        return env;
    const QString setting = UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("photos/folder"));
    if (!setting.isEmpty())
        return setting;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

void PhotoLibrary::enumerateSavedPhotos(GroupBlock groupBlock, FailureBlock failureBlock)
{
    const QString folder = picturesFolder();
    runInBackground([folder, groupBlock = std::move(groupBlock), failureBlock = std::move(failureBlock)] {
        const QDir dir(folder);
        // Only an existing folder that cannot be read is a failure. A missing folder lists no
        // entries and gives an empty group.
        if (dir.exists() && !QFileInfo(folder).isReadable()) {
            dispatchMain([failureBlock, folder] {
                if (failureBlock)
                    failureBlock(photoError(QStringLiteral("无法读取照片: ") + folder));
            });
            return;
        }
        std::vector<std::shared_ptr<PhotoAsset>> assets;
        QSet<QString> seen;
        // The name order only makes the scan repeatable; the final order comes from the sort
        // below.
        const auto entries = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo &info : entries) {
            // seen holds canonical paths, so two links to one file produce one asset.
            if (!isPhotoFile(info) || seen.contains(info.canonicalFilePath()))
                continue;
            seen.insert(info.canonicalFilePath());
            if (auto asset = PhotoAsset::load(info.filePath()))
                assets.push_back(std::move(asset));
        }
        // Newest modification time comes first, and equal times fall back to ascending path, so
        // "a.jpg" comes before "b.jpg".
        std::stable_sort(assets.begin(), assets.end(), [](const auto &a, const auto &b) {
            if (a->date() != b->date())
                return a->date() > b->date();
            return a->path() < b->path();
        });
        auto group = std::make_shared<PhotoGroup>(QStringLiteral("相机胶卷"), std::move(assets));
        dispatchMain([groupBlock, group] {
            if (groupBlock)
                groupBlock(group);
        });
    });
}

void PhotoLibrary::assetForURL(const QUrl &url, AssetBlock resultBlock)
{
    // The folder is resolved on the calling thread. A folder that does not exist resolves to an
    // empty string, and every lookup then answers null.
    const QString folder = QFileInfo(picturesFolder()).canonicalFilePath();
    runInBackground([url, folder, resultBlock = std::move(resultBlock)] {
        std::shared_ptr<PhotoAsset> asset;
        // The file's parent, once resolved, must equal the folder exactly, so files in subfolders
        // are refused.
        const QFileInfo info(url.toLocalFile());
        // Only files of the library's own folder.
        if (url.isLocalFile() && !folder.isEmpty() && info.exists() &&
            QFileInfo(info.canonicalPath()).canonicalFilePath() == folder)
            asset = PhotoAsset::load(info.filePath());
        // Always answers: with null when the URL is not a local file, lies outside the folder, or
        // fails to load.
        dispatchMain([resultBlock, asset] {
            if (resultBlock)
                resultBlock(asset);
        });
    });
}

void PhotoLibrary::writeImageToSavedPhotosAlbum(const QImage &image, SaveBlock completion)
{
    // The folder is read when this method is called, not when the background work runs.
    const QString folder = picturesFolder();
    runInBackground([image, folder, completion = std::move(completion)] {
        QUrl saved;
        DeviceError error;
        if (image.isNull()) {
            error = photoError(QStringLiteral("没有图片"));
        } else if (!QDir().mkpath(folder)) {
            error = photoError(QStringLiteral("无法写入照片: ") + folder);
        } else {
            // The file name stem is "IMG_" followed by the local date and time, down to
            // milliseconds.
            const QString stem = QStringLiteral("IMG_") +
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"));
            QString path = QDir(folder).filePath(stem + QStringLiteral(".jpg"));
            static std::mutex naming; // two saves in the same millisecond take two names
            std::lock_guard lock(naming);
            // A name that is taken gets _1, _2 and so on appended until one is free. The lock is
            // held until the file is written, so a concurrent save cannot pick the same name.
            for (int n = 1; QFileInfo::exists(path); ++n)
                path = QDir(folder).filePath(stem + QStringLiteral("_%1.jpg").arg(n));
            // Encoded as JPEG at quality 0.92; an empty encoding counts as a failure.
            const QByteArray jpg = ImageJPEGRepresentation(Image::fromQImage(image), 0.92);
            if (!jpg.isEmpty() && replaceFile(path, jpg))
                saved = QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath());
            else
                error = photoError(QStringLiteral("无法写入照片: ") + path);
        }
        dispatchMain([completion, saved, error] {
            if (completion)
                completion(saved, error);
        });
    });
}

} // namespace plat
