#pragma once

#include "platform/core/StringConstant.h"

#include <cstdint>

// The signed-in account's session: the one owner of what the app holds of an account. Every
// screen that shows an account's data belongs to the session it was opened in, and every request
// to the session it was sent in (net/Requests.h). A logout ends the session:
// - the user record drops the account (UserInfo::signOut);
// - kAccountSessionEnded is posted; the application delegate answers it by building its tab shell
//   anew, so every screen of the ended session goes, and with it its transfers;
// - a reply or failure of a request sent in the ended session, should it still come, runs nothing.
// The next login starts with screens that hold nothing, whatever their first reads answer.
namespace AccountSession {

// The session now: a number that changes at every end, never reused in a run.
std::uint64_t current();

// Ends the session (a logout). Main thread only.
void end();

} // namespace AccountSession

// Posted once a session has ended, after the user record has dropped the account.
inline constexpr plat::StringConstant kAccountSessionEnded = u"AccountSessionEnded";
