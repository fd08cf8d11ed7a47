// A bare Qt Widgets window of the app's size, to its first frame: prints "main_ns" and
// "first_frame_ns" as bench_first_frame_app does. Links Qt Widgets only.
#include "tests/bench/FirstPaintWatch.h"

#include <QApplication>
#include <QWidget>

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
