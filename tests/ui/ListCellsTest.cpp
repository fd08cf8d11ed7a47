/*
 * Covers two table cells. MemCarCell builds its picture, flag and label views at fixed frames for
 * a 320-point row. writeCardRow fills them from one JSON row: counts and distance gain suffixes,
 * the picture loads from the HTTP client's server root, and the row's state picks the activity
 * flag. GroupTableViewCell builds a white card on a grey content view, leaves the price labels
 * unplaced and the phone button hidden, and passes a phone tap only to a delegate that is alive
 * and answers yes. A TestServer acts as the server root, so the tests can see which pictures are
 * requested.
 */
#include "ui/GroupTableViewCell.h"
#include "ui/MemCarCell.h"

#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Window.h"
#include "platform/widgets/WebImage.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Returns a visible key window that lasts as long as the caller holds it. Taps and rendering in
// these tests go through such a window.
std::shared_ptr<plat::Window> showWindow()
{
    auto window = std::make_shared<plat::Window>();
    window->setBackgroundColor(plat::Color::whiteColor());
    window->makeKeyAndVisible();
    return window;
}

// Builds one card row. Only state and image vary between tests, and the other fields give the
// label texts the tests expect.
plat::JsonValue cardRow(const QString &state, const QString &image = "upload/card/1.png")
{
    return plat::JsonValue(QJsonObject{{"id", "1"}, {"title", "泉城老菜馆优惠卡"}, {"image", image},
                                       {"summary", "凭卡消费享九折"}, {"positive", "182"}, {"receive", "11"},
                                       {"range", "2.7"}, {"state", state}});
}

} // namespace

TEST(MemCarCell, BuildsItsViewsAtTheirFramesOnA320PointScreen)
{
    // The picture is 114 x 80 at (10, 10), so the text column starts at 134, which is 10 + 114 +
    // 10. The right-hand labels end at 300, 20 points inside the 320-point row.
    auto cell = MemCarCell::initWithStyle(plat::TableViewCellStyle::Default, "youLikeCell");
    EXPECT_EQ(cell->reuseIdentifier(), "youLikeCell");
    EXPECT_EQ(cell->cardImgView()->frame(), QRectF(10, 10, 114, 80));
    EXPECT_EQ(cell->cardImgView()->superview(), cell->contentView());
    EXPECT_EQ(cell->cardImgView()->layer().cornerRadius(), 5);
    EXPECT_TRUE(cell->cardImgView()->clipsToBounds());
    EXPECT_EQ(cell->hotFlagImgView()->superview(), cell->cardImgView());
    EXPECT_EQ(cell->hotFlagImgView()->frame(), QRectF(0, 0, 33, 34));
    EXPECT_EQ(cell->hotFlagImgView()->image(), plat::Image::named("hot"));
    // The activity flag starts with no image; the row's state sets it later.
    EXPECT_EQ(cell->actFlagImgView()->superview(), cell) << "on the cell, above the content view";
    EXPECT_EQ(cell->actFlagImgView()->frame(), QRectF(235, 12, 15, 15));
    EXPECT_FALSE(cell->actFlagImgView()->image());

    // The title is one line of 101 points, the summary two lines of 166 points.
    EXPECT_EQ(cell->titleLabel()->frame(), QRectF(134, 12, 101, 15));
    EXPECT_EQ(cell->titleLabel()->numberOfLines(), 1);
    // Two summary lines, 40 points tall from y 28, end at y 68, which leaves room for the number
    // and distance row at y 73.
    EXPECT_EQ(cell->contentLabel()->frame(), QRectF(134, 28, 166, 40));
    EXPECT_EQ(cell->contentLabel()->numberOfLines(), 2);
    EXPECT_EQ(cell->contentLabel()->lineBreakMode(), plat::LineBreakMode::WordWrap);
    EXPECT_EQ(cell->commentPercentLabel()->frame(), QRectF(250, 12, 50, 15));
    EXPECT_EQ(cell->commentPercentLabel()->textAlignment(), plat::TextAlignment::Right);
    EXPECT_EQ(cell->distanceLabel()->frame(), QRectF(250, 73, 50, 15));
    EXPECT_EQ(cell->distanceLabel()->textColor(), QColor(196, 196, 196));
    EXPECT_EQ(cell->numberLabel()->frame(), QRectF(134, 73, 116, 15));
    EXPECT_EQ(plat::Font::pointSize(cell->titleLabel()->font()), 15);
    EXPECT_EQ(plat::Font::pointSize(cell->numberLabel()->font()), 11);
}

