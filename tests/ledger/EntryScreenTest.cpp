/*
 * Drives JiZhangViewController, the screen where a single entry is written and stored, against a
 * scripted TestServer. A kind is chosen from the list under the title button (income, expense or
 * debt), and debts add a direction switch. Together, the kind and direction decide which of the
 * two rows of fields is read and which state goes into the "userBillAdd" request. After a
 * successful store the screen posts "refreshTheData" with that state as its object. The fixture
 * observes this from SetUp on and keeps each object in posted, so tests can compare the posts with
 * the requests the server saw.
 */
#include "ledger/JiZhangViewController.h"

#include "platform/core/Image.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/Button.h"
#include "platform/view/DatePicker.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/Switch.h"
#include "platform/view/TextField.h"
#include "tests/ledger/LedgerTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TextTesting.h"

namespace {

using namespace ledger_testing;

class EntryScreen : public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        // The observer is added before any screen opens, so no post is missed. Its lambda captures
        // this, which is why TearDown removes it before the fixture is destroyed.
        token = plat::NotificationCenter::defaultCenter().addObserverForName(
            "refreshTheData", {}, [this](const plat::Notification &n) { posted << n.object.toString(); });
    }
    void TearDown() override { plat::NotificationCenter::defaultCenter().removeObserver(token); }

    void open()
    {
        entry = push<JiZhangViewController>();
        ASSERT_TRUE(entry);
    }
    std::shared_ptr<TheHuTuMainView> rows() const { return entry->theHUTUView(); }
    std::vector<std::shared_ptr<plat::TextField>> fields() const
    {
        // Indices 0 and 1 are the first row (description, amount); 2 and 3 are the second row,
        // which a debt turned to "欠我" reads.
        return {rows()->textField1(), rows()->textField2(), rows()->textField3(), rows()->textField4()};
    }
    // Chooses a kind through the title's list: 0 income, 1 expense, 2 debt.
    void chooseKind(int kind)
    {
        ASSERT_TRUE(tap(entry->hutuHeadView()->headBtn()));
        // The list must be on screen before its button is looked for, and choosing a kind closes
        // it again.
        ASSERT_TRUE(entry->bgView() && entry->bgView()->superview());
        const char *titles[] = {"收入", "支出", "欠款"};
        ASSERT_TRUE(tap(findButton(entry->bgView(), titles[kind])));
        EXPECT_FALSE(entry->bgView()->superview());
    }
    void flipSwitch() { ASSERT_TRUE(tap(entry->directionSwitch())); }
    // Reports whether the tap on the done button landed, not whether anything was stored.
    bool done() { return tap(rows()->doneButton()); }
    // Returns the add requests the server has seen so far; tests take its size before pressing
    // done and then wait for exactly one more.
    std::vector<sample::Request> adds(TestServer &s) { return s->requestsFor("userBillAdd"); }

    plat::ObserverToken token;
    QStringList posted;
    std::shared_ptr<JiZhangViewController> entry;
};

TEST_F(EntryScreen, OpensOnIncomeForToday)
{
    TestServer server;
    useServer(server);
    open();
    EXPECT_EQ(entry->hutuHeadView()->headBtn()->currentTitle(), "收入");
    EXPECT_EQ(entry->navigationItem().titleView(), entry->hutuHeadView());
    // The date button shows month and day, while time() keeps the full day that is sent.
    EXPECT_EQ(entry->timeBtn()->currentTitle(), QDate::currentDate().toString("MM-dd"));
    EXPECT_EQ(entry->time(), QDate::currentDate().toString("yyyy-MM-dd"));
    // The direction switch and the type label stay hidden until a debt is chosen.
    EXPECT_FALSE(isShown(entry->directionSwitch()));
    EXPECT_FALSE(isShown(entry->typeLabel()));
    EXPECT_EQ(rows()->leftImg1()->image(), plat::Image::named("ic_income"));
    EXPECT_EQ(rows()->imgView1()->image(), plat::Image::named("n_plus"));
    EXPECT_TRUE(isShown(rows()->textField1()) && isShown(rows()->textField2()));
    EXPECT_FALSE(isShown(rows()->textField3()) || isShown(rows()->textField4()));
    // Both first-row fields are 123 wide, at x 51 and x 189.
    EXPECT_EQ(rows()->textField1()->frame(), QRectF(51, 0, 123, 33));
    EXPECT_EQ(rows()->textField2()->frame(), QRectF(189, 0, 123, 33));
    for (const auto &amount : {rows()->textField2(), rows()->textField4()})
        EXPECT_EQ(amount->keyboardType(), plat::KeyboardType::NumberPad);
}

