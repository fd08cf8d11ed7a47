/*
 * Checks HuTuZhangViewController, the month ledger, against a TestServer answering "userBillList".
 * The segment picks the list: index 0 asks state "0" for the flow of entries, index 1 asks state
 * "1" for the debts. Each list is asked once per month and kept until the month changes or a
 * "refreshTheData" notification asks its kind again. Replies become one table section per date,
 * with a row per entry (content, signed whole-yuan amount, kind image), and the two header totals
 * come from the reply's totals. The fixture's helpers read the table through the controller's own
 * data source calls and list the month and state of each request.
 */
#include "ledger/HuTuZhangViewController.h"

#include "ledger/JiZhangViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Button.h"
#include "platform/view/DatePicker.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/SegmentedControl.h"
#include "platform/view/TableViewCell.h"
#include "platform/view/TextField.h"
#include "tests/ledger/LedgerTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TextTesting.h"

namespace {

using namespace ledger_testing;

class LedgerScreen : public LedgerFixture {
protected:
    void open()
    {
        ledger = push<HuTuZhangViewController>();
        ASSERT_TRUE(ledger);
    }
    bool settled() { return waitUntil([&] { return quiet(ledger->view()); }); }
    QString expense() const { return ledger->hutuView()->downMLabel()->text(); }
    QString income() const { return ledger->hutuView()->downLLabel()->text(); }
    // Taps a segment where a person would.
    void tapSegment(int index)
    {
        auto seg = ledger->segment();
        // Index 0 taps a quarter of the way across the control and any other index three quarters,
        // 16 points down. The point is converted out of the control's coordinates before tapAt
        // receives it on the window.
        const QPointF p = seg->convertPointToView(QPointF(seg->bounds().width() * (index ? 0.75 : 0.25), 16), nullptr);
        tapAt(window, p);
    }
    // What the table shows: "section: content detail [image]" per row, sections in order.
    QStringList shown()
    {
        QStringList out;
        auto table = ledger->listView();
        // Laying out first makes the section and row counts match the current data. Rows are read
        // through cellForRowAtIndexPath, so rows scrolled out of view count too.
        table->layoutIfNeeded();
        for (int s = 0; s < table->numberOfSections(); ++s)
            for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
                auto cell = ledger->cellForRowAtIndexPath(*table, plat::IndexPath::indexPathForRow(r, s));
                QString image;
                // The image column stays empty unless the cell shows one of these three images.
                for (const char *name : {"ic_income", "ic_pay", "ic_debt"})
                    if (cell->imageView()->image() == plat::Image::named(name))
                        image = name;
                // A row reads, for example, "2015-03-02: 奖金 +13元 ic_income".
                out << QStringLiteral("%1: %2 %3 %4")
                           .arg(ledger->titleForHeaderInSection(*table, s), cell->textLabel()->text(),
                                cell->detailTextLabel()->text(), image);
            }
        return out;
    }
    std::vector<sample::Request> bills(TestServer &s) { return s->requestsFor("userBillList"); }
    QStringList kindsAsked(TestServer &s)
    {
        QStringList out;
        for (const auto &r : bills(s))
            out << r.value("time") + "/" + r.value("state");
        return out;
    }
    // Opens the month panel by the month label and confirms a date in it.
    void chooseMonth(const QDate &date)
    {
        ASSERT_TRUE(tap(ledger->hutuView()->monthLael()));
        auto panel = ledger->tmrDatePickView();
        ASSERT_TRUE(panel && panel->superview());
        // The month label opens a panel of type "HutuZhang", which reports only year and month.
        EXPECT_EQ(panel->type(), "HutuZhang");
        panel->datePicker()->setDate(QDateTime(date, QTime(12, 0)));
        ASSERT_TRUE(tap(findButton(panel, "确定")));
        EXPECT_FALSE(panel->superview());
    }

    std::shared_ptr<HuTuZhangViewController> ledger;
};

