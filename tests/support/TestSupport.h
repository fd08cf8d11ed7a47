#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Test failures print texts as text, not as lists of UTF-16 units.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

#include <sys/types.h>

namespace testing_support {

// Turns the event loop until `condition` holds or `timeoutMs` passes. Returns the condition. The
// default is a bound for failures only, with room for a sanitized build on a machine running four
// shards a core, where one turn of the loop has been seen to take 0.7 s.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000);
// Turns the event loop until the app is quiet for three turns in a row, as UI test frameworks
// wait for an idle app: no transfer of any HTTP client, no picture download or decode, no work in
// the global thread pool (parses, decodes), no tap held until its outcome shows (plat::TapHold),
// no progress overlay coming, shown or going, no animation, no controller transition; what was
// queued for a later turn has then run. The tap helpers and the test server's reads of what it
// received wait for it first; a check that a step sends or shows nothing runs after it: whatever
// the step set off has then run its course, however slowly the machine got there. Timers and
// delayed calls keep real time and are not waited for (a toast's time on screen among them): a
// check that one of them does nothing waits for it to have fired (plat::pendingPerformRequests,
// waitPastDelay). On a time-out it prints what still ran and returns false.
bool waitForQuiet(int timeoutMs = 20000);
// Whether the caller runs inside the condition of a wait (waitUntil, and every wait built on it):
// a tap or a read of the server there is the wait's own poll, and does not wait for quiet.
bool insideAWait();
// Waits until a timer of `seconds` started now has fired: every timer and delayed call of the app
// that was due by then has run (they keep real time; a coarse timer may run 5 % late, so the wait
// is 6 % longer). For a check that such a timer does nothing more, or for a gesture's interval (a
// double tap's) to run out.
bool waitPastDelay(double seconds, int timeoutMs = 20000);
// A port of 127.0.0.1 that nobody listens on at the moment; 0 when none could be found. Another
// program may take it before it is used, so a start that finds it taken tries another.
quint16 freeLocalPort();
// Turns the event loop for `ms` of real time. Only where real time is the point, said beside it.
void spin(int ms);

// Runs `step` and returns the CPU time the calling thread spent in it, in milliseconds: the step's
// own work, for smoothness checks. Waiting for the cores does not count, but other programs on them
// still lengthen it (shared caches, a core's other thread) by up to several times.
double threadCpuMs(const std::function<void()> &step);

// A figure of a process's /proc status in KB ("VmRSS": resident now, "VmHWM": its peak); -1 when
// it is gone.
long statusKB(pid_t pid, const QByteArray &field);
// Starts a process's resident peak (VmHWM) over from its resident size now; false when it cannot.
bool resetResidentPeak(pid_t pid);
// Runs `step` and returns how far the process's resident memory rose above what it was before, at
// its highest during the step, in MB: the kernel's high-water mark, reset to the present first. A
// step's transient copies count even when freed before it returns; other threads' work counts too.
double peakResidentGrowthMb(const std::function<void()> &step);

// How fast the animation clock runs in a test unless the test sets it: slides and fades take a
// fifth of their time. A test that times an animation or a fade sets it back to 1
// (plat::AnimationEngine::instance().setSpeed(1)); the next test starts at this speed again.
inline constexpr double kTestAnimationSpeed = 5;

// Holds the app's clock while a test plays a gesture or a run of taps, so that their timing is
// the test's and not the machine's: however late a busy machine handles each event, a quick swipe
// stays quick, a flick keeps its speed and two taps apart stay two taps. Only advance() moves the
// clock meanwhile; at the end it runs on at its speed (or stays paused if it was).
class HeldClock {
public:
    HeldClock();
    ~HeldClock();
    HeldClock(const HeldClock &) = delete;
    HeldClock &operator=(const HeldClock &) = delete;
    void advance(double seconds);

private:
    double speed_;
    bool wasPaused_;
};

// Takes the log lines of every thread (qDebug, qWarning, ...) while it lives, instead of printing
// them; one at a time. The handler it replaced is put back at its end.
class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;
    // The lines so far, or those that contain `text`.
    QStringList lines(const QString &text = QString()) const;

private:
    QtMessageHandler previous_;
};

// The environment of a start outside a login session, for a program the test runs: no
// XDG_RUNTIME_DIR, and TMPDIR a new empty folder in `folder`, so that the test can tell what the
// program left there.
class OutsideALoginSession {
public:
    OutsideALoginSession();
    QTemporaryDir folder;
    QProcessEnvironment environment;
    // What the program left in the temporary folder.
    QStringList leftInTemporary() const;

private:
    QString temporary_;
};

// The test programs' main() (tests/support/TestMain.cpp): the watchdog, Google Test over the
// application, each test with a fresh root and a clean screen.
int runTests(int argc, char **argv);

// The app root of the running test (fresh for each test).
QString appRoot();
// The app's own waits before asking again with an intent's key (plat::HttpClient::answerRetryDelays
// as the app starts): every test runs with short ones unless it sets these.
const std::vector<double> &appAnswerRetryDelays();
// A folder under the build tree for pictures that people can look at.
QString artifactPath(const QString &name);

// What is at `path` itself (a link not followed): "absent", "link", "folder", or "regular" or
// "other" with its mode ("regular 0600").
std::string fileKindAndMode(const QString &path);
// Writes `bytes` to a regular file at `path` and gives it mode 0644, as a user widening it would.
bool writeReadableByOthers(const QString &path, const QByteArray &bytes);

// The PNG file of a picture, or of a picture of one colour.
QByteArray pngOf(const QImage &image);
QByteArray pngOf(int width, int height, const QColor &color);

} // namespace testing_support

using testing_support::waitForQuiet;
using testing_support::waitPastDelay;
using testing_support::waitUntil;
