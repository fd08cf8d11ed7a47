#pragma once

#include "tools/sample-server/SampleServer.h"

#include <QString>

#include <optional>

namespace sample {

// The seed folder this build was configured with (tools/sample-server/seed).
QString defaultSeedDir();

// Sets `server` up to answer every action of the app from the seed data, with its state in a
// SQLite database under `dataDir` (created from the seed when missing), and to serve the
// pictures, information pages and detail pages under its root. Returns false (with a message)
// when the seed cannot be read or the database cannot be opened. With `demoActivity`, a database
// made anew also gets the demo account's orders, favourites and reviews (the program does so;
// tests start from an account that has done nothing).
bool installSeedActions(SampleServer &server, const QString &dataDir, const QString &seedDir = defaultSeedDir(),
                        QString *error = nullptr, bool demoActivity = false);

// A fault "act=kind": the act it scripts and the answer. Kinds: "slow" (optionally "slow:ms",
// default 3000 ms), "500", "wrong-type", "empty", "drop", "endless", a gateway's "502", "503" or
// "504" in place of the server's answer, and "done-502" (503, 504): the action done, then that
// gateway error; the act "*" means every request (an empty act). Nothing (with a message) for a
// malformed description, an empty act among them. Touches nothing: the program checks its
// options with it first.
struct Fault {
    QString act;
    Reply reply;
};
std::optional<Fault> faultNamed(const QString &description, QString *error = nullptr);
// Installs faultNamed(description) through the server's scripts; false when it is malformed.
bool applyFault(SampleServer &server, const QString &description, QString *error = nullptr);

} // namespace sample
