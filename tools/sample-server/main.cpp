// The sample application server: serves the app's actions from seed data on 127.0.0.1.
#include "platform/core/RuntimeFolder.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SeedActions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Descriptors the program opens besides its connections: the event loop's, the HTTP library's
// epoll and wake-up descriptors, the listening socket, the state database with its write-ahead log,
// shared memory and folder, the request log, and a seed file or font read at a time.
constexpr rlim_t kOwnDescriptors = 12;
// Connections it must be able to hold at once to serve the app, which opens several.
constexpr rlim_t kLeastConnections = 16;

// Whether the descriptor limit leaves the program what it needs, once the soft limit is raised to
// the hard one if it has to be; says why not. Checked before anything else: short of descriptors,
// the start fails later in ways that do not name the cause (a seed file that cannot be read, a
// database that cannot be opened), and the sanitizers' own checks need a free descriptor. Opens
// nothing itself.
bool enoughDescriptors()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return true;
    const rlim_t need = kOwnDescriptors + kLeastConnections;
    // New descriptors take the free numbers below the soft limit; one in the thousands leaves
    // enough, whatever came open.
    rlim_t free = 0;
    const auto enough = [&] {
        if (files.rlim_cur >= 4096)
            return true;
        free = 0;
        for (rlim_t fd = 0; fd < files.rlim_cur; ++fd)
            free += ::fcntl(int(fd), F_GETFD) < 0 ? 1 : 0;
        return free >= need;
    };
    if (enough())
        return true;
    if (files.rlim_max > files.rlim_cur) {
        rlimit raised = files;
        raised.rlim_cur = files.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            files = raised;
        if (enough())
            return true;
    }
    std::fprintf(stderr,
                 "sample-server: out of descriptors: the limit is %llu, %llu of them free, and the server needs %llu free "
                 "(%llu of its own and %llu for connections); raise the limit (ulimit -n)\n",
                 static_cast<unsigned long long>(files.rlim_cur), static_cast<unsigned long long>(free),
                 static_cast<unsigned long long>(need), static_cast<unsigned long long>(kOwnDescriptors),
                 static_cast<unsigned long long>(kLeastConnections));
    return false;
}

// The port --port names: a number from 1 to 65535; nothing for anything else.
std::optional<quint16> portNamed(const QString &text)
{
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

// Makes the state folder, and Qt's runtime folder in it when the session names none; says why not.
// Called before Qt starts, which otherwise makes a runtime folder of its own in the temporary folder.
bool makeStateFolder(const QString &dataDir)
{
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(dataDir).toStdString(), error);
    if (error) {
        std::fprintf(stderr, "sample-server: cannot make the state folder %s: %s\n", qPrintable(dataDir),
                     error.message().c_str());
        return false;
    }
    const QString runtime = QDir(dataDir).absoluteFilePath("runtime");
    if (!plat::useRuntimeFolderIfNone(runtime)) {
        std::fprintf(stderr, "sample-server: cannot make Qt's runtime folder %s\n", qPrintable(runtime));
        return false;
    }
    return true;
}

// Why 127.0.0.1:port cannot be listened on, found by trying again with a socket bound as the
// server binds its own; empty when that one can.
QString whyNotListening(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int error = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0)
        error = errno;
    ::close(fd);
    if (error == EADDRINUSE)
        return QStringLiteral("the port is taken by another program");
    return error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

} // namespace

