/*
 * Tests the shared widgets: an auto-paging banner built from JSON records, a picture strip with
 * page badges, a form cell with a text field and check-box choices, and a contact bar that turns a
 * stored number into call and message URLs. Helpers parse JSON text, build a grey window, collect
 * banner pages and record what delegates receive, and OpenedURLs swaps the application's URL
 * opener for a recorder for the life of a test. Banner tests point the shared HTTP client at a
 * local test server so page pictures resolve against its root, and timing tests wait on real
 * timers with short intervals.
 */
#include "ui/ClientBottomView.h"
#include "ui/EditeTableViewCell.h"
#include "ui/HeadPictureScrollView.h"
#include "ui/HeadScrollView.h"
#include "ui/TmrCheckBox.h"

#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/core/Timer.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/PageControl.h"
#include "platform/view/Window.h"
#include "platform/widgets/WebImage.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The banner tests also feed this text that does not parse and values that are not arrays.
plat::JsonValue widgetJson(const char *text) { return plat::JsonValue::parse(QByteArray(text)); }

std::shared_ptr<plat::Window> makeWidgetWindow()
{
    auto window = std::make_shared<plat::Window>();
    window->setBackgroundColor(QColor(240, 240, 240));
    window->makeKeyAndVisible();
    return window;
}

// Keeps only the ImageView subviews of the banner's scroll view, in subview order, so pages[i] is
// page i in the checks below.
std::vector<std::shared_ptr<plat::ImageView>> pagesOf(const HeadScrollView &banner)
{
    std::vector<std::shared_ptr<plat::ImageView>> out;
    for (auto &view : banner.mainScrollView()->subviews())
        if (auto page = std::dynamic_pointer_cast<plat::ImageView>(view))
            out.push_back(page);
    return out;
}

// Collects each record a tapped banner page reports.
class BannerTaps : public HeadScrollViewDelegate {
public:
    void jumpToTheActivityDetailFromFirstPage(const plat::JsonValue &record) override { records.push_back(record); }
    std::vector<plat::JsonValue> records;
};

// Records each reported field text as key=text and each tapped choice index.
class FormRecorder : public EditeTableViewCellDelegate {
public:
    void theCellTexFieldText(const QString &text, const QString &key) override { texts << key + "=" + text; }
    void getTheHouseOwner(int index) override { choices.push_back(index); }
    QStringList texts;
    std::vector<int> choices;
};

class Applicant : public ClientBottomViewDelegate {
public:
    void applyThePosition() override { ++applied; }
    int applied = 0;
};

// Records the URLs handed to the platform.
struct OpenedURLs {
    // The opener records the URL and returns true, so widgets treat the open as done; the
    // destructor clears it so later tests never call into a destroyed recorder.
    OpenedURLs()
    {
        plat::Application::sharedApplication().setURLOpener([this](const QUrl &url) {
            urls.push_back(url);
            return true;
        });
    }
    ~OpenedURLs() { plat::Application::sharedApplication().setURLOpener({}); }
    std::vector<QUrl> urls;
};

// Three records: the second has no title and the third no image, so page 2 falls back to the
// placeholder picture.
const char *kRecords = R"([{"image": "upload/a.jpg", "id": "7", "title": "一"},
                           {"image": "upload/b.jpg", "id": "8"},
                           {"id": "9"}])";

} // namespace

