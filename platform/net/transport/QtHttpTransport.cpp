// The network module: HttpTransport over QNetworkAccessManager, and requests sent once over a
// connection of their own.
#include "platform/net/HttpTransport.h"
#include "platform/net/transport/OneShotExchange.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <zlib.h>

namespace {

// While a body is inflated, the raw bytes the reply holds, those taken from it and the inflated
// bytes not yet read share the read bound.
constexpr qint64 kRawChunkBytes = 64 * 1024;
constexpr qint64 kDecodedBytes = plat::kReadBufferBytes - 2 * kRawChunkBytes;

// A gzip or deflate body, inflated as far as its reader has room for: what it expands to is
// what the reader counts against its bound, however small the compressed bytes are.
class Inflater {
public:
    bool start(const QByteArray &coding)
    {
        gzip_ = coding == "gzip" || coding == "x-gzip";
        return gzip_ || coding == "deflate";
    }
    ~Inflater()
    {
        if (begun_)
            inflateEnd(&z_);
    }
    bool ended() const { return ended_; }
    bool begun() const { return begun_; }
    // Whether it may give more without new input: input left, or output held back when the
    // room ran out.
    bool hasMore() const { return !ended_ && begun_ && (z_.avail_in > 0 || outputFull_); }

    // Inflates from `input` (kept here until used up) into `out`, at most `room` bytes; false
    // when the stream cannot be read.
    bool inflateInto(QByteArray &input, QByteArray &out, qint64 room)
    {
        if (ended_) {
            input.clear(); // bytes past the stream's end are dropped
            return true;
        }
        if (!begun_) {
            if (input.isEmpty())
                return true;
            // "deflate" is meant to be zlib's format, but raw deflate is seen too.
            const bool zlibHead = input.size() >= 2 && (uchar(input[0]) & 0x0f) == 8
                                  && ((uchar(input[0]) << 8) | uchar(input[1])) % 31 == 0;
            if (inflateInit2(&z_, gzip_ ? 15 + 16 : zlibHead ? 15 : -15) != Z_OK)
                return false;
            begun_ = true;
        }
        pending_ = input;
        z_.next_in = reinterpret_cast<Bytef *>(pending_.data());
        z_.avail_in = uInt(pending_.size());
        const qsizetype before = out.size();
        out.resize(before + room);
        z_.next_out = reinterpret_cast<Bytef *>(out.data() + before);
        z_.avail_out = uInt(room);
        const int result = inflate(&z_, Z_NO_FLUSH);
        outputFull_ = z_.avail_out == 0;
        out.resize(out.size() - qsizetype(z_.avail_out));
        input = pending_.right(z_.avail_in);
        if (result == Z_STREAM_END)
            ended_ = true;
        return result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR;
    }

private:
    z_stream z_{};
    QByteArray pending_;
    bool gzip_ = false;
    bool begun_ = false;
    bool ended_ = false;
    bool outputFull_ = false;
};

class QtHttpExchange : public plat::HttpExchange {
public:
    QtHttpExchange(QNetworkReply *reply, Events events) : reply_(reply), events_(std::move(events))
    {
        // Set before the event loop turns, so that no byte is read past it.
        reply->setReadBufferSize(plat::kReadBufferBytes);
        // Signals go to a context owned here, so that none arrives once this is gone.
        QObject::connect(reply, &QNetworkReply::readyRead, &context_, [this] { onReadyRead(); });
        QObject::connect(reply, &QNetworkReply::finished, &context_, [this] { onFinished(); });
        QObject::connect(reply, &QNetworkReply::uploadProgress, &context_, [this](qint64, qint64) { call(events_.sent); });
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
        if (decoding_)
            return -1; // the length on the wire, not of the body
        const QVariant length = reply_ ? reply_->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        return length.isValid() ? length.toLongLong() : -1;
    }
    qint64 bytesAvailable() const override
    {
        if (decoding_)
            return decoded_.size();
        return reply_ ? reply_->bytesAvailable() : 0;
    }
    QByteArray readAll() override
    {
        if (!decoding_)
            return reply_ ? reply_->readAll() : QByteArray();
        QByteArray out = std::exchange(decoded_, QByteArray());
        if (!out.isEmpty() && !ended_) // room again: inflate on
            QTimer::singleShot(0, &context_, [this] { decode(); });
        return out;
    }
    int statusCode() const override
    {
        return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    }
    QByteArray replyHeader(const QByteArray &name) const override
    {
        return reply_ ? reply_->rawHeader(name) : QByteArray();
    }
    bool failed() const override { return !error_.isEmpty() || !reply_ || reply_->error() != QNetworkReply::NoError; }
    QString errorString() const override
    {
        if (!error_.isEmpty())
            return error_;
        return reply_ ? reply_->errorString() : QStringLiteral("The connection was closed.");
    }

private:
    // Events are called from copies and last, so that this may be destroyed from inside them.
    static void call(const std::function<void()> &event)
    {
        if (const auto copy = event)
            copy();
    }

