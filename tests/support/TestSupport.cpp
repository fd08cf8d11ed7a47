#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QImage>

#include "platform/core/AppFolders.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Image.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/Animation.h"
#include "platform/view/AlertView.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageLoader.h"
#include "platform/device/LocationSource.h"
#include "tests/support/HudTesting.h"
#include "tests/support/Watchdog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

namespace {
std::unique_ptr<QTemporaryDir> &tempRoot()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

namespace {
// Turns the loop once, sleeping until an event arrives; a ticking timer bounds the sleep.
void turnOnce()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

namespace {
int conditionDepth = 0;

bool holds(const std::function<bool()> &condition)
{
    struct Depth {
        Depth() { ++conditionDepth; }
        ~Depth() { --conditionDepth; }
    } depth;
    return condition();
}
} // namespace

bool insideAWait() { return conditionDepth > 0; }

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer tick;
    tick.start(5);
    while (!holds(condition)) {
        if (deadline.hasExpired())
            return holds(condition);
        turnOnce();
    }
    return true;
}

bool waitPastDelay(double seconds, int timeoutMs)
{
    bool fired = false;
    QTimer past;
    past.setSingleShot(true);
    past.setTimerType(Qt::PreciseTimer);
    QObject::connect(&past, &QTimer::timeout, [&] { fired = true; });
    // A coarse timer (Qt's default kind) may fire up to 5 % late.
    past.start(int(seconds * 1060.0) + 2);
    return waitUntil([&] { return fired; }, timeoutMs);
}

quint16 freeLocalPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    QTimer tick;
    tick.start(5);
    while (!deadline.hasExpired())
        turnOnce();
}

double threadCpuMs(const std::function<void()> &step)
{
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    const double start = now();
    step();
    return now() - start;
}

long statusKB(pid_t pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ":"))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

bool resetResidentPeak(pid_t pid)
{
    QFile reset(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    // "5" sets the high-water mark to the present resident size.
    return reset.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && reset.write("5") == 1;
}

double peakResidentGrowthMb(const std::function<void()> &step)
{
    const pid_t self = ::getpid();
    const long before = statusKB(self, "VmRSS");
    EXPECT_TRUE(resetResidentPeak(self)) << "the resident high-water mark cannot be reset";
    step();
    return double(statusKB(self, "VmHWM") - before) / 1024.0;
}

namespace {
std::mutex capturedMutex;
QStringList capturedLines;

void captureLine(QtMsgType, const QMessageLogContext &, const QString &line)
{
    std::lock_guard lock(capturedMutex);
    capturedLines << line;
}
} // namespace

CapturedLog::CapturedLog()
{
    {
        std::lock_guard lock(capturedMutex);
        capturedLines.clear();
    }
    previous_ = qInstallMessageHandler(captureLine);
}

CapturedLog::~CapturedLog() { qInstallMessageHandler(previous_); }

QStringList CapturedLog::lines(const QString &text) const
{
    std::lock_guard lock(capturedMutex);
    return text.isEmpty() ? capturedLines : capturedLines.filter(text);
}

HeldClock::HeldClock()
    : speed_(plat::AnimationEngine::instance().speed()), wasPaused_(plat::AnimationEngine::instance().isPaused())
{
    plat::AnimationEngine::instance().pause();
}

HeldClock::~HeldClock()
{
    if (!wasPaused_)
        plat::AnimationEngine::instance().setSpeed(speed_);
}

void HeldClock::advance(double seconds) { plat::AnimationEngine::instance().advance(seconds); }

QString appRoot() { return plat::AppFolders::root(); }

std::string fileKindAndMode(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "absent";
    if (S_ISLNK(st.st_mode))
        return "link";
    if (S_ISDIR(st.st_mode))
        return "folder";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
    return (S_ISREG(st.st_mode) ? "regular " : "other ") + std::string(mode);
}

bool writeReadableByOthers(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

QString artifactPath(const QString &name)
{
    const QString dir = QString::fromUtf8(build_paths::binaryDir()) + "/screens";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

const std::vector<double> &appAnswerRetryDelays()
{
    static const std::vector<double> delays = plat::HttpClient::answerRetryDelays(); // first taken before any test
    return delays;
}

// Gives every test a fresh app root, fresh shared preferences, the test animation speed and a
// clean screen: tests share one process, so what an earlier test left up (an alert, a sheet) is
// taken down, and what it started (transfers of every client, picture downloads, timers,
// delayed calls) is ended, so that none of it reaches the next test. Toasts are recorded
// afresh for each test.
class FreshRoot : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        tempRoot() = std::make_unique<QTemporaryDir>();
        plat::AppFolders::setRoot(tempRoot()->path());
        plat::UserDefaults::resetStandardUserDefaults();
        plat::AnimationEngine::instance().setSpeed(kTestAnimationSpeed);
        // A screen that locates gets the configured place: tests never ask the machine's position
        // service (nor start its D-Bus connection, whose thread may still be ending at exit).
        // Tests of the position source choose their mode themselves.
        plat::LocationSource::shared().setMode(plat::LocationSource::Mode::ConfiguredOnly);
        recordToasts();
        // An intent with no answer is asked again three times, quickly.
        appAnswerRetryDelays();
        plat::HttpClient::setAnswerRetryDelays({0.05, 0.1, 0.2});
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        // Work the test posted for the next turn (an alert shown on the next turn) runs now.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        plat::AlertView::removeAllAlerts();
        plat::ActionSheet::removeAllSheets();
        plat::ImageLoader::shared().cancelAllDownloads();
        plat::HttpClient::cancelEveryClientsOperations();
        plat::invalidateAllTimers();
        plat::cancelAllDispatchAfter();
        plat::UserDefaults::resetStandardUserDefaults();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tempRoot().reset();
    }
};

// Names the running test in the watchdog's report.
class WatchdogNames : public ::testing::EmptyTestEventListener {
public:
    explicit WatchdogNames(Watchdog &watchdog) : watchdog_(watchdog) {}

private:
    void OnTestStart(const ::testing::TestInfo &test) override
    {
        watchdog_.setCurrentTest(std::string(test.test_suite_name()) + "." + test.name());
    }
    void OnTestEnd(const ::testing::TestInfo &) override { watchdog_.setCurrentTest({}); }
    Watchdog &watchdog_;
};

} // namespace testing_support

int testing_support::runTests(int argc, char **argv)
{
    testing_support::Watchdog watchdog(testing_support::Watchdog::boundFromEnvironment());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // Where the session names no runtime folder, Qt warns at its start; the program has its own.
    std::unique_ptr<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    QApplication app(argc, argv);
    plat::AppFolders::setResources(QString::fromUtf8(build_paths::resourceDir()));
    ::testing::UnitTest::GetInstance()->listeners().Append(new testing_support::FreshRoot);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testing_support::WatchdogNames(watchdog));
    return RUN_ALL_TESTS();
}

QByteArray testing_support::pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray testing_support::pngOf(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return pngOf(image);
}

testing_support::OutsideALoginSession::OutsideALoginSession()
    : environment(QProcessEnvironment::systemEnvironment()), temporary_(folder.path() + "/tmp")
{
    QDir().mkpath(temporary_);
    environment.remove("XDG_RUNTIME_DIR");
    environment.insert("TMPDIR", temporary_);
}

QStringList testing_support::OutsideALoginSession::leftInTemporary() const
{
    return QDir(temporary_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}
