// The housing and jobs hubs of the classifieds (older actions, which answer `succeed` "000").
#include "tools/sample-server/ServerState.h"

namespace sample {

void installClassifiedActions(SampleServer &server, const StatePtr &state)
{
    const QJsonObject housing = state->content.value("housing").toObject();
    const QJsonObject employ = state->content.value("employ").toObject();

    // The banner and the four filter lists of the housing listings.
    server.setAction("preHouse", [housing](const Request &) {
        return Reply::json({{"succeed", "000"},
                            {"dataList", housing.value("banners")},
                            {"distance", housing.value("distance")},
                            {"identity", housing.value("identity")},
                            {"rent", housing.value("rent")},
                            {"room", housing.value("room")}});
    });
    server.setAction("preEmploy", [employ](const Request &) {
        return Reply::json({{"succeed", "000"}, {"dataList", employ.value("banners")}});
    });
}

} // namespace sample
