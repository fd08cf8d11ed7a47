/*
 * Runs one HTTP request to a single outcome. start() puts the operation in its client's registry,
 * which keeps it alive, and arms the overall time-out. send() runs once the first frame is up: it
 * makes the transport if needed and starts the exchange, whose events drive takeData(),
 * replyFinished() and the stall watch. succeed(), fail() and cancel() each end in finish(), which
 * stops the timers, drops the exchange and callbacks, and leaves the registry. Timer, event and
 * parse handlers hold the operation weakly and check finished_ and cancelled_ first, so anything
 * that arrives after the end is ignored.
 */
#include "platform/net/HttpOperation.h"

#include "platform/core/FirstFrame.h"
#include "platform/core/Module.h"
#include "platform/net/Background.h"

#include <utility>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimer>


namespace plat {

namespace {
struct Parsed {
    bool ok = false;
    QJsonValue value;
    QString error;
};

// A parse error gives ok false with Qt's message; any valid document other than an object or array
// is handed on as JSON null.
Parsed parseBody(const QByteArray &data)
{
    Parsed out;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        out.error = error.errorString();
        return out;
    }
    out.ok = true;
    if (document.isObject())
        out.value = document.object();
    else if (document.isArray())
        out.value = document.array();
    else
        out.value = QJsonValue(QJsonValue::Null);
    return out;
}

// With the default 10000 ms stall bound, a tick comes every 1000 ms, and ten quiet ticks in a row
// fail the transfer.
constexpr int kStallTicks = 10;

QString statusText(int status)
{
    return QStringLiteral("Request failed with status %1").arg(status);
}

// Runs `work` once the app's first frame is on screen: at once when it is, else on the main loop
// after it. The network module is loaded by the first request that goes out (send()).
void whenReadyToSend(std::function<void()> work)
{
    if (FirstFrame::painted())
        work();
    else
        FirstFrame::after(std::move(work));
}
} // namespace

bool HttpOperation::isAcceptableJSONContentType(const QByteArray &contentType)
{
    // Only the media type before any ';' counts, trimmed and lowercased: "Application/JSON;
    // charset=utf-8" becomes "application/json". An empty header gives an empty type, which is
    // refused.
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json" || type == "text/json" || type == "text/javascript"
           || type == "text/html";
}

void HttpOperation::ContextDeleter::operator()(QObject *context) const
{
    // Without an application no event loop would ever run deleteLater, so the context is deleted
    // at once.
    if (QCoreApplication::instance())
        context->deleteLater();
    else
        delete context;
}

HttpOperation::HttpOperation(Kind kind, HttpRequest request)
    : kind_(kind), request_(std::move(request)), context_(new QObject)
{
}

HttpOperation::~HttpOperation()
{
    releaseReply();
}

void HttpOperation::start(int timeoutMs, const std::shared_ptr<Registry> &registry)
{
    started_ = true;
    registry_ = registry;
    // This strong reference in the registry is what keeps a running operation alive; the timer and
    // send handlers below hold it only weakly.
    registry->running.insert(shared_from_this());

    const std::weak_ptr<HttpOperation> weak = weak_from_this();
    timer_ = new QTimer(context_.get());
    timer_->setSingleShot(true);
    QObject::connect(timer_.data(), &QTimer::timeout, context_.get(), [weak] {
        if (auto self = weak.lock())
            self->timedOut();
    });
    // The time-out starts now, so any wait for the first frame counts against it.
    timer_->start(timeoutMs);
    whenReadyToSend([weak] {
        if (auto self = weak.lock())
            self->send();
    });
}

