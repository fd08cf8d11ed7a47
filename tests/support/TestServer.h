#pragma once

#include "tools/sample-server/SampleServer.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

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

    sample::SampleServer &server() { return *server_; }
    sample::SampleServer *operator->() { return server_.get(); }
    QString baseUrl() const { return server_->baseUrl(); }
    quint16 port() const { return server_->port(); }
    // The state folder of a seeded server (empty for a scripted one).
    QString dataDir() const { return dataDir_ ? dataDir_->path() : QString(); }

    // Waits until `count` requests have arrived (bounded).
    bool waitForRequests(std::size_t count, int timeoutMs = 20000);

private:
    std::unique_ptr<QTemporaryDir> dataDir_;
    std::unique_ptr<sample::SampleServer> server_;
};

// The request's target as sent, without the key of its intent that an acting request carries
// (`&intent=` and 32 hex digits); tests of the keys read it with value("intent").
inline QByteArray sentTarget(const sample::Request &request)
{
    static const QRegularExpression key(QStringLiteral("&intent=[0-9a-f]{32}(?=&|$)"));
    return QString::fromLatin1(request.target).remove(key).toLatin1();
}

} // namespace testing_support

using testing_support::sentTarget;
