#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SendProgress.h"

#include "tools/sample-server/IntentKeys.h"
#include "tools/sample-server/Multipart.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QJsonDocument>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

#include <arpa/inet.h>
#include <malloc.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <cerrno>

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

Reply Reply::fromFile(const QString &path, const QByteArray &contentType)
{
    Reply r;
    r.contentType = contentType;
    r.file = path;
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

Reply Reply::doneThenDropped()
{
    Reply r;
    r.kind = Kind::Normal;
    r.dropAnswer = true;
    return r;
}

Reply Reply::wrongTypes()
{
    Reply r;
    r.kind = Kind::Normal;
    r.mangleTypes = true;
    return r;
}

Reply Reply::gatewayError(int httpStatus)
{
    const QByteArray title = QByteArray::number(httpStatus) + " " + MHD_get_reason_phrase_for(unsigned(httpStatus));
    Reply r = raw("<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1></body></html>\n",
                  "text/html", httpStatus);
    r.fromGateway = true;
    return r;
}

Reply Reply::doneThenGatewayError(int httpStatus)
{
    Reply r;
    r.kind = Kind::Normal;
    r.gatewayAfter = httpStatus;
    return r;
}

QByteArray Reply::header(const QByteArray &name) const
{
    for (const auto &[k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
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

namespace {

using Clock = std::chrono::steady_clock;

// Splits the target as sent: every query value is decoded once, on its own.
void fillFromTarget(Request &r, const QByteArray &target)
{
    const QUrl url = QUrl::fromEncoded(target);
    r.path = url.path(QUrl::FullyDecoded);
    r.target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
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
}

const QByteArray kKeyHeader = "Idempotency-Key";

// The key an answer names, read from the target as sent, for the answers given before its query is
// parsed: each piece's name decoded as fillFromTarget decodes it (one of more than 18 bytes cannot
// be "intent" however it is encoded).
QByteArray keyInTarget(const QByteArray &target)
{
    const qsizetype mark = target.indexOf('?');
    if (mark < 0)
        return {};
    qsizetype end = target.indexOf('#', mark);
    if (end < 0)
        end = target.size();
    QStringList intents;
    for (qsizetype at = mark + 1; at < end;) {
        qsizetype next = target.indexOf('&', at);
        if (next < 0 || next > end)
            next = end;
        const QByteArray pair = QByteArray::fromRawData(target.constData() + at, next - at);
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        if (name.size() <= 3 * 6 && QByteArray::fromPercentEncoding(name) == "intent")
            intents.append(QString::fromUtf8(QByteArray::fromPercentEncoding(eq < 0 ? QByteArray() : pair.mid(eq + 1))));
        at = next + 1;
    }
    return answerKey(intents).toLatin1();
}

// Names the request's key in its answer, unless the answer names one itself or is a gateway's.
void nameKey(Reply &reply, const QByteArray &key)
{
    if (!key.isEmpty() && !reply.fromGateway && reply.header(kKeyHeader).isNull())
        reply.headers.append({kKeyHeader, key});
}

// What an allocated string holds past its characters: its header and the allocator's share.
constexpr qint64 kStringBytes = 48;
// What a request's parsed query and its reply may hold before they count against the bound: the
// connection limit bounds these few bytes of every connection (kMaxConnections of them, 8 MB in
// all), so that a plain request is answered whatever the uploads hold.
constexpr qint64 kAnswerAllowance = 4 * 1024;

// What parsing a target's query holds at most: a pair of strings for each '&'-separated piece, as
// many characters as bytes, and the list's room.
qint64 queryBytes(const QByteArray &target)
{
    const qsizetype mark = target.indexOf('?');
    if (mark < 0)
        return 0;
    const qint64 pairs = target.count('&') + 1;
    return pairs * (2 * qint64(sizeof(QPair<QString, QString>)) + 2 * kStringBytes) + 2 * (target.size() - mark);
}

// What a split form's records hold besides the body's bytes they share.
qint64 formBytes(const QList<FormPart> &parts)
{
    qint64 n = parts.capacity() * qint64(sizeof(FormPart));
    for (const FormPart &part : parts)
        n += 3 * kStringBytes + 2 * (part.name.capacity() + part.fileName.capacity()) + part.contentType.capacity();
    return n;
}

// What a request kept on record holds.
qint64 requestBytes(const Request &r)
{
    qint64 n = qint64(sizeof(Request)) + 3 * kStringBytes + r.method.capacity() + 2 * r.path.capacity()
               + r.target.capacity();
    n += r.query.capacity() * qint64(sizeof(QPair<QString, QString>));
    for (const auto &[k, v] : r.query)
        n += 2 * kStringBytes + 2 * (k.capacity() + v.capacity());
    n += r.headers.capacity() * qint64(sizeof(QPair<QByteArray, QByteArray>));
    for (const auto &[k, v] : r.headers)
        n += 2 * kStringBytes + k.capacity() + v.capacity();
    return n + r.body.capacity() + formBytes(r.form);
}

MHD_Result collectHeader(void *cls, MHD_ValueKind, const char *key, const char *value)
{
    static_cast<QList<QPair<QByteArray, QByteArray>> *>(cls)->append({QByteArray(key), QByteArray(value)});
    return MHD_YES;
}

} // namespace

// The library's side of the server: its daemon, driven from this thread's event loop, and what
// it knows of each connection and request.
struct SampleServer::Transport {
    struct Exchange;
    // One connection, from its opening to its closing.
    struct Peer {
        MHD_Connection *connection = nullptr;
        int fd = -1;
        // Before a request line; its head arriving; its body arriving; its request whole.
        enum class Phase { Waiting, Head, Body, Answering } phase = Phase::Waiting;
        Clock::time_point since = Clock::now(); // start of the phase
        // When its head began to be awaited: its opening, or on a kept connection its request line.
        Clock::time_point headFrom = Clock::now();
        bool cut = false;                        // shut down for a bound; the library closes it
        bool answered = false;                   // a request of it has ended: it may wait, idle, for the next
        Exchange *current = nullptr;             // the request under way, from its request line
        std::uint64_t acked = 0;                 // of its answers, acknowledged by the client (noteAcks)
        Clock::time_point ackedAt = Clock::now(); // the first look that saw that count, or the answer's start
    };
    // One request, from its request line to its end.
    struct Exchange {
        // The request target: its path copied, its query left where the library read it (its
        // connection's memory, which holds it until the request ends). The library cuts the query
        // off after the '?' (uriLog), so its first byte is kept here.
        QByteArray path;
        const char *query = nullptr;
        qsizetype queryLength = 0;
        char queryFirst = 0;
        QByteArray target() const
        {
            if (!query)
                return path;
            QByteArray t = path + '?' + QByteArray(query, queryLength);
            if (queryLength > 0)
                t[path.size() + 1] = queryFirst;
            return t;
        }
        Peer *peer = nullptr;
        bool started = false;
        Request request;
        std::optional<Reply> reply; // answered once resumed
        bool suspended = false;
        bool abandon = false; // resumed only to be closed
        bool close = false;   // the connection ends after the answer
        QTimer *delay = nullptr;
        bool held = false; // resumed by releaseHeld()
        bool refusedHere = false; // answered past the library (refuseHere)
        qint64 uploadShare = 0; // of Transport::uploadBytes, until the body is taken or the request ends
        qint64 connectionShare = 0; // its connection's memory: of Transport::uploadBytes, until the request ends
        qint64 setAside = 0;    // its body's capacity past its size: of Transport::setAsideBytes, likewise
        qint64 answerShare = 0; // its parsed query and form: of Transport::uploadBytes, until it is recorded
        qint64 bodyLimit = 0;   // its declared length, or kMaxBodyBytes for chunks
        bool chunked = false;
        bool form = false;      // its body is a multipart form, split once whole
        bool bodyTimed = false; // its connection has the body bound as the library's inactivity bound
        bool fed = false;       // body bytes came since the last look for long chunk lines
        int starvedTurns = 0;   // turns in a row it was fed nothing and the library took nothing of its socket
        qint64 waiting = 0;     // its socket's unread bytes (and 1 for its client's end) at the last look
    };

    explicit Transport(SampleServer &server) : server(server) {}
    ~Transport() { stop(); }

    bool start(quint16 port);
    void stop();
    void accept();
    void pauseAccepting(int retryMs, int error = 0);
    std::vector<Peer *> rankVictims();
    void noteAcks(Peer *peer, Clock::time_point now);
    qint64 slowFor(const Peer *peer, const tcp_info &info, int unread, Clock::time_point now) const;
    void cut(Peer *peer);
    void refuseFull(int fd);
    void drainLingering();
    void run();
    void schedule();
    void sweep();
    void resume(Exchange *exchange);
    MHD_Result handle(MHD_Connection *connection, const char *method, const char *version, const char *upload,
                      size_t *uploadSize, Exchange *exchange);
    MHD_Result send(MHD_Connection *connection, Reply reply, bool close);
    MHD_Result refuse(MHD_Connection *connection, Exchange *exchange, unsigned status, const char *why,
                      const char *allow = nullptr);
    MHD_Result refuseUpload(MHD_Connection *connection, Exchange *exchange, bool bodyComing);
    void refuseBadLength();
    void refuseHere(Exchange *exchange, const QByteArray &status, const QByteArray &why,
                    const QByteArray &contentType = "text/plain");
    MHD_Result refuseTooLarge(MHD_Connection *connection, Exchange *exchange, bool bodyComing);
    MHD_Result refuseBusy(MHD_Connection *connection, Exchange *exchange, Request request);
    qint64 held() const;
    bool keepUpload(Exchange *exchange, qint64 size);
    bool keepConnection(Exchange *exchange);
    bool keepAnswer(Exchange *exchange, qint64 bytes);
    void keepBody(Exchange *exchange, const char *upload, qint64 size);
    void releaseUpload(Exchange *exchange);
    void bodyFreed(qsizetype capacity);
    void bodyDone(QByteArray body);
    void refuseLongChunkLines();

    SampleServer &server;
    MHD_Daemon *daemon = nullptr;
    unsigned connectionLimit = 0;
    unsigned inactivity = 0; // the library's inactivity bound outside bodies, in seconds
    std::unique_ptr<QSocketNotifier> notifier;
    // The listening socket is this side's: out of descriptors, accept() fails while the socket
    // stays readable, so it is put aside and tried again later (acceptTimer) or at once when a
    // connection closes, never in a loop.
    int listener = -1;
    std::unique_ptr<QSocketNotifier> listenNotifier;
    QTimer acceptTimer;
    bool starved = false; // out of descriptors since the last connection accepted
    bool full = false;    // refusing newcomers since the last one taken (one line of the log a stretch)
    int cutPending = 0;   // connections cut that the library has yet to close
    // Newcomers answered 503 for a full server: their sending side shut, read and thrown away
    // until their client closes or a moment passes, so that the answer is not lost to a reset.
    struct Lingering {
        int fd;
        Clock::time_point until;
    };
    std::vector<Lingering> lingering;
    QTimer libraryTimer; // when the library next wants a turn
    QTimer sweepTimer;   // the idle and head bounds
    QTimer trimTimer;    // gives the allocator's free memory back once uploads pause
    qint64 freedSinceTrim = 0;
    // Bodies answered and given up by the record, whose memory the next bodies fill again: freshly
    // allocated, their pages would be faulted in anew for each body. Dropped with the trim.
    std::vector<QByteArray> spares;
    qint64 spareBytes = 0;
    BodyMemory bodyMemory; // what keepBody did
    quint64 calls = 0;   // of the handler, to tell the library's idle turns from its work
    int idleTurns = 0;   // turns in a row the library asked for at once and that called nothing
    QSet<Peer *> peers;
    // The connections whose request line came and whose head is still arriving: the one the
    // library refuses a length of is among them (refuseBadLength).
    QSet<Peer *> arriving;
    QSet<Exchange *> suspended;
    // The bytes kept of the bodies under way and the memory of their connections, as their shares say.
    qint64 uploadBytes = 0;
    qint64 setAsideBytes = 0; // the memory they hold past those bytes (keepBody)
    QSet<Exchange *> chunkedBodies; // the chunked bodies under way
    bool running = false, again = false, stopping = false;
};

namespace {
// How long accepting rests after running out of descriptors, unless a connection closes first.
constexpr int kAcceptRetryMs = 100;
// Newcomers taken at most in one turn, and newcomers taken or refused.
constexpr int kAcceptBatch = 64;
constexpr int kMaxRefusedATurn = 1024;
// Connections cut to make room whose closing the library has yet to see, at most; the library's
// own limit leaves room for them.
constexpr int kMaxCutPending = 64;
// Newcomers refused for a full server whose sockets are kept a moment, and for how long.
constexpr std::size_t kMaxLingering = 32;
constexpr int kLingerMs = 1000;
// The library's bounds are whole seconds: `ms` rounded up.
unsigned wholeSeconds(int ms)
{
    return unsigned(std::max(1, (ms + 999) / 1000));
}
// A connection whose request has not come whole and whose client sent nothing for this long is
// slow: at the connection limit it may be closed to make room for a newcomer.
constexpr int kSlowMs = 1000;
// Once bodies of this many bytes in all are freed and no other body ends for kTrimDelayMs, the
// allocator gives its free memory back to the system: the memory of a burst of uploads is otherwise
// kept for good (glibc's mmap threshold rises to the largest block freed, so later bodies come from
// the heap). Waiting for the pause spares a burst the page faults of memory given back and taken
// again; past kTrimAtOnceBytes freed, the memory goes back at once.
constexpr qint64 kTrimAfterBytes = 256 * 1024;
constexpr qint64 kTrimAtOnceBytes = SampleServer::kMaxBodyBytes;
constexpr int kTrimDelayMs = 100;
// The memory of answered bodies kept for the next ones, at most, and the least body kept so.
constexpr qint64 kSpareBytes = SampleServer::kMaxBodyBytes;
constexpr qsizetype kLeastSpare = 64 * 1024;
// Turns in a row that the library asks for at once and that call nothing before the next such turn
// waits kIdleRestMs: it asks for them while it holds a chunk line that fills its read buffer.
constexpr int kIdleTurnsBeforeRest = 16;
constexpr int kIdleRestMs = 5;
// Turns in a row a chunked body is fed nothing while the library leaves its socket's bytes there:
// its chunk line does not fit in the library's read buffer.
constexpr int kStarvedTurnsBeforeRefusal = 4;

// A whole answer that closes its connection, written past the library.
QByteArray closingAnswer(const QByteArray &status, const QByteArray &body, const QByteArray &contentType,
                         const QByteArray &key = {})
{
    const QByteArray date = QLocale::c()
                                .toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"))
                                .toLatin1();
    return "HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Type: " + contentType + "\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\nDate: " + date + " GMT\r\n"
           + (key.isEmpty() ? QByteArray() : kKeyHeader + ": " + key + "\r\n") + "\r\n" + body;
}

// A Content-Length the library reads: digits only, below 2^64 - 1 (which it takes for "unknown").
bool lengthReadable(const QByteArray &value)
{
    if (value.isEmpty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    bool ok = false;
    const qulonglong n = value.toULongLong(&ok);
    return ok && n != ~qulonglong(0);
}

MHD_Result findBadLength(void *cls, MHD_ValueKind, const char *key, const char *value)
{
    if (qstricmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) != 0 || lengthReadable(QByteArray(value).trimmed()))
        return MHD_YES;
    *static_cast<bool *>(cls) = true;
    return MHD_NO;
}
} // namespace

bool SampleServer::Transport::start(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return false;
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(listener, SOMAXCONN) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(listener);
        listener = -1;
        return false;
    }
    // Leave some descriptors to the rest of the process (state database, pictures, log), the
    // connections cut and not yet closed, and the newcomers refused; each connection may hold a
    // second one, the file its answer is sent from.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    const rlim_t spare = 64 + kMaxCutPending + kMaxLingering;
    const rlim_t room = files.rlim_cur > 2 * spare ? files.rlim_cur - spare : spare;
    connectionLimit = unsigned(std::clamp<rlim_t>(room / 2, 8, kMaxConnections));
    // The library's own inactivity bound backs ours up, also for a client that stops reading; a
    // body has the body bound in its place (handle).
    inactivity = wholeSeconds(std::max({server.idleTimeoutMs_, server.headTimeoutMs_, server.bodyTimeoutMs_}));

    auto uriLog = +[](void *cls, const char *uri, MHD_Connection *connection) -> void * {
        auto *t = static_cast<Transport *>(cls);
        auto *exchange = new Exchange;
        // The library would next split the query into records of its connection's memory, the
        // same 64 KB that holds the head: about 1,000 parameters fill it and leave no room even
        // for its refusal. The target is parsed once the request is whole (fillFromTarget), so the
        // library is given an empty query: the request line is in its read buffer, which it cuts
        // at the '?' itself. The query's bytes stay there, uncopied, until the request ends.
        if (char *query = const_cast<char *>(std::strchr(uri, '?'))) {
            exchange->path = QByteArray(uri, query - uri);
            exchange->query = query + 1;
            exchange->queryLength = qsizetype(std::strlen(query + 1));
            exchange->queryFirst = query[1];
            query[1] = '\0';
        } else {
            exchange->path = uri;
        }
        const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        exchange->peer = info ? static_cast<Peer *>(info->socket_context) : nullptr;
        if (exchange->peer && t->peers.contains(exchange->peer)) {
            exchange->peer->phase = Peer::Phase::Head;
            exchange->peer->since = Clock::now();
            if (exchange->peer->answered)
                exchange->peer->headFrom = exchange->peer->since;
            exchange->peer->current = exchange;
            t->arriving.insert(exchange->peer);
        }
        return exchange;
    };
    auto access = +[](void *cls, MHD_Connection *connection, const char *, const char *method, const char *version,
                      const char *upload, size_t *uploadSize, void **context) -> MHD_Result {
        return static_cast<Transport *>(cls)->handle(connection, method, version, upload, uploadSize,
                                                     static_cast<Exchange *>(*context));
    };
    auto completed = +[](void *cls, MHD_Connection *, void **context, MHD_RequestTerminationCode) {
        auto *t = static_cast<Transport *>(cls);
        auto *exchange = static_cast<Exchange *>(*context);
        if (!exchange)
            return;
        t->suspended.remove(exchange);
        t->releaseUpload(exchange);
        t->uploadBytes -= std::exchange(exchange->connectionShare, 0);
        delete exchange->delay;
        t->chunkedBodies.remove(exchange);
        if (exchange->peer && t->peers.contains(exchange->peer)) {
            exchange->peer->phase = Peer::Phase::Waiting;
            exchange->peer->since = Clock::now();
            exchange->peer->current = nullptr;
            exchange->peer->answered = true;
            t->arriving.remove(exchange->peer);
        }
        const qsizetype capacity = exchange->request.body.capacity(); // of a client that left during its upload
        delete exchange;
        *context = nullptr;
        t->bodyFreed(capacity);
    };
    auto notify = +[](void *cls, MHD_Connection *connection, void **context, MHD_ConnectionNotificationCode code) {
        auto *t = static_cast<Transport *>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto *peer = new Peer;
            peer->connection = connection;
            const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            peer->fd = info ? info->connect_fd : -1;
            t->peers.insert(peer);
            *context = peer;
        } else if (auto *peer = static_cast<Peer *>(*context)) {
            if (peer->cut)
                --t->cutPending;
            t->peers.remove(peer);
            t->arriving.remove(peer);
            delete peer;
            *context = nullptr;
            if (!t->stopping && t->listenNotifier && !t->listenNotifier->isEnabled())
                t->acceptTimer.start(0); // a descriptor is free: accept again after this turn
        }
    };

    // The library logs before it refuses a request itself: the chance to refuse a bad length first.
    // Its other lines ask nothing of the server.
    auto logged = +[](void *cls, const char *format, va_list) {
        if (std::strstr(format, "Content-Length"))
            static_cast<Transport *>(cls)->refuseBadLength();
    };

    daemon = MHD_start_daemon(
        MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_NO_LISTEN_SOCKET | MHD_USE_ERROR_LOG, 0, nullptr, nullptr,
        access, this,
        MHD_OPTION_EXTERNAL_LOGGER, logged, this,
        MHD_OPTION_URI_LOG_CALLBACK, uriLog, this,
        MHD_OPTION_NOTIFY_COMPLETED, completed, this,
        MHD_OPTION_NOTIFY_CONNECTION, notify, this,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, size_t(kMaxHeadBytes),
        MHD_OPTION_CONNECTION_LIMIT, connectionLimit + unsigned(kMaxCutPending),
        MHD_OPTION_CONNECTION_TIMEOUT, inactivity,
        MHD_OPTION_END);
    if (!daemon) {
        ::close(listener);
        listener = -1;
        return false;
    }
    const MHD_DaemonInfo *epoll = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_EPOLL_FD);
    if (!epoll) {
        stop();
        return false;
    }
    server.port_ = ntohs(address.sin_port);
    notifier = std::make_unique<QSocketNotifier>(epoll->epoll_fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &server, [this] { run(); });
    listenNotifier = std::make_unique<QSocketNotifier>(listener, QSocketNotifier::Read);
    // Enabled already; the call also has UBSan's type check of the notifier done now: made first
    // when out of descriptors, that check fails (it needs a pipe) and reports a false fault.
    listenNotifier->setEnabled(true);
    QObject::connect(listenNotifier.get(), &QSocketNotifier::activated, &server, [this] { accept(); });
    acceptTimer.setSingleShot(true);
    QObject::connect(&acceptTimer, &QTimer::timeout, &server, [this] {
        listenNotifier->setEnabled(true);
        accept();
    });
    libraryTimer.setSingleShot(true);
    QObject::connect(&libraryTimer, &QTimer::timeout, &server, [this] { run(); });
    sweepTimer.setInterval(std::clamp(std::min(server.idleTimeoutMs_, server.headTimeoutMs_) / 4, 10, 250));
    QObject::connect(&sweepTimer, &QTimer::timeout, &server, [this] { sweep(); });
    sweepTimer.start();
    trimTimer.setSingleShot(true);
    trimTimer.setInterval(kTrimDelayMs);
    QObject::connect(&trimTimer, &QTimer::timeout, &server, [this] {
        freedSinceTrim = 0;
        spares.clear();
        spareBytes = 0;
        ::malloc_trim(0);
    });
    run();
    return true;
}

void SampleServer::Transport::stop()
{
    if (!daemon)
        return;
    stopping = true;
    notifier.reset();
    listenNotifier.reset();
    acceptTimer.stop();
    libraryTimer.stop();
    sweepTimer.stop();
    trimTimer.stop();
    // Suspended requests are let go first: the library closes them with the rest.
    for (Exchange *exchange : std::as_const(suspended)) {
        exchange->abandon = true;
        MHD_resume_connection(exchange->peer ? exchange->peer->connection : nullptr);
    }
    if (daemon)
        MHD_stop_daemon(daemon);
    daemon = nullptr;
    for (const Lingering &l : lingering)
        ::close(l.fd);
    lingering.clear();
    if (listener >= 0)
        ::close(listener);
    listener = -1;
}

// Takes the waiting connections to the library. At its limit each newcomer takes the place of the
// connection that costs the most for what it gives (rankVictims), or is answered 503 at once when
// none is such. A failure other than an empty queue or a client that already left (out of
// descriptors or memory) puts the listening socket aside for a while: it stays readable, and
// trying again at once would only spin.
void SampleServer::Transport::accept()
{
    if (!daemon || stopping)
        return;
    bool turn = false;
    std::vector<Peer *> victims;
    std::size_t nextVictim = 0;
    bool ranked = false;
    // Refusals cost little: a turn takes kAcceptBatch newcomers to the library and refuses on.
    for (int taken = 0, tried = 0; taken < kAcceptBatch && tried < kMaxRefusedATurn; ++tried) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(listener, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                pauseAccepting(kAcceptRetryMs, errno);
            break;
        }
        starved = false;
        if (peers.size() - cutPending >= qsizetype(connectionLimit)) {
            if (!std::exchange(ranked, true))
                victims = rankVictims();
            Peer *victim = nullptr;
            while (!victim && nextVictim < victims.size() && cutPending < kMaxCutPending) {
                Peer *candidate = victims[nextVictim++];
                if (peers.contains(candidate) && !candidate->cut)
                    victim = candidate;
            }
            if (!victim) {
                refuseFull(fd);
                continue;
            }
            cut(victim);
        }
        full = false;
        // The library closes the socket itself when it cannot take it.
        MHD_add_connection(daemon, fd, reinterpret_cast<sockaddr *>(&peer), length);
        turn = true;
        ++taken;
    }
    if (turn)
        run();
}

