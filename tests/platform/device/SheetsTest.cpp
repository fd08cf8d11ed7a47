#include "platform/core/UserDefaults.h"
#include "platform/device/BottomSheet.h"
#include "platform/device/PaymentSheet.h"
#include "platform/device/RsaSigner.h"
#include "platform/device/ShareSheet.h"
#include "platform/device/URLOpener.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QFile>
#include <QUrlQuery>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <gtest/gtest.h>

using namespace plat;
using namespace testing_support;

namespace {

// A fresh key pair as PEM files in the test's app root; returns {private, public}.
std::pair<QString, QString> makeKeys()
{
    EVP_PKEY *key = EVP_RSA_gen(1024);
    const QString privatePath = appRoot() + "/sheet-private.pem", publicPath = appRoot() + "/sheet-public.pem";
    for (const bool isPrivate : {true, false}) {
        BIO *bio = BIO_new(BIO_s_mem());
        if (isPrivate)
            PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
        else
            PEM_write_bio_PUBKEY(bio, key);
        char *data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        QFile file(isPrivate ? privatePath : publicPath);
        file.open(QIODevice::WriteOnly);
        file.write(data, length);
        BIO_free(bio);
    }
    EVP_PKEY_free(key);
    return {privatePath, publicPath};
}

const QString kSheetOrder = QStringLiteral("partner=\"7341926057384615\"&out_trade_no=\"QO20240501\"&subject=\"泉城会员卡\""
                                      "&body=\"泉城会员卡\"&total_fee=\"76.00\"&service=\"mobile.securitypay.pay\"");

// Waits until no view of the window is animating.
bool settled(const std::shared_ptr<Window> &window)
{
    return waitUntil([&] {
        for (auto &v : findAll<View>(window))
            if (v->isAnimating())
                return false;
        return true;
    });
}

class SheetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_shared<Window>();
        window->setBackgroundColor(QColor(235, 240, 245));
        window->makeKeyAndVisible();
        setDeviceURLOpener([this](const QUrl &url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        setDeviceURLOpener(nullptr);
        PaymentClient::defaultService().setConfirmer(nullptr);
        ShareKit::reset();
    }

    std::shared_ptr<Window> window;
    std::vector<QUrl> opened;
};

} // namespace

TEST_F(SheetsTest, PaymentSheetConfirmsWithNineThousandAndCancelsWithSixThousandOne)
{
    const auto [privatePem, publicPem] = makeKeys();
    UserDefaults::standardUserDefaults().setObject(publicPem, "payment/publicKey");
    const QByteArray signature = RsaSigner::fromPemFile(privatePem).sign(kSheetOrder.toUtf8());
    const QString order = kSheetOrder + "&sign=\"" + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(signature)))
                          + "\"&sign_type=\"RSA\"";
    installPaymentSheet();

    for (const auto &[button, status] : {std::pair{"确认支付", "9000"}, std::pair{"取消", "6001"}}) {
        opened.clear();
        PaymentClient::defaultService().payOrder(order, "qorvane", nullptr);
        ASSERT_TRUE(waitUntil([&] { return findButton(window, "确认支付") != nullptr; }));
        EXPECT_TRUE(findLabel(window, "泉城会员卡"));
        EXPECT_TRUE(findLabel(window, "¥76.00"));
        auto sheet = findFirst<PaymentSheet>(window);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(settled(window));
        EXPECT_NEAR(sheet->panel()->frame().bottom(), 568, 1e-6) << "slid up to the bottom edge";
        if (std::string(status) == "9000") {
            EXPECT_FALSE(renderToArtifact(window, "payment_sheet.png").isEmpty());
        }
        EXPECT_TRUE(opened.empty()) << "nothing returns before the person answers";

        ASSERT_TRUE(tap(findButton(window, button)));
        ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }));
        EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue("resultStatus"), status);
        ASSERT_TRUE(waitUntil([&] { return !findFirst<PaymentSheet>(window); })) << "the sheet goes away";
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(opened.size(), 1u);
    }

    EXPECT_EQ(PaymentSheet::amountText("76"), "¥76.00");
    EXPECT_EQ(PaymentSheet::amountText("0.01"), "¥0.01");
    EXPECT_EQ(PaymentSheet::amountText("99.9"), "¥99.90");
    EXPECT_EQ(PaymentSheet::amountText("abc"), "¥abc");
}

