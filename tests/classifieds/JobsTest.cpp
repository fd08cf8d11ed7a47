/*
 * Drives the recruitment screens through the ClassifiedScreenTest fixture: the hub with its four
 * entry buttons and server-fed banner, the position list with its search field and ticked rows,
 * the detail page with its two web views, and the resume centre. Each test pushes a controller
 * onto the fixture's navigation stack, scripts or withholds replies from the fixture's local
 * server, then taps or drags in the window. It then checks frames, titles, the controller on top
 * and the requests sent. Tests that loop pop back to the root and clear server scripts between
 * cases, so one case's screen or scripted reply cannot leak into the next.
 */
#include "classifieds/JobForms.h"
#include "classifieds/PositionDetailViewController.h"
#include "classifieds/PositionListViewController.h"
#include "classifieds/PositionSelectTableViewCell.h"
#include "classifieds/PositionViewController.h"
#include "news/LocalNewsViewController.h"

#include "platform/core/Image.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TextField.h"
#include "platform/device/URLOpener.h"
#include "tests/classifieds/ClassifiedsTesting.h"
#include "tests/support/TextTesting.h"
#include "ui/HeadScrollView.h"

#include <QJsonArray>

using namespace testing_support;

namespace {

class Jobs : public ClassifiedScreenTest {
protected:
    // Scans every button under the hub's scroll view for one with the given tag. The width check
    // of 310 skips any button that shares the tag but has another width. Returns null when nothing
    // matches, and callers assert against that.
    std::shared_ptr<plat::Button> entry(const std::shared_ptr<PositionViewController> &hub, int tag)
    {
        for (const auto &b : findAll<plat::Button>(hub->scrollView()))
            if (b->tag() == tag && b->frame().width() == 310)
                return b;
        return nullptr;
    }
    // Forty repeated paragraphs make a page tall enough that the job web view grows past 568
    // points once it loads, which the detail tests check. shortPage is a single paragraph, so the
    // company view stays small.
    static QString tallPage() { return "<html><body>" + QString("<p>岗位职责与任职要求</p>").repeated(40) + "</body></html>"; }
    static QString shortPage() { return "<html><body><p>公司简介</p></body></html>"; }
};

} // namespace

TEST_F(Jobs, HubEntriesWorkBeforeAnyReply)
{
    // noAnswer keeps the hub's preEmploy request pending for the whole test, so the layout and
    // taps below are checked with no banner present.
    server->server().script("preEmploy", sample::Reply::noAnswer());
    auto hub = push<PositionViewController>();
    EXPECT_EQ(hub->title(), "招聘");
    // The content height 297 is 12.5 more than the last entry's bottom, 226.5 + 58 = 284.5.
    EXPECT_EQ(hub->scrollView()->contentSize(), QSizeF(320, 297));
    // Entries are 58 high and stacked 70.5 apart, starting at 15: 15, 85.5, 156, 226.5.
    const double ys[] = {15, 85.5, 156, 226.5};
    const char *titles[] = {"职场资讯", "简历中心", "全职招聘", "兼职招聘"};
    for (int tag = 0; tag < 4; ++tag) {
        SCOPED_TRACE(tag);
        auto button = entry(hub, tag);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame(), QRectF(5, ys[tag], 310, 58));
        ASSERT_TRUE(button->imageForState(plat::ControlStateNormal));
        // Each entry holds its own title label at x 83, 20 high. Below it, the subtitle from
        // entrySubtitle is 14 high, so it starts at 12 + 20 = 32.
        auto title = std::dynamic_pointer_cast<plat::Label>(findLabel(button, titles[tag]));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->frame(), QRectF(83, 12, 207, 20));
        auto subtitle = std::dynamic_pointer_cast<plat::Label>(findLabel(button, PositionViewController::entrySubtitle()));
        ASSERT_TRUE(subtitle);
        EXPECT_EQ(subtitle->frame(), QRectF(83, 32, 207, 14));
    }
    // Only checks that rendering the window returned something non-empty.
    EXPECT_FALSE(renderToArtifact(window, "jobs-hub-before-reply.png").isEmpty());

    // Taps an entry and records the controller it pushed. It then pops back to the hub without
    // animation, so the next tap starts from the same stack. Returns null if the tap or the
    // animations fail.
    const auto opens = [&](int tag) -> plat::ViewControllerPtr {
        if (!tapNow(entry(hub, tag)) || !finishAnimations()) // the hub's read is unanswered throughout
            return nullptr;
        auto shown = nav->topViewController();
        nav->popToViewController(hub, false);
        finishAnimations();
        return shown;
    };
    auto news = std::dynamic_pointer_cast<LocalNewsViewController>(opens(0));
    ASSERT_TRUE(news);
    EXPECT_EQ(news->type(), "2");
    EXPECT_TRUE(std::dynamic_pointer_cast<ResumeViewController>(opens(1)));
    auto fullTime = std::dynamic_pointer_cast<PositionListViewController>(opens(2));
    auto partTime = std::dynamic_pointer_cast<PositionListViewController>(opens(3));
    ASSERT_TRUE(fullTime && partTime);
    // Full-time and part-time push separate list controllers with the same title, so only their
    // identity tells them apart.
    EXPECT_NE(fullTime, partTime);
    EXPECT_EQ(fullTime->title(), partTime->title());
}

