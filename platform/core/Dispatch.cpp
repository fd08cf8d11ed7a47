#include "platform/core/Dispatch.h"

#include <QCoreApplication>
#include <QThread>
#include <QPointer>
#include <QTimer>

namespace plat {

void dispatchMain(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

namespace {
// The parent of every waiting dispatchAfter timer (main thread), so that they can all be dropped.
QObject *delayedWork()
{
    static QPointer<QObject> host;
    if (!host)
        host = new QObject(QCoreApplication::instance());
    return host;
}
} // namespace

void dispatchAfter(double seconds, std::function<void()> work)
{
    const int ms = seconds <= 0 ? 0 : int(seconds * 1000.0 + 0.5);
    dispatchMain([ms, work = std::move(work)]() mutable {
        auto *timer = new QTimer(delayedWork());
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, work = std::move(work)] {
            timer->deleteLater();
            work();
        });
        timer->start(ms);
    });
}

void cancelAllDispatchAfter()
{
    const auto timers = delayedWork()->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
    for (QTimer *timer : timers)
        if (timer->isActive()) // one that fired goes by its own deleteLater
            delete timer;
}

bool isMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace plat
