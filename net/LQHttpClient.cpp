#include "net/LQHttpClient.h"

#include "platform/core/ApplicationMain.h"
#include "platform/core/Dispatch.h"
#include "platform/core/TapHold.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpOperation.h"
#include "store/UserInfo.h"

#include <QJsonDocument>
#include <QJsonObject>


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

namespace {
// The subject a tap acts on: the action and the values of the parameters its declaration names.
QString subjectOf(const ActionDeclaration &declared, const QString &act, const QueryItems &params)
{
    QString subject = act;
    const QString names = QString::fromLatin1(declared.subject.data(), qsizetype(declared.subject.size()));
    for (const QString &name : names.split(',', Qt::SkipEmptyParts)) {
        subject += '|';
        for (const auto &[key, value] : params)
            if (key == name) {
                subject += value;
                break;
            }
    }
    return subject;
}

QString signedInAccount()
{
    const UserInfo &user = UserInfo::SharedUserfo();
    return user.hasLogin() == QLatin1String("1") ? user.userId() : QString();
}

QString messageOf(const QByteArray &body)
{
    const QJsonObject reply = QJsonDocument::fromJson(body.left(64 * 1024)).object();
    const QString message = reply.value("msg").toString(reply.value("message").toString());
    return message.left(64);
}
} // namespace

namespace {
std::function<void()> &answeredHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void LQHttpClient::setAnsweredHook(std::function<void()> hook) { answeredHook() = std::move(hook); }

// One intent's sends: the first, and those after a send that got no answer.
struct LQHttpClient::Sending {
    explicit Sending(RequestCompletionBlock done) : completion(std::move(done)) {}
    LQHttpClient *client = nullptr;
    plat::HttpRequest request;
    RequestCompletionBlock completion;
    std::shared_ptr<plat::TapHold> tap;
    bool acting = false;
    QString key;      // the intent's, when it is kept or asked again
    bool settling = false; // asks a pending intent (with settle=1 unless it is redone)
    bool paying = false;
    bool madeRecord = false;
    std::size_t tries = 0;
    std::size_t maxTries = 0;
    std::weak_ptr<void> ownerLife;
    bool saidConfirming = false;

