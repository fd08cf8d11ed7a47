/*
 * Runs the photo picker's grid. The library's saved-photo groups arrive one at a time through
 * addGroup, and each one rebuilds the photo list and the row tables imgArr_, urlArr_ and
 * selectArr_ that the collection view reads. A tap on a cell reaches selectTheHeadView, which
 * flips a flag in selectArr_ and starts a new lookup round; lookUpTheChosen asks the library for
 * each chosen URL, fills answers_ slot by slot and counts down pending_. selectOk finishes at once
 * when no lookup is pending; otherwise it sets finishing_, so the last answer of the current round
 * calls finish. finish hands selectImgs to the delegate and dismisses the picker, and finished_
 * keeps this from happening twice.
 */
#include "ui/MainViewController.h"

#include "platform/device/PhotoLibrary.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"

#include <QDebug>
#include <QSet>
#include <QUrl>

#include <map>

namespace {
// Photos per grid row: loadThePhotos cuts photos_ into rows of this size, and each row is one
// collection section.
constexpr int kPerRow = 3;
constexpr double kThumbnailScale = 2.0; // library thumbnails are 150 pixels: 75 points

// Returns null when the asset gives no thumbnail, so the cell shows no picture and the photo's
// slot in answers_ stays null, which selectImgs skips.
plat::ImagePtr thumbnailOf(const plat::PhotoAsset &asset)
{
    const QImage pixels = asset.thumbnail();
    return pixels.isNull() ? nullptr : plat::Image::fromQImage(pixels, kThumbnailScale);
}
} // namespace

MainViewController::MainViewController() : library_(std::make_shared<plat::PhotoLibrary>()) {}
MainViewController::~MainViewController() = default;

void MainViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("照片"));
    // Every block below holds the screen weakly, so the navigation controller, the button and the
    // library never keep the picker alive; a block that runs after the picker is gone does
    // nothing.
    auto weak = weakSelf(this);
    auto screen = [weak] { return weak.lock(); };

    setNavcontrollerDimissBlock([screen] {
        if (auto self = screen()) {
            self->finished_ = true; // closed: lookups still running hand over nothing
            self->dismissViewControllerAnimated(true);
        }
    });
    doneButton_ = plat::Button::buttonWithType(plat::ButtonType::System);
    doneButton_->setFrame(QRectF(0, 0, 50, 23));
    doneButton_->setTitle(QStringLiteral("完成"));
    doneButton_->addTarget([screen](plat::Control &) { if (auto self = screen()) self->selectOk(); },
                           plat::ControlEventTouchUpInside);
    navigationItem().setRightBarButtonItem(plat::BarButtonItem::withCustomView(doneButton_));

    auto layout = std::make_shared<plat::CollectionViewFlowLayout>();
    layout->itemSize = QSizeF(100, 100);
    layout->sectionInset = plat::EdgeInsets{};
    collectionview_ = std::make_shared<plat::CollectionView>(view()->bounds(), layout);
    collectionview_->setBackgroundColor(plat::Color::clearColor());
    collectionview_->registerClass([] { return Cell::initWithFrame(QRectF(0, 0, 100, 100)); }, kReuseIdentifier);
    auto self = sharedSelf(this);
    collectionview_->setDataSource(self);
    collectionview_->setDelegate(self);
    view()->addSubview(collectionview_);

    // With the library set to null the grid stays empty and nothing is enumerated.
    if (!library_)
        return;
    // A group may be reported more than once, and addGroup drops the repeats; an enumeration error
    // is only logged, and the grid keeps what it already has.
    library_->enumerateSavedPhotos(
        [screen](std::shared_ptr<plat::PhotoGroup> group) {
            if (auto self = screen())
                self->addGroup(group);
        },
        [](const plat::DeviceError &error) {
            qWarning().noquote() << "photos:" << error.domain << error.code << error.localizedDescription;
        });
}

void MainViewController::addGroup(const std::shared_ptr<plat::PhotoGroup> &group)
{
    // A group reported again (or the end of the enumeration, reported as no group) adds nothing.
    if (!group || std::find(groups_.begin(), groups_.end(), group) != groups_.end())
        return;
    groups_.push_back(group);
    loadThePhotos();
}

