#pragma once
// The first-frame watch shared by the two programs bench_first_frame times (the app and a bare
// window): installed as an application event filter, it prints "main_ns", "first_frame_ns" and
// "libraries" once the first paint and its flush are done, and leaves. Qt Core only, so the bare
// program links nothing more than Qt Widgets.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <QTimer>

#include <cstdio>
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
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

} // namespace