TEST(HeadBanner, BuildsPagesFromTheServerRootAndReportsTaps)
{
    TestServer server;
    LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
    const QString root = LQHttpClient::ShareLQHttpClient().serverRoot();
    auto window = makeWidgetWindow();
    auto banner = HeadScrollView::initWithFrame(QRectF(0, 0, 320, 106), widgetJson(kRecords), 60);
    window->addSubview(banner);
    window->layoutIfNeeded();

    ASSERT_EQ(banner->number(), 3);
    // Three 320-point pages give a 960-point content width; the 15-point page control sits 20
    // points above the banner's 106-point bottom, at y 86.
    EXPECT_EQ(banner->mainScrollView()->contentSize(), QSizeF(960, 106));
    EXPECT_EQ(banner->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(banner->pageControl()->frame(), QRectF(0, 86, 320, 15));
    const auto pages = pagesOf(*banner);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1]->frame(), QRectF(320, 0, 320, 106));
    // A relative image path is appended to the client's server root.
    EXPECT_EQ(plat::imageURL(*pages[0]), root + "upload/a.jpg");
    EXPECT_EQ(plat::imageURL(*pages[1]), root + "upload/b.jpg");
    EXPECT_EQ(pages[2]->image(), plat::Image::named("moren")); // no "image": the placeholder

    // Without a delegate a tap does nothing; with one it gets the record as given.
    ASSERT_TRUE(tap(pages[0]));
    auto taps = std::make_shared<BannerTaps>();
    banner->setHdelegate(taps);
    ASSERT_TRUE(tap(pages[0]));
    ASSERT_EQ(taps->records.size(), 1u);
    // The delegate receives the tapped record as given, title included.
    EXPECT_EQ(taps->records[0]["id"].text(), "7");
    EXPECT_EQ(taps->records[0]["title"].text(), "一");
    taps.reset();
    ASSERT_TRUE(tap(pages[0])); // the delegate has gone
}

TEST(HeadBanner, PagesOnItsOwnAndByHand)
{
    TestServer server; // the pages' pictures come from the test's own server
    LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
    auto window = makeWidgetWindow();
    // A 0.05 second interval lets the timer tick several times inside the waits below.
    auto banner = HeadScrollView::initWithFrame(QRectF(0, 0, 320, 106), widgetJson(kRecords), 0.05);
    window->addSubview(banner);
    window->layoutIfNeeded();

    // The first tick shows page 0 again, then 1, 2, and back to 0.
    std::vector<int> shown;
    for (int ticks = 1; ticks <= 5; ++ticks) {
        // count() after tick n is (n − 1) % 3 + 1, so ticks 1 to 5 give 1, 2, 3, 1, 2 while the
        // page shown is 0, 1, 2, 0, 1: count is one more than the page now shown.
        ASSERT_TRUE(waitUntil([&] { return banner->count() == (ticks - 1) % 3 + 1; })) << ticks;
        shown.push_back(banner->pageControl()->currentPage());
        // The offset is always 320 points per page index.
        EXPECT_EQ(banner->mainScrollView()->contentOffset(), QPointF(320.0 * shown.back(), 0));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1}));

    // By hand: stop the clock, then swipe to the next page; the dots follow.
    window->removeFromSuperview();
    banner->removeFromSuperview();
    // A 600 second interval keeps the timer from turning pages while the swipe and tap are
    // checked.
    auto still = HeadScrollView::initWithFrame(QRectF(0, 0, 320, 106), widgetJson(kRecords), 600);
    window->addSubview(still);
    window->layoutIfNeeded();
    // Dragging 220 points leftward, from x 280 to 60 in 10 steps, moves on one page, to offset
    // 320.
    drag(window, QPointF(280, 50), QPointF(60, 50), 10);
    ASSERT_TRUE(waitUntil([&] { return still->pageControl()->currentPage() == 1; }));
    EXPECT_EQ(still->mainScrollView()->contentOffset(), QPointF(320, 0));

    // A tap on the dots right of the current one moves a page on.
    const QRectF dots = still->pageControl()->frame();
    // Twenty points in from the dots' right edge lies right of the current dot, so the page goes
    // from 1 to 2 and the offset to 640.
    tapAt(window, QPointF(dots.right() - 20, dots.center().y()));
    EXPECT_EQ(still->pageControl()->currentPage(), 2);
    EXPECT_EQ(still->mainScrollView()->contentOffset(), QPointF(640, 0));
}

