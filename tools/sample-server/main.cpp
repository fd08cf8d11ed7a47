// The sample application server: serves the app's actions from seed data on 127.0.0.1.
#include "platform/core/RuntimeFolder.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SeedActions.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char **argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Sample application server for the Qorvane app");
    parser.addHelpOption();
    QCommandLineOption portOption("port", "Port on 127.0.0.1 (default 8080).", "port", "8080");
    QCommandLineOption logOption("log", "Request log file ('-' for standard error).", "file", "-");
    QCommandLineOption dataOption("data", "State folder (created from the seed when empty; default a temporary one).",
                                  "dir");
    QCommandLineOption seedOption("seed", "Seed folder.", "dir", sample::defaultSeedDir());
    QCommandLineOption faultOption("fault",
                                   "Answer act wrongly: act=slow[:ms]|500|wrong-type|empty|drop|endless ('*' or empty act: all). "
                                   "Repeatable.",
                                   "act=kind");
    QCommandLineOption idleOption(
        "idle-timeout",
        QStringLiteral("Seconds a connection may wait for a whole request line, after opening or after its last "
                       "reply, before it is closed (default %1).")
            .arg(sample::SampleServer::kIdleTimeoutMs / 1000),
        "seconds", QString::number(sample::SampleServer::kIdleTimeoutMs / 1000));
    QCommandLineOption requestOption(
        "request-timeout",
        QStringLiteral("Seconds a request may take to arrive whole, head and body, from its first line, before its "
                       "connection is closed (default %1).")
            .arg(sample::SampleServer::kRequestTimeoutMs / 1000),
        "seconds", QString::number(sample::SampleServer::kRequestTimeoutMs / 1000));
    parser.addOptions({portOption, logOption, dataOption, seedOption, faultOption, idleOption, requestOption});
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!parser.parse(arguments) || parser.isSet("help")) {
        QCoreApplication app(argc, argv);
        parser.process(app); // prints the help or the refusal and exits
        return 2;
    }

    std::unique_ptr<QTemporaryDir> temporary;
    QString dataDir = parser.value(dataOption);
    if (dataDir.isEmpty()) {
        temporary = std::make_unique<QTemporaryDir>();
        dataDir = temporary->path();
    }

    // Pictures are drawn with fonts, which need a GUI application; it never shows a window. Its
    // runtime folder, when the session names none, is kept in the state folder.
    plat::useRuntimeFolderIfNone(QDir(dataDir).absoluteFilePath("runtime"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const auto seconds = [&](const QCommandLineOption &option) {
        bool ok = false;
        const double value = parser.value(option).toDouble(&ok);
        if (!ok || value <= 0 || value > 3600) {
            std::fprintf(stderr, "sample-server: --%s takes seconds from 0 to 3600\n", qPrintable(option.names().first()));
            std::exit(2);
        }
        return int(value * 1000);
    };
    sample::SampleServer server;
    server.setTimeouts(seconds(idleOption), seconds(requestOption));
    server.setRequestLimit(256); // a long run keeps only its latest requests
    server.setLogPath(parser.value(logOption));
    QString error;
    if (!sample::installSeedActions(server, dataDir, parser.value(seedOption), &error, true)) {
        std::fprintf(stderr, "sample-server: %s\n", qPrintable(error));
        return 1;
    }
    for (const QString &fault : parser.values(faultOption))
        if (!sample::applyFault(server, fault, &error)) {
            std::fprintf(stderr, "sample-server: %s\n", qPrintable(error));
            return 2;
        }
    const quint16 port = server.listenLocal(quint16(parser.value(portOption).toUInt()));
    if (!port) {
        std::fprintf(stderr, "sample-server: cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    std::fprintf(stderr, "sample-server: listening on http://127.0.0.1:%u/ (data: %s)\n", port, qPrintable(dataDir));
    return app.exec();
}
