#pragma once

#include "net/LQHttpClient.h"

#include <functional>
#include <initializer_list>

// What a screen shows for the wait of a request (its progress overlay) goes when the request
// fails: the overlay helper names the cover and the request sent next, in the same turn of the
// main loop, takes it (LQHttpClient::send does for every server action). A later turn drops a
// cover that no request took. Main thread only.
using WaitCover = std::function<void()>;
void coverNextRequest(WaitCover takeDown);
// The cover named in this turn, for a request sent by other means (an upload), which runs it on
// failure; empty when there is none.
WaitCover takeWaitCover();
// Adds `undo` to the cover named in this turn (or names it alone): what the screen must also undo
// when the request fails, such as the page it counted as asked.
void alsoOnRequestFailure(WaitCover undo);

// Ends the transfers of a screen that goes; null and finished operations are skipped.
void cancelRequests(std::initializer_list<RequestOperation> operations);