TEST(HeadBanner, TimerStopsWhenTheBannerLeavesItsWindowOrGoes)
{
    // Comparing scheduled timers against this baseline shows each banner adds one timer and leaves
    // none behind when stopped or destroyed.
    const int before = plat::Timer::scheduledCount();
    auto window = makeWidgetWindow();
    auto holder = std::make_shared<plat::View>(QRectF(0, 0, 320, 200));
    window->addSubview(holder);
    auto banner = HeadScrollView::initWithFrame(QRectF(0, 0, 320, 106), widgetJson(kRecords), 0.02);
    EXPECT_TRUE(banner->isTimerRunning()); // ticking from creation
    holder->addSubview(banner);
    EXPECT_TRUE(banner->isTimerRunning());

    // Only an ancestor leaves the window, yet the timer stops and is unscheduled.
    holder->removeFromSuperview(); // the banner's superview leaves the window
    EXPECT_FALSE(banner->isTimerRunning());
    EXPECT_EQ(plat::Timer::scheduledCount(), before);
    const int count = banner->count();
    // An unchanged count after one interval shows no tick arrived while off screen.
    ASSERT_TRUE(waitPastDelay(0.02)); // a turn's interval
    EXPECT_EQ(banner->count(), count);

    window->addSubview(holder); // back on screen: ticking again
    EXPECT_TRUE(banner->isTimerRunning());
    ASSERT_TRUE(waitUntil([&] { return banner->count() != count; }));

    // A banner replaced by a new one (as the home tab does on reload) stops with it.
    banner->removeFromSuperview();
    std::weak_ptr<HeadScrollView> old = banner;
    // Assigning the new banner drops the last strong reference to the old one; its expiry shows
    // its timer did not keep it alive, and the count rises only by the new banner's timer.
    banner = HeadScrollView::initWithFrame(QRectF(0, 0, 320, 106), widgetJson(kRecords), 0.02);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(plat::Timer::scheduledCount(), before + 1);
    banner.reset();
    EXPECT_EQ(plat::Timer::scheduledCount(), before);
    ASSERT_TRUE(waitPastDelay(0.02)); // a turn's interval: a timer left would have fired
}

TEST(HeadBanner, OddRecordsNeverCrash)
{
    TestServer server;
    LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
    auto window = makeWidgetWindow();
    // Picture names in place of records, a number, null, and a record with a non-text image.
    auto banner = HeadScrollView::initWithFrame(QRectF(0, 0, 320, 106),
                                                widgetJson(R"(["sign_mark", "no_such_picture", 5, null, {"image": 12}])"), 60);
    window->addSubview(banner);
    window->layoutIfNeeded();
    auto taps = std::make_shared<BannerTaps>();
    banner->setHdelegate(taps);
    const auto pages = pagesOf(*banner);
    // The five odd entries still give five pages: a string that names a known picture shows it,
    // and every other entry gets the placeholder.
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_EQ(pages[0]->image(), plat::Image::named("sign_mark"));
    for (size_t i = 1; i < pages.size(); ++i)
        EXPECT_EQ(pages[i]->image(), plat::Image::named("moren")) << i;
    ASSERT_TRUE(tap(pages[0]));
    EXPECT_TRUE(taps->records.empty()); // a picture name is no record to report
    // A tick over these odd pages must not crash.
    banner->scrollTheImg();

    // No records (an empty array, or no array at all): no pages, no dots, ticks change nothing.
    for (const char *text : {"[]", R"({"image": "a.jpg"})", "not widgetJson"}) {
        auto empty = HeadScrollView::initWithFrame(QRectF(0, 0, 320, 106), widgetJson(text), 60);
        EXPECT_EQ(empty->number(), 0);
        EXPECT_TRUE(pagesOf(*empty).empty());
        EXPECT_EQ(empty->pageControl()->numberOfPages(), 0);
        empty->scrollTheImg();
        empty->moveThePic();
        EXPECT_EQ(empty->mainScrollView()->contentOffset(), QPointF(0, 0));
    }

    // One record: every tick shows the same page.
    auto one = HeadScrollView::initWithFrame(QRectF(0, 0, 320, 106), widgetJson(R"([{"image": "x.jpg"}])"), 60);
    for (int i = 0; i < 3; ++i) {
        one->scrollTheImg();
        EXPECT_EQ(one->pageControl()->currentPage(), 0);
        EXPECT_EQ(one->mainScrollView()->contentOffset(), QPointF(0, 0));
    }
}

