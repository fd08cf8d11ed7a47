#include "platform/device/ShareKit.h"
#include "platform/device/URLOpener.h"
#include "tests/support/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace plat;

namespace {

struct Outcome {
    std::vector<std::pair<SharePlatform, ShareResponseState>> states;
    DeviceError error;
    ShareKit::ResultCallback callback()
    {
        return [this](SharePlatform p, ShareResponseState s, const DeviceError &e, bool) {
            states.emplace_back(p, s);
            error = e;
        };
    }
};

class ShareKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShareKit::registerApp("4a1b2c3d4e5");
        ShareKit::connectSinaWeibo("1234567890", "0123456789abcdef0123456789abcdef", "https://example.com/cb");
        ShareKit::connectWeChatTimeline("wx0123456789abcdef", "secret");
        ShareKit::connectWeChatSession("wx0123456789abcdef");
        ShareKit::connectQQ("1100000000");
        ShareKit::connectSMS();
        setDeviceURLOpener([this](const QUrl &url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        setDeviceURLOpener(nullptr);
        ShareKit::reset();
    }
    std::vector<QUrl> opened;
};

} // namespace

TEST_F(ShareKitTest, SmsOpensAnEncodedSmsAddress)
{
    Outcome outcome;
    ShareContent content;
    content.text = QStringLiteral("济南生活 & 优惠=100%#https://qorvane.example/app?x=1#");
    ShareKit::shareContent(SharePlatform::SMS, content, outcome.callback());
    EXPECT_TRUE(outcome.states.empty()) << "reported on a later turn";
    ASSERT_TRUE(waitUntil([&] { return !outcome.states.empty(); }));
    EXPECT_EQ(outcome.states[0].second, ShareResponseState::Success);
    ASSERT_EQ(opened.size(), 1u);
    const QString text = opened[0].toString(QUrl::FullyEncoded);
    EXPECT_EQ(text, "sms:?body=%E6%B5%8E%E5%8D%97%E7%94%9F%E6%B4%BB%20%26%20%E4%BC%98%E6%83%A0%3D100%25%23"
                    "https%3A%2F%2Fqorvane.example%2Fapp%3Fx%3D1%23");
    EXPECT_EQ(QUrl::fromPercentEncoding(text.mid(10).toLatin1()), content.text);

    setDeviceURLOpener([](const QUrl &) { return false; });
    Outcome refused;
    ShareKit::shareContent(SharePlatform::SMS, content, refused.callback());
    ASSERT_TRUE(waitUntil([&] { return !refused.states.empty(); }));
    EXPECT_EQ(refused.states[0].second, ShareResponseState::Fail);
}

TEST_F(ShareKitTest, OtherPlatformsPutTheTextOnTheClipboard)
{
    for (SharePlatform platform : {SharePlatform::SinaWeibo, SharePlatform::WechatTimeline,
                                   SharePlatform::WechatSession, SharePlatform::QQ}) {
        QGuiApplication::clipboard()->clear();
        Outcome outcome;
        ShareContent content;
        content.text = ShareKit::displayName(platform) + "#https://qorvane.example/app#";
        ShareKit::shareContent(platform, content, outcome.callback());
        ASSERT_TRUE(waitUntil([&] { return !outcome.states.empty(); }));
        EXPECT_EQ(outcome.states[0], std::make_pair(platform, ShareResponseState::Success));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), content.text);
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(ShareKitTest, UnregisteredOrUnconnectedPlatformsFail)
{
    ShareKit::reset();
    ShareKit::connectQQ("1100000000");
    Outcome unregistered;
    ShareKit::shareContent(SharePlatform::QQ, {}, unregistered.callback());
    ShareKit::registerApp("4a1b2c3d4e5");
    Outcome unconnected;
    ShareKit::shareContent(SharePlatform::SMS, {}, unconnected.callback());
    ASSERT_TRUE(waitUntil([&] { return !unregistered.states.empty() && !unconnected.states.empty(); }));
    EXPECT_EQ(unregistered.states[0].second, ShareResponseState::Fail);
    EXPECT_EQ(unconnected.states[0].second, ShareResponseState::Fail);
    EXPECT_FALSE(unconnected.error.localizedDescription.isEmpty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(ShareKitTest, SheetGetsTheOfferedPlatformsAndTitle)
{
    QStringList names;
    for (SharePlatform p : ShareKit::allPlatforms())
        names << ShareKit::displayName(p);
    EXPECT_EQ(names, QStringList({"新浪微博", "微信朋友圈", "微信好友", "QQ", "短信"}));

    Outcome noSheet;
    ShareKit::share({}, "Qorvane", {SharePlatform::SMS}, noSheet.callback());
    ASSERT_TRUE(waitUntil([&] { return !noSheet.states.empty(); }));
    EXPECT_EQ(noSheet.states[0].second, ShareResponseState::Fail);

    ShareContent shown;
    std::vector<SharePlatform> offered;
    ShareKit::setSheetPresenter([&](const ShareContent &c, const std::vector<SharePlatform> &p,
                                    ShareKit::ResultCallback callback) {
        shown = c;
        offered = p;
        ShareKit::shareContent(p.front(), c, std::move(callback)); // the person picks the first
    });
    Outcome picked;
    ShareContent content;
    content.text = "A#B#";
    const std::vector<SharePlatform> order{SharePlatform::SinaWeibo, SharePlatform::SMS, SharePlatform::QQ,
                                           SharePlatform::WechatTimeline, SharePlatform::WechatSession};
    ShareKit::share(content, "Qorvane", order, picked.callback());
    EXPECT_EQ(shown.title, "Qorvane");
    EXPECT_EQ(offered, order);
    ASSERT_TRUE(waitUntil([&] { return !picked.states.empty(); }));
    EXPECT_EQ(picked.states[0], std::make_pair(SharePlatform::SinaWeibo, ShareResponseState::Success));
}

TEST_F(ShareKitTest, IncomingAddressesOfSetUpPlatformsAreTaken)
{
    EXPECT_TRUE(ShareKit::handleOpenURL(QUrl("wx0123456789abcdef://platformId=wechat")));
    EXPECT_TRUE(ShareKit::handleOpenURL(QUrl("tencent1100000000://response")));
    EXPECT_TRUE(ShareKit::handleOpenURL(QUrl("wb1234567890://response?id=1")));
    EXPECT_FALSE(ShareKit::handleOpenURL(QUrl("qorvane://safepay?resultStatus=9000")));
    EXPECT_FALSE(ShareKit::handleOpenURL(QUrl()));
    ShareKit::reset();
    EXPECT_FALSE(ShareKit::handleOpenURL(QUrl("tencent1100000000://response")));
}
