/*
 * Tests speech recognition and remote-notification registration through their public calls. The
 * speech engine is set globally on SpeechRecognizer, so the fixture clears it after each test.
 * Sessions report their outcome to a delegate on a later turn of the event loop, never inside
 * start(). The tests wait for those reports with waitUntil or waitForQuiet. Push registration
 * hands each caller a distinct 64-digit lowercase hex token on the main thread, after
 * registerForTypes has returned.
 */
#include "platform/core/Dispatch.h"
#include "platform/device/RemoteNotifications.h"
#include "platform/device/SpeechRecognizer.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace plat;

namespace {

// Records every callback in order; onError also receives a normal finish, which arrives with code
// kSpeechErrorNone.
struct Listener : RecognizerSessionDelegate {
    std::vector<std::pair<QString, bool>> results;
    std::vector<std::pair<int, QString>> ends;
    void onResults(const QString &text, bool isLast) override { results.emplace_back(text, isLast); }
    void onError(int code, const QString &description) override { ends.emplace_back(code, description); }
};

class SpeechTest : public ::testing::Test {
protected:
    // The test without an engine depends on this reset, since a scripted engine would otherwise
    // stay set into the next test.
    void TearDown() override { SpeechRecognizer::setEngine(nullptr); }
};

} // namespace

TEST_F(SpeechTest, UtilityReadsItsParametersAndGlobalSettings)
{
    SpeechRecognizer::setLogFile(-1);
    SpeechRecognizer::showLogcat(false);
    SpeechRecognizer::setWorkingDirectory("~/Library/Caches");
    // The parameters are comma-separated key=value pairs; appid is read as text and timeout as a
    // number of milliseconds.
    const auto utility = SpeechRecognizer::createUtility("appid=5a1b2c3d,timeout=20000");
    EXPECT_EQ(SpeechRecognizer::utility(), utility);
    EXPECT_EQ(utility->appId(), "5a1b2c3d");
    EXPECT_EQ(utility->timeoutMs(), 20000);
    EXPECT_EQ(SpeechRecognizer::logLevel(), -1);
    EXPECT_FALSE(SpeechRecognizer::showsLogcat());
    // A leading "~" in the working directory is expanded to the home directory.
    EXPECT_EQ(SpeechRecognizer::workingDirectory(), QDir::homePath() + "/Library/Caches");
    // Empty items, an empty key and an item without "=" give no appid, rather than an error.
    EXPECT_TRUE(SpeechRecognizer::createUtility(",,=x,novalue")->appId().isEmpty());
}

TEST_F(SpeechTest, WithoutAnEngineStartReportsNoEngineLater)
{
    RecognizerSession session;
    auto listener = std::make_shared<Listener>();
    session.setDelegate(listener);
    EXPECT_FALSE(session.start());
    // start() fails at once, but the error is delivered only on a later turn.
    EXPECT_TRUE(listener->ends.empty()) << "reported on a later turn";
    ASSERT_TRUE(waitUntil([&] { return listener->ends.size() == 1; }));
    EXPECT_EQ(listener->ends[0].first, kSpeechErrorNoEngine);
    EXPECT_EQ(listener->ends[0].second, "no speech engine");
    EXPECT_FALSE(session.isListening());
}

TEST_F(SpeechTest, ScriptedEngineResultsReachTheDelegateInOrder)
{
    auto engine = std::make_shared<ScriptedSpeechEngine>(std::vector<QString>{"济南", "济南美食"});
    SpeechRecognizer::setEngine(engine);
    RecognizerSession session;
    auto listener = std::make_shared<Listener>();
    session.setDelegate(listener);
    // The value comes first and the key second; the check on lastParameters below confirms that
    // order.
    session.setParameter("iat", "domain");
    session.setParameter("asr.pcm", "asr_audio_path");
    ASSERT_TRUE(session.start());
    EXPECT_TRUE(session.isListening());
    ASSERT_TRUE(waitUntil([&] { return listener->ends.size() == 1; }));
    const std::vector<std::pair<QString, bool>> expected{{"济南", false}, {"济南美食", true}};
    EXPECT_EQ(listener->results, expected);
    EXPECT_EQ(listener->ends[0].first, kSpeechErrorNone);
    EXPECT_FALSE(session.isListening());
    EXPECT_EQ(engine->lastParameters().value("asr_audio_path").toString(), "asr.pcm");

    // A cancelled session, and one that has gone, hear nothing more.
    auto quiet = std::make_shared<Listener>();
    session.setDelegate(quiet);
    session.start();
    session.cancel();
    {
        RecognizerSession shortLived;
        shortLived.setDelegate(quiet);
        shortLived.start();
    }
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(quiet->results.empty());
    EXPECT_TRUE(quiet->ends.empty());
    // The three starts counted are the first session's two and shortLived's one.
    EXPECT_EQ(engine->startCount(), 3);
}

TEST(RemoteNotifications, RegistrationHandsBackAFreshHexTokenLater)
{
    std::vector<QString> tokens;
    for (int i = 0; i < 2; ++i)
        RemoteNotifications::registerForTypes(
            RemoteNotificationTypeAlert | RemoteNotificationTypeBadge | RemoteNotificationTypeSound,
            [&](const QString &token) {
                EXPECT_TRUE(isMainThread());
                tokens.push_back(token);
            });
    // Registration never calls back inside registerForTypes.
    EXPECT_TRUE(tokens.empty());
    ASSERT_TRUE(waitUntil([&] { return tokens.size() == 2; }));
    const QRegularExpression hex("^[0-9a-f]{64}$");
    EXPECT_TRUE(hex.match(tokens[0]).hasMatch()) << tokens[0].toStdString();
    EXPECT_NE(tokens[0], tokens[1]);
    EXPECT_EQ(RemoteNotifications::registeredTypes(), 7u);
}