// What is typed in an amount field is sent as typed, or refused on the screen with nothing sent:
// never an amount made of the digits around a character left out. Both amount fields: the first
// row's (income), and the second row's (a debt owed to me, 别人欠我).
TEST_F(EntryScreen, AnAmountIsSentAsTypedOrRefused)
{
    TestServer server;
    useServer(server);
    server->script("userBillAdd", sample::Reply::json({{"status", "200"}}));
    open();
    const struct Field {
        const char *name;
        int kind;
        bool flip; // the direction switch turned off ("欠我")
        int description, amount;
        const char *state;
    } amountFields[] = {{"收入", 0, false, 0, 1, "0"}, {"别人欠我", 2, true, 2, 3, "4"}};
    // Accepted amounts are positive with at most two decimals. Letters, a second dot, a third
    // decimal, a minus sign and zero are each refused.
    const struct Case {
        const char *typed;
        const char *sent; // none: "请输入正确的金额" and nothing sent
    } cases[] = {
        {"88.8", "88.8"}, {"12.34", "12.34"}, {"25", "25"}, {"0.5", "0.5"},
        {"1a2", nullptr}, {"1.2.3", nullptr}, {"12.345", nullptr}, {"-5", nullptr}, {"0", nullptr},
    };
    for (const Field &f : amountFields) {
        SCOPED_TRACE(f.name);
        chooseKind(f.kind);
        if (f.flip)
            flipSwitch();
        const auto description = fields()[std::size_t(f.description)], amount = fields()[std::size_t(f.amount)];
        ASSERT_TRUE(isShown(amount));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed);
            // The description is filled every time so that only the amount decides the outcome.
            // The amount is cleared first so it holds just this case's text.
            description->setText("午饭");
            amount->setText(QString());
            typeText(amount, c.typed);
            EXPECT_EQ(amount->text(), QString(c.typed)) << "the field keeps what was typed";
            const std::size_t before = adds(server).size();
            ASSERT_TRUE(done());
            if (c.sent) {
                ASSERT_TRUE(waitUntil([&] { return adds(server).size() == before + 1; }));
                EXPECT_EQ(adds(server).back().value("money"), QString(c.sent));
                EXPECT_EQ(adds(server).back().value("state"), QString(f.state));
            } else {
                EXPECT_TRUE(waitToast(entry->view(), "请输入正确的金额"));
                EXPECT_EQ(amount->text(), QString(c.typed)) << "the field keeps its text";
                // Only one picture is taken: the first row refusing "1a2", and only once
                // animations have finished.
                if (f.amount == 1 && QString(c.typed) == "1a2" && finishAnimations()) {
                    EXPECT_FALSE(renderToArtifact(window, "entry-amount-refused.png").isEmpty());
                }
            }
            // Waiting for the toast to go and the server to fall idle before recounting catches
            // two things: a refused amount that is sent late, or a second request for an accepted
            // one.
            ASSERT_TRUE(waitUntil([&] { return quiet(entry->view()); }));
            ASSERT_TRUE(waitForQuiet());
            EXPECT_EQ(adds(server).size(), before + (c.sent ? 1 : 0));
        }
    }
}