TEST_F(LedgerScreen, LoadsTheDemoAccountsMonthWithExactTotalsAndRendersIt)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    open();
    EXPECT_EQ(ledger->title(), "糊涂账");
    ASSERT_TRUE(waitUntil([&] { return !ledger->leftDataArray().isEmpty(); }));
    ASSERT_TRUE(settled());
    ASSERT_EQ(bills(server).size(), 1u);
    // The first load asks for this month's flow with id 1, state "0", and one page of up to 1000
    // rows.
    EXPECT_EQ(sentTarget(bills(server)[0]).toStdString(),
              "/mobile.do?act=userBillList&id=1&time=" + thisMonth().toStdString()
                  + "&state=0&rowCountPerPage=1000&currentPage=1");
    const QDate today = QDate::currentDate();
    // The year label has "年" after the number; the month label shows two digits.
    EXPECT_EQ(ledger->hutuView()->yearLabel()->text(), QString::number(today.year()) + "年");
    EXPECT_EQ(ledger->hutuView()->monthLael()->text(), today.toString("MM"));
    // The seed's month: 3007.65 spent (one amount of 38.50), 9226.80 earned.
    EXPECT_EQ(expense(), "3007.65");
    EXPECT_EQ(income(), "9226.80");
    const QStringList rows = shown();
    // Row amounts are whole yuan with a sign, while the totals keep two decimals.
    EXPECT_TRUE(rows.filter(" 工资 +8500元 ic_income").size() == 1) << rows.join("\n").toStdString();
    EXPECT_TRUE(rows.filter(" 房租 -2200元 ic_pay").size() == 1) << rows.join("\n").toStdString();
    EXPECT_EQ(ledger->segment()->selectedSegmentIndex(), 0);
    EXPECT_EQ(ledger->listView()->frame(), QRectF(0, 170, 320, 338));
    EXPECT_FALSE(renderToArtifact(window, "ledger-flow.png").isEmpty());

    // Showing the debts triggers their first request, and rightDataArray fills once it is
    // answered.
    tapSegment(1);
    ASSERT_TRUE(waitUntil([&] { return !ledger->rightDataArray().isEmpty(); }));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(shown().filter(" 大学同学老周 -1200元 ic_debt").size() == 1);
    EXPECT_FALSE(renderToArtifact(window, "ledger-debts.png").isEmpty());
}

TEST_F(LedgerScreen, RowsAndTotalsByKindAndAmount)
{
    TestServer server;
    useServer(server);
    // Flow requests get two days with mixed amount forms plus totals; the debt request gets one
    // day and no totals.
    server->setAction("userBillList", [](const sample::Request &r) {
        if (r.value("state") == "0")
            return sample::Reply::json(billReply({{"2015-03-02", {{"0", "奖金", 12.6}, {"1", "午饭", "12.4"}, {"7", "杂项", 3}}},
                                                  {"2015-03-01", {{"0", "没写金额", QJsonValue()}, {"1", "文字", "abc"}}}},
                                                 1234567.89, "1250.5"));
        return sample::Reply::json(billReply({{"2015-03-05", {{"3", "欠老王", 100}, {"4", "小李欠我", "20.6"}}}}, QJsonValue(),
                                             QJsonValue()));
    });
    open();
    ASSERT_TRUE(waitUntil([&] { return ledger->leftDataArray().size() == 2; }));
    ASSERT_TRUE(settled());
    // Numbers and numeric text are rounded to whole yuan: 12.6 gives 13, "12.4" gives 12. A
    // missing or non-numeric amount shows 0. State "0" is income with "+", while other flow
    // states, including "7", are spending with "-".
    EXPECT_EQ(shown(), QStringList({"2015-03-02: 奖金 +13元 ic_income", "2015-03-02: 午饭 -12元 ic_pay",
                                    "2015-03-02: 杂项 -3元 ic_pay", "2015-03-01: 没写金额 +0元 ic_income",
                                    "2015-03-01: 文字 -0元 ic_pay"}));
    // The first total passed to billReply shows as the expense and the second as the income;
    // "1250.5" gains a second decimal.
    EXPECT_EQ(expense(), "1234567.89");
    EXPECT_EQ(income(), "1250.50");

    tapSegment(1);
    ASSERT_TRUE(waitUntil([&] { return ledger->rightDataArray().size() == 1; }));
    ASSERT_TRUE(settled());
    // Debts of states "3" and "4" both show "-" with the debt image, and "20.6" rounds to 21.
    EXPECT_EQ(shown(), QStringList({"2015-03-05: 欠老王 -100元 ic_debt", "2015-03-05: 小李欠我 -21元 ic_debt"}));
    EXPECT_EQ(expense(), "0.00") << "a reply without totals shows them as none";
    EXPECT_EQ(income(), "0.00");
}