// The connections a newcomer may take the place of, the first first: those whose client has gone
// (or whose answer is out and whose rest is thrown away), then those idle since their last answer
// (a kept connection a server may close), the longest idle first, then those whose request has sent
// nothing for kSlowMs (a connection opened with nothing sent) or that is not whole kSlowMs after
// its head began however its head or body trickles (unless what it sent waits unread), the
// longest waiting first, with those whose client has read nothing of its answer for kSlowMs (its
// window shut, the answer waiting in the kernel). One whose request is whole and being answered, or
// whose next request is on its way, is none.
std::vector<SampleServer::Transport::Peer *> SampleServer::Transport::rankVictims()
{
    struct Candidate {
        int rank;
        qint64 waitedUs; // to the microsecond, so that the oldest of a burst comes first
        Peer *peer;
    };
    const auto us = [](Clock::duration d) { return qint64(std::chrono::duration_cast<std::chrono::microseconds>(d).count()); };
    constexpr qint64 slowUs = qint64(kSlowMs) * 1000;
    std::vector<Candidate> candidates;
    const auto now = Clock::now();
    for (Peer *peer : std::as_const(peers)) {
        if (peer->cut || peer->fd < 0)
            continue;
        int unread = 0;
        tcp_info info{};
        socklen_t size = sizeof info;
        if (::getsockopt(peer->fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
            continue;
        if (peer->phase == Peer::Phase::Answering) {
            noteAcks(peer, now); // a client that read since the last sweep has not stalled
            int unsent = 0;
            const qint64 stalled = us(now - peer->ackedAt);
            if (peer->current && !peer->current->suspended && ::ioctl(peer->fd, TIOCOUTQ, &unsent) == 0 && unsent > 0
                && stalled >= slowUs)
                candidates.push_back({2, stalled, peer});
            continue;
        }
        if (::ioctl(peer->fd, FIONREAD, &unread) != 0)
            continue;
        if ((info.tcpi_state != TCP_ESTABLISHED && unread == 0) || (peer->current && peer->current->refusedHere))
            candidates.push_back({0, 0, peer});
        else if (peer->phase == Peer::Phase::Waiting && peer->answered && unread == 0)
            candidates.push_back({1, us(now - peer->since), peer});
        else if (const qint64 waited = slowFor(peer, info, unread, now); waited >= slowUs)
            candidates.push_back({2, waited, peer});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return a.rank != b.rank ? a.rank < b.rank : a.waitedUs > b.waitedUs;
    });
    std::vector<Peer *> out;
    out.reserve(candidates.size());
    for (const Candidate &c : candidates)
        out.push_back(c.peer);
    return out;
}

// How long a request not yet whole has kept its connection without coming whole, in microseconds:
// the time its client has sent nothing, or the time since its head began (a head or body trickled a
// byte at a time holds a connection as long as a silent one), unless what it sent waits unread: then
// the server is behind.
qint64 SampleServer::Transport::slowFor(const Peer *peer, const tcp_info &info, int unread, Clock::time_point now) const
{
    const bool arriving = peer->phase == Peer::Phase::Head || peer->phase == Peer::Phase::Body
                          || (peer->phase == Peer::Phase::Waiting && !peer->answered);
    const qint64 arrivingUs =
        arriving && unread == 0 ? std::chrono::duration_cast<std::chrono::microseconds>(now - peer->headFrom).count() : 0;
    return std::max(qint64(info.tcpi_last_data_recv) * 1000, arrivingUs);
}

// How far the client reads its answer, looked at each sweep and when a newcomer needs room: one that
// reads nothing may make room once a look finds the count a look saw a second before.
void SampleServer::Transport::noteAcks(Peer *peer, Clock::time_point now)
{
    if (const auto acked = bytesAcked(peer->fd); acked && *acked != peer->acked) {
        peer->acked = *acked;
        peer->ackedAt = now;
    }
}

// Shuts a connection's socket: the library sees the end on its next turn and closes it.
void SampleServer::Transport::cut(Peer *peer)
{
    peer->cut = true;
    ++cutPending;
    ::shutdown(peer->fd, SHUT_RDWR);
}

// Answers a newcomer 503 at once, past the library, when the server is full and no connection may
// make room: its request is not waited for. One line of the log for a stretch of them.
void SampleServer::Transport::refuseFull(int fd)
{
    static const QByteArray why = "the server is full\n";
    const QByteArray answer = closingAnswer("503 Service Unavailable", why, "text/plain");
    (void)::send(fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(fd, SHUT_WR);
    if (lingering.size() < kMaxLingering)
        lingering.push_back({fd, Clock::now() + std::chrono::milliseconds(kLingerMs)});
    else
        ::close(fd);
    if (!std::exchange(full, true))
        server.logNote(QStringLiteral("the server is full (%1 connections): newcomers are answered 503")
                           .arg(connectionLimit));
}

// Reads and throws away what the refused newcomers send; closes them once their client has closed
// or their moment has passed.
void SampleServer::Transport::drainLingering()
{
    const auto now = Clock::now();
    char scratch[4096];
    std::erase_if(lingering, [&](const Lingering &l) {
        ssize_t n = 0;
        while ((n = ::recv(l.fd, scratch, sizeof scratch, MSG_DONTWAIT)) > 0) {
        }
        const bool over = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || now >= l.until;
        if (over)
            ::close(l.fd);
        return over;
    });
}

// Stops watching the listening socket: for `retryMs`, or until a connection closes when it is -1.
void SampleServer::Transport::pauseAccepting(int retryMs, int error)
{
    listenNotifier->setEnabled(false);
    if (retryMs < 0)
        return;
    if (!starved) // one line for a stretch of failures
        server.logNote(QStringLiteral("cannot accept (%1): trying again every %2 ms and when a connection closes")
                           .arg(QString::fromLocal8Bit(std::strerror(error)))
                           .arg(retryMs));
    starved = true;
    acceptTimer.start(retryMs);
}

void SampleServer::Transport::run()
{
    if (!daemon)
        return;
    if (running) { // an action turned the event loop: one more turn once this one is over
        again = true;
        return;
    }
    running = true;
    const quint64 callsBefore = calls;
    const qint64 endlessBefore = server.endlessBytes_;
    do {
        again = false;
        MHD_run(daemon);
    } while (again);
    running = false;
    const bool called = calls != callsBefore || server.endlessBytes_ != endlessBefore;
    MHD_UNSIGNED_LONG_LONG ms = 0;
    const bool timed = MHD_get_timeout(daemon, &ms) == MHD_YES;
    idleTurns = timed && ms == 0 && !called ? idleTurns + 1 : 0;
    if (timed && ms == 0 && !chunkedBodies.isEmpty())
        refuseLongChunkLines();
    schedule();
}

// The library's next turn when it asks for one. Turns it asks for at once that call nothing come
// from a connection it holds without reading or writing it (refuseLongChunkLines); after a few in a
// row they rest, so that such a connection never takes a core until it is closed.
void SampleServer::Transport::schedule()
{
    MHD_UNSIGNED_LONG_LONG ms = 0;
    if (MHD_get_timeout(daemon, &ms) != MHD_YES)
        libraryTimer.stop();
    else if (ms == 0 && idleTurns >= kIdleTurnsBeforeRest)
        libraryTimer.start(kIdleRestMs);
    else
        libraryTimer.start(int(std::min<MHD_UNSIGNED_LONG_LONG>(ms, 60000)));
}

// Closes the connections past the idle or head bound (unless what they sent waits unread), and
// those whose client left: while their answer waits, and while their request has not come whole
// (nothing of it left unread). A body's bound is the library's (handle).
void SampleServer::Transport::sweep()
{
    const auto now = Clock::now();
    bool cutAny = false;
    std::vector<pollfd> ends;
    std::vector<Peer *> ending;
    for (Peer *peer : std::as_const(peers)) {
        if (peer->cut || peer->fd < 0)
            continue;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - peer->since).count();
        bool late = (peer->phase == Peer::Phase::Waiting && elapsed >= server.idleTimeoutMs_)
                    || (peer->phase == Peer::Phase::Head && elapsed >= server.headTimeoutMs_);
        // What the client sent and the server has not read yet is the server's delay, not the
        // client's: a busy server does not close a request it is behind with.
        int unread = 0;
        if (late && ::ioctl(peer->fd, FIONREAD, &unread) == 0 && unread > 0)
            late = false;
        if (late) {
            cut(peer);
            cutAny = true;
        } else if (peer->phase == Peer::Phase::Answering) {
            noteAcks(peer, now);
        } else {
            ends.push_back({peer->fd, POLLRDHUP, 0});
            ending.push_back(peer);
        }
    }
    if (!ends.empty() && ::poll(ends.data(), nfds_t(ends.size()), 0) > 0)
        for (std::size_t i = 0; i < ends.size(); ++i) {
            int unread = 0;
            if ((ends[i].revents & (POLLRDHUP | POLLHUP | POLLERR)) && ::ioctl(ends[i].fd, FIONREAD, &unread) == 0
                && unread == 0) {
                cut(ending[i]);
                cutAny = true;
            }
        }
    for (Exchange *exchange : QList<Exchange *>(suspended.begin(), suspended.end())) {
        if (!exchange->peer || exchange->peer->fd < 0)
            continue;
        pollfd p{exchange->peer->fd, POLLRDHUP, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
            exchange->abandon = true;
            resume(exchange);
        }
    }
    if (!lingering.empty())
        drainLingering();
    if (cutAny)
        run();
}

void SampleServer::Transport::resume(Exchange *exchange)
{
    if (!suspended.remove(exchange))
        return;
    exchange->suspended = false;
    MHD_resume_connection(exchange->peer->connection);
    // Its answer goes out on the library's next turn: right after this one when an action
    // resumed it, since the turn's end schedules the library's own next wish.
    if (running)
        again = true;
    libraryTimer.start(0);
}

MHD_Result SampleServer::Transport::handle(MHD_Connection *connection, const char *method, const char *version,
                                           const char *upload, size_t *uploadSize, Exchange *exchange)
{
    if (!exchange || stopping)
        return MHD_NO;
    ++calls;
    if (*uploadSize > 0)
        exchange->fed = true;
    if (exchange->refusedHere) { // its answer is out
        if (*uploadSize == 0)
            return MHD_NO;
        *uploadSize = 0;
        return MHD_YES;
    }
    if (!exchange->started) {
        exchange->started = true;
        if (exchange->peer)
            arriving.remove(exchange->peer);
        const QByteArray m(method);
        if (m.isEmpty() || exchange->path.isEmpty())
            return refuse(connection, exchange, MHD_HTTP_BAD_REQUEST, "bad request");
        if (m != "GET" && m != "POST" && m != "HEAD")
            return refuse(connection, exchange, MHD_HTTP_METHOD_NOT_ALLOWED, "method not allowed", "GET, HEAD, POST");
        Request &r = exchange->request;
        r.method = m;
        MHD_get_connection_values(connection, MHD_HEADER_KIND, collectHeader, &r.headers);
        // Two different lengths, which leave the body's end unknown, and a missing Host are refused
        // here, not by the library: 0.9.75 takes either length, and its own Host refusal (with
        // MHD_OPTION_STRICT_FOR_CLIENT) sends its head twice.
        QByteArray length;
        for (const auto &[k, v] : std::as_const(r.headers))
            if (k.compare("Content-Length", Qt::CaseInsensitive) == 0) {
                if (!length.isNull() && v != length)
                    return refuse(connection, exchange, MHD_HTTP_BAD_REQUEST, "conflicting lengths");
                length = v;
            }
        // 2^64 - 1 is the one unreadable length the library takes, for "unknown": it would wait
        // for the connection's end.
        if (!length.isNull() && !lengthReadable(length.trimmed()))
            return refuse(connection, exchange, MHD_HTTP_BAD_REQUEST, "bad length");
        // Of the transfer codings only a lone "chunked" is read. Any other, or a list, leaves the
        // body's end unknown (the library would read to the connection's end): 501, and the
        // connection closes.
        QList<QByteArray> codings;
        for (const auto &[k, v] : std::as_const(r.headers))
            if (k.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
                codings.append(v.trimmed());
        if (!codings.isEmpty() && (codings.size() > 1 || codings.first().compare("chunked", Qt::CaseInsensitive) != 0))
            return refuse(connection, exchange, MHD_HTTP_NOT_IMPLEMENTED, "transfer coding not implemented");
        // A length beside a chunked body: the chunks are read and answered (the library does
        // so), then the connection ends, since the framing was ambiguous.
        exchange->close = !length.isNull() && !r.header("Transfer-Encoding").isNull();
        if (QByteArray(version) == MHD_HTTP_VERSION_1_1 && r.header("Host").isNull())
            return refuse(connection, exchange, MHD_HTTP_BAD_REQUEST, "Host required");
        // A body past kMaxBodyBytes is refused before it is read (no 100 Continue invites it).
        // Another is refused before it is read when the bounds leave no room for its connection's
        // memory.
        const bool chunked = !codings.isEmpty();
        const qulonglong declared = length.trimmed().toULongLong(); // readable by now
        if (!chunked && declared > qulonglong(kMaxBodyBytes))
            return refuseTooLarge(connection, exchange, false);
        exchange->bodyLimit = chunked ? kMaxBodyBytes : qint64(declared);
        exchange->form = m == "POST" && namesForm(r.header("Content-Type"));
        if ((chunked || declared > 0) && !keepConnection(exchange))
            return refuseUpload(connection, exchange, false);
        exchange->chunked = chunked;
        if (chunked)
            chunkedBodies.insert(exchange);
        // A body is bounded by its silence, not its length: every byte renews the library's bound.
        if (chunked || declared > 0) {
            if (exchange->peer && peers.contains(exchange->peer))
                exchange->peer->phase = Peer::Phase::Body;
            MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, wholeSeconds(server.bodyTimeoutMs_));
            exchange->bodyTimed = true;
        }
        return MHD_YES; // the body, if any, comes next
    }
    if (*uploadSize > 0) {
        const size_t size = std::exchange(*uploadSize, 0);
        if (exchange->request.body.size() + qint64(size) > kMaxBodyBytes) // chunks past the bound
            return refuseTooLarge(connection, exchange, true);
        if (!keepUpload(exchange, qint64(size)))
            return refuseUpload(connection, exchange, true);
        keepBody(exchange, upload, qint64(size));
        return MHD_YES;
    }
    if (exchange->reply) { // resumed
        if (exchange->abandon)
            return MHD_NO;
        Reply reply = std::move(*exchange->reply);
        exchange->reply.reset();
        return send(connection, std::move(reply), exchange->close);
    }
    if (exchange->abandon)
        return MHD_NO;

    // The whole request is here.
    if (std::exchange(exchange->bodyTimed, false))
        MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, inactivity);
    if (Peer *peer = exchange->peer; peer && peers.contains(peer)) {
        peer->phase = Peer::Phase::Answering;
        peer->since = peer->ackedAt = Clock::now();
        peer->acked = bytesAcked(peer->fd).value_or(peer->acked); // what it acknowledged of its answers before
    }
    chunkedBodies.remove(exchange);
    Request request = std::move(exchange->request);
    exchange->request = Request();
    // The query is parsed now, and what its pairs hold counted until the record takes the request;
    // a form's parts are the body's bytes, not copies, and what splitting it holds is counted the
    // same way. The body stays counted until it is answered.
    const QByteArray target = exchange->target();
    if (!keepAnswer(exchange, std::max<qint64>(0, queryBytes(target) - kAnswerAllowance))) {
        fillFromTarget(request, target);
        return refuseBusy(connection, exchange, std::move(request));
    }
    fillFromTarget(request, target);
    const FormShape shape = exchange->form ? readForm(request.header("Content-Type"), request.body, &request.form)
                                           : FormShape::NotForm;
    request.formRead = shape == FormShape::Read;
    if (request.formRead && !keepAnswer(exchange, formBytes(request.form)))
        return refuseBusy(connection, exchange, std::move(request));
    Reply reply = shape == FormShape::Malformed      ? Reply::json(envelope("400", {{"msg", "表单格式不对"}}), 400)
                  : shape == FormShape::TooManyParts ? Reply::json(envelope("413", {{"msg", "表单项过多"}}), 413)
                                                     : server.answer(request);
    nameKey(reply, answerKey(request.values(QStringLiteral("intent"))).toLatin1());
    server.log(request, reply);
    releaseUpload(exchange);
    if (server.recordBound_ > 0) { // a bounded record keeps no bodies: this one's memory serves the next
        request.form.clear();
        bodyDone(std::exchange(request.body, QByteArray()));
    }
    server.record(std::move(request));
    uploadBytes -= std::exchange(exchange->answerShare, 0);

    if (reply.kind == Reply::Kind::NoAnswer || reply.delayMs > 0 || reply.held) {
        exchange->suspended = true;
        suspended.insert(exchange);
        MHD_suspend_connection(connection);
        if (reply.held && reply.kind != Reply::Kind::NoAnswer) {
            exchange->reply = reply;
            exchange->reply->held = false;
            exchange->held = true;
        } else if (reply.kind != Reply::Kind::NoAnswer) {
            exchange->reply = reply;
            exchange->reply->delayMs = 0;
            exchange->delay = new QTimer;
            exchange->delay->setSingleShot(true);
            exchange->delay->setTimerType(Qt::PreciseTimer); // never early
            QObject::connect(exchange->delay, &QTimer::timeout, &server, [this, exchange] { resume(exchange); });
            exchange->delay->start(reply.delayMs);
        } else {
            exchange->reply = Reply::noAnswer(); // resumed only when the client leaves
            exchange->abandon = true;
        }
        return MHD_YES;
    }
    return send(connection, std::move(reply), exchange->close);
}

