// Built apart from the other sources: the kernel's tcp_info, which has the acknowledged bytes,
// cannot share a unit with the C library's.
#include "tools/sample-server/SendProgress.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace sample {

std::optional<std::uint64_t> bytesAcked(int fd)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0
        || size < offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked)
        return std::nullopt;
    return info.tcpi_bytes_acked;
}

} // namespace sample
