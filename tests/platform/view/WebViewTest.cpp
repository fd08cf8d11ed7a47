/*
 * Drives plat::WebView and plat::filterWebPage against local test servers. The checks cover the
 * order of delegate callbacks, reported failures, delegate vetoes, a new load replacing a running
 * one, bounded cost for deeply nested markup, that pictures never come from local files, and that
 * hostile answers and redirects always end a load. WebLog records each delegate call as a string,
 * and tests poll it with waitUntil until done() sees an end. WebFixture serves fixed pages from a
 * TestServer and puts a 320 x 300 web view at y 64 in a window, so drags, taps and window renders
 * reach it. The filter test calls filterWebPage directly, with no view.
 */
#include "platform/view/WebPageFilter.h"
#include "platform/view/WebView.h"
#include "platform/view/Window.h"
#include "tests/support/CostTesting.h"
#include "tests/support/HostileServer.h"
#include "tests/support/RawHttpServer.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QImage>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace testing_support;
using sample::Reply;

namespace {

// Puts the color first; pngOf takes width and height first.
QByteArray png(QColor color, int width, int height)
{
    return testing_support::pngOf(width, height, color);
}

// Keeps every delegate callback in call order, plus every URL the view asked about, so tests can
// compare whole sequences.
struct WebLog : plat::WebViewDelegate {
    std::vector<std::string> calls;
    std::vector<QUrl> asked;
    std::optional<plat::HttpError> error;
    std::function<bool(const QUrl &)> allow;
    // The URL is recorded before allow is consulted, so a vetoed address still shows up in asked.
    bool shouldStartLoadWithRequest(plat::WebView &, const QUrl &url, plat::WebViewNavigationType) override
    {
        asked.push_back(url);
        calls.push_back("shouldStart");
        // An empty allow lets everything through, so assigning {} restores the default.
        return !allow || allow(url);
    }
    void webViewDidStartLoad(plat::WebView &) override { calls.push_back("start"); }
    void webViewDidFinishLoad(plat::WebView &) override { calls.push_back("finish"); }
    // Only the latest error is kept; tests reset it before each load.
    void didFailLoadWithError(plat::WebView &, const plat::HttpError &e) override
    {
        calls.push_back("fail");
        error = e;
    }
    // A load has ended once the last call is finish or fail; tests clear calls before each load so
    // an earlier end is not taken for this one.
    bool done() const { return !calls.empty() && (calls.back() == "finish" || calls.back() == "fail"); }
};

// Pages under /page/, pictures under /img/ (a 200 x 300 blue PNG), 404 elsewhere.
const char *kPage = R"(<html><head><style>h1 { color: #c00; } p.note { color: #666; }</style></head>
<body><h1>关于我们</h1><p class="note">城市服务</p><img src="../img/blue.png" width="200" height="300">
<p><a href="/page/two.html">下一页</a> <a href="tel:10086">电话</a></p></body></html>)";

struct WebFixture : ::testing::Test {
    TestServer server;
    std::shared_ptr<plat::Window> window = std::make_shared<plat::Window>();
    // The view covers window rows 64 to 363; the drag points and the pixel scan below depend on
    // this frame.
    std::shared_ptr<plat::WebView> web = std::make_shared<plat::WebView>(QRectF(0, 64, 320, 300));
    std::shared_ptr<WebLog> log = std::make_shared<WebLog>();

    WebFixture()
    {
        // /page/dropped.html closes the connection without an answer, which FailuresAreReported
        // expects as ConnectionFailed; unknown paths get 404.
        server->setFileHandler([](const sample::Request &r) {
            if (r.path == "/page/one.html")
                return Reply::raw(kPage, "text/html; charset=utf-8");
            if (r.path == "/page/two.html")
                return Reply::raw("<p>第二页</p>", "text/html; charset=utf-8");
            if (r.path == "/page/dropped.html")
                return Reply::drop();
            if (r.path == "/img/blue.png")
                return Reply::raw(png(Qt::blue, 200, 300), "image/png");
            return Reply::raw("missing", "text/plain", 404);
        });
        // Without a window, the view receives no taps or drags and appears in no window render.
        window->addSubview(web);
    }
    // Paths are passed without a leading slash, because baseUrl is joined to them directly.
    QUrl url(const QString &path) const { return QUrl(server.baseUrl() + path); }
};

} // namespace

