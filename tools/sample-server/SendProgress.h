#pragma once

#include <cstdint>
#include <optional>

namespace sample {

// The bytes of a TCP socket's sending that its peer has acknowledged (TCP_INFO's
// tcpi_bytes_acked); none when the socket cannot say.
std::optional<std::uint64_t> bytesAcked(int fd);

} // namespace sample