TEST(PictureStrip, ThreePagesWithNumberedBadges)
{
    auto strip = HeadPictureScrollView::initWithFrame(QRectF(0, 0, 305, 180), {"moren", "sign_mark"});
    // Two picture names give three 305-point pages, 915 in all, and no page control is created.
    EXPECT_EQ(strip->mainScrollView()->contentSize(), QSizeF(915, 180));
    EXPECT_EQ(strip->pageControl(), nullptr);
    const auto images = findAll<plat::ImageView>(strip->mainScrollView());
    ASSERT_EQ(images.size(), 2u);
    // Each image is inset 5 points from the top and scaled to fit without distortion.
    EXPECT_EQ(images[1]->frame(), QRectF(305, 5, 305, 180));
    EXPECT_EQ(images[1]->contentMode(), plat::ContentMode::ScaleAspectFit);
    // Each image carries its 1-based index and a /total badge.
    EXPECT_TRUE(findLabel(images[0], "1"));
    EXPECT_TRUE(findLabel(images[0], "/2"));
    EXPECT_TRUE(findLabel(images[1], "2"));
    EXPECT_TRUE(findLabel(images[1], "/2"));
    EXPECT_EQ(strip->minLabel()->superview()->superview(), images[1]);
    strip->mainScrollView()->setContentOffset(QPointF(305, 0));
    // The end-of-deceleration handler is called directly; offset 305 over page width 305 is page
    // index 1, shown as 2.
    strip->scrollViewDidEndDecelerating(*strip->mainScrollView());
    EXPECT_EQ(strip->minLabel()->text(), "2");
}

