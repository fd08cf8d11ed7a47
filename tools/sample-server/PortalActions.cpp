// The older portal actions, which answer `succeed` "000".
#include "tools/sample-server/ServerState.h"

namespace sample {

namespace {

Reply portal(QJsonObject fields)
{
    fields.insert("succeed", "000");
    return Reply::json(fields);
}

} // namespace

void installPortalActions(SampleServer &server, const StatePtr &state)
{
    const QJsonObject portalSeed = state->content.value("portal").toObject();

    server.setAction("initProgram", [portalSeed](const Request &) {
        return portal({{"dataList", portalSeed.value("initProgram")}});
    });
    server.setAction("preTeam", [portalSeed, state](const Request &) {
        return portal({{"maxList", portalSeed.value("teamClasses")}, {"sort", state->content.value("sorts")}});
    });
    server.setAction("mobile_prePreferential", [portalSeed](const Request &) {
        return portal({{"type", portalSeed.value("preferentialTypes")}});
    });
    // The older merchant list and detail are in OlderPortalActions.cpp.
}

} // namespace sample
