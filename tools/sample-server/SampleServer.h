#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <vector>

class QTcpSocket;

namespace sample {

// One request as the server received it. Query values are decoded one by one.
struct Request {
    QByteArray method;
    QString path;      // decoded path, e.g. "/mobile.do"
    QByteArray target; // the request target as sent, still encoded
    QList<QPair<QString, QString>> query; // in the order sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QString value(const QString &key) const; // first value of a query key, or null
    QStringList values(const QString &key) const; // every value of a key, in the order sent
    bool has(const QString &key) const;
    QString act() const { return value("act"); }
    QByteArray header(const QByteArray &name) const;
};

// How to answer, in place of the normal handling (a test's script or a fault).
struct Reply {
    enum class Kind { Normal, Answer, NoAnswer, Drop };
    Kind kind = Kind::Answer;
    int httpStatus = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    int delayMs = 0;
    bool mangleTypes = false; // with Kind::Normal: the normal answer with its JSON values' types swapped

    static Reply json(const QJsonObject &object, int httpStatus = 200);
    static Reply raw(const QByteArray &body, const QByteArray &contentType, int httpStatus = 200);
    static Reply noAnswer();
    static Reply drop();
    // The normal answer, only later.
    static Reply slow(int delayMs);
    // The normal answer with every JSON value of the wrong type: numbers and numeric texts swap,
    // other texts become numbers, lists become objects and objects lists.
    static Reply wrongTypes();
};

// An HTTP server on 127.0.0.1 that answers "/mobile.do?act=..." with JSON envelopes, keeps a
// log of every request and can be scripted to answer otherwise, for one action or all.
class SampleServer : public QAbstractHttpServer {
public:
    using Action = std::function<Reply(const Request &)>;

    explicit SampleServer(QObject *parent = nullptr);
    ~SampleServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 listenLocal(quint16 port = 0);
    quint16 port() const { return port_; }
    QString baseUrl() const; // "http://127.0.0.1:<port>/"

    // Handlers of actions ("act" values).
    void setAction(const QString &act, Action action);
    bool hasAction(const QString &act) const;

    // Scripted answers; an empty act scripts every request.
    void script(const QString &act, const Reply &reply);
    void clearScripts();

    // Every request received, oldest first.
    const std::vector<Request> &requests() const { return requests_; }
    std::vector<Request> requestsFor(const QString &act) const;
    void clearRequests() { requests_.clear(); }
    // A line per request is also written here when set (a file path, or "-" for stderr).
    void setLogPath(const QString &path) { logPath_ = path; }
    // One line of its own in that log (what a stand-in for an outside service "sent").
    void logNote(const QString &text);

    // Answers to paths outside /mobile.do (pages, pictures); null reply kind Normal means 404.
    void setFileHandler(Action handler) { fileHandler_ = std::move(handler); }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Reply answer(const Request &request);
    void send(QTcpSocket *socket, const Reply &reply);
    void log(const Request &request, const Reply &reply);
    void writeLogLine(const QByteArray &line);

    quint16 port_ = 0;
    QHash<QString, Action> actions_;
    QHash<QString, Reply> scripts_;
    Action fileHandler_;
    std::vector<Request> requests_;
    QString logPath_;
};

// The envelope of every action's reply.
QJsonObject envelope(const QString &status, const QJsonObject &fields = {});

} // namespace sample