int main(int argc, char **argv)
{
    if (!enoughDescriptors())
        return 1;
    QCommandLineParser parser;
    parser.setApplicationDescription("Sample application server for the Qorvane app");
    parser.addHelpOption();
    QCommandLineOption portOption("port", "Port on 127.0.0.1, 1 to 65535 (default 8080).", "port", "8080");
    QCommandLineOption logOption("log", "Request log file ('-' for standard error).", "file", "-");
    QCommandLineOption dataOption("data", "State folder (created from the seed when empty; default a temporary one).",
                                  "dir");
    QCommandLineOption seedOption("seed", "Seed folder.", "dir", sample::defaultSeedDir());
    QCommandLineOption faultOption("fault",
                                   "Answer act wrongly: act=slow[:ms]|500|wrong-type|empty|drop|endless, or as a gateway "
                                   "before the server: act=502|503|504, or after it has acted: act=done-502|done-503|done-504 "
                                   "('*': all). Repeatable.",
                                   "act=kind");
    QCommandLineOption idleOption(
        "idle-timeout",
        QStringLiteral("Seconds a connection may wait for a whole request line, after opening or after its last "
                       "reply, before it is closed (default %1).")
            .arg(sample::SampleServer::kIdleTimeoutMs / 1000),
        "seconds", QString::number(sample::SampleServer::kIdleTimeoutMs / 1000));
    QCommandLineOption requestOption(
        "request-timeout",
        QStringLiteral("Seconds a request's head may take to arrive whole from its first line, and its body may go "
                       "without sending anything, before its connection is closed (default %1).")
            .arg(sample::SampleServer::kRequestTimeoutMs / 1000),
        "seconds", QString::number(sample::SampleServer::kRequestTimeoutMs / 1000));
    parser.addOptions({portOption, logOption, dataOption, seedOption, faultOption, idleOption, requestOption});
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "sample-server: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet("help")) {
        QCoreApplication app(argc, argv);
        parser.process(app); // prints the help and exits
        return 2;
    }

    // The command line is checked whole before anything is made.
    const std::optional<quint16> port = portNamed(parser.value(portOption));
    if (!port) {
        std::fprintf(stderr, "sample-server: --port takes a number from 1 to 65535, not '%s'\n",
                     qPrintable(parser.value(portOption)));
        return 2;
    }
    const auto milliseconds = [&](const QCommandLineOption &option) -> std::optional<int> {
        bool ok = false;
        const double value = parser.value(option).toDouble(&ok);
        if (!ok || value <= 0 || value > 3600) {
            std::fprintf(stderr, "sample-server: --%s takes seconds from 0 to 3600\n", qPrintable(option.names().first()));
            return std::nullopt;
        }
        return int(value * 1000);
    };
    const std::optional<int> idleMs = milliseconds(idleOption);
    const std::optional<int> requestMs = idleMs ? milliseconds(requestOption) : std::nullopt;
    if (!requestMs)
        return 2;
    std::vector<sample::Fault> faults;
    for (const QString &description : parser.values(faultOption)) {
        QString error;
        std::optional<sample::Fault> fault = sample::faultNamed(description, &error);
        if (!fault) {
            std::fprintf(stderr, "sample-server: %s\n", qPrintable(error));
            return 2;
        }
        faults.push_back(std::move(*fault));
    }

    std::unique_ptr<QTemporaryDir> temporary;
    QString dataDir = parser.value(dataOption);
    if (dataDir.isEmpty()) {
        temporary = std::make_unique<QTemporaryDir>();
        dataDir = temporary->path();
    }

    // Qt's runtime folder, when the session names none, is kept in the state folder.
    if (!makeStateFolder(dataDir))
        return 1;
    // Pictures are drawn with fonts, which need a GUI application; it never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    sample::SampleServer server;
    server.setTimeouts(*idleMs, *requestMs, *requestMs);
    server.setRecordBound(sample::SampleServer::kRecordBytes); // a long run keeps only its latest requests
    server.setLogPath(parser.value(logOption));
    QString error;
    if (!sample::installSeedActions(server, dataDir, parser.value(seedOption), &error, true)) {
        std::fprintf(stderr, "sample-server: %s\n", qPrintable(error));
        return 1;
    }
    for (const sample::Fault &fault : faults)
        server.script(fault.act, fault.reply);
    const quint16 listening = server.listenLocal(*port);
    if (!listening) {
        const QString why = whyNotListening(*port);
        std::fprintf(stderr, "sample-server: cannot listen on 127.0.0.1:%u%s%s\n", unsigned(*port), why.isEmpty() ? "" : ": ",
                     qPrintable(why));
        return 1;
    }
    std::fprintf(stderr, "sample-server: listening on http://127.0.0.1:%u/ (data: %s)\n", unsigned(listening),
                 qPrintable(dataDir));
    return app.exec();
}
