/*
 * Presents either a paged grid of the photo library or the live camera picture as the root screen
 * of a navigation controller, and reports the chosen image to the delegate. loadView picks the
 * root screen once. Each screen reaches its picker only through its navigation controller, via
 * pickerOf, and calls pick or cancel on it. Screens and their closures refer to one another
 * weakly, so a closure that outlives its screen does nothing.
 */
#include "platform/device/ImagePickerController.h"

#include "platform/core/Dispatch.h"
#include "platform/device/CaptureDevice.h"
#include "platform/device/PhotoLibrary.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"

#include <mutex>

namespace plat {

namespace {
// Four columns of 78-point cells with 2-point gaps fill a 320-wide grid. A cell's x is 2 + column
// × 80, so the fourth column spans 242 to 320, and five rows of four cells make one 20-photo page.
constexpr int kColumns = 4;
constexpr int kPageSize = 20;
constexpr double kCell = 78;
constexpr double kGap = 2;

std::weak_ptr<ImagePickerController> pickerOf(ViewController &screen)
{
    // Returns an empty pointer when the screen is not inside an ImagePickerController.
    return std::dynamic_pointer_cast<ImagePickerController>(screen.navigationController());
}

// "取消" on the right of the screen's bar: cancels the picker.
void addCancelButton(ViewController &screen)
{
    // The screen is captured weakly, so the button's action does not keep the screen alive.
    std::weak_ptr<ViewController> weak = screen.weak_from_this();
    screen.navigationItem().setRightBarButtonItem(BarButtonItem::withTitle(QStringLiteral("取消"), BarButtonItemStyle::Plain,
                                                                           [weak](BarButtonItem &) {
        if (auto self = weak.lock())
            if (auto picker = pickerOf(*self).lock())
                picker->cancel();
    }));
}

// The library's photos, kPageSize at a time, with buttons for the pages before and after.
class PhotoGridScreen : public ViewController {
public:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color::whiteColor());
        setTitle(QStringLiteral("照片"));
        addCancelButton(*this);
        std::weak_ptr<ViewController> weak = weak_from_this();
        // The grid is five rows tall, which is exactly one page, and the status label sits over
        // its top.
        grid_ = std::make_shared<View>(QRectF(0, 64, 320, 5 * (kCell + kGap)));
        view()->addSubview(grid_);
        status_ = std::make_shared<Label>(QRectF(0, 64, 320, 40));
        status_->setTextAlignment(TextAlignment::Center);
        status_->setTextColor(Color::grayColor());
        view()->addSubview(status_);
        previous_ = Button::buttonWithType(ButtonType::System);
        previous_->setTitle(QStringLiteral("上一页"));
        previous_->setFrame(QRectF(10, 568 - 44, 90, 44));
        previous_->addTarget([weak](Control &) { if (auto s = weak.lock()) static_cast<PhotoGridScreen &>(*s).showPage(-1); },
                             ControlEventTouchUpInside);
        next_ = Button::buttonWithType(ButtonType::System);
        next_->setTitle(QStringLiteral("下一页"));
        next_->setFrame(QRectF(220, 568 - 44, 90, 44));
        next_->addTarget([weak](Control &) { if (auto s = weak.lock()) static_cast<PhotoGridScreen &>(*s).showPage(1); },
                         ControlEventTouchUpInside);
        view()->addSubview(previous_);
        view()->addSubview(next_);
        status_->setText(QStringLiteral("正在读取…"));
        // Both the result and an error end in loaded, with an error treated as an empty library.
        PhotoLibrary().enumerateSavedPhotos(
            [weak](std::shared_ptr<PhotoGroup> group) {
                if (auto s = weak.lock())
                    static_cast<PhotoGridScreen &>(*s).loaded(group);
            },
            [weak](const DeviceError &) {
                if (auto s = weak.lock())
                    static_cast<PhotoGridScreen &>(*s).loaded(nullptr);
            });
        // Draws the empty first page now, which also disables both page buttons until the photos
        // arrive.
        showPage(0);
    }

    void loaded(const std::shared_ptr<PhotoGroup> &group)
    {
        assets_ = group ? group->assets() : std::vector<std::shared_ptr<PhotoAsset>>{};
        status_->setText(assets_.empty() ? QStringLiteral("没有照片") : QString());
        // A new list always starts again at the first page.
        page_ = 0;
        showPage(0);
    }

    void showPage(int delta)
    {
        // There is at least one page, so the clamp's upper bound never drops below zero for an
        // empty library. For example, 45 photos give (45 + 19) / 20 = 3 pages, and page 2 shows
        // photos 40 to 44.
        const int pages = std::max(1, int((assets_.size() + kPageSize - 1) / kPageSize));
        page_ = std::clamp(page_ + delta, 0, pages - 1);
        // Iterates over a copy, because each removal changes the grid's list of subviews.
        for (auto &v : std::vector<std::shared_ptr<View>>(grid_->subviews()))
            v->removeFromSuperview();
        const int first = page_ * kPageSize;
        for (int i = first; i < std::min<int>(first + kPageSize, int(assets_.size())); ++i) {
            const int k = i - first;
            // k % 4 is the column and k / 4 is the row, so the sixth cell, k = 5, goes to (82,
            // 80).
            auto cell = std::make_shared<ImageView>(QRectF(kGap + (k % kColumns) * (kCell + kGap), (k / kColumns) * (kCell + kGap), kCell, kCell));
            cell->setImage(Image::fromQImage(assets_[i]->thumbnail(), 2.0));
            cell->setContentMode(ContentMode::ScaleAspectFill);
            cell->setClipsToBounds(true);
            cell->setUserInteractionEnabled(true);
            cell->setTag(i);
            std::weak_ptr<ViewController> weak = weak_from_this();
            // The asset is held weakly and its full image is read only on a tap; a tap after the
            // list was replaced does nothing.
            std::weak_ptr<PhotoAsset> asset = assets_[i];
            cell->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, asset](GestureRecognizer &) {
                auto self = weak.lock();
                auto a = asset.lock();
                if (!self || !a)
                    return;
                if (auto picker = pickerOf(*self).lock())
                    picker->pick(a->fullImage());
            }));
            grid_->addSubview(cell);
        }
        previous_->setEnabled(page_ > 0);
        next_->setEnabled(page_ + 1 < pages);
    }

