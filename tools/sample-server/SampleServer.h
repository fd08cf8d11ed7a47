#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sample {

// One part of a multipart/form-data body.
struct FormPart {
    QString name;
    QString fileName; // empty for a text part
    QByteArray contentType;
    QByteArray data; // shares the body's bytes (parseMultipart): not followed by a '\0'
    bool isFile = false;
};

// One request as the server received it. Query values are decoded one by one.
struct Request {
    QByteArray method;
    QString path;      // decoded path, e.g. "/mobile.do"
    QByteArray target; // the request target as sent, still encoded
    QList<QPair<QString, QString>> query; // in the order sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // A POST's multipart/form-data body split into its parts once the body is whole (readForm);
    // `formRead` is false when the body was no such form. One not well formed, or of more than
    // kMaxFormParts parts, is answered 400 or 413 (JSON envelopes of that status) before any action.
    QList<FormPart> form;
    bool formRead = false;

    QString value(const QString &key) const; // first value of a query key, or null
    QStringList values(const QString &key) const; // every value of a key, in the order sent
    bool has(const QString &key) const;
    QString act() const { return value("act"); }
    QByteArray header(const QByteArray &name) const;
};

// How to answer, in place of the normal handling (a test's script or a fault).
struct Reply {
    enum class Kind { Normal, Answer, NoAnswer, Drop, Endless };
    Kind kind = Kind::Answer;
    int httpStatus = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QString file; // sent from the disk in place of the body (fromFile)
    int delayMs = 0;
    bool held = false; // waits, its connection open, until SampleServer::releaseHeld() (Kind::Normal too)
    bool mangleTypes = false; // with Kind::Normal: the normal answer with its JSON values' types swapped
    bool dropAnswer = false;  // with Kind::Normal: the action done, its connection dropped unanswered
    int gatewayAfter = 0;     // with Kind::Normal: the action done, a gateway error of this status in its answer's place
    bool once = false;        // as a script: answers one request, then the script goes
    // Further headers of the answer. One named here is sent in place of the server's own of that
    // name (Content-Type, Idempotency-Key).
    QList<QPair<QByteArray, QByteArray>> headers;
    // Not the server's answer: what a proxy in front of it answers (gatewayError), with none of
    // the server's own headers.
    bool fromGateway = false;

    static Reply json(const QJsonObject &object, int httpStatus = 200);
    static Reply raw(const QByteArray &body, const QByteArray &contentType, int httpStatus = 200);
    // A file's bytes, sent from the disk as the client takes them (404 when it cannot be opened).
    static Reply fromFile(const QString &path, const QByteArray &contentType);
    static Reply noAnswer();
    static Reply drop();
    // A 200 reply whose body never ends: bytes go out as fast as the client takes them, until
    // it closes the connection.
    static Reply endless(const QByteArray &contentType = "application/json");
    // The normal answer, only later.
    static Reply slow(int delayMs);
    // The action done as normal, then its connection dropped without an answer.
    static Reply doneThenDropped();
    // The normal answer with every JSON value of the wrong type: numbers and numeric texts swap,
    // other texts become numbers, lists become objects and objects lists.
    static Reply wrongTypes();
    // What a reverse proxy in front of the server answers without reaching it: an HTML page of
    // that status, naming no key.
    static Reply gatewayError(int httpStatus = 502);
    // The action done as normal, then that gateway error sent in place of its answer.
    static Reply doneThenGatewayError(int httpStatus = 502);

    // The header `name` as set in `headers`, or null.
    QByteArray header(const QByteArray &name) const;
};

// An HTTP/1.1 server on 127.0.0.1 that answers "/mobile.do?act=..." with JSON envelopes, keeps a
// record of the requests and can be scripted to answer otherwise, for one action or all.
//
// The HTTP layer is libmicrohttpd, run from this object's thread (its event loop watches the
// library's epoll descriptor), so actions, scripts and the record need no locks. It keeps
// connections open unless the client asks otherwise (at most kMaxConnections: at that limit a
// newcomer takes the place of a connection whose client has gone, or of the one idle the longest
// since its last answer, or of the slowest request not yet whole, and with none such is answered
// 503 at once), answers "Expect: 100-continue", refuses a
// missing Host, conflicting lengths and methods other than GET, HEAD and POST, and stamps a Date.
// A request with both a length and a chunked body is answered by its chunks, then its connection
// closed. Any number of query parameters that fits the head bound reaches the action.
// A connection that sends no whole request line within the idle bound of opening or of its last
// reply is closed, as is one whose head is not whole within the head bound of that line (neither
// while what it sent waits unread: a busy server's delay is not the client's), or whose
// body brings nothing for the body bound (whole seconds: the library's inactivity bound), however
// long the body takes while it keeps coming; and at once one whose client closed before its
// request was whole.
// A request head is bounded (kMaxHeadBytes); a body over kMaxBodyBytes is answered 413 before it is
// read (chunks as they pass it), and its connection closed. The bodies under way are bounded together
// (kMaxUploadBytes), each counted by the bytes of it that have come, whatever its head declares, and
// by the library's memory for its connection (kMaxHeadBytes) from its head until the request ends:
// an upload that comes while the bound has no room for that memory is answered 503 before it is
// read, and one whose bytes would pass it is answered 503 as they come, its bytes let go and the rest
// of it thrown away; either connection closes, and each such refusal is a line of the log. A whole
// request's parsed query and split form, a reply's own body and a bounded record count within the
// same bound (heldBytes), and a body stays counted until it is answered. The memory the bodies hold
// past their bytes (room taken for a declared length, filled in place) stays within the same
// bound. A chunk line (size and extensions) that does not fit in the connection's kMaxHeadBytes
// beside its head is answered 400 and its connection closed. A Content-Length that is
// no number below 2^64 - 1 is answered 400 and its connection closed. Transfer codings other than
// a lone "chunked" are answered 501 and their connection closed.
// Every answer to a request whose query names one well-formed `intent` key names that key in an
// Idempotency-Key header (unless the reply sets its own, or is a gateway's), once the request line
// is read: the actions' answers, scripted ones, and the server's own refusals. Out of descriptors, it stops
// accepting (its listening socket is its own) and tries again a moment later and whenever a
// connection closes.
class SampleServer : public QObject {
public:
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr qsizetype kMaxBodyBytes = 16 * 1024 * 1024;
    static constexpr qsizetype kMaxUploadBytes = 4 * kMaxBodyBytes;
    // Connections at once, at most: each holds the library's memory of kMaxHeadBytes once it has
    // been answered, so that all of them together stay within kMaxUploadBytes.
    static constexpr int kMaxConnections = int(kMaxUploadBytes / kMaxHeadBytes);
    static constexpr int kIdleTimeoutMs = 15000;
    // The head's bound and the body's, by default.
    static constexpr int kRequestTimeoutMs = 30000;
    // Longest query value written to the log, in characters.
    static constexpr qsizetype kLoggedValueLength = 64;
    // The program's record of requests, at most.
    static constexpr qint64 kRecordBytes = 4 * 1024 * 1024;

