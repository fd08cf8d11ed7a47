#pragma once

#include "platform/view/View.h"

#include <memory>

namespace plat {
class ImageView;
class ScrollView;
}

// What the picture strip of a form asks of it; optional.
class AddPictureViewDelegate {
public:
    virtual ~AddPictureViewDelegate() = default;
    // The add tile was tapped: the form offers ways to add pictures.
    virtual void addMorePicture() {}
    // Whether addMorePicture is answered (the strip checks before it calls).
    virtual bool respondsToAddMorePicture() const { return false; }
};

// The picture area of the publish forms: a 100-point strip across the screen with a centred
// "add" tile. The form removes the tile and puts its pictures into scrollView itself.
class AddPictureView : public plat::View {
public:
    explicit AddPictureView(const QRectF &frame) : plat::View(frame) {}
    static std::shared_ptr<AddPictureView> initWithFrame(const QRectF &frame);

    // The strip (the view's first subview).
    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    // The add tile (the view's second subview until the form removes it).
    std::shared_ptr<plat::ImageView> addImageView() const { return addImageView_; }
    float width() const { return width_; }
    float height() const { return height_; }

    std::shared_ptr<AddPictureViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AddPictureViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The tile's action.
    void addPicture();

private:
    void build();

    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<plat::ImageView> addImageView_;
    float width_ = 80;
    float height_ = 80;
    std::weak_ptr<AddPictureViewDelegate> delegate_;
};
