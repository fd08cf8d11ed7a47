/*
 * Test-side wrappers around the sample server. RecordingServer's reads first wait for the app to
 * go quiet, so that requests still in flight are counted, unless the read is itself a wait's poll.
 * TestServer owns the RecordingServer. In Seeded or Demo mode it first installs seed state from a
 * fresh temporary folder, and in every mode it then listens locally. waitForRequests polls the
 * immediate reads.
 */
#include "tests/support/TestServer.h"

#include "tests/support/TestSupport.h"
#include "tools/sample-server/SeedActions.h"

#include <gtest/gtest.h>

namespace testing_support {

namespace {
// A read of the server waits for a quiet app, unless it is a wait's own poll.
void quietForRead()
{
    // insideAWait is checked first so that a read made from inside a wait's condition never starts
    // a nested waitForQuiet.
    if (!insideAWait() && !waitForQuiet())
        ADD_FAILURE() << "a read of the server's requests waited for a quiet app in vain (what still ran is printed above)";
}
} // namespace

const std::vector<sample::Request> &RecordingServer::requests()
{
    quietForRead();
    return requestsNow();
}

std::vector<sample::Request> RecordingServer::requestsFor(const QString &act)
{
    quietForRead();
    return requestsForNow(act);
}

void RecordingServer::clearRequests()
{
    quietForRead();
    SampleServer::clearRequests();
}

TestServer::TestServer(Mode mode) : server_(std::make_unique<RecordingServer>())
{
    if (mode != Mode::Scripted) {
        dataDir_ = std::make_unique<QTemporaryDir>();
        QString error;
        // The last argument is true only in Demo mode, which also gives the demo account its data.
        // A null state means seeding failed, and the run is aborted.
        state_ = sample::installSeedState(*server_, dataDir_->path(), sample::defaultSeedDir(), &error, mode == Mode::Demo);
        if (!state_)
            qFatal("seeded test server: %s", qPrintable(error));
    }
    // Port 0 lets the system choose a free port. port() and baseUrl() report the chosen one.
    server_->listenLocal(0);
}

TestServer::~TestServer() = default;

bool TestServer::waitForRequests(std::size_t count, int timeoutMs)
{
    // The poll reads requestsNow so it adds no quiet wait of its own. The test is `>=`, so extra
    // requests still count: a count of 2 is met by 3.
    return waitUntil([&] { return server_->requestsNow().size() >= count; }, timeoutMs);
}

} // namespace testing_support
