/*
 * Sends one HTTP/1.1 request over a new TCP or TLS socket and reads its single reply, behind the
 * HttpExchange interface. OneShotWire writes the request once connected. pump() then moves socket
 * bytes into in_, and parse() steps a stage machine over them: the head first, then a body framed
 * by Content-Length, by chunked coding, or by the connection closing. Decoded body bytes wait in
 * body_ up to kBodyBufferBytes, and readAll() empties it and schedules another pump, so a body
 * nobody reads stops the reading. OneShotExchange holds the wire through a QPointer, stops it and
 * deletes it later when destroyed, and reports failure once the wire is gone.
 */
#include "platform/net/transport/OneShotExchange.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

namespace plat {

namespace {

// A reply's head (status line and headers) longer than this is refused.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// Raw bytes held by the socket and decoded body bytes not yet read share the read bound.
constexpr qint64 kSocketBufferBytes = kReadBufferBytes / 2;
// The body takes the remainder so the two bounds always add up to kReadBufferBytes: with 1001, the
// socket gets 500 and the body 501.
constexpr qint64 kBodyBufferBytes = kReadBufferBytes - kSocketBufferBytes;

// One exchange on its own socket, on the thread that made it. Events are called last in each
// handler, from copies, so that the exchange may be destroyed from inside them.
class OneShotWire : public QObject {
public:
    // head_ is kept because a reply to HEAD carries no body even when it announces a
    // Content-Length.
    OneShotWire(const HttpRequest &request, HttpExchange::Events events, QObject *parent)
        : QObject(parent), events_(std::move(events)), wire_(requestBytes(request)), head_(request.method == "HEAD")
    {
        const QUrl &url = request.url;
        const bool tls = url.scheme() == QLatin1String("https");
        // The failure is deferred through later(), like every start-up error, so that no event
        // reaches a caller before it holds the exchange.
        if (url.scheme() != QLatin1String("http") && !tls) {
            later([this] { fail(QStringLiteral("Only http and https are sent once.")); });
            return;
        }
#if QT_CONFIG(ssl)
        if (tls)
            socket_ = new QSslSocket(this);
#endif
        // Without SSL support, socket_ is still null here for an https URL.
        if (!socket_ && tls) {
            later([this] { fail(QStringLiteral("TLS is not available.")); });
            return;
        }
        if (!socket_)
            socket_ = new QTcpSocket(this);
        // The socket holds at most kSocketBufferBytes unread, so together with the body bound the
        // memory per exchange stays within kReadBufferBytes.
        socket_->setReadBufferSize(kSocketBufferBytes);
        connect(socket_, &QAbstractSocket::connected, this, [this] { socket_->write(wire_); });
        connect(socket_, &QAbstractSocket::bytesWritten, this, [this] { emitSent(); });
        connect(socket_, &QIODevice::readyRead, this, [this] { pump(); });
        // A plain disconnect and RemoteHostClosedError are handled the same way: they mark the
        // close and let pump() decide whether the bytes held form a whole reply.
        connect(socket_, &QAbstractSocket::disconnected, this, [this] {
            peerClosed_ = true;
            pump();
        });
        connect(socket_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::RemoteHostClosedError) {
                peerClosed_ = true;
                pump();
            } else {
                fail(socket_->errorString());
            }
        });
        // Started on the next turn, so that no event reaches an exchange not yet handed out.
        later([this, host = url.host(), port = quint16(url.port(tls ? 443 : 80)), tls] {
#if QT_CONFIG(ssl)
            if (tls) {
                static_cast<QSslSocket *>(socket_)->connectToHostEncrypted(host, port);
                return;
            }
#endif
            Q_UNUSED(tls);
            socket_->connectToHost(host, port);
        });
    }

    // No more events; the socket is closed at once.
    void stop()
    {
        // stopped_ is set first so that queued later() work and the handlers of the closing socket
        // do nothing. Clearing events_ drops the caller's captures.
        stopped_ = true;
        events_ = {};
        closeSocket();
    }

