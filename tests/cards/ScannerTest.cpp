// The code scanner: the sweeping line, the torch, the first code of a capture opened once as a
// safe address, and the picture feed where the machine has no camera.
#include "cards/ConfirmCardViewController.h"
#include "cards/QrScanTmrViewController.h"

#include "platform/core/Timer.h"
#include "platform/device/CaptureDevice.h"
#include "platform/device/CaptureVideoPreviewView.h"
#include "platform/device/ImagePickerController.h"
#include "platform/core/UserDefaults.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "tests/cards/CardsTesting.h"

#include <QPainter>
#include <QTemporaryDir>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

namespace {

using namespace cards_testing;

// Renders the text as a barcode with ZXing, using UTF-8 for QR codes so Chinese text can be
// encoded. The matrix is drawn black on white with a 20-pixel border on every side, so the image
// is 40 pixels wider and taller than the matrix.
QImage scannerCode(ZXing::BarcodeFormat format, const QString &text, int width = 240, int height = 240)
{
    ZXing::MultiFormatWriter writer(format);
    if (format == ZXing::BarcodeFormat::QRCode)
        writer.setEncoding(ZXing::CharacterSet::UTF8);
    // ZXing's encode takes a wide string, hence toStdWString.
    const ZXing::BitMatrix matrix = writer.setMargin(4).encode(text.toStdWString(), width, height);
    QImage image(matrix.width() + 40, matrix.height() + 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            if (matrix.get(x, y))
                image.setPixel(x + 20, y + 20, qRgb(0, 0, 0));
    return image;
}

class Scanner : public CardScreens {
protected:
    // Every URL the screen tries to open is recorded in `opened` instead of being opened, and the
    // opener reports success as if it had opened it.
    void SetUp() override
    {
        CardScreens::SetUp();
        plat::Application::sharedApplication().setURLOpener([this](const QUrl &url) {
            opened.push_back(url.toString());
            return true;
        });
    }
    void TearDown() override
    {
        // Both overrides are cleared so that later tests get neither this fixture's opener nor its
        // fake camera.
        plat::Application::sharedApplication().setURLOpener({});
        plat::CaptureDevice::setDefaultVideoDeviceForTesting(nullptr);
        CardScreens::TearDown();
    }
    // The feeder becomes the default video device before the screen is pushed, so the screen's
    // capture reads from it. A zero minimum frame interval lets every fed frame be examined. The
    // session is guarded because it may be null.
    std::shared_ptr<ConfirmCardViewController> open(const std::shared_ptr<plat::FrameFeeder> &feeder)
    {
        plat::CaptureDevice::setDefaultVideoDeviceForTesting(feeder);
        auto screen = push(std::make_shared<ConfirmCardViewController>());
        if (screen->session())
            screen->session()->setMinimumFrameInterval(0);
        return screen;
    }
    void leave()
    {
        // Popping to the root of the first tab is what turns the torch off, stops the timer and
        // removes the preview (see the torch test).
        tabNav(0)->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
    // URLs handed to the opener, in the order they were opened.
    std::vector<QString> opened;
};

TEST_F(Scanner, TheLineSweepsBetweenItsTurns)
{
    auto screen = open(std::make_shared<plat::FrameFeeder>());
    EXPECT_EQ(screen->title(), "扫描二维码");
    ASSERT_TRUE(screen->timer() && screen->timer()->isValid());
    EXPECT_DOUBLE_EQ(screen->timer()->timeInterval(), 0.02);
    EXPECT_EQ(screen->preview()->frame(), QRectF(20, 94, 280, 284));
    EXPECT_FALSE(renderToArtifact(app->window(), "scanner.png").isEmpty());
    // With the timer stopped, the line moves only on the explicit animation1() calls below.
    screen->timer()->invalidate(); // the test turns the line itself
    // Steps until the line is at the top (num 0) and moving down, whatever state the timer left it
    // in.
    while (screen->num() != 0 || screen->upOrdown())
        screen->animation1();
    // 139 steps reach num 139 while still moving down. The next step reaches 140 and reverses the
    // direction.
    for (int i = 0; i < 139; ++i)
        screen->animation1();
    EXPECT_FALSE(screen->upOrdown());
    screen->animation1();
    EXPECT_EQ(screen->num(), 140);
    EXPECT_EQ(screen->line()->frame(), QRectF(50, 374, 220, 2));
    EXPECT_TRUE(screen->upOrdown());
    // 140 upward steps return to num 0 at y 94, where the direction turns down again.
    for (int i = 0; i < 140; ++i)
        screen->animation1();
    EXPECT_EQ(screen->num(), 0);
    EXPECT_EQ(screen->line()->frame(), QRectF(50, 94, 220, 2));
    EXPECT_FALSE(screen->upOrdown());
    screen->animation1();
    EXPECT_EQ(screen->line()->frame(), QRectF(50, 96, 220, 2));
}

TEST_F(Scanner, OpensWebAndPhoneAddressesButNeverItsOwnSchemeFilesOrScripts)
{
    struct Case {
        ZXing::BarcodeFormat format;
        QString text;
        bool opens;
    };
    // Only http, https and tel text is opened. The app's own scheme, file, javascript and data
    // addresses, an EAN-13 number and plain text are read but never opened.
    const Case cases[] = {
        {ZXing::BarcodeFormat::QRCode, "https://www.qorvane.example/card/12", true},
        {ZXing::BarcodeFormat::QRCode, "http://jinan.example/shop?id=3&from=qr", true},
        {ZXing::BarcodeFormat::QRCode, "tel:053188881234", true},
        {ZXing::BarcodeFormat::QRCode, "qorvane://safepay?resultStatus=9000&out_trade_no=1", false},
        {ZXing::BarcodeFormat::QRCode, "file:///etc/passwd", false},
        {ZXing::BarcodeFormat::QRCode, "javascript:alert(1)", false},
        {ZXing::BarcodeFormat::QRCode, "data:text/html,<b>x</b>", false},
        {ZXing::BarcodeFormat::EAN13, "6901234567892", false},
        {ZXing::BarcodeFormat::QRCode, "泉城路云岫商城会员卡", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        opened.clear();
        auto feeder = std::make_shared<plat::FrameFeeder>();
        auto screen = open(feeder);
        // A linear EAN-13 code is rendered wide and short (300×120) rather than square.
        const QImage picture = c.format == ZXing::BarcodeFormat::EAN13
                                   ? scannerCode(c.format, c.text, 300, 120)
                                   : scannerCode(c.format, c.text);
        ASSERT_TRUE(screen->session()->isRunning());
        // The picture is fed again on every poll because any single frame may not be read. The
        // session stopping is the sign that a code was taken.
        ASSERT_TRUE(waitUntil([&] {
            feeder->feed(picture);
            return !screen->session()->isRunning();
        }));
        ASSERT_TRUE(waitForQuiet());
        // The expected URL goes through QUrl so it compares in the same normalised form the opener
        // recorded.
        EXPECT_EQ(opened, c.opens ? std::vector<QString>{QUrl(c.text).toString()} : std::vector<QString>{});
        // No alert is shown in any case, including the texts that are not opened.
        EXPECT_FALSE(currentAlert());
        leave();
    }
}

TEST_F(Scanner, TwoCodesInOnePictureCountOnceAndStopTheCapture)
{
    // Each 240-pixel code becomes a 280-pixel image. Placed at x 0 and x 310, the two sit side by
    // side inside 620 pixels with a white gap between them.
    QImage both(620, 320, QImage::Format_RGB32);
    both.fill(Qt::white);
    {
        QPainter p(&both);
        p.drawImage(0, 0, scannerCode(ZXing::BarcodeFormat::QRCode, "https://a.example/1"));
        p.drawImage(310, 0, scannerCode(ZXing::BarcodeFormat::QRCode, "https://b.example/2"));
    }
    auto feeder = std::make_shared<plat::FrameFeeder>();
    auto screen = open(feeder);
    ASSERT_TRUE(waitUntil([&] {
        feeder->feed(both);
        return !screen->session()->isRunning();
    }));
    // Five more frames after the capture stopped, each followed by waitForQuiet, show that no
    // second code is opened.
    for (int i = 0; i < 5; ++i) {
        feeder->feed(both);
        ASSERT_TRUE(waitForQuiet());
    }
    ASSERT_EQ(opened.size(), 1u);
    // Either code may be the one read first.
    EXPECT_TRUE(opened[0] == "https://a.example/1" || opened[0] == "https://b.example/2");
    // The line keeps moving.
    EXPECT_TRUE(screen->timer()->isValid());
}

TEST_F(Scanner, TheTorchFlipsAndGoesOffWhenLeaving)
{
    // The true argument gives this feeder a torch.
    auto feeder = std::make_shared<plat::FrameFeeder>(true);
    auto screen = open(feeder);
    ASSERT_TRUE(tap(screen->button()));
    EXPECT_EQ(feeder->torchMode(), plat::TorchMode::On);
    EXPECT_TRUE(screen->openTheLed());
    screen->buttonClick();
    EXPECT_EQ(feeder->torchMode(), plat::TorchMode::Off);
    screen->buttonClick();
    EXPECT_EQ(feeder->torchMode(), plat::TorchMode::On);
    // The timer is kept here so it can still be checked after the screen has been popped.
    const auto timer = screen->timer();
    leave();
    EXPECT_EQ(feeder->torchMode(), plat::TorchMode::Off);
    EXPECT_FALSE(screen->openTheLed());
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(screen->preview()->superview());

    // Without a torch the state still flips and nothing breaks.
    auto plain = open(std::make_shared<plat::FrameFeeder>(false));
    plain->buttonClick();
    EXPECT_TRUE(plain->openTheLed());
    EXPECT_EQ(plain->device()->torchMode(), plat::TorchMode::Off);
}

TEST_F(Scanner, WithoutACameraThePictureFeedReadsACodeFromAFile)
{
    // Once the override is cleared, the default device is the machine's real camera if it has one,
    // so the test is skipped there. Otherwise the screen falls back to a picture feed.
    plat::CaptureDevice::setDefaultVideoDeviceForTesting(nullptr);
    if (plat::CaptureDevice::defaultVideoDevice())
        GTEST_SKIP() << "this machine has a camera";
    auto screen = push(std::make_shared<ConfirmCardViewController>());
    auto feed = std::dynamic_pointer_cast<plat::PictureFeeder>(screen->device());
    ASSERT_TRUE(feed);
    ASSERT_TRUE(screen->preview()->chooseButton());
    EXPECT_EQ(screen->preview()->pictureFeeder(), feed);
    EXPECT_TRUE(screen->session()->isRunning());
    screen->buttonClick(); // no torch: nothing breaks
    QTemporaryDir dir;
    const QString path = dir.filePath("code.png");
    ASSERT_TRUE(scannerCode(ZXing::BarcodeFormat::QRCode, "https://www.qorvane.example/scan").save(path));
    // A missing file is refused. A readable file then starts the feed without any manual feeding,
    // and the session stops after its code is opened.
    EXPECT_FALSE(feed->setPictureFile(dir.filePath("missing.png")));
    ASSERT_TRUE(feed->setPictureFile(path));
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<QString>{"https://www.qorvane.example/scan"});
    EXPECT_FALSE(screen->session()->isRunning());
    EXPECT_TRUE(screen->preview()->pictureView()->image());
    finishAnimations();
    EXPECT_FALSE(renderToArtifact(app->window(), "scanner-picture-feed.png").isEmpty());
}

// "选择图片" opens the phone's own picker over the photo library, inside the phone's window; a
// picked picture is what the feed shows and reads, and "取消" leaves the feed as it was.
TEST_F(Scanner, ThePictureFeedTakesItsPictureFromThePhotoPicker)
{
    plat::CaptureDevice::setDefaultVideoDeviceForTesting(nullptr);
    if (plat::CaptureDevice::defaultVideoDevice())
        GTEST_SKIP() << "this machine has a camera";
    QTemporaryDir photos;
    ASSERT_TRUE(scannerCode(ZXing::BarcodeFormat::QRCode, "https://www.qorvane.example/picked")
                    .save(photos.filePath("code.png")));
    // Points the photo picker's library at the temporary folder holding the code picture.
    plat::UserDefaults::standardUserDefaults().setObject(photos.path(), "photos/folder");
    auto screen = push(std::make_shared<ConfirmCardViewController>());
    auto feed = std::dynamic_pointer_cast<plat::PictureFeeder>(screen->device());
    ASSERT_TRUE(feed && screen->preview()->chooseButton());
    screen->session()->setMinimumFrameInterval(0);
    // Lets any presentation animation finish, then returns the presented picker, or null if none
    // is presented.
    const auto picker = [&] {
        finishAnimations();
        return std::dynamic_pointer_cast<plat::ImagePickerController>(app->mainVC()->presentedViewController());
    };

    ASSERT_TRUE(tap(screen->preview()->chooseButton()));
    auto cancelled = picker();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->sourceType(), plat::ImagePickerSourceType::PhotoLibrary);
    EXPECT_EQ(cancelled->view()->window(), app->window());
    ASSERT_TRUE(tap(findButton(cancelled->navigationBar(), "取消")));
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(app->mainVC()->presentedViewController());
    EXPECT_TRUE(feed->picture().isNull());

    ASSERT_TRUE(tap(screen->preview()->chooseButton()));
    auto shown = picker();
    ASSERT_TRUE(shown);
    std::shared_ptr<plat::ImageView> thumb;
    // Thumbnails load asynchronously, so the test polls for an interactive image view that already
    // has an image.
    ASSERT_TRUE(waitUntil([&] {
        for (auto &v : findAll<plat::ImageView>(shown->view()))
            if (v->isUserInteractionEnabled() && v->image())
                thumb = v;
        return thumb != nullptr;
    }));
    // Waits for pictures to load so the rendered artifact shows the thumbnails.
    waitForPictures(app->window());
    EXPECT_FALSE(renderToArtifact(app->window(), "scanner-photo-picker.png").isEmpty());
    ASSERT_TRUE(tap(thumb));
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(app->mainVC()->presentedViewController());
    EXPECT_FALSE(feed->picture().isNull());
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<QString>{"https://www.qorvane.example/picked"});
}

TEST_F(Scanner, TheModalScannerClosesOnItsFirstCodeOrOnCancel)
{
    // Runs once closing by a read code and once by the "取消" button. In both cases the modal
    // scanner is dismissed and its timer stops.
    for (bool byCode : {true, false}) {
        SCOPED_TRACE(byCode);
        auto feeder = std::make_shared<plat::FrameFeeder>();
        plat::CaptureDevice::setDefaultVideoDeviceForTesting(feeder);
        auto scanner = std::make_shared<QrScanTmrViewController>();
        app->mainVC()->presentViewController(scanner, false);
        ASSERT_TRUE(finishAnimations());
        ASSERT_TRUE(scanner->session() && scanner->session()->isRunning());
        // The timer is kept so it can still be checked after the scanner is dismissed.
        const auto timer = scanner->timer();
        ASSERT_TRUE(timer && timer->isValid());
        if (byCode) {
            scanner->session()->setMinimumFrameInterval(0);
            const QImage code = scannerCode(ZXing::BarcodeFormat::QRCode, "https://a.example/modal");
            ASSERT_TRUE(waitUntil([&] {
                feeder->feed(code);
                return !scanner->session()->isRunning();
            }));
        } else {
            ASSERT_TRUE(tap(findButton(scanner->view(), "取消")));
        }
        ASSERT_TRUE(finishAnimations());
        EXPECT_FALSE(app->mainVC()->presentedViewController());
        EXPECT_FALSE(timer->isValid());
        // The modal scanner never passes its text to the URL opener.
        EXPECT_TRUE(opened.empty()); // the text is not used
    }
}

} // namespace
