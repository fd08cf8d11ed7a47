#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace testing_support {

// A server on 127.0.0.1 on a thread of its own that answers with bytes as they stand, for the
// replies no well-behaved server gives: a connection closed without an answer, a redirect to
// anywhere, a compressed body that never ends. It keeps writing while the main thread is busy,
// and counts what arrived and what it got out.
class RawHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        QByteArray head; // request line and headers
        QByteArray header(const QByteArray &name) const
        {
            for (const QByteArray &line : head.split('\n')) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                    return line.mid(colon + 1).trimmed();
            }
            return {};
        }
    };
    // What a request is answered with: `bytes`, then `repeat` again and again until the client
    // hangs up; then the connection closes. Nothing at all: it closes without an answer.
    struct Answer {
        QByteArray bytes;
        QByteArray repeat;
    };
    using Script = std::function<Answer(const Request &)>; // runs on the server's thread

    explicit RawHttpServer(Script script) : script_(std::move(script))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(listener_, 16) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        ::fcntl(listener_, F_SETFL, O_NONBLOCK);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~RawHttpServer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        for (const Client &c : clients_)
            ::close(c.fd);
        ::close(listener_);
    }

    quint16 port() const { return port_; }
    QString url(const QString &target) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(target); }
    QList<Request> requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int requestCount() const { return int(requests().size()); }
    int connectionCount() const { return connections_; }
    qint64 bytesSent() const { return sent_; }

private:
    struct Client {
        int fd = -1;
        QByteArray in;
        QByteArray out;
        QByteArray repeat;
        bool answered = false;
    };

    void run()
    {
        while (!stop_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (const Client &c : clients_)
                fds.push_back({c.fd, short(c.answered ? POLLOUT : POLLIN), 0});
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept(listener_, nullptr, nullptr);
                if (fd >= 0) {
                    ::fcntl(fd, F_SETFL, O_NONBLOCK);
                    clients_.push_back({fd, {}, {}, {}, false});
                    ++connections_;
                }
            }
            std::vector<Client> open;
            for (std::size_t i = 0; i < clients_.size() && i + 1 < fds.size(); ++i) {
                Client &c = clients_[i];
                const short revents = fds[i + 1].revents;
                const bool keep = revents == 0 || (c.answered ? write(c) : read(c));
                if (keep)
                    open.push_back(c);
                else
                    ::close(c.fd);
            }
            for (std::size_t i = fds.size() - 1; i < clients_.size(); ++i)
                open.push_back(clients_[i]); // accepted in this round
            clients_ = std::move(open);
        }
    }

    // False once the connection is to close.
    bool read(Client &c)
    {
        char buffer[16384];
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        c.in.append(buffer, n);
        const qsizetype end = c.in.indexOf("\r\n\r\n");
        if (end < 0)
            return true;
        Request request;
        request.head = c.in.left(end);
        const QByteArrayList line = request.head.left(request.head.indexOf("\r\n")).split(' ');
        request.method = line.value(0);
        request.target = line.value(1);
        if (c.in.size() < end + 4 + request.header("Content-Length").toLongLong())
            return true; // the body is still coming
        {
            std::lock_guard lock(mutex_);
            requests_.append(request);
        }
        const Answer answer = script_(request);
        if (answer.bytes.isEmpty() && answer.repeat.isEmpty())
            return false; // closed without an answer
        c.answered = true;
        c.out = answer.bytes;
        c.repeat = answer.repeat;
        return true;
    }

    bool write(Client &c)
    {
        if (c.out.isEmpty()) {
            if (c.repeat.isEmpty()) {
                ::shutdown(c.fd, SHUT_WR);
                return false;
            }
            c.out = c.repeat;
        }
        const ssize_t n = ::send(c.fd, c.out.constData(), size_t(c.out.size()), MSG_NOSIGNAL);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        c.out.remove(0, n);
        sent_ += n;
        return true;
    }

    Script script_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::vector<Client> clients_; // the server's thread only
    mutable std::mutex mutex_;
    QList<Request> requests_;
    std::atomic<int> connections_{0};
    std::atomic<qint64> sent_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace testing_support