    ~Sending()
    {
        if (!key.isEmpty())
            PendingIntents::unmarkInFlight(key);
    }
};

RequestOperation LQHttpClient::start(const QString &act, const QueryItems &params, RequestCompletionBlock completion,
                                     RequestKind kind)
{
    if (!acts(kind))
        return run(http_->request("GET", urlFor(act, params)), std::move(completion), kind);
    const ActionDeclaration *declared = declarationOf(act);
    const QString account = signedInAccount();
    const bool settleKept = declared && declared->kept == Kept::Settle && completion.keepsIntent();
    if (settleKept && !account.isEmpty()) {
        // What this tap acts on may still hold an intent with no answer: that one is settled
        // first, and its answer shown as this tap's.
        const QString subject = subjectOf(*declared, act, params);
        if (auto pending = PendingIntents::forSubject(account, subject); pending && !PendingIntents::inFlight(pending->key))
            return settle(*pending, std::move(completion), true);
    }
    if (declared && declared->kept == Kept::Order && !account.isEmpty() && !completion.redoesIntent())
        if (auto pending = PendingIntents::forSubject(account, subjectOf(*declared, act, params));
            pending && !PendingIntents::inFlight(pending->key) && completion.handOverToPendingOrder(*pending))
            return nullptr;
    QueryItems items = params;
    if (!completion.intentKey().isEmpty())
        items.emplace_back("intent", completion.intentKey());
    const QString url = urlFor(act, items);
    bool keep = !account.isEmpty() && declared
                && (completion.redoesIntent() || settleKept);
    if (keep) {
        PendingIntent intent;
        intent.key = completion.intentKey();
        intent.account = account;
        intent.act = act;
        intent.subject = subjectOf(*declared, act, params);
        intent.url = url;
        intent.mode = completion.redoesIntent() ? PendingIntent::Mode::Redo : PendingIntent::Mode::Settle;
        intent.doneText = completion.redoesIntent() ? completion.doneText()
                                                    : QString::fromUtf8(declared->doneText.data(),
                                                                        qsizetype(declared->doneText.size()));
        PendingIntents::keep(intent);
    }
    return run(http_->request("GET", url), std::move(completion), kind, keep);
}

RequestOperation LQHttpClient::settle(const PendingIntent &pending, RequestCompletionBlock completion, bool askAgain)
{
    completion.setIntent(pending.key);
    QString url = pending.url;
    if (pending.mode == PendingIntent::Mode::Settle)
        url += QStringLiteral("&settle=1");
    const ActionDeclaration *declared = declarationOf(pending.act);
    return run(http_->request("GET", url), std::move(completion), declared ? declared->kind : RequestKind::Acting, false,
               true, askAgain);
}

RequestOperation LQHttpClient::startUpload(const QString &act, const QueryItems &fields,
                                           const QList<PicturePart> &pictures, RequestCompletionBlock completion)
{
    const ActionDeclaration *declared = declarationOf(act);
    const QString account = signedInAccount();
    const QString subject = declared ? subjectOf(*declared, act, fields) : act;
    if (declared && declared->kept == Kept::Settle && !account.isEmpty())
        if (auto pending = PendingIntents::forSubject(account, subject); pending && !PendingIntents::inFlight(pending->key))
            return settle(*pending, std::move(completion), true);
    const QString url = baseAddress() + QStringLiteral("act=") + act + QStringLiteral("&intent=") + completion.intentKey();
    plat::HttpRequest request = http_->multipartFormRequest(
        "POST", url, fields, [pictures](plat::MultipartFormData &form) {
            for (const PicturePart &picture : pictures)
                form.appendPartWithFileData(picture.second, picture.first, QStringLiteral("img.jpg"),
                                            QStringLiteral("image/jpeg"));
        });
    // A pending upload is settled by its key and the fields that name its account, as a GET.
    const bool keep = declared && declared->kept == Kept::Settle && !account.isEmpty() && completion.keepsIntent();
    if (keep) {
        QueryItems naming;
        for (const auto &[name, value] : fields)
            if (name == QLatin1String("id") || name == QLatin1String("userId") || name == QLatin1String("uid"))
                naming.emplace_back(name, value);
        naming.emplace_back("intent", completion.intentKey());
        PendingIntent intent;
        intent.key = completion.intentKey();
        intent.account = account;
        intent.act = act;
        intent.subject = subject;
        intent.url = urlFor(act, naming);
        intent.doneText = QString::fromUtf8(declared->doneText.data(), qsizetype(declared->doneText.size()));
        PendingIntents::keep(intent);
    }
    return run(std::move(request), std::move(completion), RequestKind::Acting, keep);
}

RequestOperation LQHttpClient::run(plat::HttpRequest request, RequestCompletionBlock completion, RequestKind kind,
                                   bool madeRecord, bool settling, bool askAgain)
{
    const bool acting = acts(kind);
    request.sendOnce = acting;
    // One end of the sends, once. An acting request's tap stays held until the screen has shown
    // how it ended, through every send of it: the hold is the outcome's while the completion
    // runs, and what the screen starts to show it keeps it (platform/core/TapHold.h). A cancel
    // drops the callbacks, and the hold with them.
    Requests *owner = completion.owner();
    auto sending = std::make_shared<Sending>(std::move(completion));
    sending->client = this;
    sending->request = std::move(request);
    sending->acting = acting;
    sending->settling = settling;
    sending->paying = kind == RequestKind::Paying;
    sending->madeRecord = madeRecord;
    // A read that rechecks a paying tap keeps that tap's hold instead.
    sending->tap = sending->completion.recheckHold();
    if (acting) {
        if (std::shared_ptr<plat::TapHold> held = plat::holdCurrentTap())
            sending->tap = std::move(held);
        sending->key = sending->completion.intentKey();
        // Kept only when it is written down (or is one written down before, being settled).
        sending->completion.setKeeps(sending->completion.keepsIntent() && (madeRecord || settling));
        sending->maxTries = askAgain && !sending->key.isEmpty() ? plat::HttpClient::answerRetryDelays().size() : 0;
        if (!sending->key.isEmpty())
            PendingIntents::markInFlight(sending->key);
    }
    if (owner)
        sending->ownerLife = owner->life();
    return send(sending);
}

RequestOperation LQHttpClient::send(const std::shared_ptr<Sending> &sending)
{
    RequestOperation operation = http_->startJSONOperation(
        sending->request,
        [sending](const plat::HttpOperationPtr &, const plat::JsonValue &reply) {
            const plat::OutcomeScope outcome(std::move(sending->tap));
            if (!sending->acting) {
                sending->completion.replied(reply);
                if (answeredHook())
                    answeredHook()();
                return;
            }
            PendingIntents::strike(sending->key);
            if (sending->settling && reply["status"].string() == QLatin1String("410"))
                sending->completion.notDone(sending->paying);
            else
                sending->completion.replied(reply);
            // A send of a paying action that only reads (an item's detail) carries no key.
            if (sending->key.isEmpty() && answeredHook())
                answeredHook()();
        },
        [sending](const plat::HttpOperationPtr &op, const plat::HttpError &error) {
            const bool noAnswer = error.domain == plat::HttpError::TransportDomain
                                  && (error.code == plat::HttpError::TimedOut
                                      || error.code == plat::HttpError::ConnectionFailed);
            // After a send that went out, any send that gets no answer leaves the intent unknown,
            // and so does a server error then (the server may not have read its key yet).
            const bool again = sending->tries > 0 || sending->settling;
            const bool unknown = sending->acting
                                 && (error.outcomeUnknown() || (again && (noAnswer || error.httpStatus >= 500)));
            if (unknown && sending->tries < sending->maxTries) {
                sending->client->sendAgain(sending);
                return;
            }
            const plat::OutcomeScope outcome(std::move(sending->tap));
            if (unknown) {
                sending->completion.unknown();
                return;
            }
            if (sending->acting && error.httpStatus > 0 && !sending->completion.redoesIntent())
                PendingIntents::strike(sending->key); // refused: the server did nothing of it
            else if (sending->madeRecord && !error.requestSent && sending->tries == 0)
                PendingIntents::strike(sending->key); // never went out
            if (sending->acting && error.httpStatus >= 400 && error.httpStatus < 500 && op)
                sending->completion.failed(messageOf(error.body));
            else
                sending->completion.failed();
        });
    if (auto life = sending->ownerLife.lock())
        if (Requests *owner = sending->completion.owner())
            owner->adopt(operation);
    return operation;
}

void LQHttpClient::sendAgain(const std::shared_ptr<Sending> &sending)
{
    const auto &delays = plat::HttpClient::answerRetryDelays();
    const double delay = sending->tries < delays.size() ? delays[sending->tries] : 1.0;
    ++sending->tries;
    if (!sending->saidConfirming) {
        sending->saidConfirming = true;
        sayIntentLine(intentConfirmingText());
    }
    std::weak_ptr<void> life = sending->ownerLife;
    plat::dispatchAfter(delay, [sending, life, waiting = plat::HttpClient::holdWaitingSend()] {
        // The screen that asked has gone: the intent stays pending, to be settled later.
        if (!life.lock())
            return;
        sending->client->send(sending);
    });
}