// Puts the request on the wire, through the client's transport (made by its first request).
void HttpOperation::send()
{
    const std::shared_ptr<Registry> registry = registry_.lock();
    // A client that is gone has freed its registry; nothing is sent and no callback runs.
    if (finished_ || cancelled_ || !registry)
        return;
    if (!registry->transport) {
        // The loader loads the module once and keeps it; null when it is missing.
        if (const auto factory = moduleFunction<HttpTransportFactory>("qorvane_http", kHttpTransportFactoryName))
            registry->transport.reset(factory());
    }
    if (!registry->transport) {
        // requestSent_ is still false here, so this failure is never outcomeUnknown().
        fail({HttpError::TransportDomain, HttpError::ConnectionFailed,
              QStringLiteral("The network module is missing."), 0});
        return;
    }
    const std::weak_ptr<HttpOperation> weak = weak_from_this();
    // The body is taken as it arrives, so that no single turn of the main loop copies all of it.
    HttpExchange::Events events;
    events.readyRead = [weak] {
        if (auto self = weak.lock())
            self->takeData();
    };
    events.finished = [weak] {
        if (auto self = weak.lock())
            self->replyFinished();
    };
    events.sent = [weak] {
        if (auto self = weak.lock()) {
            // Marks the request as sent, so a later time-out or dropped connection reports
            // outcomeUnknown(); outgoing bytes also count as movement for the stall watch.
            self->requestSent_ = true;
            self->quietTicks_ = 0;
        }
    };
    exchange_ = registry->transport->start(request_, std::move(events));
    watchForStall();
}

void HttpOperation::watchForStall()
{
    if (stallMs_ <= 0)
        return;
    const std::weak_ptr<HttpOperation> weak = weak_from_this();
    stallTimer_ = new QTimer(context_.get());
    QObject::connect(stallTimer_.data(), &QTimer::timeout, context_.get(), [weak] {
        if (auto self = weak.lock())
            self->stallTick();
    });
    // The tick is a tenth of the bound, at least 1 ms: a 5 ms bound gives 0, raised to 1.
    stallTimer_->start(std::max(1, stallMs_ / kStallTicks));
}

void HttpOperation::stallTick()
{
    if (finished_ || cancelled_ || !exchange_)
        return;
    // Bytes waiting to be read count as movement, so a lagging main thread is not taken for a
    // stalled connection.
    if (exchange_->bytesAvailable() > 0) { // arrived, not yet taken
        quietTicks_ = 0;
        return;
    }
    if (++quietTicks_ < kStallTicks)
        return;
    // statusCode_ is usually still 0 here, since it is only read once the reply is complete or too
    // long.
    fail({HttpError::TransportDomain, HttpError::TimedOut,
          QStringLiteral("The request timed out: nothing moved for %1 ms.").arg(stallMs_), statusCode_});
}

void HttpOperation::abandon()
{
    if (!started_ || finished_ || cancelled_)
        return;
    fail({HttpError::TransportDomain, HttpError::Abandoned, QStringLiteral("The request was abandoned."), 0});
}

void HttpOperation::cancel()
{
    if (finished_ || cancelled_)
        return;
    cancelled_ = true;
    // Holds the operation alive while finish() removes it from the registry, which may hold the
    // last other reference.
    const HttpOperationPtr self = shared_from_this();
    finish();
}

void HttpOperation::takeData()
{
    if (!exchange_ || finished_ || cancelled_)
        return;
    const qint64 length = exchange_->announcedLength();
    // A maxBytes_ of 0 means no bound. Otherwise an announced length or the bytes held plus those
    // waiting above it fail: with a 16 MiB bound, 15 MiB held and 2 MiB waiting, 17 MiB fails.
    if (maxBytes_ > 0
        && (length > maxBytes_ || responseData_.size() + exchange_->bytesAvailable() > maxBytes_)) {
        statusCode_ = exchange_->statusCode();
        responseData_ = QByteArray(); // only the start of it; not worth its memory
        fail({HttpError::ResponseDomain, HttpError::TooLarge,
              QStringLiteral("The reply is longer than %1 bytes.").arg(maxBytes_), statusCode_});
        return;
    }
    // Reserves once, for the first chunk, when a length was announced.
    if (responseData_.isEmpty() && length > 0)
        responseData_.reserve(length);
    responseData_.append(exchange_->readAll());
    quietTicks_ = 0;
}

void HttpOperation::timedOut()
{
    if (finished_ || cancelled_)
        return;
    fail({HttpError::TransportDomain, HttpError::TimedOut,
          QStringLiteral("The request timed out."), 0});
}

