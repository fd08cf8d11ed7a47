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
#include <QUrlQuery>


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

// While intentOf() runs its send: where the intent the send would keep goes, instead of sending.
std::optional<PendingIntent> *&capturing()
{
    static std::optional<PendingIntent> *into = nullptr;
    return into;
}
} // namespace

std::optional<PendingIntent> LQHttpClient::intentOf(const std::function<void()> &send)
{
    std::optional<PendingIntent> intent;
    std::optional<PendingIntent> *const previous = std::exchange(capturing(), &intent);
    send();
    capturing() = previous;
    return intent;
}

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
    bool redo = false; // a paid order's confirm: struck only once the server has answered it
    bool first = false; // a new tap's intent: its first send says so (`first=1`), never a later one
    QString act;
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
    const ActionDeclaration *declared = declarationOf(act);
    const QString account = signedInAccount();
    const bool settleKept = declared && declared->kept == Kept::Settle && completion.keepsIntent();
    const bool keep = acts(kind) && !account.isEmpty() && declared && (completion.redoesIntent() || settleKept);
    if (capturing()) {
        // Built, not sent: what the send would keep.
        if (keep)
            *capturing() = PendingIntent{completion.intentKey(), account, act, params, completion.title(),
                                         completion.amount()};
        return nullptr;
    }
    if (!acts(kind))
        return run(http_->request("GET", urlFor(act, params)), std::move(completion), kind);
    if (settleKept && !account.isEmpty())
        if (auto settled = settleFirst(account, subjectOf(*declared, act, params), completion))
            return *settled;
    if (declared && declared->kept == Kept::Order && !account.isEmpty() && !completion.redoesIntent())
        if (auto pending = PendingIntents::forSubject(account, subjectOf(*declared, act, params));
            pending && !PendingIntents::inFlight(pending->key) && completion.handOverToPendingOrder(*pending))
            return nullptr;
    QueryItems items = params;
    if (!completion.intentKey().isEmpty())
        items.emplace_back("intent", completion.intentKey());
    const QString url = urlFor(act, items);
    if (keep)
        PendingIntents::keep(PendingIntent{completion.intentKey(), account, act, params, completion.title(),
                                           completion.amount()});
    return run(http_->request("GET", url), std::move(completion), kind, keep);
}

std::optional<RequestOperation> LQHttpClient::settleFirst(const QString &account, const QString &subject,
                                                         RequestCompletionBlock &completion)
{
    const auto pending = PendingIntents::forSubject(account, subject);
    if (!pending)
        return std::nullopt;
    if (!PendingIntents::inFlight(pending->key))
        return settle(*pending, std::move(completion), true);
    plat::dispatchMain([completion = std::move(completion)] { completion.failed(intentConfirmingText()); });
    return RequestOperation();
}

RequestOperation LQHttpClient::settle(const PendingIntent &pending, RequestCompletionBlock completion, bool askAgain)
{
    // Built from the kept data, for this server: only an action that is still declared kept.
    const ActionDeclaration *declared = declarationOf(pending.act);
    completion.setIntent(pending.key);
    completion.setAbout(pending.title, pending.amount);
    if (!declared || !acts(declared->kind) || declared->kept == Kept::Unkept) {
        PendingIntents::strike(pending.key);
        plat::dispatchMain([completion = std::move(completion)] { completion.failed(); });
        return nullptr;
    }
    QueryItems items = pending.params;
    items.emplace_back("intent", pending.key);
    if (pending.mode() == PendingIntent::Mode::Settle)
        items.emplace_back("settle", QStringLiteral("1"));
    return run(http_->request("GET", urlFor(pending.act, items)), std::move(completion), declared->kind, false, true,
               askAgain, pending.mode() == PendingIntent::Mode::Redo);
}

RequestOperation LQHttpClient::startUpload(const QString &act, const QueryItems &fields,
                                           const QList<PicturePart> &pictures, RequestCompletionBlock completion)
{
    const ActionDeclaration *declared = declarationOf(act);
    const QString account = signedInAccount();
    const QString subject = declared ? subjectOf(*declared, act, fields) : act;
    if (declared && declared->kept == Kept::Settle && !account.isEmpty())
        if (auto settled = settleFirst(account, subject, completion))
            return *settled;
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
        PendingIntents::keep(PendingIntent{completion.intentKey(), account, act, naming, completion.title(),
                                           completion.amount()});
    }
    return run(std::move(request), std::move(completion), RequestKind::Acting, keep);
}

