// A review whose answer was lost: its pending line names the merchant, and once it is found done
// (by the settler or by 提交 asking again) the screen goes back as after an answer at once, with
// one review stored; 提交 while the settler asks sends nothing.
#include "merchants/QORClientDetailViewController.h"
#include "merchants/WriteCommentViewController.h"
#include "net/Intents.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/ScrollView.h"
#include "ui/IntentSettler.h"
#include "tests/app/TapTesting.h"

namespace {

using namespace tap_testing;

class ReviewOutcome : public PayingTaps {
protected:
    void SetUp() override
    {
        PayingTaps::SetUp();
        IntentSettler::setRetryWaits(600, 600); // the settler tries only when the test asks
    }
    void TearDown() override
    {
        IntentSettler::setRetryWaits(2, 60);
        PayingTaps::TearDown();
    }

    // The merchant's page, opened from the home tab.
    std::shared_ptr<QORClientDetailViewController> openMerchant(const QString &id)
    {
        auto page = std::make_shared<QORClientDetailViewController>();
        page->setClientId(id);
        push(page);
        EXPECT_TRUE(waitUntil([&] { return !page->dic().isAbsent() && !overlayShown(page->view()); }));
        finishAnimations();
        return page;
    }
    // 写评价 tapped on the merchant's page, with `text` typed.
    std::shared_ptr<WriteCommentViewController> writeReview(const std::shared_ptr<QORClientDetailViewController> &page,
                                                            const QString &text)
    {
        auto button = findButton(page->mainScrollView(), "写评价");
        EXPECT_TRUE(button);
        if (!button)
            return nullptr;
        const QPointF origin = button->convertPointToView(QPointF(0, 0), page->mainScrollView().get());
        page->mainScrollView()->setContentOffset(QPointF(0, std::max(0.0, origin.y() - 200)));
        taps(button, 1, 0);
        finishAnimations();
        auto screen = std::dynamic_pointer_cast<WriteCommentViewController>(tabNav(0)->topViewController());
        EXPECT_TRUE(screen);
        if (screen)
            screen->textView1()->setText(text);
        return screen;
    }
    void submit(const std::shared_ptr<WriteCommentViewController> &screen)
    {
        taps(screen->navigationItem().rightBarButtonItem()->customView(), 1, 0);
    }
    int reviews(const QString &merchant, const QString &text)
    {
        return storedCount(*this, "SELECT COUNT(*) FROM reviews WHERE pid = ? AND content = ?", {merchant, text});
    }
};

TEST_F(ReviewOutcome, FoundDoneLaterTheScreenGoesBackWithOneReview)
{
    enum Way { Settler, TappedAgain, TappedWhileTheSettlerAsks };
    const struct {
        const char *name;
        Way way;
    } ways[] = {{"the settler", Settler}, {"提交 asking again", TappedAgain}, {"提交 while the settler asks", TappedWhileTheSettlerAsks}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        auto page = openMerchant("1");
        const QString text = QStringLiteral("味道不错 ") + way.name;
        auto screen = writeReview(page, text);
        ASSERT_TRUE(screen);

        // Done, and no send of it answered: the line names the merchant the review is about.
        server->script("addComment", sample::Reply::doneThenDropped());
        submit(screen);
        ASSERT_TRUE(waitToast(screen->view(), QStringLiteral("泉城老菜馆 结果暂未确认，稍后将自动查询")))
            << qPrintable(toastsShown(screen->view()).join(", "));
        ASSERT_TRUE(waitForQuiet());
        endToasts(screen->view());
        EXPECT_EQ(tabNav(0)->topViewController(), screen) << "nothing is known yet";
        EXPECT_EQ(reviews("1", text), 1);
        ASSERT_EQ(PendingIntents::ofAccount(userId).size(), 1u);

        server->clearScripts();
        if (way.way == TappedAgain) {
            submit(screen);
        } else if (way.way == Settler) {
            IntentSettler::settleNow();
        } else {
            // The settler's ask held at the server while 提交 is tapped.
            sample::Reply held = sample::Reply::slow(0);
            held.held = true;
            server->script("addComment", held);
            const std::size_t asked = server->requestsForNow("addComment").size();
            IntentSettler::settleNow();
            ASSERT_TRUE(waitUntil([&] { return server->requestsForNow("addComment").size() == asked + 1; }));
            ASSERT_TRUE(tapNow(screen->navigationItem().rightBarButtonItem()->customView()));
            ASSERT_TRUE(waitToast(screen->view(), intentConfirmingText()));
            EXPECT_EQ(server->requestsForNow("addComment").size(), asked + 1) << "nothing new is sent";
            EXPECT_EQ(tabNav(0)->topViewController(), screen);
            server->clearScripts();
            server->releaseHeld();
        }
        ASSERT_TRUE(waitUntil([&] { return tabNav(0)->topViewController() == page; })) << "the screen goes back";
        ASSERT_TRUE(finishAnimations());
        ASSERT_TRUE(waitForQuiet());
        if (way.way == TappedAgain)
            EXPECT_TRUE(takeToast(screen->view(), QStringLiteral("评论成功")));
        else
            EXPECT_TRUE(waitToast(page->view(), QStringLiteral("泉城老菜馆 评论成功")))
                << qPrintable(toastsShown(app->window()).join(", "));
        EXPECT_EQ(reviews("1", text), 1) << "done once";
        EXPECT_TRUE(PendingIntents::ofAccount(userId).empty());
        endToasts(app->window());
        tabNav(0)->popToRootViewControllerAnimated(false);
        ASSERT_TRUE(finishAnimations());
    }
}

// A review of another merchant is its own: sent, while the first one's outcome stays to be settled.
TEST_F(ReviewOutcome, AReviewOfAnotherMerchantIsSentWhileOneIsPending)
{
    auto first = writeReview(openMerchant("1"), QStringLiteral("第一家"));
    ASSERT_TRUE(first);
    server->script("addComment", sample::Reply::doneThenDropped());
    submit(first);
    ASSERT_TRUE(waitToast(first->view(), QStringLiteral("泉城老菜馆 结果暂未确认，稍后将自动查询")));
    ASSERT_TRUE(waitForQuiet());
    endToasts(first->view());
    server->clearScripts();

    // Opened over it with nothing read, so no answered read has the settler settle the first
    // meanwhile.
    auto second = std::make_shared<WriteCommentViewController>();
    second->setClientId("3");
    second->setClientName(QStringLiteral("大明湖茶社"));
    push(second);
    second->textView1()->setText(QStringLiteral("第二家"));
    submit(second);
    ASSERT_TRUE(waitToast(second->view(), QStringLiteral("评论成功")));
    ASSERT_TRUE(waitUntil([&] { return tabNav(0)->topViewController() == first; }));
    EXPECT_EQ(reviews("3", QStringLiteral("第二家")), 1);
    const auto pending = PendingIntents::ofAccount(userId);
    ASSERT_EQ(pending.size(), 1u) << "the first one is still to be settled";
    EXPECT_EQ(pending.front().subject(), QStringLiteral("addComment|1"));
}

} // namespace
