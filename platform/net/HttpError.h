#pragma once

#include "platform/core/StringConstant.h"

#include <QByteArray>
#include <QString>

namespace plat {

// Why a request failed. Transport failures (no connection, a dropped connection, a time-out)
// are in TransportDomain; replies that came but were not accepted are in ResponseDomain.
struct HttpError {
    enum Code {
        TimedOut = 1,           // no complete reply within the time-out, or a stalled transfer
        ConnectionFailed = 2,   // refused, dropped, host not found, other transport errors
        BadStatus = 3,          // a status outside 200 to 299
        UnacceptableContentType = 4, // a JSON request answered with another content type
        BadJSON = 5,            // an accepted body that is not JSON
        TooLarge = 6,           // a reply longer than the client's bound
        Abandoned = 7,          // given up by its sender before it ended (HttpOperation::abandon)
    };

    static constexpr plat::StringConstant TransportDomain = u"plat.net.transport";
    static constexpr plat::StringConstant ResponseDomain = u"plat.net.response";

    QString domain;
    int code = 0;
    QString description;
    int httpStatus = 0; // the reply's status, 0 when none came
    // Whether any of the request had gone out on the wire when it failed.
    bool requestSent = false;
    // A refusal's body (BadStatus), within the client's reply bound; empty otherwise.
    QByteArray body {};

    // A request that went out and got no answer: no reply came, or not all of it (a time-out, a
    // stall, a connection dropped after sending). The server may have done what it asked. A
    // refusal before anything was sent, a status outside 2xx and a reply that came whole but
    // could not be taken are answers, not this.
    bool outcomeUnknown() const
    {
        return requestSent && domain == TransportDomain && (code == TimedOut || code == ConnectionFailed);
    }
};

} // namespace plat
