#include "hid/UiHandOff.h"

#include <QThread>

namespace hid {

UiHandOff::UiHandOff(QObject* parent) : QObject(parent) {}

void UiHandOff::call(const std::function<void()>& work)
{
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    Job job{&work};
    std::unique_lock lock(mutex_);
    queue_.push_back(&job);
    changed_.notify_all();
    // Wakes the owner's event loop; a serveUntil() may get to the job first, then this
    // finds nothing left to do.
    QMetaObject::invokeMethod(this, &UiHandOff::servePending, Qt::QueuedConnection);
    changed_.wait(lock, [&job] { return job.done; });
}

void UiHandOff::servePending()
{
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
        Job* job = queue_.front();
        queue_.pop_front();
        run(job, lock);
    }
}

void UiHandOff::serveUntil(const std::function<bool()>& finished)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!queue_.empty()) {
            Job* job = queue_.front();
            queue_.pop_front();
            run(job, lock);
            continue;
        }
        if (finished())
            return;
        changed_.wait(lock);
    }
}

void UiHandOff::wake()
{
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

void UiHandOff::run(Job* job, std::unique_lock<std::mutex>& lock)
{
    lock.unlock();
    // The waiting worker is released even if the work throws.
    struct Release {
        UiHandOff* self;
        Job* job;
        std::unique_lock<std::mutex>& lock;
        ~Release()
        {
            lock.lock();
            job->done = true;
            self->changed_.notify_all();
        }
    } release{this, job, lock};
    (*job->work)();
}

}  // namespace hid
