#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

namespace plat {

// A request ready to run: method, URL with headers, and body.
struct HttpRequest {
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    QByteArray method = "GET";
    QUrl url;
    Headers headers; // names as given; one entry per name
    QByteArray body;
    // Sent at most once, on a connection of its own: never again by the transport, even when its
    // connection closes before the reply (which then fails it).
    bool sendOnce = false;

    // Sent at most once, on a connection of its own, and never again: a connection that closes
    // or fails before the whole reply fails the request (HttpExchange::failed()). For a request
    // that creates an order or moves money, which a second copy would repeat on the server.
    // Redirects are not followed (a 3xx is the reply's status) and a compressed reply is refused.
    bool sendOnce = false;

    // Where a redirect may lead. SameOrigin: only to the request's own scheme, host and port (a
    // server's actions). AnyHost: to any host over http or https, never from https down to http
    // (pictures, pages). Any other scheme (file:, data:, ...) is refused either way.
    enum class Redirects { SameOrigin, AnyHost };
    Redirects redirects = Redirects::SameOrigin;

    // The value of a header (names compare ignoring case); empty when there is none.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[k, v] : headers)
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
    // Sets a header, replacing one of the same name; a null value removes it.
    void setRawHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.removeIf([&](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
        if (!value.isNull())
            headers.append({name, value});
    }
};

} // namespace plat
