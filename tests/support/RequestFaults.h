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
// stall bound is back. Held, a 500 or a drop waits until release() (its connection open), so that
// taps that follow the first one land while it is still on its way; from then on they come at
// once.
class ScriptedFault {
public:
    enum class Timing { AtOnce, HeldUntilReleased };

    ScriptedFault(TestServer &server, const QString &act, RequestFault fault, Timing timing = Timing::AtOnce)
        : server_(server), act_(act)
    {
        switch (fault) {
        case RequestFault::Status500:
            reply_ = sample::Reply::raw("busy", "text/plain", 500);
            break;
        case RequestFault::Drop:
            reply_ = sample::Reply::drop();
            break;
        case RequestFault::Stall:
            http().setStallInterval(0.5);
            reply_ = sample::Reply::noAnswer();
            break;
        }
        sample::Reply scripted = reply_;
        scripted.held = timing == Timing::HeldUntilReleased && fault != RequestFault::Stall;
        server_->script(act_, scripted);
    }
    // The held fault goes out, and later requests get it at once.
    void release()
    {
        server_->script(act_, reply_);
        server_->releaseHeld();
    }
    ~ScriptedFault() { heal(); }
    ScriptedFault(const ScriptedFault &) = delete;
    ScriptedFault &operator=(const ScriptedFault &) = delete;

    void heal()
    {
        server_->clearScripts();
        server_->releaseHeld();
        http().setStallInterval(stall_);
    }

private:
    static plat::HttpClient &http() { return LQHttpClient::ShareLQHttpClient().http(); }
    TestServer &server_;
    QString act_;
    sample::Reply reply_;
    double stall_ = http().stallInterval();
};

} // namespace testing_support
