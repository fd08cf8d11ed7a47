#pragma once

#include "platform/sqlite/Database.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace plat {

// A database used through one serial queue: each block runs on the queue's own thread, one at a
// time, while the calling thread waits, so callers on any thread see the effect on return.
// A block run from inside another block of the same queue runs at once.
class DatabaseQueue {
public:
    using Block = std::function<void(Database &)>;

    // A queue on an open database, or null when the file cannot be opened.
    static std::shared_ptr<DatabaseQueue> databaseQueueWithPath(
        const QString &path, Database::OpenMode mode = Database::OpenMode::ReadWriteCreate);

    explicit DatabaseQueue(const QString &path, Database::OpenMode mode = Database::OpenMode::ReadWriteCreate);
    ~DatabaseQueue(); // finishes the queued blocks, closes the database
    DatabaseQueue(const DatabaseQueue &) = delete;
    DatabaseQueue &operator=(const DatabaseQueue &) = delete;

    const QString &path() const { return path_; }
    bool isOpen() const { return opened_; } // whether the first open succeeded

    // Runs `block` on the queue and waits for it. An exception it throws reaches the caller.
    void inDatabase(const Block &block);
    // Runs `block` in a transaction, committed unless the block sets `rollback`.
    void inTransaction(const std::function<void(Database &, bool &rollback)> &block);
    // Closes the database (a later block may open it again).
    void close();

private:
    void run();

    QString path_;
    Database db_;
    bool opened_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace plat
