#include "tools/sample-server/SampleServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace sample {

QString Request::value(const QString &key) const
{
    for (const auto &[k, v] : query)
        if (k == key)
            return v;
    return QString();
}

QStringList Request::values(const QString &key) const
{
    QStringList out;
    for (const auto &[k, v] : query)
        if (k == key)
            out.append(v);
    return out;
}

bool Request::has(const QString &key) const
{
    for (const auto &kv : query)
        if (kv.first == key)
            return true;
    return false;
}

QByteArray Request::header(const QByteArray &name) const
{
    for (const auto &[k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

Reply Reply::json(const QJsonObject &object, int httpStatus)
{
    Reply r;
    r.httpStatus = httpStatus;
    r.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return r;
}

Reply Reply::raw(const QByteArray &body, const QByteArray &contentType, int httpStatus)
{
    Reply r;
    r.httpStatus = httpStatus;
    r.contentType = contentType;
    r.body = body;
    return r;
}

Reply Reply::noAnswer()
{
    Reply r;
    r.kind = Kind::NoAnswer;
    return r;
}

Reply Reply::drop()
{
    Reply r;
    r.kind = Kind::Drop;
    return r;
}

Reply Reply::endless(const QByteArray &contentType)
{
    Reply r;
    r.kind = Kind::Endless;
    r.contentType = contentType;
    return r;
}

Reply Reply::slow(int delayMs)
{
    Reply r;
    r.kind = Kind::Normal;
    r.delayMs = delayMs;
    return r;
}

Reply Reply::wrongTypes()
{
    Reply r;
    r.kind = Kind::Normal;
    r.mangleTypes = true;
    return r;
}

namespace {

QJsonValue swapTypes(const QJsonValue &v)
{
    if (v.isString()) {
        bool number = false;
        const double d = v.toString().toDouble(&number);
        return number ? QJsonValue(d) : QJsonValue(double(v.toString().size()));
    }
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? "true" : "false";
    if (v.isArray()) {
        QJsonObject o;
        int i = 0;
        for (const QJsonValue &e : v.toArray())
            o.insert(QString::number(i++), swapTypes(e));
        return o;
    }
    if (v.isObject()) {
        QJsonArray a;
        for (const QJsonValue &e : v.toObject())
            a.append(swapTypes(e));
        return a;
    }
    return v;
}

} // namespace

QJsonObject envelope(const QString &status, const QJsonObject &fields)
{
    QJsonObject o = fields;
    o.insert("status", status);
    return o;
}

// One client connection: what has arrived and not been handled yet.
struct SampleServer::Connection {
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    qint64 discarding = 0; // bytes of an oversized body still to throw away
    std::optional<Request> oversized; // its request, answered once the body is gone
    bool oversizedKeepAlive = false;
    bool busy = false;     // a reply is still to come (delayed, or never)
    bool closing = false;
};

SampleServer::SampleServer(QObject *parent) : QObject(parent)
{
    connect(&tcp_, &QTcpServer::newConnection, this, [this] { accept(); });
}

SampleServer::~SampleServer()
{
    // The connections go first: their handlers use the rest of the server.
    tcp_.close();
    for (QTcpSocket *socket : tcp_.findChildren<QTcpSocket *>()) {
        socket->disconnect();
        delete socket;
    }
}

quint16 SampleServer::listenLocal(quint16 port)
{
    port_ = tcp_.listen(QHostAddress::LocalHost, port) ? tcp_.serverPort() : 0;
    return port_;
}

QString SampleServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(port_);
}

void SampleServer::setAction(const QString &act, Action action) { actions_.insert(act, std::move(action)); }
bool SampleServer::hasAction(const QString &act) const { return actions_.contains(act); }

void SampleServer::script(const QString &act, const Reply &reply) { scripts_.insert(act, reply); }
void SampleServer::clearScripts() { scripts_.clear(); }

std::vector<Request> SampleServer::requestsFor(const QString &act) const
{
    std::vector<Request> out;
    for (const auto &r : requests_)
        if (r.act() == act)
            out.push_back(r);
    return out;
}

void SampleServer::accept()
{
    while (QTcpSocket *socket = tcp_.nextPendingConnection()) {
        // Small replies leave at once instead of waiting for the peer's delayed acknowledgement.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->setReadBufferSize(256 * 1024);
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        connect(socket, &QTcpSocket::readyRead, socket, [this, connection] { readFrom(connection); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        readFrom(connection);
    }
}

namespace {

// The parsed head of a request: request line and headers.
struct RequestHead {
    QByteArray method, target, version;
    QList<QPair<QByteArray, QByteArray>> headers;
};

bool parseRequestHead(const QByteArray &text, RequestHead *head)
{
    const QList<QByteArray> lines = text.split('\n');
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    if (first.size() != 3 || first[0].isEmpty() || first[1].isEmpty() || !first[2].startsWith("HTTP/1."))
        return false;
    head->method = first[0];
    head->target = first[1];
    head->version = first[2];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || head->headers.size() >= 200)
            return false;
        head->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return true;
}

QByteArray headValue(const RequestHead &head, const QByteArray &name)
{
    for (const auto &[k, v] : head.headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

Request requestFromHead(const RequestHead &head)
{
    Request r;
    const QByteArray method = head.method.toUpper();
    r.method = method == "GET" || method == "POST" || method == "HEAD" ? method : QByteArray("OTHER");
    const QUrl url = QUrl::fromEncoded(head.target);
    r.path = url.path(QUrl::FullyDecoded);
    r.target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    // Split the encoded query ourselves so that every value is decoded once, on its own.
    const QByteArray encodedQuery = url.query(QUrl::FullyEncoded).toUtf8();
    for (const QByteArray &pair : encodedQuery.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const QByteArray k = eq < 0 ? pair : pair.left(eq);
        const QByteArray v = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        r.query.append({QString::fromUtf8(QByteArray::fromPercentEncoding(k)),
                        QString::fromUtf8(QByteArray::fromPercentEncoding(v))});
    }
    r.headers = head.headers;
    return r;
}

// HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 closes unless told to keep it.
bool wantsKeepAlive(const RequestHead &head)
{
    const QByteArray connection = headValue(head, "Connection").toLower();
    if (head.version == "HTTP/1.0")
        return connection.contains("keep-alive");
    return !connection.contains("close");
}

} // namespace

void SampleServer::readFrom(const std::shared_ptr<Connection> &connection)
{
    Connection &c = *connection;
    while (c.socket && !c.busy && !c.closing) {
        c.buffer += c.socket->readAll();
        if (c.discarding > 0) {
            const qint64 n = std::min<qint64>(c.discarding, c.buffer.size());
            c.buffer.remove(0, n);
            c.discarding -= n;
            if (c.discarding > 0)
                return;
            Request request = std::move(*c.oversized);
            c.oversized.reset();
            const bool keepAlive = c.oversizedKeepAlive;
            const Reply reply = Reply::json(envelope("500", {{"msg", "请求过大"}}));
            log(request, reply);
            record(std::move(request));
            finishReply(connection, reply, keepAlive, false);
            continue;
        }
        const qsizetype end = c.buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (c.buffer.size() > kMaxHeadBytes)
                refuse(connection, 431, "request head too large");
            return;
        }
        if (end > kMaxHeadBytes) {
            refuse(connection, 431, "request head too large");
            return;
        }
        RequestHead head;
        if (!parseRequestHead(c.buffer.left(end), &head)) {
            refuse(connection, 400, "bad request");
            return;
        }
        if (headValue(head, "Transfer-Encoding").toLower().contains("chunked")) {
            refuse(connection, 411, "a length is required");
            return;
        }
        qint64 length = 0;
        if (const QByteArray text = headValue(head, "Content-Length"); !text.isEmpty()) {
            bool ok = false;
            length = text.toLongLong(&ok);
            if (!ok || length < 0) {
                refuse(connection, 400, "bad length");
                return;
            }
        }
        const qsizetype headLength = end + 4;
        if (length > kMaxBodyBytes) {
            c.buffer.remove(0, headLength);
            c.discarding = length;
            c.oversized = requestFromHead(head);
            c.oversizedKeepAlive = wantsKeepAlive(head);
            continue;
        }
        if (c.buffer.size() - headLength < length)
            return; // the rest of the body is on its way
        Request request = requestFromHead(head);
        request.body = c.buffer.mid(headLength, length);
        c.buffer.remove(0, headLength + length);
        handle(connection, std::move(request), wantsKeepAlive(head));
    }
}

void SampleServer::handle(const std::shared_ptr<Connection> &connection, Request request, bool keepAlive)
{
    const bool headOnly = request.method == "HEAD";
    const Reply reply = answer(request);
    log(request, reply);
    record(std::move(request));

    if (reply.kind == Reply::Kind::NoAnswer) {
        connection->busy = true; // the client waits for good
        return;
    }
    if (reply.delayMs > 0) {
        connection->busy = true;
        std::weak_ptr<Connection> weak = connection;
        QTimer::singleShot(reply.delayMs, connection->socket.data(), [this, weak, reply, keepAlive, headOnly] {
            if (auto c = weak.lock()) {
                finishReply(c, reply, keepAlive, headOnly);
                readFrom(c);
            }
        });
        return;
    }
    finishReply(connection, reply, keepAlive, headOnly);
}

void SampleServer::record(Request request)
{
    if (requestLimit_ > 0) {
        request.body.clear(); // a bounded record keeps no bodies
        if (requests_.size() >= 2 * requestLimit_)
            requests_.erase(requests_.begin(), requests_.begin() + qsizetype(requests_.size() - requestLimit_));
    }
    requests_.push_back(std::move(request));
}

void SampleServer::finishReply(const std::shared_ptr<Connection> &connection, const Reply &reply, bool keepAlive,
                               bool headOnly)
{
    Connection &c = *connection;
    c.busy = false;
    if (!c.socket)
        return;
    if (reply.kind == Reply::Kind::Drop) {
        c.closing = true;
        c.socket->abort();
        return;
    }
    if (reply.kind == Reply::Kind::Endless) {
        c.closing = true; // nothing more is read from this client
        QTcpSocket *socket = c.socket;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + reply.contentType
                      + "\r\nConnection: close\r\n\r\n");
        const QByteArray chunk(64 * 1024, '7');
        auto more = [this, socket, chunk] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * chunk.size()) {
                socket->write(chunk);
                endlessBytes_ += chunk.size();
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
        return;
    }
    // Head and body in one write.
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.httpStatus) + " "
                     + (reply.httpStatus < 300 ? "OK" : "Error") + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (!headOnly)
        out += reply.body;
    c.socket->write(out);
    if (!keepAlive) {
        c.closing = true;
        c.socket->disconnectFromHost(); // after what was written has gone out
    }
}

void SampleServer::refuse(const std::shared_ptr<Connection> &connection, int httpStatus, const QByteArray &why)
{
    finishReply(connection, Reply::raw(why, "text/plain", httpStatus), false, false);
}

Reply SampleServer::answer(const Request &request)
{
    const QString act = request.act();
    const auto scripted = [&](const QString &key) -> const Reply * {
        auto it = scripts_.constFind(key);
        return it == scripts_.constEnd() ? nullptr : &it.value();
    };
    const Reply *s = nullptr;
    if (request.path == "/mobile.do")
        s = scripted(act);
    if (!s)
        s = scripted(QString());
    if (s && s->kind != Reply::Kind::Normal)
        return *s;

    Reply normal;
    if (request.path == "/mobile.do") {
        auto it = actions_.constFind(act);
        if (it != actions_.constEnd())
            normal = it.value()(request);
        else
            normal = Reply::json(envelope("404", {{"msg", "unknown action"}}));
    } else if (fileHandler_) {
        normal = fileHandler_(request);
        if (normal.kind == Reply::Kind::Normal)
            normal = Reply::raw("not found", "text/plain", 404);
    } else {
        normal = Reply::raw("not found", "text/plain", 404);
    }
    if (s) { // a slow or mangled normal answer
        normal.delayMs = s->delayMs;
        if (s->mangleTypes) {
            const QJsonDocument doc = QJsonDocument::fromJson(normal.body);
            if (doc.isObject()) {
                // The envelope stays an object, its values change type.
                QJsonObject o;
                const QJsonObject in = doc.object();
                for (auto it = in.begin(); it != in.end(); ++it)
                    o.insert(it.key(), swapTypes(it.value()));
                normal.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
            }
        }
    }
    return normal;
}

void SampleServer::setLogPath(const QString &path)
{
    logFile_.close();
    logPath_ = path;
    if (path.isEmpty() || path == "-")
        return;
    logFile_.setFileName(path);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    if (logFile_.open(QIODevice::Append, ownerOnly))
        logFile_.setPermissions(ownerOnly); // also when the file was there before
}

namespace {
// Query keys whose values are passwords.
bool isSecretKey(const QString &key)
{
    const QString k = key.toLower();
    return k.contains(QLatin1String("pwd")) || k.contains(QLatin1String("password")) || k == QLatin1String("npwd");
}

QByteArray loggedText(const QString &text)
{
    if (text.size() <= SampleServer::kLoggedValueLength)
        return QUrl::toPercentEncoding(text);
    return QUrl::toPercentEncoding(text.left(SampleServer::kLoggedValueLength)) + "…";
}
} // namespace

QByteArray SampleServer::logLine(const Request &request, const Reply &reply)
{
    QByteArray line = request.method + " " + loggedText(request.path).replace("%2F", "/");
    for (qsizetype i = 0; i < request.query.size() && i < 32; ++i) {
        const auto &[k, v] = request.query[i];
        line += (i == 0 ? "?" : "&") + loggedText(k) + "=" + (isSecretKey(k) ? QByteArray("***") : loggedText(v));
    }
    if (request.query.size() > 32)
        line += "&…";
    line += " -> ";
    line += reply.kind == Reply::Kind::NoAnswer ? QByteArray("no answer")
            : reply.kind == Reply::Kind::Drop   ? QByteArray("dropped")
                                                : QByteArray::number(reply.httpStatus);
    return line + "\n";
}

void SampleServer::log(const Request &request, const Reply &reply)
{
    if (logPath_.isEmpty())
        return;
    const QByteArray line = logLine(request, reply);
    if (logPath_ == "-") {
        std::fputs(line.constData(), stderr);
        return;
    }
    if (logFile_.isOpen()) {
        logFile_.write(line);
        logFile_.flush();
    }
}

} // namespace sample
