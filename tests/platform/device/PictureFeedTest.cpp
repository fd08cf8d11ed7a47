// The picture feed that stands in for a missing camera, and the capture preview.
#include "platform/device/CaptureSession.h"
#include "platform/device/CaptureVideoPreviewView.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace plat;

namespace {

QImage pictureFeedSample(QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(PictureFeeder, PassesItsPictureOnlyWhileCapturing)
{
    PictureFeeder feeder;
    feeder.setFrameInterval(0.02);
    std::atomic<int> frames{0};
    feeder.setPicture(pictureFeedSample(Qt::red));
    ASSERT_TRUE(testing_support::waitPastDelay(0.02)); // a frame's interval before the start
    feeder.start([&](const CaptureFrame &frame) {
        if (!frame.toImage().isNull())
            ++frames;
    });
    ASSERT_TRUE(waitUntil([&] { return frames.load() >= 3; }));
    feeder.stop();
    const int stopped = frames.load();
    ASSERT_TRUE(testing_support::waitPastDelay(0.02)); // a frame's interval after the stop
    EXPECT_EQ(frames.load(), stopped);
    EXPECT_FALSE(feeder.hasTorch());
}

TEST(PictureFeeder, TakesPictureFilesOnly)
{
    QTemporaryDir dir;
    PictureFeeder feeder;
    const QString png = dir.filePath("a.png");
    ASSERT_TRUE(pictureFeedSample(Qt::blue).save(png));
    QFile text(dir.filePath("b.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    EXPECT_TRUE(feeder.setPictureFile(png));
    EXPECT_EQ(feeder.picture().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_FALSE(feeder.setPictureFile(dir.filePath("b.png")));
    EXPECT_FALSE(feeder.setPictureFile(dir.filePath("missing.png")));
    EXPECT_EQ(feeder.picture().pixelColor(0, 0), QColor(Qt::blue)) << "the earlier picture stays";
}

TEST(CaptureVideoPreviewView, ShowsFramesAndOffersAFileOnlyOverThePictureFeed)
{
    auto feeder = std::make_shared<FrameFeeder>();
    auto session = std::make_shared<CaptureSession>();
    ASSERT_TRUE(session->addInput(feeder));
    auto preview = CaptureVideoPreviewView::layerWithSession(session, QRectF(20, 94, 280, 284));
    EXPECT_FALSE(preview->chooseButton());
    EXPECT_TRUE(preview->clipsToBounds());
    ASSERT_TRUE(session->startRunning());
    ASSERT_TRUE(waitUntil([&] {
        feeder->feed(pictureFeedSample(Qt::green));
        return preview->pictureView()->image() != nullptr;
    }));
    EXPECT_EQ(preview->pictureView()->contentMode(), ContentMode::ScaleAspectFill);

    auto pictures = std::make_shared<PictureFeeder>();
    auto other = std::make_shared<CaptureSession>();
    ASSERT_TRUE(other->addInput(pictures));
    auto fed = CaptureVideoPreviewView::layerWithSession(other, QRectF(0, 0, 200, 200));
    ASSERT_TRUE(fed->chooseButton());
    EXPECT_EQ(fed->chooseButton()->currentTitle(), "选择图片");
    EXPECT_EQ(fed->pictureFeeder(), pictures);
    EXPECT_TRUE(QRectF(0, 0, 200, 200).contains(fed->chooseButton()->frame()));
}

} // namespace
