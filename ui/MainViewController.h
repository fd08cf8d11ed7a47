#pragma once

#include "ui/Cell.h"
#include "ui/FuUIViewViewController.h"

#include "platform/core/Image.h"
#include "platform/view/CollectionView.h"
#include "platform/core/StringConstant.h"

#include <QString>

#include <memory>
#include <vector>

namespace plat {
class Button;
class PhotoAsset;
class PhotoGroup;
class PhotoLibrary;
}

// Receives the photo picker's pictures. A picker without a delegate hands over nothing.
class MainViewControllerDelegate {
public:
    virtual ~MainViewControllerDelegate() = default;
    // The thumbnails of the chosen photos, in the grid's order.
    virtual void selectTheImg(const std::vector<plat::ImagePtr> &images) = 0;
};

// The photo picker, presented modally inside a FuNavigationViewController: the saved photos as a
// grid of 100-point squares, three to a row (one section per row), each with a tick. A tap toggles
// a photo's choice; "完成" hands the thumbnails of the chosen photos to the delegate and closes the
// picker (with nothing chosen it only closes); the back button closes it without a word.
//
// The chosen thumbnails are looked up again in the library after every change, so a photo deleted
// meanwhile is left out. "完成" waits for the lookups still running, so what is handed over is
// always exactly what is chosen at that moment.
class MainViewController : public FuUIViewViewController,
                           public plat::CollectionViewDataSource,
                           public plat::CollectionViewDelegate,
                           public CellDelegate {
public:
    static constexpr plat::StringConstant kReuseIdentifier = u"TmrCell";

    MainViewController();
    ~MainViewController() override;

    void viewDidLoad() override;

    std::shared_ptr<MainViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MainViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<plat::CollectionView> collectionview() const { return collectionview_; }

    // Where the photos come from (the device's library unless set before the view loads).
    std::shared_ptr<plat::PhotoLibrary> photoLibrary() const { return library_; }
    void setPhotoLibrary(std::shared_ptr<plat::PhotoLibrary> library) { library_ = std::move(library); }

    // What the grid holds.
    int numberOfPhotos() const { return int(photos_.size()); }
    const std::vector<std::vector<plat::ImagePtr>> &imgArr() const { return imgArr_; }
    const std::vector<std::vector<QString>> &urlArr() const { return urlArr_; }
    bool isChosen(const plat::IndexPath &indexPath) const;
    // The chosen thumbnails whose lookups have answered, in the grid's order.
    std::vector<plat::ImagePtr> selectImgs() const;
    // Whether lookups of chosen photos are still running.
    bool isLookingUp() const { return pending_ > 0; }

    // The "完成" button's action.
    void selectOk();

    // Grid
    int numberOfSectionsInCollectionView(plat::CollectionView &collectionView) override;
    int numberOfItemsInSection(plat::CollectionView &collectionView, int section) override;
    std::shared_ptr<plat::CollectionViewCell> cellForItemAtIndexPath(plat::CollectionView &collectionView,
                                                                     const plat::IndexPath &indexPath) override;
    // From a cell.
    void selectTheHeadView(Cell &cell, bool select) override;

private:
    void addGroup(const std::shared_ptr<plat::PhotoGroup> &group);
    void loadThePhotos();
    void lookUpTheChosen();
    void finish();

    std::weak_ptr<MainViewControllerDelegate> delegate_;
    std::shared_ptr<plat::PhotoLibrary> library_;
    std::shared_ptr<plat::CollectionView> collectionview_;
    std::shared_ptr<plat::Button> doneButton_;
    std::vector<std::shared_ptr<plat::PhotoGroup>> groups_;
    std::vector<std::shared_ptr<plat::PhotoAsset>> photos_;
    std::vector<std::vector<plat::ImagePtr>> imgArr_;
    std::vector<std::vector<QString>> urlArr_;
    std::vector<std::vector<bool>> selectArr_;
    // One slot per chosen photo in the grid's order: its thumbnail once its lookup has answered.
    std::vector<plat::ImagePtr> answers_;
    int lookup_ = 0;  // the current round of lookups; older answers are dropped
    int pending_ = 0; // lookups of the current round still running
    bool finishing_ = false; // "完成" tapped, waiting for the lookups
    bool finished_ = false;  // handed over or closed: later taps do nothing
};
