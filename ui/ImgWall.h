#pragma once

#include "platform/core/Image.h"
#include "platform/core/Json.h"
#include "platform/view/View.h"

#include <memory>

namespace plat {
class ScrollView;
}

// What a picture wall tells its delegate; optional.
class ImgWallDelegate {
public:
    virtual ~ImgWallDelegate() = default;
    // A picture was tapped: its image as shown (the placeholder while it still loads).
    virtual void zoomThePic(const plat::ImagePtr &image) { (void)image; }
    // Whether zoomThePic is answered (the wall checks before it calls).
    virtual bool respondsToZoomThePic() const { return false; }
};

// The picture wall of reviews: server pictures four to a row, each tappable.
class ImgWall : public plat::View {
public:
    ImgWall() = default;
    explicit ImgWall(const QRectF &frame) : plat::View(frame) {}
    static std::shared_ptr<ImgWall> initWithFrame(const QRectF &frame) { return std::make_shared<ImgWall>(frame); }

    // Side of a picture and the pitch between pictures for the main screen's width.
    static float tileSide();
    static float tilePitch();
    // Height of a wall of `count` pictures (whole rows of the pitch).
    static double wallHeight(int count);

    // Adds a wall of the records' pictures (each record's "image", a path under the server
    // root, with the placeholder "moren"). Every call adds a new wall; nothing is removed.
    void setTheImgWall(const plat::JsonValue &records);

    std::shared_ptr<ImgWallDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImgWallDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    std::weak_ptr<ImgWallDelegate> delegate_;
};
