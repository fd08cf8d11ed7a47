// Load test of the sample server over loopback: a fixed number of small requests (10,000 by
// default, or the first argument) on one kept-alive connection, then 1,000 HTTP/1.0 requests each
// on its own connection, which the server must close. Stops by itself after the count or 120 s.
// Prints the latency percentiles of each phase and the process's resident memory before and after.
// With "--uploads [connections] [bodies]" it measures uploads instead: that many connections (4
// by default) each send that many 1 MiB bodies (800) back to back, each answered before the next;
// it prints the bytes a second of all of them together.
// The server runs as the stand-alone program does (bounded request record) on its own thread;
// the client is a plain blocking socket.
// With "--programs PROGRAM..." it runs loads of many clients against each sample-server program
// named (a build of each commit compared, in turn, a fresh state folder each): clients sending
// requests back to back, a burst, slow heads beside honest requests, long queries, a picture not
// read, simultaneous forms. It prints, for each, how many clients were answered (or refused) within
// a second, the slowest first answer of a crowd and the program's resident memory.
#include "tests/support/LoopbackSocket.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SeedActions.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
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

int connectTo(quint16 port) { return testing_support::connectLoopback(port, 0, 2); }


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
                if (!testing_support::exchangeHttp(fd, request, buffer)) {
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

long statusKB(qint64 pid, const char *key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').first().toLong();
    return -1;
}

// One client of a load: what it sends, what came back, and when its first answer (or the server's
// close) came.
struct Client {
    int fd = -1;
    std::string out;
    std::size_t sent = 0;
    std::string in;
    Clock::time_point start;
    double firstMs = -1; // its first status line (or close), from its start
    bool closed = false;
    int answers = 0;
    std::string status; // of its first answer
};

int openClient(quint16 port)
{
    const int fd = connectTo(port);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Drives the clients for `seconds`: each sends its bytes; with `again`, a client answered sends
// them once more (back to back). `read` false leaves what the server sends unread.
void drive(std::vector<Client> &clients, double seconds, bool again, bool read = true)
{
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<pollfd> fds(clients.size());
    while (Clock::now() < end) {
        for (std::size_t i = 0; i < clients.size(); ++i) {
            Client &c = clients[i];
            fds[i] = {c.fd, short((c.sent < c.out.size() ? POLLOUT : 0) | (read ? POLLIN : 0)), 0};
            if (c.fd < 0 || c.closed)
                fds[i].fd = -1;
        }
        if (::poll(fds.data(), nfds_t(fds.size()), 50) <= 0)
            continue;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            Client &c = clients[i];
            if (fds[i].revents & POLLOUT) {
                const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
                if (n > 0)
                    c.sent += std::size_t(n);
            }
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char chunk[16384];
            const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                c.closed = true;
            } else {
                c.in.append(chunk, std::size_t(n));
            }
            if (c.firstMs < 0 && (c.closed || c.in.find("\r\n\r\n") != std::string::npos)) {
                c.firstMs = std::chrono::duration<double, std::milli>(Clock::now() - c.start).count();
                c.status = c.in.substr(0, 12);
            }
            // A whole answer (by its length): the next request, back to back.
            const std::size_t head = c.in.find("\r\n\r\n");
            if (head == std::string::npos)
                continue;
            const std::size_t at = c.in.find("Content-Length: ");
            const std::size_t length = at < head ? std::stoul(c.in.substr(at + 16)) : 0;
            if (c.in.size() < head + 4 + length)
                continue;
            ++c.answers;
            c.in.erase(0, head + 4 + length);
            if (again && !c.closed)
                c.sent = 0;
        }
    }
}

std::vector<Client> openClients(quint16 port, int count, const std::string &request)
{
    std::vector<Client> clients(std::size_t(std::max(0, count)));
    for (Client &c : clients) {
        c.fd = openClient(port);
        c.out = request;
        c.start = Clock::now();
    }
    return clients;
}