void MainViewController::loadThePhotos()
{
    // Rebuilt from every group found so far; a photo that two groups list shows once, and a
    // photo chosen before a later group came keeps its choice.
    std::map<QString, bool> chosen;
    // Choices are remembered by URL because the rebuild below may move a photo to another row and
    // column.
    for (size_t r = 0; r < urlArr_.size(); ++r)
        for (size_t i = 0; i < urlArr_[r].size(); ++i)
            if (selectArr_[r][i])
                chosen[urlArr_[r][i]] = true;

    // Photos are gathered in group order and then asset order, and the URL string is what makes
    // two entries the same photo.
    photos_.clear();
    QSet<QString> seen;
    for (const auto &group : groups_)
        for (const auto &asset : group->assets()) {
            if (!asset)
                continue;
            const QString address = asset->url().toString();
            if (seen.contains(address))
                continue;
            seen.insert(address);
            photos_.push_back(asset);
        }

    imgArr_.clear();
    urlArr_.clear();
    selectArr_.clear();
    // The row count rounds up: 7 photos give (7 + 2) / 3 = 3 rows, and the last row holds one
    // photo.
    const size_t rows = (photos_.size() + kPerRow - 1) / kPerRow;
    for (size_t r = 0; r < rows; ++r) {
        std::vector<plat::ImagePtr> pictures;
        std::vector<QString> addresses;
        std::vector<bool> flags;
        // Row r covers the photos from r*3 up to the smaller of (r+1)*3 and the photo count.
        for (size_t i = r * kPerRow; i < std::min(photos_.size(), (r + 1) * kPerRow); ++i) {
            const QString address = photos_[i]->url().toString();
            pictures.push_back(thumbnailOf(*photos_[i]));
            addresses.push_back(address);
            flags.push_back(chosen.count(address) > 0);
        }
        imgArr_.push_back(std::move(pictures));
        urlArr_.push_back(std::move(addresses));
        selectArr_.push_back(std::move(flags));
    }
    if (collectionview_)
        collectionview_->reloadData();
    // Carried-over choices are looked up in a new round, because the rebuild may have reordered
    // their slots and answers from the old round would land in the wrong places.
    if (!chosen.empty())
        lookUpTheChosen();
}

bool MainViewController::isChosen(const plat::IndexPath &indexPath) const
{
    // An index path that is out of range counts as not chosen rather than failing.
    if (indexPath.section < 0 || size_t(indexPath.section) >= selectArr_.size())
        return false;
    const auto &row = selectArr_[size_t(indexPath.section)];
    return indexPath.item() >= 0 && size_t(indexPath.item()) < row.size() && row[size_t(indexPath.item())];
}

std::vector<plat::ImagePtr> MainViewController::selectImgs() const
{
    std::vector<plat::ImagePtr> out;
    // Slots still waiting, and slots whose photo the library no longer has, hold null and are
    // skipped, so the result keeps grid order among the lookups that have answered.
    for (const auto &image : answers_)
        if (image)
            out.push_back(image);
    return out;
}

int MainViewController::numberOfSectionsInCollectionView(plat::CollectionView &) { return int(imgArr_.size()); }

int MainViewController::numberOfItemsInSection(plat::CollectionView &, int section)
{
    return section >= 0 && size_t(section) < imgArr_.size() ? int(imgArr_[size_t(section)].size()) : 0;
}

std::shared_ptr<plat::CollectionViewCell> MainViewController::cellForItemAtIndexPath(plat::CollectionView &collectionView,
                                                                                     const plat::IndexPath &indexPath)
{
    auto cell = std::dynamic_pointer_cast<Cell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(kReuseIdentifier, indexPath));
    // Falls back to a new cell when dequeueing gives none or gives a cell of another class.
    if (!cell)
        cell = Cell::initWithFrame(QRectF(0, 0, 100, 100));
    plat::ImagePtr picture;
    if (indexPath.section >= 0 && size_t(indexPath.section) < imgArr_.size()) {
        const auto &row = imgArr_[size_t(indexPath.section)];
        if (indexPath.item() >= 0 && size_t(indexPath.item()) < row.size())
            picture = row[size_t(indexPath.item())];
    }
    // The image is set even when it is null, so a reused cell drops the picture of its previous
    // item.
    cell->img()->setImage(picture);
    cell->setSelect(isChosen(indexPath));
    // The cell reports its taps back through selectTheHeadView.
    cell->setDelegate(sharedSelf(this));
    return cell;
}

