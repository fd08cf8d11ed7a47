#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace plat {

// Runs `work` on the thread pool and hands its result to `then` on the thread of `context`
// (the main thread for the network layer). If `context` is deleted before the work ends, `then`
// never runs: the watcher that waits for the result is a child of `context` and goes with it.
// `pool` null is the global thread pool.
template <class Work, class Then>
void runInBackground(QThreadPool *pool, QObject *context, Work work, Then then)
{
    using Result = std::invoke_result_t<Work>;
    auto *watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, then = std::move(then)]() mutable {
                         watcher->deleteLater();
                         then(watcher->result());
                     });
    watcher->setFuture(pool ? QtConcurrent::run(pool, std::move(work)) : QtConcurrent::run(std::move(work)));
}

template <class Work, class Then>
void runInBackground(QObject *context, Work work, Then then)
{
    runInBackground(nullptr, context, std::move(work), std::move(then));
}

} // namespace plat
