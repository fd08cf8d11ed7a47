// The sample application server: serves the app's actions from seed data on 127.0.0.1.
#include "tools/sample-server/SampleServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Sample application server for the Qorvane app");
    parser.addHelpOption();
    QCommandLineOption portOption("port", "Port on 127.0.0.1 (default 8080).", "port", "8080");
    QCommandLineOption logOption("log", "Request log file ('-' for standard error).", "file", "-");
    parser.addOption(portOption);
    parser.addOption(logOption);
    parser.process(app);

    sample::SampleServer server;
    server.setLogPath(parser.value(logOption));
    const quint16 port = server.listenLocal(quint16(parser.value(portOption).toUInt()));
    if (!port) {
        std::fprintf(stderr, "sample-server: cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    std::fprintf(stderr, "sample-server: listening on http://127.0.0.1:%u/\n", port);
    return app.exec();
}