TEST(FormCell, LayoutAndCheckBoxChoicesByType)
{
    // Type 2 with from 0 gives a two-choice check box starting on the first item.
    auto cell = EditeTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, "cell", "2", {{"from", "0"}});
    // The label is 62.5 wide from x 5; a 1-point line follows at 67.5 = 5 + 62.5; the text field
    // starts 10 points past it at 78.5 and is 211.5 wide, ending at 290.
    EXPECT_EQ(cell->leftLabel()->frame(), QRectF(5, 11, 62.5, 22));
    EXPECT_EQ(cell->lingImg()->frame(), QRectF(67.5, 11, 1, 22));
    EXPECT_EQ(cell->rightTextField()->frame(), QRectF(78.5, 11, 211.5, 22));
    // The check box sits on the cell itself at 68.5, just past the line, and stays hidden until a
    // test shows it.
    EXPECT_EQ(cell->tmrCheckBox()->frame(), QRectF(68.5, 0, 303, 34));
    EXPECT_TRUE(cell->tmrCheckBox()->isHidden());
    EXPECT_EQ(cell->tmrCheckBox()->superview(), cell);
    const auto &items = cell->tmrCheckBox()->items();
    ASSERT_EQ(items.size(), 2u);
    // Items are 25-point squares centred in the 34-point box, (34 − 25) / 2 = 4.5; each has a
    // 50-wide label after it and a 5-point gap, so the next item starts at 5 + 25 + 50 + 5 = 85.
    EXPECT_EQ(items[0]->frame(), QRectF(5, 4.5, 25, 25));
    EXPECT_EQ(items[1]->frame(), QRectF(85, 4.5, 25, 25));
    EXPECT_EQ(findLabel(cell->tmrCheckBox(), "男")->frame(), QRectF(30, 4.5, 50, 25));
    EXPECT_EQ(findLabel(cell->tmrCheckBox(), "女")->frame(), QRectF(110, 4.5, 50, 25));

    // Types 1, 2 and 3 each map to two titles; any other type, empty included, gets no choices and
    // so no items.
    const std::vector<std::pair<QString, QStringList>> types = {
        {"1", {"个人", "经济"}}, {"2", {"男", "女"}}, {"3", {"个人", "商家"}}, {"4", {}}, {"", {}}};
    for (const auto &[type, titles] : types) {
        EXPECT_EQ(EditeTableViewCell::choicesForType(type), titles) << type.toStdString();
        auto c = EditeTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, "c", type, {{"from", "0"}});
        EXPECT_EQ(c->tmrCheckBox()->items().size(), size_t(titles.size())) << type.toStdString();
    }

    // The record's "from" chooses; none without it means the first; outside the choices, none.
    const std::vector<std::pair<QVariantMap, int>> records = {
        {{{"from", "1"}}, 1}, {{}, 0}, {{{"from", 1}}, 1}, {{{"from", "5"}}, -1}, {{{"from", "-1"}}, -1}};
    // Text "1" and the number 1 both choose index 1; a missing from gives 0; 5 and -1 give -1.
    const auto on = plat::Image::named("zfz_fxk");
    const auto off = plat::Image::named("zfz_fxkw");
    for (const auto &[record, chosen] : records) {
        auto box = TmrCheckBox::initWithFrame(QRectF(0, 0, 300, 34), {"个人", "商家"}, record);
        EXPECT_EQ(box->selectedIndex(), chosen);
        // Only the chosen item shows zfz_fxk; every other item shows zfz_fxkw.
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(box->items()[k]->image(), k == chosen ? on : off);
    }
}

TEST(FormCell, ReportsTextWithKeyAndTappedChoices)
{
    auto window = makeWidgetWindow();
    auto form = std::make_shared<FormRecorder>();
    auto cell = EditeTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, "cell", "3", {{"from", "0"}});
    cell->setFrame(QRectF(0, 100, 320, 44));
    cell->setKey("title");
    cell->setDelegate(form);
    window->addSubview(cell);
    window->layoutIfNeeded();

    ASSERT_TRUE(tap(cell->rightTextField()));
    ASSERT_TRUE(cell->rightTextField()->isFirstResponder());
    // The typed text has spaces and an ampersand; return ends editing and the report carries key
    // and text as typed.
    typeText(cell->rightTextField(), "两室一厅 & 车位");
    pressReturn(cell->rightTextField());
    EXPECT_FALSE(cell->rightTextField()->isFirstResponder());
    EXPECT_EQ(form->texts, QStringList{"title=两室一厅 & 车位"});

    // An empty field still reports "" with the key.
    cell->rightTextField()->setText("");
    // The key is read when the report is made, so the empty field reports under price.
    cell->setKey("price");
    ASSERT_TRUE(tap(cell->rightTextField()));
    cell->rightTextField()->resignFirstResponder();
    EXPECT_EQ(form->texts.last(), "price=");

    // Choices: the tapped one is chosen and reported, again when tapped again.
    cell->tmrCheckBox()->setHidden(false);
    window->layoutIfNeeded();
    const auto &items = cell->tmrCheckBox()->items();
    ASSERT_TRUE(tap(items[1]));
    EXPECT_EQ(cell->tmrCheckBox()->selectedIndex(), 1);
    EXPECT_EQ(items[0]->image(), plat::Image::named("zfz_fxkw"));
    EXPECT_EQ(items[1]->image(), plat::Image::named("zfz_fxk"));
    // A choice is reported again when tapped again, even though it is already chosen.
    ASSERT_TRUE(tap(items[1]));
    ASSERT_TRUE(tap(items[0]));
    EXPECT_EQ(form->choices, (std::vector<int>{1, 1, 0}));

    // Restoring a reused cell tells nobody.
    cell->tmrCheckBox()->refreshTheCheckBox({{"from", "1"}});
    EXPECT_EQ(cell->tmrCheckBox()->selectedIndex(), 1);
    EXPECT_EQ(form->choices.size(), 3u);
    renderToArtifact(window, "form_cell.png");

    // Without a delegate nothing is reported and nothing breaks.
    form.reset();
    ASSERT_TRUE(tap(items[1]));
}

