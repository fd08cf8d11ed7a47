#include "tests/support/TestServer.h"

#include "tests/support/TestSupport.h"
#include "tools/sample-server/SeedActions.h"

namespace testing_support {

TestServer::TestServer(Mode mode) : server_(std::make_unique<sample::SampleServer>())
{
    if (mode != Mode::Scripted) {
        dataDir_ = std::make_unique<QTemporaryDir>();
        QString error;
        if (!sample::installSeedActions(*server_, dataDir_->path(), sample::defaultSeedDir(), &error,
                                        mode == Mode::Demo))
            qFatal("seeded test server: %s", qPrintable(error));
    }
    server_->listenLocal(0);
}

TestServer::~TestServer() = default;

bool TestServer::waitForRequests(std::size_t count, int timeoutMs)
{
    return waitUntil([&] { return server_->requests().size() >= count; }, timeoutMs);
}

} // namespace testing_support
