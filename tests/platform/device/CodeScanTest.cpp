/*
 * Tests the code-scanning path. ZXing's writer draws codes into QImages, and a CodeReader decodes
 * them, keeping only the metadata types it was asked for. A CaptureSession fed frames by a
 * FrameFeeder device reports what it decodes to a delegate. The Output delegate collects reports
 * and errors, and notes whether any report arrived off the main thread. The session tests follow
 * one order: set the delegate, add a single input, set the types and the minimum frame interval,
 * then startRunning. Frames fed before start or after stop are never reported.
 */
#include "platform/core/Dispatch.h"
#include "platform/device/CaptureSession.h"
#include "platform/device/CodeReader.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QPainter>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <gtest/gtest.h>

using namespace plat;

namespace {

// A code drawn by ZXing's writer, black on a white field with a margin.
QImage makeCode(ZXing::BarcodeFormat format, const QString &text, int width = 240, int height = 240)
{
    ZXing::MultiFormatWriter writer(format);
    if (format == ZXing::BarcodeFormat::QRCode)
        writer.setEncoding(ZXing::CharacterSet::UTF8);
    // The image adds a 20-pixel white border on every side of the matrix, so a 240x240 matrix
    // becomes a 280x280 image with the code drawn at offset 20.
    const ZXing::BitMatrix matrix = writer.setMargin(4).encode(text.toStdWString(), width, height);
    QImage image(matrix.width() + 40, matrix.height() + 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            if (matrix.get(x, y))
                image.setPixel(x + 20, y + 20, qRgb(0, 0, 0));
    return image;
}

// A white 320x240 frame with no code, used where nothing should be found.
QImage blank()
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// reports gets one entry per didOutputMetadataObjects call; errors gets one per didFailWithError
// call.
struct Output : CaptureMetadataOutputObjectsDelegate {
    std::vector<std::vector<MetadataMachineReadableCodeObject>> reports;
    std::vector<DeviceError> errors;
    bool offMainThread = false;
    void didOutputMetadataObjects(CaptureSession &, const std::vector<MetadataMachineReadableCodeObject> &codes) override
    {
        // Once any report comes off the main thread this stays true, so a single stray report
        // fails the later check.
        offMainThread |= !isMainThread();
        reports.push_back(codes);
    }
    void didFailWithError(CaptureSession &, const DeviceError &error) override { errors.push_back(error); }
};

} // namespace

TEST(CodeReader, DecodesCodesOfTheAskedTypesOnly)
{
    const QString url = QStringLiteral("https://example.com/card?id=7&name=济南");
    const QImage qr = makeCode(ZXing::BarcodeFormat::QRCode, url);
    const QImage ean = makeCode(ZXing::BarcodeFormat::EAN13, "5901234123457", 300, 100);
    const QImage code128 = makeCode(ZXing::BarcodeFormat::Code128, "QOR-2024-001", 400, 100);
    qr.save(testing_support::artifactPath("device-qr.png"));

    struct Case {
        QImage image;
        QString type;
        QString text;
    };
    // The grayscale copy checks that the reader handles an 8-bit image as well as RGB32.
    const Case cases[] = {
        {qr, kMetadataObjectTypeQRCode, url},
        {qr.convertToFormat(QImage::Format_Grayscale8), kMetadataObjectTypeQRCode, url},
        {ean, kMetadataObjectTypeEAN13Code, "5901234123457"},
        {code128, kMetadataObjectTypeCode128Code, "QOR-2024-001"},
    };
    CodeReader reader;
    for (const auto &c : cases) {
        const auto codes = reader.decode(c.image);
        ASSERT_EQ(codes.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(codes[0].type, c.type);
        EXPECT_EQ(codes[0].stringValue, c.text);
        EXPECT_EQ(codes[0].corners.size(), 4);
    }

    EXPECT_TRUE(reader.decode(blank()).empty());
    EXPECT_TRUE(reader.decode(QImage()).empty());
    // Narrowing the types to EAN-13 hides the QR code, and an empty type list yields nothing even
    // for the EAN image.
    reader.setMetadataObjectTypes({kMetadataObjectTypeEAN13Code});
    EXPECT_TRUE(reader.decode(qr).empty());
    reader.setMetadataObjectTypes({});
    EXPECT_TRUE(reader.decode(ean).empty());
}

namespace {
// Whether a shared library whose file name contains `name` is mapped into this process.
bool mapped(const QByteArray &name)
{
    // Matches a substring anywhere in the whole maps text, so any mapped path containing the name
    // counts.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}
} // namespace

// Qt Multimedia comes only with the camera module, which the first ask for a camera loads.
TEST(CaptureDevice, TheMediaStackComesWithTheCameraModuleOnly)
{
    // An earlier test in the same process may already have loaded the camera module, so Qt
    // Multimedia's absence is only checked while the module is not mapped.
    if (!mapped("qorvane_camera")) {
        EXPECT_FALSE(mapped("libQt6Multimedia"));
    }
    (void)CaptureDevice::defaultVideoDevice();
    EXPECT_TRUE(mapped("qorvane_camera"));
    EXPECT_TRUE(mapped("libQt6Multimedia"));
}

TEST(CaptureSession, WithoutACameraStartReportsNoCamera)
{
    CaptureSession session;
    auto output = std::make_shared<Output>();
    session.setMetadataObjectsDelegate(output);
    // The machine's own default camera: none here and in CI.
    const auto camera = CaptureDevice::defaultVideoDevice();
    if (!camera) {
        EXPECT_FALSE(session.addInput(camera));
    }
    EXPECT_FALSE(session.startRunning());
    EXPECT_FALSE(session.isRunning());
    // The failure is reported twice: at once through lastError, and later as one delegate error in
    // the capture domain, hence the wait.
    EXPECT_EQ(session.lastError().code, kCaptureErrorDeviceNotAvailable);
    EXPECT_TRUE(session.lastError().localizedDescription.contains("no camera"));
    ASSERT_TRUE(waitUntil([&] { return output->errors.size() == 1; }));
    EXPECT_EQ(output->errors[0].domain, kCaptureErrorDomain);
}

TEST(CaptureSession, DecodesFedFramesOffTheMainThreadWhileRunning)
{
    auto feeder = std::make_shared<FrameFeeder>();
    // The testing hook is cleared right after one use, so later calls are not served this feeder.
    CaptureDevice::setDefaultVideoDeviceForTesting(feeder);
    auto device = CaptureDevice::defaultVideoDevice();
    CaptureDevice::setDefaultVideoDeviceForTesting(nullptr);
    ASSERT_EQ(device, feeder);

    CaptureSession session;
    auto output = std::make_shared<Output>();
    session.setMetadataObjectsDelegate(output);
    ASSERT_TRUE(session.addInput(device));
    EXPECT_FALSE(session.addInput(device)) << "one input";
    session.setMetadataObjectTypes({kMetadataObjectTypeQRCode});
    // Zero turns off the interval throttle, so only frames arriving during a decode are dropped.
    session.setMinimumFrameInterval(0);

    // This frame comes before startRunning; the empty reports after the blank frame show it was
    // never decoded.
    feeder->feed(makeCode(ZXing::BarcodeFormat::QRCode, "before start"));
    ASSERT_TRUE(session.startRunning());
    feeder->feed(blank());
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(output->reports.empty()) << "a frame without codes reports nothing";

    // Frames that come while a decode is under way are dropped, so keep feeding, as a camera does.
    const QImage code = makeCode(ZXing::BarcodeFormat::QRCode, "tel:053188888888");
    // Each poll feeds from a short-lived thread, as a camera delivers frames, and joins before
    // checking, until one decode has been reported.
    ASSERT_TRUE(waitUntil([&] {
        if (output->reports.empty())
            std::thread([&] { feeder->feed(code); }).join();
        return !output->reports.empty();
    }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_FALSE(output->offMainThread);
    ASSERT_EQ(output->reports[0].size(), 1u);
    EXPECT_EQ(output->reports[0][0].stringValue, "tel:053188888888");

    const auto reportsBeforeStop = output->reports.size();
    // Stopping also stops the feeder, and a code fed afterwards adds no report.
    session.stopRunning();
    EXPECT_FALSE(feeder->isStarted());
    feeder->feed(makeCode(ZXing::BarcodeFormat::QRCode, "after stop"));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(output->reports.size(), reportsBeforeStop);
}

TEST(CaptureSession, FramesWithinTheMinimumIntervalAreDropped)
{
    auto feeder = std::make_shared<FrameFeeder>();
    auto output = std::make_shared<Output>();
    {
        CaptureSession session;
        session.setMetadataObjectsDelegate(output);
        session.addInput(feeder);
        // With an interval of 30, five frames fed back to back give one report, and a sixth fed
        // right after that report is dropped too.
        session.setMinimumFrameInterval(30);
        session.startRunning();
        const QImage code = makeCode(ZXing::BarcodeFormat::QRCode, "once");
        for (int i = 0; i < 5; ++i)
            feeder->feed(code);
        ASSERT_TRUE(waitUntil([&] { return output->reports.size() == 1; }));
        feeder->feed(code);
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(output->reports.size(), 1u);

        // A decode under way when the session goes is never reported.
        session.setMinimumFrameInterval(0);
        // The session is destroyed at the brace while this decode may still run; the count staying
        // at 1 also shows a frame fed to the orphaned feeder is ignored.
        feeder->feed(code);
    }
    feeder->feed(makeCode(ZXing::BarcodeFormat::QRCode, "gone"));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(output->reports.size(), 1u);
}

TEST(CaptureDevice, TorchOnlyWhereThereIsOne)
{
    // The constructor flag says whether the device has a torch; the same On request takes effect
    // only where it does.
    FrameFeeder withTorch(true), withoutTorch(false);
    for (auto *device : {&withTorch, &withoutTorch}) {
        ASSERT_TRUE(device->lockForConfiguration());
        device->setTorchMode(TorchMode::On);
        device->unlockForConfiguration();
    }
    EXPECT_EQ(withTorch.torchMode(), TorchMode::On);
    EXPECT_EQ(withoutTorch.torchMode(), TorchMode::Off);
    // Turning the torch off here works without lockForConfiguration.
    withTorch.setTorchMode(TorchMode::Off);
    EXPECT_EQ(withTorch.torchMode(), TorchMode::Off);
}
