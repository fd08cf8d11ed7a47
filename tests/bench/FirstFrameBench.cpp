// First frame of the app against the plain Qt screen, whole processes side by side: each round
// starts bench_first_frame_app (the app's launch, to its first paint), bench_first_frame_bare
// --screen (the plain Qt screen: the home tab's first screen drawn by Qt Widgets alone, the
// reference of the memory mode too) and bench_first_frame_bare (an empty QWidget of the same
// size, printed as a reference, not judged), each first in turn, and takes the time from just
// before the start to the child's first frame. Prints the medians and the ratios to the plain
// screen, for the whole process and from main() on, and judges the whole process's ratio.
//
//   bench_first_frame [rounds]       (default 15; offscreen unless QT_QPA_PLATFORM is set)
//   bench_first_frame --memory [rounds]   (default 9)
//
// With --memory each round measures resident memory instead: the app's 3 s and 5 s after its first
// frame (the home tab with its pictures), then again after the card bag and personal-centre walk,
// against the bare program drawing the same first screen without pictures ("--screen") at the same
// times.
//
// The app runs against a sample server of its own and in a fresh home folder.
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SeedActions.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

long long monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

class ServerThread {
public:
    explicit ServerThread(const QString &dataDir)
    {
        context_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &context_,
            [this, dataDir] {
                server_ = new sample::SampleServer;
                QString error;
                if (!sample::installSeedActions(*server_, dataDir, sample::defaultSeedDir(), &error))
                    std::fprintf(stderr, "bench_first_frame: %s\n", qPrintable(error));
                server_->listenLocal(0);
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(&context_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    QString baseUrl() const { return server_->baseUrl(); }

private:
    QThread thread_;
    QObject context_;
    sample::SampleServer *server_ = nullptr;
};

struct Sample {
    double wholeMs = 0; // from just before the start to the first frame
    double fromMainMs = 0; // from entering main() to the first frame
    int libraries = 0; // shared libraries mapped at the first frame
    double rssMb = 0; // resident 3 s after the first frame (--memory)
    double settledRssMb = 0; // resident 5 s after the first frame (--memory)
    double walkRssMb = 0; // resident after the walk (--memory, the app)
};

bool runChild(const QString &program, const QStringList &arguments, const QProcessEnvironment &env, Sample *out,
              int timeoutMs = 30000)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const long long start = monotonicNs();
    child.start(program, arguments);
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        return false;
    }
    long long mainNs = 0, frameNs = 0;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2 && parts[0] == "main_ns")
            mainNs = parts[1].toLongLong();
        else if (parts.size() == 2 && parts[0] == "first_frame_ns")
            frameNs = parts[1].toLongLong();
        else if (parts.size() == 2 && parts[0] == "libraries")
            out->libraries = parts[1].toInt();
        else if (parts.size() == 3 && parts[0] == "rss_kb" && parts[1] == "3000")
            out->rssMb = parts[2].toDouble() / 1024;
        else if (parts.size() == 3 && parts[0] == "rss_kb" && parts[1] == "5000")
            out->settledRssMb = parts[2].toDouble() / 1024;
        else if (parts.size() == 2 && parts[0] == "walk_rss_kb")
            out->walkRssMb = parts[1].toDouble() / 1024;
    }
    if (!frameNs || !mainNs || child.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "%s: exit %d\n%s\n", qPrintable(program), child.exitCode(),
                     child.readAllStandardError().right(2000).constData());
        return false;
    }
    out->wholeMs = (frameNs - start) / 1e6;
    out->fromMainMs = (frameNs - mainNs) / 1e6;
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Paired rounds of resident memory, the app against the bare program's plain first screen.
int measureMemory(const QString &appProgram, const QString &bareProgram, QProcessEnvironment env, int rounds)
{
    env.insert("QORVANE_BENCH_RSS_MS", "3000,5000");
    QProcessEnvironment appEnv = env;
    appEnv.insert("QORVANE_BENCH_WALK", "1");
    std::vector<double> app, walk, bare, ratios, walkRatios, settledApp, settledBare, settledRatios;
    for (int round = -1; round < rounds; ++round) {
        Sample a, b;
        const bool appFirst = round % 2 == 0;
        const bool ok = appFirst ? runChild(appProgram, {}, appEnv, &a, 120000)
                                       && runChild(bareProgram, {"--screen"}, env, &b)
                                 : runChild(bareProgram, {"--screen"}, env, &b)
                                       && runChild(appProgram, {}, appEnv, &a, 120000);
        if (!ok || a.rssMb <= 0 || a.settledRssMb <= 0 || a.walkRssMb <= 0 || b.rssMb <= 0 || b.settledRssMb <= 0) {
            std::fprintf(stderr, "bench_first_frame: a child did not report its memory\n");
            return 1;
        }
        if (round < 0)
            continue;
        std::printf("round %d  at 3 s app %.1f MB plain %.1f MB  at 5 s app %.1f MB plain %.1f MB  after the walk %.1f MB\n",
                    round + 1, a.rssMb, b.rssMb, a.settledRssMb, b.settledRssMb, a.walkRssMb);
        std::fflush(stdout);
        app.push_back(a.rssMb);
        walk.push_back(a.walkRssMb);
        bare.push_back(b.rssMb);
        ratios.push_back(a.rssMb / b.rssMb);
        walkRatios.push_back(a.walkRssMb / b.settledRssMb);
        settledApp.push_back(a.settledRssMb);
        settledBare.push_back(b.settledRssMb);
        settledRatios.push_back(a.settledRssMb / b.settledRssMb);
    }
    std::printf("resident memory, %d paired rounds (medians, MB):\n", rounds);
    std::printf("  3 s after the first frame  app %.1f  plain %.1f  ratio %.2f\n", median(app), median(bare),
                median(ratios));
    // Three decimals: the limit is near enough that two would round a figure over it to 1.30.
    std::printf("  5 s after the first frame  app %.1f  plain %.1f  ratio %.3f (limit 1.30)\n", median(settledApp),
                median(settledBare), median(settledRatios));
    std::printf("  after the walk             app %.1f  plain %.1f  ratio %.2f (limit 1.60)\n", median(walk),
                median(settledBare), median(walkRatios));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool memory = argc > 1 && QByteArray(argv[1]) == "--memory";
    const int argRounds = argc > 1 + int(memory) ? QByteArray(argv[1 + int(memory)]).toInt() : 0;
    const int rounds = argRounds > 0 ? argRounds : memory ? 9 : 15;
    const QString bareProgram = QDir(QCoreApplication::applicationDirPath()).filePath("bench_first_frame_bare");
    const QString appProgram = QDir(QCoreApplication::applicationDirPath()).filePath("bench_first_frame_app");

    QTemporaryDir data, home;
    ServerThread server(data.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QORVANE_HOME", home.path());
    env.insert("QORVANE_SERVER", server.baseUrl());
    if (memory)
        return measureMemory(appProgram, bareProgram, env, rounds);

    // The whole process's ratio to the plain Qt screen, from the figures measured: 1.04 to 1.07 in
    // six runs of 15 rounds on a shared 8-core machine at a load of 5, 0.82 to 1.09 in ten more at
    // loads of 5 to 20; the limit is the highest with about 0.1 to spare for a busier machine.
    constexpr double kPlainScreenLimit = 1.2;
    struct Child {
        QString program;
        QStringList arguments;
        std::vector<double> whole, fromMain;
        int libraries = 0;
    };
    Child children[] = {{appProgram, {}, {}, {}}, {bareProgram, {"--screen"}, {}, {}}, {bareProgram, {}, {}, {}}};
    Child &appChild = children[0], &plain = children[1], &bare = children[2];
    std::vector<double> ratios;
    // One round of each first, not counted: the app's first run creates its files.
    for (int round = -1; round < rounds; ++round) {
        Sample samples[3];
        for (int i = 0; i < 3; ++i) {
            const int k = (round + 1 + i) % 3; // each program first in turn
            if (!runChild(children[k].program, children[k].arguments, env, &samples[k])) {
                std::fprintf(stderr, "bench_first_frame: a child did not report its first frame\n");
                return 1;
            }
        }
        if (round < 0)
            continue;
        for (int k = 0; k < 3; ++k) {
            children[k].libraries = samples[k].libraries;
            children[k].whole.push_back(samples[k].wholeMs);
            children[k].fromMain.push_back(samples[k].fromMainMs);
        }
        ratios.push_back(samples[0].wholeMs / samples[1].wholeMs);
    }
    const double whole = median(appChild.whole) / median(plain.whole);
    std::printf("first frame, %d rounds (medians, ms):\n", rounds);
    std::printf("  whole process  app %.1f  plain Qt screen %.1f  ratio %.3f (median of paired ratios %.3f)\n",
                median(appChild.whole), median(plain.whole), whole, median(ratios));
    std::printf("  from main()    app %.1f  plain Qt screen %.1f  ratio %.2f\n", median(appChild.fromMain),
                median(plain.fromMain), median(appChild.fromMain) / median(plain.fromMain));
    std::printf("  reference, not judged: bare window %.1f (from main() %.1f), app to it %.2f\n", median(bare.whole),
                median(bare.fromMain), median(appChild.whole) / median(bare.whole));
    std::printf("  shared libraries mapped at the first frame: app %d, plain Qt screen %d, bare window %d\n",
                appChild.libraries, plain.libraries, bare.libraries);
    std::printf("ratio to the plain Qt screen %.3f (limit %.2f) %s\n", whole, kPlainScreenLimit,
                whole <= kPlainScreenLimit ? "ok" : "OVER");
    return 0;
}
