/*
 * Ends a session by signing the shared user out, saving the record, advancing the counter and then
 * posting kAccountSessionEnded, in that order.
 */
#include "store/AccountSession.h"

#include "platform/core/NotificationCenter.h"
#include "store/UserInfo.h"

namespace {
std::uint64_t session = 0;
}

std::uint64_t AccountSession::current() { return session; }

void AccountSession::end()
{
    UserInfo &user = UserInfo::SharedUserfo();
    user.signOut();
    user.save();
    ++session;
    plat::NotificationCenter::defaultCenter().postNotificationName(kAccountSessionEnded);
}
