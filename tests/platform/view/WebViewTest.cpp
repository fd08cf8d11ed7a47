#include "platform/view/WebView.h"
#include "platform/view/Window.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QBuffer>
#include <QImage>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace testing_support;
using sample::Reply;

namespace {

QByteArray png(QColor color, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct WebLog : plat::WebViewDelegate {
    std::vector<std::string> calls;
    std::vector<QUrl> asked;
    std::optional<plat::HttpError> error;
    std::function<bool(const QUrl &)> allow;
    bool shouldStartLoadWithRequest(plat::WebView &, const QUrl &url, plat::WebViewNavigationType) override
    {
        asked.push_back(url);
        calls.push_back("shouldStart");
        return !allow || allow(url);
    }
    void webViewDidStartLoad(plat::WebView &) override { calls.push_back("start"); }
    void webViewDidFinishLoad(plat::WebView &) override { calls.push_back("finish"); }
    void didFailLoadWithError(plat::WebView &, const plat::HttpError &e) override
    {
        calls.push_back("fail");
        error = e;
    }
    bool done() const { return !calls.empty() && (calls.back() == "finish" || calls.back() == "fail"); }
};

// Pages under /page/, pictures under /img/ (a 200 x 300 blue PNG), 404 elsewhere.
const char *kPage = R"(<html><head><style>h1 { color: #c00; } p.note { color: #666; }</style></head>
<body><h1>关于我们</h1><p class="note">城市服务</p><img src="../img/blue.png" width="200" height="300">
<p><a href="/page/two.html">下一页</a> <a href="tel:10086">电话</a></p></body></html>)";

struct WebFixture : ::testing::Test {
    TestServer server;
    std::shared_ptr<plat::Window> window = std::make_shared<plat::Window>();
    std::shared_ptr<plat::WebView> web = std::make_shared<plat::WebView>(QRectF(0, 64, 320, 300));
    std::shared_ptr<WebLog> log = std::make_shared<WebLog>();

    WebFixture()
    {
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
        window->addSubview(web);
    }
    QUrl url(const QString &path) const { return QUrl(server.baseUrl() + path); }
};

} // namespace

TEST_F(WebFixture, LoadsPageWithPictureAndReportsInOrder)
{
    web->loadRequest(url("page/one.html"));
    web->setDelegate(log); // set after the call, as screens do: still hears the whole load
    ASSERT_TRUE(waitUntil([&] { return log->done(); }, 5000));
    EXPECT_EQ(log->calls, (std::vector<std::string>{"shouldStart", "start", "finish"}));
    EXPECT_FALSE(web->isLoading());
    EXPECT_TRUE(web->plainText().contains(QStringLiteral("关于我们")));
    EXPECT_TRUE(web->plainText().contains(QStringLiteral("城市服务")));
    // The picture came through the image loader and is part of the page.
    std::size_t pictures = 0;
    for (const auto &r : server->requests())
        pictures += r.path == "/img/blue.png";
    EXPECT_EQ(pictures, 1u);
    const QVariant resource = web->document()->resource(QTextDocument::ImageResource, QUrl("../img/blue.png"));
    EXPECT_EQ(resource.value<QImage>().size(), QSize(200, 300));

    // The height query gives the laid-out page, taller than the picture.
    const double height = web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;").toDouble();
    EXPECT_GT(height, 300);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString(" document.body.offsetHeight "), QString::number(height));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("alert(1)"), "");

    // It scrolls inside, within the page.
    drag(window, QPointF(160, 300), QPointF(160, 260), 6);
    EXPECT_NEAR(web->contentOffset().y(), 40, 0.01);
    drag(window, QPointF(160, 300), QPointF(160, 100), 6);
    EXPECT_NEAR(web->contentOffset().y(), web->contentSize().height() - 300, 0.01);
    drag(window, QPointF(160, 100), QPointF(160, 560), 6);
    EXPECT_EQ(web->contentOffset().y(), 0);

    const QString path = renderToArtifact(window, "web-view.png");
    EXPECT_FALSE(path.isEmpty());
    const QImage shot = window->renderToImage(1.0);
    bool blue = false;
    for (int y = 64; y < 364 && !blue; y += 4)
        for (int x = 0; x < 320 && !blue; x += 4)
            blue = shot.pixelColor(x, y) == QColor(Qt::blue);
    EXPECT_TRUE(blue);
}

