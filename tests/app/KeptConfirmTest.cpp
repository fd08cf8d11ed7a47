// A top-up paid on the payment sheet while the server could not be reached: its confirm is kept on
// disk and redone at the next start. Before that start another client floods the account with
// keyed settles past its 1,000 keys, or the start comes 31 days later: either way the server can no
// longer tell of the confirm's key, and answers it by its order, so the top-up is credited once and
// the app says so, never that its outcome cannot be told.
#include "net/Intents.h"
#include "tests/app/TapTesting.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTcpServer>

namespace {

using namespace tap_testing;

enum class Before { AFloodOfTheAccountsKeys, ThirtyOneDays };

class KeptConfirm : public PayingTaps, public ::testing::WithParamInterface<Before> {};

TEST_P(KeptConfirm, IsCreditedOnceAndSaidAtTheNextStart)
{
    const Before before = GetParam();
    auto screen = openMyCard("22");
    const auto button = panelConfirm(screen, 1, "10");
    ASSERT_TRUE(button);
    QString code;
    const QString bag = bagIdOf("22", &code);
    const auto cents = [&] { return storedCount(*this, "SELECT cents FROM bag WHERE id = ?", {bag}); };
    const int centsBefore = cents();

    taps(button, 1, 0);
    ASSERT_TRUE(waitUntil([&] { return sheetShown(); }));
    // The server is down from the moment the order is made: the paid order's confirm cannot go out.
    LQHttpClient &lq = LQHttpClient::ShareLQHttpClient();
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    lq.setServerRoot(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
    ASSERT_TRUE(pay());
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(screen->view()); }) && waitForQuiet());
    ASSERT_EQ(PendingIntents::ofAccount(userId).size(), 1u) << "the paid order's confirm is kept";
    const PendingIntent kept = PendingIntents::ofAccount(userId).front();
    ASSERT_EQ(cents(), centsBefore) << "not credited yet";
    endToasts(screen->view());
    screen.reset();

    sample::ServerState *state = server.state();
    ASSERT_TRUE(state);
    if (before == Before::AFloodOfTheAccountsKeys) {
        // 1,100 keyed settles naming the account, made after the confirm's key.
        ASSERT_TRUE(floodTheAccountsKeys(*this, bag, QDateTime::currentMSecsSinceEpoch() + 1));
        sample::SqliteDb db;
        ASSERT_TRUE(db.open(server.dataDir() + "/state.sqlite"));
        ASSERT_TRUE(db.scalar("SELECT made_upto > ? FROM intent_gone WHERE bucket = ?", {kept.madeAt, userId}).toBool())
            << "the account's bucket let go of keys made after the confirm's";
    } else {
        const qint64 later = 31 * 24 * 60 * 60;
        state->intentClock = [later] { return QDateTime::currentSecsSinceEpoch() + later; };
    }

    // The server answers again, and the app is started anew.
    lq.setServerRoot(server.baseUrl());
    const std::size_t sentBefore = server->requestsFor("recharge").size();
    relaunch();
    const auto window = plat::Window::keyWindow();
    ASSERT_TRUE(waitUntil([&] { return PendingIntents::ofAccount(userId).empty(); }) && waitForQuiet())
        << "nothing left pending once the server answers";
    EXPECT_EQ(toastsShown(window), QStringList{"台东步行街火锅储值卡 充值成功 ¥10.00"});
    EXPECT_EQ(cents(), centsBefore + 1000) << "credited once";
    const auto sent = server->requestsFor("recharge");
    ASSERT_EQ(sent.size(), sentBefore + 1);
    EXPECT_EQ(sent.back().value("intent"), kept.key) << "the kept confirm, with its own key";
    EXPECT_FALSE(sent.back().value("ordernum").isEmpty()) << "sent again by its order";
    EXPECT_FALSE(sent.back().has("settle")) << "redone, not asked of its key";
    EXPECT_FALSE(sheetShown()) << "a paid order is not paid again";
    endToasts(window);
}

INSTANTIATE_TEST_SUITE_P(BeforeTheNextStart, KeptConfirm,
                         ::testing::Values(Before::AFloodOfTheAccountsKeys, Before::ThirtyOneDays),
                         [](const ::testing::TestParamInfo<Before> &info) {
                             return info.param == Before::AFloodOfTheAccountsKeys ? "AFloodOfTheAccountsKeys"
                                                                                 : "ThirtyOneDays";
                         });

} // namespace
