/*
 * Drives the HTTP client, the picture loader and the raw transport against socket servers that
 * send hand-written reply bytes, to pin down behaviour at the edges of the wire protocol. Each
 * test walks a table of cases and builds a fresh server and client per case, so no connection or
 * count carries over between cases. Plain operations report through startPlain into an Ended
 * record, which the test polls with waitUntil. The reply and chunked helpers build reply bytes by
 * hand, and the zlib helpers build compressed bodies, including a stream whose middle block can be
 * sent forever.
 */
#include "platform/core/Module.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageLoader.h"
#include "tests/support/RawHttpServer.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <cstdio>

using testing_support::RawHttpServer;
using plat::HttpClient;
using plat::HttpError;
using plat::HttpOperationPtr;
using plat::HttpRequest;

namespace {

// How one plain operation ended.
struct Ended {
    // Set by both callbacks; the tests poll it with waitUntil to know the operation has ended
    // either way.
    bool done = false;
    // Only the success callback sets it, so it stays false on any failure.
    bool succeeded = false;
    // Counts callbacks of either kind, so a test can check that an operation ended exactly once.
    int calls = 0;
    QByteArray data;
    // Left default-constructed when the operation succeeds.
    HttpError error;
    // Taken from the operation in both callbacks, so a failure still records the status; the table
    // expects 0 when the reply was not HTTP at all.
    int status = 0;
};

// Both callbacks write through a reference to out, so out must stay alive until the operation
// ends; each test keeps it on the stack and waits for done. The returned operation is ignored by
// every caller here.
HttpOperationPtr startPlain(HttpClient &client, const HttpRequest &request, Ended &out)
{
    return client.startPlainOperation(
        request,
        [&out](const HttpOperationPtr &op, const QByteArray &data) {
            out.done = out.succeeded = true;
            out.data = data;
            out.status = op->statusCode();
            ++out.calls;
        },
        [&out](const HttpOperationPtr &op, const HttpError &error) {
            out.done = true;
            out.error = error;
            out.status = op->statusCode();
            ++out.calls;
        });
}

// Adds only the protocol of the status line, so reply("200 OK\r\n...") yields "HTTP/1.1 200
// OK\r\n...". The "not HTTP" case skips it on purpose.
QByteArray reply(const QByteArray &headAndBody) { return "HTTP/1.1 " + headAndBody; }

// Frames body in chunked encoding with hex sizes and a closing zero chunk. For example,
// "abcdefghij" with chunk 4 gives "4\r\nabcd\r\n4\r\nefgh\r\n2\r\nij\r\n0\r\n\r\n", and an empty
// body gives only "0\r\n\r\n".
QByteArray chunked(const QByteArray &body, int chunk)
{
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += chunk) {
        // At the tail mid returns fewer bytes, so the size line must use part.size() rather than
        // chunk.
        const QByteArray part = body.mid(at, chunk);
        out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

} // namespace

// A request sent once goes out once, whatever its connection does: a connection that closes
// before the whole reply fails it, and nothing is written again.
TEST(SendOnce, AConnectionThatEndsBeforeTheReplyFailsTheRequestSentOnce)
{
    struct Case {
        const char *name;
        QByteArray answer; // empty: closed without a byte
    };
    // Each answer stops at a different point: before any byte, inside the head, 100 bytes promised
    // but fewer sent, chunks without the zero chunk, and a chunk declared as hex 50 (80 bytes)
    // with only 5 sent.
    const Case cases[] = {
        {"closed without an answer", {}},
        {"closed inside the head", reply("200 OK\r\nContent-Type: app")},
        {"closed before the length", reply("200 OK\r\nContent-Length: 100\r\n\r\n{\"status\":")},
        {"closed before the last chunk", reply("200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n")},
        {"closed inside a chunk", reply("200 OK\r\nTransfer-Encoding: chunked\r\n\r\n50\r\nhello")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The answer's second field is empty, so the server sends the case's bytes and repeats
        // nothing.
        RawHttpServer server([&c](const RawHttpServer::Request &) { return RawHttpServer::Answer{c.answer, {}}; });
        HttpClient client(QUrl(server.url("/mobile.do?")));
        client.setTimeoutInterval(20.0);
        HttpRequest request = client.request("GET", "mobile.do?act=receiveCard", {{"userId", "7"}});
        // Marks the request so the client must not write it again after the connection fails.
        request.sendOnce = true;
        Ended out;
        startPlain(client, request, out);
        ASSERT_TRUE(waitUntil([&] { return out.done; }));
        EXPECT_FALSE(out.succeeded);
        EXPECT_EQ(out.error.code, HttpError::ConnectionFailed) << out.error.description.toStdString();
        // A resend would have gone out before the failure came back; whatever it set off has run.
        ASSERT_TRUE(testing_support::waitForQuiet());
        // One request and one connection at the server prove that no retry went out on a new
        // socket.
        EXPECT_EQ(server.requestCount(), 1);
        EXPECT_EQ(server.connectionCount(), 1);
        EXPECT_EQ(out.calls, 1);
        // The failed operation is no longer counted as running by the client.
        EXPECT_EQ(client.runningOperationCount(), 0);
    }
}

// A request sent once reads its reply however it is framed, on a connection that it closes; a
// redirect is handed up as the status and a compressed reply is refused.
TEST(SendOnce, RepliesAreReadByTheirFramingOnAConnectionOfTheirOwn)
{
    const QByteArray json = R"({"status":"200","orderId":"A-1"})";
    // Just over 3 MiB, so each 3 MB case has to read the body across many socket reads.
    const QByteArray big = QByteArray(3 * 1024 * 1024, 'b') + "end";
    struct Case {
        const char *name;
        QByteArray answer;
        bool succeeds;
        int status;
        QByteArray body;
        // Only checked when the case fails; successful cases leave it 0.
        int errorCode = 0;
    };
    const QByteArray len = QByteArray::number(json.size());
    // Cases of note: a first chunk carrying an extension and a trailer after the zero chunk; a
    // body with no length, read until the connection closes; an interim 100 that is skipped before
    // the 201; chunked framing winning over a conflicting Content-Length of 3; and a list of two
    // lengths that is refused.
    const Case cases[] = {
        {"by length", reply("200 OK\r\nContent-Type: application/json\r\nContent-Length: " + len + "\r\n\r\n" + json),
         true, 200, json},
        {"chunked, extensions and trailers",
         reply("200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=1\r\n{\"sta\r\n" + QByteArray::number(json.size() - 5, 16)
               + "\r\n" + json.mid(5) + "\r\n0\r\nX-Trailer: 1\r\n\r\n"),
         true, 200, json},
        {"by the connection's end", reply("200 OK\r\nContent-Type: text/html\r\n\r\n" + json), true, 200, json},
        {"an interim 100 first",
         reply("100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: " + len + "\r\n\r\n" + json), true, 201, json},
        {"chunked over a length", reply("200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(json, 4)),
         true, 200, json},
        {"no content", reply("204 No Content\r\n\r\n"), true, 204, {}},
        {"3 MB by length", reply("200 OK\r\nContent-Length: " + QByteArray::number(big.size()) + "\r\n\r\n" + big), true,
         200, big},
        {"3 MB in chunks", reply("200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(big, 7000)), true, 200, big},
        {"3 MB to the end", reply("200 OK\r\n\r\n" + big), true, 200, big},
        {"a redirect is the status", reply("302 Found\r\nLocation: /mobile.do?act=again\r\nContent-Length: 0\r\n\r\n"),
         false, 302, {}, HttpError::BadStatus},
        {"500", reply("500 Oops\r\nContent-Length: 4\r\n\r\noops"), false, 500, {}, HttpError::BadStatus},
        {"compressed", reply("200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\n\x1f\x8b\x08\x00"), false, 200,
         {}, HttpError::ConnectionFailed},
        {"lengths that disagree", reply("200 OK\r\nContent-Length: 4, 5\r\n\r\nabcde"), false, 200, {},
         HttpError::ConnectionFailed},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, 0, {}, HttpError::ConnectionFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server([&c](const RawHttpServer::Request &) { return RawHttpServer::Answer{c.answer, {}}; });
        HttpClient client(QUrl(server.url("/mobile.do?")));
        client.setTimeoutInterval(20.0);
        // The value "a&b c" checks that the parameters are escaped; it must arrive as a%26b%20c
        // after act, in the order given.
        HttpRequest request = client.request("GET", "mobile.do?act=otherOrder", {{"state", "0"}, {"note", "a&b c"}});
        request.sendOnce = true;
        Ended out;
        startPlain(client, request, out);
        ASSERT_TRUE(waitUntil([&] { return out.done; }));
        EXPECT_EQ(out.succeeded, c.succeeds) << out.error.description.toStdString();
        EXPECT_EQ(out.status, c.status);
        if (c.succeeds) {
            // EXPECT_TRUE with == avoids printing 3 MB bodies when the check fails; only the size
            // is shown.
            EXPECT_TRUE(out.data == c.body) << out.data.size() << " bytes";
        } else {
            EXPECT_EQ(out.error.code, c.errorCode) << out.error.description.toStdString();
        }
        // ASSERT, so that requests().first() below has an element to return.
        ASSERT_EQ(server.requestCount(), 1);
        EXPECT_EQ(server.connectionCount(), 1);
        const RawHttpServer::Request sent = server.requests().first();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.target, "/mobile.do?act=otherOrder&state=0&note=a%26b%20c");
        EXPECT_EQ(sent.header("Host"), QStringLiteral("127.0.0.1:%1").arg(server.port()).toLatin1());
        // The client asks the server to close the connection, so the request has a connection of
        // its own.
        EXPECT_EQ(sent.header("Connection"), "close");
        EXPECT_FALSE(sent.header("User-Agent").isEmpty());
    }
}

// Against the sample server, as the app's orders go: an answer is read, and a dropped
// connection is one request on the server's record and one failure.
TEST(SendOnce, TheSampleServerSeesOneRequestPerSend)
{
    testing_support::TestServer server;
    HttpClient client(QUrl(server.baseUrl() + "mobile.do?"));
    client.setTimeoutInterval(10.0);
    struct Case {
        const char *name;
        sample::Reply reply;
        bool succeeds;
    };
    const Case cases[] = {
        {"answered", sample::Reply::json({{"status", "200"}, {"orderId", "9"}}), true},
        {"dropped", sample::Reply::drop(), false},
        {"500", sample::Reply::raw("oops", "text/html", 500), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the server's record so the count at the end belongs to this case alone.
        server->clearRequests();
        // The case's reply is set up for the act named in the request below.
        server->script("actOrder", c.reply);
        HttpRequest request = client.request("GET", "mobile.do?act=actOrder", {{"userId", "7"}});
        request.sendOnce = true;
        Ended out;
        startPlain(client, request, out);
        ASSERT_TRUE(waitUntil([&] { return out.done; }));
        // Lets any retry that the failure set off reach the server before the count is checked.
        ASSERT_TRUE(testing_support::waitForQuiet());
        EXPECT_EQ(out.succeeded, c.succeeds) << out.error.description.toStdString();
        if (c.succeeds) {
            // Checks only for the field, so the test does not depend on how the server lays out
            // its JSON.
            EXPECT_TRUE(out.data.contains("\"orderId\":\"9\""));
        }
        EXPECT_EQ(server->requests().size(), 1u);
    }
}

// The read bound holds for a request sent once as for any: while the main thread is busy the
// socket is not read past the transport's buffer, and an endless body fails at the client's bound.
TEST(SendOnce, AnEndlessReplyStaysBoundedWhileTheMainThreadIsBusy)
{
    struct Case {
        const char *name;
        QByteArray head;
        QByteArray repeat;
    };
    // 64 KiB of '7', sent again and again after the head.
    const QByteArray block(64 * 1024, '7');
    // The chunk size line "10000" is hex for 65536, the length of block.
    const Case cases[] = {
        {"to the end", reply("200 OK\r\nContent-Type: text/html\r\n\r\n"), block},
        {"in chunks", reply("200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"), "10000\r\n" + block + "\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server([&c](const RawHttpServer::Request &) { return RawHttpServer::Answer{c.head, c.repeat}; });
        HttpClient client;
        // 1 MiB bound on the reply; the endless body must end in TooLarge once past it.
        const qint64 bound = 1024 * 1024;
        client.setMaximumResponseBytes(bound);
        HttpRequest request = client.request("GET", server.url("/endless"));
        request.sendOnce = true;
        Ended out;
        startPlain(client, request, out);
        // Waits until the server is sending, so the busy wait below overlaps the transfer.
        ASSERT_TRUE(waitUntil([&] { return server.bytesSent() > 0; }));
        // A busy loop rather than a sleep: the main thread runs no events for 600 ms while the
        // server keeps sending.
        const auto busyUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        while (std::chrono::steady_clock::now() < busyUntil) {
        }
        ASSERT_TRUE(waitUntil([&] { return out.done; }));
        EXPECT_EQ(out.error.code, HttpError::TooLarge);
        // Allows 16 MiB past the bound for socket buffers; anything more means the transport kept
        // reading with nobody consuming.
        EXPECT_LT(server.bytesSent() - bound, 16LL * 1024 * 1024);
    }
}

// A server's actions follow redirects only within their origin (scheme, host and port); pictures
// and pages follow them to other hosts, over http only here (https needs a TLS server). Other
// schemes are refused either way. Nothing refused reaches the place it points to.
TEST(Redirects, AServersActionsStayInTheirOriginAndPicturesMayGoToOtherHosts)
{
    // NotAsked skips a combination that cannot be served here.
    enum Outcome { Follow, Refuse, NotAsked };
    struct Case {
        const char *location; // %A: the origin's port, %B: another server's
        Outcome action;
        Outcome picture;
    };
    const Case cases[] = {
        {"/landed", Follow, Follow},
        {"landed?x=1", Follow, Follow},
        {"http://127.0.0.1:%A/landed", Follow, Follow},
        {"http://localhost:%A/landed", Refuse, Follow},
        {"http://127.0.0.1:%B/landed", Refuse, Follow},
        {"//127.0.0.1:%B/landed", Refuse, Follow},
        {"http://127.0.0.1:%A@localhost:%A/landed", Refuse, Follow},
        {"https://127.0.0.1:%A/landed", Refuse, NotAsked},
        {"file:///etc/hostname", Refuse, Refuse},
        {"ftp://127.0.0.1:%B/landed", Refuse, Refuse},
        {"data:text/plain,landed", Refuse, Refuse},
        {"/start", Refuse, Refuse}, // a loop
    };
    for (const Case &c : cases) {
        // Each location is tried first as a server action, then with the client switched to
        // picture redirects.
        for (const bool picture : {false, true}) {
            const Outcome expected = picture ? c.picture : c.action;
            if (expected == NotAsked)
                continue;
            SCOPED_TRACE(QStringLiteral("%1 for %2").arg(c.location, picture ? "a picture" : "a server action").toStdString());
            // The ports are known only after both servers exist, so the answer reads them at reply
            // time from atomics written just below.
            std::atomic<quint16> portA{0}, portB{0};
            const auto answer = [&](const RawHttpServer::Request &r) {
                QByteArray location = QByteArray(c.location)
                                          .replace("%A", QByteArray::number(portA.load()))
                                          .replace("%B", QByteArray::number(portB.load()));
                // Only /start answers with the redirect; every other target lands with the six
                // bytes of "landed".
                if (r.target.startsWith("/start"))
                    return RawHttpServer::Answer{reply("302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n"), {}};
                return RawHttpServer::Answer{reply("200 OK\r\nContent-Length: 6\r\n\r\nlanded"), {}};
            };
            // Both servers share the answer, so a landing on either one is counted below.
            RawHttpServer origin(answer), other(answer);
            portA = origin.port();
            portB = other.port();
            HttpClient client(QUrl(origin.url("/mobile.do?")));
            client.setTimeoutInterval(10.0);
            if (picture)
                client.setRedirects(HttpRequest::Redirects::AnyHost);
            Ended out;
            startPlain(client, client.request("GET", origin.url("/start?userId=7")), out);
            ASSERT_TRUE(waitUntil([&] { return out.done; }));
            int landings = 0;
            // Counts landings on both servers, so a refused redirect that still reached its target
            // would show here.
            for (const RawHttpServer *server : {&origin, &other})
                for (const auto &r : server->requests())
                    landings += r.target.startsWith("/landed");
            if (expected == Follow) {
                EXPECT_TRUE(out.succeeded) << out.error.description.toStdString();
                EXPECT_EQ(out.data, "landed");
                EXPECT_EQ(landings, 1);
            } else {
                EXPECT_FALSE(out.succeeded);
                EXPECT_EQ(landings, 0);
            }
        }
    }
}

// The picture loader is the client that lets redirects leave the origin.
TEST(Redirects, APictureMovedToAnotherHostIsLoaded)
{
    const QByteArray picture = testing_support::pngOf(8, 8, Qt::blue);
    RawHttpServer host([&](const RawHttpServer::Request &) {
        return RawHttpServer::Answer{
            reply("200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(picture.size()) + "\r\n\r\n")
                + picture,
            {}};
    });
    RawHttpServer origin([&](const RawHttpServer::Request &) {
        return RawHttpServer::Answer{
            reply("301 Moved\r\nLocation: http://localhost:" + QByteArray::number(host.port()) + "/p.png\r\n\r\n"), {}};
    });
    plat::ImageLoader loader;
    plat::ImagePtr image;
    bool done = false;
    loader.load(origin.url("/img/p.png"), [&](const plat::ImagePtr &loaded) {
        image = loaded;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(image);
    // The picture came from the second host, reached by exactly one request.
    EXPECT_EQ(host.requestCount(), 1);
}

namespace {

// A gzip or zlib stream of `block` repeated: the start (the stream's head and the first block),
// and each further block, each on its own (a full flush), so that a server can send it forever.
struct Bomb {
    QByteArray start;
    QByteArray block;
};

// Both calls go through one z_stream, so start carries the stream's head and block continues the
// same stream. The full flush aligns each block to a byte and drops back-references, so block can
// be appended any number of times. The stream is never finished, so there is no trailer.
Bomb compressedRepeats(const QByteArray &block, bool gzip)
{
    z_stream z{};
    // Level 9 and memLevel 9; windowBits 15 gives a zlib wrapper and adding 16 gives a gzip
    // wrapper.
    deflateInit2(&z, 9, Z_DEFLATED, gzip ? 15 + 16 : 15, 9, Z_DEFAULT_STRATEGY);
    const auto deflated = [&z](const QByteArray &in, int flush) {
        // The output buffer is deflateBound plus a margin, and is trimmed afterwards to what
        // deflate wrote.
        QByteArray out(int(deflateBound(&z, uLong(in.size()))) + 64, Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        z.avail_in = uInt(in.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, flush);
        out.resize(out.size() - qsizetype(z.avail_out));
        return out;
    };
    Bomb bomb;
    bomb.start = deflated(block, Z_FULL_FLUSH);
    bomb.block = deflated(block, Z_FULL_FLUSH);
    deflateEnd(&z);
    return bomb;
}

// Compresses data in one Z_FINISH call; windowBits 15+16 gives gzip, 15 gives zlib, and -15 gives
// raw deflate with no header, as the small cases below use.
QByteArray compressedWhole(const QByteArray &data, int windowBits = 15 + 16)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))) + 64, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    return out;
}

} // namespace

// The reply bound holds for the bytes after decompression: a compressed reply that expands past
// it fails at once with TooLarge, as an uncompressed one does, long before the stall bound or the
// time-out would end it; a small compressed reply is read as usual.
TEST(CompressedReplies, AReplyThatExpandsPastTheBoundFailsAtOnce)
{
    const QByteArray spaces(1024 * 1024, ' '); // JSON white space, a thousand to one
    const Bomb gzip = compressedRepeats(spaces, true);
    const Bomb deflate = compressedRepeats(spaces, false);
    // A small JSON body with 2000 spaces in its list, so the small compressed replies stay well
    // under the bound.
    const QByteArray json = R"({"status":"200","list":[)" + QByteArray(2000, ' ') + "]}";
    const QByteArray small = compressedWhole(json);
    const QByteArray smallZlib = compressedWhole(json, 15);
    const QByteArray smallRaw = compressedWhole(json, -15);
    const auto whole = [](const QByteArray &coding, const QByteArray &body) {
        return reply("200 OK\r\nContent-Type: application/json\r\nContent-Encoding: " + coding
                     + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    };
    // 1 MB on the wire for 1 GB once expanded.
    const qint64 gigabyteOnWire = gzip.start.size() + 1023 * gzip.block.size();
    struct Case {
        const char *name;
        QByteArray head;
        QByteArray repeat;
        bool succeeds;
        // Failing cases default to TooLarge; the malformed ones override it with ConnectionFailed.
        int errorCode = HttpError::TooLarge;
    };
    // "cut short" drops the last 12 bytes of the stream, "not gzip" labels plain JSON as gzip, and
    // "br" is a coding the client does not accept.
    const Case cases[] = {
        {"gzip, small", whole("gzip", small), {}, true},
        {"deflate, small", whole("deflate", smallZlib), {}, true},
        {"raw deflate, small", whole("deflate", smallRaw), {}, true},
        {"gzip, cut short", whole("gzip", small.left(small.size() - 12)), {}, false, HttpError::ConnectionFailed},
        {"gzip, not gzip", whole("gzip", json), {}, false, HttpError::ConnectionFailed},
        {"a coding not known", whole("br", json), {}, false, HttpError::ConnectionFailed},
        {"gzip, 1 MB to 1 GB",
         reply("200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\nContent-Length: "
               + QByteArray::number(gigabyteOnWire) + "\r\n\r\n" + gzip.start),
         gzip.block, false},
        {"gzip, endless", reply("200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\n\r\n" + gzip.start),
         gzip.block, false},
        {"deflate, endless",
         reply("200 OK\r\nContent-Type: application/json\r\nContent-Encoding: deflate\r\n\r\n" + deflate.start),
         deflate.block, false},
        {"gzip in chunks, endless",
         reply("200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n"
               + QByteArray::number(gzip.start.size(), 16) + "\r\n" + gzip.start + "\r\n"),
         QByteArray::number(gzip.block.size(), 16) + "\r\n" + gzip.block + "\r\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server([&c](const RawHttpServer::Request &) { return RawHttpServer::Answer{c.head, c.repeat}; });
        HttpClient client(QUrl(server.url("/mobile.do?")));
        // Time-out 30 s, stall 10 s, bound 4 MiB: the 5 s limit checked below shows the failure
        // came from the bound, not from either timer.
        client.setTimeoutInterval(30.0);
        client.setStallInterval(10.0);
        client.setMaximumResponseBytes(4 * 1024 * 1024);
        bool done = false, succeeded = false;
        HttpError error;
        plat::JsonValue body;
        QElapsedTimer took;
        took.start();
        // GET parses the body as JSON, so the small cases also check that it was decompressed
        // correctly.
        client.GET(
            "mobile.do?act=nearby", {},
            [&](const HttpOperationPtr &, const plat::JsonValue &json) {
                done = succeeded = true;
                body = json;
            },
            [&](const HttpOperationPtr &, const HttpError &e) {
                done = true;
                error = e;
            });
        // Waits up to 40 s, longer than the time-out, so a slow failure is still seen and
        // measured.
        ASSERT_TRUE(waitUntil([&] { return done; }, 40000));
        std::printf("%s: %lld ms\n", c.name, static_cast<long long>(took.elapsed()));
        EXPECT_EQ(succeeded, c.succeeds) << error.description.toStdString();
        if (c.succeeds) {
            EXPECT_EQ(body["status"].string(), "200");
        } else {
            EXPECT_EQ(error.code, c.errorCode) << error.description.toStdString();
            EXPECT_LT(took.elapsed(), 5000);
        }
    }
}

// What the transport holds of a reply nobody reads stays within its read buffer, for a request
// sent once and for a compressed body alike, and the transfer goes on once it is read.
TEST(TransportReadBound, AnUnreadReplyHoldsNoMoreThanTheReadBuffer)
{
    // Looks up the transport factory exported by the module, so the transport is tested without
    // the client above it.
    const auto factory = plat::moduleFunction<plat::HttpTransportFactory>("qorvane_http", plat::kHttpTransportFactoryName);
    ASSERT_TRUE(factory);
    const std::unique_ptr<plat::HttpTransport> transport(factory());
    const QByteArray block(64 * 1024, '7');
    const Bomb gzip = compressedRepeats(QByteArray(1024 * 1024, ' '), true);
    struct Case {
        const char *name;
        bool sendOnce;
        QByteArray head;
        QByteArray repeat;
    };
    const Case cases[] = {
        {"sent once, to the end", true, reply("200 OK\r\n\r\n"), block},
        {"sent once, in chunks", true, reply("200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"), "10000\r\n" + block + "\r\n"},
        {"compressed", false, reply("200 OK\r\nContent-Encoding: gzip\r\n\r\n" + gzip.start), gzip.block},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server([&c](const RawHttpServer::Request &) { return RawHttpServer::Answer{c.head, c.repeat}; });
        HttpRequest request;
        request.url = QUrl(server.url("/endless"));
        request.sendOnce = c.sendOnce;
        int readyReads = 0;
        bool finished = false;
        plat::HttpExchange::Events events;
        events.readyRead = [&] { ++readyReads; };
        events.finished = [&] { finished = true; };
        std::unique_ptr<plat::HttpExchange> exchange = transport->start(request, std::move(events));
        // Waits until a quarter of the read buffer is held, so the transfer is known to be under
        // way before it is left unread.
        ASSERT_TRUE(waitUntil([&] { return exchange->bytesAvailable() >= plat::kReadBufferBytes / 4; }));
        // Real time is the point: left unread for a while, the transfer must hold still.
        testing_support::spin(300);
        // However long it sat, the exchange holds no more than its read buffer.
        EXPECT_LE(exchange->bytesAvailable(), plat::kReadBufferBytes);
        EXPECT_FALSE(finished);
        if (c.sendOnce) { // the socket's buffers aside, nothing was taken past the bound
            EXPECT_LT(server.bytesSent(), plat::kReadBufferBytes + 16LL * 1024 * 1024);
        }
        const QByteArray first = exchange->readAll();
        // The plain cases hold only '7'; the compressed case holds only spaces, so the exchange
        // hands out the body already expanded.
        EXPECT_TRUE(first.size() > 0 && first.count(c.sendOnce ? '7' : ' ') == first.size());
        const int before = readyReads;
        // After the read, new data and a new readyRead arrive, showing the transfer was held back
        // rather than stopped.
        ASSERT_TRUE(waitUntil([&] { return readyReads > before && exchange->bytesAvailable() > 0; }));
        // Destroys the exchange while the endless server is still sending, before the server goes
        // out of scope.
        exchange.reset();
    }
}
