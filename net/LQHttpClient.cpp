#include "net/LQHttpClient.h"

#include "platform/core/ApplicationMain.h"
#include "platform/core/Dispatch.h"
#include "platform/core/TapHold.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpOperation.h"


namespace {
const char *const kDefaultRoot = "http://127.0.0.1:8080/";

QString normalisedRoot(QString root)
{
    if (!root.endsWith('/'))
        root += '/';
    return root;
}

QString configuredRoot()
{
    const QString fromLaunch = plat::LaunchOptions::current().server;
    if (!fromLaunch.isEmpty())
        return normalisedRoot(fromLaunch);
    const QString fromSettings = plat::UserDefaults::standardUserDefaults().stringForKey("server");
    if (!fromSettings.isEmpty())
        return normalisedRoot(fromSettings);
    return QString::fromLatin1(kDefaultRoot);
}
} // namespace

LQHttpClient &LQHttpClient::ShareLQHttpClient()
{
    static LQHttpClient *client = new LQHttpClient; // lives for the whole run
    return *client;
}

LQHttpClient::LQHttpClient() { setServerRoot(configuredRoot()); }
LQHttpClient::~LQHttpClient() = default;

void LQHttpClient::setServerRoot(const QString &root)
{
    root_ = normalisedRoot(root);
    http_ = std::make_unique<plat::HttpClient>(QUrl(root_));
    http_->setDefaultHeader("Accept", "application/json");
    http_->setDefaultHeader("Content-Type", "application/json");
}

QString LQHttpClient::serverRoot() const { return root_; }
QString LQHttpClient::pictureURL(const QString &path) const { return path.isEmpty() ? QString() : root_ + path; }
QString LQHttpClient::baseAddress() const { return root_ + "mobile.do?"; }
plat::HttpClient &LQHttpClient::http() { return *http_; }

QString LQHttpClient::urlFor(const QString &act, const QueryItems &params) const
{
    QueryItems items;
    items.reserve(params.size() + 1);
    items.emplace_back("act", act.isNull() ? QStringLiteral("(null)") : act);
    for (const auto &[key, value] : params)
        items.emplace_back(key, value.isNull() ? QStringLiteral("(null)") : value);
    return plat::buildURL(baseAddress(), items);
}

RequestOperation LQHttpClient::send(const QString &act, const QueryItems &params, ReadingCompletion completion)
{
    if (kindOfAction(act) != RequestKind::Reading) {
        // Not sent: its failure runs once the caller has its operation, as a transfer's would.
        plat::dispatchMain([completion = std::move(completion)] { completion.failed(); });
        return nullptr;
    }
    return start(act, params, std::move(completion), RequestKind::Reading);
}

RequestOperation LQHttpClient::start(const QString &act, const QueryItems &params, RequestCompletionBlock completion,
                                     RequestKind kind)
{
    return run(http_->request("GET", urlFor(act, params)), std::move(completion), kind);
}

RequestOperation LQHttpClient::startUpload(const QString &act, const QueryItems &fields,
                                           const QList<PicturePart> &pictures, RequestCompletionBlock completion)
{
    plat::HttpRequest request = http_->multipartFormRequest(
        "POST", baseAddress() + QStringLiteral("act=") + act, fields, [pictures](plat::MultipartFormData &form) {
            for (const PicturePart &picture : pictures)
                form.appendPartWithFileData(picture.second, picture.first, QStringLiteral("img.jpg"),
                                            QStringLiteral("image/jpeg"));
        });
    return run(std::move(request), std::move(completion), RequestKind::Acting);
}

RequestOperation LQHttpClient::run(plat::HttpRequest request, RequestCompletionBlock completion, RequestKind kind)
{
    const bool acting = acts(kind);
    request.sendOnce = acting;
    Requests *owner = completion.owner();
    // One end of the two runs, once. An acting request's tap stays held until the screen has
    // shown how it ended: the hold is the outcome's while the completion runs, and what the
    // screen starts to show it keeps it (platform/core/TapHold.h). A cancel drops both
    // callbacks, and the hold with them.
    struct End {
        RequestCompletionBlock completion;
        std::shared_ptr<plat::TapHold> tap;
    };
    // A read that rechecks a paying tap keeps that tap's hold instead.
    std::shared_ptr<plat::TapHold> tap = completion.recheckHold();
    if (acting)
        if (std::shared_ptr<plat::TapHold> held = plat::holdCurrentTap())
            tap = std::move(held);
    auto end = std::make_shared<End>(End{std::move(completion), std::move(tap)});
    RequestOperation operation = http_->startJSONOperation(
        request,
        [end](const plat::HttpOperationPtr &, const plat::JsonValue &reply) {
            const plat::OutcomeScope outcome(std::move(end->tap));
            end->completion.replied(reply);
        },
        [end, acting](const plat::HttpOperationPtr &, const plat::HttpError &error) {
            const plat::OutcomeScope outcome(std::move(end->tap));
            if (acting && error.outcomeUnknown())
                end->completion.unknown();
            else
                end->completion.failed();
        });
    if (owner)
        owner->adopt(operation);
    return operation;
}