void HttpOperation::replyFinished()
{
    if (finished_ || cancelled_ || !exchange_)
        return;
    statusCode_ = exchange_->statusCode();
    contentType_ = exchange_->replyHeader("Content-Type");
    answeredKey_ = exchange_->replyHeader("Idempotency-Key").left(128);
    takeData();
    // takeData() may have failed the operation as TooLarge, which already ran the failure
    // callback.
    if (finished_)
        return; // too long
    // Read before releaseReply(), which destroys the exchange they come from.
    const bool transportFailed = exchange_->failed();
    const QString errorText = exchange_->errorString();
    releaseReply();

    // A status outside 2xx is BadStatus even if the transport also reports a failure; status 0
    // with no transport failure still counts as ConnectionFailed.
    if (statusCode_ != 0 && (statusCode_ < 200 || statusCode_ > 299)) {
        fail({HttpError::ResponseDomain, HttpError::BadStatus, statusText(statusCode_), statusCode_});
        return;
    }
    if (transportFailed || statusCode_ == 0) {
        fail({HttpError::TransportDomain, HttpError::ConnectionFailed, errorText, statusCode_});
        return;
    }
    if (kind_ == Kind::Plain) {
        succeed();
        return;
    }
    if (!isAcceptableJSONContentType(contentType_)) {
        fail({HttpError::ResponseDomain, HttpError::UnacceptableContentType,
              QStringLiteral("Unacceptable content type: %1").arg(QString::fromLatin1(contentType_)),
              statusCode_});
        return;
    }
    // An empty body or a single space is taken as JSON null without parsing.
    if (responseData_.isEmpty() || responseData_ == " ") {
        responseJSON_ = JsonValue(QJsonValue(QJsonValue::Null));
        succeed();
        return;
    }
    parseJSON();
}

void HttpOperation::parseJSON()
{
    // Parsing runs on the thread pool; the result comes back to the context object on the main
    // thread, and is dropped if the operation is cancelled or gone by then.
    const std::weak_ptr<HttpOperation> weak = weak_from_this();
    runInBackground(context_.get(), [body = responseData_] { return parseBody(body); }, [weak](const Parsed &parsed) {
        const HttpOperationPtr self = weak.lock();
        // A result that comes back after the operation ended or was cancelled is dropped.
        if (!self || self->finished_ || self->cancelled_)
            return;
        self->deliverParsed(parsed.ok, parsed.value, parsed.error);
    });
}

void HttpOperation::deliverParsed(bool ok, const QJsonValue &value, const QString &parseError)
{
    {
        if (!ok) {
            fail({HttpError::ResponseDomain, HttpError::BadJSON,
                  QStringLiteral("The reply is not JSON: %1").arg(parseError), statusCode_});
            return;
        }
        responseJSON_ = JsonValue(value);
        succeed();
    }
}

void HttpOperation::succeed()
{
    const HttpOperationPtr self = shared_from_this();
    // The callbacks and reply are moved out before finish() clears them, so they run after the
    // operation has already left the registry and reports finished.
    auto jsonSuccess = std::move(jsonSuccess_);
    auto dataSuccess = std::move(dataSuccess_);
    // The reply goes to its callback; the operation keeps none of it.
    const QByteArray data = std::exchange(responseData_, QByteArray());
    const JsonValue json = std::exchange(responseJSON_, JsonValue());
    finish();
    if (kind_ == Kind::JSON) {
        if (jsonSuccess)
            jsonSuccess(self, json);
    } else if (dataSuccess) {
        dataSuccess(self, data);
    }
}

void HttpOperation::fail(HttpError error)
{
    const HttpOperationPtr self = shared_from_this();
    error.requestSent = requestSent_;
    // error() keeps the error without the body; only the copy passed to the failure callback
    // carries a BadStatus body.
    error_ = error; // kept without the body
    if (error.code == HttpError::BadStatus)
        error.body = responseData_;
    auto failure = std::move(failure_);
    responseData_ = QByteArray();
    responseJSON_ = JsonValue();
    finish();
    if (failure)
        failure(self, error);
}

// Ends the operation: no more signals, callbacks dropped, no longer kept by the client.
void HttpOperation::finish()
{
    finished_ = true;
    jsonSuccess_ = nullptr;
    dataSuccess_ = nullptr;
    failure_ = nullptr;
    releaseReply();
    if (timer_)
        timer_->stop();
    if (stallTimer_)
        stallTimer_->stop();
    // Skipped when the client's registry is already gone; registry_ is cleared either way.
    if (auto registry = registry_.lock()) {
        HttpOperationPtr self = shared_from_this();
        registry->running.erase(self);
    }
    registry_.reset();
}

void HttpOperation::releaseReply()
{
    // Moved out first: destroying the exchange stops its transfer, which may signal.
    std::unique_ptr<HttpExchange> exchange = std::move(exchange_);
}

} // namespace plat