    // The result is -1 for chunked, close-framed and bodyless replies.
    qint64 announcedLength() const { return framing_ == Framing::Length ? length_ : -1; }
    qint64 bytesAvailable() const { return body_.size(); }
    QByteArray readAll()
    {
        // Hands out everything decoded so far. pump() may have stopped at a full buffer, so taking
        // bytes queues another pump.
        QByteArray out = std::exchange(body_, QByteArray());
        if (!out.isEmpty() && !done_)
            later([this] { pump(); }); // room again: read on
        return out;
    }
    int statusCode() const { return status_; }
    // Repeated headers are joined in arrival order, so two Content-Length headers of 5 read as "5,
    // 5", which parseHead checks for agreement.
    QByteArray replyHeader(const QByteArray &name) const
    {
        QByteArrayList values;
        for (const auto &[key, value] : headers_)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                values << value;
        return values.join(", ");
    }
    bool failed() const { return failed_; }
    QString errorString() const { return error_; }

private:
    enum class Stage { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };
    enum class Framing { None, Length, Chunked, Close };

    // The target is the fully encoded path plus the query; an empty path becomes "/".
    static QByteArray requestBytes(const HttpRequest &request)
    {
        const QUrl &url = request.url;
        QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty())
            target = "/";
        if (url.hasQuery())
            target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        QByteArray out = request.method + ' ' + target + " HTTP/1.1\r\n";
        // The Host header carries the authority without user info, including the port when the URL
        // has one.
        out += "Host: " + url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
        // Caller headers with these names (compared in lower case) are dropped because this code
        // sets framing, encoding and connection itself. Headers containing CR or LF are dropped so
        // they cannot add lines.
        static const QByteArrayList ours = {"host", "connection", "content-length", "transfer-encoding",
                                            "accept-encoding", "keep-alive", "te", "upgrade"};
        const auto oneLine = [](const QByteArray &text) { return !text.contains('\r') && !text.contains('\n'); };
        for (const auto &[name, value] : request.headers)
            if (!ours.contains(name.toLower()) && oneLine(name) && oneLine(value))
                out += name + ": " + value + "\r\n";
        // A POST with an empty body still sends "Content-Length: 0". A GET or HEAD without a body
        // sends no length.
        if (!request.body.isEmpty() || (request.method != "GET" && request.method != "HEAD"))
            out += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
        // Identity encoding matches the refusal of compressed replies in parseHead. Connection:
        // close lets a reply without a length end at the close.
        out += "Accept-Encoding: identity\r\nConnection: close\r\n\r\n";
        return out + request.body;
    }

    // Queued work runs on this object's thread and is skipped if the exchange stopped or finished
    // in the meantime.
    void later(std::function<void()> work)
    {
        QTimer::singleShot(0, this, [this, work = std::move(work)] {
            if (!stopped_ && !done_)
                work();
        });
    }

    // Signals are disconnected before abort() so that the close it causes cannot re-enter pump()
    // or fail().
    void closeSocket()
    {
        if (!socket_)
            return;
        socket_->disconnect(this);
        socket_->abort();
    }

    // Takes what the socket holds, as far as the body buffer has room, and parses it.
    void pump()
    {
        if (stopped_ || done_ || !socket_)
            return;
        // before lets readyRead fire only when new body bytes appeared.
        const qint64 before = body_.size();
        while (!done_) {
            const bool progressed = parse();
            if (done_)
                break;
            if (body_.size() >= kBodyBufferBytes)
                break; // the reader takes first; readAll() pumps again
            const qint64 room = kBodyBufferBytes - body_.size();
            // Reads only while in_ is smaller than the body room, so raw bytes not yet parsed
            // never exceed what the body buffer could still take.
            if (socket_->bytesAvailable() > 0 && in_.size() < room) {
                in_ += socket_->read(room - in_.size());
                continue;
            }
            // The loop ends when a parse step needs more bytes and nothing more can be read.
            if (!progressed)
                break;
        }
        if (done_)
            return;
        // With room left and nothing more to read, the bytes held cannot move on: at the
        // connection's end that is the whole reply, or too little of it.
        if (peerClosed_ && body_.size() < kBodyBufferBytes && socket_->bytesAvailable() == 0) {
            // Only a close-framed body is complete at the peer's close. A short length-framed or
            // chunked reply fails, and status_ tells a partial reply from no reply at all.
            if (framing_ == Framing::Close && stage_ == Stage::Body)
                complete();
            else
                fail(status_ ? QStringLiteral("The connection closed before the whole reply.")
                             : QStringLiteral("The connection closed without a reply."));
            return;
        }
        if (body_.size() > before)
            emitReadyRead();
    }

    // One step over `in_`; false when it needs more bytes (or room).
    bool parse()
    {
        switch (stage_) {
        case Stage::Head:
            return parseHead();
        case Stage::Body: {
            if (in_.isEmpty() || body_.size() >= kBodyBufferBytes)
                return false;
            // With 10 bytes in in_ and remaining_ at 4, this takes 4 and finishes the body; the
            // other 6 bytes stay in in_ and are never used.
            qint64 take = std::min<qint64>(in_.size(), kBodyBufferBytes - body_.size());
            if (framing_ == Framing::Length)
                take = std::min(take, remaining_);
            body_ += in_.left(take);
            in_.remove(0, take);
            if (framing_ == Framing::Length && (remaining_ -= take) == 0)
                finishBody();
            return true;
        }
        case Stage::ChunkSize: {
            // The size line ends at LF; trimming removes the CR and any padding.
            const qsizetype end = in_.indexOf('\n');
            if (end < 0)
                return tooLongLine();
            QByteArray line = in_.left(end).trimmed();
            in_.remove(0, end + 1);
            if (const qsizetype semicolon = line.indexOf(';'); semicolon >= 0)
                line.truncate(semicolon); // chunk extensions
            bool ok = false;
            const qint64 size = line.trimmed().toLongLong(&ok, 16);
            // At most 15 hex digits are allowed, so the size always fits in a qint64: "1a" gives
            // 26.
            if (!ok || size < 0 || line.trimmed().size() > 15) {
                fail(QStringLiteral("A chunk's size cannot be read."));
                return false;
            }
            remaining_ = size;
            // A chunk of size 0 is the last one, and trailer lines follow it.
            stage_ = size == 0 ? Stage::Trailers : Stage::ChunkData;
            return true;
        }
        case Stage::ChunkData: {
            if (in_.isEmpty() || body_.size() >= kBodyBufferBytes)
                return false;
            const qint64 take = std::min({qint64(in_.size()), remaining_, kBodyBufferBytes - body_.size()});
            body_ += in_.left(take);
            in_.remove(0, take);
            if ((remaining_ -= take) == 0)
                stage_ = Stage::ChunkEnd;
            return true;
        }
        case Stage::ChunkEnd: {
            const qsizetype end = in_.indexOf('\n');
            if (end < 0)
                return tooLongLine();
            // After a chunk's data only an empty line may follow; any other bytes mean the data
            // ran past the size it announced.
            if (!in_.left(end).trimmed().isEmpty()) {
                fail(QStringLiteral("A chunk runs past its size."));
                return false;
            }
            in_.remove(0, end + 1);
            stage_ = Stage::ChunkSize;
            return true;
        }
        case Stage::Trailers: {
            const qsizetype end = in_.indexOf('\n');
            if (end < 0)
                return tooLongLine();
            // Trailer lines are read and discarded; an empty line ends the reply.
            const bool last = in_.left(end).trimmed().isEmpty();
            in_.remove(0, end + 1);
            if (last)
                finishBody();
            return true;
        }
        case Stage::Done:
            return false;
        }
        return false;
    }

    // When no complete line has arrived yet, this fails only once in_ grows past kMaxHeadBytes;
    // otherwise it waits. It returns false in both cases.
    bool tooLongLine()
    {
        if (in_.size() > kMaxHeadBytes)
            fail(QStringLiteral("A line of the reply is too long."));
        return false;
    }

    bool parseHead()
    {
        // The head ends at its first empty line.
        qsizetype end = -1, next = 0;
        // A line that is only LF or only CRLF counts as the empty line that ends the head.
        for (qsizetype at = 0; at < in_.size();) {
            const qsizetype eol = in_.indexOf('\n', at);
            if (eol < 0)
                break;
            if (eol == at || (eol == at + 1 && in_[at] == '\r')) {
                end = at;
                next = eol + 1;
                break;
            }
            at = eol + 1;
        }
        if (end < 0) {
            if (in_.size() > kMaxHeadBytes)
                fail(QStringLiteral("The reply's head is too long."));
            return false;
        }
        const QByteArrayList lines = in_.left(end).split('\n');
        // What follows the empty line stays in in_ as the start of the body.
        in_.remove(0, next);

        const QByteArray statusLine = lines.value(0).trimmed();
        const QByteArrayList parts = statusLine.split(' ');
        bool ok = false;
        // "HTTP/1.1 200 OK" splits so that parts[1] is "200"; the code must be exactly three
        // digits.
        const int status = parts.value(1).toInt(&ok);
        if (!statusLine.startsWith("HTTP/1.") || !ok || status < 100 || status > 999
            || parts.value(1).size() != 3) {
            fail(QStringLiteral("The reply is not HTTP."));
            return false;
        }
        // The interim head is dropped without storing its headers. The stage stays Head, and
        // returning true makes pump() parse the next head.
        if (status < 200 && status != 101)
            return true; // an interim reply (100 Continue): the real one follows
        if (status == 101) {
            fail(QStringLiteral("The server switched protocols."));
            return false;
        }
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (line.isEmpty())
                continue; // the end of the last line
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                fail(QStringLiteral("A header of the reply cannot be read."));
                return false;
            }
            headers_.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        status_ = status;

        const QByteArray coding = replyHeader("Content-Encoding").trimmed().toLower();
        if (!coding.isEmpty() && coding != "identity") {
            fail(QStringLiteral("A compressed reply is refused."));
            return false;
        }
        const QByteArray transfer = replyHeader("Transfer-Encoding").trimmed().toLower();
        const QByteArray length = replyHeader("Content-Length");
        // Framing is chosen in order: no body for HEAD, 204 and 304, then Transfer-Encoding over
        // Content-Length, then Content-Length, and otherwise the body runs until the close.
        if (head_ || status == 204 || status == 304) {
            framing_ = Framing::None;
        } else if (!transfer.isEmpty()) {
            // Only the last listed coding is checked: "chunked" and "gzip, chunked" pass this
            // test.
            if (transfer.split(',').last().trimmed() != "chunked") {
                fail(QStringLiteral("The reply's transfer coding is not known."));
                return false;
            }
            framing_ = Framing::Chunked;
        } else if (!length.isEmpty()) {
            // Repeated values must agree ("5, 5").
            qint64 value = -1;
            // "5, 5" gives 5, while "5, 6", "+5" and "-1" all fail.
            for (const QByteArray &item : length.split(',')) {
                bool valid = false;
                const QByteArray digits = item.trimmed();
                const qint64 n = digits.toLongLong(&valid);
                if (!valid || n < 0 || digits.startsWith('+') || (value >= 0 && n != value)) {
                    fail(QStringLiteral("The reply's length cannot be read."));
                    return false;
                }
                value = n;
            }
            framing_ = Framing::Length;
            length_ = remaining_ = value;
        } else {
            framing_ = Framing::Close;
        }
        switch (framing_) {
        case Framing::None:
            finishBody();
            break;
        case Framing::Length:
            stage_ = Stage::Body;
            if (remaining_ == 0)
                finishBody();
            break;
        case Framing::Chunked:
            stage_ = Stage::ChunkSize;
            break;
        case Framing::Close:
            stage_ = Stage::Body;
            break;
        }
        return true;
    }

    void finishBody()
    {
        stage_ = Stage::Done;
        complete();
    }

    // The reader takes the body's rest when it handles the end.
    void complete()
    {
        // done_ is set first so that pump() and queued work stop before the finished event runs.
        done_ = true;
        closeSocket();
        if (stopped_)
            return;
        const auto finished = events_.finished;
        if (finished)
            finished();
    }

    void fail(const QString &why)
    {
        // Only the first failure is recorded; a failure after completion or after stop() does
        // nothing.
        if (done_ || stopped_)
            return;
        failed_ = true;
        error_ = why;
        done_ = true;
        closeSocket();
        const auto finished = events_.finished;
        if (finished)
            finished();
    }

    void emitReadyRead()
    {
        if (stopped_)
            return;
        const auto readyRead = events_.readyRead;
        if (readyRead)
            readyRead();
    }
    void emitSent()
    {
        if (stopped_)
            return;
        const auto sent = events_.sent;
        if (sent)
            sent();
    }

    HttpExchange::Events events_;
    const QByteArray wire_;
    const bool head_;
    // The socket is a child of the wire and is deleted with it. It stays null only when the start
    // failed.
    QTcpSocket *socket_ = nullptr;
    QByteArray in_;   // raw bytes taken from the socket, not yet parsed
    QByteArray body_; // decoded body not yet read
    Stage stage_ = Stage::Head;
    Framing framing_ = Framing::None;
    // length_ keeps the announced length for announcedLength(), while remaining_ counts down as
    // the body arrives.
    qint64 length_ = -1;
    qint64 remaining_ = 0;
    int status_ = 0;
    HttpRequest::Headers headers_;
    bool peerClosed_ = false;
    bool done_ = false;
    bool stopped_ = false;
    bool failed_ = false;
    QString error_;
};

