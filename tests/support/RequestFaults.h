#pragma once

#include "net/LQHttpClient.h"
#include "platform/net/HttpClient.h"
#include "tests/support/TestServer.h"

#include <QString>

// How a server action fails in the failure tables: a 500, a connection dropped without an answer,
// or no answer at all, past the app client's stall bound (shortened to half a second while the
// fault lasts).
namespace testing_support {

enum class RequestFault { Status500, Drop, Stall };
inline constexpr int kRequestFaults = 3;

inline const char *faultName(RequestFault fault)
{
    switch (fault) {
    case RequestFault::Status500:
        return "500";
    case RequestFault::Drop:
        return "drop";
    case RequestFault::Stall:
        return "no answer past the stall bound";
    }
    return "";
}

// The fault on one action while it lives, or until heal(): then the server answers again and the
// stall bound is back. A 500 or a drop can come `delayMs` after the request, so that taps that
// follow the first one land while it is still on its way.
class ScriptedFault {
public:
    ScriptedFault(TestServer &server, const QString &act, RequestFault fault, int delayMs = 0) : server_(server)
    {
        const auto late = [delayMs](sample::Reply reply) {
            reply.delayMs = delayMs;
            return reply;
        };
        switch (fault) {
        case RequestFault::Status500:
            server_->script(act, late(sample::Reply::raw("busy", "text/plain", 500)));
            break;
        case RequestFault::Drop:
            server_->script(act, late(sample::Reply::drop()));
            break;
        case RequestFault::Stall:
            http().setStallInterval(0.5);
            server_->script(act, sample::Reply::noAnswer());
            break;
        }
    }
    ~ScriptedFault() { heal(); }
    ScriptedFault(const ScriptedFault &) = delete;
    ScriptedFault &operator=(const ScriptedFault &) = delete;

    void heal()
    {
        server_->clearScripts();
        http().setStallInterval(stall_);
    }

private:
    static plat::HttpClient &http() { return LQHttpClient::ShareLQHttpClient().http(); }
    TestServer &server_;
    double stall_ = http().stallInterval();
};

} // namespace testing_support
