#pragma once
// The first-frame watch shared by the two programs bench_first_frame times (the app and a bare
// window): installed as an application event filter, it prints "main_ns", "first_frame_ns" and
// "libraries" once the first paint and its flush are done, and leaves. Qt Core only, so the bare
// program links nothing more than Qt Widgets.
//
// With QORVANE_BENCH_RSS_MS=<ms>[,<ms>...] it stays that long after the first frame and prints
// "rss_kb <ms> <kB>" (resident memory then) at each of those times; when the program has set
// `walkAfterMeasure`, that runs after the last and "walk_rss_kb" is printed when it calls back.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <ctime>

namespace {

long long monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

inline long long mainNs = 0;

// Work run after the resident memory is measured; it calls `done` when it has finished.
inline std::function<void(std::function<void()> done)> walkAfterMeasure;

// Work run once the first frame is reported, instead of leaving; it leaves itself.
inline std::function<void()> afterFirstFrame;

// Resident memory of this process, in kB.
long long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The shared libraries mapped into this process.
int mappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    QSet<QByteArray> libraries;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            libraries.insert(line.mid(slash));
    }
    return int(libraries.size());
}

// The times after the first frame at which resident memory is read, in ascending order.
QList<int> rssReadingTimes()
{
    QList<int> times;
    for (const QByteArray &item : qgetenv("QORVANE_BENCH_RSS_MS").split(','))
        if (const int ms = item.trimmed().toInt(); ms > 0)
            times << ms;
    std::sort(times.begin(), times.end());
    return times;
}

inline long long firstFrameNs = 0;

// Reads resident memory at readings[index] ms after the first frame, then at the next time, then
// runs the walk if any, and leaves.
void readResidentAt(const QList<int> &readings, qsizetype index)
{
    const long long due = firstFrameNs + readings[index] * 1000000LL;
    QTimer::singleShot(int(std::max(0LL, (due - monotonicNs()) / 1000000)), Qt::PreciseTimer, [readings, index] {
        std::printf("rss_kb %d %lld\n", readings[index], residentKb());
        std::fflush(stdout);
        if (index + 1 < readings.size()) {
            readResidentAt(readings, index + 1);
            return;
        }
        if (!walkAfterMeasure)
            std::_Exit(0);
        walkAfterMeasure([] {
            std::printf("walk_rss_kb %lld\n", residentKb());
            std::fflush(stdout);
            std::_Exit(0);
        });
    });
}

// Sees every event of the app; at the first paint, waits for the loop's next turn (the paint
// and its flush are done by then), reports and leaves.
class FirstPaintWatch : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                firstFrameNs = monotonicNs();
                std::printf("main_ns %lld\nfirst_frame_ns %lld\nlibraries %d\n", mainNs, firstFrameNs, mappedLibraries());
                std::fflush(stdout);
                if (afterFirstFrame) {
                    afterFirstFrame();
                    return;
                }
                const QList<int> readings = rssReadingTimes();
                if (readings.isEmpty())
                    std::_Exit(0);
                readResidentAt(readings, 0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

} // namespace
