// The sample server's HTTP layer seen from raw sockets: what it refuses and answers, its bounds
// on idle connections and unfinished requests, and its descriptors.
#include "tests/support/LoopbackSocket.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using testing_support::TestServer;
using testing_support::waitUntil;

namespace http_transport_test {

// Everything the server sent on one connection until it closed it or `timeoutMs` passed.
struct Exchange {
    QByteArray received;
    bool closed = false;
};

Exchange sendAndCollect(quint16 port, const QByteArray &request, int timeoutMs = 3000)
{
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", port);
    Exchange e;
    if (!socket.waitForConnected(2000))
        return e;
    socket.write(request);
    e.closed = waitUntil([&] {
        e.received += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, timeoutMs);
    e.received += socket.readAll();
    return e;
}

int openDescriptors()
{
    return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A plain non-blocking socket connecting to the server; -1 when the process has no descriptor left.
int rawConnect(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    return fd;
}

// Closes with a reset rather than an orderly end.
void reset(QTcpSocket &socket)
{
    linger l{1, 0};
    ::setsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
    socket.abort();
}


// A blocking connection to the server (a shut window soon with a small `receiveBuffer`).
int connectBlocking(quint16 port, int receiveBuffer = 0) { return testing_support::connectLoopback(port, receiveBuffer); }

// The connections waiting in the accept queue of the socket listening on `port` (its receive
// queue in /proc/net/tcp); -1 when it cannot be read.
int acceptQueue(quint16 port)
{
    QFile table("/proc/net/tcp");
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray local = ":" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 4 && fields[1].endsWith(local) && fields[3] == "0A") // listening
            return int(fields[4].split(':').value(1).toLong(nullptr, 16));
    }
    return -1;
}

// The first bytes that have come on a plain socket, left there.
QByteArray peek(int fd)
{
    char head[16];
    const ssize_t n = ::recv(fd, head, sizeof head, MSG_PEEK | MSG_DONTWAIT);
    return n > 0 ? QByteArray(head, qsizetype(n)) : QByteArray();
}

} // namespace http_transport_test

using namespace http_transport_test;

