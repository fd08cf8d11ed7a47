#pragma once

#include "platform/core/Json.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpTransport.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>

class QObject;
class QTimer;

namespace plat {

class HttpOperation;
using HttpOperationPtr = std::shared_ptr<HttpOperation>;

// One running request, made and started by an HttpClient. A JSON operation accepts a 2xx status
// with a JSON content type and hands on the parsed body (parsed off the main thread); a plain
// operation accepts any 2xx status and hands on the raw bytes. Exactly one of the callbacks runs,
// once, on the main thread, unless the operation is cancelled first: then neither runs. The
// client keeps a running operation alive; callbacks are dropped once they have run.
class HttpOperation : public std::enable_shared_from_this<HttpOperation> {
public:
    enum class Kind { JSON, Plain };
    using JSONSuccess = std::function<void(const HttpOperationPtr &, const JsonValue &)>;
    using DataSuccess = std::function<void(const HttpOperationPtr &, const QByteArray &)>;
    using Failure = std::function<void(const HttpOperationPtr &, const HttpError &)>;

    ~HttpOperation();
    HttpOperation(const HttpOperation &) = delete;
    HttpOperation &operator=(const HttpOperation &) = delete;

    // Stops the transfer; no callback runs afterwards. Harmless once finished.
    void cancel();
    // Stops the transfer as a failure (Abandoned): the failure callback runs now, so that what
    // the request put up is given back. Harmless once finished or cancelled.
    void abandon();

    bool isCancelled() const { return cancelled_; }
    bool isFinished() const { return finished_ && !cancelled_; }
    bool isExecuting() const { return started_ && !finished_ && !cancelled_; }

    Kind kind() const { return kind_; }
    const HttpRequest &request() const { return request_; }
    QUrl url() const { return request_.url; }

    // What came back: the status and content type once the reply is complete; the body while it
    // arrives and until it is handed to its callback, after which the operation keeps none of it.
    int statusCode() const { return statusCode_; }
    QByteArray contentType() const { return contentType_; }
    // The key the reply names as the one it answers (its Idempotency-Key header), once complete;
    // empty when it names none.
    QByteArray answeredKey() const { return answeredKey_; }
    const QByteArray &responseData() const { return responseData_; }
    const std::optional<HttpError> &error() const { return error_; }

    // The content types a JSON operation accepts (parameters such as charset aside).
    static bool isAcceptableJSONContentType(const QByteArray &contentType);

private:
    friend class HttpClient;
    // What a client keeps running, and its transport (made when its first request goes out).
    struct Registry {
        std::unique_ptr<HttpTransport> transport;
        std::unordered_set<HttpOperationPtr> running;
    };

    HttpOperation(Kind kind, HttpRequest request);
    void start(int timeoutMs, const std::shared_ptr<Registry> &registry);
    void send();
    void takeData();
    void replyFinished();
    void timedOut();
    void watchForStall();
    void stallTick();
    void parseJSON();
    void deliverParsed(bool ok, const QJsonValue &value, const QString &parseError);
    void succeed();
    void fail(HttpError error);
    void finish();
    void releaseReply();

    Kind kind_;
    HttpRequest request_;
    JSONSuccess jsonSuccess_;
    DataSuccess dataSuccess_;
    Failure failure_;

    struct ContextDeleter {
        void operator()(QObject *context) const;
    };

    std::unique_ptr<HttpExchange> exchange_;
    // Receiver of the timer and the parse result. Its handlers hold the
    // operation weakly; it is deleted later, so that no handler deletes what is running it.
    std::unique_ptr<QObject, ContextDeleter> context_;
    QPointer<QTimer> timer_;
    // The stall watch: a tick every tenth of the bound, and the ticks in a row that saw nothing
    // move. A main thread that lags coalesces ticks, so its own delays never count as a stall.
    QPointer<QTimer> stallTimer_;
    int stallMs_ = 0; // 0: no stall bound
    int quietTicks_ = 0;
    std::weak_ptr<Registry> registry_;
    qint64 maxBytes_ = 0; // 0: no bound
    bool started_ = false;
    bool requestSent_ = false; // some of the request went out
    bool finished_ = false;
    bool cancelled_ = false;

    int statusCode_ = 0;
    QByteArray contentType_;
    QByteArray answeredKey_;
    QByteArray responseData_;
    JsonValue responseJSON_;
    std::optional<HttpError> error_;
};

} // namespace plat
