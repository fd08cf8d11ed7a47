/*
 * Tests the two segment-list screens built on MarryViewController (the dating list and the
 * lost-and-found list) and the dating profile page. The fixture shortens the list pager's
 * indicator time in SetUp and puts it back in TearDown, so every pull and scroll check here runs
 * on the short timing. The first test runs one table of expectations over both lists: each list is
 * pushed, its layout and rows are checked, its second segment, publish button and a row are
 * tapped, and the stack is popped to the root before the next entry. The second test checks where
 * the profile's section headers fall inside its scroll view and how tall its content is.
 */
#include "classifieds/MarryViewController.h"

#include "platform/core/Image.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "tests/classifieds/ClassifiedsTesting.h"
#include "tests/classifieds/SampleScreenTesting.h"
#include "ui/HUDHelpers.h"
#include "ui/ListPager.h"
#include "ui/SegListView.h"

#include <algorithm>
#include <functional>

using namespace testing_support;
using namespace sample_screen_testing;

namespace {

class Dating : public ClassifiedScreenTest {
protected:
    void SetUp() override
    {
        ClassifiedScreenTest::SetUp();
        // 0.05 seconds keeps the pager's refresh indicators brief; TearDown sets 1.0 again before
        // the base teardown runs.
        ListPager::setIndicatorSeconds(0.05);
    }
    void TearDown() override
    {
        ListPager::setIndicatorSeconds(1.0);
        ClassifiedScreenTest::TearDown();
    }
    // Returns the text of every segment label drawn in blue, which these tests take as the mark of
    // the chosen segment, so exactly one entry is expected.
    static QStringList blueSegments(const SegListView &bar)
    {
        QStringList blue;
        for (const auto &label : bar.labelArray())
            if (label->textColor() == plat::Color::blueColor())
                blue << label->text();
        return blue;
    }
};

} // namespace

