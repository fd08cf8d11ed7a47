#pragma once

#include "tests/support/TestServer.h"

#include <vector>

namespace testing_support {

// A test server that answers badly on request, for the tests of any screen: the ways a server
// can fail a client, one at a time, for one action or for every request. Each hostility is a
// scripted reply of the in-process sample server, so a test checks the request the screen sent
// as usual.
class HostileServer : public TestServer {
public:
    enum class Hostility {
        NotJson,          // a body that is not JSON, labelled as JSON
        WrongTypes,       // the normal answer with every value of the wrong type
        StatusOnly,       // {"status":"200"} and nothing else
        HugeStrings,      // "200" with 1 MB strings in the usual fields and in a one-row list
        HugeList,         // "200" with 10,000 rows under every list key the screens read
        ServerError,      // HTTP 500
        NotFound,         // HTTP 404
        WrongContentType, // JSON labelled as a picture
        Empty,            // an empty body
        Slow,             // the normal answer after slowMs
        Dropped,          // the connection closes without an answer
        NoAnswer,         // the connection stays open, silent
        Endless,          // a body that never ends
        HugePicture,      // a PNG of 4000 x 4000 points
    };

    // The seeded server by default, so that WrongTypes and Slow have a normal answer to spoil.
    explicit HostileServer(Mode mode = Mode::Seeded) : TestServer(mode) {}

    // Every hostility, for tables of cases.
    static const std::vector<Hostility> &all();
    static const char *name(Hostility hostility);
    static sample::Reply reply(Hostility hostility);
    static constexpr int slowMs = 1500;

    // Answers `act` in that way (an empty act: every request, pages and pictures included).
    void answer(Hostility hostility, const QString &act = QString());
    // Back to the normal answers.
    void calm() { server().clearScripts(); }
};

} // namespace testing_support
