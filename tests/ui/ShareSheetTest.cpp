/*
 * Tests the share helper: how a message and an address are joined into share text, what content
 * and platform list reach the share sheet, and which alert each share result brings up. A fixture
 * replaces the sheet presenter with a lambda that records the content and platforms and keeps the
 * result callback, so tests can play back results without a real sheet.
 */
#include "ui/AllUI.h"

#include "platform/device/ShareKit.h"
#include "platform/view/AlertView.h"
#include "platform/view/Window.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class ShareSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_shared<plat::Window>();
        window->makeKeyAndVisible();
        // The presenter captures this, so TearDown resets ShareKit before the fixture is destroyed
        // and later tests cannot reach it.
        plat::ShareKit::setSheetPresenter([this](const plat::ShareContent &content,
                                                 const std::vector<plat::SharePlatform> &platforms,
                                                 plat::ShareKit::ResultCallback callback) {
            shown.push_back(content);
            offered = platforms;
            result = std::move(callback);
        });
    }
    void TearDown() override { plat::ShareKit::reset(); }

    std::shared_ptr<plat::Window> window;
    std::vector<plat::ShareContent> shown;
    std::vector<plat::SharePlatform> offered;
    plat::ShareKit::ResultCallback result;
};

TEST_F(ShareSheet, TheTextJoinsMessageAndAddressAndNeverShowsNull)
{
    // Each row is message, address and expected text: a non-empty address gives message#address#,
    // a null or empty one leaves the message alone, and a null message yields #address#.
    const struct {
        QString message, address, text;
    } cases[] = {
        {"A", "B", "A#B#"},
        {"Qorvane：优惠打折，服务不打折。", "https://qorvane.example/app", "Qorvane：优惠打折，服务不打折。#https://qorvane.example/app#"},
        {"A", QString(), "A"}, // no address stored yet
        {"A", "", "A"},
        {QString(), "B", "#B#"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(AllUI::shareText(c.message, c.address), c.text);
    }
}

TEST_F(ShareSheet, OffersTheFiveServicesWithThePlainTextContent)
{
    AllUI::ShareWithTheContent("卡片：储值卡", "https://qorvane.example/app");
    AllUI::ShareWithTheContent("A", QString());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "卡片：储值卡#https://qorvane.example/app#");
    EXPECT_EQ(shown[1].text, "A");
    for (const auto &content : shown) {
        EXPECT_EQ(content.title, "Qorvane");
        EXPECT_TRUE(content.url.isEmpty());
        EXPECT_TRUE(content.description.isEmpty());
        // The description must be an empty string rather than a null one.
        EXPECT_FALSE(content.description.isNull());
        EXPECT_EQ(content.mediaType, 0);
    }
    // The same five platforms, in this order, are offered on every share.
    EXPECT_EQ(offered, (std::vector<plat::SharePlatform>{plat::SharePlatform::SinaWeibo, plat::SharePlatform::SMS,
                                                         plat::SharePlatform::QQ, plat::SharePlatform::WechatTimeline,
                                                         plat::SharePlatform::WechatSession}));
}

TEST_F(ShareSheet, SuccessAndFailureEachShowTheirAlert)
{
    AllUI::ShareWithTheContent("A", "B");
    ASSERT_TRUE(result);

    // Success shows an untitled alert; a failure's message appends the error's text; each is
    // dismissed with the same button before the next result plays.
    result(plat::SharePlatform::SMS, plat::ShareResponseState::Success, {}, true);
    ASSERT_TRUE(currentAlert());
    EXPECT_EQ(currentAlert()->title(), "");
    EXPECT_EQ(currentAlert()->message(), "恭喜,信息分享成功");
    ASSERT_TRUE(tapAlertButton("我知道了"));

    result(plat::SharePlatform::QQ, plat::ShareResponseState::Fail, {plat::kShareErrorDomain, -2, "QQ未配置"}, true);
    ASSERT_TRUE(currentAlert());
    EXPECT_EQ(currentAlert()->message(), "分享失败,QQ未配置");
    ASSERT_TRUE(tapAlertButton("我知道了"));

    // Begin and Cancel bring up no alert at all.
    for (auto state : {plat::ShareResponseState::Begin, plat::ShareResponseState::Cancel}) {
        result(plat::SharePlatform::SinaWeibo, state, {}, true);
        EXPECT_FALSE(currentAlert());
    }
}

} // namespace
