/*
 * Tests the group-buy order screen and the payment screen it pushes. Both sit on a navigation
 * controller shown in a window, and the HTTP client points at a test server. Before each test, the
 * fixture pushes a SubmiteOrderViewController with an empty order id. row() fetches a laid-out
 * cell of either screen's table. The stepper test checks the quantity and the formatted totals.
 * The payment test checks which choice is ticked and that confirming sends no request.
 */
#include "reservations/SubmiteOrderViewController.h"

#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

class GroupBuy : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Any request the screens did make would reach this server and show in server->requests(),
        // which the payment test expects to stay empty.
        LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
        host = FuNavigationViewController::initWithRootViewController(std::make_shared<plat::ViewController>());
        window = showInWindow(host);
        submit = std::make_shared<SubmiteOrderViewController>();
        // An empty id; the rows then show sample values, such as GroupBuySample::itemTitle() and a
        // unit price of 26.5, which the tests compare against.
        submit->setSubmiteOrderId(QString());
        host->pushViewController(submit, false);
        // Lets any pending transition end before the tests read frames or cells.
        finishAnimations();
    }
    std::shared_ptr<OrderTableViewCell> row(const std::shared_ptr<plat::TableView> &table, int section, int r)
    {
        // Laying out first makes the returned cell reflect a reload that a tap has just caused.
        // The cast gives null for a cell that is not an OrderTableViewCell.
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<OrderTableViewCell>(
            table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(r, section)));
    }

    TestServer server; // answers nothing: these screens send nothing
    std::shared_ptr<FuNavigationViewController> host;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<SubmiteOrderViewController> submit;
};

TEST_F(GroupBuy, TheStepperSetsTheQuantityAndTheExactTotal)
{
    EXPECT_EQ(submit->title(), "下单");
    auto table = submit->listView();
    EXPECT_EQ(table->frame(), QRectF(8, 0, 304, 568));
    auto stepper = row(table, 0, 2);
    ASSERT_TRUE(stepper);
    EXPECT_EQ(stepper->reuseIdentifier(), "orderCell");
    EXPECT_FALSE(stepper->plusButton()->isHidden());
    EXPECT_TRUE(stepper->rightLabel()->isHidden());
    // Row 3 holds the total with two decimals ("26.50"), while row 1 shows the unit price as
    // "￥26.5".
    EXPECT_EQ(row(table, 0, 3)->rightLabel()->text(), "26.50");
    EXPECT_TRUE(row(table, 0, 0)->plusButton()->isHidden());
    EXPECT_EQ(row(table, 0, 0)->rightLabel()->text(), GroupBuySample::itemTitle());
    EXPECT_EQ(row(table, 0, 1)->rightLabel()->text(), "￥26.5");

    // Minus at 1 stays 1.
    ASSERT_TRUE(tap(stepper->minButton()));
    EXPECT_EQ(row(table, 0, 2)->middleLabel()->text(), "1");
    EXPECT_EQ(row(table, 0, 3)->rightLabel()->text(), "26.50");
    // Plus twice: 3 and 79.50; the reload keeps the stepper row's quantity and no other row has one.
    ASSERT_TRUE(tap(row(table, 0, 2)->plusButton()));
    ASSERT_TRUE(tap(row(table, 0, 2)->plusButton()));
    EXPECT_EQ(submit->quantity(), 3);
    EXPECT_EQ(row(table, 0, 2)->middleLabel()->text(), "3");
    // 3 × 26.50 = 79.50.
    EXPECT_EQ(row(table, 0, 3)->rightLabel()->text(), "79.50");
    // Only row 2 carries a visible stepper; the others show their right label.
    for (int r : {0, 1, 3}) {
        EXPECT_TRUE(row(table, 0, r)->plusButton()->isHidden());
        EXPECT_FALSE(row(table, 0, r)->rightLabel()->isHidden());
    }
    finishAnimations();
    EXPECT_FALSE(renderToArtifact(window, "groupbuy-submit.png").isEmpty());
}

TEST_F(GroupBuy, ThePaymentScreenShowsItsOwnSampleAndTicksAChoice)
{
    ASSERT_TRUE(tap(row(submit->listView(), 0, 2)->plusButton()));
    ASSERT_TRUE(tap(submit->submiteButton()));
    finishAnimations();
    auto pay = std::dynamic_pointer_cast<PayOrderViewController>(host->topViewController());
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->title(), "确认付款");
    auto table = pay->listView();
    // After one plus, the order screen's quantity is 2, yet this row shows "1": the payment screen
    // uses its own sample, not the quantity passed on.
    EXPECT_EQ(row(table, 0, 1)->rightLabel()->text(), "1");
    EXPECT_EQ(row(table, 0, 3)->rightLabel()->text(), "￥26.5");
    EXPECT_TRUE(row(table, 0, 0)->selectImg()->isHidden());
    // A row in section 1 counts as chosen when its select image is pay_dot_p.
    const auto ticked = [&](int r) { return row(table, 1, r)->selectImg()->image() == plat::Image::named("pay_dot_p"); };
    EXPECT_TRUE(ticked(0));
    EXPECT_FALSE(ticked(1));
    ASSERT_TRUE(tap(row(table, 1, 1)));
    EXPECT_EQ(pay->selected(), 1);
    EXPECT_TRUE(ticked(1));
    EXPECT_FALSE(ticked(0));
    // Tapping a section-0 row leaves the choice at 1.
    ASSERT_TRUE(tap(row(table, 0, 2)));
    EXPECT_EQ(pay->selected(), 1);
    // "确认支付" changes nothing and sends nothing, with either choice.
    ASSERT_TRUE(tap(pay->confirmOrderButton()));
    ASSERT_TRUE(tap(row(table, 1, 0)));
    ASSERT_TRUE(tap(pay->confirmOrderButton()));
    finishAnimations();
    EXPECT_EQ(host->topViewController(), pay);
    EXPECT_FALSE(currentAlert());
    // No request reached the test server from either screen.
    EXPECT_TRUE(server->requests().empty());
    EXPECT_FALSE(renderToArtifact(window, "groupbuy-pay.png").isEmpty());
}

} // namespace