TEST(MemCarCell, WritesTheCardRowAndTheKindFlagOfAReusedCell)
{
    TestServer server;
    // With the root set, the picture URL becomes the root followed by the row's relative image
    // path.
    LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
    auto cell = MemCarCell::initWithStyle(plat::TableViewCellStyle::Default, "youLikeCell");

    writeCardRow(*cell, cardRow("0"));
    EXPECT_EQ(cell->titleLabel()->text(), "泉城老菜馆优惠卡");
    EXPECT_EQ(cell->contentLabel()->text(), "凭卡消费享九折");
    // The positive, receive and range values are copied through as text and gain fixed suffixes.
    EXPECT_EQ(cell->commentPercentLabel()->text(), "182人喜欢");
    EXPECT_EQ(cell->numberLabel()->text(), "11人已领取");
    EXPECT_EQ(cell->distanceLabel()->text(), "2.7km");
    EXPECT_EQ(plat::imageURL(*cell->cardImgView()), server.baseUrl() + "upload/card/1.png");

    // Each row writes the flag of its kind; an activity clears it, an unknown kind keeps the last.
    const std::pair<const char *, const char *> kinds[] = {
        {"1", "ic_sale"}, {"2", "ic_time"}, {"3", "ic_gold"}, {"0", "ic_group"},
        {"7", "ic_group"}, {"4", nullptr}, {"", nullptr}, {"2", "ic_time"}, {"x", "ic_time"}};
    // The cases run in order on one reused cell, so each result depends on the one before. State
    // "7" after "0" keeps ic_group, "x" after "2" keeps ic_time, and both "4" and the empty state
    // leave no flag.
    for (const auto &[state, image] : kinds) {
        SCOPED_TRACE(state);
        writeCardRow(*cell, cardRow(state));
        EXPECT_EQ(cell->actFlagImgView()->image(), image ? plat::Image::named(image) : nullptr);
        EXPECT_TRUE(cell->hotFlagImgView()->image()) << "the hot flag stays";
    }
}

TEST(MemCarCell, ARowWithoutPictureKeepsThePlaceholder)
{
    TestServer server;
    LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
    auto cell = MemCarCell::initWithStyle(plat::TableViewCellStyle::Default, "youLikeCell");
    // An empty image field and a missing one both count as no picture: the placeholder moren is
    // shown and no URL is set.
    for (const QJsonObject &row : {QJsonObject{{"title", "无图"}, {"image", ""}}, QJsonObject{{"title", "无图"}}}) {
        writeCardRow(*cell, plat::JsonValue(row));
        EXPECT_EQ(cell->cardImgView()->image(), plat::Image::named("moren"));
        EXPECT_TRUE(plat::imageURL(*cell->cardImgView()).isEmpty());
    }
    // waitForQuiet lets any pending network work settle before the server's request log is read.
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(server->requests().empty()) << "no picture is asked for";
}

TEST(MemCarCell, LoadsThePictureFromTheServerRoot)
{
    auto server = TestServer::withSeed();
    LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
    auto window = showWindow();
    auto cell = MemCarCell::initWithStyle(plat::TableViewCellStyle::Default, "youLikeCell");
    // The cell is shown in a window at full row size, so the loaded picture can be rendered
    // afterwards.
    cell->setFrame(QRectF(0, 100, 320, 100));
    window->addSubview(cell);
    writeCardRow(*cell, cardRow("1"));
    // Success is judged by the image view leaving the placeholder, not by counting requests.
    ASSERT_TRUE(waitUntil([&] { return cell->cardImgView()->image() != plat::Image::named("moren"); }));
    EXPECT_FALSE(renderToArtifact(cell, "mem-car-cell.png").isEmpty());
}