TEST_F(WebFixture, LoadsPageWithPictureAndReportsInOrder)
{
    web->loadRequest(url("page/one.html"));
    web->setDelegate(log); // set after the call, as screens do: still hears the whole load
    // done() is true once finish or fail has been recorded, even though the delegate was set after
    // loadRequest.
    ASSERT_TRUE(waitUntil([&] { return log->done(); }));
    EXPECT_EQ(log->calls, (std::vector<std::string>{"shouldStart", "start", "finish"}));
    EXPECT_FALSE(web->isLoading());
    EXPECT_TRUE(web->plainText().contains(QStringLiteral("关于我们")));
    EXPECT_TRUE(web->plainText().contains(QStringLiteral("城市服务")));
    // The picture came through the image loader and is part of the page.
    std::size_t pictures = 0;
    // Counts requests across the whole test; exactly one means the picture was fetched once.
    for (const auto &r : server->requests())
        pictures += r.path == "/img/blue.png";
    EXPECT_EQ(pictures, 1u);
    // The resource is keyed by the src exactly as written in the page, not by the resolved
    // address.
    const QVariant resource = web->document()->resource(QTextDocument::ImageResource, QUrl("../img/blue.png"));
    EXPECT_EQ(resource.value<QImage>().size(), QSize(200, 300));

    // The height query gives the laid-out page, taller than the picture.
    const double height = web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;").toDouble();
    EXPECT_GT(height, 300);
    // Leading and trailing spaces are accepted, and offsetHeight gives the same number as
    // scrollHeight; unknown scripts return an empty string.
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString(" document.body.offsetHeight "), QString::number(height));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("alert(1)"), "");

    // It scrolls inside, within the page.
    drag(window, QPointF(160, 300), QPointF(160, 260), 6);
    // A 40 px drag upward moves the content by exactly 40.
    EXPECT_NEAR(web->contentOffset().y(), 40, 0.01);
    drag(window, QPointF(160, 300), QPointF(160, 100), 6);
    // A 200 px drag overshoots the end, so the offset stops at content height minus the 300 px
    // view height.
    EXPECT_NEAR(web->contentOffset().y(), web->contentSize().height() - 300, 0.01);
    drag(window, QPointF(160, 100), QPointF(160, 560), 6);
    // Dragging 460 px down from any offset stops at the top.
    EXPECT_EQ(web->contentOffset().y(), 0);

    const QString path = renderToArtifact(window, "web-view.png");
    EXPECT_FALSE(path.isEmpty());
    const QImage shot = window->renderToImage(1.0);
    bool blue = false;
    // Samples every fourth pixel of the view area for pure blue, which can only come from the
    // drawn picture.
    for (int y = 64; y < 364 && !blue; y += 4)
        for (int x = 0; x < 320 && !blue; x += 4)
            blue = shot.pixelColor(x, y) == QColor(Qt::blue);
    EXPECT_TRUE(blue);
}

TEST_F(WebFixture, FailuresAreReported)
{
    web->setDelegate(log);
    // code is the expected HttpError code; status is the HTTP status, 0 when no answer arrived.
    struct Case {
        const char *path;
        int code;
        int status;
    };
    const Case cases[] = {
        {"page/none.html", plat::HttpError::BadStatus, 404},
        {"page/dropped.html", plat::HttpError::ConnectionFailed, 0},
    };
    // The log is cleared on each pass so done() and error describe only this load.
    for (const auto &c : cases) {
        log->calls.clear();
        log->error.reset();
        web->loadRequest(url(c.path));
        ASSERT_TRUE(waitUntil([&] { return log->done(); })) << c.path;
        EXPECT_EQ(log->calls, (std::vector<std::string>{"shouldStart", "start", "fail"})) << c.path;
        // ASSERT so the dereferences below never touch an empty optional.
        ASSERT_TRUE(log->error);
        EXPECT_EQ(log->error->code, c.code) << c.path;
        EXPECT_EQ(log->error->httpStatus, c.status) << c.path;
        EXPECT_FALSE(web->isLoading());
    }
}