// Kind and direction decide the state sent and the row that is read.
TEST_F(EntryScreen, KindAndDirectionPickStateAndRow)
{
    TestServer server;
    useServer(server);
    server->script("userBillAdd", sample::Reply::json({{"status", "200"}}));
    open();
    struct Case {
        int kind;
        bool flip; // the direction switch turned off ("欠我")
        const char *state;
        int descriptionField, amountField;
        const char *sign;
    };
    // Income sends "0", expense "1", a debt left on "我欠" "3", and a debt turned to "欠我" "4". The
    // sign n_plus goes with income and "欠我", n_minus with expense and "我欠".
    const Case cases[] = {{0, false, "0", 0, 1, "n_plus"},
                          {1, false, "1", 0, 1, "n_minus"},
                          {2, false, "3", 0, 1, "n_minus"},
                          {2, true, "4", 2, 3, "n_plus"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        chooseKind(c.kind);
        if (c.flip)
            flipSwitch();
        EXPECT_EQ(isShown(entry->directionSwitch()), c.kind == 2);
        // The switch shows only for debts, starts on, and is off only after flipSwitch.
        EXPECT_EQ(entry->directionSwitch()->isOn(), c.kind == 2 && !c.flip);
        const auto f = fields();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(isShown(f[std::size_t(i)]), i == c.descriptionField || i == c.amountField) << i;
        // The sign image sits beside whichever amount field the case reads.
        const auto signView = c.amountField == 1 ? rows()->imgView1() : rows()->imgView2();
        EXPECT_EQ(signView->image(), plat::Image::named(c.sign));
        typeText(f[std::size_t(c.descriptionField)], "账目" + QString(c.state));
        typeText(f[std::size_t(c.amountField)], "25");
        const std::size_t before = adds(server).size();
        ASSERT_TRUE(done());
        ASSERT_TRUE(waitUntil([&] { return adds(server).size() == before + 1; }));
        const auto sent = adds(server).back();
        EXPECT_EQ(sent.value("state"), c.state);
        EXPECT_EQ(sent.value("content"), "账目" + QString(c.state));
        EXPECT_EQ(sent.value("money"), "25");
        EXPECT_EQ(sent.value("id"), "1");
        EXPECT_EQ(sent.value("time"), entry->time());
        // Each case stores once and posts once, so before also counts the posts so far. The posted
        // object is the same state that was sent.
        ASSERT_TRUE(waitUntil([&] { return posted.size() == int(before + 1); }));
        EXPECT_EQ(posted.back(), c.state);
        // The next chooseKind waits until the toast has left the screen.
        ASSERT_TRUE(waitUntil([&] { return quiet(entry->view()); }));
    }
    // Back from "欠我" to income: the income row is shown and usable; debts start on "我欠".
    chooseKind(0);
    EXPECT_TRUE(isShown(rows()->textField1()) && isShown(rows()->textField2()));
    chooseKind(2);
    // Choosing debt again after income starts on "我欠" with the first row, even though the last
    // debt case had the switch off.
    EXPECT_TRUE(entry->directionSwitch()->isOn());
    EXPECT_TRUE(entry->isWoQian());
    EXPECT_TRUE(isShown(rows()->textField1()));
    EXPECT_FALSE(isShown(rows()->textField3()));
}

TEST_F(EntryScreen, EmptyNeededFieldsSendNothing)
{
    TestServer server;
    useServer(server);
    open();
    struct Case {
        int kind;
        bool flip;
        const char *texts[4];
    };
    // In each case a field needed by the chosen kind and direction is empty. Text in the row that
    // is not read, as in the debt cases, does not make up for it.
    const Case cases[] = {
        {0, false, {"", "", "", ""}},      {0, false, {"工资", "", "", ""}}, {1, false, {"", "30", "x", "30"}},
        {2, false, {"", "", "借", "30"}},   {2, false, {"借", "", "", ""}},   {2, true, {"借", "30", "", ""}},
        {2, true, {"", "", "还", ""}},      {2, true, {"", "", "", "30"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3 %4").arg(c.texts[0], c.texts[1], c.texts[2], c.texts[3]).toStdString());
        chooseKind(c.kind);
        if (c.flip)
            flipSwitch();
        const auto f = fields();
        // Texts are set only after choosing, because each kind change and each flip empties all
        // four fields.
        for (int i = 0; i < 4; ++i)
            f[std::size_t(i)]->setText(c.texts[i]);
        ASSERT_TRUE(done());
        EXPECT_TRUE(waitToast(entry->view(), "请填写必要的信息"));
        EXPECT_EQ(f[0]->text(), c.texts[0]) << "the fields keep their text";
        ASSERT_TRUE(waitUntil([&] { return quiet(entry->view()); }));
    }
    ASSERT_TRUE(waitForQuiet());
    // No request of any kind reaches the server across all cases.
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(EntryScreen, KindChangesAndSwitchFlipsEmptyTheFields)
{
    TestServer server;
    useServer(server);
    open();
    const auto fill = [&] {
        for (const auto &f : fields())
            f->setText("9");
    };
    const auto empty = [&] {
        for (const auto &f : fields())
            if (!f->text().isEmpty())
                return false;
        return true;
    };
    // Each kind change and each flip clears all four fields, whichever row is shown, and two flips
    // return isWoQian to true.
    fill();
    chooseKind(1);
    EXPECT_TRUE(empty());
    fill();
    chooseKind(2);
    EXPECT_TRUE(empty());
    fill();
    flipSwitch();
    EXPECT_TRUE(empty());
    EXPECT_FALSE(entry->isWoQian());
    fill();
    flipSwitch();
    EXPECT_TRUE(empty());
    EXPECT_TRUE(entry->isWoQian());
}

TEST_F(EntryScreen, PostsOnlyAfterTheSuccessToastAndOneStoreAtATime)
{
    TestServer server;
    useServer(server);
    auto slowOk = sample::Reply::json({{"status", "200"}});
    // Holding the reply for 300 ms keeps the first store in flight while the second press arrives.
    slowOk.delayMs = 300;
    server->script("userBillAdd", slowOk);
    open();
    typeText(rows()->textField1(), "工资");
    typeText(rows()->textField2(), "5000");

    // Two taps on "完成" (the second reaching the screen while the first store is on its way).
    ASSERT_TRUE(done());
    // Calls resposeTheUpLeftText directly with the same first-row texts and state "0", standing
    // for the second press. isStoring shows the first store is still pending, and the server ends
    // up with one request.
    entry->resposeTheUpLeftText("工资", "5000", "", "", "0");
    EXPECT_TRUE(entry->isStoring());
    ASSERT_TRUE(waitToast(entry->view(), "记录成功"));
    // The notification waits until the success toast has gone, so posted is still empty while the
    // toast shows.
    EXPECT_TRUE(posted.isEmpty()) << "not before the toast has gone";
    ASSERT_TRUE(waitUntil([&] { return !posted.isEmpty(); }));
    EXPECT_EQ(posted, QStringList({"0"}));
    EXPECT_EQ(server->requestsFor("userBillAdd").size(), 1u);
    EXPECT_EQ(rows()->textField1()->text(), "工资") << "the fields stay after a store";

    // A deliberate further press stores the same entry again.
    ASSERT_TRUE(waitUntil([&] { return quiet(entry->view()); }));
    // The earlier script still holds, so this store also waits 300 ms before posting.
    ASSERT_TRUE(done());
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 2; }));
    EXPECT_EQ(server->requestsFor("userBillAdd").size(), 2u);

    // A refusal posts nothing.
    ASSERT_TRUE(waitUntil([&] { return quiet(entry->view()); }));
    // From here on, status "500" makes the store fail.
    server->script("userBillAdd", sample::Reply::json({{"status", "500"}}));
    ASSERT_TRUE(done());
    ASSERT_TRUE(waitToast(entry->view(), "记录失败"));
    ASSERT_TRUE(waitUntil([&] { return quiet(entry->view()); }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(posted.size(), 2);
    // A failed store leaves isStoring false.
    EXPECT_FALSE(entry->isStoring());
}

TEST_F(EntryScreen, ChosenDayIsSentAndShownAsMonthAndDay)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    open();
    // A date next year cannot match today, so the sent time must come from the panel.
    const int year = QDate::currentDate().year() + 1;
    ASSERT_TRUE(tap(entry->timeBtn()));
    auto panel = entry->tmrDatePickView();
    ASSERT_TRUE(panel && panel->superview());
    // The entry screen's panel has an empty type, so it reports a full day.
    EXPECT_TRUE(panel->type().isEmpty());
    panel->datePicker()->setDate(QDateTime(QDate(year, 3, 7), QTime(8, 30)));
    ASSERT_TRUE(tap(findButton(panel, "确定")));
    EXPECT_EQ(entry->timeBtn()->currentTitle(), "03-07");
    // The content, with spaces and "&", must arrive unchanged in the request.
    typeText(rows()->textField1(), "工资 & 奖金");
    typeText(rows()->textField2(), "25");
    ASSERT_TRUE(done());
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 1; }));
    const auto sent = server->requestsFor("userBillAdd").at(0);
    EXPECT_EQ(sent.value("time"), QString("%1-03-07").arg(year));
    EXPECT_EQ(sent.value("content"), "工资 & 奖金");
    EXPECT_EQ(posted, QStringList({"0"}));
}

