#pragma once
// A raw client socket to a server of the test's own on 127.0.0.1, for tests and benches that
// drive the wire themselves.

#include <QtGlobal>

#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace testing_support {

// A blocking connection to `port`, made by the kernel whether or not the server's loop turns;
// `receiveBuffer` bytes of receive buffer when set (a client whose window soon shuts), and reads
// that give up after `readTimeoutSeconds` when set. -1 on failure.
inline int connectLoopback(quint16 port, int receiveBuffer = 0, int readTimeoutSeconds = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (readTimeoutSeconds > 0) {
        const timeval timeout{readTimeoutSeconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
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

// Sends one HTTP request on `fd` and reads its answer (by Content-Length) off `buffer`, which keeps
// what came after it; false on an error or a time-out.
inline bool exchangeHttp(int fd, const std::string &request, std::string &buffer)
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

} // namespace testing_support