MHD_Result SampleServer::Transport::send(MHD_Connection *connection, Reply reply, bool close)
{
    if (reply.kind == Reply::Kind::Drop || reply.kind == Reply::Kind::NoAnswer)
        return MHD_NO;
    MHD_Response *response = nullptr;
    if (reply.kind == Reply::Kind::Endless) {
        response = MHD_create_response_from_callback(
            MHD_SIZE_UNKNOWN, 64 * 1024,
            +[](void *cls, uint64_t, char *buffer, size_t max) -> ssize_t {
                auto *s = static_cast<SampleServer *>(cls);
                std::memset(buffer, '7', max);
                s->endlessBytes_ += qint64(max);
                return ssize_t(max);
            },
            &server, +[](void *cls) { --static_cast<SampleServer *>(cls)->endlessOpen_; });
        if (response)
            ++server.endlessOpen_;
        // Not chunked: the body runs until the connection closes.
        MHD_set_response_options(response, MHD_RF_HTTP_1_0_COMPATIBLE_STRICT, MHD_RO_END);
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    } else if (!reply.file.isEmpty()) {
        // Sent from the disk as the client takes it, never read whole.
        const int fd = ::open(QFile::encodeName(reply.file).constData(), O_RDONLY | O_CLOEXEC);
        struct stat status{};
        if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
            response = MHD_create_response_from_fd64(uint64_t(status.st_size), fd); // closes it when done
        else if (fd >= 0)
            ::close(fd);
        if (!response) {
            Reply notFound = Reply::raw("not found", "text/plain", 404);
            notFound.headers = std::move(reply.headers);
            return send(connection, std::move(notFound), close);
        }
    } else {
        // The body's bytes are shared, not copied, until the library has sent them. A body of its
        // own (not a script's or a cached picture's) counts against the bound until then.
        struct Sent {
            QByteArray body;
            Transport *transport;
            qint64 share;
        };
        auto *sent = new Sent{std::move(reply.body), this, 0};
        if (sent->body.isDetached()) {
            sent->share = std::max<qint64>(0, sent->body.capacity() - kAnswerAllowance);
            uploadBytes += sent->share;
        }
        response = MHD_create_response_from_buffer_with_free_callback_cls(
            size_t(sent->body.size()), const_cast<char *>(sent->body.constData()),
            +[](void *cls) {
                auto *sent = static_cast<Sent *>(cls);
                sent->transport->uploadBytes -= sent->share;
                delete sent;
            },
            sent);
        if (!response) {
            uploadBytes -= sent->share;
            delete sent;
        }
    }
    if (!response)
        return MHD_NO;
    if (!reply.contentType.isEmpty() && reply.header(MHD_HTTP_HEADER_CONTENT_TYPE).isNull())
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.constData());
    for (const auto &[name, value] : std::as_const(reply.headers))
        MHD_add_response_header(response, name.constData(), value.constData());
    if (close && reply.kind != Reply::Kind::Endless) // an endless body says so already
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued = MHD_queue_response(connection, unsigned(reply.kind == Reply::Kind::Endless ? 200 : reply.httpStatus), response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result SampleServer::Transport::refuse(MHD_Connection *connection, Exchange *exchange, unsigned status,
                                           const char *why, const char *allow)
{
    MHD_Response *response = MHD_create_response_from_buffer(std::strlen(why), const_cast<char *>(why),
                                                              MHD_RESPMEM_PERSISTENT);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain");
    if (const QByteArray key = keyInTarget(exchange->target()); !key.isEmpty())
        MHD_add_response_header(response, kKeyHeader.constData(), key.constData());
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    if (allow)
        MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, allow);
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return queued;
}

