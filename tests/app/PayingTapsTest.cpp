// Every paying or submitting button, tapped two and three times in quick succession through the
// window's hit-testing, against the seeded server: one request, one payment sheet, one outcome.
#include "tests/app/TapTesting.h"

#include <QUrl>

#include <cstdio>

namespace {

using namespace tap_testing;

struct Rhythm {
    int count, gapMs, replyDelayMs;
};
const Rhythm kRhythms[] = {{2, 150, 0}, {3, 150, 0}, {2, 150, 250}};

class PayingButtons : public PayingTaps, public ::testing::WithParamInterface<std::tuple<int, int>> {};

// Every paying button: the order-creating (or only) request goes out once, a paid order raises
// one payment sheet, its "确认支付" tapped as often pays once, and one confirmation and one
// outcome follow. A double tap, a triple tap, and a double tap while the server is slow.
TEST_P(PayingButtons, SendOneRequestAndShowOneOutcome)
{
    const Case &c = payingCases().at(std::size_t(std::get<0>(GetParam())));
    const Rhythm rhythm = kRhythms[std::get<1>(GetParam())];
    SCOPED_TRACE(QString("%1, %2 taps %3 ms apart, reply after %4 ms")
                     .arg(c.name)
                     .arg(rhythm.count)
                     .arg(rhythm.gapMs)
                     .arg(rhythm.replyDelayMs)
                     .toStdString());
    auto [button, outcomeView] = openButton(*this, c);
    ASSERT_TRUE(button);
    const std::size_t allBefore = count(c.act);
    const std::size_t createsBefore = count(c.act, c.createKey, c.createValue);
    if (rhythm.replyDelayMs)
        server->script(c.act, sample::Reply::slow(rhythm.replyDelayMs));
    // The toasts that show on the screen from here on are those the harness records after these.
    const qsizetype toastsBefore = toastsShown(outcomeView).size();
    taps(button, rhythm.count, rhythm.gapMs);
    if (c.pays)
        payByTaps(rhythm.count, rhythm.gapMs);
    if (!c.toast.isEmpty()) {
        EXPECT_TRUE(waitUntil([&] { return toastsShown(outcomeView).size() > toastsBefore; }));
    }
    ASSERT_TRUE(waitForQuiet()); // room for a late second request or outcome
    const QStringList shown = toastsShown(outcomeView).mid(toastsBefore);
    EXPECT_EQ(shown, c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
    const std::size_t creates = count(c.act, c.createKey, c.createValue) - createsBefore;
    const std::size_t others = count(c.act) - allBefore - creates; // the confirmations
    EXPECT_EQ(creates, c.creates);
    const bool confirms = c.pays || QLatin1String(c.name) == QLatin1String("免费领取会员卡");
    EXPECT_EQ(others, confirms ? 1u : 0u);
    if (c.check)
        c.check(*this);
    // The record of what the taps sent, for the reader of the log.
    QStringList sent;
    const auto all = requestsFor(c.act);
    for (std::size_t i = allBefore; i < all.size(); ++i)
        sent << QUrl::fromPercentEncoding(sentTarget(all[i])).section('?', 1);
    std::printf("[taps] %s x%d: %s\n", c.name, rhythm.count, qPrintable(sent.join(" | ")));
    endToasts(outcomeView);
}

INSTANTIATE_TEST_SUITE_P(AllPayingButtons, PayingButtons,
                         ::testing::Combine(::testing::Range(0, 11), ::testing::Range(0, 3)));

// The group-buy sample screens send nothing; a double tap opens the next screen once, and the
// payment screen's "确认支付" does nothing however often it is tapped.
TEST_F(PayingTaps, TheGroupBuyButtonsOpenOneScreenAndSendNothing)
{
    auto submit = push(std::make_shared<SubmiteOrderViewController>());
    const std::size_t depth = tabNav(0)->viewControllers().size();
    taps(submit->submiteButton(), 2, 150);
    finishAnimations();
    EXPECT_EQ(tabNav(0)->viewControllers().size(), depth + 1);
    auto pay = std::dynamic_pointer_cast<PayOrderViewController>(tabNav(0)->topViewController());
    ASSERT_TRUE(pay);
    taps(pay->confirmOrderButton(), 3, 100);
    finishAnimations();
    EXPECT_EQ(tabNav(0)->topViewController(), pay);
    EXPECT_FALSE(sheetShown());
}

// The ledger's entry stores once however quickly "完成" is tapped again.
TEST_F(PayingTaps, TheLedgerEntryStoresOnce)
{
    auto entry = push(std::make_shared<JiZhangViewController>());
    typeText(entry->theHUTUView()->textField1(), "午饭");
    typeText(entry->theHUTUView()->textField2(), "25");
    taps(entry->theHUTUView()->doneButton(), 3, 100);
    EXPECT_TRUE(waitToast(entry->view(), "记录成功"));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(count("userBillAdd"), 1u);
}

} // namespace