TEST_F(EntryScreen, RendersEachKindWithTheListAndThePanel)
{
    TestServer server;
    useServer(server);
    open();
    ASSERT_TRUE(tap(entry->hutuHeadView()->headBtn()));
    // The arrow beside the title turns while the list is open and returns to the identity
    // transform when the title closes the list.
    EXPECT_NE(entry->hutuHeadView()->arrowImg()->transform(), QTransform()) << "the arrow turns while the list is open";
    EXPECT_EQ(entry->bgView()->frame(), QRectF(0, 64, 320, 132));
    EXPECT_FALSE(renderToArtifact(window, "entry-kind-list.png").isEmpty());
    ASSERT_TRUE(tap(entry->hutuHeadView()->headBtn()));
    EXPECT_FALSE(entry->bgView()->superview()) << "the title closes the list again";
    EXPECT_EQ(entry->hutuHeadView()->arrowImg()->transform(), QTransform());

    const char *names[] = {"entry-income.png", "entry-expense.png", "entry-debt-owed-by-me.png"};
    // One picture is taken per kind, in list order, each with its first row filled.
    for (int kind = 0; kind < 3; ++kind) {
        chooseKind(kind);
        typeText(rows()->textField1(), kind == 2 ? "同事小李" : "午饭");
        typeText(rows()->textField2(), "38");
        EXPECT_FALSE(renderToArtifact(window, names[kind]).isEmpty());
    }
    flipSwitch();
    typeText(rows()->textField3(), "大学同学");
    typeText(rows()->textField4(), "1200");
    EXPECT_EQ(rows()->downLabel()->text(), "欠我");
    // After the flip, the second-row amount field is 103 wide at x 209 and sits at y 49, below the
    // first row.
    EXPECT_EQ(rows()->textField4()->frame(), QRectF(209, 49, 103, 33));
    EXPECT_FALSE(renderToArtifact(window, "entry-debt-owed-to-me.png").isEmpty());
    ASSERT_TRUE(tap(entry->timeBtn()));
    EXPECT_FALSE(renderToArtifact(window, "entry-date-panel.png").isEmpty());
}

} // namespace
