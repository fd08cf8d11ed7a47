#pragma once
// The sample server on a thread of its own, so that only the client's work lands on the main
// thread of a benchmark. It is made on that thread, listening on a free port of 127.0.0.1, with
// every action of the seed in a fresh state folder when seeded; call() runs work on its thread
// and waits for it.
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SeedActions.h"

#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace bench_support {

class BenchServerThread {
public:
    explicit BenchServerThread(bool seeded)
    {
        context_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &context_,
            [this, seeded] {
                server_ = new sample::SampleServer;
                QString error;
                if (seeded && !sample::installSeedActions(*server_, state_.path(), sample::defaultSeedDir(), &error))
                    qFatal("seeded server: %s", qPrintable(error));
                server_->listenLocal(0);
            },
            Qt::BlockingQueuedConnection);
    }
    virtual ~BenchServerThread()
    {
        QMetaObject::invokeMethod(&context_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    BenchServerThread(const BenchServerThread &) = delete;
    BenchServerThread &operator=(const BenchServerThread &) = delete;

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_->port()); }
    void call(const std::function<void(sample::SampleServer &)> &work)
    {
        QMetaObject::invokeMethod(&context_, [this, &work] { work(*server_); }, Qt::BlockingQueuedConnection);
    }

private:
    QTemporaryDir state_;
    QThread thread_;
    QObject context_;
    sample::SampleServer *server_ = nullptr;
};

} // namespace bench_support