TEST_F(WebFixture, ShouldStartVetoesLoadsAndLinks)
{
    web->setDelegate(log);
    // Vetoes every URL, including the initial load.
    log->allow = [](const QUrl &) { return false; };
    web->loadRequest(url("page/one.html"));
    ASSERT_TRUE(waitForQuiet());
    // A veto stops before start, and no request reaches the server.
    EXPECT_EQ(log->calls, std::vector<std::string>{"shouldStart"});
    EXPECT_TRUE(server->requests().empty());

    // Links: the delegate is asked; http loads in place, other schemes are refused.
    log->allow = {};
    log->calls.clear();
    // A string load goes through the same shouldStart, start, finish sequence; the base makes
    // /page/two.html resolve against the test server.
    web->loadHTMLString(QStringLiteral("<p><a href=\"/page/two.html\">二</a></p><p><a href=\"tel:10086\">电话</a></p>"),
                        url("page/"));
    ASSERT_TRUE(waitUntil([&] { return log->done(); }));
    EXPECT_EQ(log->calls, (std::vector<std::string>{"shouldStart", "start", "finish"}));
    // Finds the text's paragraph, aims 12 px into it from the left at mid-height, and converts
    // that point to window coordinates; each link is alone in its paragraph, so the tap lands on
    // it.
    auto anchorPoint = [&](const QString &text) {
        QTextDocument *doc = web->document();
        const QTextCursor found = doc->find(text);
        const QRectF block = doc->documentLayout()->blockBoundingRect(found.block());
        return web->convertPointToView(QPointF(block.left() + 12, block.center().y()), nullptr);
    };
    log->calls.clear();
    // Here allow is empty, so the delegate allows tel:, yet no load starts because non-http
    // schemes are refused.
    tapAt(window, anchorPoint(QStringLiteral("电话")));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(log->calls, std::vector<std::string>{"shouldStart"});
    EXPECT_EQ(log->asked.back(), QUrl("tel:10086"));
    EXPECT_TRUE(server->requests().empty());

    log->calls.clear();
    // Vetoes only two.html, so the tap is asked about but loads nothing.
    log->allow = [](const QUrl &u) { return !u.path().endsWith("two.html"); };
    tapAt(window, anchorPoint(QStringLiteral("二")));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(log->calls, std::vector<std::string>{"shouldStart"});
    EXPECT_TRUE(server->requests().empty());

    log->calls.clear();
    log->allow = {};
    // Once allowed, the link loads in place and changes the view's url.
    tapAt(window, anchorPoint(QStringLiteral("二")));
    ASSERT_TRUE(waitUntil([&] { return log->done(); }));
    EXPECT_EQ(log->calls, (std::vector<std::string>{"shouldStart", "start", "finish"}));
    EXPECT_EQ(log->asked.back(), url("page/two.html"));
    EXPECT_EQ(web->url(), url("page/two.html"));
    EXPECT_TRUE(web->plainText().contains(QStringLiteral("第二页")));
}

TEST_F(WebFixture, ANewLoadReplacesOneStillRunning)
{
    web->setDelegate(log);
    // Echoes the request path as the page, so plainText shows which load won; /slow answers 300 ms
    // late.
    server->setFileHandler([](const sample::Request &r) {
        Reply reply = Reply::raw("<p>" + r.path.toUtf8() + "</p>", "text/html");
        if (r.path == "/slow")
            reply.delayMs = 300;
        return reply;
    });
    web->loadRequest(url("slow"));
    // Waits for the first load to start, so the second load replaces one that is really running.
    ASSERT_TRUE(waitUntil([&] { return !log->calls.empty() && log->calls.back() == "start"; }));
    web->loadRequest(url("fast"));
    ASSERT_TRUE(waitUntil([&] { return log->done(); }));
    ASSERT_TRUE(waitForQuiet());
    // The replaced load never reports finish or fail; only the second one ends.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"shouldStart", "start", "shouldStart", "start", "finish"}));
    EXPECT_TRUE(web->plainText().contains("/fast"));
    // A view that goes away while loading is not called back.
    web->loadRequest(url("slow"));
    // Both owners are dropped while /slow is pending; waitForQuiet lets the late reply arrive, and
    // a callback into the freed view would fail the test.
    web.reset();
    window.reset();
    ASSERT_TRUE(waitForQuiet());
}