// The library refuses a Content-Length it cannot read with a head it then builds a second time
// (0.9.75), so the body its client reads is that second head. Such a request is refused here
// instead, before the library writes anything: one head, then the end of sending, which makes the
// library's own writes fail and the connection close. Called when the library logs such a
// refusal, from its turn on that connection, whose head is then whole: of the connections whose
// heads were arriving, the others' are not (their handlers are called as soon as they are), and
// each one leaves the set once found whole, so its headers are read here once.
void SampleServer::Transport::refuseBadLength()
{
    for (auto it = arriving.begin(); it != arriving.end();) {
        Peer *peer = *it;
        if (!MHD_get_connection_info(peer->connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE)) {
            ++it; // still arriving
            continue;
        }
        it = arriving.erase(it);
        Exchange *exchange = peer->current;
        if (!exchange || exchange->started || exchange->refusedHere || peer->fd < 0)
            continue;
        bool bad = false;
        MHD_get_connection_values(peer->connection, MHD_HEADER_KIND, findBadLength, &bad);
        if (bad)
            refuseHere(exchange, "400 Bad Request", "bad length");
    }
}

// Answers past the library: one head, then the end of sending, so that the library's own writes
// fail. Whatever else of the request comes is thrown away (handle); the connection then closes.
void SampleServer::Transport::refuseHere(Exchange *exchange, const QByteArray &status, const QByteArray &why,
                                         const QByteArray &contentType)
{
    exchange->refusedHere = true;
    Peer *peer = exchange->peer;
    if (!peer || !peers.contains(peer) || peer->fd < 0)
        return;
    const QByteArray reply = closingAnswer(status, why, contentType, keyInTarget(exchange->target()));
    // A head this small fits the socket's empty send buffer whole.
    (void)::send(peer->fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(peer->fd, SHUT_WR);
}

// Refuses an upload for the bound of the bodies under way (503), with a line in the log. Before
// its body the library answers. Once its bytes come the library takes no answer, so it goes out
// past it: the bytes kept are freed and the rest of the body is thrown away as it comes.
MHD_Result SampleServer::Transport::refuseUpload(MHD_Connection *connection, Exchange *exchange, bool bodyComing)
{
    static constexpr char why[] = "too many uploads at once";
    releaseUpload(exchange);
    Request request = std::exchange(exchange->request, Request());
    fillFromTarget(request, exchange->target());
    server.log(request, Reply::raw(why, "text/plain", MHD_HTTP_SERVICE_UNAVAILABLE));
    if (!bodyComing)
        return refuse(connection, exchange, MHD_HTTP_SERVICE_UNAVAILABLE, why);
    bodyFreed(std::exchange(request, Request()).body.capacity());
    refuseHere(exchange, "503 Service Unavailable", why);
    return MHD_YES;
}

// What the server holds against its bound: the bodies under way, their connections' memory, the
// queries and forms being answered, the replies being sent, and a bounded record.
qint64 SampleServer::Transport::held() const
{
    return uploadBytes + (server.recordBound_ > 0 ? server.recordBytes_ : 0);
}

// Counts `size` more bytes of the exchange's body against the bound of the bodies under way;
// false, counting nothing, when they do not fit.
bool SampleServer::Transport::keepUpload(Exchange *exchange, qint64 size)
{
    if (held() + size > kMaxUploadBytes)
        return false;
    uploadBytes += size;
    exchange->uploadShare += size;
    return true;
}

// Counts the library's memory for the exchange's connection against the bound, until the request
// ends: its pool of kMaxHeadBytes, which holds the head and into which the body is read before the
// handler gets it, so that a body's passing leaves it resident. A connection still reading a
// refused body holds it too. False, counting nothing, when it does not fit.
bool SampleServer::Transport::keepConnection(Exchange *exchange)
{
    if (held() + kMaxHeadBytes > kMaxUploadBytes)
        return false;
    uploadBytes += kMaxHeadBytes;
    exchange->connectionShare = kMaxHeadBytes;
    return true;
}

// Counts what a whole request's parsed query or split form holds, until the record takes it;
// false, counting nothing, when it does not fit.
bool SampleServer::Transport::keepAnswer(Exchange *exchange, qint64 bytes)
{
    if (bytes == 0)
        return true;
    if (held() + bytes > kMaxUploadBytes)
        return false;
    uploadBytes += bytes;
    exchange->answerShare += bytes;
    return true;
}

// Refuses a whole request the bound has no room to parse and answer (503), with a line in the log.
MHD_Result SampleServer::Transport::refuseBusy(MHD_Connection *connection, Exchange *exchange, Request request)
{
    static constexpr char why[] = "too many requests at once";
    uploadBytes -= std::exchange(exchange->answerShare, 0);
    releaseUpload(exchange);
    bodyFreed(request.body.capacity());
    request.form.clear();
    server.log(request, Reply::raw(why, "text/plain", MHD_HTTP_SERVICE_UNAVAILABLE));
    request = Request();
    return refuse(connection, exchange, MHD_HTTP_SERVICE_UNAVAILABLE, why);
}

// Refuses a body past kMaxBodyBytes (413 with its envelope, and the connection closes): before it is
// read when its length says so, else once its chunks pass the bound, past the library, letting go
// of what it held; the rest is thrown away as it comes.
MHD_Result SampleServer::Transport::refuseTooLarge(MHD_Connection *connection, Exchange *exchange, bool bodyComing)
{
    Reply reply = Reply::json(envelope("413", {{"msg", "请求过大"}}), MHD_HTTP_CONTENT_TOO_LARGE);
    Request request = std::exchange(exchange->request, Request());
    fillFromTarget(request, exchange->target());
    server.log(request, reply);
    if (!bodyComing) {
        nameKey(reply, keyInTarget(exchange->target()));
        return send(connection, reply, true);
    }
    releaseUpload(exchange);
    bodyFreed(std::exchange(request, Request()).body.capacity());
    refuseHere(exchange, "413 Content Too Large", reply.body, "application/json");
    return MHD_YES;
}

// Appends bytes counted by keepUpload to the exchange's body. A body of a declared length is given
// all of it at once, a spare's memory or new while the bound has room for the rest of it beside the
// bytes of the bodies under way, what they hold past them and the spares: it is then filled in
// place. Another (chunks, or no room) doubles as it fills, up to its length, holding past its
// bytes at most as many again. So what the bodies hold past their bytes (setAsideBytes) and the
// spares stay within the bound, or within the bytes that came.
void SampleServer::Transport::keepBody(Exchange *exchange, const char *upload, qint64 size)
{
    QByteArray &body = exchange->request.body;
    const qint64 needed = body.size() + size;
    if (needed > body.capacity()) {
        const qint64 room = kMaxUploadBytes - held() - setAsideBytes - spareBytes;
        const auto spare = std::find_if(spares.begin(), spares.end(), [&](const QByteArray &s) {
            return s.capacity() >= exchange->bodyLimit && s.capacity() <= 2 * exchange->bodyLimit;
        });
        if (!exchange->chunked && spare != spares.end()) {
            spareBytes -= spare->capacity();
            QByteArray kept = std::exchange(body, std::move(*spare));
            spares.erase(spare);
            body.resize(0);
            body.append(kept);
            ++bodyMemory.reuses;
        } else if (!exchange->chunked && exchange->bodyLimit - needed <= room) {
            body.reserve(exchange->bodyLimit);
            ++bodyMemory.allocations;
        } else {
            body.reserve(std::min(exchange->bodyLimit, std::max(needed, 2 * body.capacity())));
            ++bodyMemory.allocations;
        }
    }
    body.append(upload, qsizetype(size));
    const qint64 aside = body.capacity() - body.size();
    setAsideBytes += aside - exchange->setAside;
    exchange->setAside = aside;
}

void SampleServer::Transport::releaseUpload(Exchange *exchange)
{
    uploadBytes -= std::exchange(exchange->uploadShare, 0);
    setAsideBytes -= std::exchange(exchange->setAside, 0);
}

// An answered body that nothing else holds waits for the next body to fill its memory, while the
// spares stay within kSpareBytes and, with what the bodies under way hold past their bytes, within
// the bound; else it is freed.
void SampleServer::Transport::bodyDone(QByteArray body)
{
    const qsizetype capacity = body.capacity();
    if (body.isDetached() && capacity >= kLeastSpare && spareBytes + capacity <= kSpareBytes
        && held() + setAsideBytes + spareBytes + capacity <= kMaxUploadBytes && !stopping) {
        spareBytes += capacity;
        spares.push_back(std::move(body));
        trimTimer.start(); // the spares go with the trim
        return;
    }
    bodyFreed(capacity);
}

// A body of `capacity` bytes was freed: the allocator's free memory goes back to the system once
// uploads pause (kTrimDelayMs).
void SampleServer::Transport::bodyFreed(qsizetype capacity)
{
    freedSinceTrim += capacity;
    if (freedSinceTrim >= kTrimAtOnceBytes) {
        freedSinceTrim = 0;
        ::malloc_trim(0);
    } else if (freedSinceTrim >= kTrimAfterBytes && !stopping) {
        trimTimer.start();
    }
}

// The library keeps a chunk line (the size and its extensions) in the connection's read buffer, the
// 64 KB beside its head, until the line ends. A longer line fills the buffer: the library then
// neither reads the connection nor answers, and asks for turn after turn until its inactivity bound
// (30 s), even after the client has gone. Such a body is one whose socket keeps bytes waiting through
// turns that feed it nothing and take none of them (a line the library can hold it reads on): it is
// answered 400 past the library, what it held is let go, and the library is given a 1 s inactivity
// bound to close it by.
void SampleServer::Transport::refuseLongChunkLines()
{
    for (auto it = chunkedBodies.begin(); it != chunkedBodies.end();) {
        Exchange *exchange = *it;
        Peer *peer = exchange->peer;
        const int fd = peer && peers.contains(peer) ? peer->fd : -1;
        int unread = 0;
        pollfd end{fd, POLLRDHUP, 0};
        const qint64 waiting = fd < 0 || ::ioctl(fd, FIONREAD, &unread) != 0
                                   ? 0
                                   : unread + (::poll(&end, 1, 0) > 0 && (end.revents & (POLLRDHUP | POLLHUP)) ? 1 : 0);
        const bool starved = !std::exchange(exchange->fed, false) && waiting > 0 && waiting >= exchange->waiting;
        exchange->waiting = waiting;
        exchange->starvedTurns = starved ? exchange->starvedTurns + 1 : 0;
        if (exchange->starvedTurns < kStarvedTurnsBeforeRefusal) {
            ++it;
            continue;
        }
        it = chunkedBodies.erase(it);
        if (!exchange->refusedHere) { // else answered already (503)
            releaseUpload(exchange);
            bodyFreed(std::exchange(exchange->request, Request()).body.capacity());
            refuseHere(exchange, "400 Bad Request", "chunk line too long");
        }
        MHD_set_connection_option(peer->connection, MHD_CONNECTION_OPTION_TIMEOUT, 1u);
    }
}

SampleServer::SampleServer(QObject *parent) : QObject(parent) {}

// The connections go first: their handlers use the rest of the server.
SampleServer::~SampleServer() { transport_.reset(); }

void SampleServer::setTimeouts(int idleMs, int headMs, int bodyMs)
{
    idleTimeoutMs_ = std::max(1, idleMs);
    headTimeoutMs_ = std::max(1, headMs);
    bodyTimeoutMs_ = std::max(1, bodyMs);
}

quint16 SampleServer::listenLocal(quint16 port)
{
    transport_.reset();
    port_ = 0;
    auto transport = std::make_unique<Transport>(*this);
    if (transport->start(port))
        transport_ = std::move(transport);
    else
        port_ = 0;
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

void SampleServer::releaseHeld()
{
    if (!transport_)
        return;
    for (Transport::Exchange *exchange : QList<Transport::Exchange *>(transport_->suspended.begin(),
                                                                      transport_->suspended.end()))
        if (std::exchange(exchange->held, false))
            transport_->resume(exchange);
}

SampleServer::BodyMemory SampleServer::bodyMemory() const
{
    return transport_ ? transport_->bodyMemory : BodyMemory();
}

std::vector<Request> SampleServer::requestsFor(const QString &act) const
{
    std::vector<Request> out;
    for (const auto &r : requests_)
        if (r.act() == act)
            out.push_back(r);
    return out;
}

void SampleServer::record(Request request)
{
    if (recordBound_ > 0) {
        request.body.clear(); // a bounded record keeps no bodies
        request.form.clear();
        const qint64 cost = requestBytes(request);
        // Past the bound the oldest go, down to half of it, so that each request moves the rest
        // once at most.
        if (recordBytes_ + cost > recordBound_) {
            std::size_t drop = 0;
            while (drop < requests_.size() && recordBytes_ + cost > recordBound_ / 2)
                recordBytes_ -= requestCosts_[drop++];
            requests_.erase(requests_.begin(), requests_.begin() + qsizetype(drop));
            requestCosts_.erase(requestCosts_.begin(), requestCosts_.begin() + qsizetype(drop));
        }
        if (cost > recordBound_)
            return; // larger than the whole record: kept by none
        recordBytes_ += cost;
        requestCosts_.push_back(cost);
    }
    requests_.push_back(std::move(request));
}

qint64 SampleServer::heldBytes() const { return transport_ ? transport_->held() : 0; }

Reply SampleServer::answer(const Request &request)
{
    const QString act = request.act();
    const auto scripted = [&](const QString &key) -> const Reply * {
        auto it = scripts_.constFind(key);
        return it == scripts_.constEnd() ? nullptr : &it.value();
    };
    const Reply *s = nullptr;
    QString key;
    if (request.path == "/mobile.do" && (s = scripted(act)))
        key = act;
    if (!s)
        s = scripted(QString());
    std::optional<Reply> onceOnly;
    if (s && s->once) {
        onceOnly = *s;
        scripts_.remove(key);
        s = &*onceOnly;
    }
    if (s && s->kind != Reply::Kind::Normal)
        return *s;

    Reply normal;
    if (request.path == "/mobile.do") {
        // The bounds first: an action's name is a field too.
        auto it = actions_.constFind(act);
        if (std::optional<Reply> refusal = check_ ? check_(request) : std::nullopt)
            normal = std::move(*refusal);
        else if (it == actions_.constEnd())
            normal = Reply::json(envelope("404", {{"msg", "unknown action"}}));
        else
            normal = it.value()(request);
    } else if (fileHandler_) {
        normal = fileHandler_(request);
        if (normal.kind == Reply::Kind::Normal)
            normal = Reply::raw("not found", "text/plain", 404);
    } else {
        normal = Reply::raw("not found", "text/plain", 404);
    }
    if (s && (s->dropAnswer || s->gatewayAfter)) {
        normal = s->dropAnswer ? Reply::drop() : Reply::gatewayError(s->gatewayAfter);
        normal.delayMs = s->delayMs;
        normal.held = s->held;
        return normal;
    }
    if (s) { // a slow, held or mangled normal answer
        normal.delayMs = s->delayMs;
        normal.held = s->held;
        normal.headers += s->headers;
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
    writeLogLine(logLine(request, reply));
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
    if (logFile_.isOpen()) {
        logFile_.write(line);
        logFile_.flush();
    }
}

} // namespace sample