void closeClients(std::vector<Client> &clients)
{
    for (Client &c : clients)
        if (c.fd >= 0)
            ::close(c.fd);
    clients.clear();
}

int within(const std::vector<Client> &clients, double ms)
{
    return int(std::count_if(clients.begin(), clients.end(), [&](const Client &c) { return c.firstMs >= 0 && c.firstMs <= ms; }));
}

int startingWith(const std::vector<Client> &clients, const char *status)
{
    return int(std::count_if(clients.begin(), clients.end(), [&](const Client &c) { return c.status.rfind(status, 0) == 0; }));
}

// A program started on a fresh state folder (with a 4 MiB picture under upload/), killed when done.
struct Program {
    QTemporaryDir data;
    QProcess process;
    quint16 port = 0;
    qint64 pid = 0;
    explicit Program(const QString &path)
    {
        QDir().mkpath(data.path() + "/state/upload");
        QFile picture(data.path() + "/state/upload/large.jpg");
        picture.open(QIODevice::WriteOnly);
        picture.write("\xff\xd8\xff\xe0" + QByteArray(4 * 1024 * 1024, 'p'));
        picture.close();
        static int turn = 0;
        const quint16 wanted = quint16(20000 + (::getpid() * 7 + turn++) % 20000);
        process.start(path, {"--port", QString::number(wanted), "--data", data.path() + "/state", "--log", data.path() + "/log"});
        process.setReadChannel(QProcess::StandardError);
        QByteArray said;
        while (!said.contains("listening") && process.waitForReadyRead(30000))
            said += process.readAllStandardError();
        if (said.contains("listening")) {
            port = wanted;
            pid = process.processId();
        } else {
            std::printf("%s did not start: %s\n", qPrintable(path), said.constData());
        }
    }
    ~Program()
    {
        process.kill();
        process.waitForFinished();
    }
    long residentMB() const { return statusKB(pid, "VmRSS:") / 1024; }
    long peakMB() const { return statusKB(pid, "VmHWM:") / 1024; }
};

