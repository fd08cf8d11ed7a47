#include "platform/core/Dispatch.h"
#include "platform/net/HttpClient.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using plat::HttpClient;
using plat::HttpError;
using plat::HttpRequest;
using plat::HttpOperationPtr;
using plat::JsonValue;
using sample::Reply;

namespace {

// What one request ended in.
struct Outcome {
    bool done = false;
    bool succeeded = false;
    bool onMainThread = false;
    int calls = 0;
    JsonValue json;
    QByteArray data;
    HttpError error;
};

class HttpClientTest : public ::testing::Test {
protected:
    testing_support::TestServer server;
    HttpClient client{QUrl(server.baseUrl() + "mobile.do?")};

    HttpClientTest() { client.setTimeoutInterval(1.0); }

    QString url(const plat::QueryItems &items) const { return plat::buildURL(server.baseUrl() + "mobile.do?", items); }

    HttpOperationPtr get(const QString &urlString, Outcome &out)
    {
        return client.GET(
            urlString, {},
            [&out](const HttpOperationPtr &, const JsonValue &json) {
                out.done = out.succeeded = true;
                out.onMainThread = plat::isMainThread();
                out.json = json;
                ++out.calls;
            },
            [&out](const HttpOperationPtr &, const HttpError &error) {
                out.done = true;
                out.onMainThread = plat::isMainThread();
                out.error = error;
                ++out.calls;
            });
    }

