#pragma once

#include "net/Intents.h"

#include <memory>

// Settles the signed-in account's intents that got no answer (net/Intents.h) once the server
// answers again: after any read of the app is answered (the app's start, a login, a screen
// opened), and on a timer of its own while any stay pending (from the start, and from the moment
// one is left pending), one intent at a time, each with one send. A settled intent says how it ended in one
// line on the top screen (its done text, or intentNotDoneText()) and posts kIntentSettled with the
// action's name, so a screen that shows what it changed reads it again. An intent still waiting
// for its own screen's sends is left to them. Every intent line said here (sayIntentLine() too)
// comes one after another, each up for its whole time; those of an account that has logged out
// since are dropped. Main thread only.
namespace IntentSettler {

// Says intents' lines on the top screen and settles after answered reads (the app's launch).
void install();

// Settles now what is pending for the signed-in account (after a read answered).
void settleNow();

// While the returned hold lives nothing is settled, whatever asks (an answered read, the settler's
// own timer, settleNow()); what was asked meanwhile waits for the next ask after it (tests keep
// intents meanwhile, as an earlier run would have).
std::shared_ptr<void> hold();

// The waits of the settler's own tries while intents stay pending: the first, doubling up to the
// last (2 s and a minute; tests change them).
void setRetryWaits(double first, double last);

} // namespace IntentSettler
