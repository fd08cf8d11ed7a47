#pragma once

#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/ServerState.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

// The sample server as a test reaches it (TestServer's -> and server()): a read of what it
// received waits for a quiet app first (waitForQuiet), so that no request still on its way is
// missed or counted late; the Now forms read at once, for a test that counts while a reply is held
// on purpose. A read inside a wait's condition is that wait's poll and reads at once too.
class RecordingServer : public sample::SampleServer {
public:
    const std::vector<sample::Request> &requests();
    std::vector<sample::Request> requestsFor(const QString &act);
    // Forgets what was received, once what is on its way has come.
    void clearRequests();
    const std::vector<sample::Request> &requestsNow() const { return SampleServer::requests(); }
    std::vector<sample::Request> requestsForNow(const QString &act) const { return SampleServer::requestsFor(act); }
};

// The sample server in-process on a free port of 127.0.0.1, recording every request.
class TestServer {
public:
    enum class Mode { Scripted, Seeded, Demo };

    // Scripted: no actions until a test sets or scripts them. Seeded: every action of the app
    // from the seed data, with a fresh state database in a temporary folder. Demo: seeded, and the
    // demo account has its orders, favourites and reviews, as the program's state folder has.
    explicit TestServer(Mode mode = Mode::Scripted);
    ~TestServer();

    static std::unique_ptr<TestServer> withSeed() { return std::make_unique<TestServer>(Mode::Seeded); }

    RecordingServer &server() { return *server_; }
    RecordingServer *operator->() { return server_.get(); }
    QString baseUrl() const { return server_->baseUrl(); }
    quint16 port() const { return server_->port(); }
    // The state folder of a seeded server (empty for a scripted one).
    QString dataDir() const { return dataDir_ ? dataDir_->path() : QString(); }
    // The state of a seeded server's actions (null for a scripted one): its clock for the keys.
    sample::ServerState *state() const { return state_.get(); }

    // Waits until `count` requests have arrived (bounded), whatever else is on its way.
    bool waitForRequests(std::size_t count, int timeoutMs = 20000);

private:
    std::unique_ptr<QTemporaryDir> dataDir_;
    std::unique_ptr<RecordingServer> server_;
    sample::StatePtr state_;
};

// The request's target as sent, without the key of its intent that an acting request carries
// (`&intent=` and 32 hex digits, and `&first=1` after it on a first send); tests of the keys read
// them with value("intent") and value("first").
inline QByteArray sentTarget(const sample::Request &request)
{
    static const QRegularExpression key(QStringLiteral("&intent=[0-9a-f]{32}(&first=1)?(?=&|$)"));
    return QString::fromLatin1(request.target).remove(key).toLatin1();
}

} // namespace testing_support

using testing_support::sentTarget;