TEST_F(WebFixture, FailuresAreReported)
{
    web->setDelegate(log);
    struct Case {
        const char *path;
        int code;
        int status;
    };
    const Case cases[] = {
        {"page/none.html", plat::HttpError::BadStatus, 404},
        {"page/dropped.html", plat::HttpError::ConnectionFailed, 0},
    };
    for (const auto &c : cases) {
        log->calls.clear();
        log->error.reset();
        web->loadRequest(url(c.path));
        ASSERT_TRUE(waitUntil([&] { return log->done(); }, 5000)) << c.path;
        EXPECT_EQ(log->calls, (std::vector<std::string>{"shouldStart", "start", "fail"})) << c.path;
        ASSERT_TRUE(log->error);
        EXPECT_EQ(log->error->code, c.code) << c.path;
        EXPECT_EQ(log->error->httpStatus, c.status) << c.path;
        EXPECT_FALSE(web->isLoading());
    }
}

TEST_F(WebFixture, ShouldStartVetoesLoadsAndLinks)
{
    web->setDelegate(log);
    log->allow = [](const QUrl &) { return false; };
    web->loadRequest(url("page/one.html"));
    spin(300);
    EXPECT_EQ(log->calls, std::vector<std::string>{"shouldStart"});
    EXPECT_TRUE(server->requests().empty());

    // Links: the delegate is asked; http loads in place, other schemes are refused.
    log->allow = {};
    log->calls.clear();
    web->loadHTMLString(QStringLiteral("<p><a href=\"/page/two.html\">二</a></p><p><a href=\"tel:10086\">电话</a></p>"),
                        url("page/"));
    ASSERT_TRUE(waitUntil([&] { return log->done(); }, 5000));
    EXPECT_EQ(log->calls, (std::vector<std::string>{"shouldStart", "start", "finish"}));
    auto anchorPoint = [&](const QString &text) {
        QTextDocument *doc = web->document();
        const QTextCursor found = doc->find(text);
        const QRectF block = doc->documentLayout()->blockBoundingRect(found.block());
        return web->convertPointToView(QPointF(block.left() + 12, block.center().y()), nullptr);
    };
    log->calls.clear();
    tapAt(window, anchorPoint(QStringLiteral("电话")));
    spin(200);
    EXPECT_EQ(log->calls, std::vector<std::string>{"shouldStart"});
    EXPECT_EQ(log->asked.back(), QUrl("tel:10086"));
    EXPECT_TRUE(server->requests().empty());

    log->calls.clear();
    log->allow = [](const QUrl &u) { return !u.path().endsWith("two.html"); };
    tapAt(window, anchorPoint(QStringLiteral("二")));
    spin(200);
    EXPECT_EQ(log->calls, std::vector<std::string>{"shouldStart"});
    EXPECT_TRUE(server->requests().empty());

    log->calls.clear();
    log->allow = {};
    tapAt(window, anchorPoint(QStringLiteral("二")));
    ASSERT_TRUE(waitUntil([&] { return log->done(); }, 5000));
    EXPECT_EQ(log->calls, (std::vector<std::string>{"shouldStart", "start", "finish"}));
    EXPECT_EQ(log->asked.back(), url("page/two.html"));
    EXPECT_EQ(web->url(), url("page/two.html"));
    EXPECT_TRUE(web->plainText().contains(QStringLiteral("第二页")));
}

TEST_F(WebFixture, ANewLoadReplacesOneStillRunning)
{
    web->setDelegate(log);
    server->setFileHandler([](const sample::Request &r) {
        Reply reply = Reply::raw("<p>" + r.path.toUtf8() + "</p>", "text/html");
        if (r.path == "/slow")
            reply.delayMs = 300;
        return reply;
    });
    web->loadRequest(url("slow"));
    ASSERT_TRUE(waitUntil([&] { return !log->calls.empty() && log->calls.back() == "start"; }, 2000));
    web->loadRequest(url("fast"));
    ASSERT_TRUE(waitUntil([&] { return log->done(); }, 5000));
    spin(500);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"shouldStart", "start", "shouldStart", "start", "finish"}));
    EXPECT_TRUE(web->plainText().contains("/fast"));
    // A view that goes away while loading is not called back.
    web->loadRequest(url("slow"));
    web.reset();
    window.reset();
    spin(500);
}