TEST(SampleServerHttp, RefusesWhatTheStandardRefusesAndAnswersTheRest)
{
    TestServer server;
    server->script("", sample::Reply::json({{"status", "200"}}));
    struct Case {
        const char *name;
        QByteArray request;
        const char *statusLine; // the start of the answer; null: closed with no answer
        bool reachesAction;
    };
    const Case cases[] = {
        {"plain GET", "GET /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 200", true},
        {"HTTP/1.1 without Host", "GET /mobile.do?act=a HTTP/1.1\r\nConnection: close\r\n\r\n", "HTTP/1.1 400", false},
        {"HTTP/1.0 needs no Host", "GET /mobile.do?act=a HTTP/1.0\r\n\r\n", "HTTP/1.1 200", true},
        {"two different lengths",
         "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd",
         "HTTP/1.1 400", false},
        {"the same length twice",
         "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nContent-Length: 3\r\nConnection: "
         "close\r\n\r\nabc",
         "HTTP/1.1 200", true},
        {"a length that is no number", "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: 3x\r\n\r\nabc",
         "HTTP/1.1 400", false},
        {"a negative length", "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n", "HTTP/1.1 400", false},
        {"a list of lengths", "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: 5, 5\r\n\r\nabcde",
         "HTTP/1.1 400", false},
        {"a length of 21 digits",
         "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: 123456789012345678901\r\n\r\n", "HTTP/1.1 400",
         false},
        // The library reads 2^64 - 1 as "unknown" and would wait for the connection's end.
        {"a length of 2^64 - 1",
         "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: 18446744073709551615\r\n\r\nabc", "HTTP/1.1 400",
         false},
        {"a length of 2^64", "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: 18446744073709551616\r\n\r\n",
         "HTTP/1.1 400", false},
        {"chunked, then another coding",
         "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, identity\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
         "HTTP/1.1 501", false},
        {"an unknown coding", "GET /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: xchunked\r\n\r\n",
         "HTTP/1.1 501", false},
        {"PUT", "PUT /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc", "HTTP/1.1 405", false},
        {"DELETE", "DELETE /mobile.do?act=a HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 405", false},
        {"OPTIONS", "OPTIONS * HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 405", false},
        {"TRACE", "TRACE /mobile.do?act=a HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 405", false},
        {"PATCH", "PATCH /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\nx", "HTTP/1.1 405", false},
        {"a leading space", " GET /mobile.do?act=a HTTP/1.1\r\nHost: x\r\n\r\n", nullptr, false},
        {"no version", "GET /mobile.do?act=a\r\n\r\n", "HTTP/1.1 400", false},
        {"HTTP/2.0 in text", "GET /mobile.do?act=a HTTP/2.0\r\nHost: x\r\n\r\n", "HTTP/1.1 505", false},
        {"a chunked body",
         "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nConnection: "
         "close\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
         "HTTP/1.1 200", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        const Exchange e = sendAndCollect(server.port(), c.request);
        EXPECT_TRUE(e.closed); // at once: within the wait, far short of the bounds
        if (c.statusLine)
            EXPECT_TRUE(e.received.startsWith(c.statusLine)) << e.received.left(60).constData();
        else
            EXPECT_TRUE(e.received.isEmpty()) << e.received.left(60).constData();
        EXPECT_EQ(e.received.count("HTTP/1.1 "), c.statusLine ? 1 : 0) << e.received.constData(); // one head
        EXPECT_EQ(server->requests().size(), c.reachesAction ? 1u : 0u);
        if (QByteArray(c.statusLine) == "HTTP/1.1 405") {
            EXPECT_TRUE(e.received.contains("\r\nAllow: GET, HEAD, POST\r\n"));
        }
    }
    server->clearRequests();
    const Exchange chunked = sendAndCollect(server.port(), cases[std::size(cases) - 1].request);
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests().back().body, "abc");

    // A bad length on a kept connection, behind an answered request: its refusal too is one head.
    const Exchange kept = sendAndCollect(server.port(), "GET /mobile.do?act=a HTTP/1.1\r\nHost: x\r\n\r\n"
                                                        "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n");
    EXPECT_TRUE(kept.closed);
    ASSERT_EQ(kept.received.count("HTTP/1.1 "), 2) << kept.received.constData();
    EXPECT_TRUE(kept.received.startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(kept.received.mid(kept.received.lastIndexOf("HTTP/1.1 ")).startsWith("HTTP/1.1 400"));
}

TEST(SampleServerHttp, EveryAnswerIsDatedAndHeadAnswersCarryNoBody)
{
    TestServer server;
    server->script("", sample::Reply::raw("twelve bytes", "text/plain"));
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(socket.waitForConnected(2000));
    // A HEAD answer, then a GET on the same connection: the GET's answer follows the first head at once.
    socket.write("HEAD /mobile.do?act=a HTTP/1.1\r\nHost: x\r\n\r\nGET /mobile.do?act=a HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray data;
    ASSERT_TRUE(waitUntil([&] {
        data += socket.readAll();
        return data.endsWith("twelve bytes");
    }));
    ASSERT_EQ(data.count("HTTP/1.1 200"), 2);
    EXPECT_EQ(data.count("twelve bytes"), 1);
    EXPECT_EQ(data.count("Content-Length: 12\r\n"), 2);
    EXPECT_EQ(data.count("Content-Type: text/plain\r\n"), 2);
    // A Date in the standard's form, of now.
    const qsizetype at = data.indexOf("\r\nDate: ");
    ASSERT_GE(at, 0);
    const QByteArray date = data.mid(at + 8, data.indexOf("\r\n", at + 2) - at - 8);
    QDateTime stamped = QLocale::c().toDateTime(QString::fromLatin1(date), "ddd, dd MMM yyyy HH:mm:ss 'GMT'");
    stamped.setTimeSpec(Qt::UTC);
    ASSERT_TRUE(stamped.isValid()) << date.constData();
    EXPECT_LT(std::abs(stamped.secsTo(QDateTime::currentDateTimeUtc())), 60);
}

TEST(SampleServerHttp, AnUploadAskingToContinueIsToldTo)
{
    TestServer server;
    server->script("", sample::Reply::json({{"status", "200"}}));
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write("POST /mobile.do?act=up HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n");
    QByteArray data;
    ASSERT_TRUE(waitUntil([&] { return (data += socket.readAll()).contains("\r\n\r\n"); }));
    EXPECT_TRUE(data.startsWith("HTTP/1.1 100 Continue\r\n")) << data.constData();
    socket.write("hello");
    ASSERT_TRUE(waitUntil([&] { return (data += socket.readAll()).endsWith(R"({"status":"200"})"); }));
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests().back().body, "hello");
}

TEST(SampleServerHttp, IdleConnectionsAndUnfinishedRequestsAreClosedAfterTheirBounds)
{
    sample::SampleServer server;
    server.script("", sample::Reply::json({{"status", "200"}}));
    server.setTimeouts(300, 600, 600);
    ASSERT_NE(server.listenLocal(0), 0);
    struct Case {
        const char *name;
        QByteArray sent;
        int atLeastMs;
    };
    const Case cases[] = {
        {"nothing sent", "", 300},
        {"half a request line", "GET /mobile.do?act=a HT", 300},
        {"half a head", "GET /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nX-", 600},
        {"10 bytes of a 1 MB body", "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n0123456789",
         600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        const Exchange e = sendAndCollect(server.port(), c.sent, 5000);
        EXPECT_TRUE(e.closed);
        EXPECT_GE(timer.elapsed(), c.atLeastMs - 20);
        EXPECT_LT(timer.elapsed(), c.atLeastMs + 1500);
        EXPECT_TRUE(e.received.isEmpty());
    }

    // A head trickled a byte at a time still ends at the bound.
    QTcpSocket trickle;
    trickle.connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(trickle.waitForConnected(2000));
    const QByteArray head = "GET /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nX-Long: " + QByteArray(200, 'a');
    QElapsedTimer timer;
    timer.start();
    qsizetype sent = 0;
    EXPECT_TRUE(waitUntil([&] {
        if (trickle.state() != QAbstractSocket::ConnectedState)
            return true;
        if (sent < head.size() && timer.elapsed() > sent * 20)
            trickle.write(head.mid(sent++, 1));
        return false;
    }));
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_LT(sent, head.size());

    // A kept-alive connection is answered, then closed once idle; a reply slower than the bounds
    // is no unfinished request.
    server.setAction("slow", [](const sample::Request &) { return sample::Reply::json({{"status", "200"}}); });
    server.script("slow", sample::Reply::slow(900));
    QTcpSocket kept;
    kept.connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(kept.waitForConnected(2000));
    kept.write("GET /mobile.do?act=slow HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray answer;
    ASSERT_TRUE(waitUntil([&] { return (answer += kept.readAll()).endsWith(R"({"status":"200"})"); }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200"));
    timer.restart();
    EXPECT_TRUE(waitUntil([&] { return kept.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_GE(timer.elapsed(), 250);
}

// A head is bound from its request line however it keeps coming; a body by its silence: one that
// sends nothing for the body bound is closed, one that keeps sending is read however long it takes.
// One bound of the whole request from its line closed the slow bodies with the stalled ones.
TEST(SampleServerHttp, AHeadIsBoundFromItsLineAndABodyByItsSilence)
{
    sample::SampleServer server;
    server.script("", sample::Reply::json({{"status", "200"}}));
    // The idle bound longest: the library's own inactivity bound, the longest of the three, is not
    // what closes a body.
    server.setTimeouts(5000, 600, 1000);
    ASSERT_NE(server.listenLocal(0), 0);
    const auto post = [](const char *act, const QByteArray &framing) {
        return "POST /mobile.do?act=" + QByteArray(act) + " HTTP/1.1\r\nHost: x\r\n" + framing + "\r\n";
    };
    struct Case {
        const char *name;
        const char *act;
        QByteArray first;    // sent at once
        QByteArray trickled; // then a byte every 100 ms
        QByteArray body;     // as recorded once answered; null: closed unanswered
        int closedFromMs = 0, closedByMs = 0; // from the first bytes
    };
    const Case cases[] = {
        {"a head trickled", "head", "GET /mobile.do?act=head HTTP/1.1\r\n",
         "Host: x\r\nX-Long: " + QByteArray(200, 'a') + "\r\n\r\n", {}, 600, 2100},
        {"a length, then silence", "silent", post("silent", "Content-Length: 1048576\r\n") + "0123456789", "", {},
         1000, 2500},
        {"chunks, then silence", "silent", post("silent", "Transfer-Encoding: chunked\r\n") + "10\r\n01234", "", {},
         1000, 2500},
        {"a length, a byte every 100 ms for 3 s", "slow1", post("slow1", "Content-Length: 30\r\n"),
         "abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwxyz0123"},
        {"chunks, a byte every 100 ms for 3 s", "slow2", post("slow2", "Transfer-Encoding: chunked\r\n"),
         "5\r\nhello\r\n5\r\nworld\r\n0\r\n\r\n", "helloworld"},
    };
    constexpr int kCases = int(std::size(cases));
    QTcpSocket sockets[kCases];
    QByteArray received[kCases];
    qsizetype sent[kCases] = {};
    qint64 closedAt[kCases];
    std::fill(std::begin(closedAt), std::end(closedAt), -1);
    for (QTcpSocket &socket : sockets) {
        socket.connectToHost("127.0.0.1", server.port());
        ASSERT_TRUE(socket.waitForConnected(2000));
    }
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kCases; ++i)
        sockets[i].write(cases[i].first);
    // All at once: each is closed, or answered whole.
    EXPECT_TRUE(waitUntil([&] {
        bool done = true;
        for (int i = 0; i < kCases; ++i) {
            received[i] += sockets[i].readAll();
            const bool answered = received[i].endsWith(R"({"status":"200"})");
            if (closedAt[i] < 0 && !answered && sockets[i].state() == QAbstractSocket::UnconnectedState)
                closedAt[i] = timer.elapsed();
            if (closedAt[i] < 0 && sent[i] < cases[i].trickled.size() && timer.elapsed() >= (sent[i] + 1) * 100)
                sockets[i].write(cases[i].trickled.mid(sent[i]++, 1));
            done = done && (closedAt[i] >= 0 || answered);
        }
        return done;
    }));
    for (int i = 0; i < kCases; ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        if (closedAt[i] >= 0)
            std::printf("%s: closed at %lld ms\n", c.name, closedAt[i]);
        if (c.body.isNull()) {
            EXPECT_GE(closedAt[i], c.closedFromMs - 20);
            EXPECT_LT(closedAt[i], c.closedByMs);
            EXPECT_TRUE(received[i].isEmpty()) << received[i].left(60).constData();
            EXPECT_LT(sent[i], std::max<qsizetype>(1, c.trickled.size())); // cut while it was still coming
            EXPECT_EQ(server.requestsFor(c.act).size(), 0u);
        } else {
            EXPECT_TRUE(received[i].startsWith("HTTP/1.1 200")) << received[i].left(60).constData();
            const std::vector<sample::Request> recorded = server.requestsFor(c.act);
            ASSERT_EQ(recorded.size(), 1u);
            EXPECT_EQ(recorded.front().body, c.body);
        }
    }
}

// A request sent whole that the server has not read yet, as it was busy, is the server's delay,
// not an idle client: it is answered. The idle bound counted only what the server had read, so a
// busy server closed such clients unanswered (161 of 300 long requests sent at once, on one core).
TEST(SampleServerHttp, ABusyServerAnswersARequestItHadNotReadInTime)
{
    sample::SampleServer server;
    server.script("", sample::Reply::json({{"status", "200"}}));
    server.setTimeouts(300, 600, 5000);
    ASSERT_NE(server.listenLocal(0), 0);
    const int before = openDescriptors();
    const int client = connectBlocking(server.port());
    ASSERT_GE(client, 0);
    ASSERT_TRUE(waitUntil([&] { return openDescriptors() >= before + 2; })) << "the server has taken the connection";
    // A request line longer than the library's first read of it.
    const QByteArray request = "GET /mobile.do?act=a&q=" + QByteArray(40 * 1024, 'q') + " HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(::send(client, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
    // Real time is the point: the server's thread is busy past the idle bound.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    QByteArray received;
    bool closed = false;
    EXPECT_TRUE(waitUntil([&] {
        char chunk[4096];
        const ssize_t n = ::recv(client, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0)
            received.append(chunk, qsizetype(n));
        closed = n == 0;
        return closed || received.endsWith(R"({"status":"200"})");
    }, 5000));
    EXPECT_TRUE(received.startsWith("HTTP/1.1 200")) << (closed ? "closed: " : "") << received.left(60).constData();
    EXPECT_EQ(server.requestsFor("a").size(), 1u);
    ::close(client);
}

TEST(SampleServerHttp, AHeldReplyWaitsUntilReleased)
{
    TestServer server;
    server->script("busy", [] {
        sample::Reply r = sample::Reply::raw("busy", "text/plain", 500);
        r.held = true;
        return r;
    }());
    server->script("gone", [] {
        sample::Reply r = sample::Reply::drop();
        r.held = true;
        return r;
    }());
    QTcpSocket busy, gone;
    for (auto [socket, act] : {std::pair{&busy, "busy"}, std::pair{&gone, "gone"}}) {
        socket->connectToHost("127.0.0.1", server.port());
        ASSERT_TRUE(socket->waitForConnected(2000));
        socket->write(QByteArray("GET /mobile.do?act=") + act + " HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(busy.bytesAvailable(), 0);
    EXPECT_EQ(busy.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(gone.state(), QAbstractSocket::ConnectedState);

    server->releaseHeld();
    QByteArray answer;
    ASSERT_TRUE(waitUntil([&] { return (answer += busy.readAll()).endsWith("busy"); }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 500"));
    EXPECT_TRUE(waitUntil([&] { return gone.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(gone.readAll(), QByteArray());
}

TEST(SampleServerHttp, DescriptorsComeBackAfterResetsAndDepartedClients)
{
    TestServer server;
    server->script("", sample::Reply::json({{"status", "200"}}));
    server->script("wait", sample::Reply::noAnswer());
    server->script("slow", sample::Reply::slow(60000));
    ASSERT_TRUE(waitForQuiet());
    const int baseline = openDescriptors();
    {
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        const QByteArray requests[] = {
            "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nhalf",
            "GET /mobile.do?act=a HTTP/1.1\r\nHo",
            "GET /mobile.do?act=wait HTTP/1.1\r\nHost: x\r\n\r\n",
            "GET /mobile.do?act=slow HTTP/1.1\r\nHost: x\r\n\r\n",
        };
        for (int i = 0; i < 100; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost("127.0.0.1", server.port());
            ASSERT_TRUE(socket->waitForConnected(2000));
            socket->write(requests[i % std::size(requests)]);
            socket->flush();
            sockets.push_back(std::move(socket));
        }
        // Every request that can reach the server has.
        ASSERT_TRUE(waitUntil([&] { return server->requests().size() == 50; }));
        EXPECT_GT(openDescriptors(), baseline + 100); // both ends of each, in this one process
        for (std::size_t i = 0; i < sockets.size(); ++i) {
            if (i % 2)
                reset(*sockets[i]);
            else
                sockets[i]->abort();
        }
    }
    EXPECT_TRUE(waitUntil([&] { return openDescriptors() <= baseline; }))
        << openDescriptors() << " open, " << baseline << " before";
    // And it still answers.
    EXPECT_TRUE(sendAndCollect(server.port(), "GET /mobile.do?act=a HTTP/1.0\r\n\r\n").received.startsWith("HTTP/1.1 200"));
}

TEST(SampleServerHttp, OutOfDescriptorsItWaitsWithoutSpinningAndAnswersAgain)
{
    sample::SampleServer server;
    server.script("", sample::Reply::json({{"status", "200"}}));
    server.setTimeouts(1500, 1500, 1500);
    ASSERT_NE(server.listenLocal(0), 0);
    // A connection made before the descriptors run out.
    QTcpSocket kept;
    const int beforeKept = openDescriptors();
    kept.connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(kept.waitForConnected(2000));
    ASSERT_TRUE(waitUntil([&] { return openDescriptors() >= beforeKept + 2; })); // the server has taken it

    rlimit before{};
    ::getrlimit(RLIMIT_NOFILE, &before);
    rlimit low = before;
    low.rlim_cur = rlim_t(openDescriptors() + 40);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> idle;
    for (int fd = rawConnect(server.port()); fd >= 0; fd = rawConnect(server.port())) {
        idle.push_back(fd);
        // The server takes what it can as its loop turns; a refused accept leaves no mark to wait
        // for, so each connection gets a moment of real time.
        testing_support::spin(2);
    }
    testing_support::spin(100); // the same for the last ones
    ASSERT_GT(idle.size(), 10u);

    // Out of descriptors: the server neither spins nor stops answering those it has.
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    kept.write("GET /mobile.do?act=a HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray answer;
    EXPECT_TRUE(waitUntil([&] { return (answer += kept.readAll()).endsWith(R"({"status":"200"})"); }));
    testing_support::spin(400); // real time is the point: the CPU the server takes over a stretch of it
    const double cpu = cpuSeconds() - cpuBefore;
    EXPECT_LT(cpu, 0.5 * double(wall.elapsed()) / 1000) << cpu << " s of CPU in " << wall.elapsed() << " ms";

    // Once the idle ones are closed by the bound, new clients are answered.
    for (int fd : idle)
        ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    const Exchange late = sendAndCollect(server.port(), "GET /mobile.do?act=a HTTP/1.0\r\n\r\n", 5000);
    EXPECT_TRUE(late.received.startsWith("HTTP/1.1 200")) << late.received.left(40).constData();
}

TEST(SampleServerHttp, AQueryOfManyParametersIsAnsweredAtOnce)
{
    TestServer server; // the request bound is the default 30 s: an answer within seconds is no time-out
    std::size_t seen = 0;
    server->setAction("many", [&](const sample::Request &r) {
        seen = std::size_t(r.query.size());
        return sample::Reply::json({{"status", "200"}});
    });
    struct Case {
        const char *name;
        int count;
        QByteArray parameter;
    };
    const Case cases[] = {
        {"900 parameters", 900, "&k=v"},
        {"1,000 parameters (a 4 KB target)", 1000, "&k=v"},
        {"4,000 parameters", 4000, "&k=v"},
        {"20,000 bare keys (40 KB)", 20000, "&k"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seen = 0;
        QByteArray target = "/mobile.do?act=many";
        for (int i = 0; i < c.count; ++i)
            target += c.parameter;
        QElapsedTimer timer;
        timer.start();
        const Exchange e = sendAndCollect(server.port(), "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 10000);
        EXPECT_TRUE(e.closed);
        EXPECT_LT(timer.elapsed(), 5000);
        // Every head within the bound reaches its action, with every parameter.
        EXPECT_TRUE(e.received.startsWith("HTTP/1.1 200")) << e.received.left(60).constData();
        EXPECT_EQ(seen, std::size_t(c.count) + 1);
    }
}

TEST(SampleServerHttp, ARequestWithBothLengthAndChunkingIsAnsweredThenItsConnectionClosed)
{
    TestServer server;
    server->script("", sample::Reply::json({{"status", "200"}}));
    // No "Connection: close" from the client, and a second request behind the first: the answer
    // goes out, then the connection ends, the second unanswered.
    const QByteArray ambiguous =
        "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n"
        "3\r\nabc\r\n0\r\n\r\n"
        "GET /mobile.do?act=b HTTP/1.1\r\nHost: x\r\n\r\n";
    QElapsedTimer timer;
    timer.start();
    const Exchange e = sendAndCollect(server.port(), ambiguous, 5000);
    EXPECT_TRUE(e.closed);
    EXPECT_LT(timer.elapsed(), 3000); // closed at once, not by the idle bound
    EXPECT_EQ(e.received.count("HTTP/1.1 "), 1) << e.received.constData();
    EXPECT_TRUE(e.received.contains("\r\nConnection: close\r\n")) << e.received.constData();
    ASSERT_LE(server->requests().size(), 1u);
    if (!server->requests().empty()) { // answered by the chunks alone
        EXPECT_EQ(server->requests().back().body, "abc");
        EXPECT_EQ(server->requests().back().act(), "a");
    }
}

TEST(SampleServerHttp, AcceptOutOfDescriptorsRecoversOnceTheyAreFree)
{
    // The limit set before the server starts, or lowered under a running one.
    for (const bool lowerFirst : {true, false}) {
        SCOPED_TRACE(lowerFirst ? "limit set at start" : "limit lowered after start");
        rlimit before{};
        ::getrlimit(RLIMIT_NOFILE, &before);
        rlimit low = before;
        low.rlim_cur = rlim_t(openDescriptors() + 60);
        if (lowerFirst) {
            ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
        }
        sample::SampleServer server; // default bounds: nothing is closed for being idle during the test
        server.script("", sample::Reply::json({{"status", "200"}}));
        ASSERT_NE(server.listenLocal(0), 0);
        if (!lowerFirst) {
            ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
        }

        // Some clients the server takes, then every free descriptor taken, then clients waiting
        // to be accepted: the server's accept() itself fails.
        const int listening = openDescriptors();
        std::vector<int> clients;
        for (int i = 0; i < 5; ++i)
            clients.push_back(rawConnect(server.port()));
        ASSERT_TRUE(waitUntil([&] { return openDescriptors() >= listening + 10; }));
        std::vector<int> filler;
        for (int fd = ::open("/dev/null", O_RDONLY); fd >= 0; fd = ::open("/dev/null", O_RDONLY))
            filler.push_back(fd);
        for (int i = 0; i < 3 && !filler.empty(); ++i) {
            ::close(filler.back());
            filler.pop_back();
            clients.push_back(rawConnect(server.port()));
        }
        testing_support::spin(300); // the server tries, and fails, to accept them

        // Every client leaves and the descriptors are free again: a new client is answered.
        for (int fd : clients)
            ::close(fd);
        for (int fd : filler)
            ::close(fd);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
        const Exchange late = sendAndCollect(server.port(), "GET /mobile.do?act=a HTTP/1.0\r\n\r\n", 5000);
        EXPECT_TRUE(late.received.startsWith("HTTP/1.1 200")) << late.received.left(40).constData();
    }
}

TEST(SampleServerHttp, ABadLengthIsRefusedOnItsOwnConnectionWhileOtherHeadsArrive)
{
    TestServer server;
    server->script("", sample::Reply::json({{"status", "200"}}));
    // Heads that are still arriving, one of them with a bad length to come.
    QTcpSocket slow[3];
    for (QTcpSocket &socket : slow) {
        socket.connectToHost("127.0.0.1", server.port());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write("POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\n");
    }
    // Every request line is in (the library has taken the request apart up to its headers).
    ASSERT_TRUE(waitForQuiet());
    slow[1].write("Content-Length: -5\r\n\r\n");
    QByteArray refused;
    ASSERT_TRUE(waitUntil([&] {
        refused += slow[1].readAll();
        return slow[1].state() == QAbstractSocket::UnconnectedState;
    }));
    refused += slow[1].readAll();
    EXPECT_TRUE(refused.startsWith("HTTP/1.1 400")) << refused.constData();
    EXPECT_EQ(refused.count("HTTP/1.1 "), 1) << refused.constData();
    // The others were left alone, and are answered once their heads are whole.
    for (QTcpSocket *socket : {&slow[0], &slow[2]}) {
        EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState);
        EXPECT_EQ(socket->bytesAvailable(), 0);
        socket->write("Content-Length: 3\r\n\r\nabc");
        QByteArray answer;
        EXPECT_TRUE(waitUntil([&] { return (answer += socket->readAll()).endsWith(R"({"status":"200"})"); }));
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.constData();
    }
    EXPECT_EQ(server->requests().size(), 2u);
}

// The bodies under way are bounded together by the bytes of them that have come and their
// connections' memory. An upload that comes while the bound is full is refused before it is read;
// one whose bytes would pass it is refused as they come, and what it held is let go. Each refusal
// is a line of the log.
TEST(SampleServerHttp, UploadsUnderWayAreBoundedTogether)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TestServer server;
    server->setLogPath(folder.path() + "/requests.log");
    server->script("", sample::Reply::json({{"status", "200"}}));
    constexpr qint64 kLargest = sample::SampleServer::kMaxBodyBytes;
    const auto upload = [](qint64 length, const QByteArray &fields = {}) {
        return "POST /mobile.do?act=up HTTP/1.1\r\nHost: x\r\n" + fields + "Content-Length: " + QByteArray::number(length)
               + "\r\n\r\n";
    };
    const QByteArray oneByte = upload(1, "Connection: close\r\n") + "x";
    // Sends a chunk and not the last chunk: the server holds its bytes, which with its connection's
    // memory (kMaxHeadBytes) take a quarter of the bound. (The bytes are shared by every socket,
    // not copied.)
    const QByteArray largest(kLargest, 'u');
    const QByteArray quarter = largest.left(kLargest - sample::SampleServer::kMaxHeadBytes);
    const auto hold = [&](QTcpSocket &socket) {
        socket.connectToHost("127.0.0.1", server.port());
        socket.write("POST /mobile.do?act=up HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                     + QByteArray::number(quarter.size(), 16) + "\r\n");
        socket.write(quarter);
        socket.write("\r\n");
    };
    // Until every byte sent is held, a one-byte upload still fits.
    const auto full = [&] {
        return sendAndCollect(server.port(), "POST /mobile.do?act=probe HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n"
                                             "Connection: close\r\n\r\nx")
            .received.startsWith("HTTP/1.1 503");
    };
    QTcpSocket holders[sample::SampleServer::kMaxUploadBytes / kLargest];
    for (QTcpSocket &socket : holders)
        hold(socket);
    ASSERT_TRUE(waitUntil(full, 30000));
    for (QTcpSocket &socket : holders)
        EXPECT_EQ(socket.bytesAvailable(), 0);

    // The bound is full: an upload of any size, or of a size to come, is refused before it is
    // read; a request without a body is answered.
    struct Case {
        const char *name;
        QByteArray request;
        const char *statusLine;
    };
    const Case cases[] = {
        {"one byte", oneByte, "HTTP/1.1 503"},
        {"one byte, asking to continue", upload(1, "Expect: 100-continue\r\n"), "HTTP/1.1 503"},
        {"chunks", "POST /mobile.do?act=up HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n",
         "HTTP/1.1 503"},
        {"no body", "GET /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 200"},
        {"an empty body", "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 200"},
    };
    int refused = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Exchange e = sendAndCollect(server.port(), c.request);
        EXPECT_TRUE(e.closed); // at once: within the wait
        EXPECT_TRUE(e.received.startsWith(c.statusLine)) << e.received.left(60).constData();
        refused += e.received.startsWith("HTTP/1.1 503") ? 1 : 0;
    }
    EXPECT_EQ(server->requestsFor("up").size(), 0u);

    // A client that leaves lets go of its bytes. Two uploads then come at once, all but their last
    // byte, with room for one: the one whose bytes pass the bound is refused as they come.
    holders[0].abort();
    constexpr qint64 kTwoThirds = 2 * kLargest / 3;
    const QByteArray allButLast = largest.left(kTwoThirds - 1);
    QTcpSocket both[2];
    for (QTcpSocket &socket : both) {
        socket.connectToHost("127.0.0.1", server.port());
        socket.write(upload(kTwoThirds));
        socket.write(allButLast);
    }
    QByteArray answers[2];
    ASSERT_TRUE(waitUntil([&] {
        for (int i = 0; i < 2; ++i)
            answers[i] += both[i].readAll();
        return answers[0].contains("\r\n\r\n") || answers[1].contains("\r\n\r\n");
    }, 30000));
    const int late = answers[0].isEmpty() ? 1 : 0;
    EXPECT_TRUE(answers[late].startsWith("HTTP/1.1 503")) << answers[late].left(60).constData();
    ++refused;
    EXPECT_TRUE(waitUntil([&] { return both[late].state() == QAbstractSocket::UnconnectedState; }, 30000));
    // The other goes on, and is answered once its last byte comes.
    QTcpSocket &kept = both[1 - late];
    EXPECT_EQ(kept.state(), QAbstractSocket::ConnectedState);
    kept.write("u");
    ASSERT_TRUE(waitUntil([&] { return (answers[1 - late] += kept.readAll()).endsWith(R"({"status":"200"})"); }, 30000));
    EXPECT_TRUE(answers[1 - late].startsWith("HTTP/1.1 200")) << answers[1 - late].left(60).constData();
    EXPECT_EQ(server->requestsFor("up").size(), 1u);

    // The refused upload held nothing: the room of the client that left is whole again, and a
    // holder fills the bound once more.
    QTcpSocket next;
    hold(next);
    ASSERT_TRUE(waitUntil(full, 30000));
    EXPECT_TRUE(sendAndCollect(server.port(), oneByte).received.startsWith("HTTP/1.1 503"));
    ++refused;
    // A body that is answered lets go of its bytes too.
    holders[1].write("0\r\n\r\n");
    QByteArray answered;
    ASSERT_TRUE(waitUntil([&] { return (answered += holders[1].readAll()).endsWith(R"({"status":"200"})"); }, 30000));
    const Exchange after = sendAndCollect(server.port(), oneByte);
    EXPECT_TRUE(after.received.startsWith("HTTP/1.1 200")) << after.received.left(80).constData();
    EXPECT_EQ(server->requestsFor("up").size(), 3u);

    // One line of the log for each refused upload.
    QFile log(folder.path() + "/requests.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_EQ(lines.count("POST /mobile.do?act=up -> 503\n"), refused) << lines.constData();
    EXPECT_EQ(lines.count("POST /mobile.do?act=up -> 200\n"), 3) << lines.constData();
}

// Heads that declare the largest bodies and then send them a byte at a time (by a length, in
// chunks, or asking to continue) take no more of the bound than the bytes they sent and their
// connections' memory: uploads beside them are answered, and they stay open.
TEST(SampleServerHttp, HeadsOfLargeBodiesTakeOnlyTheBytesThatCame)
{
    TestServer server;
    server->script("", sample::Reply::json({{"status", "200"}}));
    constexpr qint64 kLargest = sample::SampleServer::kMaxBodyBytes;
    const QByteArray head = "POST /mobile.do?act=slow HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=XyZ\r\n";
    struct Kind {
        const char *name;
        QByteArray head;
        const char *told; // what the head is answered at once
    };
    const Kind kinds[] = {
        {"a length", head + "Content-Length: " + QByteArray::number(kLargest) + "\r\n\r\n", ""},
        {"chunks", head + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(kLargest, 16) + "\r\n", ""},
        {"asking to continue", head + "Expect: 100-continue\r\nContent-Length: " + QByteArray::number(kLargest) + "\r\n\r\n",
         "HTTP/1.1 100 Continue\r\n\r\n"},
    };
    // Four of each: their declared bodies fill the bound three times over.
    constexpr int kEach = int(sample::SampleServer::kMaxUploadBytes / kLargest);
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    std::vector<const Kind *> kindOf;
    for (const Kind &kind : kinds)
        for (int i = 0; i < kEach; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost("127.0.0.1", server.port());
            ASSERT_TRUE(socket->waitForConnected(2000));
            socket->write(kind.head);
            slow.push_back(std::move(socket));
            kindOf.push_back(&kind);
        }
    ASSERT_TRUE(waitForQuiet()); // every head is in
    std::vector<QByteArray> told(slow.size());
    ASSERT_TRUE(waitUntil([&] {
        bool all = true;
        for (std::size_t i = 0; i < slow.size(); ++i)
            all = (told[i] += slow[i]->readAll()).size() >= qsizetype(std::strlen(kindOf[i]->told)) && all;
        return all;
    }));

    const QByteArray picture = "--XyZ\r\nContent-Disposition: form-data; name=\"img\"; filename=\"a.jpg\"\r\nContent-Type: "
                               "image/jpeg\r\n\r\n" + QByteArray(256 * 1024, 'p') + "\r\n--XyZ--\r\n";
    const QByteArray ordinary = "POST /mobile.do?act=up HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: "
                                "multipart/form-data; boundary=XyZ\r\nContent-Length: " + QByteArray::number(picture.size())
                                + "\r\n\r\n" + picture;
    // A byte a round from each slow body, and an upload beside them.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (const auto &socket : slow)
            socket->write("-");
        const Exchange e = sendAndCollect(server.port(), ordinary);
        EXPECT_TRUE(e.received.startsWith("HTTP/1.1 200")) << e.received.left(60).constData();
    }
    ASSERT_EQ(server->requestsFor("up").size(), 3u);
    EXPECT_EQ(server->requestsFor("up").back().form.size(), 1);
    // The slow ones are still being read, told nothing more.
    for (std::size_t i = 0; i < slow.size(); ++i) {
        SCOPED_TRACE(kindOf[i]->name);
        told[i] += slow[i]->readAll();
        EXPECT_EQ(slow[i]->state(), QAbstractSocket::ConnectedState);
        EXPECT_EQ(told[i], kindOf[i]->told);
    }
    EXPECT_EQ(server->requestsFor("slow").size(), 0u);
}

// A body of a declared length takes its memory once, not growing as it fills, and once answered
// its memory serves the next body (when the record keeps no bodies): back to back on one
// connection, each body takes new memory or a former one's, and at least one reuses.
TEST(SampleServerHttp, ABodyOfADeclaredLengthTakesItsMemoryOnceAndPassesItOn)
{
    TestServer server;
    server->setRecordBound(64 * 1024); // no bodies kept
    server->script("", sample::Reply::json({{"status", "200"}}));
    constexpr int kBodies = 8;
    const QByteArray body(1024 * 1024, 'b');
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(socket.waitForConnected(2000));
    for (int i = 0; i < kBodies; ++i) {
        SCOPED_TRACE(i);
        socket.write("POST /mobile.do?act=up HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(body.size())
                     + "\r\n\r\n");
        for (qsizetype at = 0; at < body.size(); at += 16 * 1024) // in pieces, each handed over as it comes
            socket.write(body.mid(at, 16 * 1024));
        QByteArray answer;
        ASSERT_TRUE(waitUntil([&] { return (answer += socket.readAll()).endsWith(R"({"status":"200"})"); }, 30000));
    }
    const sample::SampleServer::BodyMemory memory = server->bodyMemory();
    EXPECT_EQ(memory.allocations + memory.reuses, quint64(kBodies)) << memory.allocations << " allocations";
    EXPECT_GE(memory.reuses, 1u);
}

// A chunk line (its size and extensions) longer than the library's read buffer can hold beside the
// head is answered 400 at once, and the server spends no core on it while the library closes the
// connection, whether the client waits or has gone. A long line the buffer holds is read.
TEST(SampleServerHttp, AChunkLineTheLibraryCannotHoldIsRefusedAtOnce)
{
    TestServer server;
    server->script("", sample::Reply::json({{"status", "200"}}));
    const QByteArray head = "POST /mobile.do?act=up HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray rest = "\r\nhello\r\n0\r\n\r\n";
    struct Case {
        const char *name;
        QByteArray line;
        bool leaves; // the client closes right after sending
        const char *statusLine;
    };
    const Case cases[] = {
        {"a long extension", "5;" + QByteArray(70000, 'e'), false, "HTTP/1.1 400"},
        {"a long size of leading zeros", QByteArray(70000, '0') + "5", false, "HTTP/1.1 400"},
        {"a long extension, its client gone", "5;" + QByteArray(70000, 'e'), true, nullptr},
        {"an extension the buffer holds", "5;" + QByteArray(30000, 'e'), false, "HTTP/1.1 200"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        const int descriptors = openDescriptors();
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", server.port());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(head + c.line + rest);
        if (c.leaves) {
            ASSERT_TRUE(waitUntil([&] { return socket.bytesToWrite() == 0; }));
            socket.close();
        } else {
            QByteArray answer;
            ASSERT_TRUE(waitUntil([&] { return (answer += socket.readAll()).contains("\r\n\r\n"); }, 5000));
            EXPECT_TRUE(answer.startsWith(c.statusLine)) << answer.left(60).constData();
            EXPECT_EQ(server->requests().size(), QByteArray(c.statusLine) == "HTTP/1.1 200" ? 1u : 0u);
            socket.close();
        }
        // The server lets the connection go, taking no core meanwhile.
        EXPECT_TRUE(waitUntil([&] { return openDescriptors() <= descriptors; }, 10000));
        const double cpu = cpuSeconds() - cpuBefore;
        EXPECT_LT(cpu, 0.1 + 0.5 * double(wall.elapsed()) / 1000) << cpu << " s of CPU in " << wall.elapsed() << " ms";
    }
    const Exchange after = sendAndCollect(server.port(), "GET /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(after.received.startsWith("HTTP/1.1 200")) << after.received.left(60).constData();
}

// The parts of a form are the body's own bytes, not copies of them.
TEST(SampleServerHttp, FormPartsShareTheBodysBytes)
{
    TestServer server;
    server->script("", sample::Reply::json({{"status", "200"}}));
    const QByteArray picture(200 * 1024, 'p');
    const QByteArray form = "--XyZ\r\nContent-Disposition: form-data; name=\"id\"\r\n\r\n7\r\n--XyZ\r\nContent-Disposition: "
                            "form-data; name=\"img\"; filename=\"a.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n"
                            + picture + "\r\n--XyZ--\r\n";
    const Exchange e = sendAndCollect(server.port(), "POST /mobile.do?act=up HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                                     "Content-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: "
                                                     + QByteArray::number(form.size()) + "\r\n\r\n" + form);
    ASSERT_TRUE(e.received.startsWith("HTTP/1.1 200")) << e.received.left(60).constData();
    ASSERT_EQ(server->requests().size(), 1u);
    const sample::Request &r = server->requests().back();
    ASSERT_TRUE(r.formRead);
    ASSERT_EQ(r.form.size(), 2);
    EXPECT_EQ(r.form[0].data, "7");
    EXPECT_EQ(r.form[1].data, picture);
    EXPECT_EQ(r.form[1].fileName, "a.jpg");
    for (const sample::FormPart &part : r.form) {
        SCOPED_TRACE(part.name.toStdString());
        EXPECT_GE(part.data.constData(), r.body.constData());
        EXPECT_LE(part.data.constData() + part.data.size(), r.body.constData() + r.body.size());
    }
}

// A body declared past 16 MB is refused with 413 and its envelope before any of it is read (an
// upload asking to continue is not invited), and chunks are refused as they pass 16 MB; the
// connection then closes. It was read whole and answered 200 with "500" inside.
TEST(SampleServerHttp, ABodyPastSixteenMegabytesIsRefusedBeforeItIsRead)
{
    TestServer server;
    server->script("", sample::Reply::json({{"status", "200"}}));
    constexpr qint64 kPast = 16 * 1024 * 1024 + 1;
    const QByteArray head = "POST /mobile.do?act=up HTTP/1.1\r\nHost: x\r\n";
    struct Case {
        const char *name;
        QByteArray sent;
    };
    const QByteArray chunk(1024 * 1024, 'c');
    QByteArray chunks = head + "Transfer-Encoding: chunked\r\n\r\n";
    for (qint64 at = 0; at < kPast; at += chunk.size())
        chunks += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    const Case cases[] = {
        {"a length", head + "Content-Length: " + QByteArray::number(kPast) + "\r\n\r\n"},
        {"a length, asking to continue",
         head + "Expect: 100-continue\r\nContent-Length: " + QByteArray::number(kPast) + "\r\n\r\n"},
        {"chunks", chunks},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Exchange e = sendAndCollect(server.port(), c.sent, 10000);
        EXPECT_TRUE(e.closed);
        EXPECT_TRUE(e.received.startsWith("HTTP/1.1 413")) << e.received.left(60).constData();
        EXPECT_TRUE(e.received.contains(R"("status":"413")")) << e.received.right(80).constData();
    }
    EXPECT_EQ(server->requestsFor("up").size(), 0u);
    // 16 MB itself is read.
    const QByteArray largest(16 * 1024 * 1024, 'u');
    const Exchange read = sendAndCollect(server.port(), head + "Connection: close\r\nContent-Length: "
                                                            + QByteArray::number(largest.size()) + "\r\n\r\n" + largest,
                                         30000);
    EXPECT_TRUE(read.received.startsWith("HTTP/1.1 200")) << read.received.left(60).constData();
}

// With the bound full of uploads, a request whose parsed query holds less than 4 KB is answered,
// one past 4 KB refused (503) until the uploads let go: the query counts past an allowance of 4 KB,
// so that a plain request is answered whatever the uploads hold. A query counts its characters
// twice (UTF-16) and about 200 bytes a pair: "act=q&v=" and 1,500 characters about 3.4 KB, with
// 2,500 characters about 5.4 KB.
TEST(SampleServerHttp, WithTheBoundFullAQueryIsAnsweredWithinFourKilobytes)
{
    TestServer server;
    server->setAction("q", [](const sample::Request &) { return sample::Reply::json({{"status", "200"}}); });
    constexpr qint64 kBound = 64 * 1024 * 1024;
    constexpr qint64 kConnectionMemory = 64 * 1024;
    // Four chunked bodies of 16 MB less their connection's 64 KB, not ended: the bound, whole.
    const QByteArray piece(16 * 1024 * 1024 - kConnectionMemory, 'u');
    QTcpSocket holders[4];
    for (QTcpSocket &socket : holders) {
        socket.connectToHost("127.0.0.1", server.port());
        socket.write("POST /mobile.do?act=up HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                     + QByteArray::number(piece.size(), 16) + "\r\n");
        socket.write(piece);
        socket.write("\r\n");
    }
    ASSERT_TRUE(waitUntil([&] { return server->heldBytes() == kBound; }, 30000)) << server->heldBytes();
    const auto get = [&](qsizetype characters) {
        const QByteArray value = characters > 0 ? "&v=" + QByteArray(characters, 'v') : QByteArray();
        return sendAndCollect(server.port(), "GET /mobile.do?act=q" + value + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            .received;
    };
    struct Case {
        const char *name;
        qsizetype characters;
        const char *statusLine;
    };
    const Case cases[] = {
        {"a plain request", 0, "HTTP/1.1 200"},
        {"a query of 1,500 characters", 1500, "HTTP/1.1 200"},
        {"a query of 2,500 characters", 2500, "HTTP/1.1 503"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray answer = get(c.characters);
        EXPECT_TRUE(answer.startsWith(c.statusLine)) << answer.left(60).constData();
    }
    EXPECT_EQ(server->heldBytes(), kBound); // what the answers held is let go

    // The uploads let go: the long query is answered.
    for (QTcpSocket &socket : holders)
        socket.abort();
    ASSERT_TRUE(waitUntil([&] { return server->heldBytes() == 0; }, 30000)) << server->heldBytes();
    const QByteArray answer = get(2500);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.left(60).constData();
}

// A reply's own body counts against the bound while it is being sent, past the same 4 KB: eight
// replies of 8 MB that their clients do not read hold the bound of 64 MB, so an upload is refused
// (503) while a plain request is answered; once their clients go, the upload is read. (A reply
// counted nothing: with replies in flight the uploads beside them took the bound again.)
TEST(SampleServerHttp, RepliesBeingSentCountAgainstTheBound)
{
    TestServer server;
    constexpr qsizetype kReply = 8 * 1024 * 1024;
    constexpr int kReaders = 8;
    qint64 replyCapacity = 0;
    server->setAction("big", [&](const sample::Request &) {
        QByteArray body(kReply, 'b');
        replyCapacity = body.capacity();
        return sample::Reply::raw(body, "application/octet-stream");
    });
    server->setAction("a", [](const sample::Request &) { return sample::Reply::json({{"status", "200"}}); });
    std::vector<int> readers;
    for (int i = 0; i < kReaders; ++i) {
        const int fd = connectBlocking(server.port(), 4096); // a shut window soon: the reply stays the server's
        ASSERT_GE(fd, 0);
        readers.push_back(fd);
        const QByteArray request = "GET /mobile.do?act=big HTTP/1.1\r\nHost: x\r\n\r\n";
        ASSERT_EQ(::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
    }
    ASSERT_TRUE(waitUntil([&] {
        return server->requestsFor("big").size() == std::size_t(kReaders)
               && std::all_of(readers.begin(), readers.end(), [](int fd) { return !peek(fd).isEmpty(); });
    }));
    // Each counts its body less 4 KB, nothing else being under way.
    EXPECT_EQ(server->heldBytes(), kReaders * (replyCapacity - 4 * 1024));

    const QByteArray upload = "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nConnection: close\r\n\r\nx";
    const QByteArray plain = "GET /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    const Exchange refused = sendAndCollect(server.port(), upload);
    EXPECT_TRUE(refused.received.startsWith("HTTP/1.1 503")) << refused.received.left(60).constData();
    const Exchange answered = sendAndCollect(server.port(), plain);
    EXPECT_TRUE(answered.received.startsWith("HTTP/1.1 200")) << answered.received.left(60).constData();

    for (int fd : readers)
        ::close(fd);
    ASSERT_TRUE(waitUntil([&] { return server->heldBytes() == 0; })) << server->heldBytes();
    const Exchange read = sendAndCollect(server.port(), upload);
    EXPECT_TRUE(read.received.startsWith("HTTP/1.1 200")) << read.received.left(60).constData();
}

// A full server answers every newcomer waiting in the kernel's queue in the turn that finds them: a
// turn takes 64 newcomers to the library and refuses on (up to 1,024), so 300 newcomers all have
// their 503 after one turn of the server's loop. With the refusals counted among the 64, the rest
// waited for later turns, behind whatever those did for the connections the server has.
TEST(SampleServerHttp, AFullServerRefusesEveryWaitingNewcomerInOneTurn)
{
    // The connection limit from a descriptor limit of 400: less the 160 kept spare, halved.
    constexpr int kLimit = (400 - 160) / 2;
    constexpr int kNewcomers = 300;
    rlimit before{};
    ::getrlimit(RLIMIT_NOFILE, &before);
    rlimit low = before;
    low.rlim_cur = 400;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    sample::SampleServer server;
    server.script("", [] {
        sample::Reply r = sample::Reply::json({{"status", "200"}});
        r.held = true; // whole requests being answered: none makes room for a newcomer
        return r;
    }());
    const quint16 port = server.listenLocal(0);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    ASSERT_NE(port, 0);

    std::vector<int> fillers;
    const QByteArray request = "GET /mobile.do?act=a HTTP/1.1\r\nHost: x\r\n\r\n";
    for (int i = 0; i < kLimit; ++i) {
        const int fd = connectBlocking(port);
        ASSERT_GE(fd, 0);
        fillers.push_back(fd);
        ASSERT_EQ(::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
    }
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == std::size_t(kLimit); }, 30000));

    // The newcomers connect while the server's loop stands still: they wait in the kernel's queue.
    std::vector<int> newcomers;
    for (int i = 0; i < kNewcomers; ++i) {
        const int fd = connectBlocking(port);
        ASSERT_GE(fd, 0);
        newcomers.push_back(fd);
    }
    QDeadlineTimer queued(5000);
    while (acceptQueue(port) < kNewcomers && !queued.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(acceptQueue(port), kNewcomers);

    // The loop turns until the first is answered, and no more: by then each has its answer.
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(newcomers.begin(), newcomers.end(), [](int fd) { return !peek(fd).isEmpty(); });
    }));
    const auto refused = std::count_if(newcomers.begin(), newcomers.end(),
                                       [](int fd) { return peek(fd).startsWith("HTTP/1.1 503"); });
    EXPECT_EQ(refused, kNewcomers);
    for (int fd : newcomers)
        ::close(fd);
    for (int fd : fillers)
        ::close(fd);
}

// A client that sends part of a request and closes its side is seen at once, whatever part of the
// request it sent, also when all of it came before the server took the connection: its connection
// is closed long before any bound (a minute here) would close it. It was held 15 s (part of a
// request line) or 30 s (part of a head).
TEST(SampleServerHttp, AClientThatLeavesMidRequestIsClosedAtOnce)
{
    sample::SampleServer server;
    server.script("", sample::Reply::json({{"status", "200"}}));
    server.setTimeouts(60000, 60000, 60000);
    ASSERT_NE(server.listenLocal(0), 0);
    const QByteArray parts[] = {
        "",
        "GET /mobile.do?act=a HT",
        "GET /mobile.do?act=a&q=" + QByteArray(3000, 'q'),
        "GET /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nX-",
        "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n0123456789",
        "POST /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n01234",
    };
    // Sent and ended before the server's loop runs: it takes each connection with all of it there.
    std::vector<int> clients;
    for (const QByteArray &part : parts) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server.port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ASSERT_EQ(::send(fd, part.constData(), size_t(part.size()), MSG_NOSIGNAL), part.size());
        ::shutdown(fd, SHUT_WR);
        clients.push_back(fd);
    }
    QElapsedTimer timer;
    timer.start();
    std::vector<bool> closed(clients.size());
    EXPECT_TRUE(waitUntil([&] {
        for (std::size_t i = 0; i < clients.size(); ++i) {
            char c;
            closed[i] = closed[i] || ::recv(clients[i], &c, 1, MSG_DONTWAIT) == 0;
        }
        return std::all_of(closed.begin(), closed.end(), [](bool b) { return b; });
    }, 5000));
    std::printf("%zu requests left part-sent: closed in %lld ms\n", clients.size(), timer.elapsed());
    for (std::size_t i = 0; i < clients.size(); ++i) {
        EXPECT_TRUE(closed[i]) << parts[i].left(40).constData();
        ::close(clients[i]);
    }
    EXPECT_EQ(server.requests().size(), 0u);
}

// A form not well formed is refused with 400 and its envelope before any action sees it, a form of
// more than 32 parts with 413, whatever the action; and what splitting a form holds counts against
// the server's bound while its action runs, besides its body and its connection's 64 KB.
TEST(SampleServerHttp, FormsAreRefusedOrCountedBeforeTheirAction)
{
    TestServer server;
    qint64 heldDuringAction = -1;
    server->setAction("form", [&](const sample::Request &) {
        heldDuringAction = server->heldBytes();
        return sample::Reply::json({{"status", "200"}});
    });
    const auto part = [](const QByteArray &name, const QByteArray &value) {
        return "--XyZ\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    const auto post = [&](const QByteArray &body) {
        return sendAndCollect(server.port(), "POST /mobile.do?act=form HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                             "Content-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: "
                                                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    };
    struct Case {
        const char *name;
        QByteArray body;
        const char *status;
    };
    const Case cases[] = {
        {"no closing boundary", part("a", "1"), "400"},
        {"a head line without a colon", "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\nbroken\r\n\r\n1\r\n--XyZ--\r\n",
         "400"},
        {"a part without a name", "--XyZ\r\nContent-Disposition: form-data\r\n\r\n1\r\n--XyZ--\r\n", "400"},
        {"33 parts", part("a", "1").repeated(33) + "--XyZ--\r\n", "413"},
        {"32 parts", part("a", "1").repeated(32) + "--XyZ--\r\n", "200"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heldDuringAction = -1;
        const Exchange e = post(c.body);
        EXPECT_TRUE(e.received.startsWith("HTTP/1.1 " + QByteArray(c.status))) << e.received.left(60).constData();
        EXPECT_TRUE(e.received.contains(R"("status":")" + QByteArray(c.status) + '"')) << e.received.right(80).constData();
        EXPECT_EQ(heldDuringAction >= 0, QByteArray(c.status) == "200");
    }

    // 32 parts of 900-character names: their records hold at least 32 x 1,800 bytes.
    const QByteArray body = part(QByteArray(900, 'n'), "1").repeated(32) + "--XyZ--\r\n";
    heldDuringAction = -1;
    EXPECT_TRUE(post(body).received.startsWith("HTTP/1.1 200"));
    EXPECT_GE(heldDuringAction, body.size() + 64 * 1024 + 32 * 1800);
    EXPECT_EQ(server->heldBytes(), 0); // all of it let go once answered
}
