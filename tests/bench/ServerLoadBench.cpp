// Load test of the sample server over loopback: a fixed number of small requests (10,000 by
// default, or the first argument) on one kept-alive connection, then 1,000 HTTP/1.0 requests each
// on its own connection, which the server must close. Stops by itself after the count or 120 s.
// Prints the latency percentiles of each phase and the process's resident memory before and after.
// With "--uploads [connections] [bodies]" it measures uploads instead: that many connections (4
// by default) each send that many 1 MiB bodies (800) back to back, each answered before the next;
// it prints the bytes a second of all of them together.
// The server runs as the stand-alone program does (bounded request record) on its own thread;
// the client is a plain blocking socket.
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SeedActions.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

long residentKB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval timeout{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends one request and reads its reply (by Content-Length); false on an error or a time-out.
bool exchange(int fd, const std::string &request, std::string &buffer)
{
    if (::send(fd, request.data(), request.size(), 0) != ssize_t(request.size()))
        return false;
    char chunk[16384];
    for (;;) {
        const std::size_t end = buffer.find("\r\n\r\n");
        if (end != std::string::npos) {
            const std::size_t at = buffer.find("Content-Length: ");
            const std::size_t length = at < end ? std::stoul(buffer.substr(at + 16)) : 0;
            if (buffer.size() >= end + 4 + length) {
                buffer.erase(0, end + 4 + length);
                return true;
            }
        }
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buffer.append(chunk, std::size_t(n));
    }
}

// Whether the server closes the connection within the receive time-out.
bool closedByServer(int fd)
{
    char c;
    return ::recv(fd, &c, 1, 0) == 0;
}

struct Figures {
    int done = 0, failed = 0;
    std::vector<double> ms;
};

void report(const char *phase, Figures &f)
{
    std::sort(f.ms.begin(), f.ms.end());
    const auto at = [&](double p) { return f.ms.empty() ? 0.0 : f.ms[std::size_t(p * double(f.ms.size() - 1))]; };
    std::printf("%s: %d requests, %d failed; latency ms median %.3f, p95 %.3f, p99 %.3f, max %.3f\n", phase, f.done,
                f.failed, at(0.5), at(0.95), at(0.99), f.ms.empty() ? 0.0 : f.ms.back());
}

// `connections` threads each upload `bodies` bodies of `bytes` back to back; false when one failed.
bool uploads(quint16 port, int connections, int bodies, std::size_t bytes)
{
    const std::string request = "POST /mobile.do?act=up HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                                + std::to_string(bytes) + "\r\n\r\n" + std::string(bytes, 'u');
    std::atomic<int> failed = 0;
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c)
        threads.emplace_back([&] {
            std::string buffer;
            const int fd = connectTo(port);
            for (int i = 0; i < bodies && fd >= 0; ++i)
                if (!exchange(fd, request, buffer)) {
                    ++failed;
                    break;
                }
            if (fd < 0)
                ++failed;
            else
                ::close(fd);
        });
    for (std::thread &t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double mb = double(connections) * bodies * double(bytes) / 1e6;
    std::printf("uploads: %d connections x %d bodies of %zu bytes in %.3f s: %.0f MB/s; %d failed\n", connections,
                bodies, bytes, seconds, mb / seconds, failed.load());
    return failed == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool uploading = argc > 1 && std::string(argv[1]) == "--uploads";
    const int count = argc > 1 && !uploading ? std::max(1, std::atoi(argv[1])) : 10000;
    const auto deadline = Clock::now() + std::chrono::seconds(120);

    QTemporaryDir data;
    QThread thread;
    QObject context;
    context.moveToThread(&thread);
    thread.start();
    sample::SampleServer *server = nullptr;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            server = new sample::SampleServer;
            sample::installSeedActions(*server, data.path());
            server->setRecordBound(sample::SampleServer::kRecordBytes);
            server->script("up", sample::Reply::json({{"status", "200"}}));
            server->listenLocal(0);
        },
        Qt::BlockingQueuedConnection);
    const quint16 port = server->port();
    const auto stop = [&] {
        QMetaObject::invokeMethod(&context, [&] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    };
    if (uploading) {
        const bool ok = uploads(port, argc > 2 ? std::max(1, std::atoi(argv[2])) : 4,
                                argc > 3 ? std::max(1, std::atoi(argv[3])) : 800, 1024 * 1024);
        stop();
        return ok ? 0 : 1;
    }

    // A few requests first, so that the figures before are of a server that has started.
    Figures warm;
    std::string buffer;
    int fd = connectTo(port);
    for (int i = 0; i < 50; ++i)
        exchange(fd, "GET /mobile.do?act=index&id=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", buffer);
    const long before = residentKB();

    Figures kept;
    for (int i = 0; i < count && Clock::now() < deadline; ++i) {
        const std::string request = "GET /mobile.do?act=index&id=" + std::to_string(i % 500)
                                    + "&user=" + std::string(i % 40, 'u') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        const auto start = Clock::now();
        if (exchange(fd, request, buffer)) {
            kept.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            ++kept.done;
        } else {
            ++kept.failed;
            ::close(fd);
            fd = connectTo(port);
            buffer.clear();
        }
    }
    ::close(fd);
    const long after = residentKB();

    Figures closing;
    for (int i = 0; i < 1000 && Clock::now() < deadline; ++i) {
        const auto start = Clock::now();
        const int c = connectTo(port);
        std::string b;
        const bool ok = c >= 0 && exchange(c, "GET /mobile.do?act=index&id=1 HTTP/1.0\r\n\r\n", b) && closedByServer(c);
        if (ok) {
            closing.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            ++closing.done;
        } else {
            ++closing.failed;
        }
        if (c >= 0)
            ::close(c);
    }
    std::size_t recorded = 0;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            recorded = server->requests().size();
            delete server;
        },
        Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();

    report("kept-alive connection", kept);
    report("HTTP/1.0, closed by the server", closing);
    std::printf("resident memory: %ld KB before, %ld KB after %d requests (%+ld KB); %zu requests kept on record\n",
                before, after, kept.done, after - before, recorded);
    return kept.failed == 0 && closing.failed == 0 ? 0 : 1;
}