TEST(ContactBar, CallsAndTextsOnlyCheckedNumbers)
{
    OpenedURLs opened;
    auto window = makeWidgetWindow();
    // The final false builds the bar without the apply button.
    auto bar = ClientBottomView::initWithFrame(
        QRectF(0, 400, 320, 50), widgetJson(R"({"mobile": "+86 138-0000 1111", "contacts": "张三", "identity": "房东"})"),
        false);
    window->addSubview(bar);
    window->layoutIfNeeded();

    // The name reads contacts(identity) and the number is shown as stored.
    EXPECT_TRUE(findLabel(bar, "张三(房东)"));
    EXPECT_TRUE(findLabel(bar, "联系电话:+86 138-0000 1111"));
    EXPECT_FALSE(findButton(bar, "申请职位"));
    const auto buttons = findAll<plat::Button>(bar);
    ASSERT_EQ(buttons.size(), 2u);
    // Both 27-point buttons are centred in the 50-point bar, (50 − 27) / 2 = 11.5; the call button
    // ends 8 points from the right and the message button sits 35 points to its left.
    EXPECT_EQ(buttons[0]->frame(), QRectF(285, 11.5, 27, 27)); // call
    EXPECT_EQ(buttons[1]->frame(), QRectF(250, 11.5, 27, 27)); // message

    ASSERT_TRUE(tap(buttons[0]));
    ASSERT_TRUE(tap(buttons[1]));
    ASSERT_EQ(opened.urls.size(), 2u);
    // The stored number goes into the URL path unchanged, plus, spaces and hyphens included.
    EXPECT_EQ(opened.urls[0].scheme(), "tel");
    EXPECT_EQ(opened.urls[0].path(), "+86 138-0000 1111");
    EXPECT_EQ(opened.urls[1].scheme(), "sms");
    EXPECT_EQ(opened.urls[1].path(), "+86 138-0000 1111");
    EXPECT_TRUE(plat::Application::sharedApplication().canOpenURL(opened.urls[0]));

    // Anything but a plain number is refused before it reaches the platform.
    const std::vector<const char *> bad = {
        R"({"mobile": "138; rm -rf /"})", R"j({"mobile": "$(reboot)"})j", R"({"mobile": "tel:110"})",
        R"({"mobile": "138\n0000"})",     R"({"mobile": ""})",          R"({"mobile": "+-"})",
        R"({"mobile": "123#"})",          R"({"mobile": "12/../34"})",  R"({})",
        R"({"mobile": "1234567890123456789012345678901234"})"};
    // Shell characters, a scheme, a newline, #, a path, an empty or missing value, a value with no
    // digit and a 34-digit value are each refused, and none produces a URL.
    for (const char *record : bad) {
        auto refused = ClientBottomView::initWithFrame(QRectF(0, 0, 320, 50), widgetJson(record), false);
        EXPECT_FALSE(refused->callThelinkMan()) << record;
        EXPECT_FALSE(refused->messageThelinkMan()) << record;
    }
    EXPECT_EQ(opened.urls.size(), 2u);
    // A number stored as a JSON number is still a number.
    auto numeric = ClientBottomView::initWithFrame(QRectF(0, 0, 320, 50), widgetJson(R"({"mobile": 13800001111})"), false);
    // The number 13800001111 becomes the URL path as plain digits.
    EXPECT_TRUE(numeric->callThelinkMan());
    EXPECT_EQ(opened.urls.back().path(), "13800001111");
}