namespace {

// Records each cell that asks to call, and lets the test switch the respondsToCallTheCompany
// answer off and on.
struct Caller : GroupTableViewCellDelaget {
    bool responds = true;
    std::vector<GroupTableViewCell *> calls;
    void callTheCompany(GroupTableViewCell &cell) override { calls.push_back(&cell); }
    bool respondsToCallTheCompany() const override { return responds; }
};

} // namespace

TEST(GroupTableViewCell, BuildsTheCardAndHidesTheUnplacedViews)
{
    auto cell = GroupTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, "groupCell");
    // The grey content view shows around the white card, which is inset 1.5 points on each side,
    // so it is 320 - 3 = 317 points wide.
    EXPECT_EQ(cell->contentView()->backgroundColor(), QColor(224, 227, 232));
    EXPECT_EQ(cell->bgView()->frame(), QRectF(1.5, 1.5, 317, 56.5));
    EXPECT_EQ(cell->bgView()->backgroundColor(), QColor(255, 255, 255));
    for (const auto &view : std::vector<std::shared_ptr<plat::View>>{cell->iconImg(), cell->lineImg(), cell->titleLabel(),
                                                                     cell->introduceLabel(), cell->teamPriceLabel(),
                                                                     cell->marktPriceLabel(), cell->numberLabel(),
                                                                     cell->telImg()})
        EXPECT_EQ(view->superview(), cell->bgView());
    EXPECT_EQ(cell->iconImg()->frame(), QRectF(7.5, 5, 52, 45));
    EXPECT_EQ(cell->lineImg()->frame(), QRectF(0, 55.5, 317, 1));
    EXPECT_EQ(cell->lineImg()->image(), plat::Image::named("line"));
    EXPECT_EQ(cell->titleLabel()->frame(), QRectF(69.5, 5, 243.5, 15));
    EXPECT_EQ(cell->titleLabel()->textColor(), QColor(70, 72, 71));
    EXPECT_EQ(cell->introduceLabel()->frame(), QRectF(69.5, 20, 243.5, 15));
    // The price and number labels keep empty frames until a list places them.
    EXPECT_EQ(cell->teamPriceLabel()->frame(), QRectF());
    EXPECT_EQ(cell->teamPriceLabel()->textColor(), QColor(3, 145, 195));
    EXPECT_TRUE(cell->teamPriceLabel()->font().bold());
    EXPECT_EQ(cell->marktPriceLabel()->frame(), QRectF());
    EXPECT_EQ(cell->numberLabel()->frame(), QRectF());
    EXPECT_TRUE(cell->telImg()->isHidden());
    EXPECT_EQ(cell->telImg()->backgroundImageForState(plat::ControlStateNormal), plat::Image::named("carinsur_tel"));
}

TEST(GroupTableViewCell, ThePhoneButtonAsksOnlyADelegateThatAnswers)
{
    auto window = showWindow();
    auto cell = GroupTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, "groupCell");
    cell->setFrame(QRectF(0, 100, 320, 58));
    window->addSubview(cell);
    // A list shows the button at the card's right.
    cell->telImg()->setFrame(QRectF(320 - 3 - 14 - 25, 16, 25, 25));
    cell->telImg()->setHidden(false);
    cell->titleLabel()->setText("汽车保险");
    window->layoutIfNeeded();

    // With no delegate set, the tap still lands but nothing is called.
    ASSERT_TRUE(tap(cell->telImg())); // no delegate: nothing

    auto caller = std::make_shared<Caller>();
    // A delegate that answers false to respondsToCallTheCompany is never called.
    caller->responds = false;
    cell->setDelegate(caller);
    ASSERT_TRUE(tap(cell->telImg()));
    EXPECT_TRUE(caller->calls.empty());

    caller->responds = true;
    ASSERT_TRUE(tap(cell->telImg()));
    ASSERT_EQ(caller->calls.size(), 1u);
    EXPECT_EQ(caller->calls[0], cell.get());

    // The delegate is not kept by the cell.
    std::weak_ptr<Caller> weak = caller;
    caller.reset();
    EXPECT_TRUE(weak.expired());
    ASSERT_TRUE(tap(cell->telImg()));
    EXPECT_FALSE(renderToArtifact(cell, "group-table-view-cell.png").isEmpty());
}
