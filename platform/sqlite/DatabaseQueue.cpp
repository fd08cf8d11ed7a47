/*
 * Serialises database work onto one worker thread. Each inDatabase call wraps its block in a
 * packaged task, queues it under the mutex, wakes the worker and waits on the future, so an
 * exception the block throws comes back to the caller. Construction starts the worker, then opens
 * the database as the first queued block. Destruction closes the database as a block, then stops,
 * drains and joins the worker.
 */
#include "platform/sqlite/DatabaseQueue.h"

#include <exception>
#include <future>

namespace plat {

std::shared_ptr<DatabaseQueue> DatabaseQueue::databaseQueueWithPath(const QString &path, Database::OpenMode mode)
{
    auto queue = std::make_shared<DatabaseQueue>(path, mode);
    if (!queue->isOpen())
        return nullptr;
    return queue;
}

DatabaseQueue::DatabaseQueue(const QString &path, Database::OpenMode mode) : path_(path), db_(path)
{
    // The worker has to exist, and thread_ has to be set, before the open below, because that open
    // is itself a queued block and inDatabase compares against thread_'s id.
    thread_ = std::thread([this] { run(); });
    inDatabase([&](Database &db) { opened_ = db.open(mode); });
}

DatabaseQueue::~DatabaseQueue()
{
    inDatabase([](Database &db) { db.close(); });
    {
        std::lock_guard lock(mutex_);
        // stopping_ is set only after the close block has run. run() returns only once the deque
        // is empty, so blocks queued earlier still finish.
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void DatabaseQueue::run()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            // Reached only when stopping with nothing left; a non-empty deque is drained first
            // even after stopping_ is set.
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

void DatabaseQueue::inDatabase(const Block &block)
{
    // A block issued from inside a block already on the worker runs inline. Queuing it would wait
    // on the worker, which is itself waiting for this block.
    if (std::this_thread::get_id() == thread_.get_id()) {
        block(db_);
        return;
    }
    std::packaged_task<void()> task([&] { block(db_); });
    std::future<void> done = task.get_future();
    {
        std::lock_guard lock(mutex_);
        // Capturing task by reference holds because done.get() keeps this frame alive until the
        // task has run.
        tasks_.push_back([&task] { task(); });
    }
    wake_.notify_one();
    done.get(); // rethrows what the block threw
}

void DatabaseQueue::inTransaction(const std::function<void(Database &, bool &rollback)> &block)
{
    inDatabase([&](Database &db) {
        bool rollback = false;
        // If the transaction cannot begin, the block is not run and the call returns quietly.
        if (!db.beginTransaction())
            return;
        try {
            block(db, rollback);
        } catch (...) {
            // A throwing block is rolled back before the exception is rethrown through the future
            // to the caller.
            db.rollback();
            throw;
        }
        if (rollback)
            db.rollback();
        else
            db.commit();
    });
}

void DatabaseQueue::close()
{
    inDatabase([](Database &db) { db.close(); });
}

} // namespace plat