private:
    std::vector<std::shared_ptr<PhotoAsset>> assets_;
    std::shared_ptr<View> grid_;
    std::shared_ptr<Label> status_;
    std::shared_ptr<Button> previous_, next_;
    int page_ = 0;
};

// The camera's latest picture and a button that takes it.
class CameraScreen : public ViewController {
public:
    ~CameraScreen() override
    {
        // Stops the capture, so no more frames are written after the screen goes.
        if (device_)
            device_->stop();
    }

    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color::blackColor());
        setTitle(QStringLiteral("拍照"));
        addCancelButton(*this);
        std::weak_ptr<ViewController> weak = weak_from_this();
        preview_ = std::make_shared<ImageView>(QRectF(0, 64, 320, 420));
        preview_->setContentMode(ContentMode::ScaleAspectFit);
        view()->addSubview(preview_);
        auto shoot = Button::buttonWithType(ButtonType::System);
        shoot->setTitle(QStringLiteral("拍照"));
        shoot->setTitleColor(Color::whiteColor());
        shoot->setFrame(QRectF(110, 568 - 70, 100, 60));
        shoot->addTarget([weak](Control &) {
            auto self = std::static_pointer_cast<CameraScreen>(weak.lock());
            if (!self)
                return;
            const QImage image = self->latest();
            // Before the first frame arrives, the button does nothing.
            if (image.isNull())
                return;
            if (auto picker = pickerOf(*self).lock())
                picker->pick(image);
        }, ControlEventTouchUpInside);
        view()->addSubview(shoot);
        device_ = CaptureDevice::defaultVideoDevice();
        if (device_) {
            // The callback captures the shared frame and not the screen, so it can store a frame
            // whatever happens to the screen; writes and reads both take the frame's mutex.
            auto frame = frame_;
            device_->start([frame, weak](const CaptureFrame &f) {
                {
                    std::lock_guard lock(frame->mutex);
                    frame->image = f.toImage();
                }
                // The preview is set on the main loop from latest(), so it shows the newest frame
                // at the moment the task runs.
                dispatchMain([weak] {
                    if (auto self = std::static_pointer_cast<CameraScreen>(weak.lock()))
                        self->preview_->setImage(Image::fromQImage(self->latest()));
                });
            });
        }
    }

    QImage latest() const
    {
        std::lock_guard lock(frame_->mutex);
        return frame_->image;
    }

private:
    struct Frame {
        std::mutex mutex;
        QImage image;
    };
    std::shared_ptr<Frame> frame_ = std::make_shared<Frame>();
    std::shared_ptr<CaptureDevice> device_;
    std::shared_ptr<ImageView> preview_;
};
} // namespace

ImagePickerController::ImagePickerController() = default;

std::shared_ptr<ImagePickerController> ImagePickerController::make() { return std::make_shared<ImagePickerController>(); }

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type)
{
    // Only the camera can be unavailable; the two library sources are always reported available.
    if (type == ImagePickerSourceType::Camera)
        return CaptureDevice::defaultVideoDevice() != nullptr;
    return true;
}

void ImagePickerController::loadView()
{
    // The root screen is built only once. A camera source without a camera falls back to the grid,
    // and both library sources use the grid.
    if (viewControllers().empty()) {
        if (source_ == ImagePickerSourceType::Camera && isSourceTypeAvailable(source_))
            setViewControllers({std::make_shared<CameraScreen>()});
        else
            setViewControllers({std::make_shared<PhotoGridScreen>()});
    }
    NavigationController::loadView();
}

void ImagePickerController::pick(const QImage &image)
{
    if (image.isNull())
        return;
    auto self = sharedSelf(this);
    ImagePickerInfo info;
    info[kImagePickerOriginalImage] = Image::fromQImage(image);
    if (allowsEditing_) {
        // The edited image is the centred square: a 640×480 picture gives side 480, cut from x 80,
        // y 0.
        const int side = std::min(image.width(), image.height());
        info[kImagePickerEditedImage] =
            Image::fromQImage(image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side));
    }
    // With no delegate left, the pick is dropped.
    if (auto d = delegate_.lock())
        d->didFinishPickingMediaWithInfo(*this, info);
}

void ImagePickerController::cancel()
{
    // Holds the controller while the delegate runs, so a delegate that releases the picker does
    // not destroy it during the call.
    auto self = shared_from_this();
    if (auto d = delegate_.lock())
        d->imagePickerControllerDidCancel(*this);
}

} // namespace plat
