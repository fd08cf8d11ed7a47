// The card bag tab: cloud and local segments, filters, search, nearest first, pin, unpin and
// delete on the server, and opening the cards.
#include "cards/QORThirdViewController.h"
#include "net/Intents.h"
#include "platform/net/HttpClient.h"

#include "cards/MyCardDetailViewController.h"
#include "cards/MyLocalCardDetailViewController.h"
#include "platform/core/Image.h"
#include "platform/view/ImageView.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "platform/view/SegmentedControl.h"
#include "platform/view/TextField.h"
#include "platform/widgets/PopoverView.h"
#include "tests/cards/CardsTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TextTesting.h"
#include "tools/sample-server/SqliteDb.h"

#include <QJsonArray>

#include <optional>

namespace {

using namespace cards_testing;

class CardBag : public CardScreens {
protected:
    void SetUp() override
    {
        CardScreens::SetUp();
        app->mainVC()->setSelectedIndex(2);
        ASSERT_TRUE(finishAnimations());
        bag = std::dynamic_pointer_cast<QORThirdViewController>(tabNav(2)->viewControllers().front());
        ASSERT_TRUE(bag);
        ASSERT_TRUE(waitForList(1));
    }
    // Waits until `count` list requests have been answered and handled.
    bool waitForList(std::size_t count)
    {
        return waitUntil([&] { return requestsFor("userCards").size() + requestsFor("myCards").size() >= count; })
               && waitUntil([&] { return !overlayShown(bag->view()); }) && finishAnimations();
    }
    QStringList titles() const { return boxTitles(*bag->cardBoxView()); }
    QString cloudQuery(const QString &title, const QString &classId)
    {
        return "act=userCards&id=" + userId + "&title=" + title + "&classId=" + classId + "&mapx=36.651200&mapy=117.120100";
    }
    void switchTo(int segment)
    {
        bag->segmentControl()->setSelectedSegmentIndex(segment);
        bag->segClick(segment);
    }
    // Opens the tile's labels with a left stroke and taps one.
    void tapTileLabel(int i, bool pin) { CardScreens::tapTileLabel(bag->cardBoxView(), i, pin); }
    void tapTileLabelNow(int i, bool pin) { CardScreens::tapTileLabelNow(bag->cardBoxView(), i, pin); }

    // Taps a segment where a person would, once the app is quiet (or at once).
    void tapSegment(int index, bool now = false)
    {
        auto seg = bag->segmentControl();
        const QPointF p = seg->convertPointToView(QPointF(seg->bounds().width() * (index ? 0.75 : 0.25), 15), nullptr);
        if (now)
            tapAtNow(app->window(), p);
        else
            tapAt(app->window(), p);
    }
    // Taps the segment and waits for its list to be answered and handled, however it ends; the Now
    // form while a pin or delete is still on its way.
    bool tapSegmentAndWait(int index)
    {
        const std::size_t lists = requestsFor("userCards").size() + requestsFor("myCards").size();
        tapSegment(index);
        return waitForList(lists + 1);
    }
    bool tapSegmentAndWaitNow(int index)
    {
        const std::size_t lists = server->requestsForNow("userCards").size() + server->requestsForNow("myCards").size();
        tapSegment(index, true);
        return waitForList(lists + 1);
    }
    // The titles as the tiles show them, a pinned one's marked "^".
    QStringList shownCards() const
    {
        QStringList out;
        for (const auto &tile : bag->cardBoxView()->cunCarArray())
            out << tile->titleLable()->text() + (tile->upImg()->isHidden() ? "" : "^");
        return out;
    }
    int tileOf(const QString &title) const { return int(titles().indexOf(title)); }
    // Reads the segment's list again, as an appearance does.
    bool reload()
    {
        const std::size_t lists = requestsFor("userCards").size() + requestsFor("myCards").size();
        bag->viewWillAppear(false);
        return waitForList(lists + 1);
    }
    // The cloud cards nearest first, from the last cloud list (nothing is sent), once the app is
    // quiet; the Now form while a pin or delete is on its way. No toast may be up: it takes the
    // touches.
    QStringList nearestFirst()
    {
        EXPECT_TRUE(waitForQuiet());
        return nearestFirstNow();
    }
    QStringList nearestFirstNow()
    {
        for (const auto &hud : findAll<plat::ProgressHUD>(bag->view()))
            if (hud->isToast())
                return {"under a toast"};
        const std::size_t lists = server->requestsForNow("userCards").size();
        if (!tapNow(bag->memberCenterView()->button(2)) || !finishAnimations())
            return {"not shown"};
        EXPECT_EQ(server->requestsForNow("userCards").size(), lists);
        return shownCards();
    }
    // Which tiles show the pin mark.
    QList<bool> pinMarks() const
    {
        QList<bool> out;
        for (const auto &tile : bag->cardBoxView()->cunCarArray())
            out << !tile->upImg()->isHidden();
        return out;
    }

