#pragma once
// Synchronous hand-off from a worker thread to the thread that owns this object (the
// user-interface thread).
//
// call() queues a piece of work, wakes the owner's event loop and blocks until the work
// has run on the owner thread. The owner serves work from its event loop; while it waits
// for a worker to end it serves it from serveUntil(), so a worker that is blocked in a
// hand-off can always finish and waiting for it cannot dead-lock.

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace hid {

class UiHandOff : public QObject {
    Q_OBJECT
public:
    explicit UiHandOff(QObject* parent = nullptr);

    // From any thread: run work on the owner thread and return after it has run. On the
    // owner thread itself the work runs at once.
    void call(const std::function<void()>& work);

    // On the owner thread: run handed-over work until finished() is true. finished() is
    // evaluated with the internal lock held; whoever makes it true calls wake() after.
    void serveUntil(const std::function<bool()>& finished);

    // From any thread: let a serveUntil() look at its condition again.
    void wake();

private:
    struct Job {
        const std::function<void()>* work;
        bool done = false;
    };

    void servePending();
    void run(Job* job, std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job*> queue_;
};

}  // namespace hid