void MainViewController::selectTheHeadView(Cell &cell, bool select)
{
    // Once finishing or finished, selectArr_ stays frozen, so the tap is undone on the cell to
    // keep its tick matching the flag.
    if (finishing_ || finished_) {
        cell.setSelect(!select); // the choice is already being handed over
        return;
    }
    // The cell's position is asked of the collection view, since a reused cell carries no index; a
    // cell that is not in the grid is ignored.
    const auto indexPath = collectionview_ ? collectionview_->indexPathForCell(cell) : std::nullopt;
    if (!indexPath || indexPath->section < 0 || size_t(indexPath->section) >= selectArr_.size())
        return;
    auto &row = selectArr_[size_t(indexPath->section)];
    if (indexPath->item() < 0 || size_t(indexPath->item()) >= row.size())
        return;
    row[size_t(indexPath->item())] = select;
    lookUpTheChosen();
}

void MainViewController::lookUpTheChosen()
{
    // Each change starts a new round, and the answer block ignores answers from older rounds, so a
    // slow answer cannot fill a slot in the new order.
    const int round = ++lookup_;
    answers_.clear();
    std::vector<QString> addresses;
    for (size_t r = 0; r < selectArr_.size(); ++r)
        for (size_t i = 0; i < selectArr_[r].size(); ++i)
            if (selectArr_[r][i])
                addresses.push_back(urlArr_[r][i]);
    // There is one slot per chosen URL in grid order, so the order the delegate gets does not
    // depend on the order the answers arrive.
    answers_.resize(addresses.size());
    pending_ = int(addresses.size());
    // Without a library nothing can answer, so no lookup counts as pending and selectOk finishes
    // at once.
    if (!library_) {
        pending_ = 0;
        return;
    }
    auto weak = weakSelf(this);
    for (size_t slot = 0; slot < addresses.size(); ++slot) {
        // slot is the index into addresses: chosen items at (0,2) and (1,0) ask slots 0 and 1,
        // whatever order the answers come in.
        library_->assetForURL(QUrl(addresses[slot]), [weak, round, slot](std::shared_ptr<plat::PhotoAsset> asset) {
            auto self = weak.lock();
            if (!self || round != self->lookup_ || slot >= self->answers_.size())
                return;
            // A photo the library no longer has is left out.
            if (asset)
                self->answers_[slot] = thumbnailOf(*asset);
            // Every answer of the current round counts down, even one with no asset; the last one
            // completes a finish that selectOk put off.
            if (--self->pending_ == 0 && self->finishing_)
                self->finish();
        });
    }
}

void MainViewController::selectOk()
{
    if (finished_ || finishing_)
        return;
    // finishing_ makes the last lookup answer call finish, so the pictures handed over match the
    // choice at this moment.
    if (pending_ > 0) {
        finishing_ = true;
        return;
    }
    finish();
}

void MainViewController::finish()
{
    // Cleared first, so that a picker left open for lack of a delegate can be finished by a later
    // tap.
    finishing_ = false;
    if (finished_)
        return;
    auto keep = shared_from_this(); // the delegate may let go of the picker
    const auto images = selectImgs();
    // When nothing is chosen, or the library no longer has any of the chosen photos, the picker
    // closes without calling the delegate.
    if (images.empty()) {
        finished_ = true;
        dismissViewControllerAnimated(true);
        return;
    }
    auto delegate = delegate_.lock();
    if (!delegate)
        return; // nobody to hand the pictures to: the picker stays
    finished_ = true;
    // finished_ is already set here, so a tap that comes while the delegate is handling the
    // pictures does nothing.
    delegate->selectTheImg(images);
    dismissViewControllerAnimated(true);
}