    std::shared_ptr<QORThirdViewController> bag;
};

const QStringList kLocalTitles{"云岫商城购物卡", "岱青超市会员卡"};

TEST_F(CardBag, CloudListByCategorySearchAndTheFlagsThatGoWithThem)
{
    EXPECT_EQ(bag->title(), "卡包");
    EXPECT_EQ(queryOf(requestsFor("userCards").back()), cloudQuery("", ""));
    EXPECT_EQ(titles().size(), 8);
    EXPECT_EQ(titles().first(), "栈桥海鲜楼打折卡"); // pinned first
    ASSERT_TRUE(waitForPictures(bag->cardBoxView()));
    EXPECT_TRUE(waitUntil([&] {
        for (const auto &tile : bag->cardBoxView()->cunCarArray())
            if (tile->cardBgImgView()->image() == plat::Image::named("moren"))
                return false;
        return true;
    }));
    EXPECT_FALSE(renderToArtifact(app->window(), "card-bag-cloud.png").isEmpty());

    // The category popover: each row sends its class number and shows only that kind.
    ASSERT_TRUE(tap(bag->memberCenterView()->button(0)));
    ASSERT_TRUE(finishAnimations());
    ASSERT_TRUE(bag->popView());
    EXPECT_FALSE(renderToArtifact(app->window(), "card-bag-categories.png").isEmpty());
    struct Row {
        int row;
        QString classId;
        int count;
    };
    for (const Row &r : {Row{1, "1", 2}, Row{2, "4", 2}, Row{3, "3", 4}, Row{0, "0", 8}}) {
        SCOPED_TRACE(r.row);
        if (!bag->popView() || !bag->popView()->superview())
            bag->goToTheThressClasses(0);
        ASSERT_TRUE(finishAnimations());
        const std::size_t before = requestsFor("userCards").size();
        bag->didSelectRowAtIndexPath(*bag->classTableView(), plat::IndexPath::indexPathForRow(r.row, 0));
        ASSERT_TRUE(waitForList(before + 1));
        EXPECT_EQ(queryOf(requestsFor("userCards").back()), cloudQuery("", r.classId));
        EXPECT_EQ(titles().size(), r.count);
        EXPECT_FALSE(bag->isClass());
    }

    // A keyword search with nothing found keeps its flag; a category then sends no keyword.
    ASSERT_TRUE(tap(bag->memberCenterView()->button(1)));
    auto field = bag->memberCenterView()->seachText();
    EXPECT_FALSE(bag->memberCenterView()->sechBgView()->isHidden());
    typeText(field, "没有这张卡");
    pressReturn(field);
    ASSERT_TRUE(waitToast(bag->view(), "暂无数据"));
    EXPECT_EQ(queryOf(requestsFor("userCards").back()), cloudQuery("没有这张卡", ""));
    endToasts(bag->view());
    EXPECT_TRUE(titles().isEmpty() || bag->cardBoxView()->cunCarArray().front()->superview() == nullptr);
    EXPECT_TRUE(bag->isSeach());
    const std::size_t before = requestsFor("userCards").size();
    bag->didSelectRowAtIndexPath(*bag->classTableView(), plat::IndexPath::indexPathForRow(1, 0));
    ASSERT_TRUE(waitForList(before + 1));
    EXPECT_EQ(queryOf(requestsFor("userCards").back()), cloudQuery("", "1"));
}

TEST_F(CardBag, NearestFirstOrdersTheLastReplyWithoutSending)
{
    QJsonArray rows;
    const char *ranges[][2] = {{"a", "3.5"}, {"b", "1.2"}, {"c", "x"}, {"d", "1.2"}};
    for (auto &r : ranges)
        rows.append(QJsonObject{{"id", r[0]}, {"title", r[0]}, {"range", r[1]}, {"code", "C"}, {"top", "0"}, {"image", ""}});
    server->script("userCards", sample::Reply::json({{"status", "200"}, {"dataList", rows}}));
    const std::size_t before = requestsFor("userCards").size();
    bag->searchTheText("");
    ASSERT_TRUE(waitForList(before + 1));
    ASSERT_TRUE(tap(bag->memberCenterView()->button(2)));
    EXPECT_EQ(requestsFor("userCards").size(), before + 1);
    EXPECT_EQ(titles(), (QStringList{"c", "d", "b", "a"})); // equal distances in reverse reply order
}

// Nearest first shows the cloud cards as the server has them after the screen's own pins and
// deletes: a deleted card never comes back, a pin's mark shows, and a pin or delete that fails or
// is refused changes nothing. The list after a fresh read from the server is the same.
TEST_F(CardBag, NearestFirstShowsTheCardsAsTheServerHasThemAfterAPinOrDelete)
{
    const QString deleted = "泉城老菜馆优惠卡", pinned = "台东步行街火锅储值卡";
    struct Case {
        const char *name;
        QString title;
        bool pin;
        std::optional<sample::Reply> reply; // none: the server's own
    };
    const Case cases[] = {
        {"refused delete", deleted, false, sample::Reply::json({{"status", "500"}})},
        {"dropped delete", deleted, false, sample::Reply::drop()},
        {"refused pin", pinned, true, sample::Reply::json({{"status", "500"}})},
        {"delete", deleted, false, std::nullopt},
        {"pin", pinned, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reload());
        const QStringList before = nearestFirst();
        ASSERT_TRUE(before.contains(c.title));
        ASSERT_TRUE(reload());
        if (c.reply)
            server->script("myCardTopOrDel", *c.reply);
        // The list read again once a pin's toast has gone is refused, so that nearest first
        // shows what the screen kept.
        server->script("userCards", sample::Reply::json({{"status", "500"}}));
        const std::size_t lists = requestsFor("userCards").size(), sent = requestsFor("myCardTopOrDel").size();
        tapTileLabel(tileOf(c.title), c.pin);
        ASSERT_TRUE(waitUntil([&] { return requestsFor("myCardTopOrDel").size() == sent + 1; }));
        const bool dropped = c.reply && c.reply->kind == sample::Reply::Kind::Drop;
        if (!c.reply) {
            ASSERT_TRUE(waitToast(bag->view(), c.pin ? "置顶成功" : "删除成功"));
        } else if (dropped) {
            ASSERT_TRUE(waitToast(bag->view(), intentPendingText(c.title))); // named by its card
        }
        ASSERT_TRUE(waitForQuiet());
        endToasts(bag->view());
        if (!c.reply && c.pin) {
            ASSERT_TRUE(waitForList(lists + 1));
        }
        ASSERT_TRUE(finishAnimations());

        QStringList expected = before;
        if (!c.reply && c.pin)
            expected[expected.indexOf(c.title)] += "^";
        else if (!c.reply)
            expected.removeAll(c.title);
        EXPECT_EQ(nearestFirst(), expected);
        server->clearScripts();
        ASSERT_TRUE(reload());
        if (dropped) { // the server answers again: the kept delete is settled, not done
            ASSERT_TRUE(waitToast(bag->view(), c.title + ' ' + intentNotDoneText(false)));
            endToasts(bag->view());
        }
        EXPECT_EQ(nearestFirst(), expected); // as the server has them
        endToasts(bag->view());
    }

    // A delete the server accepts once nearest first is shown takes the card from there too.
    {
        const QString late = "泉城老菜馆储值卡";
        ASSERT_TRUE(reload());
        server->script("myCardTopOrDel", sample::Reply::slow(800));
        const std::size_t sent = requestsFor("myCardTopOrDel").size();
        tapTileLabel(tileOf(late), false);
        ASSERT_TRUE(waitUntil([&] { return requestsFor("myCardTopOrDel").size() == sent + 1; }));
        QStringList expected = nearestFirstNow(); // with the card, unless the reply came first
        expected.removeAll(late);
        ASSERT_TRUE(waitToast(bag->view(), "删除成功"));
        ASSERT_TRUE(finishAnimations());
        EXPECT_EQ(shownCards(), expected);
        endToasts(bag->view());
        EXPECT_EQ(nearestFirst(), expected);
        server->clearScripts();
    }

    // Every card shown is one the server holds, and a tap opens it.
    for (const auto &record : bag->cardBoxView()->dataArray())
        EXPECT_EQ(client.status("pCardDetail", {{"code", record["code"].text()}, {"state", "1"}}), "200")
            << record["title"].text().toStdString();
    const auto first = bag->cardBoxView()->dataArray().at(0);
    bag->cardBoxView()->mainScrollView()->setContentOffset(QPointF(0, 0));
    ASSERT_TRUE(tap(bag->cardBoxView()->cunCarArray().at(0)));
    ASSERT_TRUE(finishAnimations());
    ASSERT_TRUE(waitForQuiet());
    auto detail = std::dynamic_pointer_cast<MyCardDetailViewController>(tabNav(2)->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->cId(), first["code"].text());
    ASSERT_FALSE(requestsFor("pCardDetail").empty());
    EXPECT_EQ(requestsFor("pCardDetail").back().value("code"), first["code"].text());
}

// Each pin puts its card first, above the cards pinned before it, and an unpin puts the card
// back among the unpinned ones in their order, in both lists: the box at once (the list read
// once the toast has gone is refused here) and the server's list read afterwards alike.
TEST_F(CardBag, TheLatestPinComesFirstInBothListsAndAnUnpinGoesBackInOrder)
{
    {
        sample::SqliteDb db;
        ASSERT_TRUE(db.open(server.dataDir() + "/state.sqlite"));
        ASSERT_TRUE(db.exec("INSERT INTO local_cards (uid, title, code, front, side) VALUES (?, '崂山书店借书卡', 'L3', '', '')",
                            {userId}));
    }
    const QString a = "栈桥海鲜楼打折卡^", b = "泉城老菜馆优惠卡", c = "泉城老菜馆储值卡", d = "芙蓉街小吃坊计次卡",
                  e = "台东步行街火锅储值卡", f = "崂山茶园优惠卡", g = "趵突泉美发沙龙打折卡", h = "栈桥海鲜楼计次卡";
    const QString y = "云岫商城购物卡^", q = "岱青超市会员卡", n = "崂山书店借书卡";
    struct Step {
        QString title;
        QStringList after;
    };
    struct List {
        int segment;
        QStringList seeded;
        std::vector<Step> steps;
    };
    const List lists[] = {
        {0, {a, b, c, d, e, f, g, h},
         {{e, {e + "^", a, b, c, d, f, g, h}}, {f, {f + "^", e + "^", a, b, c, d, g, h}}, {e, {f + "^", a, b, c, d, e, g, h}}}},
        {1, {y, q, n}, {{q, {q + "^", y, n}}, {n, {n + "^", q + "^", y}}, {q, {n + "^", y, q}}}},
    };
    for (const List &list : lists) {
        SCOPED_TRACE(list.segment);
        const QString act = list.segment == 0 ? "userCards" : "myCards";
        if (bag->type() != list.segment) {
            ASSERT_TRUE(tapSegmentAndWait(list.segment));
        }
        EXPECT_EQ(shownCards(), list.seeded);
        for (const Step &step : list.steps) {
            SCOPED_TRACE(step.title.toStdString());
            const bool unpin = shownCards().contains(step.title + "^");
            server->script(act, sample::Reply::json({{"status", "500"}}));
            const std::size_t lists = requestsFor("userCards").size() + requestsFor("myCards").size();
            tapTileLabel(tileOf(step.title), true);
            ASSERT_TRUE(waitToast(bag->view(), unpin ? "取消置顶成功" : "置顶成功"));
            endToasts(bag->view());
            ASSERT_TRUE(waitForList(lists + 1));
            EXPECT_EQ(shownCards(), step.after) << "as the box made it";
            server->clearScripts();
            ASSERT_TRUE(reload());
            EXPECT_EQ(shownCards(), step.after) << "as the server has it";
        }
    }
}

TEST_F(CardBag, ALateReplyForAnotherSegmentIsDropped)
{
    server->script("userCards", sample::Reply::slow(600));
    bag->viewWillAppear(false); // a cloud reload on its way
    switchTo(1);
    ASSERT_TRUE(waitUntil([&] { return requestsFor("userCards").size() >= 2 && requestsFor("myCards").size() == 1; }));
    ASSERT_TRUE(waitForQuiet());
    finishAnimations();
    EXPECT_EQ(titles(), kLocalTitles);
    EXPECT_TRUE(waitForPictures(app->window()));
    EXPECT_FALSE(renderToArtifact(app->window(), "card-bag-local.png").isEmpty());
    server->clearScripts();

    // Pin and delete here carry the local type.
    tapTileLabel(1, false);
    ASSERT_TRUE(waitToast(bag->view(), "删除成功"));
    EXPECT_EQ(requestsFor("myCardTopOrDel").back().value("type"), "0");
}

TEST_F(CardBag, PinUnpinAndDeleteSendTheirRequestsBySegment)
{
    struct Case {
        int segment, tile;
        bool pin;
        QString act, state, type, toast;
    };
    // Cloud: tile 0 is pinned (unpin), tile 1 is not (pin); local: tile 0 pinned, tile 1 not.
    const Case cases[] = {
        {0, 1, true, "myCardTopOrDel", "0", "1", "置顶成功"},
        {0, 1, true, "cancelOperate", "1", "0", "取消置顶成功"},
        {0, 2, false, "myCardTopOrDel", "1", "1", "删除成功"},
        {1, 0, true, "cancelOperate", "0", "0", "取消置顶成功"},
        {1, 1, true, "myCardTopOrDel", "0", "0", "置顶成功"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.toast.toStdString() + " " + c.act.toStdString());
        if (bag->type() != c.segment) {
            const std::size_t lists = requestsFor("userCards").size() + requestsFor("myCards").size();
            switchTo(c.segment);
            ASSERT_TRUE(waitForList(lists + 1));
        }
        const auto record = bag->cardBoxView()->dataArray().at(std::size_t(c.tile));
        const std::size_t lists = requestsFor("userCards").size() + requestsFor("myCards").size();
        tapTileLabel(c.tile, c.pin);
        ASSERT_TRUE(waitToast(bag->view(), c.toast));
        const auto sent = requestsFor(c.act);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(queryOf(sent.back()), "act=" + c.act + "&id=" + record["id"].text() + "&state=" + c.state + "&type=" + c.type);
        endToasts(bag->view());
        if (c.pin) // reloaded once the toast has gone
            ASSERT_TRUE(waitForList(lists + 1));
        else
            EXPECT_EQ(requestsFor("userCards").size() + requestsFor("myCards").size(), lists);
        finishAnimations();
    }
}

// A pin, unpin or delete that the server refuses or that fails puts the cards back as they were
// shown, at once and without asking for the list again; a failure says so in the one line.
TEST_F(CardBag, APinOrDeleteThatFailsOrIsRefusedPutsTheCardsBack)
{
    struct Case {
        const char *name;
        int tile;
        bool pin;
        const char *act;
        sample::Reply reply;
        bool failure;
    };
    // Tile 0 is pinned (its pin label unpins), tile 3 is not.
    const Case cases[] = {
        {"refused delete", 3, false, "myCardTopOrDel", sample::Reply::json({{"status", "500"}}), false},
        {"dropped delete", 3, false, "myCardTopOrDel", sample::Reply::drop(), true},
        {"refused pin", 3, true, "myCardTopOrDel", sample::Reply::json({{"status", "500"}}), false},
        {"failed pin", 3, true, "myCardTopOrDel", sample::Reply::raw("x", "text/plain", 400), true},
        {"dropped unpin", 0, true, "cancelOperate", sample::Reply::drop(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->script(c.act, c.reply);
        const QStringList before = titles();
        const std::size_t lists = requestsFor("userCards").size();
        const std::size_t sent = requestsFor(c.act).size();
        tapTileLabel(c.tile, c.pin);
        // A dropped one is asked again with its key, then kept to be settled, which it says.
        const bool dropped = c.reply.kind == sample::Reply::Kind::Drop;
        if (c.failure) {
            ASSERT_TRUE(waitToast(bag->view(), dropped ? intentPendingText(before.at(c.tile)) : requestFailedText()));
        }
        const std::size_t sends = dropped ? plat::HttpClient::answerRetryDelays().size() + 1 : 1;
        ASSERT_TRUE(waitUntil([&] { return requestsFor(c.act).size() == sent + sends; }));
        ASSERT_TRUE(waitForQuiet());
        finishAnimations();
        EXPECT_EQ(titles(), before);
        EXPECT_EQ(bag->cardBoxView()->cunCarArray().size(), std::size_t(before.size()));
        EXPECT_EQ(requestsFor("userCards").size(), lists);
        endToasts(bag->view());
        server->clearScripts();
    }
}

// A failed pin or delete takes back only itself, and only while the box shows the list it
// was made on: another segment's list or a reload shown since stays, and of two that fail each
// card comes back to its place.
TEST_F(CardBag, AFailedPinOrDeletePutsBackOnlyWhatItTook)
{
    enum class Then { SwitchToLocal, Reload, SecondOneFails };
    struct Case {
        const char *name;
        bool pin;
        Then then;
    };
    const Case cases[] = {
        {"delete, then 本地卡", false, Then::SwitchToLocal}, {"pin, then 本地卡", true, Then::SwitchToLocal},
        {"delete, then a reload", false, Then::Reload},      {"pin, then a reload", true, Then::Reload},
        {"two deletes", false, Then::SecondOneFails},        {"two pins", true, Then::SecondOneFails},
    };
    const QJsonArray reloaded{QJsonObject{{"id", "901"}, {"title", "重新载入一"}, {"code", "R1"}, {"top", "0"}, {"image", ""}},
                              QJsonObject{{"id", "902"}, {"title", "重新载入二"}, {"code", "R2"}, {"top", "0"}, {"image", ""}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (bag->type() != 0) {
            ASSERT_TRUE(tapSegmentAndWait(0));
        } else {
            const std::size_t lists = requestsFor("userCards").size();
            bag->viewWillAppear(false);
            ASSERT_TRUE(waitForList(lists + 1));
        }
        const QStringList before = titles();
        const QList<bool> marksBefore = pinMarks();
        ASSERT_GE(before.size(), 4);
        const std::size_t sent = requestsFor("myCardTopOrDel").size();
        std::size_t failures = 1;
        if (c.then == Then::SecondOneFails) {
            failInTurn("myCardTopOrDel");
        } else {
            sample::Reply held = sample::Reply::raw("busy", "text/plain", 400); // the server's refusal, held
            held.held = true;
            server->script("myCardTopOrDel", held);
        }
        tapTileLabel(3, c.pin); // not pinned: both labels send myCardTopOrDel
        ASSERT_TRUE(waitUntil([&] { return requestsFor("myCardTopOrDel").size() == sent + 1; }));
        ASSERT_TRUE(finishAnimations());

        QStringList expected = before;
        switch (c.then) {
        case Then::SwitchToLocal:
            ASSERT_TRUE(tapSegmentAndWaitNow(1)); // while the pin or delete is held
            ASSERT_EQ(titles(), kLocalTitles);
            expected = kLocalTitles;
            break;
        case Then::Reload: {
            server->script("userCards", sample::Reply::json({{"status", "200"}, {"dataList", reloaded}}));
            const std::size_t lists = server->requestsForNow("userCards").size(); // the delete is held
            bag->viewWillAppear(false);
            ASSERT_TRUE(waitForList(lists + 1));
            expected = {"重新载入一", "重新载入二"};
            ASSERT_EQ(titles(), expected);
            break;
        }
        case Then::SecondOneFails:
            tapTileLabelNow(2, c.pin); // while the first is held
            ASSERT_TRUE(waitToast(bag->view(), requestFailedText())); // the first one, failed meanwhile
            ASSERT_TRUE(finishAnimations());
            failures = 2;
            break;
        }
        server->releaseHeld();
        ASSERT_TRUE(waitUntil([&] { return requestsFor("myCardTopOrDel").size() == sent + failures; }));
        ASSERT_TRUE(waitForQuiet());
        ASSERT_TRUE(finishAnimations());
        EXPECT_EQ(titles(), expected);
        EXPECT_EQ(bag->cardBoxView()->cunCarArray().size(), std::size_t(expected.size()));
        if (c.then == Then::SecondOneFails) {
            EXPECT_EQ(pinMarks(), marksBefore);
        }
        EXPECT_EQ(bag->segmentControl()->selectedSegmentIndex(), c.then == Then::SwitchToLocal ? 1 : 0);
        endToasts(bag->view());
        server->clearScripts();
    }
}

// A segment whose list does not come goes back to the segment whose cards are shown, with its
// bar, and a tap on a card opens that card.
TEST_F(CardBag, AFailedSwitchLeavesTheSegmentOfTheCardsShown)
{
    struct Case {
        const char *name;
        int from;
        sample::Reply reply;
    };
    const Case cases[] = {
        {"云卡 refused", 1, sample::Reply::json({{"status", "500"}})},
        {"云卡 dropped", 1, sample::Reply::drop()},
        {"云卡 wrong types", 1, sample::Reply::wrongTypes()},
        {"本地卡 refused", 0, sample::Reply::json({{"status", "500"}})},
        {"本地卡 dropped", 0, sample::Reply::drop()},
        {"本地卡 wrong types", 0, sample::Reply::wrongTypes()},
        {"本地卡 暂无卡片", 0, sample::Reply::json({{"status", "501"}, {"msg", "暂无卡片"}})},
    };
    bool rendered = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (bag->type() != c.from) {
            ASSERT_TRUE(tapSegmentAndWait(c.from));
        }
        const QStringList shown = titles();
        ASSERT_EQ(shown.size() == 2, c.from == 1);
        const int to = 1 - c.from;
        server->script(to == 0 ? "userCards" : "myCards", c.reply);
        ASSERT_TRUE(tapSegmentAndWait(to));
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(bag->segmentControl()->selectedSegmentIndex(), c.from);
        EXPECT_EQ(bag->type(), c.from);
        EXPECT_EQ(titles(), shown);
        // The bar of the segment shown: the cloud head bar or the local search bar.
        EXPECT_EQ(bag->memberCenterView()->superview() != nullptr, c.from == 0);
        EXPECT_EQ(bag->cardSearchView() && bag->cardSearchView()->superview() != nullptr, c.from == 1);
        if (!rendered) {
            ASSERT_TRUE(waitForPictures(app->window()));
            EXPECT_FALSE(renderToArtifact(app->window(), "card-bag-failed-switch.png").isEmpty());
            rendered = true;
        }
        endToasts(bag->view());
        server->clearScripts();

        // The second tile opens its own detail, which asks for that card.
        const auto record = bag->cardBoxView()->dataArray().at(1);
        const bool cloud = c.from == 0;
        const QString act = cloud ? "pCardDetail" : "myCardDetail", key = cloud ? "code" : "id";
        const std::size_t asked = requestsFor(act).size();
        ASSERT_TRUE(tap(bag->cardBoxView()->cunCarArray().at(1)));
        ASSERT_TRUE(finishAnimations());
        ASSERT_TRUE(waitForQuiet());
        const auto top = tabNav(2)->topViewController();
        EXPECT_TRUE(cloud ? bool(std::dynamic_pointer_cast<MyCardDetailViewController>(top))
                          : bool(std::dynamic_pointer_cast<MyLocalCardDetailViewController>(top)));
        const auto sent = requestsFor(act);
        EXPECT_EQ(sent.size(), asked + 1);
        EXPECT_EQ(sent.empty() ? QString() : sent.back().value(key), record[key].text());
        const std::size_t lists = requestsFor("userCards").size() + requestsFor("myCards").size();
        ASSERT_TRUE(tapBackButton(tabNav(2)));
        ASSERT_TRUE(waitForList(lists + 1)); // reloaded on return
        ASSERT_TRUE(waitForQuiet());
    }
    // Against a healthy server the switch goes through.
    ASSERT_TRUE(tapSegmentAndWait(1));
    EXPECT_EQ(bag->segmentControl()->selectedSegmentIndex(), 1);
    EXPECT_EQ(titles(), kLocalTitles);

    // No cloud cards: 云卡 over an empty box, under the toast that says so.
    server->script("userCards", sample::Reply::json({{"status", "202"}}));
    ASSERT_TRUE(tapSegmentAndWait(0));
    ASSERT_TRUE(waitToast(bag->view(), "暂无数据"));
    EXPECT_EQ(bag->segmentControl()->selectedSegmentIndex(), 0);
    for (const auto &tile : bag->cardBoxView()->cunCarArray())
        EXPECT_FALSE(tile->superview()) << tile->titleLable()->text().toStdString();
}

TEST_F(CardBag, LocalSearchAndOpeningCards)
{
    // A cloud tile opens the card with its code; a local one the local card.
    const auto cloud = bag->cardBoxView()->dataArray().front();
    ASSERT_TRUE(tap(bag->cardBoxView()->cunCarArray().front()));
    ASSERT_TRUE(finishAnimations());
    auto detail = std::dynamic_pointer_cast<MyCardDetailViewController>(tabNav(2)->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->cId(), cloud["code"].text());
    EXPECT_EQ(detail->cardId(), cloud["id"].text());
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    const std::size_t lists = requestsFor("userCards").size();
    ASSERT_TRUE(tapBackButton(tabNav(2)));
    ASSERT_TRUE(waitForList(lists + 1)); // reloaded on return

    const std::size_t beforeLocal = requestsFor("myCards").size();
    switchTo(1);
    ASSERT_TRUE(waitForList(lists + 2));
    EXPECT_EQ(lastQuery("myCards"), "act=myCards&id=" + userId + "&title=");
    auto field = bag->cardSearchView()->textField();
    ASSERT_TRUE(tap(field));
    EXPECT_TRUE(bag->cardSearchView()->cancleBtn());
    pressReturn(field); // empty: nothing sent
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(requestsFor("myCards").size(), beforeLocal + 1);
    typeText(field, "岱青");
    pressReturn(field);
    ASSERT_TRUE(waitForList(lists + 3));
    EXPECT_EQ(lastQuery("myCards"), "act=myCards&id=" + userId + "&title=岱青");
    EXPECT_EQ(titles(), QStringList{"岱青超市会员卡"});
    const auto local = bag->cardBoxView()->dataArray().front();
    ASSERT_TRUE(tap(bag->cardBoxView()->cunCarArray().front()));
    ASSERT_TRUE(finishAnimations());
    auto localDetail = std::dynamic_pointer_cast<MyLocalCardDetailViewController>(tabNav(2)->topViewController());
    ASSERT_TRUE(localDetail);
    EXPECT_EQ(localDetail->cardId(), local["id"].text());
}

} // namespace

namespace {
// A long card name ends short of the kind badge instead of running under it.
TEST_F(CardBag, ALongTitleStopsAtTheKindBadge)
{
    const QString longTitle = "泉城路老字号九转大肠与糖醋鲤鱼会员储值打折卡";
    QJsonArray cards;
    for (int i = 0; i < 3; ++i)
        cards.append(QJsonObject{{"id", QString::number(i + 1)}, {"code", "A00" + QString::number(i)},
                                 {"image", "upload/card/1.png"}, {"title", i == 1 ? QString("短名") : longTitle},
                                 {"state", QString::number(i)}, {"top", "0"}, {"range", "1.0"}});
    server->script("userCards", sample::Reply::json({{"status", "200"}, {"dataList", cards}}));
    const std::size_t asked = requestsFor("userCards").size() + requestsFor("myCards").size();
    switchTo(1);
    ASSERT_TRUE(waitForList(asked + 1));
    switchTo(0);
    ASSERT_TRUE(waitForList(asked + 2));
    ASSERT_EQ(titles().size(), 3);
    for (const auto &tile : bag->cardBoxView()->cunCarArray()) {
        SCOPED_TRACE(tile->titleLable()->text().toStdString());
        ASSERT_TRUE(tile->flagImg()->image());
        EXPECT_LE(tile->titleLable()->frame().right(), tile->flagImg()->frame().left());
        EXPECT_EQ(tile->titleLable()->frame().left(), 10);
    }
    EXPECT_GT(bag->cardBoxView()->cunCarArray().front()->titleLable()->sizeThatFits(QSizeF()).width(), 140)
        << "the long title is wider than its room";
    ASSERT_TRUE(waitForPictures(bag->cardBoxView()));
    EXPECT_TRUE(waitUntil([&] {
        for (const auto &tile : bag->cardBoxView()->cunCarArray())
            if (tile->cardBgImgView()->image() == plat::Image::named("moren"))
                return false;
        return true;
    }));
    EXPECT_FALSE(renderToArtifact(app->window(), "card-bag-long-title.png").isEmpty());
}
} // namespace