    using Action = std::function<Reply(const Request &)>;

    explicit SampleServer(QObject *parent = nullptr);
    ~SampleServer() override;

    // The idle, head and body bounds (see above); set before listening.
    void setTimeouts(int idleMs, int headMs, int bodyMs);
    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 listenLocal(quint16 port = 0);
    quint16 port() const { return port_; }
    QString baseUrl() const; // "http://127.0.0.1:<port>/"

    // Handlers of actions ("act" values).
    void setAction(const QString &act, Action action);
    bool hasAction(const QString &act) const;
    // Looks at each request to /mobile.do before its action's handler, also before an unknown
    // action is answered (not before a scripted answer): a reply refuses the request in the
    // handler's place.
    using Check = std::function<std::optional<Reply>(const Request &)>;
    void setRequestCheck(Check check) { check_ = std::move(check); }

    // Scripted answers; an empty act scripts every request.
    void script(const QString &act, const Reply &reply);
    void clearScripts();
    // Sends the held replies (Reply::held) that are waiting; their clients are still there.
    void releaseHeld();

    // The requests received, oldest first: every one, or the latest ones once a limit is set.
    const std::vector<Request> &requests() const { return requests_; }
    std::vector<Request> requestsFor(const QString &act) const;
    void clearRequests()
    {
        requests_.clear();
        requestCosts_.clear();
        recordBytes_ = 0;
    }
    // Bytes sent so far as endless bodies, and the endless bodies still being sent (one ends when
    // its client hangs up).
    qint64 endlessBytesSent() const { return endlessBytes_; }
    int endlessRepliesOpen() const { return endlessOpen_; }
    // How the bodies took their memory, for tests: new memory taken or grown (a body of a declared
    // length takes it once, while the bound has room), and an answered body's memory reused.
    struct BodyMemory {
        quint64 allocations = 0;
        quint64 reuses = 0;
    };
    BodyMemory bodyMemory() const;
    // Keeps the latest requests that fit in `bytes` (0: keep all), without their bodies; what they
    // hold then counts against the server's bound (kMaxUploadBytes).
    void setRecordBound(qint64 bytes) { recordBound_ = bytes; }
    // What the record holds, as counted (recordBytes), for the bound.
    qint64 recordBytes() const { return recordBytes_; }
    // What the server holds against its bound now: bodies and their connections' memory, parsed
    // queries and forms, replies being sent, a bounded record.
    qint64 heldBytes() const;
    // A line per request is also written here when set (a file path, made readable by its owner
    // only, or "-" for stderr). Password values are masked and long values cut.
    void setLogPath(const QString &path);
    // The log line of a request, as written.
    static QByteArray logLine(const Request &request, const Reply &reply);
    // One line of its own in that log (what a stand-in for an outside service "sent").
    void logNote(const QString &text);

    // Answers to paths outside /mobile.do (pages, pictures); null reply kind Normal means 404.
    void setFileHandler(Action handler) { fileHandler_ = std::move(handler); }

private:
    struct Transport; // the HTTP library's side: SampleServer.cpp
    friend struct Transport;

    void record(Request request);
    Reply answer(const Request &request);
    void log(const Request &request, const Reply &reply);
    void writeLogLine(const QByteArray &line);

    std::unique_ptr<Transport> transport_;
    quint16 port_ = 0;
    int idleTimeoutMs_ = kIdleTimeoutMs;
    int headTimeoutMs_ = kRequestTimeoutMs;
    int bodyTimeoutMs_ = kRequestTimeoutMs;
    QHash<QString, Action> actions_;
    Check check_;
    QHash<QString, Reply> scripts_;
    Action fileHandler_;
    std::vector<Request> requests_;
    std::vector<qint64> requestCosts_; // of requests_, while the record is bounded
    qint64 recordBound_ = 0;
    qint64 recordBytes_ = 0;
    qint64 endlessBytes_ = 0;
    int endlessOpen_ = 0;
    QString logPath_;
    QFile logFile_;
};

// The envelope of every action's reply.
QJsonObject envelope(const QString &status, const QJsonObject &fields = {});

} // namespace sample
