#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QUrl>

namespace plat {

// A request ready to run: method, URL with headers, and body.
struct HttpRequest {
    QByteArray method = "GET";
    QNetworkRequest request;
    QByteArray body;

    QUrl url() const { return request.url(); }
    QByteArray header(const QByteArray &name) const { return request.rawHeader(name); }
};

} // namespace plat
