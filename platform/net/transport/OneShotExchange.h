#pragma once

#include "platform/net/HttpTransport.h"

#include <QObject>

#include <memory>

namespace plat {

// A request marked sendOnce: one HTTP/1.1 exchange on a connection of its own ("Connection:
// close"), written once. There is no code that writes a request again: a connection that closes
// or fails before the whole reply fails the exchange. The reply's body is framed by its length,
// by chunks or by the connection's end; redirects are not followed (a 3xx is the status); a reply
// with a content coding is refused. At most kReadBufferBytes of the reply are held unread: past
// that, the socket is not read and the sender waits on TCP's flow control.
//
// The wires hang off `parent`: destroying it ends them, and their exchanges get no more events.
std::unique_ptr<HttpExchange> startOneShotExchange(const HttpRequest &request, HttpExchange::Events events,
                                                   QObject *parent);

} // namespace plat