TEST_F(SheetsTest, ShareSheetSharesThroughThePickedPlatformOrReportsCancel)
{
    ShareKit::registerApp("4a1b2c3d4e5");
    ShareKit::connectSinaWeibo("1234567890", "secret", "https://example.com/cb");
    ShareKit::connectWeChatTimeline("wx0123456789abcdef", "secret");
    ShareKit::connectWeChatSession("wx0123456789abcdef");
    ShareKit::connectQQ("1100000000");
    ShareKit::connectSMS();
    installShareSheet();

    std::vector<std::pair<SharePlatform, ShareResponseState>> results;
    auto callback = [&](SharePlatform p, ShareResponseState s, const DeviceError &, bool) { results.emplace_back(p, s); };
    ShareContent content;
    content.text = QStringLiteral("济南生活 & 优惠#https://qorvane.example/app#");
    const std::vector<SharePlatform> offered{SharePlatform::SinaWeibo, SharePlatform::SMS, SharePlatform::QQ,
                                             SharePlatform::WechatTimeline, SharePlatform::WechatSession};

    ShareKit::share(content, "Qorvane", offered, callback);
    EXPECT_TRUE(findLabel(window, "Qorvane"));
    // One button per platform, in the order offered.
    std::vector<QString> titles;
    for (auto &b : findAll<Button>(findFirst<ShareSheet>(window)))
        titles.push_back(b->currentTitle());
    EXPECT_EQ(titles, (std::vector<QString>{"新浪微博", "短信", "QQ", "微信朋友圈", "微信好友", "取消"}));
    ASSERT_TRUE(settled(window));
    EXPECT_FALSE(renderToArtifact(window, "share_sheet.png").isEmpty());

    ASSERT_TRUE(tap(findButton(window, "短信")));
    ASSERT_TRUE(waitUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results[0], std::pair(SharePlatform::SMS, ShareResponseState::Success));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].scheme(), "sms");
    EXPECT_EQ(QUrlQuery(opened[0].query()).queryItemValue("body", QUrl::FullyDecoded), content.text);
    ASSERT_TRUE(waitUntil([&] { return !findFirst<ShareSheet>(window); }));

    // "取消", then a tap on the dimmed part: cancelled each time, nothing shared.
    for (const bool dimming : {false, true}) {
        results.clear();
        ShareKit::share(content, "Qorvane", offered, callback);
        ASSERT_TRUE(settled(window));
        if (dimming)
            tapAt(window, QPointF(160, 100));
        else
            ASSERT_TRUE(tap(findButton(window, "取消")));
        ASSERT_TRUE(waitUntil([&] { return !results.empty(); }));
        EXPECT_EQ(results[0].second, ShareResponseState::Cancel);
        ASSERT_TRUE(waitUntil([&] { return !findFirst<ShareSheet>(window); }));
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(results.size(), 1u);
    }
    EXPECT_EQ(opened.size(), 1u);
}

// While a sheet rises and settles, and while it goes, a tap reaches neither its panel, its dimming
// nor the screen beneath; once it stands, its panel answers.
TEST_F(SheetsTest, TapsWhileASheetRisesOrGoesReachNeitherItNorTheScreen)
{
    int screenTaps = 0, panelTaps = 0, dimmingTaps = 0;
    auto under = Button::buttonWithType(ButtonType::Custom);
    under->setFrame(QRectF(0, 468, 320, 100));
    under->addTarget([&](Control &) { ++screenTaps; }, ControlEventTouchUpInside);
    window->addSubview(under);
    auto sheet = std::make_shared<BottomSheet>(200);
    auto pay = Button::buttonWithType(ButtonType::Custom);
    pay->setFrame(QRectF(0, 100, 320, 100));
    pay->addTarget([&](Control &) { ++panelTaps; }, ControlEventTouchUpInside);
    sheet->panel()->addSubview(pay);
    sheet->onDimmingTapped = [&] { ++dimmingTaps; };
    const QPointF onButtons(160, 518), onDimming(160, 100);

    ASSERT_TRUE(sheet->present());
    tapAtNow(window, onButtons);
    tapAtNow(window, onDimming);
    EXPECT_EQ(std::tuple(screenTaps, panelTaps, dimmingTaps), std::tuple(0, 0, 0)) << "while it rises";

    ASSERT_TRUE(settled(window));
    tapAt(window, onButtons);
    EXPECT_EQ(std::tuple(screenTaps, panelTaps, dimmingTaps), std::tuple(0, 1, 0)) << "once it stands";

    bool gone = false;
    sheet->dismiss([&] { gone = true; });
    tapAtNow(window, onButtons);
    tapAtNow(window, onDimming);
    EXPECT_EQ(std::tuple(screenTaps, panelTaps, dimmingTaps), std::tuple(0, 1, 0)) << "while it goes";
    ASSERT_TRUE(waitUntil([&] { return gone; }));
    tapAt(window, onButtons);
    EXPECT_EQ(screenTaps, 1) << "once it has gone";
}