namespace {

// Opens depth tables, each cell starting with its level; for example, depth 2 gives table, 第1层,
// table, 第2层最里面, then two closings.
QString nestedTables(int depth, const QString &inner = QStringLiteral("最里面"))
{
    QString html;
    for (int i = 0; i < depth; ++i)
        html += QStringLiteral("<table border=\"1\"><tr><td>第%1层").arg(i + 1);
    html += inner;
    for (int i = 0; i < depth; ++i)
        html += QStringLiteral("</td></tr></table>");
    return html;
}

// Counts QTextTable frames along the deepest chain; the root frame is not a table, so one table
// gives 1.
int tableDepth(QTextFrame *frame)
{
    int deepest = 0;
    for (QTextFrame *child : frame->childFrames())
        deepest = std::max(deepest, tableDepth(child));
    return deepest + (qobject_cast<QTextTable *>(frame) ? 1 : 0);
}

// Loads a page from a string and waits for the end of the load.
bool showPage(plat::WebView &web, WebLog &log, const QString &html, const QUrl &base)
{
    // Clearing first makes done() wait for this load's end.
    log.calls.clear();
    web.loadHTMLString(html, base);
    return waitUntil([&] { return log.done(); });
}

} // namespace

// Nested tables cost twice the layout time for each level: past the bound they are flattened,
// keeping their words (up to the page's weighted length), so no page can freeze or crash the view.
TEST_F(WebFixture, NestedTablesAreLaidOutUpToTheBoundAndFlattenedPast)
{
    web->setDelegate(log);
    // The default limits give the depth at which flattening starts.
    const int bound = plat::WebPageLimits().maxTableDepth;
    // A page of one table is the control: a deeper one costs at most kTimes its main thread's time
    // plus kFloorMs.
    constexpr double kTimes = 20, kFloorMs = 3000;
    // The first pass, at depth 1, fills this, so depth 1 is compared with itself.
    testing_support::Cost oneTable;
    // Covers the control, exactly the bound, one past it, a moderate depth and an extreme one.
    for (const int depth : {1, bound, bound + 1, 22, 3000}) {
        SCOPED_TRACE(depth);
        // An ASSERT inside the lambda only leaves the lambda, hence the HasFatalFailure check
        // after it.
        const testing_support::Cost cost =
            testing_support::costOf([&] { ASSERT_TRUE(showPage(*web, *log, nestedTables(depth), url("page/"))); });
        ASSERT_FALSE(HasFatalFailure());
        std::printf("[ figures  ] %d nested tables: %s\n", depth, cost.describe().c_str());
        if (depth == 1)
            oneTable = cost;
        EXPECT_TRUE(testing_support::costsAtMost(cost, oneTable, testing_support::Figure::Cpu, kTimes, kFloorMs));
        EXPECT_GT(web->contentSize().height(), 0);
        // Tables beyond the bound are flattened, so the laid-out depth is capped at bound.
        EXPECT_EQ(tableDepth(web->document()->rootFrame()), std::min(depth, bound));
        const QString text = web->plainText();
        EXPECT_TRUE(text.contains(QStringLiteral("第1层")));
        // At depth 3000, only the first level's words are checked, since the weighted length limit
        // can cut the rest.
        if (depth <= 22) {
            EXPECT_TRUE(text.contains(QStringLiteral("第%1层").arg(depth)));
            EXPECT_TRUE(text.contains(QStringLiteral("最里面")));
        }
    }
    // Deep nesting of any other element is bounded too.
    QString divs;
    // 15000 unclosed elements, none of them tables.
    for (int i = 0; i < 3000; ++i)
        divs += QStringLiteral("<div><ul><li><blockquote><b>");
    const testing_support::Cost cost =
        testing_support::costOf([&] { ASSERT_TRUE(showPage(*web, *log, divs + "底", url("page/"))); });
    ASSERT_FALSE(HasFatalFailure());
    std::printf("[ figures  ] 3000 nested elements: %s\n", cost.describe().c_str());
    EXPECT_TRUE(testing_support::costsAtMost(cost, oneTable, testing_support::Figure::Cpu, kTimes, kFloorMs));
    EXPECT_TRUE(web->plainText().contains(QStringLiteral("底")));
}