TEST_F(Jobs, HubBannerFromTheServer)
{
    // Each case pairs a preEmploy reply with the expected banner page count. With nullopt no
    // script is set, and the server's own reply yields three pages. A "500" succeed code gives no
    // banner even with a dataList. "000" with no list gives a banner of 0 pages, and a dropped
    // transfer gives no banner.
    const struct {
        const char *name;
        std::optional<sample::Reply> reply;
        int pages; // -1: no banner
    } cases[] = {
        {"seeded", std::nullopt, 3},
        {"refused", sample::Reply::json({{"succeed", "500"}, {"dataList", QJsonArray{QJsonObject{{"image", "a.png"}}}}}), -1},
        {"empty", sample::Reply::json({{"succeed", "000"}}), 0},
        {"failed transfer", sample::Reply::drop(), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing scripts and recorded requests for each case makes requests().front() the
        // request this case's hub sent.
        server->server().clearScripts();
        server->server().clearRequests();
        if (c.reply)
            server->server().script("preEmploy", *c.reply);
        auto hub = push<PositionViewController>();
        ASSERT_TRUE(server->waitForRequests(1));
        EXPECT_TRUE(server->server().requests().front().target == "/mobile.do?act=preEmploy");
        // When a banner is expected, wait for headView before checking its page count and its
        // 320x150 frame. Otherwise wait until the app is quiet, so a late banner would already
        // have appeared before checking that there is none.
        if (c.pages >= 0) {
            ASSERT_TRUE(waitUntil([&] { return hub->headView() != nullptr; }));
            EXPECT_EQ(hub->headView()->number(), c.pages);
            EXPECT_EQ(hub->headView()->frame(), QRectF(0, 0, 320, 150));
        } else {
            ASSERT_TRUE(waitForQuiet());
            EXPECT_FALSE(hub->headView());
        }
        if (c.pages == 3) {
            // Waits until every page image in the banner is set and is not the image named moren,
            // before the screenshot is taken.
            ASSERT_TRUE(waitUntil([&] {
                for (const auto &page : findAll<plat::ImageView>(hub->headView()->mainScrollView()))
                    if (!page->image() || page->image() == plat::Image::named("moren"))
                        return false;
                return true;
            }));
            EXPECT_FALSE(renderToArtifact(window, "jobs-hub.png").isEmpty());
        }
        // Popping to the root lets the next case push a fresh hub, which sends a new request.
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(Jobs, ListSearchesNothingAndKeepsTicksOnTheirRows)
{
    auto list = push<PositionListViewController>();
    EXPECT_EQ(list->title(), "招聘信息");
    auto field = list->searchField();
    EXPECT_EQ(field->frame(), QRectF(10, 5, 300, 25));
    EXPECT_EQ(field->placeholder(), "输入类别或者关键字");
    auto table = list->listView();
    // The table starts at y 35, just under the 25-high field at y 5. Its height is 568 - 64 - 35 =
    // 469.
    EXPECT_EQ(table->frame(), QRectF(0, 35, 320, 568 - 64 - 35));
    EXPECT_EQ(table->numberOfRowsInSection(0), 20);

    // Return and "搜索" only close the keyboard.
    ASSERT_TRUE(tap(field));
    typeText(field, "导购");
    pressReturn(field);
    EXPECT_FALSE(field->isEditing());
    ASSERT_TRUE(tap(field));
    EXPECT_TRUE(field->isEditing());
    ASSERT_TRUE(tap(findLabel(list->view(), "搜索")));
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(table->numberOfRowsInSection(0), 20);
    // Neither the list nor the search sent any request, so the 20 rows come from the controller
    // itself.
    EXPECT_TRUE(server->server().requests().empty());

    // A tapped row opens the detail and keeps its tick; reused cells never carry it elsewhere.
    for (int tapped : {2, 17}) {
        // Scrolling to the row and laying out first makes sure cellForRowAtIndexPath returns a
        // live cell to tap.
        table->scrollToRowAtIndexPath({0, tapped}, plat::TableViewScrollPosition::Middle, false);
        table->layoutIfNeeded();
        ASSERT_TRUE(tap(table->cellForRowAtIndexPath({0, tapped})));
        ASSERT_TRUE(finishAnimations());
        ASSERT_TRUE(top<PositionDetailViewController>());
        nav->popViewControllerAnimated(false);
        finishAnimations();
    }
    // Scrolling to the bottom, then the top, then the middle forces cells to be reused. Every
    // visible cell must show the ticked image only on rows 2 and 17, with the same title text on
    // all rows.
    for (int scrollTo : {19, 0, 10}) {
        table->scrollToRowAtIndexPath({0, scrollTo}, plat::TableViewScrollPosition::Middle, false);
        table->layoutIfNeeded();
        for (const auto &path : table->indexPathsForVisibleRows()) {
            auto cell = std::dynamic_pointer_cast<PositionSelectTableViewCell>(table->cellForRowAtIndexPath(path));
            ASSERT_TRUE(cell);
            const bool ticked = path.row == 2 || path.row == 17;
            EXPECT_EQ(cell->selectImg()->image(), plat::Image::named(ticked ? "zfz_fxk" : "zfz_fxkw")) << path.row;
            EXPECT_EQ(cell->upLabel()->text(), "招聘  专职优秀导购");
        }
    }
    table->scrollToRowAtIndexPath({0, 0}, plat::TableViewScrollPosition::Top, false);
    table->layoutIfNeeded();
    EXPECT_FALSE(renderToArtifact(window, "job-list.png").isEmpty());

    // The right bar item's custom view is a button, and tapping it pushes the publish form.
    auto edit = std::dynamic_pointer_cast<plat::Button>(list->navigationItem().rightBarButtonItem()->customView());
    ASSERT_TRUE(edit && tap(edit));
    ASSERT_TRUE(finishAnimations());
    EXPECT_TRUE(top<PublishPositionViewController>());
}

TEST_F(Jobs, DetailMovesTheCompanySectionOnceBothPagesHaveLoaded)
{
    // Runs both load orders. noAnswer stalls the controller's own buyNeedToknow requests, so only
    // the test's loadHTMLString calls fill the two web views.
    for (bool companyFirst : {false, true}) {
        SCOPED_TRACE(companyFirst ? "company page first" : "job page first");
        server->server().script("buyNeedToknow", sample::Reply::noAnswer());
        auto detail = push<PositionDetailViewController>();
        auto scroll = detail->scrollView();
        auto job = detail->webView(), company = detail->companyWebView();
        // Frames are taken before any page loads. The company view starts 25 below the heading,
        // and the job view is 15 high.
        const QRectF headingAtFirst = detail->companyDetailLabel()->frame();
        const QRectF companyAtFirst = company->frame();
        EXPECT_EQ(job->frame().height(), 15);
        EXPECT_EQ(companyAtFirst.y(), headingAtFirst.y() + 25);
        // Before any page: everything laid out can be reached.
        EXPECT_TRUE(reachable(*scroll, *company));

        auto first = companyFirst ? company : job, second = companyFirst ? job : company;
        first->loadHTMLString(companyFirst ? shortPage() : tallPage(), QUrl(server->baseUrl()));
        // After only the first page has loaded, the heading and the company view keep their
        // starting positions even though the first view has grown. The move waits for both load
        // flags.
        ASSERT_TRUE(waitUntil([&] { return detail->upWebLoadFinish() || detail->downWebLoadFinish(); }));
        EXPECT_GT(first->frame().height(), 15);
        EXPECT_EQ(detail->companyDetailLabel()->frame(), headingAtFirst);
        EXPECT_EQ(company->frame().topLeft(), companyAtFirst.topLeft());
        EXPECT_TRUE(reachable(*scroll, *first));

        second->loadHTMLString(companyFirst ? tallPage() : shortPage(), QUrl(server->baseUrl()));
        // Once both flags are set, the heading sits 5 below the job view's bottom and is 305 - 18
        // = 287 wide. The company view starts 15 below the heading's top. The content height ends
        // 5 below the company view.
        ASSERT_TRUE(waitUntil([&] { return detail->upWebLoadFinish() && detail->downWebLoadFinish(); }));
        EXPECT_GT(job->frame().height(), 568);
        EXPECT_EQ(detail->companyDetailLabel()->frame(), QRectF(9, job->frame().bottom() + 5, 305 - 18, 15));
        EXPECT_EQ(company->frame().y(), detail->companyDetailLabel()->frame().y() + 15);
        EXPECT_NEAR(scroll->contentSize().height(), company->frame().bottom() + 5, 0.01);
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
        // Scripts are cleared after popping so the next order starts from a clean server.
        server->server().clearScripts();
    }
}

TEST_F(Jobs, DetailPageFromTheServerAndItsButtons)
{
    QList<QUrl> opened;
    // The opener only records URLs, so the test can check that no button asked the device to open
    // one.
    plat::setDeviceURLOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    auto detail = push<PositionDetailViewController>();
    EXPECT_EQ(detail->title(), "详情");
    for (const char *text : {"诚聘程序员", "发布时间:2014-06-05", "薪资面议", "五险一金", "|  职位描述", "|  公司描述"})
        EXPECT_TRUE(findLabel(detail->scrollView(), text)) << text;
    ASSERT_TRUE(waitUntil([&] { return detail->upWebLoadFinish() && detail->downWebLoadFinish(); }));
    // Two buyNeedToknow requests, one for each web view, filled both pages from the server.
    EXPECT_EQ(server->server().requestsFor("buyNeedToknow").size(), 2u);
    EXPECT_GT(detail->webView()->frame().height(), 568);
    EXPECT_TRUE(reachable(*detail->scrollView(), *detail->companyWebView()));

    // The apply, share and favourite buttons do nothing.
    const auto items = detail->navigationItem().rightBarButtonItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->customView()->frame().size(), QSizeF(25, 25));
    EXPECT_EQ(items[1]->customView()->frame().size(), QSizeF(23, 23));
    // Tapping both nav items, the apply button and then every bottom button must leave the detail
    // on top and open no URL.
    for (const auto &item : items)
        ASSERT_TRUE(tap(item->customView()));
    ASSERT_TRUE(tap(findButton(detail->bottomView(), "申请职位")));
    for (const auto &button : findAll<plat::Button>(detail->bottomView()))
        ASSERT_TRUE(tap(button));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), detail);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(renderToArtifact(window, "job-detail.png").isEmpty());
    // An empty opener replaces the lambda, which captures the local list by reference and must not
    // run after this test.
    plat::setDeviceURLOpener({});

    // A page that fails changes nothing but leaves everything reachable.
    server->server().script("buyNeedToknow", sample::Reply::raw("gone", "text/plain", 500));
    auto failing = push<PositionDetailViewController>();
    // The count reaches 4 because the first detail already made two requests. waitForQuiet then
    // lets the failing replies be handled before the flags are read.
    ASSERT_TRUE(waitUntil([&] { return server->server().requestsFor("buyNeedToknow").size() == 4u; }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_FALSE(failing->upWebLoadFinish() || failing->downWebLoadFinish());
    EXPECT_TRUE(reachable(*failing->scrollView(), *failing->companyWebView()));
}

TEST_F(Jobs, DetailScrollsDownToItsCompanySectionByDragging)
{
    auto detail = push<PositionDetailViewController>();
    ASSERT_TRUE(waitUntil([&] { return detail->upWebLoadFinish() && detail->downWebLoadFinish(); }));
    auto scroll = detail->scrollView();
    auto heading = detail->companyDetailLabel();
    // True only when the heading's whole rectangle, in window coordinates, lies inside the scroll
    // view's visible rectangle.
    auto visible = [&] {
        const QRectF shown = scroll->convertRectToView(scroll->bounds(), nullptr);
        return shown.contains(heading->convertRectToView(heading->bounds(), nullptr));
    };
    EXPECT_FALSE(visible());
    // A person drags the page up from its middle, over the description, until the heading shows.
    const QRectF page = scroll->convertRectToView(scroll->bounds(), nullptr);
    // Slow strokes that stop before lifting the finger, so the page does not glide on.
    const QPointF from = page.center() + QPointF(0, 150), to = page.center() - QPointF(0, 150);
    // At most 20 strokes, and the loop stops as soon as the heading is fully shown.
    for (int i = 0; i < 20 && !visible(); ++i) {
        {
            testing_support::HeldClock clock; // the stroke's pace on the app's clock
            press(window, from);
            for (int step = 1; step <= 10; ++step) {
                // Ten steps of 30 points each, 0.1 seconds apart on the held clock, make a
                // one-second stroke.
                clock.advance(0.1);
                moveTo(window, from + (to - from) * step / 10.0);
            }
            clock.advance(1.0); // the finger rests
            release(window, to);
        }
        finishAnimations();
    }
    // On failure, prints the offset, content height and heading position to show how far the
    // dragging got.
    EXPECT_TRUE(visible()) << scroll->contentOffset().y() << " of " << scroll->contentSize().height() << ", heading at "
                           << heading->frame().y();
    EXPECT_TRUE(isShown(detail->companyWebView()));
    EXPECT_FALSE(renderToArtifact(window, "job-detail-company.png").isEmpty());
}

TEST_F(Jobs, ResumeCentreEditOpensTheResumeForm)
{
    auto centre = push<ResumeViewController>();
    auto edit = std::dynamic_pointer_cast<plat::Button>(centre->navigationItem().rightBarButtonItem()->customView());
    ASSERT_TRUE(edit);
    // The edit item is a button whose normal background is the image named zhaopin_jianli_xiugai.
    EXPECT_EQ(edit->backgroundImageForState(plat::ControlStateNormal), plat::Image::named("zhaopin_jianli_xiugai"));
    EXPECT_FALSE(renderToArtifact(window, "resume-centre.png").isEmpty());
    ASSERT_TRUE(tap(edit));
    ASSERT_TRUE(finishAnimations());
    // Tapping edit pushes the resume creation form.
    EXPECT_TRUE(top<CreateResumeViewController>());
}
