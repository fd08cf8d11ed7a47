#pragma once

#include "platform/core/Image.h"
#include "platform/view/TouchSink.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

class ImageView;
class PageControl;
class Window;

// A full-screen viewer of pictures over the whole window: black backdrop, one picture at a
// time fitted to the screen, a drag left or right pages to the neighbour (a short or slow drag
// springs back), dots under the pictures when there are several, and a tap closes it with a
// fade. Pictures are images or URLs (loaded through the image loader, with a placeholder while
// loading); a URL is loaded when its page or a neighbour is shown. The window keeps the viewer
// while it is shown.
class ImageViewer : public TouchSink {
public:
    struct Item {
        ImagePtr image;
        QString url;
        ImagePtr placeholder;
        static Item fromImage(const ImagePtr &image) { return Item{image, {}, {}}; }
        static Item fromURL(const QString &url, const ImagePtr &placeholder = nullptr)
        {
            return Item{nullptr, url, placeholder};
        }
    };

    static constexpr double kDuration = 0.3;

    explicit ImageViewer(std::vector<Item> items, int index = 0);
    ~ImageViewer() override;

    // Shows the pictures over `window` (the key window when null) starting at `index`; null
    // when there is no window or no picture.
    static std::shared_ptr<ImageViewer> show(std::vector<Item> items, int index = 0,
                                             const std::shared_ptr<Window> &window = nullptr);
    static std::shared_ptr<ImageViewer> showImage(const ImagePtr &image,
                                                  const std::shared_ptr<Window> &window = nullptr);

    void showInWindow(const std::shared_ptr<Window> &window, bool animated = true);
    void dismiss(bool animated = true);
    bool isDismissing() const { return dismissing_; }

    int numberOfImages() const { return int(items_.size()); }
    int currentIndex() const { return index_; }
    void setCurrentIndex(int index, bool animated);
    // The image view of page `index` (null when out of range).
    std::shared_ptr<ImageView> imageViewAt(int index) const;

    std::function<void(ImageViewer &, int index)> pageChanged;
    std::function<void(ImageViewer &)> didDismiss;

    void layoutSubviews() override;

private:
    void build();
    void loadAround(int index);
    void panned(class PanGestureRecognizer &pan);
    void moveStrip(double offset, bool animated);

    std::vector<Item> items_;
    std::vector<std::shared_ptr<ImageView>> pages_;
    std::vector<bool> loaded_;
    std::shared_ptr<View> strip_;
    std::shared_ptr<PageControl> dots_;
    int index_ = 0;
    bool dismissing_ = false;
};

} // namespace plat