// Pictures come only over http or https through the image loader; a page naming a local file,
// even a named pipe that would block a reader for good, never makes the view open it.
TEST_F(WebFixture, LocalPicturesAreNeverOpenedAndWebPicturesAreShown)
{
    web->setDelegate(log);
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.png");
    // Opening a FIFO for reading blocks until a writer appears, so a view that opened it would
    // hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A real 40 x 40 picture; the check below fails if any lookup yields an image of that size.
    const QString local = dir.filePath("red.png");
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png(Qt::red, 40, 40));
    }
    // A watcher notices a reader of the pipe (and lets it go, so that the test cannot hang): its
    // open for writing returns once a reader has the pipe open, the view's or, at the end, the
    // test's own.
    std::atomic<bool> stop = false, pipeOpened = false;
    // Each open for writing blocks until a reader opens the pipe; each success is closed at once.
    std::thread watcher([&] {
        while (true) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY);
            if (fd >= 0)
                ::close(fd);
            // Stop is checked before recording, so the test's own closing reader is never counted
            // as the view's.
            if (stop)
                break;
            pipeOpened = pipeOpened || fd >= 0;
        }
    });
    const QUrl fileBase = QUrl::fromLocalFile(dir.path() + "/");
    const QString pipeURL = QUrl::fromLocalFile(pipe).toString();
    const QString localURL = QUrl::fromLocalFile(local).toString();
    // File URLs under a web base, relative names under a file base, bare paths with no base,
    // background and stylesheet references, then qrc and data pictures.
    const std::pair<QString, QUrl> pages[] = {
        {"<img src=\"" + pipeURL + "\"><img src=\"" + localURL + "\">", url("page/")},
        {"<img src=\"pipe.png\"><img src=\"red.png\">", fileBase},
        {"<img src=\"" + pipe + "\"><img src=\"" + local + "\">", QUrl()},
        {"<body background=\"" + pipeURL + "\"><link rel=\"stylesheet\" href=\"" + pipeURL
             + "\"><table background=\"red.png\"><tr><td style=\"background-image: url(" + pipeURL
             + ")\">格</td></tr></table></body>",
         fileBase},
        {"<img src=\"qrc:/qt-project.org/styles/commonstyle/images/file-16.png\"><img src=\"data:image/png;base64,"
             + QString::fromLatin1(png(Qt::red, 4, 4).toBase64()) + "\">",
         url("page/")},
    };
    for (const auto &[html, base] : pages) {
        SCOPED_TRACE(html.left(120).toStdString());
        ASSERT_TRUE(showPage(*web, *log, html + "<p>文字</p>", base));
        // Pictures are looked up during layout and paint, so rendering is needed before the
        // checks.
        window->renderToImage(1.0); // layout and paint, where pictures are looked up
        EXPECT_TRUE(web->plainText().contains(QStringLiteral("文字")));
        // Tries every name the pipe or file could be stored under.
        for (const QString &name : {pipeURL, localURL, pipe, local, QString("pipe.png"), QString("red.png")}) {
            const QImage image = web->document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
            EXPECT_TRUE(image.isNull() || image.size() != QSize(40, 40)) << name.toStdString();
        }
    }
    stop = true;
    // A nonblocking reader releases the watcher's blocked open; the watcher then sees stop and
    // exits, and the reader stays open until after join, so no new open can block.
    const int ending = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    watcher.join();
    ::close(ending);
    EXPECT_FALSE(pipeOpened);

    // Web pictures, relative or absolute, come through the loader and are shown.
    ASSERT_TRUE(showPage(*web, *log,
                         "<img src=\"../img/blue.png\"><img src=\"" + server.baseUrl()
                             + "img/blue.png?x=1&amp;y=2\" width=\"20\" height=\"30\">",
                         url("page/")));
    EXPECT_EQ(web->document()->resource(QTextDocument::ImageResource, url("img/blue.png")).value<QImage>().size(),
              QSize(200, 300));
    EXPECT_EQ(web->document()
                  ->resource(QTextDocument::ImageResource, QUrl(server.baseUrl() + "img/blue.png?x=1&y=2"))
                  .value<QImage>()
                  .size(),
              QSize(200, 300));
}

