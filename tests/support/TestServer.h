#pragma once

#include "tools/sample-server/SampleServer.h"

#include <memory>

namespace testing_support {

// The sample server in-process on a free port of 127.0.0.1, recording every request.
class TestServer {
public:
    TestServer();
    ~TestServer();

    sample::SampleServer &server() { return *server_; }
    sample::SampleServer *operator->() { return server_.get(); }
    QString baseUrl() const { return server_->baseUrl(); }
    quint16 port() const { return server_->port(); }

    // Waits until `count` requests have arrived (bounded).
    bool waitForRequests(std::size_t count, int timeoutMs = 5000);

private:
    std::unique_ptr<sample::SampleServer> server_;
};

} // namespace testing_support
