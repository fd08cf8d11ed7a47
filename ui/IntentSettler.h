#pragma once

#include "platform/core/StringConstant.h"

// Settles the signed-in account's intents that got no answer (net/Intents.h) once the server
// answers again: after any read of the app is answered (the app's start, a login, a screen
// opened), one intent at a time, each with one send. A settled intent says how it ended in one
// line on the top screen (its done text, or intentNotDoneText()) and posts kIntentSettled with the
// action's name, so a screen that shows what it changed reads it again. An intent still waiting
// for its own screen's sends is left to them. Main thread only.
namespace IntentSettler {

// Says intents' lines on the top screen and settles after answered reads (the app's launch).
void install();

// Settles now what is pending for the signed-in account (after a read answered).
void settleNow();

} // namespace IntentSettler

inline constexpr plat::StringConstant kIntentSettled = u"IntentSettled";