    HttpOperationPtr plain(const QString &urlString, Outcome &out)
    {
        return client.startPlainOperation(
            client.request("GET", urlString),
            [&out](const HttpOperationPtr &, const QByteArray &data) {
                out.done = out.succeeded = true;
                out.onMainThread = plat::isMainThread();
                out.data = data;
                ++out.calls;
            },
            [&out](const HttpOperationPtr &, const HttpError &error) {
                out.done = true;
                out.onMainThread = plat::isMainThread();
                out.error = error;
                ++out.calls;
            });
    }
};

struct ReplyCase {
    const char *name;
    Reply reply;
    bool plain;           // a plain operation instead of a JSON one
    bool succeeds;
    bool nullReply;       // success with a null reply
    int errorCode;        // HttpError::Code when it fails
    int httpStatus;       // reported status
};

TEST_F(HttpClientTest, AcceptsOnly2xxWithJSONContentTypesAndParsesOrFailsCleanly)
{
    const QByteArray json = R"({"status":"200","n":1})";
    const ReplyCase cases[] = {
        {"application/json", Reply::raw(json, "application/json"), false, true, false, 0, 200},
        {"text/json", Reply::raw(json, "text/json"), false, true, false, 0, 200},
        {"text/javascript", Reply::raw(json, "text/javascript"), false, true, false, 0, 200},
        {"text/html", Reply::raw(json, "text/html"), false, true, false, 0, 200},
        {"json with charset", Reply::raw(json, "application/json; charset=utf-8"), false, true, false, 0, 200},
        {"html upper case with charset", Reply::raw(json, "Text/HTML;charset=UTF-8"), false, true, false, 0, 200},
        {"201 is 2xx", Reply::raw(json, "application/json", 201), false, true, false, 0, 201},
        {"text/plain", Reply::raw(json, "text/plain"), false, false, false, HttpError::UnacceptableContentType, 200},
        {"no content type", Reply::raw(json, ""), false, false, false, HttpError::UnacceptableContentType, 200},
        {"404", Reply::raw(json, "application/json", 404), false, false, false, HttpError::BadStatus, 404},
        {"500", Reply::raw("oops", "text/html", 500), false, false, false, HttpError::BadStatus, 500},
        {"empty body", Reply::raw("", "application/json"), false, true, true, 0, 200},
        {"one space", Reply::raw(" ", "text/html"), false, true, true, 0, 200},
        {"not JSON", Reply::raw("<html>busy</html>", "text/html"), false, false, false, HttpError::BadJSON, 200},
        {"truncated JSON", Reply::raw(R"({"status":"2)", "application/json"), false, false, false, HttpError::BadJSON, 200},
        {"dropped", Reply::drop(), false, false, false, HttpError::ConnectionFailed, 0},
        {"no answer", Reply::noAnswer(), false, false, false, HttpError::TimedOut, 0},
        {"plain text/plain", Reply::raw("hello", "text/plain"), true, true, false, 0, 200},
        {"plain not JSON", Reply::raw("<html>", "text/html"), true, true, false, 0, 200},
        {"plain 500", Reply::raw("oops", "text/plain", 500), true, false, false, HttpError::BadStatus, 500},
        {"plain dropped", Reply::drop(), true, false, false, HttpError::ConnectionFailed, 0},
    };
    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Short only where the time-out is the outcome: a loaded machine can hold a healthy reply
        // still for longer.
        client.setTimeoutInterval(c.errorCode == HttpError::TimedOut ? 0.3 : 5.0);
        server->script("case", c.reply);
        Outcome out;
        HttpOperationPtr op = c.plain ? plain(url({{"act", "case"}}), out) : get(url({{"act", "case"}}), out);
        ASSERT_TRUE(waitUntil([&] { return out.done; }));
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(out.calls, 1);
        EXPECT_TRUE(out.onMainThread);
        EXPECT_EQ(out.succeeded, c.succeeds);
        EXPECT_EQ(op->statusCode(), c.httpStatus);
        EXPECT_EQ(client.runningOperationCount(), 0);
        EXPECT_TRUE(op->responseData().isEmpty()) << "the operation keeps none of its reply once delivered";
        if (c.succeeds && !c.plain) {
            EXPECT_EQ(out.json.isAbsent(), c.nullReply);
            if (!c.nullReply) {
                EXPECT_EQ(out.json["status"].string(), "200");
            }
        } else if (c.succeeds) {
            EXPECT_EQ(out.data, c.reply.body);
        } else {
            EXPECT_EQ(out.error.code, c.errorCode) << out.error.description.toStdString();
            EXPECT_EQ(out.error.httpStatus, c.httpStatus);
            EXPECT_EQ(out.error.domain, c.errorCode == HttpError::TimedOut || c.errorCode == HttpError::ConnectionFailed
                                            ? HttpError::TransportDomain
                                            : HttpError::ResponseDomain);
            EXPECT_FALSE(out.error.description.isEmpty());
        }
        server->clearScripts();
    }
}

TEST_F(HttpClientTest, RepliesInAnyOrderReachTheirOwnCallbacks)
{
    server->setAction("first", [](const sample::Request &) { return Reply::json({{"who", "first"}}); });
    server->setAction("second", [](const sample::Request &) { return Reply::json({{"who", "second"}}); });
    server->script("first", Reply::slow(300));

    QStringList order;
    Outcome a, b;
    get(url({{"act", "first"}}), a);
    get(url({{"act", "second"}}), b);
    ASSERT_TRUE(waitUntil([&] {
        if (b.done && !order.contains("second"))
            order << "second";
        if (a.done && !order.contains("first"))
            order << "first";
        return a.done && b.done;
    }));
    EXPECT_EQ(order, QStringList({"second", "first"}));
    EXPECT_EQ(a.json["who"].string(), "first");
    EXPECT_EQ(b.json["who"].string(), "second");
}

TEST_F(HttpClientTest, CancelledRequestsCallNothing)
{
    server->script("slow", Reply::slow(150));
    Outcome cancelled, other, afterClient;
    HttpOperationPtr op = get(url({{"act", "slow"}}), cancelled);
    get(url({{"act", "slow"}}), other);
    ASSERT_TRUE(server.waitForRequests(2));
    op->cancel();
    EXPECT_TRUE(op->isCancelled());
    EXPECT_FALSE(op->isExecuting());
    ASSERT_TRUE(waitUntil([&] { return other.done; }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(cancelled.calls, 0);
    EXPECT_EQ(other.calls, 1);
    op->cancel(); // harmless twice

    // A client that goes away takes its requests with it.
    {
        HttpClient shortLived(QUrl(server.baseUrl()));
        get(url({{"act", "slow"}}), afterClient); // on the fixture's client: keeps running
        Outcome dropped;
        shortLived.GET(url({{"act", "slow"}}), {}, [&](auto &, auto &) { ++dropped.calls; },
                       [&](auto &, auto &) { ++dropped.calls; });
        ASSERT_TRUE(server.waitForRequests(4));
        // leaving the scope destroys the client with its request in flight
    }
    ASSERT_TRUE(waitUntil([&] { return afterClient.done; }));
    ASSERT_TRUE(waitForQuiet());
}

// The reply is parsed on the thread pool; an operation dropped before the parse ends gets
// nothing back, and the parse's end touches nothing that went with it.
TEST_F(HttpClientTest, AnOperationDroppedWhileItsReplyIsParsedCallsNothing)
{
    // Every pool thread waits, so the parse stays queued until the operation is gone.
    QThreadPool &pool = *QThreadPool::globalInstance();
    QSemaphore release;
    for (int i = 0; i < pool.maxThreadCount(); ++i)
        pool.start([&release] { release.acquire(); });

    server->script("big", Reply::json(QJsonObject{{"status", "200"}, {"text", QString(4096, 'x')}}));
    Outcome dropped;
    HttpOperationPtr op = get(url({{"act", "big"}}), dropped);
    ASSERT_TRUE(waitUntil([&] { return !op->responseData().isEmpty(); }));
    // The reply's end queues the parse, with no mark to wait for while the pool is held: a moment of
    // real time for it.
    testing_support::spin(100);
    op->cancel();
    op.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    release.release(pool.maxThreadCount());
    pool.waitForDone();
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(dropped.calls, 0);
}

TEST_F(HttpClientTest, ValuesAreEncodedOneByOneAndReachTheServerIntact)
{
    server->setAction("echo", [](const sample::Request &) { return Reply::json(sample::envelope("200")); });
    const QString value = QStringLiteral("a&b=c+d#e%f g济南/?");
    Outcome out;
    get(url({{"act", "echo"}, {"k", value}, {"empty", ""}, {"last", "1"}}), out);
    ASSERT_TRUE(waitUntil([&] { return out.done; }));
    EXPECT_TRUE(out.succeeded);
    const sample::Request &r = server->requests().back();
    EXPECT_EQ(r.act(), "echo");
    EXPECT_EQ(r.value("k"), value);
    ASSERT_EQ(r.query.size(), 4);
    EXPECT_EQ(r.query[2], (QPair<QString, QString>("empty", "")));
    EXPECT_EQ(r.value("last"), "1");
    EXPECT_EQ(r.target, "/mobile.do?act=echo&k=a%26b%3Dc%2Bd%23e%25f%20g%E6%B5%8E%E5%8D%97%2F%3F&empty=&last=1");

    // Parameters given to GET are appended the same way; a relative path meets the base URL.
    Outcome second;
    client.GET("mobile.do?act=echo", {{"q", "1+1=2"}}, [&](auto &, auto &) { second.done = true; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return second.done; }));
    EXPECT_EQ(server->requests().back().target, "/mobile.do?act=echo&q=1%2B1%3D2");

    // A finished URL with characters that may not stand in a URL is escaped once, nothing more.
    Outcome third;
    get(server.baseUrl() + "mobile.do?act=echo&k=济 南&pct=%41", third);
    ASSERT_TRUE(waitUntil([&] { return third.done; }));
    EXPECT_EQ(server->requests().back().value("k"), "济 南");
    EXPECT_EQ(server->requests().back().value("pct"), "A");
}

TEST_F(HttpClientTest, DefaultHeadersGoWithEveryRequest)
{
    client.setDefaultHeader("Accept", "application/json");
    client.setDefaultHeader("Content-Type", "application/json");
    Outcome out;
    get(url({{"act", "x"}}), out);
    ASSERT_TRUE(waitUntil([&] { return out.done; }));
    const sample::Request &r = server->requests().back();
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_FALSE(r.header("User-Agent").isEmpty());
    EXPECT_FALSE(r.header("Accept-Language").isEmpty());
}

TEST_F(HttpClientTest, MultipartUploadCarriesTextAndFileParts)
{
    server->setAction("uploadCard", [](const sample::Request &) { return Reply::raw(R"({"status":"200"})", "text/plain"); });
    client.setDefaultHeader("Content-Type", "application/json");
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 not really a picture \r\n--\xFF\xD9", 30);
    plat::HttpRequest request = client.multipartFormRequest(
        "POST", server.baseUrl() + "mobile.do?act=uploadCard",
        {{"remark", "店\"名"}, {"id", "7"}, {"Code", "A&B"}},
        [&](plat::MultipartFormData &form) {
            form.appendPartWithFileData(jpeg, "front", "img.jpg", "image/jpeg");
            form.appendPartWithFileData(QByteArray(), "side", "img.jpg", "image/jpeg");
        });
    Outcome out;
    client.startPlainOperation(
        request, [&](auto &, const QByteArray &data) { out.done = out.succeeded = true; out.data = data; },
        [&](auto &, const HttpError &error) { out.done = true; out.error = error; });
    ASSERT_TRUE(waitUntil([&] { return out.done; }));
    EXPECT_TRUE(out.succeeded) << out.error.description.toStdString();
    EXPECT_EQ(out.data, R"({"status":"200"})");

    const sample::Request &r = server->requests().back();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/mobile.do?act=uploadCard");
    const QByteArray contentType = r.header("Content-Type");
    ASSERT_TRUE(contentType.startsWith("multipart/form-data; boundary=")) << contentType.toStdString();
    const QByteArray b = contentType.mid(contentType.indexOf('=') + 1);
    EXPECT_EQ(r.header("Content-Length").toInt(), r.body.size());
    // Text parts by name ignoring case, then the file parts in the order appended.
    const QByteArray expected =
        "--" + b + "\r\nContent-Disposition: form-data; name=\"Code\"\r\n\r\nA&B"
        + "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"id\"\r\n\r\n7"
        + "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"remark\"\r\n\r\n" + QString("店\"名").toUtf8()
        + "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"front\"; filename=\"img.jpg\"\r\n"
        + "Content-Type: image/jpeg\r\n\r\n" + jpeg
        + "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"side\"; filename=\"img.jpg\"\r\n"
        + "Content-Type: image/jpeg\r\n\r\n"
        + "\r\n--" + b + "--\r\n";
    EXPECT_EQ(r.body, expected);
}

TEST_F(HttpClientTest, MultipartPOSTWithJSONReply)
{
    server->setAction("addComment", [](const sample::Request &r) {
        return Reply::json(sample::envelope("200", {{"size", int(r.body.size())}}));
    });
    Outcome out;
    client.POST(
        url({{"act", "addComment"}}), {{"content", "好 & 不错"}},
        [](plat::MultipartFormData &form) { form.appendPartWithFileData("xyz", "img0", "img.jpg", "image/jpeg"); },
        [&](auto &, const JsonValue &json) { out.done = out.succeeded = true; out.json = json; },
        [&](auto &, const HttpError &) { out.done = true; });
    ASSERT_TRUE(waitUntil([&] { return out.done; }));
    ASSERT_TRUE(out.succeeded);
    const sample::Request &r = server->requests().back();
    EXPECT_EQ(out.json["size"].intValue(), r.body.size());
    EXPECT_TRUE(r.body.contains(QString("name=\"content\"\r\n\r\n好 & 不错\r\n").toUtf8()));
    EXPECT_TRUE(r.body.contains("name=\"img0\"; filename=\"img.jpg\"\r\nContent-Type: image/jpeg\r\n\r\nxyz\r\n"));
}

TEST(QueryBuilder, JoinsPairsInOrderAfterTheBase)
{
    struct Case {
        QString base;
        plat::QueryItems items;
        QString expected;
    };
    const Case cases[] = {
        {"http://h:8080/mobile.do?", {{"act", "login"}, {"a", "1"}, {"b", "2"}}, "http://h:8080/mobile.do?act=login&a=1&b=2"},
        {"http://h/p", {{"a", "1"}}, "http://h/p?a=1"},
        {"http://h/p?x=0", {{"a", "1"}}, "http://h/p?x=0&a=1"},
        {"http://h/p?x=0&", {{"a", "1"}}, "http://h/p?x=0&a=1"},
        {"http://h/p?", {}, "http://h/p?"},
        {"b?", {{"k&=", "v w"}, {"z", "~-._"}}, "b?k%26%3D=v%20w&z=~-._"},
        {"b?", {{"n", QString()}}, "b?n="},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plat::buildURL(c.base, c.items), c.expected);
    EXPECT_EQ(plat::percentEncode("济"), "%E6%B5%8E");
    EXPECT_EQ(plat::urlFromEncoded("http://h/p?a=%26%3D%2B%23%25").toEncoded(), "http://h/p?a=%26%3D%2B%23%25");
}

} // namespace

// Replies longer than the client's bound fail like any other transfer, and stop it: an endless
// body costs the client no more than the bound.
TEST_F(HttpClientTest, RepliesPastTheSizeBoundFailAndStopTheTransfer)
{
    const qint64 bound = 256 * 1024;
    const QByteArray atBound = R"({"status":"200","pad":")" + QByteArray(bound - 25, 'p') + "\"}";
    ASSERT_EQ(atBound.size(), bound);
    struct Case {
        const char *name;
        Reply reply;
        bool plain;
        bool succeeds;
    };
    const Case cases[] = {
        {"JSON at the bound", Reply::raw(atBound, "application/json"), false, true},
        {"JSON a byte past it", Reply::raw(atBound + " ", "application/json"), false, false},
        {"plain past it", Reply::raw(QByteArray(bound * 4, 'x'), "text/html"), true, false},
        {"endless JSON", Reply::endless(), false, false},
        {"endless plain", Reply::endless("text/html"), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->script("", c.reply);
        const qint64 sentBefore = server->endlessBytesSent();
        HttpClient bounded{QUrl(server.baseUrl())};
        bounded.setMaximumResponseBytes(bound);
        bounded.setTimeoutInterval(10.0);
        Outcome out;
        const auto failed = [&out](const HttpOperationPtr &, const HttpError &error) {
            out.done = true;
            out.error = error;
            ++out.calls;
        };
        const HttpRequest request = bounded.request("GET", url({{"act", "x"}}));
        if (c.plain)
            bounded.startPlainOperation(
                request,
                [&out](const HttpOperationPtr &, const QByteArray &) { out.done = out.succeeded = true, ++out.calls; },
                failed);
        else
            bounded.startJSONOperation(
                request,
                [&out](const HttpOperationPtr &, const JsonValue &) { out.done = out.succeeded = true, ++out.calls; },
                failed);
        ASSERT_TRUE(waitUntil([&] { return out.done; }));
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(out.succeeded, c.succeeds);
        if (!c.succeeds) {
            EXPECT_EQ(out.error.code, HttpError::TooLarge);
            EXPECT_EQ(out.error.domain, HttpError::ResponseDomain);
        }
        EXPECT_EQ(bounded.runningOperationCount(), 0);
        ASSERT_TRUE(waitUntil([&] { return server->endlessRepliesOpen() == 0; })); // the server saw the hang-up
        // What the server managed to send before the client hung up: the bound, the transport's
        // read buffer and what the sockets' buffers hold, not the 830 MB of a transfer that runs
        // to its time-out. Measured in the sanitized build on two busy cores: 2 to 7 MB past the
        // bound; without the read buffer's limit 40 to 234 MB.
        EXPECT_LT(server->endlessBytesSent() - sentBefore, bound + 12LL * 1024 * 1024);
    }
}

namespace {

// A server on a thread of its own that answers its first request with a body that never ends,
// written as fast as the socket takes it, and counts the bytes it got out. Unlike the in-process
// server, it keeps writing while the main thread is busy.
class EndlessWriter {
public:
    EndlessWriter()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(listener_, 4) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~EndlessWriter()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/endless").arg(port_); }
    qint64 sent() const { return sent_; }

private:
    // Waits for `events` on `fd` in short steps, so that the destructor is never kept waiting.
    bool ready(int fd, short events)
    {
        pollfd p{fd, events, 0};
        while (!stop_)
            if (::poll(&p, 1, 20) > 0)
                return true;
        return false;
    }
    void run()
    {
        if (!ready(listener_, POLLIN))
            return;
        const int client = ::accept(listener_, nullptr, nullptr);
        char head[4096];
        if (ready(client, POLLIN) && ::recv(client, head, sizeof head, 0) > 0) {
            const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n";
            ::send(client, start.constData(), size_t(start.size()), MSG_NOSIGNAL);
            const QByteArray chunk(64 * 1024, '7');
            while (ready(client, POLLOUT)) {
                const ssize_t n = ::send(client, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
                if (n <= 0)
                    break; // the client hung up
                sent_ += n;
            }
        }
        ::close(client);
    }

    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> sent_{0};
    std::thread thread_;
};

} // namespace

// The bound holds whatever the main thread is doing: while it is busy the network thread stops
// reading at its small read buffer, so an endless reply puts no more than that, the bound and the
// sockets' buffers into the app before it is stopped.
TEST(HttpClientBound, AnEndlessReplyStaysBoundedWhileTheMainThreadIsBusy)
{
    EndlessWriter writer;
    HttpClient client;
    const qint64 bound = 1024 * 1024;
    client.setMaximumResponseBytes(bound);
    HttpError error;
    bool done = false;
    client.startPlainOperation(
        client.request("GET", writer.url()), [&](const HttpOperationPtr &, const QByteArray &) { done = true; },
        [&](const HttpOperationPtr &, const HttpError &e) {
            error = e;
            done = true;
        });
    ASSERT_TRUE(waitUntil([&] { return writer.sent() > 0; }));
    // The main thread lags: a long turn with no events taken.
    const auto busyUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    while (std::chrono::steady_clock::now() < busyUntil) {
    }
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(error.code, HttpError::TooLarge);
    const qint64 past = writer.sent() - bound;
    RecordProperty("bytes_past_the_bound", QByteArray::number(past).constData());
    // The read buffer (512 KB) and what the kernel's socket buffers hold: 3 to 4 MB measured in
    // the sanitized build on two busy cores; without the read buffer's limit the network thread
    // reads hundreds of megabytes in such a turn (537 MB measured).
    EXPECT_LT(past, 12LL * 1024 * 1024);
}

// A transfer that goes quiet fails at the stall bound, long before the time-out, and a transfer
// that keeps moving is not cut by it.
TEST_F(HttpClientTest, AQuietTransferFailsAtTheStallBound)
{
    client.setTimeoutInterval(20.0);
    client.setStallInterval(0.4);
    struct Case {
        const char *name;
        Reply reply;
        bool succeeds;
    };
    const Case cases[] = {
        {"silent", Reply::noAnswer(), false},
        {"answered at once", Reply::raw(R"({"status":"200"})", "application/json"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->script("quiet", c.reply);
        Outcome out;
        QElapsedTimer took;
        took.start();
        get(url({{"act", "quiet"}}), out);
        ASSERT_TRUE(waitUntil([&] { return out.done; }));
        EXPECT_EQ(out.succeeded, c.succeeds);
        if (!c.succeeds) {
            EXPECT_EQ(out.error.code, HttpError::TimedOut);
            EXPECT_LT(took.elapsed(), 10000);
        }
    }
}