TEST_F(LedgerScreen, TotalsReadExactlyFromTheirText)
{
    // Totals keep two decimals without float noise (0.1 + 0.2 gives "0.30") and accept numbers or
    // numeric text. They read "12元" as 12, show empty text and null as zero, keep a minus sign,
    // and write 1e21 out in full.
    const std::pair<QJsonValue, const char *> cases[] = {
        {1234567.89, "1234567.89"}, {"1234567.89", "1234567.89"}, {0.1 + 0.2, "0.30"}, {1250.5, "1250.50"},
        {0, "0.00"},                {"", "0.00"},                 {QJsonValue(), "0.00"}, {-3.5, "-3.50"},
        {"12元", "12.00"},          {1e21, "1000000000000000000000.00"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(HuTuZhangViewController::totalText(plat::JsonValue(value)), text) << text;
}

TEST_F(LedgerScreen, FirstReplyWithoutDataKeepsTheEmptyHeader)
{
    TestServer server;
    useServer(server);
    // Status "202" means no data: the totals 5 and 6 in the same reply are ignored, and the header
    // keeps "0" rather than a formatted "0.00".
    server->script("userBillList", sample::Reply::json(billReply({}, 5, 6, "202")));
    open();
    ASSERT_TRUE(waitToast(ledger->view(), "暂无数据"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(expense(), "0");
    EXPECT_EQ(income(), "0");
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(LedgerScreen, EachListIsAskedOnceBySegments)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    open();
    ASSERT_TRUE(waitUntil([&] { return bills(server).size() == 1; }));
    ASSERT_TRUE(settled());
    // Of these five switches, only the first asks for the debts. Every later switch reuses a
    // stored list, and type() follows the segment index as text.
    for (int index : {1, 0, 1, 0, 1}) {
        tapSegment(index);
        ASSERT_TRUE(settled());
        EXPECT_EQ(ledger->type(), QString::number(index));
    }
    ASSERT_TRUE(waitForQuiet());
    // There are exactly two requests: this month's flow and this month's debts.
    EXPECT_EQ(kindsAsked(server), QStringList({thisMonth() + "/0", thisMonth() + "/1"}));
    // The seed's three debts of this month, and nothing of the flow.
    EXPECT_EQ(shown().filter("ic_debt").size(), 3);
    EXPECT_EQ(shown().size(), 3);
}

TEST_F(LedgerScreen, MonthChoiceShowsOnlyThatMonth)
{
    TestServer server;
    useServer(server);
    server->setAction("userBillList", [](const sample::Request &r) {
        // The reply depends on month and state: 2014-11 has one entry per list, 2014-10 answers
        // "202", and any other month gets one entry of its own.
        const QString month = r.value("time"), state = r.value("state");
        if (month == "2014-11")
            return sample::Reply::json(billReply({{"2014-11-30", {{state == "0" ? "1" : "3", "十一月", 40}}}}, 40, 0));
        if (month == "2014-10")
            return sample::Reply::json(billReply({}, 0, 0, "202"));
        return sample::Reply::json(billReply({{"2026-01-01", {{state == "0" ? "0" : "4", "本月", 8}}}}, 1, 8));
    });
    open();
    ASSERT_TRUE(waitUntil([&] { return ledger->leftDataArray().size() == 1; }));
    tapSegment(1);
    ASSERT_TRUE(waitUntil([&] { return ledger->rightDataArray().size() == 1; }));
    ASSERT_TRUE(settled());
    tapSegment(0);
    // Switching back shows the stored flow's totals at once, with no wait.
    EXPECT_EQ(income(), "8.00");

    // A full month after this one: the flow of 2014-11 alone, its totals.
    chooseMonth(QDate(2014, 11, 30));
    EXPECT_EQ(ledger->hutuView()->yearLabel()->text(), "2014年");
    EXPECT_EQ(ledger->hutuView()->monthLael()->text(), "11");
    // Year, month label and time() change as soon as the panel confirms. The old rows and totals
    // are cleared before the new reply arrives.
    EXPECT_EQ(ledger->time(), "2014-11");
    EXPECT_EQ(expense(), "0") << "nothing of the previous month under the new one";
    EXPECT_TRUE(shown().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return ledger->leftDataArray().size() == 1; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(bills(server).back().value("time"), "2014-11");
    EXPECT_EQ(shown(), QStringList({"2014-11-30: 十一月 -40元 ic_pay"}));
    EXPECT_EQ(expense(), "40.00");
    EXPECT_EQ(income(), "0.00");

    // The debts of the earlier month were dropped; showing them asks 2014-11 once.
    tapSegment(1);
    // The new month's debts are asked for when shown; the toggle after that asks nothing.
    ASSERT_TRUE(waitUntil([&] { return ledger->rightDataArray().size() == 1; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown(), QStringList({"2014-11-30: 十一月 -40元 ic_debt"}));
    tapSegment(0);
    tapSegment(1);
    ASSERT_TRUE(settled());

    // An empty month: "暂无数据", and the totals stay empty.
    chooseMonth(QDate(2014, 10, 31));
    ASSERT_TRUE(waitToast(ledger->view(), "暂无数据"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(expense(), "0");
    EXPECT_EQ(income(), "0");
    EXPECT_TRUE(shown().isEmpty());
    const QString now = thisMonth();
    EXPECT_EQ(kindsAsked(server), QStringList({now + "/0", now + "/1", "2014-11/0", "2014-11/1", "2014-10/1"}));
}

TEST_F(LedgerScreen, TwoMonthPanelsStackAndEitherApplies)
{
    TestServer server;
    useServer(server);
    server->script("userBillList", sample::Reply::json(billReply({}, 0, 0, "202")));
    open();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(tap(ledger->hutuView()->monthLael()));
    auto first = ledger->tmrDatePickView();
    ASSERT_TRUE(tap(ledger->hutuView()->monthLael()));
    auto second = ledger->tmrDatePickView();
    // Each tap on the month label makes a new panel. Both stay in the ledger's view, the second at
    // the bottom (568 - 244 = 324).
    ASSERT_NE(first, second);
    EXPECT_EQ(first->superview(), ledger->view());
    EXPECT_EQ(second->superview(), ledger->view());
    EXPECT_EQ(second->frame(), QRectF(0, 324, 320, 244));

    second->datePicker()->setDate(QDateTime(QDate(2013, 5, 9), QTime(9, 0)));
    ASSERT_TRUE(tap(findButton(second, "确定")));
    EXPECT_EQ(ledger->time(), "2013-05");
    EXPECT_EQ(first->superview(), ledger->view()) << "the panel below stays";
    ASSERT_TRUE(settled());
    ASSERT_TRUE(tap(findButton(first, "取消")));
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(ledger->time(), "2013-05");
    // Two requests: the first load and 2013-05. The cancel asked nothing.
    EXPECT_EQ(bills(server).size(), 2u);
}

// A stored entry's list is asked again and shown; replies of lists asked again since, or of
// the other kind, never land in the shown list.
TEST_F(LedgerScreen, StoredEntriesRefreshTheirKindOnce)
{
    TestServer server;
    useServer(server);
    int asked = 0;
    // Every reply is held for 150 ms and names its row with the running count, so it is clear
    // which reply a list shows.
    server->setAction("userBillList", [&](const sample::Request &r) {
        ++asked;
        const bool flow = r.value("state") == "0";
        auto reply = sample::Reply::json(billReply({{flow ? "2026-01-02" : "2026-01-03",
                                                     {{flow ? "0" : "3", (flow ? "流水" : "欠款") + QString::number(asked),
                                                       flow ? 5 : 7}}}},
                                                   0, 5));
        reply.delayMs = 150;
        return reply;
    });
    open();
    ASSERT_TRUE(waitUntil([&] { return ledger->leftDataArray().size() == 1; }));
    ASSERT_TRUE(settled());
    auto &center = plat::NotificationCenter::defaultCenter();

    // Two stores in quick succession, an income and a debt: the debt memo shows its own list once.
    center.postNotificationName("refreshTheData", QString("0"));
    center.postNotificationName("refreshTheData", QString("1"));
    // A flow entry, an expense and a debt owed to me. "1" refreshes the flow as "0" does, while
    // "4" switches the segment to debts at once.
    center.postNotificationName("refreshTheData", QString("4"));
    EXPECT_EQ(ledger->segment()->selectedSegmentIndex(), 1);
    // One initial load plus one request per notification makes four.
    ASSERT_TRUE(waitUntil([&] { return asked == 4; }));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(waitForQuiet());
    // The requests may reach the server in any order: only what was asked last of a kind stays.
    const QStringList debts = shown();
    ASSERT_EQ(debts.size(), 1);
    EXPECT_TRUE(debts[0].startsWith("2026-01-03: 欠款") && debts[0].endsWith(" -7元 ic_debt")) << debts[0].toStdString();
    // The flow, asked twice since loading, holds one section with one entry, so a reply replaces a
    // list rather than adding to it.
    ASSERT_EQ(ledger->leftDataArray().size(), 1);
    ASSERT_EQ(ledger->leftDataArray()[0]["secondList"].count(), 1);

    // Shown again, each list is as received, and nothing more is asked.
    tapSegment(0);
    const QStringList flow = shown();
    ASSERT_EQ(flow.size(), 1);
    EXPECT_TRUE(flow[0].startsWith("2026-01-02: 流水") && flow[0].endsWith(" +5元 ic_income")) << flow[0].toStdString();
    tapSegment(1);
    EXPECT_EQ(shown(), debts);
    ASSERT_TRUE(waitForQuiet());
    // Still four, because shown lists come from what was stored.
    EXPECT_EQ(asked, 4);
}

TEST_F(LedgerScreen, EntriesStoredOnTheEntryScreenSwitchTheSegment)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    open();
    ASSERT_TRUE(waitUntil([&] { return !ledger->leftDataArray().isEmpty(); }));
    ASSERT_TRUE(settled());
    tapSegment(1);
    ASSERT_TRUE(waitUntil([&] { return !ledger->rightDataArray().isEmpty(); }));
    ASSERT_TRUE(settled());

    // An income while the debt memo is shown, its amount typed with a decimal: stored as typed,
    // its row whole yuan, the total exact.
    ASSERT_TRUE(tap(ledger->button()));
    // The record button pushes the entry screen, and the push animation must end before it is the
    // top controller.
    ASSERT_TRUE(finishAnimations());
    auto entry = std::dynamic_pointer_cast<JiZhangViewController>(host->topViewController());
    ASSERT_TRUE(entry);
    typeText(entry->theHUTUView()->textField1(), "红包");
    typeText(entry->theHUTUView()->textField2(), "88.8");
    ASSERT_TRUE(tap(entry->theHUTUView()->doneButton()));
    ASSERT_TRUE(waitUntil([&] { return ledger->segment()->selectedSegmentIndex() == 0; }));
    // 88.8 goes out as typed and its row shows +89. The income total rises from the seed's 9226.80
    // by 88.80 to 9315.60.
    EXPECT_EQ(server->requestsFor("userBillAdd").at(0).value("money"), "88.8");
    EXPECT_EQ(ledger->type(), "0");
    ASSERT_TRUE(waitUntil([&] { return shown().filter(" 红包 +89元").size() == 1; }));
    EXPECT_EQ(income(), "9315.60");

    // A debt while the flow is shown: the debt memo, each section once.
    ASSERT_TRUE(waitUntil([&] { return quiet(entry->view()); }));
    ASSERT_TRUE(tap(entry->hutuHeadView()->headBtn()));
    // A debt left on the default direction, state "3", switches the ledger to the debt memo.
    ASSERT_TRUE(tap(findButton(entry->bgView(), "欠款")));
    typeText(entry->theHUTUView()->textField1(), "借同事");
    typeText(entry->theHUTUView()->textField2(), "300");
    ASSERT_TRUE(tap(entry->theHUTUView()->doneButton()));
    ASSERT_TRUE(waitUntil([&] { return ledger->segment()->selectedSegmentIndex() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return shown().filter(" 借同事 -300元 ic_debt").size() == 1; }));
    ASSERT_TRUE(settled());
    host->popViewControllerAnimated(false);
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(host->topViewController(), ledger);
    const std::size_t asked = bills(server).size();
    const QStringList debts = shown();
    tapSegment(0);
    tapSegment(1);
    EXPECT_EQ(shown(), debts);
    QStringList sections;
    for (int s = 0; s < ledger->listView()->numberOfSections(); ++s)
        sections << ledger->titleForHeaderInSection(*ledger->listView(), s);
    // removeDuplicates returns how many entries it dropped, so zero means no date heads two
    // sections.
    EXPECT_EQ(sections.removeDuplicates(), 0) << sections.join(",").toStdString();
    ASSERT_TRUE(waitForQuiet());
    // Toggling after returning to the ledger asks for no list again.
    EXPECT_EQ(bills(server).size(), asked);
}

TEST_F(LedgerScreen, RecordButtonOpensTheEntryScreenAndGoneScreensHearNothing)
{
    TestServer server;
    useServer(server);
    server->script("userBillList", sample::Reply::json(billReply({}, 0, 0, "202")));
    open();
    ASSERT_TRUE(settled());
    EXPECT_EQ(ledger->button()->frame(), QRectF(25, 15, 270, 30));
    ASSERT_TRUE(tap(ledger->button()));
    ASSERT_TRUE(finishAnimations());
    EXPECT_TRUE(std::dynamic_pointer_cast<JiZhangViewController>(host->topViewController()));

    // The ledger is released once the stack drops it and the test's reference is reset. A post
    // after that must cause no request beyond the first load.
    host->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(finishAnimations());
    std::weak_ptr<HuTuZhangViewController> gone = ledger;
    ledger.reset();
    ASSERT_TRUE(waitUntil([&] { return gone.expired(); }));
    plat::NotificationCenter::defaultCenter().postNotificationName("refreshTheData", QString("0"));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(server->requestsFor("userBillList").size(), 1u);
}

} // namespace

namespace {
// Leaving the entry screen at once after "记录成功" still refreshes the ledger: the notification
// comes when the toast would have gone.
TEST_F(LedgerScreen, LeavingTheEntryRightAfterItsStoreStillRefreshes)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    open();
    ASSERT_TRUE(waitUntil([&] { return !ledger->leftDataArray().isEmpty(); }));
    ASSERT_TRUE(settled());
    const std::size_t asked = bills(server).size();
    ASSERT_TRUE(tap(ledger->button()));
    ASSERT_TRUE(finishAnimations());
    // A weak reference lets the entry screen be released after going back, which the test waits
    // for.
    std::weak_ptr<JiZhangViewController> entry = std::dynamic_pointer_cast<JiZhangViewController>(host->topViewController());
    ASSERT_TRUE(entry.lock());
    typeText(entry.lock()->theHUTUView()->textField1(), "稿费");
    typeText(entry.lock()->theHUTUView()->textField2(), "66");
    ASSERT_TRUE(tap(entry.lock()->theHUTUView()->doneButton()));
    ASSERT_TRUE(waitToast(entry.lock()->view(), "记录成功"));
    // Back is pressed while the success toast still shows, before the notification is posted.
    ASSERT_TRUE(tapBackButton(host));
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(host->topViewController(), ledger);
    ASSERT_TRUE(waitUntil([&] { return entry.expired(); }));
    // The refresh still arrives: one more list request, then the new row.
    ASSERT_TRUE(waitUntil([&] { return bills(server).size() == asked + 1; }));
    ASSERT_TRUE(waitUntil([&] { return shown().filter(" 稿费 +66元").size() == 1; }));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(renderToArtifact(window, "ledger-after-quick-leave.png").isEmpty());
}

// After the flow was scrolled down, the shorter debt memo shows its rows without a drag.
TEST_F(LedgerScreen, TheDebtMemoShowsAfterTheFlowWasScrolled)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    open();
    ASSERT_TRUE(waitUntil([&] { return !ledger->leftDataArray().isEmpty(); }));
    ASSERT_TRUE(settled());
    auto table = ledger->listView();
    const QRectF area = table->convertRectToView(table->bounds(), nullptr);
    // Four upward drags over the table, each waited out until deceleration stops, scroll the flow
    // more than 300 points.
    for (int i = 0; i < 4; ++i) {
        drag(window, QPointF(area.center().x(), area.bottom() - 20), QPointF(area.center().x(), area.top() + 20));
        ASSERT_TRUE(waitUntil([&] { return !table->isDecelerating(); }));
    }
    const double scrolled = table->contentOffset().y();
    EXPECT_GT(scrolled, 300);
    tapSegment(1);
    ASSERT_TRUE(waitUntil([&] { return !ledger->rightDataArray().isEmpty(); }));
    ASSERT_TRUE(settled());
    window->layoutIfNeeded();
    // After the switch, the offset is smaller and within the shorter list's range, so some cells
    // are visible without a drag.
    EXPECT_LT(table->contentOffset().y(), scrolled);
    EXPECT_LE(table->contentOffset().y(), table->maximumContentOffset().y());
    ASSERT_FALSE(table->visibleCells().empty());
    EXPECT_FALSE(shown().isEmpty());
    EXPECT_FALSE(renderToArtifact(window, "ledger-debts-after-scroll.png").isEmpty());
    (void)server;
}
} // namespace
