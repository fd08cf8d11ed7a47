#pragma once
// The main() of the benchmark programs that run the app against a sample server on its own
// thread: offscreen unless a platform is set, a fresh home folder, the request client pointed at
// the server (`Server` has baseUrl()), reachable by the benchmarks through `server`.
#include "net/LQHttpClient.h"
#include "platform/core/AppFolders.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace bench_support {

template <class Server>
int benchMain(int argc, char **argv, Server *&server)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir home;
    plat::AppFolders::setRoot(home.path());
    Server serverThread;
    server = &serverThread;
    LQHttpClient::ShareLQHttpClient().setServerRoot(serverThread.baseUrl());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server = nullptr;
    return 0;
}

} // namespace bench_support
