// The in-process server that the other tests script.
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

using sample::Reply;
using testing_support::TestServer;

namespace {
// Filled by the finished handler in get; the tests wait on done, and the other fields are
// meaningful only once it is true.
struct Result {
    bool done = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// Starts a GET without blocking and returns the Result at once; the shared_ptr keeps it alive in
// both the caller and the finished lambda. A timeoutMs of 0 sets no transfer timeout on the
// request.
std::shared_ptr<Result> get(QNetworkAccessManager &nam, const QString &url, int timeoutMs = 0)
{
    auto result = std::make_shared<Result>();
    QNetworkRequest request{QUrl::fromEncoded(url.toUtf8())};
    if (timeoutMs)
        request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = nam.get(request);
    // The reply is captured as a raw pointer; deleteLater frees it only after this handler
    // returns, so reading its error, headers and body here is still valid.
    QObject::connect(reply, &QNetworkReply::finished, [reply, result] {
        result->done = true;
        result->error = reply->error();
        // No HTTP status comes with a dropped connection, so toInt() yields 0 there, which
        // DroppedConnectionAndNoAnswer checks.
        result->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result->contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        result->body = reply->readAll();
        reply->deleteLater();
    });
    return result;
}
} // namespace

TEST(TestServer, ScriptsBodyTypeAndStatusPerActionAndRecordsEachRequest)
{
    TestServer server;
    ASSERT_NE(server.port(), 0);
    server->script("login", Reply::json({{"status", "200"}, {"userId", "7"}}));
    server->script("index", Reply::raw("oops", "text/plain", 500));
    QNetworkAccessManager nam;

    // phone carries an encoded & (%26) and pwd a UTF-8 encoded character, so the recorded query
    // must split on the real & only and decode each value afterwards.
    auto login = get(nam, server.baseUrl() + "mobile.do?act=login&phone=138%26x&pwd=%E4%B8%AD");
    auto index = get(nam, server.baseUrl() + "mobile.do?act=index");
    // No script or action exists for "nothing", so the server's own unknown-action JSON answers
    // it.
    auto other = get(nam, server.baseUrl() + "mobile.do?act=nothing");
    ASSERT_TRUE(waitUntil([&] { return login->done && index->done && other->done; }));

    EXPECT_EQ(login->status, 200);
    EXPECT_EQ(login->contentType, "application/json");
    EXPECT_EQ(login->body, R"({"status":"200","userId":"7"})");
    EXPECT_EQ(index->status, 500);
    EXPECT_EQ(index->body, "oops");
    EXPECT_EQ(other->body, R"({"msg":"unknown action","status":"404"})");

    const auto logins = server->requestsFor("login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].path, "/mobile.do");
    EXPECT_EQ(logins[0].value("phone"), "138&x"); // decoded once, on its own
    EXPECT_EQ(logins[0].value("pwd"), "中");
    EXPECT_EQ(logins[0].target, "/mobile.do?act=login&phone=138%26x&pwd=%E4%B8%AD");
    // requests() records every request, including the unknown action: three in all.
    EXPECT_EQ(server->requests().size(), 3u);
}

TEST(TestServer, ScriptForEveryRequestAndSlowNormalAnswer)
{
    TestServer server;
    server->setAction("ping", [](const sample::Request &) { return Reply::json({{"status", "200"}}); });
    // The slow script delays the answer but leaves the body to the action set above; the 140 ms
    // bound below leaves 10 ms of timer slack under 150.
    server->script("ping", Reply::slow(150));
    QNetworkAccessManager nam;
    QElapsedTimer clock;
    clock.start();
    auto slow = get(nam, server.baseUrl() + "mobile.do?act=ping");
    ASSERT_TRUE(waitUntil([&] { return slow->done; }));
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_EQ(slow->body, R"({"status":"200"})");

    server->clearScripts();
    // An empty action name scripts every request, whatever its act; a one-space body shows the raw
    // reply is sent as given.
    server->script("", Reply::raw(" ", "text/html"));
    auto all = get(nam, server.baseUrl() + "mobile.do?act=ping");
    ASSERT_TRUE(waitUntil([&] { return all->done; }));
    EXPECT_EQ(all->body, " ");
    EXPECT_EQ(all->contentType, "text/html");
}

TEST(TestServer, DroppedConnectionAndNoAnswer)
{
    TestServer server;
    server->script("drop", Reply::drop());
    server->script("hang", Reply::noAnswer());
    QNetworkAccessManager nam;
    auto dropped = get(nam, server.baseUrl() + "mobile.do?act=drop");
    // The hang reply never comes, so only the 300 ms transfer timeout finishes this request, and
    // with an error.
    auto hung = get(nam, server.baseUrl() + "mobile.do?act=hang", 300);
    ASSERT_TRUE(waitUntil([&] { return dropped->done && hung->done; }));
    EXPECT_NE(dropped->error, QNetworkReply::NoError);
    EXPECT_EQ(dropped->status, 0);
    EXPECT_NE(hung->error, QNetworkReply::NoError);
    EXPECT_EQ(server->requestsFor("hang").size(), 1u);
    EXPECT_GE(server->requestsFor("drop").size(), 1u); // Qt retries a GET once after a drop
}
