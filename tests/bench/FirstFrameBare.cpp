// A bare Qt Widgets window of the app's size, to its first frame: prints "main_ns" and
// "first_frame_ns" as bench_first_frame_app does. Links Qt Widgets only.
#include <QApplication>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <QWidget>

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

long long mainNs = 0;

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

int main(int argc, char **argv)
{
    mainNs = monotonicNs();
    QApplication app(argc, argv);
    app.installEventFilter(new FirstPaintWatch);
    // The phone screen as the app shows it at the default scale, white as the app's window.
    QWidget window;
    window.setFixedSize(320, 568);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
    window.show();
    return app.exec();
}
