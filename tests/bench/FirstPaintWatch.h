#pragma once
// The first-frame watch shared by the two programs bench_first_frame times (the app and a bare
// window): installed as an application event filter, it prints "main_ns", "first_frame_ns" and
// "libraries" once the first paint and its flush are done, and leaves. Qt Core only, so the bare
// program links nothing more than Qt Widgets.
//
// With QORVANE_BENCH_RSS_MS=<ms> it stays that long after the first frame and prints "rss_kb"
// (resident memory then); when the program has set `walkAfterMeasure`, that runs next and
// "walk_rss_kb" is printed when it calls back.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <QTimer>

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

// Sees every event of the app; at the first paint, waits for the loop's next turn (the paint
// and its flush are done by then), reports and leaves.
class FirstPaintWatch : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                const long long now = monotonicNs();
                std::printf("main_ns %lld\nfirst_frame_ns %lld\nlibraries %d\n", mainNs, now, mappedLibraries());
                std::fflush(stdout);
                const int rssAfter = qEnvironmentVariableIntValue("QORVANE_BENCH_RSS_MS");
                if (rssAfter <= 0)
                    std::_Exit(0);
                QTimer::singleShot(rssAfter, [] {
                    std::printf("rss_kb %lld\n", residentKb());
                    std::fflush(stdout);
                    if (!walkAfterMeasure)
                        std::_Exit(0);
                    walkAfterMeasure([] {
                        std::printf("walk_rss_kb %lld\n", residentKb());
                        std::fflush(stdout);
                        std::_Exit(0);
                    });
                });
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

} // namespace
