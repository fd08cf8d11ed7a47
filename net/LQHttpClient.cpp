#include "net/LQHttpClient.h"

#include "platform/core/ApplicationMain.h"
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

RequestOperation LQHttpClient::sendWithPictures(const QString &act, const QueryItems &fields,
                                                const QList<PicturePart> &pictures, Requests &owner,
                                                std::function<void(const QByteArray &body)> replied,
                                                std::function<void()> failed)
{
    plat::HttpRequest request = http_->multipartFormRequest(
        "POST", baseAddress() + QStringLiteral("act=") + act, fields, [pictures](plat::MultipartFormData &form) {
            for (const PicturePart &picture : pictures)
                form.appendPartWithFileData(picture.second, picture.first, QStringLiteral("img.jpg"),
                                            QStringLiteral("image/jpeg"));
        });
    request.sendOnce = true;
    RequestOperation operation = http_->startPlainOperation(
        request,
        [replied = std::move(replied)](const plat::HttpOperationPtr &, const QByteArray &data) {
            if (replied)
                replied(data);
        },
        [failed = std::move(failed)](const plat::HttpOperationPtr &, const plat::HttpError &) {
            if (failed)
                failed();
        });
    owner.adopt(operation);
    return operation;
}

RequestOperation LQHttpClient::send(const QString &act, const QueryItems &params, RequestCompletionBlock completion)
{
    plat::HttpRequest request = http_->request("GET", urlFor(act, params));
    request.sendOnce = completion.isActing();
    Requests *owner = completion.owner();
    auto shared = std::make_shared<const RequestCompletionBlock>(std::move(completion));
    RequestOperation operation = http_->startJSONOperation(
        request, [shared](const plat::HttpOperationPtr &, const plat::JsonValue &reply) { shared->replied(reply); },
        [shared](const plat::HttpOperationPtr &, const plat::HttpError &) { shared->failed(); });
    if (owner)
        owner->adopt(operation);
    return operation;
}