// The loads against one program, each on a program of its own.
void loads(const QString &path)
{
    std::printf("%s\n", qPrintable(path));
    const std::string get = "GET /mobile.do?act=cates HTTP/1.1\r\nHost: x\r\n\r\n";
    std::string pairs;
    while (pairs.size() < 58 * 1024)
        pairs += "&a=b";
    // A crowd of plain GETs, sent back to back (each client asking again once answered) or once.
    const auto crowd = [&](int count, bool backToBack, const char *name) {
        Program p(path);
        auto clients = openClients(p.port, count, get);
        drive(clients, 5, backToBack);
        double slowest = 0;
        int answeredInASecond = 0;
        for (const Client &c : clients) {
            slowest = std::max(slowest, c.firstMs);
            answeredInASecond += c.firstMs >= 0 && c.firstMs <= 1000 && c.status.rfind("HTTP/1.1 200", 0) == 0 ? 1 : 0;
        }
        std::printf("  %s: %d answered or refused within 1 s (%d 200, %d 503; %d answered 200 within 1 s), %d within "
                    "5 s; the slowest first answer %.0f ms\n",
                    name, within(clients, 1000), startingWith(clients, "HTTP/1.1 200"),
                    startingWith(clients, "HTTP/1.1 503"), answeredInASecond, within(clients, 5000), slowest);
        closeClients(clients);
    };
    crowd(2000, true, "2,000 clients back to back");
    crowd(1100, false, "1,100 clients at once");
    {
        // Slow heads (a byte every second or so), then honest requests beside them.
        Program p(path);
        const std::string head = "GET /mobile.do?act=cates HTTP/1.1\r\nHost: x\r\nX-Slow: ";
        std::vector<Client> slow = openClients(p.port, 1100, head);
        drive(slow, 2, false, false);
        for (Client &c : slow)
            c.out += "a";
        std::vector<Client> honest = openClients(p.port, 50, get);
        for (int round = 0; round < 3; ++round) {
            drive(honest, 1, false);
            for (Client &c : slow)
                c.out += "a";
            drive(slow, 0.05, false, false);
        }
        std::printf("  50 requests beside 1,100 slow heads: %d answered or refused within 1 s (%d 200, %d 503)\n",
                    within(honest, 1000), startingWith(honest, "HTTP/1.1 200"), startingWith(honest, "HTTP/1.1 503"));
        closeClients(slow);
        closeClients(honest);
    }
    {
        Program p(path);
        const long before = p.residentMB();
        auto clients = openClients(p.port, 511, "GET /mobile.do?act=cates" + pairs + " HTTP/1.1\r\nHost: x\r\n\r\n");
        drive(clients, 20, false);
        std::printf("  511 GETs with a 58 KB query of tiny pairs: %d answered 200; resident %ld MB before, %ld MB after\n",
                    startingWith(clients, "HTTP/1.1 200"), before, p.residentMB());
        closeClients(clients);
    }
    {
        Program p(path);
        const long before = p.residentMB();
        auto clients = openClients(p.port, 500,
                                   "POST /mobile.do?act=cates" + pairs
                                       + " HTTP/1.1\r\nHost: x\r\nContent-Length: 15000000\r\n\r\nx");
        drive(clients, 5, false);
        std::printf("  500 POSTs of a 15 MB body awaited behind a 58 KB query: resident %ld MB before, %ld MB while they "
                    "wait (%d answered 503)\n",
                    before, p.residentMB(), startingWith(clients, "HTTP/1.1 503"));
        closeClients(clients);
    }
    {
        Program p(path);
        const long before = p.residentMB();
        auto clients = openClients(p.port, 200, "GET /upload/large.jpg HTTP/1.1\r\nHost: x\r\n\r\n");
        drive(clients, 3, false, false);
        std::printf("  200 clients asking for a 4 MiB picture, never reading: resident %ld MB before, %ld MB after\n", before,
                    p.residentMB());
        closeClients(clients);
    }
    {
        Program p(path);
        const std::string form = "--XyZ\r\nContent-Disposition: form-data; name=\"img\"; filename=\"a.jpg\"\r\n"
                                 "Content-Type: image/jpeg\r\n\r\n" + std::string(100 * 1024, 'p') + "\r\n--XyZ--\r\n";
        const long before = p.residentMB();
        auto clients = openClients(p.port, 1000,
                                   "POST /mobile.do?act=updateUserInfo HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                   "Content-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: "
                                       + std::to_string(form.size()) + "\r\n\r\n" + form);
        drive(clients, 10, false);
        const int refused = startingWith(clients, "HTTP/1.1 503");
        std::printf("  1,000 forms of 100 KB at once: %d read, %d answered 503; resident %ld MB before, at most %ld MB\n",
                    startingWith(clients, "HTTP/1.1 ") - refused, refused, before, p.peakMB());
        closeClients(clients);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && std::string(argv[1]) == "--programs") {
        QCoreApplication core(argc, argv);
        for (int i = 2; i < argc; ++i)
            loads(QString::fromLocal8Bit(argv[i]));
        return 0;
    }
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
        testing_support::exchangeHttp(fd, "GET /mobile.do?act=index&id=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", buffer);
    const long before = residentKB();

    Figures kept;
    for (int i = 0; i < count && Clock::now() < deadline; ++i) {
        const std::string request = "GET /mobile.do?act=index&id=" + std::to_string(i % 500)
                                    + "&user=" + std::string(i % 40, 'u') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        const auto start = Clock::now();
        if (testing_support::exchangeHttp(fd, request, buffer)) {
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
        const bool ok = c >= 0 && testing_support::exchangeHttp(c, "GET /mobile.do?act=index&id=1 HTTP/1.0\r\n\r\n", b) && closedByServer(c);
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