TEST_F(Dating, BothSegmentListsOnlyLogTheirChoiceAndKeepTheirRows)
{
    // One entry per list: a factory, the expected title, both segment labels, the artifact file
    // name, and whether tapping a row pushes a profile. The lost-and-found list is made as
    // LoseThingViewController and cast to MarryViewController, so both go through the same
    // accessors.
    const struct {
        std::function<std::shared_ptr<MarryViewController>()> make;
        QString title, first, second, picture;
        bool opensProfile;
    } lists[] = {
        {[] { return loaded(std::make_shared<MarryViewController>()); }, "婚恋交友", "找女朋友", "找男朋友", "dating-list.png", true},
        {[] { return loaded(std::static_pointer_cast<MarryViewController>(std::make_shared<LoseThingViewController>())); },
         "失物招领", "我捡到", "我丢失", "lost-and-found.png", false},
    };
    // P is the publisher text's width at size 13; the price label's frame must be exactly that
    // wide, even though its font is checked as size 10 below.
    const double P = textSizeWithFontSize(SampleListViewController::publisherText(), 13).width();
    for (const auto &l : lists) {
        SCOPED_TRACE(l.title.toStdString());
        auto list = push(l.make());
        EXPECT_EQ(list->title(), l.title);
        auto bar = list->segView();
        ASSERT_TRUE(bar);
        // The bar spans the screen, under the table except for its segment row.
        EXPECT_EQ(bar->frame(), QRectF(0, 0, 320, 568));
        const auto &views = list->view()->subviews();
        // An earlier index in subviews is drawn underneath, so the table, starting at y 33, covers
        // the full-screen bar everywhere but its segment row.
        EXPECT_LT(std::find(views.begin(), views.end(), bar), std::find(views.begin(), views.end(), list->listView()));
        ASSERT_EQ(bar->labelArray().size(), 2u);
        EXPECT_EQ(bar->labelArray()[0]->text(), l.first);
        EXPECT_EQ(bar->labelArray()[1]->text(), l.second);
        EXPECT_EQ(blueSegments(*bar), QStringList{l.first});
        EXPECT_TRUE(findAll<plat::ImageView>(bar).empty() || !isShown(findAll<plat::ImageView>(bar).front()));
        auto table = list->listView();
        // 568 - 64 = 504 points tall, starting 33 points down under the segment row.
        EXPECT_EQ(table->frame(), QRectF(0, 33, 320, 568 - 64));
        EXPECT_EQ(table->separatorStyle(), plat::TableViewCellSeparatorStyle::None);
        ASSERT_EQ(table->numberOfRowsInSection(0), 50);
        ASSERT_NO_FATAL_FAILURE(expectPullsChangeNothing(*list, server->server()));

        // The first and the last of the 50 rows.
        for (int row : {0, 49}) {
            auto cell = rowCell(*list, row);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->reuseIdentifier(), "GroupCell");
            EXPECT_EQ(cell->titleLabel()->text(), SampleListViewController::sampleCinema());
            EXPECT_EQ(cell->teamPriceLabel()->text(), SampleListViewController::publisherText());
            EXPECT_EQ(cell->teamPriceLabel()->frame(), QRectF(71, 36.5, P, 15));
            EXPECT_EQ(cell->teamPriceLabel()->textColor(), QColor(145, 146, 148));
            EXPECT_EQ(cell->teamPriceLabel()->font().pointSizeF(), plat::Font::systemFontOfSize(10).pointSizeF());
            EXPECT_EQ(cell->marktPriceLabel()->text(), "");
            EXPECT_EQ(cell->numberLabel()->text(), "");
        }
        // Scroll back to the top and lay out so the bar and rows are in their starting places
        // before the segment is tapped.
        table->setContentOffset(QPointF(0, 0));
        window->layoutIfNeeded();

        // The second segment: chosen, one log line with its record, the same rows.
        const qsizetype before = logged("====回掉=").size();
        ASSERT_TRUE(tap(bar->labelArray()[1]));
        EXPECT_EQ(blueSegments(*bar), QStringList{l.second});
        const QStringList lines = logged("====回掉=");
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_TRUE(lines.back().contains(l.second));
        EXPECT_TRUE(lines.back().contains("firstClasss"));
        EXPECT_EQ(table->numberOfRowsInSection(0), 50);
        EXPECT_EQ(rowCell(*list, 3)->titleLabel()->text(), SampleListViewController::sampleCinema());
        table->setContentOffset(QPointF(0, 0));
        window->layoutIfNeeded();
        EXPECT_FALSE(renderToArtifact(window, l.picture).isEmpty());
        ASSERT_NO_FATAL_FAILURE(expectSmoothScrolling(*list, server->server()));

        // The publish button does nothing; a row is deselected and opens the profile, or nothing.
        auto publish = list->navigationItem().rightBarButtonItem()->customView();
        ASSERT_TRUE(tap(publish));
        finishAnimations();
        EXPECT_EQ(nav->topViewController(), list);
        ASSERT_TRUE(tap(rowCell(*list, 20)));
        ASSERT_TRUE(finishAnimations());
        EXPECT_FALSE(table->indexPathForSelectedRow());
        if (l.opensProfile) {
            EXPECT_TRUE(top<MarryDetailViewController>());
        } else {
            EXPECT_EQ(nav->topViewController(), list);
        }
        // Everything above, scrolling and pulls included, must have sent no request to the sample
        // server.
        EXPECT_TRUE(server->server().requests().empty());
        // Unanimated pop to the root, so the next list is pushed onto an empty stack.
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(Dating, ProfileSectionsStartWhereTheLinesBeforeThemEnd)
{
    auto profile = push<MarryDetailViewController>();
    EXPECT_EQ(profile->title(), "婚恋交友");
    auto scroll = profile->mainScrollView();
    // Inset 8 points on each side: 320 - 16 = 304 wide and 568 - 64 - 16 = 488 tall.
    EXPECT_EQ(scroll->frame(), QRectF(8, 8, 304, 568 - 64 - 16));
    const struct {
        QString header;
        double y;
        int facts;
    } sections[] = {{"基本资料", 78, 13}, {"ta想寻找", 363, 8}, {"联系方式", 548, 4}};
    for (const auto &s : sections) {
        SCOPED_TRACE(s.header.toStdString());
        auto header = std::dynamic_pointer_cast<plat::Label>(findLabel(scroll, s.header));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->frame(), QRectF(8, s.y, 288, 20));
        EXPECT_EQ(header->backgroundColor(), QColor(230, 243, 252));
    }
    // The last line of each of the first two sections sits 25 points above the next header: 338
    // against 363, 523 against 548.
    EXPECT_EQ(findLabel(scroll, "恋爱类型：公务员类型")->frame().y(), 338);
    EXPECT_EQ(findLabel(scroll, "收入：过万/月")->frame().y(), 523);
    // x 91 plus width 205 (304 - 99) leaves 8 points at the right edge of the 304-point scroll
    // view.
    EXPECT_EQ(findLabel(scroll, "标语：爱情如水，无色无味，冷软自知")->frame(), QRectF(91, 38, 304 - 99, 15));
    EXPECT_EQ(scroll->contentSize(), QSizeF(304, 653));
    EXPECT_FALSE(renderToArtifact(window, "dating-profile.png").isEmpty());
    // Scrolled to the end, the last contact line shows with 5 points to spare.
    scroll->setContentOffset(QPointF(0, scroll->contentSize().height() - scroll->bounds().height()));
    window->layoutIfNeeded();
    const auto labels = findAll<plat::Label>(scroll);
    double lowest = 0;
    for (const auto &label : labels)
        lowest = std::max(lowest, label->frame().bottom());
    // The bottom of the lowest label, wherever it is, plus a 5-point margin must equal the
    // 653-point content height.
    EXPECT_EQ(lowest + 5, 653);
    EXPECT_FALSE(renderToArtifact(window, "dating-profile-end.png").isEmpty());
}
