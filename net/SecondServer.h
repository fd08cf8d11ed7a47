#pragma once

#include <QString>

// The second web server, which serves the fixed "buy and need to know" page that the news,
// housing, job, second-hand and service detail screens show.
namespace SecondServer {

// Its root ("http://host:port/"): the setting "secondServer" when set, otherwise the root of the
// application server (LQHttpClient::serverRoot).
QString secondServerRoot();

// The address of the fixed page on it.
QString buyNeedToknowPageURL();

} // namespace SecondServer
