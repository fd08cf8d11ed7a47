// The stacked card box: tiles, their order, and the pin and delete animations.
#include "cards/CardBoxView.h"

#include "platform/view/Color.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/view/Window.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

struct CardBoxOwner : CardBoxViewDelegate {
    QStringList opened, pinned, deleted;
    QStringList pinnedTops; // the "top" of each record told to upTheCard
    void jumpToTheMemberCardDetailView(const plat::JsonValue &record) override { opened << record["id"].text(); }
    void upTheCard(const plat::JsonValue &record, const std::shared_ptr<MemberCardView> &) override
    {
        pinned << record["id"].text();
        pinnedTops << record["top"].text();
    }
    void deleteTheCard(const plat::JsonValue &record) override { deleted << record["id"].text(); }
};

QJsonArray boxRecords(int n, int firstId = 1)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{"id", QString::number(firstId + i)},
                               {"title", QStringLiteral("卡%1").arg(firstId + i)},
                               {"image", ""},
                               {"state", QString::number(i % 5)},
                               {"top", i == 1 ? "1" : "0"}});
    return out;
}

// Records by id in the order given; "^" after an id marks it pinned ("5^").
QJsonArray boxRecords(const QStringList &ids)
{
    QJsonArray out;
    for (QString id : ids) {
        const bool pinned = id.endsWith('^');
        id.remove('^');
        out.append(QJsonObject{{"id", id}, {"title", QStringLiteral("卡") + id}, {"image", ""}, {"state", "0"},
                               {"top", pinned ? "1" : "0"}});
    }
    return out;
}

class CardBox : public ::testing::Test {
protected:
    void load(int n) { load(boxRecords(n)); }
    void load(const QJsonArray &records)
    {
        window = std::make_shared<plat::Window>();
        window->setBackgroundColor(plat::Color::whiteColor());
        box = CardBoxView::initWithFrame(QRectF(0, 64, 320, 568 - 64), records);
        owner = std::make_shared<CardBoxOwner>();
        box->setDelegate(owner);
        window->addSubview(box);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    std::shared_ptr<MemberCardView> tile(int i) const { return box->cunCarArray().at(std::size_t(i)); }
    QStringList ids() const
    {
        QStringList out;
        for (const auto &r : box->dataArray())
            out << r["id"].text();
        return out;
    }
    // The ids as the tiles show them, a pinned one's marked "^"; a record's "top" that says
    // otherwise than its tile is marked "?".
    QStringList marked() const
    {
        QStringList out;
        for (std::size_t i = 0; i < box->cunCarArray().size(); ++i) {
            const bool mark = !tile(int(i))->upImg()->isHidden();
            const bool top = box->dataArray()[i]["top"].text() == "1";
            out << ids()[int(i)] + (mark ? "^" : "") + (mark != top ? "?" : "");
        }
        return out;
    }
    int indexOfId(const QString &id) const { return int(ids().indexOf(id)); }
    // Tiles, tags, records, titles, places and stacking all in step.
    void expectInStep(const QStringList &expectedIds) const
    {
        ASSERT_EQ(ids(), expectedIds);
        ASSERT_EQ(box->cunCarArray().size(), std::size_t(expectedIds.size()));
        std::vector<std::shared_ptr<plat::View>> stacked;
        for (const auto &v : box->mainScrollView()->subviews())
            if (std::dynamic_pointer_cast<MemberCardView>(v))
                stacked.push_back(v);
        ASSERT_EQ(stacked.size(), box->cunCarArray().size());
        for (int i = 0; i < expectedIds.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tile(i)->tag(), i);
            EXPECT_EQ(tile(i)->titleLable()->text(), box->dataArray()[std::size_t(i)]["title"].text());
            EXPECT_EQ(tile(i)->frame(), CardBoxView::tileFrame(i));
            EXPECT_EQ(stacked[std::size_t(i)], tile(i)); // each in front of the ones above
        }
        EXPECT_EQ(box->mainScrollView()->contentSize().height(), 92.0 * expectedIds.size());
    }
    // A left stroke across the tile, as a finger does it.
    void swipeLeft(int i)
    {
        const QRectF f = tile(i)->convertRectToView(tile(i)->bounds(), nullptr);
        drag(window, QPointF(f.center().x() + 60, f.y() + 40), QPointF(f.center().x() - 60, f.y() + 40), 4);
        ASSERT_TRUE(finishAnimations());
    }
    // Opens tile i and taps one of its labels.
    void tapLabel(int i, bool pin)
    {
        swipeLeft(i);
        ASSERT_TRUE(tap(pin ? tile(i)->upLable() : tile(i)->deleteLable()));
    }
    // Taps every tile and returns what each opened.
    QStringList tapEach()
    {
        owner->opened.clear();
        for (std::size_t i = 0; i < box->cunCarArray().size(); ++i)
            tap(box->cunCarArray()[i]);
        return owner->opened;
    }

    std::shared_ptr<plat::Window> window;
    std::shared_ptr<CardBoxView> box;
    std::shared_ptr<CardBoxOwner> owner;
};

TEST_F(CardBox, LoadsEachRecordAsATileInStackOrder)
{
    for (int n : {0, 1, 3}) {
        SCOPED_TRACE(n);
        load(n);
        QStringList expected;
        for (int i = 1; i <= n; ++i)
            expected << QString::number(i);
        expectInStep(expected);
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(tile(i)->upLable()->isHidden());
            EXPECT_TRUE(tile(i)->deleteLable()->isHidden());
        }
    }
    // Kind icons by state; "4" shows none. Only top "1" is marked pinned.
    load(5);
    EXPECT_TRUE(tile(0)->flagImg()->image());
    EXPECT_FALSE(tile(4)->flagImg()->image());
    EXPECT_FALSE(tile(1)->upImg()->isHidden());
    EXPECT_EQ(tile(1)->upLable()->text(), "取消置顶");
    EXPECT_TRUE(tile(0)->upImg()->isHidden());
    EXPECT_EQ(tile(0)->upLable()->text(), "置顶");
    EXPECT_EQ(tapEach(), (QStringList{"1", "2", "3", "4", "5"}));
}

