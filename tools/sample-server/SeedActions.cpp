/*
 * Builds the sample server's behaviour from a seed folder, and parses fault descriptions that
 * script failing answers. installSeedState opens one shared state, adds demo activity and sign-ins
 * only to a database made in this run, installs every group of actions and the pages against that
 * state, sets the request check, and installs the news actions last. Any failing step returns a
 * null state. faultNamed only parses a description, while applyFault also scripts the reply on the
 * server.
 */
#include "tools/sample-server/SeedActions.h"

#include "platform/core/BuildPaths.h"
#include "tools/sample-server/ActionFields.h"
#include "tools/sample-server/IntentKeys.h"
#include "tools/sample-server/ServerState.h"

namespace sample {

QString defaultSeedDir() { return QString::fromUtf8(build_paths::seedDir()); }

bool installSeedActions(SampleServer &server, const QString &dataDir, const QString &seedDir, QString *error,
                        bool demoActivity)
{
    // Success is exactly a non-null state from installSeedState.
    return installSeedState(server, dataDir, seedDir, error, demoActivity) != nullptr;
}

StatePtr installSeedState(SampleServer &server, const QString &dataDir, const QString &seedDir, QString *error,
                          bool demoActivity)
{
    auto state = std::make_shared<ServerState>();
    if (!state->open(dataDir, seedDir, error))
        return nullptr;
    if (!addMerchantPageSeed(*state, seedDir, error))
        return nullptr;
    // Demo activity is added only when asked for and only to a database created in this run, so an
    // existing folder keeps its own history.
    if (demoActivity && state->created && !addDemoActivity(*state, seedDir, error))
        return nullptr;
    if (state->created)
        seedSignIns(*state);
    installAccountActions(server, state);
    installCardActions(server, state);
    installMerchantActions(server, state);
    installMerchantPageActions(server, state);
    installLedgerActions(server, state);
    installPortalActions(server, state);
    installClassifiedActions(server, state);
    installNeedToKnowActions(server, state);
    installOlderPortalActions(server, state);
    installReservationActions(server, state);
    installPages(server, state);
    // A bad intent key is a 400 before any bound, whatever its length.
    server.setRequestCheck([](const Request &request) {
        std::optional<Reply> refusal = refuseBadIntent(request);
        // An intent refusal wins. Only a request whose key passes refuseBadIntent goes on to the
        // bounds check.
        return refusal ? refusal : refuseOutOfBounds(request);
    });
    if (!installNewsActions(server, state, seedDir, error))
        return nullptr;
    state->db.requireTransactions();
    return state;
}

std::optional<Fault> faultNamed(const QString &description, QString *error)
{
    // The split is at the first '='. For example, "*=slow:200" gives the act "*", which is cleared
    // to empty and so applies to every request, and the kind "slow:200", a 200 ms delay.
    const qsizetype eq = description.indexOf('=');
    if (eq < 0) {
        if (error)
            *error = "expected act=kind: " + description;
        return std::nullopt;
    }
    QString act = description.left(eq).trimmed();
    if (act.isEmpty()) {
        if (error)
            *error = "expected an act or '*' before '=': " + description;
        return std::nullopt;
    }
    if (act == "*")
        act.clear();
    const QString kind = description.mid(eq + 1).trimmed();
    Reply reply;
    if (kind == "slow" || kind.startsWith("slow:")) {
        bool okMs = true;
        // A bare "slow" means 3000 ms. A "slow:" followed by nothing or by non-digits fails toInt
        // and is reported as a bad delay, as is a negative count.
        const int ms = kind == "slow" ? 3000 : kind.mid(5).toInt(&okMs);
        if (!okMs || ms < 0) {
            if (error)
                *error = "bad delay: " + kind;
            return std::nullopt;
        }
        reply = Reply::slow(ms);
    } else if (kind == "500") {
        reply = Reply::raw("internal server error", "text/plain", 500);
    } else if (kind == "wrong-type") {
        reply = Reply::wrongTypes();
    } else if (kind == "empty") {
        reply = Reply::raw(QByteArray(), "application/json");
    } else if (kind == "drop") {
        reply = Reply::drop();
    } else if (kind == "endless") {
        reply = Reply::endless();
    } else if (kind == "502" || kind == "503" || kind == "504") {
        reply = Reply::gatewayError(kind.toInt());
    } else if (kind == "done-502" || kind == "done-503" || kind == "done-504") {
        // mid(5) drops the "done-" prefix, so "done-503" passes 503.
        reply = Reply::doneThenGatewayError(kind.mid(5).toInt());
    } else {
        if (error)
            *error = "unknown fault kind: " + kind;
        return std::nullopt;
    }
    return Fault{act, reply};
}

bool applyFault(SampleServer &server, const QString &description, QString *error)
{
    const std::optional<Fault> fault = faultNamed(description, error);
    if (fault)
        server.script(fault->act, fault->reply);
    return fault.has_value();
}

} // namespace sample