RequestOperation LQHttpClient::run(plat::HttpRequest request, RequestCompletionBlock completion, RequestKind kind,
                                   bool madeRecord, bool settling, bool askAgain, bool redo)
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
    sending->act = QUrlQuery(sending->request.url).queryItemValue(QStringLiteral("act"));
    sending->redo = redo || sending->completion.redoesIntent();
    // A read that rechecks a paying tap keeps that tap's hold instead.
    sending->tap = sending->completion.recheckHold();
    if (acting) {
        if (std::shared_ptr<plat::TapHold> held = plat::holdCurrentTap())
            sending->tap = std::move(held);
        sending->key = sending->completion.intentKey();
        // A key sent for the first time cannot have been kept, so the server weighs no keys let go
        // against it; a kept intent sent again (settled or redone) is weighed.
        sending->first = !sending->key.isEmpty() && !settling && !sending->redo;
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

namespace {
// Whether what came is the server's own answer to this send's key: it names the key.
bool answersKey(const plat::HttpOperationPtr &op, const QString &key)
{
    return key.isEmpty() || (op && op->answeredKey() == key.toLatin1());
}
} // namespace

// With no answer to this send: asked again while tries remain, else the intent ends unknown.
void LQHttpClient::noAnswer(const std::shared_ptr<Sending> &sending)
{
    if (sending->tries < sending->maxTries) {
        sending->client->sendAgain(sending);
        return;
    }
    const plat::OutcomeScope outcome(std::move(sending->tap));
    sending->completion.unknown();
}

RequestOperation LQHttpClient::send(const std::shared_ptr<Sending> &sending)
{
    plat::HttpRequest request = sending->request;
    if (sending->first && sending->tries == 0)
        request.url.setQuery(request.url.query(QUrl::FullyEncoded) + QStringLiteral("&first=1"));
    RequestOperation operation = http_->startJSONOperation(
        request,
        [sending](const plat::HttpOperationPtr &op, const plat::JsonValue &reply) {
            if (!sending->acting) {
                const plat::OutcomeScope outcome(std::move(sending->tap));
                sending->completion.replied(reply);
                if (answeredHook())
                    answeredHook()();
                return;
            }
            // Another key's answer, or one that names none (a gateway's page), tells nothing.
            if (!answersKey(op, sending->key)) {
                sending->client->noAnswer(sending);
                return;
            }
            const plat::OutcomeScope outcome(std::move(sending->tap));
            PendingIntents::strike(sending->key);
            const QString status = reply["status"].string();
            if (!sending->key.isEmpty() && status == QLatin1String("410"))
                sending->completion.notDone(sending->paying);
            else if (!sending->key.isEmpty() && status == QLatin1String("412") && !sending->settling && !sending->redo
                     && sending->tries == 0)
                sending->completion.notRun(); // a new intent's first send: the server kept its key refused
            else if (!sending->key.isEmpty() && status == QLatin1String("412"))
                sending->completion.cannotTell(sending->act);
            else
                sending->completion.replied(reply);
            // A send of a paying action that only reads (an item's detail) carries no key.
            if (sending->key.isEmpty() && answeredHook())
                answeredHook()();
        },
        [sending](const plat::HttpOperationPtr &op, const plat::HttpError &error) {
            const bool keyed = sending->acting && !sending->key.isEmpty();
            const bool connectionFailed = error.domain == plat::HttpError::TransportDomain
                                          && (error.code == plat::HttpError::TimedOut
                                              || error.code == plat::HttpError::ConnectionFailed);
            // The server's own refusal: a 4xx that names the key (any 4xx of a send with no key).
            const bool refused = error.httpStatus >= 400 && error.httpStatus < 500 && answersKey(op, sending->key);
            const bool abandoned = error.code == plat::HttpError::Abandoned;
            // After a send that went out, any send that gets no answer leaves the intent unknown.
            const bool again = sending->tries > 0 || sending->settling;
            const bool unknown = sending->acting && !abandoned && !refused
                                 && (error.outcomeUnknown() || (keyed && error.requestSent) || (again && connectionFailed)
                                     || (sending->redo && (connectionFailed || error.httpStatus >= 500)));
            if (unknown) {
                sending->client->noAnswer(sending);
                return;
            }
            const plat::OutcomeScope outcome(std::move(sending->tap));
            if (sending->acting && refused)
                PendingIntents::strike(sending->key); // refused: the server answered, and did nothing of it
            else if (sending->madeRecord && !sending->redo && !error.requestSent && sending->tries == 0)
                PendingIntents::strike(sending->key); // never went out
            if (refused && op)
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
