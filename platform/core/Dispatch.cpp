#include "platform/core/Dispatch.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace plat {

void dispatchMain(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void dispatchAfter(double seconds, std::function<void()> work)
{
    const int ms = seconds <= 0 ? 0 : int(seconds * 1000.0 + 0.5);
    dispatchMain([ms, work = std::move(work)]() mutable {
        QTimer::singleShot(ms, Qt::PreciseTimer, QCoreApplication::instance(), std::move(work));
    });
}

bool isMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace plat