TEST(ContactBar, JobOfferBarAndMissingValues)
{
    OpenedURLs opened;
    auto window = makeWidgetWindow();
    auto bar = ClientBottomView::initWithFrame(QRectF(0, 400, 320, 50), widgetJson(R"({"mobile": "0531-8888 6666"})"), true);
    window->addSubview(bar);
    window->layoutIfNeeded();
    auto apply = findButton(bar, "申请职位");
    ASSERT_TRUE(apply);
    // The apply button is 72 by 25, 20 points from the left and centred vertically: (50 − 25) / 2
    // = 12.5.
    EXPECT_EQ(apply->frame(), QRectF(20, 12.5, 72, 25));
    EXPECT_TRUE(findAll<plat::Label>(bar).size() <= 3u); // only the buttons' own labels
    ASSERT_TRUE(tap(apply)); // no delegate: nothing
    auto applicant = std::make_shared<Applicant>();
    bar->setDelagate(applicant);
    ASSERT_TRUE(tap(apply));
    EXPECT_EQ(applicant->applied, 1);
    // With the apply button present, the call button is the second button found.
    ASSERT_TRUE(tap(findAll<plat::Button>(bar).at(1))); // call still works
    ASSERT_EQ(opened.urls.size(), 1u);
    // Encoding turns the space in the stored number into %20.
    EXPECT_EQ(opened.urls[0].toEncoded(), QByteArray("tel:0531-8888%206666"));

    auto missing = ClientBottomView::initWithFrame(QRectF(0, 0, 320, 50), widgetJson(R"({"identity": "经纪人"})"), false);
    // Missing contacts and mobile show as (null), and a missing number is refused for calling.
    EXPECT_TRUE(findLabel(missing, "(null)(经纪人)"));
    EXPECT_TRUE(findLabel(missing, "联系电话:(null)"));
    EXPECT_FALSE(missing->callThelinkMan());
}

TEST(SharedWidgets, Gallery)
{
    TestServer server;
    LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
    auto window = makeWidgetWindow();
    auto banner = HeadScrollView::initWithFrame(QRectF(0, 0, 320, 106), widgetJson(kRecords), 60);
    window->addSubview(banner);
    auto strip = HeadPictureScrollView::initWithFrame(QRectF(8, 112, 304, 120), {"moren", "sign_mark"});
    window->addSubview(strip);
    // Cells stack from y 240, 45 apart: each is 44 high with a 1-point gap.
    double y = 240;
    for (const auto &[type, caption] : std::vector<std::pair<QString, QString>>{{"", "标题"}, {"2", "性别"}, {"3", "来源"}}) {
        auto cell = EditeTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, "c", type, {{"from", "1"}});
        cell->setFrame(QRectF(0, y, 320, 44));
        cell->setBackgroundColor(Qt::white);
        cell->leftLabel()->setText(caption);
        // The cell with an empty type shows text in its field; typed cells show their check boxes
        // instead.
        if (type.isEmpty())
            cell->rightTextField()->setText("阳光花园两室一厅");
        else
            cell->tmrCheckBox()->setHidden(false);
        window->addSubview(cell);
        y += 45;
    }
    window->addSubview(ClientBottomView::initWithFrame(
        QRectF(0, 400, 320, 50), widgetJson(R"({"mobile": "13800001111", "contacts": "张三", "identity": "房东"})"), false));
    window->addSubview(ClientBottomView::initWithFrame(QRectF(0, 455, 320, 50), widgetJson(R"({"mobile": "13800001111"})"),
                                                       true));
    window->layoutIfNeeded();
    EXPECT_FALSE(renderToArtifact(window, "shared_widgets_gallery.png").isEmpty());
}
