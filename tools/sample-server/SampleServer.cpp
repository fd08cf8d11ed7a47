#include "tools/sample-server/SampleServer.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <cstdio>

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

SampleServer::SampleServer(QObject *parent) : QAbstractHttpServer(parent) {}
SampleServer::~SampleServer() = default;

quint16 SampleServer::listenLocal(quint16 port)
{
    port_ = listen(QHostAddress::LocalHost, port);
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

bool SampleServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Request r;
    switch (request.method()) {
    case QHttpServerRequest::Method::Get: r.method = "GET"; break;
    case QHttpServerRequest::Method::Post: r.method = "POST"; break;
    case QHttpServerRequest::Method::Head: r.method = "HEAD"; break;
    default: r.method = "OTHER"; break;
    }
    const QUrl url = request.url();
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
    r.headers = request.headers();
    r.body = request.body();
    requests_.push_back(r);

    Reply reply = answer(r);
    log(r, reply);
    if (reply.kind == Reply::Kind::NoAnswer)
        return true;
    if (reply.delayMs > 0) {
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(reply.delayMs, this, [this, guarded, reply] {
            if (guarded)
                send(guarded, reply);
        });
        return true;
    }
    send(socket, reply);
    return true;
}

void SampleServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    send(socket, Reply::raw("not found", "text/plain", 404));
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

void SampleServer::send(QTcpSocket *socket, const Reply &reply)
{
    if (reply.kind == Reply::Kind::Drop) {
        socket->abort();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.httpStatus) + " "
                      + (reply.httpStatus < 300 ? "OK" : "Error") + "\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Connection: keep-alive\r\n\r\n";
    socket->write(head);
    socket->write(reply.body);
}

void SampleServer::log(const Request &request, const Reply &reply)
{
    if (logPath_.isEmpty())
        return;
    writeLogLine(request.method + " " + request.target + " -> "
                 + (reply.kind == Reply::Kind::NoAnswer ? QByteArray("no answer")
                    : reply.kind == Reply::Kind::Drop   ? QByteArray("dropped")
                                                        : QByteArray::number(reply.httpStatus))
                 + "\n");
}

void SampleServer::logNote(const QString &text)
{
    if (!logPath_.isEmpty())
        writeLogLine(text.toUtf8() + "\n");
}

void SampleServer::writeLogLine(const QByteArray &line)
{
    if (logPath_ == "-") {
        std::fputs(line.constData(), stderr);
        return;
    }
    QFile f(logPath_);
    if (f.open(QIODevice::Append))
        f.write(line);
}

} // namespace sample
