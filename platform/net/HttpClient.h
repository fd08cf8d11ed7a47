#pragma once

#include "platform/net/HttpOperation.h"
#include "platform/net/MultipartFormData.h"
#include "platform/net/QueryBuilder.h"

#include <QList>
#include <QPair>

#include <algorithm>
#include <memory>
#include <vector>

namespace plat {

// Asynchronous HTTP over the network module (HttpTransport), used from the main thread. Requests
// run side by side and may answer in any order; each returns its operation, which can be
// cancelled. A request started before the app's first frame goes out right after it.
//
// URLs are taken as finished, encoded text (build them with buildURL): they are not escaped
// again. A relative path is resolved against the base URL.
class HttpClient {
public:
    using ConstructingBody = std::function<void(MultipartFormData &)>;

    explicit HttpClient(const QUrl &baseURL = QUrl());
    virtual ~HttpClient(); // cancels what still runs

    const QUrl &baseURL() const { return baseURL_; }

    // Headers put on every request. Defaults: "Accept-Language" (the preferred languages) and
    // "User-Agent". An empty value removes a header.
    void setDefaultHeader(const QByteArray &name, const QByteArray &value);
    QByteArray defaultValueForHeader(const QByteArray &name) const;

    // Seconds a request may take before it fails with HttpError::TimedOut (30 by default).
    void setTimeoutInterval(double seconds);
    double timeoutInterval() const { return timeoutMs_ / 1000.0; }
    // Seconds a transfer may go without a byte either way before it fails with
    // HttpError::TimedOut (10 by default; never longer than the time-out). It ends a transfer whose
    // connection died without the transport noticing, long before the time-out would.
    void setStallInterval(double seconds);
    double stallInterval() const { return stallMs_ / 1000.0; }

    // The longest reply body taken, in bytes; a longer one (announced or as it arrives) fails
    // with HttpError::TooLarge and its transfer stops.
    static constexpr qint64 kDefaultMaximumResponseBytes = 16LL * 1024 * 1024;
    void setMaximumResponseBytes(qint64 bytes) { maxResponseBytes_ = std::max<qint64>(0, bytes); }
    qint64 maximumResponseBytes() const { return maxResponseBytes_; }

    // Where the redirects of this client's requests may lead (HttpRequest::Redirects): within the
    // request's own origin by default, as a server's actions need; pictures and pages may go to
    // other hosts.
    void setRedirects(HttpRequest::Redirects redirects) { redirects_ = redirects; }
    HttpRequest::Redirects redirects() const { return redirects_; }

    // A JSON GET of `URLString` with `parameters` appended to its query.
    HttpOperationPtr GET(const QString &URLString, const QueryItems &parameters,
                         HttpOperation::JSONSuccess success, HttpOperation::Failure failure);
    // A JSON multipart POST; see multipartFormRequest.
    HttpOperationPtr POST(const QString &URLString, const QueryItems &parameters,
                          const ConstructingBody &constructingBody, HttpOperation::JSONSuccess success,
                          HttpOperation::Failure failure);

    // A request with the default headers. GET, HEAD and DELETE append `parameters` to the query;
    // other methods leave them out (multipartFormRequest puts them in the body).
    HttpRequest request(const QByteArray &method, const QString &URLString,
                        const QueryItems &parameters = {}) const;
    // A multipart/form-data request: one text part per parameter (ordered by name, ignoring
    // case), then the parts that `constructingBody` appends. Its content type replaces any
    // default "Content-Type".
    HttpRequest multipartFormRequest(const QByteArray &method, const QString &URLString,
                                     const QueryItems &parameters,
                                     const ConstructingBody &constructingBody) const;

    // Starts an operation on a request.
    HttpOperationPtr startJSONOperation(const HttpRequest &request, HttpOperation::JSONSuccess success,
                                        HttpOperation::Failure failure);
    HttpOperationPtr startPlainOperation(const HttpRequest &request, HttpOperation::DataSuccess success,
                                         HttpOperation::Failure failure);

    // Stops every running operation; none of them calls back.
    void cancelAllOperations();
    // The same for every client of the process (the test harness ends one test's transfers with
    // it before the next begins).
    static void cancelEveryClientsOperations();
    // The waits, in seconds, before each further send of a request that went out and got no
    // answer, for a sender that asks again with the same key (ten seconds in all: the screen waits
    // no longer, and what is still unknown is asked later in the background; tests shorten them).
    static const std::vector<double> &answerRetryDelays();
    static void setAnswerRetryDelays(std::vector<double> seconds);
    // Held by a send that waits out one of those delays: work on its way, like a running
    // operation (everyWaitingSendCount() counts the holds alive).
    static std::shared_ptr<void> holdWaitingSend();
    static int everyWaitingSendCount();
    int runningOperationCount() const;
    // Running operations of every client of the process (the test harness waits for none).
    static int everyClientsRunningCount();

    // The URL a string names: relative paths against the base URL, without escaping again.
    QUrl resolveURL(const QString &URLString) const;

private:
    HttpOperationPtr start(const HttpOperationPtr &operation);
    static std::vector<std::weak_ptr<HttpOperation::Registry>> &allRegistries();
    static void cancelRunning(HttpOperation::Registry &registry);

    QUrl baseURL_;
    QList<QPair<QByteArray, QByteArray>> defaultHeaders_;
    int timeoutMs_ = 30000;
    int stallMs_ = 10000;
    qint64 maxResponseBytes_ = kDefaultMaximumResponseBytes;
    HttpRequest::Redirects redirects_ = HttpRequest::Redirects::SameOrigin;
    std::shared_ptr<HttpOperation::Registry> registry_;
};

} // namespace plat
