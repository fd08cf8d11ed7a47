// The network module: HttpTransport over QNetworkAccessManager.
#include "platform/net/HttpTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

class QtHttpExchange : public plat::HttpExchange {
public:
    QtHttpExchange(QNetworkReply *reply, Events events) : reply_(reply)
    {
        // Set before the event loop turns, so that no byte is read past it.
        reply->setReadBufferSize(plat::kReadBufferBytes);
        // Signals go to a context owned here, so that none arrives once this is gone.
        QObject::connect(reply, &QNetworkReply::readyRead, &context_, std::move(events.readyRead));
        QObject::connect(reply, &QNetworkReply::finished, &context_, std::move(events.finished));
        QObject::connect(reply, &QNetworkReply::uploadProgress, &context_,
                         [sent = std::move(events.sent)](qint64, qint64) { sent(); });
    }
    ~QtHttpExchange() override
    {
        if (!reply_)
            return; // its manager went first
        QObject::disconnect(reply_, nullptr, &context_, nullptr);
        if (reply_->isRunning())
            reply_->abort();
        reply_->deleteLater();
    }

    qint64 announcedLength() const override
    {
        const QVariant length = reply_ ? reply_->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        return length.isValid() ? length.toLongLong() : -1;
    }
    qint64 bytesAvailable() const override { return reply_ ? reply_->bytesAvailable() : 0; }
    QByteArray readAll() override { return reply_ ? reply_->readAll() : QByteArray(); }
    int statusCode() const override
    {
        return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    }
    QByteArray replyHeader(const QByteArray &name) const override
    {
        return reply_ ? reply_->rawHeader(name) : QByteArray();
    }
    bool failed() const override { return !reply_ || reply_->error() != QNetworkReply::NoError; }
    QString errorString() const override
    {
        return reply_ ? reply_->errorString() : QStringLiteral("The connection was closed.");
    }

private:
    QPointer<QNetworkReply> reply_;
    QObject context_;
};

class QtHttpTransport : public plat::HttpTransport {
public:
    std::unique_ptr<plat::HttpExchange> start(const plat::HttpRequest &request,
                                              plat::HttpExchange::Events events) override
    {
        QNetworkRequest wire(request.url);
        for (const auto &[name, value] : request.headers)
            wire.setRawHeader(name, value);
        QNetworkReply *reply = request.method == "GET"
                                   ? manager_.get(wire)
                                   : manager_.sendCustomRequest(wire, request.method, request.body);
        return std::make_unique<QtHttpExchange>(reply, std::move(events));
    }

private:
    QNetworkAccessManager manager_;
};

} // namespace

extern "C" Q_DECL_EXPORT plat::HttpTransport *qorvane_http_transport()
{
    return new QtHttpTransport;
}
