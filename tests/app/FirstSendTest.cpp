// Another client floods the account with keyed settles made 23 h 59 min ahead of the server's
// clock (within the day it takes), which raises the account's mark to tomorrow. The account's own
// fresh 我要付款 is its key's first send, which cannot be one the server let go of: it is done at
// once and said done, never "未执行".
#include "tests/app/TapTesting.h"

#include <QDateTime>

namespace {

using namespace tap_testing;

class FirstSend : public PayingTaps {};

TEST_F(FirstSend, AFreshPaymentIsDoneAfterKeysFromTomorrowNamingItsAccount)
{
    auto screen = openMyCard("22");
    const QString bag = bagIdOf("22");
    const auto cents = [&] { return storedCount(*this, "SELECT cents FROM bag WHERE id = ?", {bag}); };
    const int centsBefore = cents();
    const qint64 tomorrow = QDateTime::currentMSecsSinceEpoch() + (24 * 60 - 1) * 60 * 1000;
    ASSERT_TRUE(floodTheAccountsKeys(*this, bag, tomorrow));
    ASSERT_GE(stored(*this, "SELECT made_upto FROM intent_gone WHERE bucket = ?", {userId}).toLongLong(), tomorrow)
        << "the account's mark is tomorrow";

    const std::size_t sentBefore = requestsFor("useCard").size();
    const auto button = panelConfirm(screen, 0, "10");
    ASSERT_TRUE(button);
    taps(button, 1, 0);
    EXPECT_TRUE(outcome(screen->view(), "支付成功"));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(toastsShown(screen->view()), QStringList{"支付成功"});
    EXPECT_EQ(cents(), centsBefore - 1000) << "paid once";
    const auto sent = requestsFor("useCard");
    ASSERT_EQ(sent.size(), sentBefore + 1);
    EXPECT_EQ(sent.back().value("first"), "1");
    EXPECT_TRUE(PendingIntents::ofAccount(userId).empty());
    endToasts(screen->view());
}

} // namespace