TEST_F(CardBox, SwipesOpenAndCloseATile)
{
    load(3);
    swipeLeft(1);
    EXPECT_EQ(tile(1)->cardBgImgView()->frame().x(), -102.5);
    EXPECT_FALSE(tile(1)->upLable()->isHidden());
    EXPECT_FALSE(tile(1)->deleteLable()->isHidden());
    const QRectF f = tile(1)->convertRectToView(tile(1)->bounds(), nullptr);
    drag(window, QPointF(f.x() + 40, f.y() + 40), QPointF(f.x() + 160, f.y() + 40), 4);
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(tile(1)->cardBgImgView()->frame().x(), 0);
    EXPECT_TRUE(tile(1)->upLable()->isHidden());
}

TEST_F(CardBox, PinningMovesTheTileToTheTopAndKeepsTheListsInStep)
{
    struct Case {
        int tapped;
        QStringList after;
    };
    // Card 2 is pinned: it keeps its mark, below the latest pin.
    for (const Case &c : {Case{0, {"1^", "2^", "3", "4"}}, Case{2, {"3^", "1", "2^", "4"}}}) {
        SCOPED_TRACE(c.tapped);
        load(4);
        const QString id = QString::number(c.tapped + 1);
        tapLabel(c.tapped, true);
        EXPECT_EQ(owner->pinned, QStringList{id});
        ASSERT_TRUE(finishAnimations());
        QStringList after = c.after;
        expectInStep(after.replaceInStrings("^", ""));
        EXPECT_EQ(marked(), c.after);
        EXPECT_EQ(tile(0)->upLable()->text(), "取消置顶");
        EXPECT_EQ(tile(0)->cardBgImgView()->frame().x(), 0);
        EXPECT_EQ(tapEach(), after);
    }
}

// Over records in the server's order (the pinned ones first, the latest pin first, then the
// others by id), each pin and unpin leaves the box in the order the server then answers; the
// record told to the owner says which one it is.
TEST_F(CardBox, PinsAndUnpinsKeepTheServersOrder)
{
    struct Step {
        QString id;
        QStringList after;
    };
    const Step steps[] = {
        {"4", {"4^", "5^", "2^", "1", "3"}}, {"3", {"3^", "4^", "5^", "2^", "1"}}, {"5", {"3^", "4^", "2^", "1", "5"}},
        {"3", {"4^", "2^", "1", "3", "5"}},  {"2", {"4^", "1", "2", "3", "5"}},    {"5", {"5^", "4^", "1", "2", "3"}},
    };
    load(boxRecords({"5^", "2^", "1", "3", "4"}));
    for (const Step &step : steps) {
        SCOPED_TRACE(step.id.toStdString());
        const bool wasPinned = marked().contains(step.id + "^");
        owner->pinnedTops.clear();
        tapLabel(indexOfId(step.id), true);
        EXPECT_EQ(owner->pinnedTops, QStringList{wasPinned ? "1" : "0"});
        ASSERT_TRUE(finishAnimations());
        EXPECT_EQ(marked(), step.after);
        QStringList after = step.after;
        expectInStep(after.replaceInStrings("^", ""));
        EXPECT_EQ(tapEach(), after);
    }
}

TEST_F(CardBox, DeletingClosesTheGapAndEachTileStillOpensItsOwnRecord)
{
    struct Case {
        int tapped;
        QStringList after;
    };
    for (const Case &c : {Case{3, {"1", "2", "3"}}, Case{1, {"1", "3", "4"}}}) {
        SCOPED_TRACE(c.tapped);
        load(4);
        tapLabel(c.tapped, false);
        EXPECT_EQ(owner->deleted, QStringList{QString::number(c.tapped + 1)}); // sent before the slide
        ASSERT_TRUE(finishAnimations());
        expectInStep(c.after);
        EXPECT_EQ(tapEach(), c.after);
    }
}

TEST_F(CardBox, ATileBeingDeletedTakesNoSecondDeleteOrPin)
{
    load(3);
    tapLabel(2, false); // the last tile: a second removal would step past the end
    ASSERT_TRUE(tile(2)->isBeingDeleted());
    tile(2)->deleteTheCard();
    tile(2)->changeToFirst();
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(owner->deleted, QStringList{"3"});
    EXPECT_TRUE(owner->pinned.isEmpty());
    expectInStep({"1", "2"});
}

TEST_F(CardBox, AReloadOrAPinDuringADeletionKeepsTheOtherRecords)
{
    // Reloaded while the tile slides out: the new list stays whole.
    load(3);
    tapLabel(1, false);
    box->deleteTheAll();
    box->loadTheCard(boxRecords(2, 10));
    ASSERT_TRUE(finishAnimations());
    expectInStep({"10", "11"});

    // Emptied while it slides: nothing is removed from the lists kept until the next load.
    load(3);
    tapLabel(0, false);
    box->deleteTheAll();
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(ids(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(box->mainScrollView()->contentSize().height(), 92.0 * 3);

    // Another tile pinned while one slides out: both end where they belong.
    load(4);
    tapLabel(3, false);
    tile(2)->changeToFirst();
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(owner->pinned, QStringList{"3"});
    expectInStep({"3", "1", "2"});
    EXPECT_EQ(tapEach(), (QStringList{"3", "1", "2"}));
}

} // namespace
