#pragma once

#include "platform/core/Image.h"
#include "platform/view/NavigationController.h"
#include "platform/core/StringConstant.h"

#include <QString>

#include <map>
#include <memory>

namespace plat {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

// What was picked: "UIImagePickerControllerOriginalImage" and, with allowsEditing,
// "UIImagePickerControllerEditedImage" (the centre square of the picture).
using ImagePickerInfo = std::map<QString, ImagePtr>;
inline constexpr plat::StringConstant kImagePickerOriginalImage = u"UIImagePickerControllerOriginalImage";
inline constexpr plat::StringConstant kImagePickerEditedImage = u"UIImagePickerControllerEditedImage";

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void didFinishPickingMediaWithInfo(ImagePickerController &picker, const ImagePickerInfo &info)
    {
        (void)picker;
        (void)info;
    }
    virtual void imagePickerControllerDidCancel(ImagePickerController &picker) { (void)picker; }
};

// The system's picture picker, presented modally by the caller, which dismisses it from the
// delegate's calls. The photo library source shows the library's thumbnails in a grid of
// pages (a tap picks the photo); the camera source shows the default camera's picture with a
// "拍照" button, or the photo library's grid where the machine has no camera, so that a screen
// opens the camera source without asking first. "取消" calls imagePickerControllerDidCancel.
class ImagePickerController : public NavigationController {
public:
    ImagePickerController();
    static std::shared_ptr<ImagePickerController> make();

    static bool isSourceTypeAvailable(ImagePickerSourceType type);

    ImagePickerSourceType sourceType() const { return source_; }
    void setSourceType(ImagePickerSourceType type) { source_ = type; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadView() override;

    // Called by the picker's screens.
    void pick(const QImage &image);
    void cancel();

private:
    ImagePickerSourceType source_ = ImagePickerSourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

} // namespace plat
