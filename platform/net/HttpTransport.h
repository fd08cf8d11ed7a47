#pragma once

#include "platform/net/HttpRequest.h"

#include <QString>

#include <functional>
#include <memory>

namespace plat {

// The wire under HttpClient, as the network module gives it. The module (a shared library
// holding the Qt Network code) is loaded when the first request goes out, after the app's first
// frame, so that the app does not load the network stack before it. Only Qt Core types cross
// this line. Main thread only.

// One request on the wire. Destroying it stops the transfer; no event comes afterwards. The
// transport holds at most kReadBufferBytes of a reply that has not been read: while the main
// thread lags, the network thread stops reading the socket, so a long or endless reply cannot
// pile up in memory before its reader sees it and stops it.
inline constexpr qint64 kReadBufferBytes = 512 * 1024;

class HttpExchange {
public:
    struct Events {
        std::function<void()> readyRead; // more of the body can be read
        std::function<void()> finished;  // the reply is complete, or failed
        std::function<void()> sent;      // more of the request went out
    };

    virtual ~HttpExchange() = default;
    // The reply's announced Content-Length; -1 when none came (yet).
    virtual qint64 announcedLength() const = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray readAll() = 0;
    // 0 until a status line came.
    virtual int statusCode() const = 0;
    virtual QByteArray replyHeader(const QByteArray &name) const = 0;
    // Whether the transfer failed (refused, dropped, host not found, ...), and why.
    virtual bool failed() const = 0;
    virtual QString errorString() const = 0;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default; // exchanges still alive get no more events
    virtual std::unique_ptr<HttpExchange> start(const HttpRequest &request, HttpExchange::Events events) = 0;
};

// The entry point the module exports: a new transport (one connection pool).
using HttpTransportFactory = HttpTransport *(*)();
inline constexpr char kHttpTransportFactoryName[] = "qorvane_http_transport";

} // namespace plat
