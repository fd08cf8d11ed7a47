#include "tests/support/TestServer.h"

#include "tests/support/TestSupport.h"

namespace testing_support {

TestServer::TestServer() : server_(std::make_unique<sample::SampleServer>())
{
    server_->listenLocal(0);
}

TestServer::~TestServer() = default;

bool TestServer::waitForRequests(std::size_t count, int timeoutMs)
{
    return waitUntil([&] { return server_->requests().size() >= count; }, timeoutMs);
}

} // namespace testing_support
