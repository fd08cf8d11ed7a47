/*
 * Builds requests for an HTTP client, starts operations on them, and tracks every client's running
 * operations for counting and mass cancellation. Each client owns a registry of running operations
 * that it hands to each operation it starts. A static list holds these registries weakly, so
 * clients that are gone drop out. Requests copy the client's default headers and redirect setting
 * and are resolved against the base URL; GET, HEAD and DELETE put parameters in the query, POST in
 * a multipart body. The file also keeps process-wide retry delays and a count of waiting sends
 * held by tokens.
 */
#include "platform/net/HttpClient.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSysInfo>

#include <algorithm>
#include <vector>

namespace plat {

// Every client's registry, held weakly (main thread only).
std::vector<std::weak_ptr<HttpOperation::Registry>> &HttpClient::allRegistries()
{
    // Built on first use and kept for the run.
    static std::vector<std::weak_ptr<HttpOperation::Registry>> registries;
    return registries;
}

HttpClient::HttpClient(const QUrl &baseURL)
    : baseURL_(baseURL), registry_(std::make_shared<HttpOperation::Registry>())
{
    auto &registries = allRegistries();
    // Expired entries are purged each time a client is made, so the list grows only with live
    // clients.
    std::erase_if(registries, [](const auto &weak) { return weak.expired(); });
    registries.push_back(registry_);

    // Accept-Language lists up to six of the user's interface languages joined by ", ", such as
    // "zh-CN, en-US".
    QStringList languages = QLocale().uiLanguages();
    if (languages.size() > 6)
        languages = languages.mid(0, 6);
    setDefaultHeader("Accept-Language", languages.join(", ").toUtf8());
    // A fixed name and version "1.0" stand in when the application has set none.
    const QString app = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("qorvane")
                                                                      : QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion().isEmpty()
                                ? QStringLiteral("1.0")
                                : QCoreApplication::applicationVersion();
    setDefaultHeader("User-Agent", QStringLiteral("%1/%2 (%3; %4; Scale/2.00)")
                                       .arg(app, version, QSysInfo::productType(), QSysInfo::productVersion())
                                       .toUtf8());
}

HttpClient::~HttpClient()
{
    // A client's running operations are cancelled when the client goes.
    cancelAllOperations();
}

void HttpClient::setDefaultHeader(const QByteArray &name, const QByteArray &value)
{
    // Names compare case-insensitively and any earlier entry is removed, so each name appears
    // once. An empty value only removes the header.
    defaultHeaders_.removeIf([&](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    if (!value.isEmpty())
        defaultHeaders_.append({name, value});
}

QByteArray HttpClient::defaultValueForHeader(const QByteArray &name) const
{
    for (const auto &[k, v] : defaultHeaders_)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

void HttpClient::setTimeoutInterval(double seconds)
{
    // Rounds to the nearest millisecond with a floor of 1: 2.5 s gives 2500, while 0.0001 s gives
    // int(0.6) = 0, raised to 1.
    timeoutMs_ = std::max(1, int(seconds * 1000.0 + 0.5));
}

void HttpClient::setStallInterval(double seconds)
{
    // Same rounding and floor as the time-out.
    stallMs_ = std::max(1, int(seconds * 1000.0 + 0.5));
}

QUrl HttpClient::resolveURL(const QString &URLString) const
{
    const QUrl url = urlFromEncoded(URLString);
    if (url.isRelative() && baseURL_.isValid())
        return baseURL_.resolved(url);
    return url;
}

HttpRequest HttpClient::request(const QByteArray &method, const QString &URLString,
                                const QueryItems &parameters) const
{
    HttpRequest out;
    out.method = method;
    // The method comparison is case-sensitive; other methods ignore parameters here, and
    // multipartFormRequest puts them in the body.
    const QString text = method == "GET" || method == "HEAD" || method == "DELETE"
                             ? buildURL(URLString, parameters)
                             : URLString;
    out.url = resolveURL(text);
    // Headers and redirects are copied when the request is built, so later changes to the client
    // do not reach it.
    out.headers = defaultHeaders_;
    out.redirects = redirects_;
    return out;
}

HttpRequest HttpClient::multipartFormRequest(const QByteArray &method, const QString &URLString,
                                             const QueryItems &parameters,
                                             const ConstructingBody &constructingBody) const
{
    // Parameters are left out so the URL stays bare.
    HttpRequest out = request(method, URLString);
    MultipartFormData form;
    QueryItems sorted = parameters;
    // A stable case-insensitive sort by name keeps equal names in their given order: "b", "A", "a"
    // becomes "A", "a", "b". These parts come before any added by constructingBody.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto &[name, value] : sorted)
        form.appendPartWithFormData(value.toUtf8(), name);
    if (constructingBody)
        constructingBody(form);
    out.body = form.body();
    // The content type is taken from the same form whose body was just set.
    out.setRawHeader("Content-Type", form.contentType());
    return out;
}

HttpOperationPtr HttpClient::GET(const QString &URLString, const QueryItems &parameters,
                                 HttpOperation::JSONSuccess success, HttpOperation::Failure failure)
{
    return startJSONOperation(request("GET", URLString, parameters), std::move(success), std::move(failure));
}

HttpOperationPtr HttpClient::POST(const QString &URLString, const QueryItems &parameters,
                                  const ConstructingBody &constructingBody,
                                  HttpOperation::JSONSuccess success, HttpOperation::Failure failure)
{
    return startJSONOperation(multipartFormRequest("POST", URLString, parameters, constructingBody),
                              std::move(success), std::move(failure));
}

HttpOperationPtr HttpClient::startJSONOperation(const HttpRequest &request,
                                                HttpOperation::JSONSuccess success,
                                                HttpOperation::Failure failure)
{
    // Callbacks are set before start so none can be missing when the operation runs.
    HttpOperationPtr operation(new HttpOperation(HttpOperation::Kind::JSON, request));
    operation->jsonSuccess_ = std::move(success);
    operation->failure_ = std::move(failure);
    return start(operation);
}

HttpOperationPtr HttpClient::startPlainOperation(const HttpRequest &request,
                                                 HttpOperation::DataSuccess success,
                                                 HttpOperation::Failure failure)
{
    HttpOperationPtr operation(new HttpOperation(HttpOperation::Kind::Plain, request));
    operation->dataSuccess_ = std::move(success);
    operation->failure_ = std::move(failure);
    return start(operation);
}

HttpOperationPtr HttpClient::start(const HttpOperationPtr &operation)
{
    // Limits are copied at start, so later changes affect only later operations.
    operation->maxBytes_ = maxResponseBytes_;
    // At or past the time-out the stall bound has nothing left to add.
    operation->stallMs_ = stallMs_ < timeoutMs_ ? stallMs_ : 0;
    operation->start(timeoutMs_, registry_);
    return operation;
}

void HttpClient::cancelRunning(HttpOperation::Registry &registry)
{
    // Cancelling removes an operation from the set, so work on a copy.
    const auto running = registry.running;
    for (const auto &operation : running)
        operation->cancel();
    // The set is cleared afterwards, so it ends empty whatever each cancel did.
    registry.running.clear();
}

void HttpClient::cancelAllOperations()
{
    cancelRunning(*registry_);
}

void HttpClient::cancelEveryClientsOperations()
{
    const auto registries = allRegistries(); // a copy: a cancelled callback may make a client
    for (const auto &weak : registries)
        if (auto registry = weak.lock())
            cancelRunning(*registry);
}

int HttpClient::runningOperationCount() const
{
    return int(registry_->running.size());
}

int HttpClient::everyClientsRunningCount()
{
    int count = 0;
    // Counts only live registries; expired ones are skipped, not purged.
    for (const auto &weak : allRegistries())
        if (auto registry = weak.lock())
            count += int(registry->running.size());
    return count;
}

} // namespace plat

namespace plat {

namespace {
std::vector<double> &retryDelays()
{
    // Defaults to 1, 2, 3 and 4 seconds; the setter replaces the whole list, and an empty list is
    // accepted. Neither accessor takes a lock.
    static std::vector<double> delays{1, 2, 3, 4};
    return delays;
}
} // namespace

const std::vector<double> &HttpClient::answerRetryDelays() { return retryDelays(); }
void HttpClient::setAnswerRetryDelays(std::vector<double> seconds) { retryDelays() = std::move(seconds); }

namespace {
int waitingSends = 0; // main thread only
} // namespace

std::shared_ptr<void> HttpClient::holdWaitingSend()
{
    ++waitingSends;
    // The token owns a null pointer with a deleter that runs when its last copy is destroyed,
    // lowering the count by one.
    return std::shared_ptr<void>(nullptr, [](void *) { --waitingSends; });
}

// Read on the main thread, like the counter it returns.
int HttpClient::everyWaitingSendCount() { return waitingSends; }

} // namespace plat