class OneShotExchange : public HttpExchange {
public:
    explicit OneShotExchange(OneShotWire *wire) : wire_(wire) {}
    ~OneShotExchange() override
    {
        // The QPointer turns null when the wire was deleted first, for example together with its
        // parent.
        if (!wire_)
            return; // its transport went first
        wire_->stop();
        // The wire is deleted later rather than at once because the exchange may be destroyed from
        // inside one of the wire's own event calls.
        wire_->deleteLater();
    }

    qint64 announcedLength() const override { return wire_ ? wire_->announcedLength() : -1; }
    qint64 bytesAvailable() const override { return wire_ ? wire_->bytesAvailable() : 0; }
    QByteArray readAll() override { return wire_ ? wire_->readAll() : QByteArray(); }
    int statusCode() const override { return wire_ ? wire_->statusCode() : 0; }
    QByteArray replyHeader(const QByteArray &name) const override
    {
        return wire_ ? wire_->replyHeader(name) : QByteArray();
    }
    // A wire that is gone counts as a failed exchange.
    bool failed() const override { return !wire_ || wire_->failed(); }
    QString errorString() const override
    {
        return wire_ ? wire_->errorString() : QStringLiteral("The connection was closed.");
    }

private:
    QPointer<OneShotWire> wire_;
};

} // namespace

// The wire is a child of parent, so parent can delete it before the returned exchange is
// destroyed.
std::unique_ptr<HttpExchange> startOneShotExchange(const HttpRequest &request, HttpExchange::Events events,
                                                   QObject *parent)
{
    return std::make_unique<OneShotExchange>(new OneShotWire(request, std::move(events), parent));
}

} // namespace plat