TEST(WebPageFilter, KeepsOrdinaryPagesAndBoundsTheRest)
{
    // Relative and root-relative addresses in the cases resolve against this base.
    const QUrl base("http://example.com/dir/page.html");
    struct Case {
        const char *name;
        QString html;
        QString expected;       // the filtered page
        QStringList pictures;   // what the view fetches
        bool bounded;
    };
    // Each case gives the input, the exact filtered HTML, the fetched pictures in order and
    // whether a limit was hit. Event attributes are dropped, unquoted src is quoted, and a
    // repeated picture is fetched once. /dev/zero is a path, so it resolves to an http address;
    // other schemes lose their img entirely.
    const Case cases[] = {
        {"an ordinary page passes unchanged",
         "<html><head><style>p{color:red}</style></head><body><h1>标题</h1><p>一段<br>文字</p><ul><li>一<li>二</ul>"
         "</body></html>",
         "<html><head><style>p{color:red}</style></head><body><h1>标题</h1><p>一段<br>文字</p><ul><li>一<li>二</ul>"
         "</body></html>",
         {}, false},
        {"pictures become absolute web addresses",
         "<img src=\"a.png\" width=\"10\" onerror=\"x()\"><img src='/b.png?x=1&amp;y=2' alt=\"图\">"
         "<img src=\"http://cdn.example.com/c.jpg\"><img src=a.png>",
         "<img src=\"http://example.com/dir/a.png\" width=\"10\">"
         "<img src=\"http://example.com/b.png?x=1&amp;y=2\" alt=\"图\">"
         "<img src=\"http://cdn.example.com/c.jpg\"><img src=\"http://example.com/dir/a.png\">",
         {"http://example.com/dir/a.png", "http://example.com/b.png?x=1&y=2", "http://cdn.example.com/c.jpg"}, false},
        {"other pictures are dropped",
         "<img src=\"file:///etc/passwd\"><img src=\"/dev/zero\" width=\"1\"><img src=\"data:image/png;base64,AAAA\">"
         "<img src=\"javascript:alert(1)\"><img src=\"ftp://example.com/x.png\"><img>字",
         "<img src=\"http://example.com/dev/zero\" width=\"1\">字", {"http://example.com/dev/zero"}, true},
        {"comments go, stray brackets stay text", "a<!-- <img src=x> -->b < c <3 <", "ab &lt; c &lt;3 &lt;", {}, false},
        {"script text is not parsed as tags", "<script>if (a<b) document.write('<img src=x>')</script>字",
         "<script>if (a<b) document.write('<img src=x>')</script>字", {}, false},
        {"stray closing tags are dropped", "</div></table>字</b>", "字", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const plat::FilteredWebPage page = plat::filterWebPage(c.html, base);
        EXPECT_EQ(page.html, c.expected);
        QStringList pictures;
        // Compared as strings, so the fetched address shows & where the HTML has &amp;.
        for (const QUrl &u : page.pictures)
            pictures << u.toString();
        EXPECT_EQ(pictures, c.pictures);
        EXPECT_EQ(page.bounded, c.bounded);
    }

    plat::WebPageLimits limits;
    limits.maxChars = 19; // inside the second tag
    const plat::FilteredWebPage cut = plat::filterWebPage("<p>0123456789</p><p>abcdef</p>", base, limits);
    // The first paragraph is 17 characters and the 19th falls inside the next <p>, so the cut
    // drops that whole tag instead of leaving half of it.
    EXPECT_EQ(cut.html, "<p>0123456789</p>");
    EXPECT_TRUE(cut.bounded);

    // Text inside tables counts twice for each level around it.
    limits.maxChars = 100;
    const plat::FilteredWebPage weighted = plat::filterWebPage(
        "<table><tr><td><table><tr><td>" + QString(20, u'x') + "</td></tr></table></td></tr></table>", base, limits);
    EXPECT_EQ(weighted.html, "<table><tr><td><table><tr><td>" + QString(17, u'x'));
    EXPECT_TRUE(weighted.bounded);

    limits = {};
    // Only three cells are allowed.
    limits.maxTableCells = 3;
    const plat::FilteredWebPage cells = plat::filterWebPage(
        "<table><tr><td>1</td><td>2</td></tr><tr><td>3</td><td>4</td></tr></table><table><tr><td>5</td></tr></table>",
        base, limits);
    // Past the third cell, a cell end becomes a space and a row end a line break, so the words
    // stay apart; the second table is never opened.
    EXPECT_EQ(cells.html, "<table><tr><td>1</td><td>2</td></tr><tr><td>3</td>4 <br></table>5 <br><br>");
    EXPECT_TRUE(cells.bounded);
}

// Whatever the server answers, a load ends once, reported as a finish or a failure.
TEST(WebViewHostile, EveryHostileAnswerEndsTheLoad)
{
    using H = HostileServer::Hostility;
    // In Scripted mode, answer() chooses how the next request is answered.
    HostileServer server(HostileServer::Mode::Scripted);
    auto window = std::make_shared<plat::Window>();
    auto web = std::make_shared<plat::WebView>(QRectF(0, 64, 320, 300));
    window->addSubview(web);
    auto log = std::make_shared<WebLog>();
    web->setDelegate(log);
    for (const H hostility : HostileServer::all()) {
        if (hostility == H::NoAnswer)
            continue; // ends only with the client's 30 s time-out
        SCOPED_TRACE(HostileServer::name(hostility));
        server.answer(hostility);
        log->calls.clear();
        web->loadRequest(QUrl(server.baseUrl() + "page/one.html"));
        ASSERT_TRUE(waitUntil([&] { return log->done(); }));
        // Exactly one end is reported, however the answer misbehaves.
        EXPECT_EQ(std::count(log->calls.begin(), log->calls.end(), "finish")
                      + std::count(log->calls.begin(), log->calls.end(), "fail"),
                  1);
        if (hostility == H::Endless) {
            // An endless body is cut off and reported as too large.
            EXPECT_EQ(log->error->code, plat::HttpError::TooLarge);
        }
        // Painting whatever the load left in the view must not fail either.
        window->renderToImage(1.0);
    }
}

// A page may move to another host over http; a move to a local file is refused.
TEST(WebViewRedirects, APageMovedToAnotherHostLoadsAndOneMovedToAFileFails)
{
    struct Case {
        const char *location; // %P: the port of the server
        bool loads;
    };
    const Case cases[] = {
        {"http://localhost:%P/moved.html", true},
        {"file:///etc/hostname", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location);
        // The port is only known after the server is built, so the handler reads it through an
        // atomic set just afterwards.
        std::atomic<quint16> port{0};
        RawHttpServer server([&](const RawHttpServer::Request &r) {
            if (r.target == "/moved.html")
                return RawHttpServer::Answer{
                    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 17\r\n\r\n<p>moved here</p>", {}};
            const QByteArray location = QByteArray(c.location).replace("%P", QByteArray::number(port.load()));
            // Every other target answers 302 with the case's Location, with %P replaced by the
            // port.
            return RawHttpServer::Answer{"HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n", {}};
        });
        port = server.port();
        // No window is needed; only callbacks and text are checked.
        auto web = std::make_shared<plat::WebView>(QRectF(0, 64, 320, 300));
        auto log = std::make_shared<WebLog>();
        web->setDelegate(log);
        web->loadRequest(QUrl(server.url("/page.html")));
        ASSERT_TRUE(waitUntil([&] { return log->done(); }));
        // A redirect to a file ends in fail, and the page text never appears.
        EXPECT_EQ(log->calls.back(), c.loads ? "finish" : "fail");
        EXPECT_EQ(web->plainText().contains("moved here"), c.loads);
    }
}