    // The first bytes tell whether the body comes compressed; a coding not known fails it.
    bool sawCoding()
    {
        if (codingKnown_ || !reply_)
            return true;
        codingKnown_ = true;
        const QByteArray coding = reply_->rawHeader("Content-Encoding").trimmed().toLower();
        if (coding.isEmpty() || coding == "identity")
            return true;
        decoding_ = true;
        reply_->setReadBufferSize(kRawChunkBytes);
        if (inflater_.start(coding))
            return true;
        end(QStringLiteral("The reply's content coding is not known: %1").arg(QString::fromLatin1(coding)));
        return false;
    }

    void onReadyRead()
    {
        if (ended_ || !sawCoding())
            return;
        if (decoding_)
            decode();
        else
            call(events_.readyRead);
    }

    void onFinished()
    {
        if (ended_)
            return;
        replyDone_ = true;
        if (!reply_ || reply_->error() != QNetworkReply::NoError || !sawCoding() || !decoding_) {
            ended_ = true;
            call(events_.finished);
            return;
        }
        decode();
    }

    // Inflates what the reply holds while there is room; ends the exchange once all is read.
    void decode()
    {
        if (ended_ || !reply_)
            return;
        const qint64 before = decoded_.size();
        while (decoded_.size() < kDecodedBytes) {
            if (raw_.isEmpty() && !inflater_.hasMore()) {
                if (reply_->bytesAvailable() <= 0)
                    break;
                raw_ = reply_->read(kRawChunkBytes);
            }
            if (!inflater_.inflateInto(raw_, decoded_, kDecodedBytes - decoded_.size())) {
                end(QStringLiteral("The compressed reply cannot be read."));
                return;
            }
            if (inflater_.ended() && reply_->bytesAvailable() > 0)
                reply_->readAll(); // past the stream's end
        }
        if (replyDone_ && raw_.isEmpty() && !inflater_.hasMore() && reply_->bytesAvailable() <= 0
            && decoded_.size() < kDecodedBytes) {
            if (inflater_.begun() && !inflater_.ended()) {
                end(QStringLiteral("The compressed reply is cut short."));
                return;
            }
            ended_ = true;
            call(events_.finished);
            return;
        }
        if (decoded_.size() > before)
            call(events_.readyRead);
    }

    // Fails the exchange: the transfer stops and the reader hears of the end.
    void end(const QString &why)
    {
        error_ = why;
        ended_ = true;
        decoded_.clear();
        if (reply_) {
            QObject::disconnect(reply_, nullptr, &context_, nullptr);
            reply_->abort();
        }
        call(events_.finished);
    }

    QPointer<QNetworkReply> reply_;
    Events events_;
    QObject context_;
    bool codingKnown_ = false;
    bool decoding_ = false;
    bool replyDone_ = false;
    bool ended_ = false;
    Inflater inflater_;
    QByteArray raw_;
    QByteArray decoded_;
    QString error_;
};

class QtHttpTransport : public plat::HttpTransport {
public:
    std::unique_ptr<plat::HttpExchange> start(const plat::HttpRequest &request,
                                              plat::HttpExchange::Events events) override
    {
        if (request.sendOnce)
            return plat::startOneShotExchange(request, std::move(events), &oneShots_);
        QNetworkRequest wire(request.url);
        for (const auto &[name, value] : request.headers)
            wire.setRawHeader(name, value);
        // Named here, Qt leaves compressed bodies to the exchange, which inflates them only as
        // far as the reader takes them.
        if (request.header("Accept-Encoding").isEmpty())
            wire.setRawHeader("Accept-Encoding", "gzip, deflate");
        // Qt refuses schemes other than http and https itself, and with NoLessSafe also https
        // down to http.
        wire.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          request.redirects == plat::HttpRequest::Redirects::AnyHost
                              ? QNetworkRequest::NoLessSafeRedirectPolicy
                              : QNetworkRequest::SameOriginRedirectPolicy);
        QNetworkReply *reply = request.method == "GET"
                                   ? manager_.get(wire)
                                   : manager_.sendCustomRequest(wire, request.method, request.body);
        return std::make_unique<QtHttpExchange>(reply, std::move(events));
    }

private:
    QNetworkAccessManager manager_;
    QObject oneShots_;
};

} // namespace

extern "C" Q_DECL_EXPORT plat::HttpTransport *qorvane_http_transport()
{
    return new QtHttpTransport;
}
