/*
 * Lays out server pictures in a non-scrolling grid of four per row, sized from the main screen's
 * width. A tap passes that picture's current image to the delegate, if the delegate says it
 * responds.
 */
#include "ui/ImgWall.h"

#include "net/LQHttpClient.h"
#include "platform/core/Format.h"
#include "platform/view/Application.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/ScrollView.h"
#include "platform/widgets/WebImage.h"

// Four tiles and five 5-point gaps fill the width, so at 375 points the side is 87.5 and the pitch
// 92.5.
float ImgWall::tileSide() { return float((plat::Application::mainScreenBounds().width() - 25) / 4); }
float ImgWall::tilePitch() { return tileSide() + 5; }

double ImgWall::wallHeight(int count)
{
    // Rounds up to whole rows: 5 pictures give 2 rows, which is 185 at a 92.5 pitch, and 0
    // pictures give height 0.
    const int rows = count / 4 + (count % 4 ? 1 : 0);
    return double(tilePitch()) * rows;
}

void ImgWall::setTheImgWall(const plat::JsonValue &records)
{
    const double w = plat::Application::mainScreenBounds().width();
    const float s = tileSide(), p = tilePitch();
    // A non-array value counts as no records, so an empty wall is still added.
    const int count = int(records.isArray() ? records.count() : 0);
    auto wall = std::make_shared<plat::ScrollView>(QRectF(0, 0, w, wallHeight(count)));
    wall->setScrollEnabled(false);
    const QString root = LQHttpClient::ShareLQHttpClient().serverRoot();
    const auto placeholder = plat::Image::named(QStringLiteral("moren"));
    auto weakWall = weakSelf(this);
    for (int k = 0; k < count; ++k) {
        auto picture = std::make_shared<plat::ImageView>(
            QRectF(double(p) * (k % 4) + 5, double(p) * (k / 4) + 5, s, s));
        plat::setImageWithURL(*picture, plat::format("%@%@", {root, records[k]["image"]}), placeholder);
        picture->setUserInteractionEnabled(true);
        std::weak_ptr<plat::ImageView> weakPicture = picture;
        // Both captures are weak so that a tile's recognizer keeps neither the wall nor its own
        // picture alive.
        picture->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weakWall, weakPicture](auto &) {
            auto self = weakWall.lock();
            auto tapped = weakPicture.lock();
            if (!self || !tapped)
                return;
            auto delegate = self->delegate_.lock();
            if (delegate && delegate->respondsToZoomThePic())
                delegate->zoomThePic(tapped->image());
        }));
        wall->addSubview(picture);
    }
    addSubview(wall);
}
